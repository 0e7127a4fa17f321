/*
 * Sends a job's bytes to the spooler printer, the page store, an output file, or printer and file
 * together. Small writes gather in the stream's buffer; a flush or an oversized write passes
 * through local_write_direct, which picks the destination by the current direction and records
 * failures. The direction is therefore shared state that must change only after the pending bytes
 * have gone out. The functions that open, switch and close outputs keep direction, printer, output
 * file and pending count in step around those flushes.
 */
#include "spool-gen/jobdata.h"

#include <cstring>
#include <new>

#include "platform/spooler/spooler.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "platform/window/window.h"

namespace {

// String ids of the sink's resource module.
constexpr UINT kIdsWriteErrorCaption = 6;

bool local_write_pagestore(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
{
  return jobData_page_writeStream(sink, count, bytes) == 0;
}

// Asks whether to retry a short output-file write. Only OK retries; Cancel,
// a dismissed box or one that cannot be shown fail the write, so bytes are
// never dropped while the job reports success.
bool local_retry_file_write(const JobData* sink)
{
  // The zeroed buffers let the box appear with empty text when there is no resource module to load
  // strings from.
  WCHAR caption[256] = {};
  WCHAR text[512] = {};
  if (sink->resourceModule) {
    LoadStringW(sink->resourceModule, kIdsWriteErrorCaption, caption, 256);
    LoadStringW(sink->resourceModule, sink->errorTextId, text, 512);
  }
  const int answer =
      MessageBoxW(GetActiveWindow(), text, caption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND);
  return answer == IDOK;
}

// Loops until the whole count is written or the user gives up. If 3,000 of 5,000 bytes land, the
// pointer moves on by 3,000 and an OK retries only the remaining 2,000.
bool local_write_file(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
{
  if (sink->outputFile == INVALID_HANDLE_VALUE) return false;
  while (count > 0) {
    DWORD done = 0;
    // A failed call counts as zero bytes written, whatever it left in done, so the retry resends
    // the same range.
    if (!drvio_file_write(sink->outputFile, bytes, count, &done)) done = 0;
    // Without this limit a larger reported count would wrap the unsigned subtraction below and
    // keep the loop running.
    if (done > count) done = count;
    bytes += done;
    count -= done;
    if (count > 0 && !local_retry_file_write(sink)) return false;
  }
  return true;
}

bool local_write_printer(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
{
  DWORD written = 0;
  if (!drvio_printer_write(sink->printer, bytes, count, &written)) return false;
  return written == count;
}

// Writes bytes to every destination of the current direction.
bool local_write_destinations(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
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
    // Both results are taken before they are combined; a direct && between the calls would skip
    // the file whenever the printer failed.
    const bool toPrinter = local_write_printer(sink, bytes, count);
    const bool toFile = local_write_file(sink, bytes, count);
    return toPrinter && toFile;
  }
  default:
    return false;
  }
}

void local_close_file(JobData* sink)
{
  if (sink->outputFile != INVALID_HANDLE_VALUE) drvio_file_close(sink->outputFile);
  sink->outputFile = INVALID_HANDLE_VALUE;
}

// The same, remembering a failure for the stream's writers.
bool local_write_direct(JobData* sink, const std::uint8_t* bytes, std::uint32_t count)
{
  const bool ok = local_write_destinations(sink, bytes, count);
  // The flag sticks: a later successful write does not clear it, because the gap in the output
  // remains.
  if (!ok) sink->writeFailed = 1;
  return ok;
}

}  // namespace

JobData* jobData_enable(HMODULE resourceModule, const WCHAR* tempRegRoot)
{
  // Value initialisation leaves the printer null and nothing pending. The output file still needs
  // its own value below, since zero is not the mark for "no file".
  auto* sink = new (std::nothrow) JobData{};
  if (!sink) return nullptr;
  sink->direction = JOBDATA_DIR_CLOSED;
  sink->resourceModule = resourceModule;
  sink->outputFile = INVALID_HANDLE_VALUE;
  sink->tempRegRoot = tempRegRoot;
  jobData_page_enable(sink);
  return sink;
}

int jobData_disable(JobData* sink)
{
  if (!sink) return 0;
  int result = 0;
  // A stream that was already closed skips this, so an earlier close failure is not reported a
  // second time here.
  if (sink->printer || sink->direction != JOBDATA_DIR_CLOSED) result = jobData_close(sink, 0);
  // jobData_close closes the file only in directions 3 and 4; this catches one left open after the
  // direction was set to something else.
  local_close_file(sink);
  jobData_page_disable(sink);
  delete sink;
  return result;
}

int jobData_open(JobData* sink, HANDLE printer, const WCHAR* /*documentName*/, int /*flag*/)
{
  if (!sink) return -1;
  // Each opening first clears what stopped jobs left listed.
  if (!jobData_page_isEnable(sink)) tempFile_init(&sink->store.file, 1, sink->resourceModule, sink->tempRegRoot);
  sink->printer = drvio_printer_open(printer);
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
  int result = 0;
  if (sink->direction == JOBDATA_DIR_FILE) {
    // The buffer must be flushed while the direction still names the file and the handle is open.
    result = _jobData_spool_flush(sink);
    local_close_file(sink);
    sink->direction = JOBDATA_DIR_PRINTER;
  } else if (sink->direction == JOBDATA_DIR_PRINTER_AND_FILE) {
    result = jobData_finishOutputPrinterAndFile(sink);
  }
  // After a file branch nothing is pending, so this returns 0. On a stream that was already closed
  // it returns -1, which the next test ignores.
  const int flushed = _jobData_spool_flush(sink);
  if (sink->direction != JOBDATA_DIR_CLOSED && flushed != 0) result = -1;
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
  // The subtraction cannot wrap as long as pending stays within the buffer size. With 100 bytes
  // pending, 1,948 more still fit, while 1,949 take the flush path.
  if (count <= JOBDATA_BUFFER_SIZE - sink->pending) {
    std::memcpy(sink->buffer + sink->pending, bytes, count);
    sink->pending += count;
    return static_cast<int>(count);
  }
  // The buffered bytes come first; after a failed flush nothing more may go
  // out, or the job would miss bytes in its middle.
  if (_jobData_spool_flush(sink) != 0) return -1;
  // The bytes go out directly even if the emptied buffer could hold them: with 100 pending, a
  // write of 2,000 flushes the 100 and sends the 2,000 at once.
  if (!local_write_direct(sink, static_cast<const std::uint8_t*>(bytes), count)) return -1;
  return static_cast<int>(count);
}

int _jobData_spool_flush(JobData* sink)
{
  if (!sink || sink->direction == JOBDATA_DIR_CLOSED) return -1;
  if (sink->pending == 0) return 0;
  const bool ok = local_write_direct(sink, sink->buffer, sink->pending);
  // Cleared after a failure too, because part of the bytes may have arrived and a second flush
  // would send that part twice.
  sink->pending = 0;
  return ok ? 0 : -1;
}

int _jobData_spool_setDirection(JobData* sink, int direction)
{
  if (!sink || sink->direction > JOBDATA_DIR_HOSTBASED_FILE) return -1;
  if (direction < JOBDATA_DIR_CLOSED || direction > JOBDATA_DIR_HOSTBASED_FILE) return -1;
  int result = 0;
  // The flush reads the current direction, so it has to run before the assignment; otherwise bytes
  // meant for the old destination would land in the new one.
  if (sink->pending != 0) result = _jobData_spool_flush(sink);
  sink->direction = static_cast<std::uint16_t>(direction);
  return result;
}

int jobData_openPrinter(JobData* sink, HANDLE printer, const WCHAR* documentName)
{
  if (!sink) return -1;
  HANDLE job = drvio_printer_force_open(printer, documentName);
  // A failed open returns before any field changes, so the stream keeps its earlier state.
  if (!job) return -1;
  sink->printer = job;
  sink->pending = 0;
  sink->direction = JOBDATA_DIR_PRINTER;
  return 0;
}

int jobData_closePrinter(JobData* sink)
{
  if (!sink) return -1;
  // Flushing a closed stream returns -1, which would turn a harmless case into a failure, so it is
  // skipped.
  int result = sink->direction == JOBDATA_DIR_CLOSED ? 0 : _jobData_spool_flush(sink);
  if (!drvio_printer_force_close(sink->printer)) result = -1;
  sink->printer = nullptr;
  sink->direction = JOBDATA_DIR_CLOSED;
  return result;
}

int jobData_openOutfile(JobData* sink, const WCHAR* name, DWORD* endPosition, DWORD mode)
{
  if (!sink || sink->outputFile != INVALID_HANDLE_VALUE) return -1;
  HANDLE file = drvio_file_open(name, mode);
  if (file == INVALID_HANDLE_VALUE) return -1;
  const LONG end = drvio_file_seekLast(file, 0);
  if (end < 0) {
    drvio_file_close(file);
    return -1;
  }
  if (endPosition) *endPosition = static_cast<DWORD>(end);
  if (_jobData_spool_setDirection(sink, JOBDATA_DIR_FILE) != 0) {
    drvio_file_close(file);
    return -1;
  }
  sink->outputFile = file;
  return 0;
}

int jobData_closeOutfile(JobData* sink, DWORD* length)
{
  if (!sink || sink->outputFile == INVALID_HANDLE_VALUE) return -1;
  // The flush comes before the seek so that the reported length includes the bytes that were still
  // in the buffer.
  int result = _jobData_spool_flush(sink);
  const LONG end = drvio_file_seekLast(sink->outputFile, 0);
  if (length) *length = end < 0 ? 0 : static_cast<DWORD>(end);
  if (end < 0) result = -1;
  local_close_file(sink);
  sink->direction = JOBDATA_DIR_PRINTER;
  return result;
}

int jobData_startOutputPrinterAndFile(JobData* sink, const WCHAR* name)
{
  if (!sink || sink->direction != JOBDATA_DIR_PRINTER || sink->outputFile != INVALID_HANDLE_VALUE) return -1;
  // The printer's pending bytes go first: when they cannot, no file is made (nor one of that name emptied).
  if (_jobData_spool_flush(sink) != 0) return -1;
  HANDLE file = drvio_file_open(name, DRVIO_CREATE_NEW_FILE);
  if (file == INVALID_HANDLE_VALUE) return -1;
  sink->outputFile = file;
  // The buffer is empty at this point, so the file starts with the first byte written after the
  // switch.
  sink->direction = JOBDATA_DIR_PRINTER_AND_FILE;
  return 0;
}

int jobData_finishOutputPrinterAndFile(JobData* sink)
{
  if (!sink) return -1;
  // Runs while the direction is still 4, so the last buffered bytes reach both printer and file.
  const int result = _jobData_spool_flush(sink);
  sink->direction = JOBDATA_DIR_PRINTER;
  local_close_file(sink);
  return result == 0 ? 0 : -1;
}
