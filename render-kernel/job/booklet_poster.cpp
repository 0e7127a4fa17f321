/*
 * Keeps the pages of a booklet or poster job in the job writer's page store and replays them onto
 * the output sheets. A booklet page is stored between booklet_startPage and booklet_endPage; when
 * a part or the book is output, each surface takes up to two pages, one per half, placed by
 * booklet_getLayoutMatrics. A poster page is replayed once per tile, each time with another
 * matrix. The bits in pageCtrl.storeFlags govern the order of calls: a page starts only while none
 * is being stored and ends only while one is. Failures come back as non-zero results.
 */
#include "render-kernel/job/booklet_poster.h"

#include "core/ddd/qzlib_device.h"
#include "core/trace/logout_trace.h"
#include "render-kernel/job/imposition.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagectl.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/job/paper_decide.h"
#include "render-kernel/job/storedpage.h"

#include <algorithm>
#include <vector>

namespace {
const KvtJobWriter* W(const KvtJob* job) { return kvtJob_Writer(job); }
// The whole mask has to be set here, whereas setUp is content with a single bit.
bool storing(const KvtJob* job) { return (job->pageCtrl.storeFlags & KVT_STORE_STORING) == KVT_STORE_STORING; }
bool setUp(const KvtJob* job) { return (job->pageCtrl.storeFlags & KVT_STORE_SETUP) != 0; }

// 0.1 mm to 1/72 inch.
float points(LONG tenths) { return static_cast<float>(tenths) * 72.0f / 254.0f; }

// Points are row vectors: x becomes m11 x + m21 y + dx, and y becomes m12 x + m22 y + dy.
FLOATOBJ_XFORM xform(float m11, float m12, float m21, float m22, float dx, float dy) {
  FLOATOBJ_XFORM m;
  FLOATOBJ_SetFloat(&m.eM11, m11);
  FLOATOBJ_SetFloat(&m.eM12, m12);
  FLOATOBJ_SetFloat(&m.eM21, m21);
  FLOATOBJ_SetFloat(&m.eM22, m22);
  FLOATOBJ_SetFloat(&m.eDx, dx);
  FLOATOBJ_SetFloat(&m.eDy, dy);
  return m;
}

// One page on the whole printable area of `out`, with nothing else of the
// job's layout (no N-up, zoom, binding margin or turn of the job).
KvtLayoutInfo singlePageLayout(const KvtJob* job, const KvtPaperRec& paper, DWORD landscape, const KvtPaperRec& out,
                               DWORD origin) {
  KvtLayoutInfo l = job->layoutInfo;
  l.inPaper = paper;
  l.landscape = landscape;
  l.outPaper = out;
  l.rotate180 = 0;
  l.duplexBinding = 0;
  l.bindingSide = 0;
  l.adjustPosition = 0;
  l.zoomOn = 0;
  l.zoomPercent = 100;
  l.keepSize = 0;
  l.nupOrder = 0;
  l.nupNumber = 1;
  l.nupTurn = 0;
  l.pagesAcross = 1;
  l.pagesDown = 1;
  l.orientation = 0;
  l.nupOutputTurned = 0;
  l.printOrigin = origin;
  l.posterHalfTurn = 0;
  return l;
}

// The output sheet seen turned a quarter (long side across): what the
// booklet halves and a 2 x 1 poster's tiles are laid out on.
KvtPaperRec turnedSheet(const KvtPaperRec& out) {
  KvtPaperRec t = out;
  t.width = out.height;
  t.height = out.width;
  t.printWidth = out.printHeight;
  t.printHeight = out.printWidth;
  t.xOffset = out.yOffset;
  t.yOffset = out.xOffset;
  return t;
}

// The alignment code of an odd page: mirrored about the fold.
DWORD mirroredTurnCode(DWORD code, DWORD landscape) {
  // Each table undoes itself: landscape swaps 0 with 3 and 1 with 2, portrait swaps 0 with 1 and 2
  // with 3. Codes from 4 up stay as they are.
  static constexpr DWORD kLandscape[4] = {3, 2, 1, 0};
  static constexpr DWORD kPortrait[4] = {1, 0, 3, 2};
  if (code >= 4) return code;
  return landscape ? kLandscape[code] : kPortrait[code];
}

// The tray argument of a surface: the cover tray's for the first sheet
// when the cover comes from its own tray, else none (0xFFFF).
WORD surfaceTray(KvtJob* job, int v, int w) {
  const KvtJobInfo& ji = job->jobInfo;
  if (ji.frontCoverMode != 1) return 0xFFFF;
  // Only a surface holding page 0 or, unless coverNoDuplex is set, page 1 counts as cover. If the
  // tray lookup fails, the surface gets no tray argument, like an inner one.
  const int coverPage = ji.coverNoDuplex ? 0 : 1;
  if (v != 0 && w != 0 && v != coverPage && w != coverPage) return 0xFFFF;
  BYTE arg = 0;
  if (get_inputBinArg_forStartpage_current(job, ji.frontCoverTray, &arg) != 0) return 0xFFFF;
  return arg;
}

int outputBookletPage(KvtJob* job, int page, DWORD kind, int side, int other, WORD tray) {
  KvtPaperRec paper{};
  DWORD landscape = 0;
  // The paper recorded by booklet_startPage is used, not the job's current one, so pages of
  // different sizes are each fitted to their half.
  if (W(job)->storedPaper(job, static_cast<WORD>(page), &paper, &landscape) != 0) return -1;
  float m[6];
  if (booklet_getLayoutMatrics(job, paper, landscape, side, page, m) != 0) return -1;
  return W(job)->storeOutput(job, static_cast<SHORT>(page), kind, m, static_cast<SHORT>(other), job->jobInfo.colorMode,
                             tray);
}
}  // namespace

// --- booklets ---------------------------------------------------------------------------------------------
int booklet_startBook(KvtJob* job) {
  // Further calls while the store is set up change nothing, so the page order chosen below is not
  // altered between pages.
  if (setUp(job)) return 0;
  // Without the model's own booklet ordering the driver keeps the page order.
  job->jobInfo.bookletDriverOrder = qzLib_CheckCapability(job->capabilities, qzLib_CapabilityBit(10)) ? 0 : 1;
  return W(job)->storeInit(job, job->pageCtrl.physicalCount, KVT_STORE_WHOLE_JOB);
}

int booklet_startPage(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobInfo& ji = job->jobInfo;
  if (!setUp(job) || storing(job)) return -1;
  // The page must follow directly on the stored ones: with first page 4 and three pages stored,
  // only page 7 is accepted.
  if (pc.physicalCount != static_cast<WORD>(pc.storeFirstPage + pc.storeCount)) return -1;
  // The paper is recorded once the page has its place in the store.
  int r = W(job)->storeStart(job, pc.physicalCount, pc.pageColorMode, KVT_STORE_KIND_BOOKLET, ji.autoColorDetect,
                             static_cast<WORD>(ji.autoColorLevel), ji.autoColorKind);
  if (r != 0) return r;
  return W(job)->storePaper(job, pc.physicalCount, &job->layoutInfo.inPaper, job->layoutInfo.landscape);
}

int booklet_endPage(KvtJob* job) {
  if (!storing(job)) return -1;
  const KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobInfo& ji = job->jobInfo;
  int r = W(job)->storeStop(job, pc.physicalCount);
  if (r != 0 || ji.storeAll || ji.bookletDivision != 2) return r;
  // A part of a fixed number of sheets goes out as soon as it is whole.
  if (booklet_checkSession(pc.storeFirstPage, pc.physicalCount, ji.bookletSheetsPerPart, ji.coverNoDuplex) == 1) {
    r = booklet_finishBook(job);
    // Disposal runs even when the output failed. The or-ed result tells that something went wrong,
    // not which call it was.
    r |= pageStoring_dispose(job);
  }
  return r;
}

int booklet_finishBook(KvtJob* job) {
  if (!jobCtrl_isJobOpened(job)) return -1;
  return setUp(job) ? outputStoredPage_forBooklet(job) : 0;
}

int outputStoredPage_forBooklet(KvtJob* job) {
  const KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobInfo& ji = job->jobInfo;
  const int n = pc.storeCount;
  if (n == 0) return 0;
  const int firstStored = pc.storeFirstPage, lastStored = firstStored + n - 1;
  const BOOL cover = ji.coverNoDuplex;
  if (ji.bookletDivision == 2 && ji.storeAll) {
    const DWORD sheets = ji.bookletSheetsPerPart ? ji.bookletSheetsPerPart : 1;
    // Four pages go on a folded sheet. The limit of 0x4000 sheets keeps c at 65536 at most, so the
    // multiplication cannot overflow.
    const int c = static_cast<int>(std::min<DWORD>(sheets, 0x4000) * 4);
    // Without a cover, 20 pages from page 0 in parts of 2 sheets give c = 8 and (20 + 7) / 8 = 3
    // parts: 0 to 7, 8 to 15 and 16 to 19, the last one ending at the final stored page.
    const int parts = cover ? (n + c - 3) / c : (n + c - 1) / c;
    int r = 0;
    for (int k = 0; k < parts && r == 0; ++k) {
      const int i = ji.reverseOrder ? parts - 1 - k : k;
      int start = i * c + firstStored;
      // With c = 8 and pages stored from 0, the second part starts at 6 instead of 8, right after
      // a first part that ends at 5.
      if (cover && start != 0) start -= 2;
      int end = (cover && start == 0) ? start + c - 3 : start + c - 1;
      if (i == parts - 1) end = lastStored;
      if (end < start) return -1;
      r = outputStoredPage_forBookletWithPage(job, start, std::min(end, lastStored));
    }
    return r;
  }
  if (ji.bookletDivision == 1) {
    // Called without a list, the function gives the number of parts; the second call fills the
    // list sized from it. The ranges are relative to the first stored page.
    const int parts = booklet_getBookletPartitionList(n, ji.reverseOrder, ji.bookletSheetsPerPart, nullptr, 0);
    if (parts <= 0 || parts > n) return -1;
    std::vector<KvtBookletPart> list(static_cast<std::size_t>(parts));
    booklet_getBookletPartitionList(n, ji.reverseOrder, ji.bookletSheetsPerPart, list.data(), parts);
    int r = 0;
    for (int i = 0; i < parts && r == 0; ++i) {
      r = outputStoredPage_forBookletWithPage(job, firstStored + list[i].first, firstStored + list[i].last);
    }
    return r;
  }
  return outputStoredPage_forBookletWithPage(job, firstStored, lastStored);
}

int outputStoredPage_forBookletWithPage(KvtJob* job, int first, int last) {
  const KvtJobInfo& ji = job->jobInfo;
  const KvtPageCtrl& pc = job->pageCtrl;
  if (!jobCtrl_isJobOpened(job) || last < first || first < pc.storeFirstPage ||
      last >= pc.storeFirstPage + pc.storeCount) {
    return -1;
  }
  // Either setting alone flips the order; both together cancel out.
  const BOOL flip = (ji.bookletDriverOrder != 0) != (ji.reverseOrder != 0);
  const BOOL cover = ji.coverNoDuplex;
  const DWORD binding = job->layoutInfo.bookletBinding;
  const int surfaces = booklet_getNumOfPaperSurfaces(first, last, cover);
  int r = 0;
  for (int i = 0; i < surfaces && r == 0; ++i) {
    const int v = booklet_getLogicalPage(first, last, i, binding, 0, flip, cover);
    const int w = booklet_getLogicalPage(first, last, i, binding, 1, flip, cover);
    if (v == -1 || w == -1) return -1;
    const WORD tray = surfaceTray(job, v, w);
    if (v == KVT_BOOKLET_NO_PAGE && w == KVT_BOOKLET_NO_PAGE) {
      if (!flip) r = output_WhitePage(job, tray != 0xFFFF ? ji.frontCoverTray : job->layoutInfo.inputTray);
      continue;
    }
    if (v == KVT_BOOKLET_NO_PAGE || w == KVT_BOOKLET_NO_PAGE) {
      const bool left = w == KVT_BOOKLET_NO_PAGE;
      r = outputBookletPage(job, left ? v : w, KVT_REPLAY_WHOLE, left ? 0 : 1, -1, tray);
      continue;
    }
    // The higher page number is replayed first, on whichever half it belongs: v = 7 and w = 0 put
    // page 7 on half 0 and then page 0 on half 1, while v = 1 and w = 6 start with page 6 on half
    // 1. Each call also names the other page.
    const bool leftHigher = v > w;
    r = outputBookletPage(job, leftHigher ? v : w, KVT_REPLAY_FIRST, leftHigher ? 0 : 1, leftHigher ? w : v, tray);
    if (r == 0) {
      r = outputBookletPage(job, leftHigher ? w : v, KVT_REPLAY_SECOND, leftHigher ? 1 : 0, leftHigher ? v : w, tray);
    }
  }
  return r;
}

int booklet_getLayoutMatrics(const KvtJob* job, const KvtPaperRec& paper, DWORD landscape, int side, int page,
                             float out[6]) {
  if (job == nullptr || out == nullptr || side < 0 || side > 1) return -1;
  const KvtLayoutInfo& li = job->layoutInfo;
  const KvtPaperRec sheet = li.outPaper;
  // The sheet with its long side across, cut at the middle of its printable
  // width; the gutter keeps each half away from the fold.
  KvtPaperRec half = turnedSheet(sheet);
  const int start = half.xOffset, end = half.xOffset + half.printWidth, middle = (start + end) / 2;
  // With a printable span of 50 to 2920 the middle is 1485, and a gutter of 100 gives 50 to 1385
  // for side 0 and 1585 to 2920 for side 1. The quarter limit keeps a large gutter from swallowing
  // the halves.
  const int gutter = std::min<int>(li.booklet324, half.printWidth / 4);
  const int from = side == 0 ? start : middle + gutter, to = side == 0 ? middle - gutter : end;
  if (to <= from) return -1;
  // Only the printable area shrinks; width and height stay those of the whole turned sheet, so the
  // matrix already places the page on its own half.
  half.xOffset = static_cast<WORD>(from);
  half.printWidth = static_cast<WORD>(to - from);
  const DWORD code = (page & 1) ? mirroredTurnCode(li.printOrigin, landscape) : li.printOrigin;
  const KvtLayoutInfo l = singlePageLayout(job, paper, landscape, half, code);
  FLOATOBJ_XFORM m;
  if (pagemat_setPageMatrix_byLayoutInfo(&m, &l, 0, 0) != 0) return -1;
  const float across = points(half.width), down = points(half.height);
  if (li.bookletBinding == 2) {
    // Turns the sheet about its centre, which also exchanges the halves. It has to come before the
    // quarter turn, since across and down are measured on the turned sheet.
    const FLOATOBJ_XFORM half180 = xform(-1, 0, 0, -1, across, down);
    kvtxform_Concat(&m, &m, &half180);
  }
  // Back onto the sheet as it is fed: the long side down.
  const FLOATOBJ_XFORM upright = xform(0, 1, -1, 0, down, 0);
  // This takes (x, y) to (down - y, x): the corner (0, 0) of the turned sheet lands at (down, 0).
  kvtxform_Concat(&m, &m, &upright);
  kvtxform_ToFloats(&m, out);
  return 0;
}

// --- posters -----------------------------------------------------------------------------------------------
int pstrJob_getLayoutParam(const KvtJob* job, const KvtPaperRec& paper, DWORD landscape, KvtPosterParams* out) {
  if (job == nullptr || out == nullptr) return -1;
  const KvtJobInfo& ji = job->jobInfo;
  const KvtPaperRec sheet = job->layoutInfo.outPaper;
  if (ji.posterColumns < 1 || ji.posterColumns > 4 || ji.posterRows < 1 || ji.posterRows > 4) return -1;
  // Two sheets side by side would make a poster of another shape than the
  // page: they are turned a quarter and stacked instead, one column of two.
  const bool turned = ji.posterColumns == 2 && ji.posterRows == 1;
  const KvtPaperRec tile = turned ? turnedSheet(sheet) : sheet;
  const WORD columns = turned ? ji.posterRows : ji.posterColumns, rows = turned ? ji.posterColumns : ji.posterRows;
  KvtPaperRec big = tile;
  // The tiles join at their printable areas, so only the outer margins count: two columns of 2000
  // with an offset of 50 make 2 * 2000 + 2 * 50 = 4100.
  const LONG width = LONG{columns} * tile.printWidth + 2 * LONG{tile.xOffset};
  const LONG height = LONG{rows} * tile.printHeight + 2 * LONG{tile.yOffset};
  if (width > 0xFFFF || height > 0xFFFF || tile.printWidth == 0 || tile.printHeight == 0) return -1;
  big.width = static_cast<WORD>(width);
  big.height = static_cast<WORD>(height);
  big.printWidth = static_cast<WORD>(columns * tile.printWidth);
  big.printHeight = static_cast<WORD>(rows * tile.printHeight);
  // The enlarged page is centred on the poster, so the tiles share its margins evenly.
  const KvtLayoutInfo l = singlePageLayout(job, paper, landscape, big, 4);
  FLOATOBJ_XFORM m;
  if (pagemat_setPageMatrix_byLayoutInfo(&m, &l, 0, 0) != 0) return -1;
  kvtxform_ToFloats(&m, out->matrix);
  out->tileWidth = points(tile.printWidth);
  out->tileHeight = points(tile.printHeight);
  out->columns = columns;
  out->rows = rows;
  out->turned = turned ? 1 : 0;
  // pstrJob_getTileMatrix needs this to turn a tile back onto the sheet. The output is written
  // only after every check above has passed.
  out->sheetWidth = points(sheet.width);
  return 0;
}

int pstrJob_getTileMatrix(const KvtPosterParams& params, int k, float out[6]) {
  KvtPosterOrder order{};
  if (pstrJob_getDirection(params.matrix, params.columns, params.rows, &order) != 0) return -1;
  int column = 0, row = 0;
  if (pstrJob_getPageXform(params.matrix, order, params.tileWidth, params.tileHeight, k, &column, &row, out) != 0) {
    return -1;
  }
  if (params.turned) {
    // The tile was laid out on the sheet turned a quarter: turn it back onto the sheet.
    FLOATOBJ_XFORM m = xform(out[0], out[1], out[2], out[3], out[4], out[5]);
    const FLOATOBJ_XFORM upright = xform(0, 1, -1, 0, params.sheetWidth, 0);
    // Takes (x, y) to (sheetWidth - y, x), the same quarter turn as for a booklet half, where down
    // is likewise the sheet's width.
    kvtxform_Concat(&m, &m, &upright);
    kvtxform_ToFloats(&m, out);
  }
  return 0;
}

int poster_start(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobInfo& ji = job->jobInfo;
  if (storing(job)) return -1;
  int r = 0;
  // With storeAll the store is set up once and then collects page after page; otherwise it is set
  // up anew for each page, which poster_endPage outputs and disposes of.
  if (ji.storeAll) {
    if (!setUp(job)) r = storeAllPage_start(job);
  } else {
    r = W(job)->storeInit(job, pc.physicalCount, 1);
  }
  if (r != 0) return r;
  if (pc.physicalCount != static_cast<WORD>(pc.storeFirstPage + pc.storeCount)) return -1;
  r = W(job)->storeStart(job, pc.physicalCount, pc.pageColorMode, KVT_STORE_KIND_POSTER, ji.autoColorDetect,
                         static_cast<WORD>(ji.autoColorLevel), ji.autoColorKind);
  if (r != 0) return r;
  return W(job)->storePaper(job, pc.physicalCount, &job->layoutInfo.inPaper, job->layoutInfo.landscape);
}

int poster_endPage(KvtJob* job) {
  if (!job->jobInfo.poster || !storing(job)) return -1;
  const WORD page = job->pageCtrl.physicalCount;
  int r = W(job)->storeStop(job, page);
  // A job that stores all pages sends its posters at the end of the document.
  if (r != 0 || job->jobInfo.storeAll) return r;
  r = outputStoredPage_forPosterWithPage(job, page);
  // The store is disposed of even if the output failed, and an error from either call is reported.
  return r | W(job)->storeDispose(job);
}

int outputStoredPage_forPosterWithPage(KvtJob* job, WORD page) {
  const KvtJobInfo& ji = job->jobInfo;
  KvtPaperRec paper{};
  DWORD landscape = 0;
  if (W(job)->storedPaper(job, page, &paper, &landscape) != 0) return -1;
  KvtPosterParams params{};
  if (pstrJob_getLayoutParam(job, paper, landscape, &params) != 0) return -1;
  const int tiles = params.columns * params.rows;
  int r = 0;
  for (int i = 0; i < tiles && r == 0; ++i) {
    const int k = ji.reverseOrder ? tiles - 1 - i : i;
    float m[6];
    if (pstrJob_getTileMatrix(params, k, m) != 0) return -1;
    // The stored page ends itself, its crop marks drawn before its end.
    r = W(job)->storeOutput(job, static_cast<SHORT>(page), KVT_REPLAY_FIRST, m, -1, ji.colorMode, 0xFFFF);
  }
  return r;
}

int drawPosterTonbo(KvtJob* job) {
  const KvtLayoutInfo& li = job->layoutInfo;
  const bool landscape = pagemat_getOutputPaperOrient(&job->jobInfo, &li) == 2;
  const LONG xres = li.xResolution ? li.xResolution : 600, yres = li.yResolution ? li.yResolution : 600;
  // From 0.1 mm to dots, cut to a whole number: 2000 at 600 dpi is 2000 * 600 / 254 = 4724.
  LONG width = static_cast<LONG>(li.outPaper.printWidth) * xres / 254;
  LONG height = static_cast<LONG>(li.outPaper.printHeight) * yres / 254;
  // For landscape output the sides change places, and each is converted with the resolution of the
  // axis it now lies along.
  if (landscape) {
    width = static_cast<LONG>(li.outPaper.printHeight) * xres / 254;
    height = static_cast<LONG>(li.outPaper.printWidth) * yres / 254;
  }
  FLOATOBJ_XFORM m;
  if (pagemat_setPageMatrix_outputPaper(job, &m, 0, 0, landscape ? 1 : 0) != 0) return -1;
  float matrix[6];
  kvtxform_ToFloats(&m, matrix);
  const KvtTonboPen pen = pstr_selectTonboPen(xres, yres);
  KvtTonboLine lines[KVT_TONBO_LINES];
  pstr_tonboLines(width, height, pen, lines);
  const int r = W(job)->cropMarks(job, matrix, &pen, lines, KVT_TONBO_LINES);
  // Runs even when the crop marks failed; the result returned is still that of cropMarks.
  W(job)->resetGraphicsState(job);
  return r;
}
