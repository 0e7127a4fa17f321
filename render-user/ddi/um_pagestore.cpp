#include "render-user/ddi/um_pagestore.h"

#include <bit>
#include <cstring>

#include "platform/base/byteorder.h"
#include "render-kernel/job/jobctrl.h"
#include "render-user/ddi/um_pdev.h"
#include "render-user/zekor_cmd.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/pagestore.h"

namespace {
// A stored page's information: its paper (eight 32-bit values), its landscape
// flag, its colour mode and its few-colour count.
constexpr std::uint16_t kColorModeAt = 36;
constexpr std::uint16_t kFewColorAt = 40;
constexpr std::uint16_t kPageInfoBytes = kFewColorAt + sizeof(FewColorInfo);
static_assert(sizeof(KvtPaperRec) == 32);

struct PageInfo {
  BYTE bytes[kPageInfoBytes];
};
// A page's record, all 0 until something is kept in it.
PageInfo pageInfo(UmPdev* pdev, WORD page) {
  PageInfo info{};
  if (jobData_page_getPageInfo(pdev->stream, page, kPageInfoBytes, info.bytes) != 0) info = PageInfo{};
  return info;
}
int keepPageInfo(UmPdev* pdev, WORD page, const PageInfo& info) {
  return jobData_page_setPageInfo(pdev->stream, page, kPageInfoBytes, info.bytes);
}

// The colour argument of a page start: the job's colour mode when it has one,
// else what the stored page's judging found.
int startColorArg(DWORD pageMode, DWORD jobColorMode, BYTE* arg) {
  if (jobColorMode != 0) {
    *arg = jobColorMode == 2 ? 2 : jobColorMode == 1 ? 1 : 3;
    return 0;
  }
  if (pageMode > 2) return -1;
  *arg = pageMode == 2 ? 2 : 1;
  return 0;
}

// The colour a replayed page starts with, from the page and the other page of its sheet.
int replayColorArg(UmPdev* pdev, SHORT page, SHORT otherPage, DWORD jobColorMode, BYTE* arg) {
  DWORD mode = 1;
  FewColorInfo few{};
  bool counted = false;
  for (const SHORT p : {page, otherPage}) {
    if (p < 0) continue;
    const PageInfo info = pageInfo(pdev, static_cast<WORD>(p));
    FewColorInfo pageFew{};
    std::memcpy(&pageFew, info.bytes + kFewColorAt, sizeof pageFew);
    if (!counted) {
      few = pageFew;
      mode = le_get32(info.bytes + kColorModeAt);
    } else {
      if (fewColor_margeInfo(&few, &pageFew) != 0) return -1;
      mode = mode == 2 || le_get32(info.bytes + kColorModeAt) == 2 ? 2 : 1;
    }
    counted = true;
  }
  if (startColorArg(mode, jobColorMode, arg) != 0) return -1;
  return counted ? fewColor_addColorCountBits(&few, *arg, arg) : 0;
}

// Blocks a store kind keeps (the bits of its kind word), and what a replay rewrites.
constexpr DWORD kBlockStart = 0x04, kBlockShow = 0x08, kBlockEnd = 0x10, kBlockCoordinate = 0x20;
constexpr DWORD kRewriteStart = 0x1, kRewriteShow = 0x2, kRewriteEnd = 0x4, kRewriteCoordinate = 0x8;
// A store kind with this bit keeps its page even once the page's colour is known.
constexpr DWORD kKeepPage = 0x02;

KvtPageCtrl& PC(UmPdev* pdev) { return pdev->job.pageCtrl; }
bool storing(UmPdev* pdev, DWORD block) {
  const DWORD flags = PC(pdev).storeFlags;
  return (flags & KVT_STORE_STORING) == KVT_STORE_STORING && (flags & block) == block;
}

float f32(const BYTE* p) { return std::bit_cast<float>(le_get32(p)); }
void put_f32(BYTE* p, float v) { le_put32(p, std::bit_cast<std::uint32_t>(v)); }

int replayStart(UmPdev* pdev, std::uint32_t length, bool rewrite, BYTE colorArg, WORD binArg) {
  BYTE p[CMDBLOCK_STARTPAGE_PARAM];
  if (length != CMDBLOCK_STARTPAGE_PARAM || jobData_page_readCmdBlockParam(pdev->stream, length, p) != 0) return -1;
  if (!rewrite) return 0;
  KvtStartPageArgs a{};
  a.colorArg = colorArg;
  a.binArg = binArg != 0xFFFF ? static_cast<BYTE>(binArg) : p[1];
  a.paperArg = p[2];
  a.widthMM = f32(p + 4);
  a.lengthMM = f32(p + 8);
  a.direction = le_get32(p + 52);
  init_cgs(pdev->writer);
  return um_writeStartPage(pdev, &a);
}

int replayCoordinate(UmPdev* pdev, std::uint32_t length, bool rewrite, const float* matrix) {
  BYTE p[CMDBLOCK_SETCOORDINATE_PARAM];
  if (length != CMDBLOCK_SETCOORDINATE_PARAM || jobData_page_readCmdBlockParam(pdev->stream, length, p) != 0) {
    return -1;
  }
  if (!rewrite) return 0;
  float m[6];
  for (int i = 0; i < 6; ++i) m[i] = f32(p + 4 * i);
  if (matrix != nullptr && _concat_kvtXform(m, m, matrix) != 0) return -1;
  // The stored bytes set a state the command writer did not see: it must not leave this matrix out as known.
  init_cgs(pdev->writer);
  return um_writeCoordinate(pdev, m);
}
}  // namespace

int um_storeInit(UmPdev* pdev, WORD page, WORD expected) {
  if (pdev == nullptr || pdev->stream == nullptr) return -1;
  KvtPageCtrl& pc = PC(pdev);
  if ((pc.flags & KVT_PC_OPENED) == 0 || pc.storeFlags != 0) return -1;
  if (jobData_page_startToUse(pdev->stream, page, kPageInfoBytes, expected ? expected : 1) != 0) return -1;
  pc.storeFlags = KVT_STORE_SETUP;
  pc.storeFirstPage = page;
  pc.storeCount = 0;
  return 0;
}

int um_storeStart(UmPdev* pdev, WORD page, DWORD kind, DWORD colorMode, DWORD countOn, WORD limit, DWORD countMode) {
  if (pdev == nullptr) return -1;
  KvtPageCtrl& pc = PC(pdev);
  if (pc.storeFlags != KVT_STORE_SETUP) return -1;
  if ((kind & KVT_STORE_KIND_BITS) == 0 || (kind & ~KVT_STORE_KIND_BITS) != 0) return -1;
  if (jobData_page_startToStore(pdev->stream, page) != 0) return -1;
  pc.storeFlags = kind | KVT_STORE_STORING;
  pdev->pageColour.mode = colorMode;
  // A limit the count cannot have leaves the page uncounted.
  if (fewColor_init(&pdev->pageColour.few, countOn, limit, countMode) != 0)
    fewColor_init(&pdev->pageColour.few, 0, 0, 0);
  return 0;
}

int um_storeStop(UmPdev* pdev, WORD page) {
  if (pdev == nullptr) return -1;
  KvtPageCtrl& pc = PC(pdev);
  if ((pc.storeFlags & KVT_STORE_STORING) != KVT_STORE_STORING) return 0;
  if (page != static_cast<WORD>(pc.storeFirstPage + pc.storeCount)) return -1;
  PageInfo info = pageInfo(pdev, page);
  le_put32(info.bytes + kColorModeAt, pdev->pageColour.mode);
  std::memcpy(info.bytes + kFewColorAt, &pdev->pageColour.few, sizeof(FewColorInfo));
  int r = keepPageInfo(pdev, page, info);
  r |= jobData_page_endToStore(pdev->stream);
  pc.storeFlags = KVT_STORE_SETUP;
  if (r != 0) return -1;
  ++pc.storeCount;
  return 0;
}

int um_storeOutput(UmPdev* pdev, SHORT page, DWORD kind, const float* matrix, SHORT otherPage, DWORD jobColorMode,
                   WORD binArg) {
  if (pdev == nullptr || pdev->stream == nullptr || page < 0 || page == otherPage) return -1;
  const KvtPageCtrl& pc = PC(pdev);
  // Replays read the store while writing the job: never while a page is going into it.
  if ((pc.flags & KVT_PC_OPENED) == 0 || pc.storeFlags != KVT_STORE_SETUP) return -1;
  const auto stored = [&pc](SHORT p) { return p >= pc.storeFirstPage && p < pc.storeFirstPage + pc.storeCount; };
  if (!stored(page) || (otherPage >= 0 && !stored(otherPage))) return -1;
  BYTE colorArg = 0;
  if (replayColorArg(pdev, page, otherPage, jobColorMode, &colorArg) != 0) return -1;
  JobData* sink = pdev->stream;
  if (jobData_page_startToRead(sink, static_cast<WORD>(page)) != 0) return -1;
  for (;;) {
    if (jobData_page_copyToNextCmdBlock(sink) != 0) return -1;
    CmdBlockHeader h{};
    const int r = jobData_page_readCmdBlockHeader(sink, &h);
    if (r == 3) {
      // What follows is written after bytes the command writer did not see: it forgets what it knew.
      init_cgs(pdev->writer);
      return 0;
    }
    if (r != 0) return -1;
    int result = -1;
    switch (h.kind) {
      case CMDBLOCK_STARTPAGE: result = replayStart(pdev, h.length, kind & kRewriteStart, colorArg, binArg); break;
      case CMDBLOCK_SHOWPAGE: result = h.length != 0 ? -1 : (kind & kRewriteShow) ? um_writeShowPage(pdev) : 0; break;
      case CMDBLOCK_ENDPAGE: result = h.length != 0 ? -1 : (kind & kRewriteEnd) ? um_writeEndPage(pdev) : 0; break;
      case CMDBLOCK_SETCOORDINATE: result = replayCoordinate(pdev, h.length, kind & kRewriteCoordinate, matrix); break;
      default: break;
    }
    if (result != 0) return -1;
  }
}

int um_storeDispose(UmPdev* pdev) {
  if (pdev == nullptr) return -1;
  KvtPageCtrl& pc = PC(pdev);
  if (pc.storeFlags != KVT_STORE_SETUP) return -1;
  pc.storeFlags = 0;
  return jobData_page_endToUse(pdev->stream);
}

int um_storePaper(UmPdev* pdev, WORD page, const KvtPaperRec* paper, DWORD landscape) {
  if (pdev == nullptr || paper == nullptr) return -1;
  PageInfo info = pageInfo(pdev, page);
  std::memcpy(info.bytes, paper, sizeof(KvtPaperRec));
  le_put32(info.bytes + 32, landscape);
  return keepPageInfo(pdev, page, info);
}

int um_storedPaper(UmPdev* pdev, WORD page, KvtPaperRec* paper, DWORD* landscape) {
  if (pdev == nullptr || paper == nullptr || landscape == nullptr) return -1;
  const KvtPageCtrl& pc = PC(pdev);
  if (page < pc.storeFirstPage || page >= pc.storeFirstPage + pc.storeCount) return -1;
  BYTE record[kPageInfoBytes];
  if (jobData_page_getPageInfo(pdev->stream, page, kPageInfoBytes, record) != 0) return -1;
  std::memcpy(paper, record, sizeof(KvtPaperRec));
  *landscape = le_get32(record + 32);
  return 0;
}

int um_flushPageForColors(UmPdev* pdev) {
  if (pdev == nullptr) return -1;
  const KvtPageCtrl& pc = PC(pdev);
  const DWORD flags = pc.storeFlags;
  // Stores that keep their pages (all pages, booklets, posters) send them later whatever their colour.
  if ((flags & KVT_STORE_STORING) != KVT_STORE_STORING || (flags & kKeepPage) != 0) return 0;
  // A page whose colours are counted waits for its end: the count goes into its start.
  if (pdev->pageColour.mode == 0 || pdev->pageColour.few.on != 0 || pc.storeCount != 0) return 0;
  const WORD page = static_cast<WORD>(pc.storeFirstPage);
  int r = um_storeStop(pdev, page);
  r |= um_storeOutput(pdev, static_cast<SHORT>(page), kRewriteStart, nullptr, -1, 0, 0xFFFF);
  r |= um_storeDispose(pdev);
  return r == 0 ? 0 : -1;
}

int um_informStartDDI(UmPdev* pdev) {
  if (pdev == nullptr) return -1;
  KvtJob& job = pdev->job;
  const bool started = (job.pageCtrl.flags & KVT_PC_LOGICAL) != 0;
  if (jobCtrl_informStartDDI(&job) != 0) return -1;
  if (!started || jobCtrl_isStampDrawMode(&job)) return 0;
  if (um_flushPageForColors(pdev) == 0) return 0;
  job.flags |= KVT_DF_BROKEN;
  return -1;
}

bool jobOutput_isFixedAutoColorMode(const UmPdev* pdev) {
  if (pdev == nullptr) return true;
  const DWORD flags = pdev->job.pageCtrl.storeFlags;
  return (flags & KVT_STORE_STORING) != KVT_STORE_STORING || pdev->pageColour.mode != 0;
}

int jobOutput_setColorModeToColor(UmPdev* pdev) {
  if (jobOutput_isFixedAutoColorMode(pdev)) return -1;
  pdev->pageColour.mode = 2;
  return 0;
}

int um_storeStartPage(UmPdev* pdev, const KvtStartPageArgs* a, int* result) {
  if (!storing(pdev, kBlockStart)) return 0;
  BYTE p[CMDBLOCK_STARTPAGE_PARAM] = {};
  p[0] = a->colorArg;
  p[1] = a->binArg;
  p[2] = a->paperArg;
  put_f32(p + 4, a->widthMM);
  put_f32(p + 8, a->lengthMM);
  le_put32(p + 52, a->direction);
  *result = jobData_page_writeCmdBlock(pdev->stream, CMDBLOCK_STARTPAGE, CMDBLOCK_STARTPAGE_PARAM, p);
  return 1;
}

int um_storeCoordinate(UmPdev* pdev, const float matrix[6], int* result) {
  if (!storing(pdev, kBlockCoordinate)) return 0;
  BYTE p[CMDBLOCK_SETCOORDINATE_PARAM] = {};
  for (int i = 0; i < 6; ++i) put_f32(p + 4 * i, matrix[i]);
  *result = jobData_page_writeCmdBlock(pdev->stream, CMDBLOCK_SETCOORDINATE, CMDBLOCK_SETCOORDINATE_PARAM, p);
  return 1;
}

int um_storeShowPage(UmPdev* pdev, int* result) {
  if (!storing(pdev, kBlockShow)) return 0;
  *result = jobData_page_writeCmdBlock(pdev->stream, CMDBLOCK_SHOWPAGE, 0, nullptr);
  return 1;
}

int um_storeEndPage(UmPdev* pdev, int* result) {
  if (!storing(pdev, kBlockEnd)) return 0;
  *result = jobData_page_writeCmdBlock(pdev->stream, CMDBLOCK_ENDPAGE, 0, nullptr);
  return 1;
}
