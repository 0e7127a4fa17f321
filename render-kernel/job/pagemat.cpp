// Layout matrices.
//
// Working spaces: the application draws in device units with y down from the
// input page's printable origin; the device conversion first takes a point to
// the input paper (y down), then turns y up with the origin at the paper's
// bottom left. The layout matrix M works in that y-up space and places the
// page on the output paper, whose printable area is kept y up as well
// (bottom < top). Finally everything is scaled to 1/72 inch.
#include "render-kernel/job/pagemat.h"

#include "render-kernel/job/kvt_job.h"

#include <algorithm>

namespace {
using Real = long double;

struct Xf {
  Real m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// a first, then b.
Xf mul(const Xf& a, const Xf& b) {
  return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,      a.m21 * b.m11 + a.m22 * b.m21,
          a.m21 * b.m12 + a.m22 * b.m22, a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}
Xf shift(Real x, Real y) { return {1, 0, 0, 1, x, y}; }
Xf scale(Real x, Real y) { return {x, 0, 0, y, 0, 0}; }

Xf fromFo(const FLOATOBJ_XFORM& m) {
  return {m.eM11.value, m.eM12.value, m.eM21.value, m.eM22.value, m.eDx.value, m.eDy.value};
}
FLOATOBJ_XFORM toFo(const Xf& x) { return {{x.m11}, {x.m12}, {x.m21}, {x.m22}, {x.dx}, {x.dy}}; }

// 0.1 mm to device units.
Real dev(WORD tenths, WORD dpi) { return static_cast<Real>(tenths) * dpi / 254; }

// The page information of a layout block, in device units.
struct PageInfo {
  Real inW, inH;            // input paper (landscape: turned)
  Real ipl, ipr, ipb, ipt;  // input printable area, y down
  Real outW, outH;
  Real opl, opr, opt, opb;  // output printable area, y up (opb < opt)
  Real amL, amR, amT, amB;  // application margins
  Real bind1, bind2;
  DWORD bindSide;
  DWORD adjustOn;
  Real adjX, adjY;
  bool landscape;
  DWORD orientation, rotate180;
  bool zoomOn;
  Real zoom;
  bool keepSize;
  DWORD nupOrder, nupNumber, nupTurn, across, down;
  bool outTurned;
  DWORD duplexBinding, printOrigin, posterHalf;
  WORD xres, yres;
};

PageInfo pageInfo(const KvtLayoutInfo& l) {
  PageInfo p{};
  WORD xr = l.xResolution ? l.xResolution : 600, yr = l.yResolution ? l.yResolution : 600;
  p.xres = xr;
  p.yres = yr;
  p.landscape = l.landscape != 0;
  const KvtPaperRec& in = l.inPaper;
  if (!p.landscape) {
    p.inW = dev(in.width, xr);
    p.inH = dev(in.height, yr);
    p.ipl = dev(in.xOffset, xr);
    p.ipr = dev(in.xOffset + in.printWidth, xr);
    p.ipt = dev(in.yOffset, yr);
    p.ipb = dev(in.yOffset + in.printHeight, yr);
    p.amL = dev(in.marginLeft, xr);
    p.amR = dev(in.marginRight, xr);
    p.amT = dev(in.marginTop, yr);
    p.amB = dev(in.marginBottom, yr);
  } else {
    p.inW = dev(in.height, xr);
    p.inH = dev(in.width, yr);
    p.ipl = dev(in.yOffset, xr);
    p.ipr = dev(in.yOffset + in.printHeight, xr);
    p.ipt = dev(in.xOffset, yr);
    p.ipb = dev(in.xOffset + in.printWidth, yr);
    p.amL = dev(in.marginLeft, yr);
    p.amR = dev(in.marginRight, yr);
    p.amT = dev(in.marginTop, xr);
    p.amB = dev(in.marginBottom, xr);
  }
  const KvtPaperRec& out = l.outPaper;
  p.outW = dev(out.width, xr);
  p.outH = dev(out.height, yr);
  p.opl = dev(out.xOffset, xr);
  p.opr = dev(out.xOffset + out.printWidth, xr);
  p.opb = dev(out.yOffset, yr);
  p.opt = dev(out.yOffset + out.printHeight, yr);
  p.bind1 = dev(l.bindingMargin1, xr);
  p.bind2 = dev(l.bindingMargin2, xr);
  p.bindSide = l.bindingSide;
  p.adjustOn = l.adjustPosition;
  p.adjX = static_cast<Real>(l.adjustX) * xr / 254;
  p.adjY = static_cast<Real>(l.adjustY) * yr / 254;
  p.orientation = l.orientation;
  p.rotate180 = l.rotate180;
  p.zoomOn = l.zoomOn != 0;
  p.zoom = p.zoomOn ? static_cast<Real>(l.zoomPercent) / 100 : 1;
  p.keepSize = l.keepSize != 0;
  p.nupOrder = l.nupOrder;
  p.nupNumber = l.nupNumber ? l.nupNumber : 1;
  p.nupTurn = l.nupTurn;
  p.across = l.pagesAcross ? l.pagesAcross : 1;
  p.down = l.pagesDown ? l.pagesDown : 1;
  p.outTurned = l.nupOutputTurned != 0;
  p.duplexBinding = l.duplexBinding;
  p.printOrigin = l.printOrigin;
  p.posterHalf = l.posterHalfTurn;
  return p;
}

// Moves the output printable area away from the binding edge.
void setMarginOnOutputPaper(PageInfo& p, int surface) {
  DWORD side = p.bindSide;
  if (side == 0) return;
  Real m = p.bind1;
  if (surface == 1) {
    m = p.bind2;
    if ((p.duplexBinding == 2 && (side == 1 || side == 2)) || (p.duplexBinding == 1 && (side == 3 || side == 4))) {
      side = side == 1 ? 2 : side == 2 ? 1 : side == 3 ? 4 : 3;
    }
  }
  Real d;
  switch (side) {
    case 1:
      d = std::max<Real>(0, m - p.opl);
      p.opl += d;
      if (!p.keepSize) p.opr += d;
      break;
    case 2:
      d = std::max<Real>(0, m - (p.outW - p.opr));
      p.opr -= d;
      if (!p.keepSize) p.opl -= d;
      break;
    case 3:
      d = std::max<Real>(0, m - p.opb);
      p.opb += d;
      if (!p.keepSize) p.opt += d;
      break;
    default:
      d = std::max<Real>(0, m - (p.outH - p.opt));
      p.opt -= d;
      if (!p.keepSize) p.opb -= d;
      break;
  }
}

// Print-position adjustment: positive values move right and down the paper.
void setAdjustPrintPosOnOutputPaper(PageInfo& p) {
  if (p.adjustOn != 1) return;
  bool turning = p.nupNumber == 2 || p.nupNumber == 8 || p.nupNumber == 32;
  Real h, v;
  if ((p.orientation == 0 && !turning) || (p.orientation == 1 && turning)) {
    h = p.adjX;
    v = p.adjY;
  } else {
    h = -p.adjY;
    v = p.adjX;
  }
  p.opl += h;
  p.opr += h;
  p.opt -= v;
  p.opb -= v;
}

bool isRotate180Original(const PageInfo& p) {
  return (p.rotate180 == 1 && p.landscape) || (p.rotate180 == 2 && !p.landscape) || p.rotate180 == 3;
}

// Layout type of the N-up cells.
int getXupLayout(const PageInfo& p) {
  DWORD o = p.nupOrder;
  bool firstGroup = o == 1 || o == 3 || o == 4;
  if (p.nupNumber == 1) return 4;
  if (p.nupNumber == 2) return p.outTurned ? (firstGroup ? 1 : 5) : (firstGroup ? 5 : 1);
  if (p.outTurned) {
    switch (o) {
      case 3: return 1;
      case 4: return 0;
      case 5: return 5;
      case 6: return 4;
      default: return 5;  // reading order of pages turned a quarter to the left
    }
  }
  switch (o) {
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    default: return 0;  // left to right, top to bottom
  }
}

// Column and row of page k; rows count from the top.
void getXupLogPageArea(const PageInfo& p, DWORD k, DWORD* col, DWORD* row) {
  DWORD a = p.across, d = p.down;
  k %= a * d;
  switch (getXupLayout(p)) {
    case 0:
      *col = k % a;
      *row = k / a;
      break;
    case 1:
      *col = k / d;
      *row = k % d;
      break;
    case 2:
      *col = a - 1 - k % a;
      *row = k / a;
      break;
    case 3:
      *col = a - 1 - k / d;
      *row = k % d;
      break;
    case 4:
      *col = k % a;
      *row = d - 1 - k / a;
      break;
    case 5:
      *col = k / d;
      *row = d - 1 - k % d;
      break;
    case 6:
      *col = a - 1 - k % a;
      *row = d - 1 - k / a;
      break;
    default:
      *col = a - 1 - k / d;
      *row = d - 1 - k % d;
      break;
  }
}

DWORD getPrintOriginBack(DWORD code, DWORD binding, bool turned) {
  if (code == 4) return 4;
  if ((binding == 2 && !turned) || (binding == 1 && turned)) {
    static constexpr DWORD swap01[4] = {1, 0, 3, 2};
    return code < 4 ? swap01[code] : code;
  }
  if ((binding == 1 && !turned) || (binding == 2 && turned)) {
    static constexpr DWORD swap03[4] = {3, 2, 1, 0};
    return code < 4 ? swap03[code] : code;
  }
  return code;
}

void getDirectionToMove(DWORD code, bool turned, int* x, int* y) {
  static constexpr int kPlain[5][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {1, -1}};
  static constexpr int kTurned[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}};
  if (code > 4) code = 0;
  *x = turned ? kTurned[code][0] : kPlain[code][0];
  *y = turned ? kTurned[code][1] : kPlain[code][1];
}

Xf pageMatrix(const KvtLayoutInfo& layout, int i, int s) {
  PageInfo p = pageInfo(layout);
  // Application margins.
  Real amLeft = p.landscape ? p.amB : p.amL;
  Real amTop = p.landscape ? p.amL : p.amT;
  Xf m = shift(amLeft - p.ipl, -(amTop - p.inH + p.ipb));
  setMarginOnOutputPaper(p, s);
  setAdjustPrintPosOnOutputPaper(p);
  // The input page's printable area in the y-up space.
  Real px0 = p.ipl, px1 = p.ipr, py0 = p.inH - p.ipb, py1 = p.inH - p.ipt;
  if (isRotate180Original(p)) m = mul(m, {-1, 0, 0, -1, p.ipl + p.ipr, p.ipt + p.ipb});
  // Turn of the input page, its printable origin moved to (0, 0).
  Xf turn;
  Real w, h;
  if (p.orientation == 0 && p.landscape) {
    turn = mul(shift(-px0, -py0), {0, 1, -1, 0, py1 - py0, 0});
    w = py1 - py0;
    h = px1 - px0;
  } else if (p.orientation == 1 && !p.landscape) {
    turn = mul(shift(-px0, -py0), {0, -1, 1, 0, 0, px1 - px0});
    w = py1 - py0;
    h = px1 - px0;
  } else {
    turn = shift(-px0, -py0);
    w = px1 - px0;
    h = py1 - py0;
  }
  if (p.zoomOn) turn = mul(turn, scale(p.zoom, p.zoom));
  if (p.zoomOn) {
    w *= p.zoom;
    h *= p.zoom;
  }
  // The cell of page i and the page placed at its top left (turned: the
  // page's top left at the cell's bottom left).
  DWORD col, row;
  getXupLogPageArea(p, static_cast<DWORD>(i), &col, &row);
  Real cellW = (p.opr - p.opl) / p.across, cellH = (p.opt - p.opb) / p.down;
  Real left = p.opl + col * cellW, upper = p.opt - row * cellH, lower = upper - cellH;
  bool turned = p.outTurned;
  Real ratio = 1;
  if (!p.zoomOn && w > 0 && h > 0) {
    ratio = turned ? std::min(cellH / w, cellW / h) : std::min(cellW / w, cellH / h);
  }
  Xf cell = turned ? Xf{0, ratio, -ratio, 0, left + ratio * h, lower} : Xf{ratio, 0, 0, ratio, left, upper - ratio * h};
  m = mul(mul(m, turn), cell);
  // Alignment in the cell.
  DWORD code = p.printOrigin;
  if (s == 1) code = getPrintOriginBack(code, p.duplexBinding, turned);
  int dirX, dirY;
  getDirectionToMove(code, turned, &dirX, &dirY);
  Real freeX = cellW - ratio * (turned ? h : w), freeY = cellH - ratio * (turned ? w : h);
  if (code == 4) {
    freeX /= 2;
    freeY /= 2;
  }
  m = mul(m, shift(freeX * dirX, freeY * dirY));
  // Halves of a poster turned a quarter or three quarters about the output paper.
  if (p.posterHalf == 1) m = mul(m, {0, 1, -1, 0, p.outW, 0});
  if (p.posterHalf == 2) m = mul(m, {0, -1, 1, 0, 0, p.outH});
  // Device conversion.
  Xf t2 = shift(p.ipl, p.ipt);
  Xf t1 = {1, 0, 0, -1, 0, p.inH};
  return mul(mul(mul(t2, t1), m), scale(static_cast<Real>(72) / p.xres, static_cast<Real>(72) / p.yres));
}
}  // namespace

int pagemat_setBaseMatrix(FLOATOBJ_XFORM* matrix) {
  if (matrix == nullptr) return -1;
  *matrix = toFo(Xf{});
  return 0;
}

int kvtxform_Concat(FLOATOBJ_XFORM* out, const FLOATOBJ_XFORM* a, const FLOATOBJ_XFORM* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return -1;
  *out = toFo(mul(fromFo(*a), fromFo(*b)));
  return 0;
}

void kvtxform_ToFloats(const FLOATOBJ_XFORM* m, float out[6]) {
  out[0] = FLOATOBJ_GetFloat(&m->eM11);
  out[1] = FLOATOBJ_GetFloat(&m->eM12);
  out[2] = FLOATOBJ_GetFloat(&m->eM21);
  out[3] = FLOATOBJ_GetFloat(&m->eM22);
  out[4] = FLOATOBJ_GetFloat(&m->eDx);
  out[5] = FLOATOBJ_GetFloat(&m->eDy);
}

int pagemat_setPageMatrix_byLayoutInfo(FLOATOBJ_XFORM* out, const KvtLayoutInfo* layout, int logicalIndex,
                                       int surface) {
  if (out == nullptr || layout == nullptr || logicalIndex < 0 || logicalIndex >= 32 || surface < 0 || surface > 1) {
    return -1;
  }
  *out = toFo(pageMatrix(*layout, logicalIndex, surface));
  return 0;
}

int pagemat_setPageMatrix_current(KvtJob* job, FLOATOBJ_XFORM* out) {
  if (job == nullptr) return -1;
  return pagemat_setPageMatrix_byLayoutInfo(out, &job->layoutInfo, job->pageCtrl.logicalIndex,
                                            job->pageCtrl.surfaceIndex);
}

namespace {
// The layout of drawing straight on the output paper, shifted by device units.
KvtLayoutInfo outputPaperLayout(const KvtJob* job, LONG xShift, LONG yShift, DWORD orientation) {
  KvtLayoutInfo l = job->layoutInfo;
  WORD xr = l.xResolution ? l.xResolution : 600, yr = l.yResolution ? l.yResolution : 600;
  LONG sx = xShift * 254 / xr, sy = yShift * 254 / yr;
  KvtPaperRec r = l.outPaper;
  bool landscape = orientation != 0;
  if (!landscape) {
    r.xOffset = static_cast<WORD>(r.xOffset + sx);
    r.yOffset = static_cast<WORD>(r.yOffset - sy);
  } else {
    r.xOffset = static_cast<WORD>(r.xOffset + sy);
    r.yOffset = static_cast<WORD>(r.yOffset + sx);
  }
  r.marginLeft = r.marginRight = r.xOffset;
  r.marginTop = r.marginBottom = r.yOffset;
  l.inPaper = r;
  l.landscape = landscape ? 1 : 0;
  l.rotate180 = 0;
  l.bindingSide = 0;
  l.zoomOn = 0;
  l.zoomPercent = 100;
  l.nupNumber = 1;
  l.nupOrder = 0;
  return l;
}
}  // namespace

int pagemat_setPageMatrix_outputPaper(KvtJob* job, FLOATOBJ_XFORM* out, LONG xShift, LONG yShift, DWORD orientation) {
  if (job == nullptr || out == nullptr) return -1;
  KvtLayoutInfo l = outputPaperLayout(job, xShift, yShift, orientation);
  return pagemat_setPageMatrix_byLayoutInfo(out, &l, job->pageCtrl.logicalIndex, job->pageCtrl.surfaceIndex);
}

int pagemat_setPageMatrix_phsycalStamppPaper(KvtJob* job, FLOATOBJ_XFORM* out, LONG xShift, LONG yShift,
                                             DWORD orientation) {
  if (job == nullptr || out == nullptr) return -1;
  KvtLayoutInfo l = outputPaperLayout(job, xShift, yShift, orientation);
  l.pagesAcross = 1;
  l.pagesDown = 1;
  l.nupTurn = 0;
  l.nupOutputTurned = 0;
  l.orientation = orientation;
  l.adjustPosition = 0;
  Xf m = pageMatrix(l, 0, job->pageCtrl.surfaceIndex);
  const KvtPaperRec& paper = job->layoutInfo.outPaper;
  Xf turn = {-1, 0, 0, -1, static_cast<Real>(paper.width) * 72 / 254, static_cast<Real>(paper.height) * 72 / 254};
  const KvtJobInfo& ji = job->jobInfo;
  if (ji.booklet && orientation == 0) m = mul(m, turn);
  PageInfo p = pageInfo(job->layoutInfo);
  if (!ji.booklet && p.nupNumber == 1 && isRotate180Original(p)) m = mul(m, turn);
  if (ji.booklet && job->layoutInfo.bookletBinding == 2) m = mul(m, turn);
  *out = toFo(m);
  return 0;
}

DWORD pagemat_getOutputPaperOrient(const KvtJobInfo* jobInfo, const KvtLayoutInfo* layout) {
  if (jobInfo == nullptr || layout == nullptr) return 1;
  bool landscape = layout->landscape != 0;
  if (layout->nupNumber > 1) landscape = layout->nupOutputTurned ? !landscape : landscape;
  if (jobInfo->poster && jobInfo->posterColumns == 2 && jobInfo->posterRows == 1) landscape = !landscape;
  return landscape ? 2 : 1;
}

int layout_culcDeviceMatrix(const FLOATOBJ_XFORM* matrix, FLOATOBJ_XFORM* out, LONG xResolution, LONG yResolution,
                            LONG paperHeight, LONG xShift, LONG yShift) {
  if (matrix == nullptr || out == nullptr || xResolution <= 0 || yResolution <= 0) return -1;
  Xf t2 = shift(xShift, yShift);
  Xf t1 = {1, 0, 0, -1, 0, static_cast<Real>(paperHeight)};
  Xf r = mul(mul(mul(t2, t1), fromFo(*matrix)),
             scale(static_cast<Real>(72) / xResolution, static_cast<Real>(72) / yResolution));
  *out = toFo(r);
  return 0;
}
