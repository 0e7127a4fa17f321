#include "spool-gen/jobdata.h"

#include <cstring>
#include <new>

#include "platform/spooler/spooler.h"

namespace {

// Destinations that this stream cannot serve yet (page store, output file)
// refuse the bytes rather than drop them silently.
bool local_write_pagestore(JobData*, const std::uint8_t*, std::uint32_t) { return false; }

bool local_write_file(JobData*, const std::uint8_t*, std::uint32_t) { return false; }

bool local_write_printer(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
{
  DWORD written = 0;
  if (!drvio_printer_write(sink->printer, bytes, count, &written)) return false;
  return written == count;
}

// Writes bytes to every destination of the current direction.
bool local_write_direct(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
{
  switch (sink->direction) {
  case JOBDATA_DIR_PRINTER:
    return local_write_printer(sink, bytes, count);
  case JOBDATA_DIR_PAGESTORE:
    return local_write_pagestore(sink, bytes, count);
  case JOBDATA_DIR_FILE:
  case JOBDATA_DIR_HOSTBASED_FILE:
    return local_write_file(sink, bytes, count);
  case JOBDATA_DIR_PRINTER_AND_FILE: {
    const bool toPrinter = local_write_printer(sink, bytes, count);
    const bool toFile = local_write_file(sink, bytes, count);
    return toPrinter && toFile;
  }
  default:
    return false;
  }
}

}  // namespace

JobData* jobData_enable(HMODULE resourceModule)
{
  auto* sink = new (std::nothrow) JobData{};
  if (!sink) return nullptr;
  sink->direction = JOBDATA_DIR_CLOSED;
  sink->resourceModule = resourceModule;
  sink->outputFile = INVALID_HANDLE_VALUE;
  return sink;
}

int jobData_disable(JobData* sink)
{
  if (!sink) return 0;
  int result = 0;
  if (sink->printer || sink->direction != JOBDATA_DIR_CLOSED) result = jobData_close(sink, 0);
  delete sink;
  return result;
}

int jobData_open(JobData* sink, HANDLE printer, const WCHAR* /*documentName*/, int /*flag*/)
{
  if (!sink) return -1;
  sink->printer = printer;
  if (!printer) {
    sink->direction = JOBDATA_DIR_CLOSED;
    return -1;
  }
  sink->pending = 0;
  sink->direction = JOBDATA_DIR_PRINTER;
  return 0;
}

int jobData_close(JobData* sink, int /*endFlag*/)
{
  if (!sink) return -1;
  int result = _jobData_spool_flush(sink);
  if (sink->direction == JOBDATA_DIR_CLOSED) result = 0;
  if (!drvio_printer_close(sink->printer)) result = -1;
  sink->printer = nullptr;
  sink->direction = JOBDATA_DIR_CLOSED;
  return result;
}

bool jobData_isOpened(const JobData* sink) { return sink && sink->printer; }

int jobData_spool_write(JobData* sink, std::uint32_t count, const void* bytes)
{
  if (!sink || !bytes || sink->direction == JOBDATA_DIR_CLOSED) return -1;
  if (count == 0) return 0;
  // The result carries the count, so a count beyond int cannot be reported.
  if (count > 0x7FFFFFFFu) return -1;
  if (count <= JOBDATA_BUFFER_SIZE - sink->pending) {
    std::memcpy(sink->buffer + sink->pending, bytes, count);
    sink->pending += count;
    return static_cast<int>(count);
  }
  // The buffered bytes come first; after a failed flush nothing more may go
  // out, or the job would miss bytes in its middle.
  if (_jobData_spool_flush(sink) != 0) return -1;
  if (!local_write_direct(sink, static_cast<const std::uint8_t*>(bytes), count)) return -1;
  return static_cast<int>(count);
}

int _jobData_spool_flush(JobData* sink)
{
  if (!sink || sink->direction == JOBDATA_DIR_CLOSED) return -1;
  if (sink->pending == 0) return 0;
  const bool ok = local_write_direct(sink, sink->buffer, sink->pending);
  sink->pending = 0;
  return ok ? 0 : -1;
}

int _jobData_spool_setDirection(JobData* sink, int direction)
{
  if (!sink || sink->direction > JOBDATA_DIR_HOSTBASED_FILE) return -1;
  if (direction < JOBDATA_DIR_CLOSED || direction > JOBDATA_DIR_HOSTBASED_FILE) return -1;
  int result = 0;
  if (sink->pending != 0) result = _jobData_spool_flush(sink);
  sink->direction = static_cast<std::uint16_t>(direction);
  return result;
}

BOOL drvio_printer_write(HANDLE printer, const void* bytes, DWORD count, DWORD* written)
{
  if (written) *written = 0;
  if (!printer) return FALSE;
  if (count == 0) return TRUE;
  if (!bytes) return FALSE;
  auto* p = static_cast<const std::uint8_t*>(bytes);
  DWORD remaining = count;
  while (remaining > DRVIO_PRINTER_PIECE) {
    DWORD done = 0;
    if (!WritePrinter(printer, const_cast<std::uint8_t*>(p), DRVIO_PRINTER_PIECE, &done) ||
        done != DRVIO_PRINTER_PIECE)
      return FALSE;
    p += DRVIO_PRINTER_PIECE;
    remaining -= DRVIO_PRINTER_PIECE;
  }
  DWORD done = 0;
  if (!WritePrinter(printer, const_cast<std::uint8_t*>(p), remaining, &done) || done != remaining) return FALSE;
  if (written) *written = count;
  return TRUE;
}

BOOL drvio_printer_close(HANDLE printer) { return printer ? TRUE : FALSE; }
