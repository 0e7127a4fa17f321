/*
 * Collects the settings of a print job and turns them into comment lines that a caller fetches in
 * portions. Setters store a value and raise its present flag; page setters write to the current
 * record of a growing page list, so a page has to be added before its values are set.
 * IJ_lGetComment walks the items by number, skips those without a flag and calls a writer for each
 * line. Its position is kept in IjJobInfo between calls, so the caller repeats the call while more
 * is 1.
 */
#include "core/jobheader/ij_comment.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

namespace {

// ---- formatting helpers ----

// snprintf that reports 0 (and leaves an empty text) when the result does
// not fit, so a cut item never reaches a line.
[[gnu::format(printf, 3, 4)]] std::size_t ijFormat(char* out, std::size_t size, const char* fmt, ...) {
  if (out == nullptr || size == 0) return 0;
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(out, size, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole text needs, so n >= size means it was cut: the 9
  // characters of "PAGEINFO=" need a size of at least 10. A returned length is therefore below
  // size, which lets makePageInfo compute size - len without wrapping.
  if (n < 0 || static_cast<std::size_t>(n) >= size) {
    out[0] = '\0';
    return 0;
  }
  return static_cast<std::size_t>(n);
}

std::size_t ijEmpty(char* out, std::size_t size) {
  if (out != nullptr && size > 0) out[0] = '\0';
  return 0;
}

// Keyword of value v in a table, null when v is outside it.
const char* keyword(std::span<const char* const> table, std::int64_t v) {
  if (v < 0 || v >= static_cast<std::int64_t>(table.size())) return nullptr;
  return table[static_cast<std::size_t>(v)];
}

// In each of these tables the position is the stored value, so pdlType 2 gives POSTSCRIPT.
// Inserting or reordering entries changes what existing values print. Some positions are also
// tested as numbers further down: job types 0 to 3, booklet types from 2, output tray 2, punch
// holes 0, page colors 1 and 3.
constexpr const char* kPdlTypes[] = {"UNKNOWN", "ZEKOR", "POSTSCRIPT", "PCLXL"};
constexpr const char* kJobTypes[] = {"PRINT", "TELVANE", "INTERNETFAX", "FORMREGISTRATION"};
constexpr const char* kStoredTypes[] = {"IMMEDIATE", "SECURITY", "PROOF",
                                        "DELAY",     "QUICKCOPY", "PERSONALBOX"};
constexpr const char* kDuplex[] = {"SIMPLEX", "DUPLEX", "TUMBLE"};
constexpr const char* kBooklet[] = {"NOBOOKLET", "NONEDIVIDE", "AUTODIVIDE", "MANUALDIVIDE"};
constexpr const char* kOutTray[] = {"MAINTRAY", "SIDETRAY", "OUTBIN", "BOOKLETTRAY", "FOLDERTRAY"};
constexpr const char* kPageOrder[] = {"1TON", "NTO1"};
constexpr const char* kStaple[] = {"NOSTAPLE",    "TOPLEFT",    "TOPDUAL",    "TOPRIGHT", "RIGHTDUAL",
                                   "BOTTOMRIGHT", "BOTTOMDUAL", "BOTTOMLEFT", "LEFTDUAL", "SADDLE"};
constexpr const char* kPunchHoles[] = {"NOPUNCH", "UNKNOWN", "TWO", "THREE", "FOUR"};
constexpr const char* kPunchPos[] = {"TOP", "LEFT", "RIGHT", "BOTTOM"};
constexpr const char* kFold[] = {"NOFOLD",          "BIFOLDINSIDE",   "BIFOLDOUTSIDE",
                                 "ZFOLDLEFT",       "ZFOLDRIGHT",     "TRIZFOLDINSIDE",
                                 "TRIZFOLDOUTSIDE", "TRICFOLDINSIDE", "TRICFOLDOUTSIDE"};
constexpr const char* kSlipSheet[] = {"NOSLIPSHEET", "EMPTY", "COPY"};
constexpr const char* kTonerSave[] = {"OFF", "ON"};
constexpr const char* kPageColor[] = {"UNKNOWN", "COLOR", "MONOCHROME", "EMPTY"};
constexpr const char* kPageOrient[] = {"UNKNOWN", "PORTRAIT", "LANDSCAPE", "REVPORTRAIT", "REVLANDSCAPE"};

// fmt needs exactly one %s. It reaches ijFormat as a variable, so the compiler's check of literal
// formats does not cover it.
std::size_t tableItem(char* out, std::size_t size, const char* fmt, std::span<const char* const> table,
                      std::int64_t v) {
  const char* k = keyword(table, v);
  if (k == nullptr) return ijEmpty(out, size);
  return ijFormat(out, size, fmt, k);
}

// Zero and negative counts give no text. fmt needs exactly one %d.
std::size_t atLeastOne(char* out, std::size_t size, const char* fmt, std::int32_t v) {
  if (v < 1) return ijEmpty(out, size);
  return ijFormat(out, size, fmt, static_cast<int>(v));
}

// ---- page list ----

IjArrayBlock* newBlock(IjArray* a, std::uint32_t capacity) {
  // The block owns its zero-filled memory before push_back runs, so a bad_alloc there frees it on
  // return. Both kinds of failure come back as null and leave the array as it was.
  IjArrayBlock b;
  b.data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(capacity) * a->recordSize]());
  if (!b.data) return nullptr;
  b.capacity = capacity;
  try {
    a->blocks.push_back(std::move(b));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &a->blocks.back();
}

std::uint8_t* recordAddress(IjArray* a, std::uint32_t n) {
  // Record numbers start at 1. The loop subtracts the used count of each block until the index
  // falls inside one: with blocks holding 100 and 50 records, number 103 has index 102 and lands
  // on position 2 of the second block. Blocks allocated ahead have used 0 and are passed over.
  if (a == nullptr || n == 0 || n > a->count) return nullptr;
  std::uint32_t index = n - 1;
  for (IjArrayBlock& b : a->blocks) {
    if (index < b.used) return b.data.get() + static_cast<std::size_t>(index) * a->recordSize;
    index -= b.used;
  }
  return nullptr;
}

}  // namespace

IjArray* IJ_aInit(std::uint32_t initialCapacity, std::uint32_t recordSize, std::uint32_t flags) {
  // The check also keeps perBlock at 1 or more; with 0 the loop below would subtract nothing and
  // never end.
  if (recordSize == 0 || recordSize > IJ_ARRAY_BLOCK_BYTES) return nullptr;
  auto* a = new (std::nothrow) IjArray;
  if (a == nullptr) return nullptr;
  a->recordSize = recordSize;
  a->perBlock = static_cast<std::uint32_t>(IJ_ARRAY_BLOCK_BYTES / recordSize);
  a->flags = flags;
  // Splits the requested room into full blocks and a rest: with 100 records per block, 250 gives
  // 100, 100 and 50. These blocks start empty and do not change count. If one cannot be allocated,
  // the whole array is given up.
  std::uint32_t left = initialCapacity;
  while (left > 0) {
    std::uint32_t cap = left < a->perBlock ? left : a->perBlock;
    if (newBlock(a, cap) == nullptr) {
      delete a;
      return nullptr;
    }
    left -= cap;
  }
  return a;
}

// Copies recordSize bytes, so the caller's object must be at least that large. Returns the number
// of the new record, counted from 1, or 0 on failure, with count and current unchanged.
std::uint32_t IJ_aAdd(IjArray* a, const void* record) {
  if (a == nullptr || record == nullptr) return 0;
  IjArrayBlock* target = nullptr;
  for (IjArrayBlock& b : a->blocks) {
    if (b.used < b.capacity) {
      target = &b;
      break;
    }
  }
  // Records are kept in order, so only the last block may still have room
  // once a later block is in use; blocks before it are full by construction.
  if (target == nullptr) target = newBlock(a, a->perBlock);
  if (target == nullptr) return 0;
  std::memcpy(target->data.get() + static_cast<std::size_t>(target->used) * a->recordSize, record,
              a->recordSize);
  ++target->used;
  ++a->count;
  // The page setters depend on this: after IJ_lAppendPage they write to the page just added.
  a->current = a->count;
  return a->count;
}

std::uint32_t IJ_aNum(const IjArray* a) { return a == nullptr ? 0 : a->count; }

// A number outside 1 to count is refused and the current record stays as it was.
int IJ_aLocate(IjArray* a, std::uint32_t n) {
  if (a == nullptr || n == 0 || n > a->count) return 0;
  a->current = n;
  return 1;
}

std::uint32_t IJ_aGetIndex(const IjArray* a) { return a == nullptr ? 0 : a->current; }

// Points into the stored record, not to a copy; ijSetPage changes pages through it.
void* IJ_aAddr(IjArray* a) { return a == nullptr ? nullptr : recordAddress(a, a->current); }

int IJ_aGet(IjArray* a, void* out) {
  std::uint8_t* p = static_cast<std::uint8_t*>(IJ_aAddr(a));
  if (p == nullptr || out == nullptr) return 0;
  std::memcpy(out, p, a->recordSize);
  return 1;
}

void IJ_aEnd(IjArray* a) { delete a; }

// ---- record ----

IjJobInfo* IJ_lInit(std::uint32_t initialPages, std::uint32_t pageListFlags) {
  auto* info = new (std::nothrow) IjJobInfo;
  if (info == nullptr) return nullptr;
  info->pages = IJ_aInit(initialPages, sizeof(IjPageRecord), pageListFlags);
  if (info->pages == nullptr) {
    delete info;
    return nullptr;
  }
  // These three items need no setter. The page count and page frame items are switched on by
  // IJ_lGetComment when pages exist.
  info->present[IJ_ITEM_VERSION] = 1;
  info->present[IJ_ITEM_BEGIN] = 1;
  info->present[IJ_ITEM_END] = 1;
  return info;
}

void IJ_lEnd(IjJobInfo* info) {
  if (info == nullptr) return;
  IJ_aEnd(info->pages);
  delete info;
}

void IJ_lSetPdlType(IjJobInfo* info, std::int32_t type, const char* version) {
  if (info == nullptr) return;
  info->pdlType = type;
  // Clearing removes the rest of a longer earlier version. strncpy adds no terminator once
  // IJ_PDL_VERSION_CHARS characters are copied, so IJ_mPdlType makes its own terminated copy.
  std::memset(info->pdlVersion, 0, sizeof info->pdlVersion);
  if (version != nullptr) std::strncpy(info->pdlVersion, version, IJ_PDL_VERSION_CHARS);
  info->present[IJ_ITEM_PDLTYPE] = 1;
}

void IJ_lSetJobType(IjJobInfo* info, std::int32_t type) {
  if (info == nullptr) return;
  info->jobType = type;
  info->present[IJ_ITEM_JOBTYPE] = 1;
}

// IJ_lGetComment copies lineEndLen bytes of lineEnd, so the two must change together. Lines
// already fetched keep their ending, so the choice belongs before the first fetch.
void IJ_lSetCRPut(IjJobInfo* info, bool on) {
  if (info == nullptr) return;
  if (on) {
    info->lineEnd[0] = '\r';
    info->lineEnd[1] = '\n';
    info->lineEndLen = 2;
  } else {
    info->lineEnd[0] = '\n';
    info->lineEnd[1] = 0;
    info->lineEndLen = 1;
  }
}

// Adds a finished record but raises neither present nor pageField, so its fields appear only if
// those flags are raised elsewhere, for example by a page setter.
bool IJ_lAddPage(IjJobInfo* info, const IjPageRecord& page) {
  return info != nullptr && IJ_aAdd(info->pages, &page) != 0;
}

// ---- setters ----

namespace {
template <typename Set>
void ijSet(IjJobInfo* info, int item, Set set) {
  // Stores the value unchecked and leaves range tests to the writers. The flag alone makes the
  // item appear, so a value that its writer rejects still yields a line with just the prefix and
  // line end.
  if (info == nullptr) return;
  set(*info);
  info->present[item] = 1;
}

template <typename Set>
void ijSetPage(IjJobInfo* info, int field, Set set) {
  // The pageField flag belongs to the whole job, not to one page: once a page has set a field,
  // makePageInfo visits that field for all pages, and a page that never set it shows its initial
  // value. Without a current page nothing is stored and no flag is raised.
  if (info == nullptr) return;
  auto* page = static_cast<IjPageRecord*>(IJ_aAddr(info->pages));
  if (page == nullptr) return;
  set(*page);
  info->present[IJ_ITEM_PAGEINFO] = 1;
  info->pageField[field] = 1;
}
}  // namespace

void IJ_lSetStoredType(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_STOREDJOBTYPE, [&](IjJobInfo& i) { i.storedType = v; }); }
void IJ_lSetJobCopies(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_JOBCOPIES, [&](IjJobInfo& i) { i.jobCopies = v; }); }
void IJ_lSetPageCopies(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_PAGECOPIES, [&](IjJobInfo& i) { i.pageCopies = v; }); }
void IJ_lSetDuplexType(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_DUPLEXTYPE, [&](IjJobInfo& i) { i.duplexType = v; }); }
void IJ_lSetNUp(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_NUP, [&](IjJobInfo& i) { i.nup = v; }); }
void IJ_lSetPoster(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_POSTER, [&](IjJobInfo& i) { i.poster = v; }); }
void IJ_lSetBooklet(IjJobInfo* info, std::int32_t type, std::int32_t threshold) {
  ijSet(info, IJ_ITEM_BOOKLET, [&](IjJobInfo& i) {
    i.bookletType = type;
    i.bookletThreshold = threshold;
  });
}
void IJ_lSetPageOrder(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_PAGEORDER, [&](IjJobInfo& i) { i.pageOrder = v; }); }
void IJ_lSetSlipSheet(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_SLIPSHEET, [&](IjJobInfo& i) { i.slipSheet = v; }); }
void IJ_lSetTonerSave(IjJobInfo* info, std::int32_t v) { ijSet(info, IJ_ITEM_TONERSAVE, [&](IjJobInfo& i) { i.tonerSave = v; }); }
void IJ_lSetLogicalPages(IjJobInfo* info, std::uint32_t v) { ijSet(info, IJ_ITEM_LOGICALPAGES, [&](IjJobInfo& i) { i.logicalPages = v; }); }
void IJ_lSetChargedPapers(IjJobInfo* info, std::uint32_t v) { ijSet(info, IJ_ITEM_ESTIMATEDSHEETS, [&](IjJobInfo& i) { i.estimatedSheets = v; }); }

// Adds a page with initial values and makes it current, ready for the page setters.
int IJ_lAppendPage(IjJobInfo* info) {
  if (info == nullptr) return 0;
  IjPageRecord page{};
  return IJ_aAdd(info->pages, &page) != 0 ? 1 : 0;
}

std::uint32_t IJ_lGetIndex(const IjJobInfo* info) { return info == nullptr ? 0 : IJ_aGetIndex(info->pages); }

void IJ_lSetPaperSize(IjJobInfo* info, const char* size) {
  ijSetPage(info, IJ_PF_SIZE, [&](IjPageRecord& p) {
    std::memset(p.sizeName, 0, sizeof p.sizeName);
    if (size != nullptr) std::strncpy(p.sizeName, size, sizeof p.sizeName - 1);
  });
}
void IJ_lSetColorMode(IjJobInfo* info, std::int32_t v) { ijSetPage(info, IJ_PF_MODE, [&](IjPageRecord& p) { p.colorMode = v; }); }
void IJ_lSetColors(IjJobInfo* info, std::int32_t v) { ijSetPage(info, IJ_PF_COLORS, [&](IjPageRecord& p) { p.colorCount = v; }); }
void IJ_lSetInTray(IjJobInfo* info, std::uint32_t v) { ijSetPage(info, IJ_PF_INTRAY, [&](IjPageRecord& p) { p.inTray = v; }); }
void IJ_lSetDuplex(IjJobInfo* info, std::int32_t v) { ijSetPage(info, IJ_PF_DUPLEX, [&](IjPageRecord& p) { p.duplex = v; }); }

// ---- item writers ----

std::size_t IJ_mInfoVersion(const IjJobInfo&, char* out, std::size_t size) {
  return ijFormat(out, size, "VERSION=%s", "1.1.0");
}
std::size_t IJ_mBeginInfo(const IjJobInfo&, char* out, std::size_t size) { return ijFormat(out, size, "BEGIN"); }
std::size_t IJ_mPdlType(const IjJobInfo& info, char* out, std::size_t size) {
  const char* k = keyword(kPdlTypes, info.pdlType);
  if (k == nullptr) return ijEmpty(out, size);
  char version[IJ_PDL_VERSION_CHARS + 1];
  std::memcpy(version, info.pdlVersion, IJ_PDL_VERSION_CHARS);
  version[IJ_PDL_VERSION_CHARS] = '\0';
  return ijFormat(out, size, "PDLTYPE=PDL[%s]:VERSION[%s]", k, version);
}
std::size_t IJ_mJobType(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "JOBTYPE=%s", kJobTypes, info.jobType);
}
std::size_t IJ_mStoredType(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "STOREDJOBTYPE=%s", kStoredTypes, info.storedType);
}
std::size_t IJ_mJobCopies(const IjJobInfo& info, char* out, std::size_t size) {
  return atLeastOne(out, size, "JOBCOPIES=%d", info.jobCopies);
}
std::size_t IJ_mPageCopies(const IjJobInfo& info, char* out, std::size_t size) {
  return atLeastOne(out, size, "PAGECOPIES=%d", info.pageCopies);
}
std::size_t IJ_mDuplexType(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "DUPLEXTYPE=%s", kDuplex, info.duplexType);
}
std::size_t IJ_mNUp(const IjJobInfo& info, char* out, std::size_t size) {
  return atLeastOne(out, size, "NUP=%d", info.nup);
}
std::size_t IJ_mPoster(const IjJobInfo& info, char* out, std::size_t size) {
  return atLeastOne(out, size, "POSTER=%d", info.poster);
}
std::size_t IJ_mBooklet(const IjJobInfo& info, char* out, std::size_t size) {
  const char* k = keyword(kBooklet, info.bookletType);
  if (k == nullptr) return ijEmpty(out, size);
  // Types 2 and 3 need a threshold of at least 1; without it the item gives no text at all. Type 2
  // with threshold 10 gives BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[10]. Types 0 and 1 ignore the
  // threshold.
  if (info.bookletType >= 2) {
    if (info.bookletThreshold < 1) return ijEmpty(out, size);
    return ijFormat(out, size, "BOOKLETTYPE=TYPE[%s]:THRESHOLD[%d]", k, static_cast<int>(info.bookletThreshold));
  }
  return ijFormat(out, size, "BOOKLETTYPE=TYPE[%s]", k);
}
std::size_t IJ_mOutTray(const IjJobInfo& info, char* out, std::size_t size) {
  const char* k = keyword(kOutTray, info.outTray);
  if (k == nullptr) return ijEmpty(out, size);
  // Only OUTBIN carries a number, appended without a separator: outBin 3 gives OUTTRAY=OUTBIN3.
  if (info.outTray == 2) {
    if (info.outBin < 1) return ijEmpty(out, size);
    return ijFormat(out, size, "OUTTRAY=%s%d", k, static_cast<int>(info.outBin));
  }
  return ijFormat(out, size, "OUTTRAY=%s", k);
}
std::size_t IJ_mPageOrder(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "PAGEORDER=%s", kPageOrder, info.pageOrder);
}
std::size_t IJ_mStaple(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "STAPLE=%s", kStaple, info.staple);
}
std::size_t IJ_mPunch(const IjJobInfo& info, char* out, std::size_t size) {
  const char* holes = keyword(kPunchHoles, info.punchHoles);
  if (holes == nullptr) return ijEmpty(out, size);
  // Without holes the position is not looked at. Otherwise both values must be in their tables:
  // holes 2 and position 1 give PUNCH=HOLES[TWO]:POSITION[LEFT].
  if (info.punchHoles == 0) return ijFormat(out, size, "PUNCH=HOLES[%s]", holes);
  const char* pos = keyword(kPunchPos, info.punchPosition);
  if (pos == nullptr) return ijEmpty(out, size);
  return ijFormat(out, size, "PUNCH=HOLES[%s]:POSITION[%s]", holes, pos);
}
std::size_t IJ_mFoldType(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "FOLD=%s", kFold, info.fold);
}
std::size_t IJ_mSlipSheet(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "SLIPSHEET=%s", kSlipSheet, info.slipSheet);
}
std::size_t IJ_mTonerSave(const IjJobInfo& info, char* out, std::size_t size) {
  return tableItem(out, size, "TONERSAVE=%s", kTonerSave, info.tonerSave);
}
// IJ_lGetComment recounts physicalPages at the start of each pass, so a value stored earlier is
// replaced.
std::size_t IJ_mPhysicalPages(const IjJobInfo& info, char* out, std::size_t size) {
  return ijFormat(out, size, "PHYSICALPAGES=%lu", static_cast<unsigned long>(info.physicalPages));
}
std::size_t IJ_mLogicalPages(const IjJobInfo& info, char* out, std::size_t size) {
  return ijFormat(out, size, "LOGICALPAGES=%lu", static_cast<unsigned long>(info.logicalPages));
}
std::size_t IJ_mChargedPapers(const IjJobInfo& info, char* out, std::size_t size) {
  return ijFormat(out, size, "ESTIMATEDSHEETS=%lu", static_cast<unsigned long>(info.estimatedSheets));
}
std::size_t IJ_mBeginPage(const IjJobInfo&, char* out, std::size_t size) {
  return ijFormat(out, size, "PAGEINFOBEGIN");
}
std::size_t IJ_mEndPage(const IjJobInfo&, char* out, std::size_t size) { return ijFormat(out, size, "PAGEINFOEND"); }
std::size_t IJ_mEndInfo(const IjJobInfo&, char* out, std::size_t size) { return ijFormat(out, size, "END"); }

std::size_t IJ_mPageInfo(char* out, std::size_t size) { return ijFormat(out, size, "PAGEINFO="); }
std::size_t IJ_mPageDelim(char* out, std::size_t size) { return ijFormat(out, size, ":"); }
std::size_t IJ_mPagePaperSize(const IjPageRecord& page, char* out, std::size_t size) {
  char name[sizeof page.sizeName];
  // A record from IJ_lAddPage holds whatever bytes its caller put there, so the copy is terminated
  // here. An empty name gives no SIZE field, which IJ_lGetComment reports as IJ_STATUS_MISSING.
  std::memcpy(name, page.sizeName, sizeof name);
  name[sizeof name - 1] = '\0';
  if (name[0] == '\0') return ijEmpty(out, size);
  return ijFormat(out, size, "SIZE[%s]", name);
}
std::size_t IJ_mPageColorMode(const IjPageRecord& page, char* out, std::size_t size) {
  return tableItem(out, size, "MODE[%s]", kPageColor, page.colorMode);
}
std::size_t IJ_mPageColors(const IjPageRecord& page, char* out, std::size_t size) {
  // Only pages of mode 1 (COLOR) state a number of colors, and 0 is accepted.
  if (page.colorMode != 1 || page.colorCount < 0) return ijEmpty(out, size);
  return ijFormat(out, size, "COLORS[%d]", static_cast<int>(page.colorCount));
}
std::size_t IJ_mPageInTray(const IjPageRecord& page, char* out, std::size_t size) {
  return ijFormat(out, size, "INTRAY[%u]", static_cast<unsigned>(page.inTray));
}
std::size_t IJ_mDuplex(const IjPageRecord& page, char* out, std::size_t size) {
  return tableItem(out, size, "DUPLEX[%s]", kDuplex, page.duplex);
}
std::size_t IJ_mPageOrient(const IjPageRecord& page, char* out, std::size_t size) {
  return tableItem(out, size, "ORIENTATION[%s]", kPageOrient, page.orientation);
}
std::size_t IJ_mPageOffset(const IjPageRecord& page, char* out, std::size_t size) {
  return ijFormat(out, size, "POS[%lu]", static_cast<unsigned long>(page.position));
}

// ---- comment block ----

namespace {

using PageFieldWriter = std::size_t (*)(const IjPageRecord&, char*, std::size_t);
// Indexed by the IJ_PF_ number, which also fixes the order of the fields in the line. A new field
// needs its writer at the same position; a list that is too short still compiles and leaves a null
// pointer at the end.
constexpr PageFieldWriter kPageFieldWriters[IJ_PF_COUNT] = {
    IJ_mPagePaperSize, IJ_mPageColorMode, IJ_mPageColors, IJ_mPageInTray,
    IJ_mDuplex,        IJ_mPageOrient,    IJ_mPageOffset};

// Index = item number; item 23 is the page line and has no plain writer.
constexpr IjItemWriter kItemWriters[IJ_ITEM_COUNT + 1] = {
    nullptr,          IJ_mInfoVersion,   IJ_mBeginInfo,   IJ_mPdlType,      IJ_mJobType,
    IJ_mStoredType,   IJ_mJobCopies,     IJ_mPageCopies,  IJ_mDuplexType,   IJ_mNUp,
    IJ_mPoster,       IJ_mBooklet,       IJ_mOutTray,     IJ_mPageOrder,    IJ_mStaple,
    IJ_mPunch,        IJ_mFoldType,      IJ_mSlipSheet,   IJ_mTonerSave,    IJ_mPhysicalPages,
    IJ_mLogicalPages, IJ_mChargedPapers, IJ_mBeginPage,   nullptr,          IJ_mEndPage,
    IJ_mEndInfo};

constexpr std::size_t kLineMax = 512;

// The PAGEINFO text of the current page; restores the list position.
// *wroteSize tells whether a SIZE field was written.
std::size_t makePageInfo(IjJobInfo& info, char* out, std::size_t size, bool* wroteSize) {
  *wroteSize = false;
  // Reading a page moves the list position, which is also where the page setters write. Putting it
  // back keeps a fetch of the comment from redirecting a later setter. A saved 0 means that
  // nothing was current.
  std::uint32_t saved = IJ_aGetIndex(info.pages);
  IjPageRecord page{};
  bool found = IJ_aLocate(info.pages, info.curPage) != 0 && IJ_aGet(info.pages, &page) != 0;
  if (saved != 0) IJ_aLocate(info.pages, saved);
  if (!found) return ijEmpty(out, size);

  std::size_t len = IJ_mPageInfo(out, size);
  bool first = true;
  for (int f = 0; f < IJ_PF_COUNT; ++f) {
    if (!info.pageField[f]) continue;
    // The delimiter goes in before the field is formatted, so a field without text still leaves
    // its colon. With size, mode, colors and tray flagged, a monochrome A4 page from tray 1 gives
    // SIZE[A4]:MODE[MONOCHROME]::INTRAY[1].
    if (!first) len += IJ_mPageDelim(out + len, size - len);
    first = false;
    std::size_t n = kPageFieldWriters[f](page, out + len, size - len);
    if (f == IJ_PF_SIZE && n > 0) *wroteSize = true;
    len += n;
  }
  return len;
}

bool requiredMissing(const IjJobInfo& info) {
  static constexpr int kPrint[] = {IJ_ITEM_PDLTYPE, IJ_ITEM_JOBTYPE, IJ_ITEM_JOBCOPIES, IJ_ITEM_PAGECOPIES,
                                   IJ_ITEM_PAGEINFO};
  static constexpr int kOther[] = {IJ_ITEM_PDLTYPE, IJ_ITEM_JOBTYPE, IJ_ITEM_PAGEINFO};
  std::span<const int> required;
  // A PRINT job (0) must also state both copy counts; types 1 to 3 need only PDL type, job type
  // and page info. An unknown job type skips the check. The size flag tested last covers the whole
  // job; a single page without a size is found through wroteSize.
  if (info.jobType == 0)
    required = kPrint;
  else if (info.jobType >= 1 && info.jobType <= 3)
    required = kOther;
  else
    return false;
  for (int item : required)
    if (!info.present[item]) return true;
  return !info.pageField[IJ_PF_SIZE];
}

}  // namespace

std::size_t IJ_lGetComment(IjJobInfo* info, char* buffer, std::size_t bufferSize, int* more,
                           std::uint32_t* status) {
  if (more != nullptr) *more = 0;
  if (info == nullptr || buffer == nullptr) {
    if (status != nullptr) *status = info == nullptr ? 0 : info->status;
    return 0;
  }

  // curItem 0 marks the start of a pass. The counts are taken once here, so they stay fixed while
  // the block is fetched in portions, and pages added in between wait for the next pass.
  if (info->curItem == 0) {
    if (requiredMissing(*info)) info->status |= IJ_STATUS_MISSING;
    std::uint32_t n = IJ_aNum(info->pages);
    std::uint32_t physical = 0;
    std::uint32_t saved = IJ_aGetIndex(info->pages);
    for (std::uint32_t i = 1; i <= n; ++i) {
      IjPageRecord page{};
      // Pages of mode 3 (EMPTY) are listed but not counted: modes 1, 3 and 2 give pageCount 3 and
      // PHYSICALPAGES=2.
      if (IJ_aLocate(info->pages, i) && IJ_aGet(info->pages, &page) && page.colorMode != 3) ++physical;
    }
    if (saved != 0) IJ_aLocate(info->pages, saved);
    info->physicalPages = physical;
    info->pageCount = n;
    if (n >= 1) {
      info->present[IJ_ITEM_PHYSICALPAGES] = 1;
      info->present[IJ_ITEM_PAGEINFOBEGIN] = 1;
      info->present[IJ_ITEM_PAGEINFOEND] = 1;
    }
    info->curItem = 1;
    info->curPage = 1;
  }

  // Only this bit is cleared, so a retry with a larger buffer can drop it, while IJ_STATUS_MISSING
  // stays once set.
  info->status &= ~IJ_STATUS_BUFFER_TOO_SMALL;
  std::size_t written = 0;
  char line[kLineMax];
  while (info->curItem <= IJ_ITEM_COUNT) {
    int item = info->curItem;
    // Page lines need a page to describe; without page records there is none.
    if (!info->present[item] || (item == IJ_ITEM_PAGEINFO && info->pageCount == 0)) {
      ++info->curItem;
      continue;
    }
    std::memcpy(line, IJ_LINE_PREFIX, IJ_LINE_PREFIX_LEN);
    std::size_t len = IJ_LINE_PREFIX_LEN;
    // Reserves the line end in advance. The writers return less than room, so the ending copied
    // after them fits into line.
    std::size_t room = sizeof line - len - info->lineEndLen;
    bool wroteSize = false;
    if (item == IJ_ITEM_PAGEINFO)
      len += makePageInfo(*info, line + len, room, &wroteSize);
    else
      len += kItemWriters[item](*info, line + len, room);
    std::memcpy(line + len, info->lineEnd, info->lineEndLen);
    len += info->lineEndLen;

    // Only whole lines are delivered. curItem and curPage still point at the line that did not
    // fit, and the next call builds it again. If it did not fit even into an unused buffer, the
    // status bit tells the caller that the same size will not do.
    if (written + len > bufferSize) {
      if (written == 0) info->status |= IJ_STATUS_BUFFER_TOO_SMALL;
      if (more != nullptr) *more = 1;
      if (status != nullptr) *status = info->status;
      return written;
    }
    std::memcpy(buffer + written, line, len);
    written += len;

    if (item == IJ_ITEM_PAGEINFO) {
      if (!wroteSize) info->status |= IJ_STATUS_MISSING;
      // The page item repeats until the last page is written, and only then does curItem move on
      // to the closing PAGEINFOEND line.
      if (info->curPage < info->pageCount) {
        ++info->curPage;
        continue;
      }
    }
    ++info->curItem;
  }

  // Back to the start state. more is 0 here, which ends the caller's loop; a further call would
  // deliver the block again from its first item.
  info->curItem = 0;
  info->curPage = 1;
  if (status != nullptr) *status = info->status;
  return written;
}
