// The page store of the output sink: pages kept in a temporary file until the
// renderer asks for them (automatic colour, collated copies, reverse order,
// booklets, posters). A page's ZEKOR bytes are kept as the sink would have
// sent them; its page commands are kept as command blocks, chained by the
// distance from one header to the next, so they can be rewritten when the
// page is sent. Only offsets stay in memory.
//
// Command block: u16 kind, u16 parameter length, u32 distance to the next
// header of the page (0 in the last), then the parameters (little-endian).
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "spool-gen/tempfile.h"

struct JobData;

// A growable array of fixed-size items; counts are 16 bits and never wrap.
struct VariableArray {
  std::uint16_t count;
  std::uint16_t itemSize;
  std::uint16_t step;
  std::uint8_t* items;
};

int variableArray_create(VariableArray* a, std::uint16_t itemSize, std::uint16_t count);
// Grows by one step; -1 (and the old items kept) when out of memory or when
// the count would pass 65,535.
int variableArray_expand(VariableArray* a);
int variableArray_setItem(VariableArray* a, std::uint32_t index, const void* item);
int variableArray_getItem(const VariableArray* a, std::uint32_t index, void* item);
int variableArray_setFillData(VariableArray* a, std::uint32_t index, std::uint8_t byte);
std::uint16_t variableArray_getArrayNum(const VariableArray* a);
std::uint16_t variableArray_getBlockSize(const VariableArray* a);
void variableArray_init(VariableArray* a);
void variableArray_dispose(VariableArray* a);

enum : std::uint16_t {
  CMDBLOCK_STARTPAGE = 0,
  CMDBLOCK_SHOWPAGE = 1,
  CMDBLOCK_ENDPAGE = 2,
  CMDBLOCK_SETCOORDINATE = 3,
};
inline constexpr std::uint16_t CMDBLOCK_STARTPAGE_PARAM = 60;
inline constexpr std::uint16_t CMDBLOCK_SETCOORDINATE_PARAM = 28;
inline constexpr std::uint32_t CMDBLOCK_HEADER_SIZE = 8;

struct CmdBlockHeader {
  std::uint16_t kind;
  std::uint16_t length;
  std::uint32_t distance;
};

// Where a stored page lies in the file.
struct PagePosition {
  std::uint32_t start;
  std::uint32_t end;
  std::int32_t firstHeader;  // -1: the page has no command block
};
inline constexpr std::uint16_t PAGE_POSITION_SIZE = 12;

struct CmdBlockState {
  int mode;                   // 0 idle, 1 reading, 2 writing
  std::int32_t firstHeader;   // -1 none
  std::int32_t lastHeader;    // -1 none
  std::uint32_t nextHeader;
  std::uint32_t limit;        // writing: the written length; reading: the page's end
  std::uint32_t position;
};

struct PageStore {
  VariableArray pageInfo;
  VariableArray positions;
  TempFile file;
  CmdBlockState cmd;
};

// Command blocks on a temporary file; -1 on a bad state or a file failure.
int cmdBlock_init(CmdBlockState* s);
int cmdBlock_writeInit(CmdBlockState* s, TempFile* f);
int cmdBlock_write(CmdBlockState* s, TempFile* f, std::uint16_t kind, std::uint16_t length, const void* params);
// The first header's offset, or -1 when no block was written (also on a bad state).
std::int32_t cmdBlock_writeFinish(CmdBlockState* s);
int cmdBlock_readInit(CmdBlockState* s, const PagePosition& page);
// Bytes up to the next header (at most n), 0 at a header, -1 on failure.
int cmdBlock_readStream(CmdBlockState* s, TempFile* f, std::uint32_t n, void* buffer);
// 0 with the header, 3 at the page's end, -1 on failure.
int cmdBlock_readHeader(CmdBlockState* s, TempFile* f, CmdBlockHeader* out);
int cmdBlock_readParam(CmdBlockState* s, TempFile* f, std::uint32_t length, void* buffer);
int cmdBlock_readFinish(CmdBlockState* s);

// The sink's store; results 0 or -1 unless stated.
int jobData_page_enable(JobData* sink);
int jobData_page_disable(JobData* sink);
int jobData_page_startToUse(JobData* sink, std::uint16_t firstPage, std::uint16_t itemSize, std::uint16_t count);
int jobData_page_endToUse(JobData* sink);
bool jobData_page_isEnable(const JobData* sink);
int jobData_page_setPageInfo(JobData* sink, std::uint32_t page, std::uint32_t size, const void* record);
int jobData_page_getPageInfo(const JobData* sink, std::uint32_t page, std::uint32_t size, void* record);
int jobData_page_startToStore(JobData* sink, std::uint32_t page);
int jobData_page_endToStore(JobData* sink);
int jobData_page_writeStream(JobData* sink, std::uint32_t count, const void* bytes);
int jobData_page_writeCmdBlock(JobData* sink, std::uint16_t kind, std::uint16_t length, const void* params);
int jobData_page_startToRead(JobData* sink, std::uint32_t page);
int jobData_page_readToNextCmdBlock(JobData* sink, std::uint32_t count, void* buffer);
// Writes the stored page's bytes up to its next command block to the job
// (jobData_spool_write): 0 when all went, -1 on a read or write failure.
int jobData_page_copyToNextCmdBlock(JobData* sink);
int jobData_page_readCmdBlockHeader(JobData* sink, CmdBlockHeader* out);
int jobData_page_readCmdBlockParam(JobData* sink, std::uint32_t length, void* buffer);
