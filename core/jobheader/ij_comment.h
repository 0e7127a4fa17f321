// Job-information comment: a record describing the job (PDL, job type,
// finishing, page counts) and a page list, written out as
// "@PJL COMMENT QZJOBINFO ..." lines over as many calls as the caller's
// buffer needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// ---- Page list: fixed-size records in blocks of at most 64,000 bytes ----

inline constexpr std::size_t IJ_ARRAY_BLOCK_BYTES = 64000;

struct IjArrayBlock {
  std::unique_ptr<std::uint8_t[]> data;
  std::uint32_t capacity = 0;  // records the block can hold
  std::uint32_t used = 0;      // records stored in it
};

struct IjArray {
  std::vector<IjArrayBlock> blocks;
  std::uint32_t recordSize = 0;
  std::uint32_t perBlock = 0;   // records per full block
  std::uint32_t count = 0;      // records stored
  std::uint32_t current = 0;    // current record number from 1, 0 = none
  std::uint32_t flags = 0;
};

// Allocates the block table and blocks for initialCapacity records of
// recordSize bytes. Null when recordSize is 0 or above the block size, or
// memory is short.
IjArray* IJ_aInit(std::uint32_t initialCapacity, std::uint32_t recordSize, std::uint32_t flags);
// Appends a copy of recordSize bytes; the new record becomes current.
// Returns its record number, 0 when memory is short.
std::uint32_t IJ_aAdd(IjArray* array, const void* record);
std::uint32_t IJ_aNum(const IjArray* array);
// Makes record n (from 1) current; n = 0 or above the count: no change, result 0.
int IJ_aLocate(IjArray* array, std::uint32_t n);
std::uint32_t IJ_aGetIndex(const IjArray* array);
// Address of the current record, null when there is none.
void* IJ_aAddr(IjArray* array);
// Copies the current record into out (recordSize bytes); 0 when none.
int IJ_aGet(IjArray* array, void* out);
void IJ_aEnd(IjArray* array);

// ---- Records ----

// One page of the job: 40 bytes, in page order.
struct IjPageRecord {
  std::int32_t colorMode;    // 0 unknown, 1 colour, 2 monochrome, 3 empty page
  std::int32_t colorCount;
  std::uint32_t inTray;
  std::int32_t duplex;
  std::int32_t orientation;
  std::uint32_t position;
  char sizeName[16];         // zero-terminated, up to 15 characters
};
static_assert(sizeof(IjPageRecord) == 40);
static_assert(offsetof(IjPageRecord, position) == 20);
static_assert(offsetof(IjPageRecord, sizeName) == 24);

inline constexpr int IJ_ITEM_COUNT = 25;

// Item numbers, in output order.
enum IjItem : int {
  IJ_ITEM_VERSION = 1, IJ_ITEM_BEGIN, IJ_ITEM_PDLTYPE, IJ_ITEM_JOBTYPE, IJ_ITEM_STOREDJOBTYPE,
  IJ_ITEM_JOBCOPIES, IJ_ITEM_PAGECOPIES, IJ_ITEM_DUPLEXTYPE, IJ_ITEM_NUP, IJ_ITEM_POSTER,
  IJ_ITEM_BOOKLET, IJ_ITEM_OUTTRAY, IJ_ITEM_PAGEORDER, IJ_ITEM_STAPLE, IJ_ITEM_PUNCH,
  IJ_ITEM_FOLD, IJ_ITEM_SLIPSHEET, IJ_ITEM_TONERSAVE, IJ_ITEM_PHYSICALPAGES,
  IJ_ITEM_LOGICALPAGES, IJ_ITEM_ESTIMATEDSHEETS, IJ_ITEM_PAGEINFOBEGIN, IJ_ITEM_PAGEINFO,
  IJ_ITEM_PAGEINFOEND, IJ_ITEM_END
};

// Page fields of a PAGEINFO line, in output order.
enum IjPageField : int {
  IJ_PF_SIZE = 0, IJ_PF_MODE, IJ_PF_COLORS, IJ_PF_INTRAY, IJ_PF_DUPLEX, IJ_PF_ORIENTATION,
  IJ_PF_POS, IJ_PF_COUNT
};

// Status bit 0: a required item of the job type, or a page's size, is missing.
inline constexpr std::uint32_t IJ_STATUS_MISSING = 0x1;
// Status bit 1: the last call's buffer could not hold even the next line, so
// a caller that loops until the more-flag clears must give a larger one.
inline constexpr std::uint32_t IJ_STATUS_BUFFER_TOO_SMALL = 0x2;

inline constexpr std::size_t IJ_PDL_VERSION_CHARS = 64;

struct IjJobInfo {
  IjArray* pages = nullptr;
  std::int32_t pdlType = 0;
  char pdlVersion[IJ_PDL_VERSION_CHARS + 1] = {};
  std::int32_t jobType = 0, storedType = 0, jobCopies = 0, pageCopies = 0, duplexType = 0;
  std::int32_t nup = 0, poster = 0, bookletType = 0, bookletThreshold = 0, outTray = 0;
  std::int32_t outBin = 0, pageOrder = 0, staple = 0, punchHoles = 0, punchPosition = 0;
  std::int32_t fold = 0, slipSheet = 0, tonerSave = 0;
  std::uint32_t logicalPages = 0, physicalPages = 0, estimatedSheets = 0;
  char lineEnd[2] = {'\n', 0};
  std::uint32_t lineEndLen = 1;
  std::uint32_t present[IJ_ITEM_COUNT + 1] = {};  // index = item number; [0] unused
  std::uint32_t pageField[IJ_PF_COUNT] = {};
  int curItem = 0;               // 0 = not started
  std::uint32_t curPage = 1;     // from 1
  std::uint32_t pageCount = 0;
  std::uint32_t status = 0;
};

inline constexpr char IJ_LINE_PREFIX[] = "@PJL COMMENT QZJOBINFO ";
inline constexpr std::size_t IJ_LINE_PREFIX_LEN = sizeof(IJ_LINE_PREFIX) - 1;
static_assert(IJ_LINE_PREFIX_LEN == 23);

// Creates a zero-filled record with items 1, 2 and 25 present and LF line
// ends; null when memory is short.
IjJobInfo* IJ_lInit(std::uint32_t initialPages, std::uint32_t pageListFlags);
void IJ_lEnd(IjJobInfo* info);
// Sets item 3 present; the version text is cut to 64 characters.
void IJ_lSetPdlType(IjJobInfo* info, std::int32_t type, const char* version);
void IJ_lSetJobType(IjJobInfo* info, std::int32_t type);
void IJ_lSetCRPut(IjJobInfo* info, bool on);
// Appends a page record (a copy).
bool IJ_lAddPage(IjJobInfo* info, const IjPageRecord& page);

// Job-level setters: each stores its value and marks its item present.
void IJ_lSetStoredType(IjJobInfo* info, std::int32_t type);
void IJ_lSetJobCopies(IjJobInfo* info, std::int32_t copies);
void IJ_lSetPageCopies(IjJobInfo* info, std::int32_t copies);
void IJ_lSetDuplexType(IjJobInfo* info, std::int32_t type);
void IJ_lSetNUp(IjJobInfo* info, std::int32_t nup);
void IJ_lSetPoster(IjJobInfo* info, std::int32_t poster);
void IJ_lSetBooklet(IjJobInfo* info, std::int32_t type, std::int32_t threshold);
void IJ_lSetPageOrder(IjJobInfo* info, std::int32_t order);
void IJ_lSetSlipSheet(IjJobInfo* info, std::int32_t sheet);
void IJ_lSetTonerSave(IjJobInfo* info, std::int32_t on);
void IJ_lSetLogicalPages(IjJobInfo* info, std::uint32_t pages);
void IJ_lSetChargedPapers(IjJobInfo* info, std::uint32_t sheets);

// Appends an empty page record and makes it current; 0 when memory is short.
int IJ_lAppendPage(IjJobInfo* info);
// The current page record's number (from 1), 0 for none.
std::uint32_t IJ_lGetIndex(const IjJobInfo* info);
// Page setters on the current page record: each marks the page list (item
// 23) and its page field present. The size text is cut to 15 characters.
void IJ_lSetPaperSize(IjJobInfo* info, const char* size);
void IJ_lSetColorMode(IjJobInfo* info, std::int32_t mode);
void IJ_lSetColors(IjJobInfo* info, std::int32_t colors);
void IJ_lSetInTray(IjJobInfo* info, std::uint32_t tray);
void IJ_lSetDuplex(IjJobInfo* info, std::int32_t duplex);

// Writes as many whole lines as fit into buffer (no terminator). Sets *more
// to 1 when lines are left for the next call, to 0 after the last line (the
// position then restarts, so the block can be read again). A buffer too
// small for even the next line returns 0 with *more = 1 and status bit 1.
// *status gets the status flags on every call.
std::size_t IJ_lGetComment(IjJobInfo* info, char* buffer, std::size_t bufferSize, int* more,
                           std::uint32_t* status);

// Item writers: each writes its text (terminated, within size) and returns
// its length; 0 for a value outside its table or range, or no room.
using IjItemWriter = std::size_t (*)(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mInfoVersion(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mBeginInfo(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mPdlType(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mJobType(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mStoredType(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mJobCopies(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mPageCopies(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mDuplexType(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mNUp(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mPoster(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mBooklet(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mOutTray(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mPageOrder(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mStaple(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mPunch(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mFoldType(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mSlipSheet(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mTonerSave(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mPhysicalPages(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mLogicalPages(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mChargedPapers(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mBeginPage(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mEndPage(const IjJobInfo& info, char* out, std::size_t size);
std::size_t IJ_mEndInfo(const IjJobInfo& info, char* out, std::size_t size);

// Page-field writers.
std::size_t IJ_mPageInfo(char* out, std::size_t size);
std::size_t IJ_mPageDelim(char* out, std::size_t size);
std::size_t IJ_mPagePaperSize(const IjPageRecord& page, char* out, std::size_t size);
std::size_t IJ_mPageColorMode(const IjPageRecord& page, char* out, std::size_t size);
std::size_t IJ_mPageColors(const IjPageRecord& page, char* out, std::size_t size);
std::size_t IJ_mPageInTray(const IjPageRecord& page, char* out, std::size_t size);
std::size_t IJ_mDuplex(const IjPageRecord& page, char* out, std::size_t size);
std::size_t IJ_mPageOrient(const IjPageRecord& page, char* out, std::size_t size);
std::size_t IJ_mPageOffset(const IjPageRecord& page, char* out, std::size_t size);
