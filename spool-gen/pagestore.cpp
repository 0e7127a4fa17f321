/*
 * Keeps a job's pages in one temporary file and plays them back piece by piece. Storing a page
 * runs jobData_page_startToStore, then spooled bytes and command blocks in any mix, then
 * jobData_page_endToStore. Reading runs jobData_page_startToRead, then repeats three steps: stream
 * bytes until 0, a header, that header's parameters; a header result of 3 ends the page. The
 * growable arrays hold the page records and file offsets, and the cmdBlock functions walk the
 * header chain. Both directions share one file and one CmdBlockState, so a page is either being
 * written or being read, not both.
 */
#include "spool-gen/pagestore.h"

#include <cstring>

#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "spool-gen/jobdata.h"

// ---- growable arrays ----

int variableArray_create(VariableArray* a, std::uint16_t itemSize, std::uint16_t count)
{
  // A zero count would also give a zero step, and the array could not grow.
  if (!a || itemSize == 0 || count == 0) return -1;
  // Clears the fields without freeing, so an array that still holds items must be disposed first.
  // A failed allocation below leaves an empty array that variableArray_dispose accepts.
  variableArray_init(a);
  // GPTR zero-fills, so items not yet set read as zeros.
  auto* items = static_cast<std::uint8_t*>(GlobalAlloc(GPTR, std::size_t{itemSize} * count));
  if (!items) return -1;
  a->count = count;
  a->itemSize = itemSize;
  // The first count is also the growth step: an array made with 1 item grows one at a time, one
  // made with 30,000 goes to 60,000.
  a->step = count;
  a->items = items;
  return 0;
}

int variableArray_expand(VariableArray* a)
{
  if (!a || !a->items) return -1;
  // Added in 32 bits so the limit test sees the true sum: 60,000 + 30,000 gives 90,000 and is
  // refused, where 16 bits would wrap to 24,464.
  const std::uint32_t grown = std::uint32_t{a->count} + a->step;
  if (grown > 0xFFFF) return -1;
  // The new block is allocated and filled before the old one is freed, so a failure leaves the
  // array as it was. Pointers into the old items are invalid after a successful call.
  auto* items = static_cast<std::uint8_t*>(GlobalAlloc(GPTR, std::size_t{a->itemSize} * grown));
  if (!items) return -1;
  std::memcpy(items, a->items, std::size_t{a->itemSize} * a->count);
  GlobalFree(a->items);
  a->items = items;
  a->count = static_cast<std::uint16_t>(grown);
  return 0;
}

int variableArray_setItem(VariableArray* a, std::uint32_t index, const void* item)
{
  // The count is the allocated capacity, not the number of items set so far. The caller's buffer
  // must hold itemSize bytes.
  if (!a || !a->items || !item || index >= a->count) return -1;
  std::memcpy(a->items + std::size_t{index} * a->itemSize, item, a->itemSize);
  return 0;
}

int variableArray_getItem(const VariableArray* a, std::uint32_t index, void* item)
{
  if (!a || !a->items || !item || index >= a->count) return -1;
  std::memcpy(item, a->items + std::size_t{index} * a->itemSize, a->itemSize);
  return 0;
}

int variableArray_setFillData(VariableArray* a, std::uint32_t index, std::uint8_t byte)
{
  if (!a || !a->items || index >= a->count) return -1;
  std::memset(a->items + std::size_t{index} * a->itemSize, byte, a->itemSize);
  return 0;
}

std::uint16_t variableArray_getArrayNum(const VariableArray* a) { return a ? a->count : 0; }
std::uint16_t variableArray_getBlockSize(const VariableArray* a) { return a ? a->itemSize : 0; }

void variableArray_init(VariableArray* a)
{
  if (a) *a = VariableArray{};
}

void variableArray_dispose(VariableArray* a)
{
  // The reset afterwards clears the pointer, so a second dispose finds nothing to free.
  if (!a) return;
  if (a->items) GlobalFree(a->items);
  variableArray_init(a);
}

// ---- command blocks ----

int cmdBlock_init(CmdBlockState* s)
{
  if (!s) return -1;
  *s = CmdBlockState{0, -1, -1, 0, 0, 0};
  return 0;
}

int cmdBlock_writeInit(CmdBlockState* s, TempFile* f)
{
  // Writing starts only from idle; a read that has not been finished blocks it.
  if (!s || s->mode != 0) return -1;
  const int end = tempFile_seekLast(f);
  if (end < 0) return -1;
  s->firstHeader = -1;
  s->lastHeader = -1;
  s->limit = static_cast<std::uint32_t>(end);
  s->mode = 2;
  return 0;
}

// Appends one block and links it from the one before. With a first header at 0, 60 parameter bytes
// and 6 stream bytes, the second header lands at 74, and 74 goes into the first header's distance
// field at offset 4.
int cmdBlock_write(CmdBlockState* s, TempFile* f, std::uint16_t kind, std::uint16_t length, const void* params)
{
  if (!s || s->mode != 2 || (length != 0 && !params)) return -1;
  const int written = tempFile_getWritten(f);
  if (written < 0) return -1;
  const auto position = static_cast<std::uint32_t>(written);
  // Header offsets are kept as signed 32-bit values with -1 for none, so the whole block must end
  // by 0x7FFFFFFF. The 64-bit sum cannot wrap before the test.
  if (std::uint64_t{position} + CMDBLOCK_HEADER_SIZE + length > 0x7FFFFFFFu) return -1;
  if (s->firstHeader < 0) {
    s->firstHeader = static_cast<std::int32_t>(position);
  } else {
    std::uint8_t distance[4];
    le_put32(distance, position - static_cast<std::uint32_t>(s->lastHeader));
    // This moves the file position back into the previous block, hence the seek to the end
    // position before the new header is written.
    if (tempFile_seekSet(f, static_cast<std::uint32_t>(s->lastHeader) + 4) < 0 || tempFile_write(f, distance, 4) != 4)
      return -1;
  }
  std::uint8_t header[CMDBLOCK_HEADER_SIZE];
  le_put16(header, kind);
  le_put16(header + 2, length);
  // Zero marks the last block of the page; the next cmdBlock_write overwrites it with the real
  // distance.
  le_put32(header + 4, 0);
  if (tempFile_seekSet(f, position) < 0 || tempFile_write(f, header, CMDBLOCK_HEADER_SIZE) != CMDBLOCK_HEADER_SIZE)
    return -1;
  if (length != 0 && tempFile_write(f, params, length) != length) return -1;
  // Moved on only after header and parameters are written, so a later block is not linked from an
  // incomplete one.
  s->lastHeader = static_cast<std::int32_t>(position);
  s->limit = position + CMDBLOCK_HEADER_SIZE + length;
  return tempFile_getWritten(f) == static_cast<int>(s->limit) ? 0 : -1;
}

std::int32_t cmdBlock_writeFinish(CmdBlockState* s)
{
  if (!s || s->mode != 2) return -1;
  s->mode = 0;
  return s->firstHeader;
}

int cmdBlock_readInit(CmdBlockState* s, const PagePosition& page)
{
  // An empty page (start equal to end) is accepted and reads as its end at once.
  if (!s || s->mode != 0 || page.start > page.end) return -1;
  if (page.firstHeader >= 0 &&
      (static_cast<std::uint32_t>(page.firstHeader) < page.start || static_cast<std::uint32_t>(page.firstHeader) > page.end))
    return -1;
  s->mode = 1;
  s->position = page.start;
  s->limit = page.end;
  s->firstHeader = page.firstHeader;
  // Without a block the page's end stands in for the next header, so the whole page comes back as
  // one run of bytes.
  s->nextHeader = page.firstHeader >= 0 ? static_cast<std::uint32_t>(page.firstHeader) : page.end;
  return 0;
}

int cmdBlock_readStream(CmdBlockState* s, TempFile* f, std::uint32_t n, void* buffer)
{
  // The order position <= nextHeader is checked first because the unsigned subtraction below would
  // wrap otherwise.
  if (!s || s->mode != 1 || s->position > s->limit || s->nextHeader < s->position) return -1;
  // Stops at the next header even if more was asked for: at position 68 with the header at 74, a
  // request for 64 bytes gives 6.
  const std::uint32_t take = n < s->nextHeader - s->position ? n : s->nextHeader - s->position;
  if (take == 0) return 0;
  if (tempFile_seekSet(f, s->position) < 0 || tempFile_read(f, buffer, take) != static_cast<int>(take)) return -1;
  s->position += take;
  return static_cast<int>(take);
}

int cmdBlock_readHeader(CmdBlockState* s, TempFile* f, CmdBlockHeader* out)
{
  // The bytes before the header must have been read to the last one; a caller that skips them gets
  // -1.
  if (!s || s->mode != 1 || !out || s->position != s->nextHeader || s->position > s->limit) return -1;
  if (s->position == s->limit) return 3;
  // A header, or the distance it gives, that leaves the page is a broken store.
  if (s->limit - s->position < CMDBLOCK_HEADER_SIZE) return -1;
  std::uint8_t header[CMDBLOCK_HEADER_SIZE];
  if (tempFile_seekSet(f, s->position) < 0 || tempFile_read(f, header, CMDBLOCK_HEADER_SIZE) != CMDBLOCK_HEADER_SIZE)
    return -1;
  // These fields are filled before the checks below, so the caller may use them only when the
  // result is 0.
  out->kind = le_get16(header);
  out->length = le_get16(header + 2);
  out->distance = le_get32(header + 4);
  const std::uint32_t at = s->position;
  const std::uint64_t paramsEnd = std::uint64_t{at} + CMDBLOCK_HEADER_SIZE + out->length;
  if (paramsEnd > s->limit) return -1;
  // The next header follows this block's parameters and lies whole inside the page.
  if (out->distance != 0 && (out->distance < CMDBLOCK_HEADER_SIZE + out->length ||
                             std::uint64_t{at} + out->distance + CMDBLOCK_HEADER_SIZE > s->limit))
    return -1;
  // For a header at 0 with distance 74, the position becomes 8 and the next header 74: 60
  // parameter bytes, then 6 stream bytes. A last block is followed by stream bytes up to the
  // page's end.
  s->position = at + CMDBLOCK_HEADER_SIZE;
  s->nextHeader = out->distance != 0 ? at + out->distance : s->limit;
  return 0;
}

int cmdBlock_readParam(CmdBlockState* s, TempFile* f, std::uint32_t length, void* buffer)
{
  // The bound is the next header, not the block's own length. The caller must therefore ask for
  // exactly the header's length: parameters left unread would come out of cmdBlock_readStream as
  // page bytes.
  if (!s || s->mode != 1 || std::uint64_t{s->position} + length > s->nextHeader) return -1;
  if (length == 0) return 0;
  if (tempFile_seekSet(f, s->position) < 0 || tempFile_read(f, buffer, length) != static_cast<int>(length)) return -1;
  s->position += length;
  return 0;
}

int cmdBlock_readFinish(CmdBlockState* s)
{
  if (!s || s->mode != 1) return -1;
  s->mode = 0;
  return 0;
}

// ---- the sink's store ----

namespace {

void local_free_arrays(PageStore* ps)
{
  variableArray_dispose(&ps->pageInfo);
  variableArray_dispose(&ps->positions);
}

bool local_get_position(const JobData* sink, std::uint32_t page, PagePosition* out)
{
  // Goes by the number of finished pages, not the array's capacity, so a page still being stored
  // cannot be looked up.
  if (page < sink->firstStoredPage || page - sink->firstStoredPage >= sink->storedPageCount) return false;
  std::uint8_t raw[PAGE_POSITION_SIZE];
  if (variableArray_getItem(&sink->store.positions, page - sink->firstStoredPage, raw) != 0) return false;
  out->start = le_get32(raw);
  out->end = le_get32(raw + 4);
  out->firstHeader = static_cast<std::int32_t>(le_get32(raw + 8));
  return true;
}

int local_set_position(JobData* sink, std::uint32_t index, const PagePosition& p)
{
  std::uint8_t raw[PAGE_POSITION_SIZE];
  le_put32(raw, p.start);
  le_put32(raw + 4, p.end);
  // A firstHeader of -1 is stored as 0xFFFFFFFF and becomes -1 again through the cast in
  // local_get_position.
  le_put32(raw + 8, static_cast<std::uint32_t>(p.firstHeader));
  return variableArray_setItem(&sink->store.positions, index, raw);
}

}  // namespace

int jobData_page_enable(JobData* sink)
{
  // Gives the store its empty starting state without freeing anything, and passes the sink's
  // module and registry root on to the file, so both must be set beforehand.
  if (!sink) return -1;
  sink->firstStoredPage = 0;
  sink->storedPageCount = 0;
  variableArray_init(&sink->store.pageInfo);
  variableArray_init(&sink->store.positions);
  cmdBlock_init(&sink->store.cmd);
  tempFile_init(&sink->store.file, 0, sink->resourceModule, sink->tempRegRoot);
  return 0;
}

int jobData_page_disable(JobData* sink)
{
  if (!sink) return -1;
  sink->firstStoredPage = 0;
  sink->storedPageCount = 0;
  local_free_arrays(&sink->store);
  cmdBlock_init(&sink->store.cmd);
  // A store still in use belongs to this job alone: it goes with the job.
  if (sink->store.file.file != INVALID_HANDLE_VALUE || sink->store.file.name[0])
    tempFile_closeAndDelete(&sink->store.file);
  return 0;
}

int jobData_page_startToUse(JobData* sink, std::uint16_t firstPage, std::uint16_t itemSize, std::uint16_t count)
{
  // A store in use must be ended first; its handle is what marks it as in use.
  if (!sink || jobData_page_isEnable(sink)) return -1;
  sink->firstStoredPage = firstPage;
  sink->storedPageCount = 0;
  local_free_arrays(&sink->store);
  // Both arrays start with the same count and grow by it, so one index serves a page in both.
  if (variableArray_create(&sink->store.pageInfo, itemSize, count) != 0 ||
      variableArray_create(&sink->store.positions, PAGE_POSITION_SIZE, count) != 0) {
    local_free_arrays(&sink->store);
    return -1;
  }
  cmdBlock_init(&sink->store.cmd);
  if (tempFile_open(&sink->store.file) != 0) {
    local_free_arrays(&sink->store);
    return -1;
  }
  return 0;
}

int jobData_page_endToUse(JobData* sink)
{
  if (!sink) return -1;
  sink->firstStoredPage = 0;
  sink->storedPageCount = 0;
  local_free_arrays(&sink->store);
  cmdBlock_init(&sink->store.cmd);
  return tempFile_closeAndDelete(&sink->store.file);
}

bool jobData_page_isEnable(const JobData* sink)
{
  return sink && sink->store.file.file != INVALID_HANDLE_VALUE;
}

int jobData_page_setPageInfo(JobData* sink, std::uint32_t page, std::uint32_t size, const void* record)
{
  // The size must match the one given to jobData_page_startToUse. Set a page's record after its
  // storing has started, since jobData_page_startToStore clears it.
  if (!sink || page < sink->firstStoredPage || size != sink->store.pageInfo.itemSize) return -1;
  return variableArray_setItem(&sink->store.pageInfo, page - sink->firstStoredPage, record);
}

int jobData_page_getPageInfo(const JobData* sink, std::uint32_t page, std::uint32_t size, void* record)
{
  if (!sink || page < sink->firstStoredPage || size != sink->store.pageInfo.itemSize) return -1;
  return variableArray_getItem(&sink->store.pageInfo, page - sink->firstStoredPage, record);
}

int jobData_page_startToStore(JobData* sink, std::uint32_t page)
{
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  // Replay addresses pages by signed 16-bit numbers: a page past them cannot be stored.
  if (page != std::uint32_t{sink->firstStoredPage} + sink->storedPageCount || page > 0x7FFF) return -1;
  if (sink->storedPageCount == 0xFFFF) return -1;
  // Bytes spooled before this page must leave while the old direction still holds, or they would
  // end up in the page.
  if (_jobData_spool_flush(sink) != 0) return -1;
  const std::uint32_t index = sink->storedPageCount;
  PageStore& ps = sink->store;
  // Each array is tested against its own count, so a retry after only the first one grew does not
  // grow it again.
  if (index >= ps.pageInfo.count && variableArray_expand(&ps.pageInfo) != 0) return -1;
  if (index >= ps.positions.count && variableArray_expand(&ps.positions) != 0) return -1;
  if (variableArray_setFillData(&ps.pageInfo, index, 0) != 0) return -1;
  const int end = tempFile_seekLast(&ps.file);
  if (end < 0) return -1;
  // A placeholder with no length and no header; jobData_page_endToStore fills in the real end and
  // first header.
  if (local_set_position(sink, index, {static_cast<std::uint32_t>(end), static_cast<std::uint32_t>(end), -1}) != 0)
    return -1;
  if (cmdBlock_writeInit(&ps.cmd, &ps.file) != 0) return -1;
  // Switched last, so a failure in any step above leaves the direction unchanged.
  sink->direction = JOBDATA_DIR_PAGESTORE;
  return 0;
}

int jobData_page_endToStore(JobData* sink)
{
  if (!sink || sink->direction != JOBDATA_DIR_PAGESTORE) return -1;
  // Flushed while the direction is still the page store, so the last buffered bytes belong to this
  // page. The result is tested only after the block state and direction are restored, so a failed
  // flush does not leave the sink storing.
  const int flushed = _jobData_spool_flush(sink);
  PageStore& ps = sink->store;
  const std::int32_t first = cmdBlock_writeFinish(&ps.cmd);
  sink->direction = JOBDATA_DIR_PRINTER;
  if (flushed != 0) return -1;
  const std::uint32_t index = sink->storedPageCount;
  std::uint8_t raw[PAGE_POSITION_SIZE];
  const int end = tempFile_getWritten(&ps.file);
  if (end < 0 || variableArray_getItem(&ps.positions, index, raw) != 0) return -1;
  if (local_set_position(sink, index, {le_get32(raw), static_cast<std::uint32_t>(end), first}) != 0) return -1;
  // Counted only on success. After a failure the same page number is expected again, and its new
  // start is the file's end at that time.
  ++sink->storedPageCount;
  return 0;
}

int jobData_page_writeStream(JobData* sink, std::uint32_t count, const void* bytes)
{
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  // Reading and header patching move the file position, so each write seeks to the end first.
  if (tempFile_seekLast(&sink->store.file) < 0) return -1;
  return tempFile_write(&sink->store.file, bytes, count) == static_cast<int>(count) ? 0 : -1;
}

int jobData_page_writeCmdBlock(JobData* sink, std::uint16_t kind, std::uint16_t length, const void* params)
{
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  // Puts the bytes spooled so far in front of the header; otherwise they would follow the block
  // and change the page's order.
  if (_jobData_spool_flush(sink) != 0) return -1;
  return cmdBlock_write(&sink->store.cmd, &sink->store.file, kind, length, params);
}

int jobData_page_startToRead(JobData* sink, std::uint32_t page)
{
  // While a page is being stored the block state is in writing mode, and cmdBlock_readInit refuses
  // the read.
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  PagePosition p{};
  if (!local_get_position(sink, page, &p)) return -1;
  // A page being read again after a failed replay starts afresh.
  if (sink->store.cmd.mode == 1) cmdBlock_readFinish(&sink->store.cmd);
  return cmdBlock_readInit(&sink->store.cmd, p);
}

int jobData_page_readToNextCmdBlock(JobData* sink, std::uint32_t count, void* buffer)
{
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  return cmdBlock_readStream(&sink->store.cmd, &sink->store.file, count, buffer);
}

int jobData_page_copyToNextCmdBlock(JobData* sink)
{
  std::uint8_t piece[1024];
  for (;;) {
    const int n = jobData_page_readToNextCmdBlock(sink, sizeof piece, piece);
    if (n < 0) return -1;
    // Reached at a header as well as at the page's end; jobData_page_readCmdBlockHeader tells
    // which.
    if (n == 0) return 0;
    if (jobData_spool_write(sink, static_cast<std::uint32_t>(n), piece) != n) return -1;
  }
}

int jobData_page_readCmdBlockHeader(JobData* sink, CmdBlockHeader* out)
{
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  const int r = cmdBlock_readHeader(&sink->store.cmd, &sink->store.file, out);
  // Back to idle at the page's end, so that the next page can be stored: cmdBlock_writeInit
  // refuses a state still in reading mode.
  if (r == 3) cmdBlock_readFinish(&sink->store.cmd);
  return r;
}

int jobData_page_readCmdBlockParam(JobData* sink, std::uint32_t length, void* buffer)
{
  if (!sink || !jobData_page_isEnable(sink)) return -1;
  return cmdBlock_readParam(&sink->store.cmd, &sink->store.file, length, buffer);
}
