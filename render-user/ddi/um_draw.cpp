// Drawing layer of the user-mode renderer: paths, clips, line attributes,
// raster operations and brushes.
#include "render-user/ddi/um_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/brush_realize.h"
#include "render-kernel/job/jobctrl.h"
#include "render-user/ddi/um_color.h"
#include "render-user/ddi/um_image.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/zekor_cmd.h"
#include "spool-gen/jobdata.h"

namespace {

constexpr WORD kStyleUnitSetting = 467;
constexpr WORD kResolutionSetting = 20;
constexpr ULONG kMixInvert = 0x5555;
constexpr ULONG kRop2Nop = 11;   // background mix that leaves the background as it is
constexpr int kRopKind2 = 1;     // "AL" with an engine two-operand code
constexpr BYTE kBackOpaque = 1;  // "AQ" modes
constexpr BYTE kBackTransparent = 2;

struct PathRecord {
  FLONG flags;
  ULONG count;
  const POINTFIX* points;
};

// Records of a path (the engine's enumeration) or of a stored clip copy.
class RecordSource {
 public:
  explicit RecordSource(PATHOBJ* ppo) : ppo_(ppo) { PATHOBJ_vEnumStart(ppo); }
  RecordSource(const UmClipRecord* records, ULONG count) : records_(records), count_(count) {}
  // False after the last record.
  bool next(PathRecord* r) {
    if (ppo_ != nullptr) {
      if (done_) return false;
      PATHDATA pd{};
      done_ = !PATHOBJ_bEnum(ppo_, &pd);
      if (pd.count == 0 && pd.flags == 0) return false;
      *r = {pd.flags, pd.count, pd.pptfx};
      return true;
    }
    if (index_ >= count_) return false;
    *r = {records_[index_].flags, records_[index_].count, records_[index_].points};
    ++index_;
    return true;
  }

 private:
  PATHOBJ* ppo_ = nullptr;
  bool done_ = false;
  const UmClipRecord* records_ = nullptr;
  ULONG count_ = 0;
  ULONG index_ = 0;
};

KvtContext* W(UmPdev* pdev) { return pdev->writer; }

void fail87() { SetLastError(ERROR_INVALID_PARAMETER); }

// Points in 28.4 as the writer takes them.
class FixPoints {
 public:
  const POINTL* convert(const POINTFIX* p, ULONG n) {
    POINTL* out = n <= kStack ? stack_ : (heap_.resize(n), heap_.data());
    for (ULONG i = 0; i < n; ++i) out[i] = {p[i].x, p[i].y};
    return out;
  }

 private:
  static constexpr ULONG kStack = 256;
  POINTL stack_[kStack];
  std::vector<POINTL> heap_;
};

BOOL local_Commands(UmPdev* pdev, RecordSource source) {
  KvtContext* w = W(pdev);
  if (kvt_newpath(w) != 0) return FALSE;
  FixPoints fix;
  PathRecord r{};
  while (source.next(&r)) {
    const POINTFIX* p = r.points;
    ULONG n = r.count;
    if ((r.flags & PD_BEGINSUBPATH) && n > 0) {
      if (kvt_moveto(w, *fix.convert(p, 1)) != 0) return FALSE;
      ++p;
      --n;
    }
    if (r.flags & PD_BEZIERS) {
      if (n % 3 != 0) {
        fail87();
        return FALSE;
      }
      const ULONG segments = n / 3;
      const ULONG piece = segments >= UM_CURVE_SPLIT ? UM_CURVE_PIECE : segments;
      for (ULONG done = 0; done < segments;) {
        const ULONG s = std::min(piece, segments - done);
        if (kvt_curveto(w, s, fix.convert(p + done * 3, s * 3)) != 0) return FALSE;
        done += s;
      }
    } else {
      for (ULONG done = 0; done < n;) {
        const ULONG s = std::min<ULONG>(UM_LINE_PIECE, n - done);
        if (kvt_lineto(w, s, fix.convert(p + done, s)) != 0) return FALSE;
        done += s;
      }
    }
    if ((r.flags & PD_ENDSUBPATH) && (r.flags & PD_CLOSEFIGURE) && kvt_closepath(w) != 0) return FALSE;
  }
  return TRUE;
}

bool local_Inside(const RECTL& inner, const RECTL& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool local_Same(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

BOOL local_InitClip(UmPdev* pdev) {
  if (kvt_initclip(W(pdev)) != 0) return FALSE;
  pdev->clip.kind = UM_CLIP_NONE;
  return TRUE;
}

// The path's records copied into one block of the PDEV heap, or false when memory fails.
bool local_CopyPath(UmPdev* pdev, PATHOBJ* ppo, UmClipRecord** records, ULONG* recordCount, ULONG* bytes) {
  ULONG count = 0;
  ULONGLONG points = 0;
  {
    RecordSource s(ppo);
    PathRecord r{};
    while (s.next(&r)) {
      ++count;
      points += r.count;
    }
  }
  const ULONGLONG size = ULONGLONG{count} * sizeof(UmClipRecord) + points * sizeof(POINTFIX);
  if (count == 0 || size > 0x7FFFFFFF) return false;
  auto* block = static_cast<BYTE*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(size)));
  if (block == nullptr) return false;
  auto* recs = reinterpret_cast<UmClipRecord*>(block);
  auto* pts = reinterpret_cast<POINTFIX*>(block + std::size_t{count} * sizeof(UmClipRecord));
  RecordSource s(ppo);
  PathRecord r{};
  for (ULONG i = 0; i < count && s.next(&r); ++i) {
    recs[i] = {r.flags, r.count, pts};
    std::memcpy(pts, r.points, std::size_t{r.count} * sizeof(POINTFIX));
    pts += r.count;
  }
  *records = recs;
  *recordCount = count;
  *bytes = static_cast<ULONG>(size);
  return true;
}

bool local_SameCopy(const UmClipRecord* a, ULONG na, const UmClipRecord* b, ULONG nb) {
  if (a == nullptr || b == nullptr || na != nb) return false;
  for (ULONG i = 0; i < na; ++i) {
    if (a[i].flags != b[i].flags || a[i].count != b[i].count) return false;
    if (std::memcmp(a[i].points, b[i].points, std::size_t{a[i].count} * sizeof(POINTFIX)) != 0) return false;
  }
  return true;
}

// --- path classification ----------------------------------------------------------------------------------------
// A styled or transformed line is drawn point by point.
bool local_PlainLine(const LINEATTRS* line, XFORMOBJ* pxo) {
  if (line == nullptr) return true;
  if ((line->fl & (LA_STYLED | LA_ALTERNATE)) || line->pstyle != nullptr) return false;
  if (line->fl & LA_GEOMETRIC) return pxo != nullptr && XFORMOBJ_iGetXform(pxo, nullptr) == GX_IDENTITY;
  return true;
}

// The one subpath of four points without curves, closed, running horizontal,
// vertical, horizontal, vertical from its first point.
bool local_IsRectangle(PATHOBJ* ppo, POINTFIX corners[4]) {
  RecordSource s(ppo);
  PathRecord r{};
  ULONG points = 0, subpaths = 0;
  bool closed = false;
  while (s.next(&r)) {
    if (r.flags & PD_BEGINSUBPATH) ++subpaths;
    if ((r.flags & PD_BEZIERS) || subpaths > 1 || points + r.count > 4) return false;
    std::memcpy(corners + points, r.points, std::size_t{r.count} * sizeof(POINTFIX));
    points += r.count;
    if (r.flags & PD_ENDSUBPATH) closed = (r.flags & PD_CLOSEFIGURE) != 0;
  }
  if (subpaths != 1 || points != 4 || !closed) return false;
  const POINTFIX* p = corners;
  return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
}

// --- colours ---------------------------------------------------------------------------------------------------------
struct Colour {
  BYTE valueType;  // ZK_VALUE_RGB or ZK_VALUE_GREY
  BYTE bytes[3];   // red, green, blue; or the grey byte first
};

bool local_Convert(UmPdev* pdev, ULONG deviceColour, Colour* out, bool judge = true) {
  UmColor c{};
  if (um_ConvertSolidColor(pdev, deviceColour, &c, judge) != 0) return false;
  *out = {c.valueType, {c.bytes[0], c.bytes[1], c.bytes[2]}};
  return true;
}

BOOL local_BackColour(UmPdev* pdev, int kind, ULONG deviceColour, MIX mix) {
  const BYTE mode = ((mix >> 8) & 0xFF) == kRop2Nop ? kBackTransparent : kBackOpaque;
  // A see-through background paints nothing: its colour does not colour the page.
  Colour c{};
  if (!local_Convert(pdev, deviceColour, &c, mode == kBackOpaque)) return FALSE;
  return kvt_setbackcolor(W(pdev), static_cast<std::uint8_t>(kind), mode, c.valueType, c.bytes) == 0;
}

BOOL local_Hatch(UmPdev* pdev, int kind, const POINTL& origin, const KvtRealizedBrush* rb, MIX mix) {
  const ULONG* colors = kvtBrush_Colors(rb);
  if (colors == nullptr || rb->colorCount < 2) return FALSE;
  if (!local_BackColour(pdev, kind, colors[1], mix)) return FALSE;
  Colour fore{};
  if (!local_Convert(pdev, colors[0], &fore)) return FALSE;
  const int code = rb->hatch <= HS_DIAGCROSS ? static_cast<int>(rb->hatch) + 2 : 1;
  return kvt_sethatchpattern(W(pdev), origin, kind, fore.valueType, fore.bytes, code) == 0;
}

BOOL local_MaskPattern(UmPdev* pdev, int kind, const POINTL& origin, const KvtRealizedBrush* rb, MIX mix) {
  const ULONG* colors = kvtBrush_Colors(rb);
  if (colors == nullptr || rb->colorCount < 2 || rb->width > 0xFFFF || rb->height > 0xFFFF) return FALSE;
  if (!local_BackColour(pdev, kind, colors[1], mix)) return FALSE;
  Colour fore{};
  if (!local_Convert(pdev, colors[0], &fore)) return FALSE;
  const std::size_t row = (std::size_t{rb->width} + 7) / 8;
  std::vector<BYTE> mask(row * rb->height);
  const bool topDown = (rb->flags & BMF_TOPDOWN) != 0;
  for (DWORD y = 0; y < rb->height; ++y) {
    const BYTE* source = kvtBrush_Row(rb, topDown ? y : rb->height - 1 - y);
    std::memcpy(mask.data() + y * row, source, row);
  }
  return kvt_setmaskpattern(W(pdev), origin, kind, fore.valueType, fore.bytes, static_cast<std::uint16_t>(rb->width),
                            static_cast<std::uint16_t>(rb->height), mask.data()) == 0;
}

BOOL local_RasterPattern(UmPdev* pdev, int kind, const POINTL& origin, const KvtRealizedBrush* rb) {
  if (rb->width == 0 || rb->height == 0 || rb->width > 0x7FFF || rb->height > 0x7FFF) return FALSE;
  const std::size_t pixels = std::size_t{rb->width} * rb->height;
  std::vector<BYTE> bgr(pixels * 3);
  const ULONG* colors = kvtBrush_Colors(rb);
  const bool topDown = (rb->flags & BMF_TOPDOWN) != 0;
  for (DWORD y = 0; y < rb->height; ++y) {
    const BYTE* row = kvtBrush_Row(rb, topDown ? y : rb->height - 1 - y);
    BYTE* out = bgr.data() + std::size_t{y} * rb->width * 3;
    for (DWORD x = 0; x < rb->width; ++x, out += 3) {
      if (rb->format == BMF_24BPP) {
        std::memcpy(out, row + std::size_t{x} * 3, 3);
        continue;
      }
      const DWORD index = rb->format == BMF_8BPP ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
      const ULONG c = colors != nullptr && index < rb->colorCount ? colors[index] : 0;
      out[0] = static_cast<BYTE>(c);
      out[1] = static_cast<BYTE>(c >> 8);
      out[2] = static_cast<BYTE>(c >> 16);
    }
  }
  std::vector<BYTE> rgb;
  BYTE valueType = 0;
  if (um_ConvertPatternPixels(pdev, bgr.data(), rb->width, rb->height, &rgb, &valueType) != 0) return FALSE;
  const std::uint8_t format[3] = {static_cast<std::uint8_t>(kind), valueType, 8};
  return kvt_setrasterpattern(W(pdev), origin, format, static_cast<std::int16_t>(rb->width),
                              static_cast<std::int16_t>(rb->height), 1, static_cast<std::int32_t>(rgb.size()),
                              rgb.data()) == 0;
}

// --- the common path drawing -------------------------------------------------------------------------------------
struct PathCall {
  int kind;
  PATHOBJ* ppo;
  CLIPOBJ* pco;
  XFORMOBJ* pxo;
  BRUSHOBJ* stroke;
  LINEATTRS* line;
  BRUSHOBJ* fill;
  POINTL* origin;
  MIX mix;
  FLONG options;
};

// The line's transform multiplied into the current coordinate matrix (scale-only
// transforms keep their diagonal).
void local_LineMatrix(XFORMOBJ* pxo, const float current[6], float out[6]) {
  XFORML x{1, 0, 0, 1, 0, 0};
  const ULONG kind = XFORMOBJ_iGetXform(pxo, &x);
  if (kind == GX_SCALE) x.eM12 = x.eM21 = 0;
  out[0] = x.eM11 * current[0] + x.eM12 * current[2];
  out[1] = x.eM11 * current[1] + x.eM12 * current[3];
  out[2] = x.eM21 * current[0] + x.eM22 * current[2];
  out[3] = x.eM21 * current[1] + x.eM22 * current[3];
  out[4] = current[4];
  out[5] = current[5];
}

BOOL local_DrawPathOnce(UmPdev* pdev, const PathCall& c) {
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  if (um_IsBroken(pdev)) return FALSE;
  if (!FlushPendingImage(pdev)) return FALSE;
  KvtJob& job = pdev->job;
  if (um_informStartDDI(pdev) != 0) return um_IsBroken(pdev) ? FALSE : TRUE;
  if (pdev->writer == nullptr) return FALSE;

  RECTFX fx{};
  PATHOBJ_vGetBounds(c.ppo, &fx);
  const RECTL bounds{fx.xLeft >> 4, fx.yTop >> 4, (fx.xRight + 16) >> 4, (fx.yBottom + 16) >> 4};
  POINTFIX corners[4]{};
  const bool plainStroke = c.kind == UM_DRAW_FILL || local_PlainLine(c.line, c.pxo);
  const bool isRect = plainStroke && local_IsRectangle(c.ppo, corners);
  const bool isEllipse = plainStroke && (c.ppo->fl & PO_ELLIPSE) != 0;

  // The clip: a physical stamp keeps the clip as it is, a stamp being drawn ignores the clip object.
  CLIPOBJ* clip = jobCtrl_isStampDrawMode(&job) ? nullptr : c.pco;
  if (!jobCtrl_isPhysicalStampMode(&job)) {
    const RECTL* inside = c.kind == UM_DRAW_FILL && isRect ? &bounds : nullptr;
    if (!bDoClipObj(pdev, clip, inside)) return FALSE;
  }

  KvtContext* w = W(pdev);
  if (c.kind != UM_DRAW_FILL) {
    if (!um_SetLineAttributes(pdev, c.line)) return FALSE;
    if (!SetDrawAttributes(pdev, UM_DRAW_STROKE, c.origin, c.stroke, c.mix)) return FALSE;
  }
  if (c.kind != UM_DRAW_STROKE) {
    if (!SetDrawAttributes(pdev, UM_DRAW_FILL, c.origin, c.fill, c.mix)) return FALSE;
    const FLONG mode = c.options & (FP_ALTERNATEMODE | FP_WINDINGMODE);
    if (mode != FP_ALTERNATEMODE && mode != FP_WINDINGMODE) return FALSE;
    if (kvt_setfillmode(w, mode == FP_ALTERNATEMODE ? 1 : 2) != 0) return FALSE;
  }

  if (isEllipse) {
    const float left = fx.xLeft / 16.0f, top = fx.yTop / 16.0f, right = fx.xRight / 16.0f, bottom = fx.yBottom / 16.0f;
    const float rx = (right - left) / 2, ry = (bottom - top) / 2;
    if (kvt_setdrawmode(w, static_cast<std::uint8_t>(c.kind)) != 0) return FALSE;
    if (rx > 0 && ry > 0) {
      const float e[6] = {left + rx, top + ry, rx, ry, 0, 360};
      return kvt_drawellipseF(w, e) == 0;
    }
    const RECTL box{fx.xLeft, fx.yTop, fx.xRight, fx.yBottom};
    return kvt_drawboxFX(w, &box) == 0;
  }
  if (isRect) {
    RECTL box{std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
              std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)};
    if (box.left == box.right && box.top == box.bottom) {
      box.right += 16;
      box.bottom += 16;
    }
    if (c.kind == UM_DRAW_FILL && pdev->clip.kind == UM_CLIP_RECT) {
      const RECTL& r = pdev->clip.rect;
      box = {std::max(box.left, ZK_LTOFX(r.left)), std::max(box.top, ZK_LTOFX(r.top)),
             std::min(box.right, ZK_LTOFX(r.right)), std::min(box.bottom, ZK_LTOFX(r.bottom))};
      // A rectangle wholly outside the clip shows nothing.
      if (box.left >= box.right || box.top >= box.bottom) return TRUE;
    }
    if (kvt_setdrawmode(w, static_cast<std::uint8_t>(c.kind)) != 0) return FALSE;
    return kvt_drawboxFX(w, &box) == 0;
  }

  if (!um_PathCommands(pdev, c.ppo)) return FALSE;
  const bool geometric = c.kind != UM_DRAW_FILL && c.line != nullptr && (c.line->fl & LA_GEOMETRIC);
  float saved[6];
  if (geometric) {
    kvt_getcoordinate(w, saved);
    float lineMatrix[6];
    local_LineMatrix(c.pxo, saved, lineMatrix);
    if (kvt_setcoordinate(w, lineMatrix) != 0) return FALSE;
  }
  if (kvt_setdrawmode(w, static_cast<std::uint8_t>(c.kind)) != 0 || kvt_drawpath(w) != 0) return FALSE;
  return geometric ? kvt_setcoordinate(w, saved) == 0 : TRUE;
}

// A drawing call whose output could not be written leaves a gap in the job:
// every later drawing call of the job fails.
BOOL local_DrawPath(UmPdev* pdev, const PathCall& c) {
  const BOOL drawn = local_DrawPathOnce(pdev, c);
  if (!drawn && bValidatePDEV(pdev) && pdev->stream != nullptr && pdev->stream->writeFailed) {
    pdev->job.flags |= KVT_DF_BROKEN;
  }
  return drawn;
}

bool local_Surface(SURFOBJ* pso, UmPdev** pdev) {
  *pdev = um_PdevOfSurface(pso);
  return pso != nullptr;
}

}  // namespace

// --- mix table ---------------------------------------------------------------------------------------------------
namespace {
constexpr BYTE kRop3OfRop2[16] = {0, 5, 10, 15, 80, 85, 90, 95, 160, 165, 170, 175, 240, 245, 250, 255};
}

BYTE um_Rop2ToRop3(ULONG rop2) {
  const ULONG code = rop2 % 16 == 0 ? 16 : rop2 % 16;
  return kRop3OfRop2[code - 1];
}

ULONG um_Rop3ToRop2(BYTE rop3) {
  for (ULONG i = 0; i < 16; ++i)
    if (kRop3OfRop2[i] == rop3) return i + 1;
  return 13;
}

// --- clip ---------------------------------------------------------------------------------------------------------
void um_FreeClipCopy(UmPdev* pdev) {
  if (pdev->clip.records != nullptr) HeapFree(pdev->heap, 0, pdev->clip.records);
  pdev->clip.records = nullptr;
  pdev->clip.recordCount = 0;
  pdev->clip.bytes = 0;
}

BOOL OutputClip(UmPdev* pdev, CLIPOBJ* pco, PATHOBJ* path, const RECTL* bounds) {
  UmClipState& state = pdev->clip;
  if (state.kind == UM_CLIP_UNKNOWN && !local_InitClip(pdev)) return FALSE;
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
    if (state.kind != UM_CLIP_NONE && !local_InitClip(pdev)) return FALSE;
    um_FreeClipCopy(pdev);
    return TRUE;
  }
  if (pco->iDComplexity == DC_RECT) {
    const RECTL& c = pco->rclBounds;
    const RECTL r{std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
                  std::max(c.top, c.bottom)};
    if (bounds != nullptr && local_Inside(*bounds, r)) {
      if (state.kind != UM_CLIP_NONE && !local_InitClip(pdev)) return FALSE;
      um_FreeClipCopy(pdev);
      return TRUE;
    }
    if (state.kind == UM_CLIP_RECT && local_Same(r, state.rect)) return TRUE;
    if (state.kind == UM_CLIP_PATH || (state.kind == UM_CLIP_RECT && !local_Inside(r, state.rect))) {
      if (!local_InitClip(pdev)) return FALSE;
    }
    um_FreeClipCopy(pdev);
    if (kvt_clipbox(W(pdev), &r) != 0) return FALSE;
    state.kind = UM_CLIP_RECT;
    state.rect = r;
    return TRUE;
  }
  if (pco->iDComplexity != DC_COMPLEX) return FALSE;
  PATHOBJ* owned = path == nullptr ? CLIPOBJ_ppoGetPath(pco) : nullptr;
  PATHOBJ* ppo = path != nullptr ? path : owned;
  if (ppo == nullptr) return FALSE;
  UmClipRecord* records = nullptr;
  ULONG count = 0, bytes = 0;
  const bool copied = local_CopyPath(pdev, ppo, &records, &count, &bytes);
  BOOL ok = TRUE;
  if (copied && state.kind == UM_CLIP_PATH && local_SameCopy(records, count, state.records, state.recordCount)) {
    HeapFree(pdev->heap, 0, records);
  } else {
    if (state.kind != UM_CLIP_NONE) ok = local_InitClip(pdev);
    um_FreeClipCopy(pdev);
    if (ok && copied) {
      state.records = records;
      state.recordCount = count;
      state.bytes = bytes;
      ok = local_Commands(pdev, RecordSource(records, count));
    } else if (ok) {
      if (copied) HeapFree(pdev->heap, 0, records);
      ok = local_Commands(pdev, RecordSource(ppo));
    } else if (copied) {
      HeapFree(pdev->heap, 0, records);
    }
    ok = ok && kvt_setdrawmode(W(pdev), UM_DRAW_FILL) == 0 && kvt_clip(W(pdev)) == 0;
    if (ok) state.kind = UM_CLIP_PATH;
  }
  if (owned != nullptr) EngDeletePath(owned);
  return ok;
}

BOOL bDoClipObj(UmPdev* pdev, CLIPOBJ* pco, const RECTL* bounds) { return OutputClip(pdev, pco, nullptr, bounds); }

BOOL um_PathCommands(UmPdev* pdev, PATHOBJ* ppo) { return local_Commands(pdev, RecordSource(ppo)); }

// --- line attributes ---------------------------------------------------------------------------------------------
float um_CosmeticStyleUnit(UmPdev* pdev) {
  DWORD unit = DDMS_GetShort(&pdev->job, kStyleUnitSetting) & 0xFF;
  if (unit > 24) unit = 0;
  if (unit == 0) unit = 24;
  const DWORD resolution = DDMS_GetShort(&pdev->job, kResolutionSetting);
  return static_cast<float>(unit) * static_cast<float>(resolution) / 600.0f;
}

BOOL um_SetLineAttributes(UmPdev* pdev, const LINEATTRS* line) {
  if (line == nullptr) return FALSE;
  KvtContext* w = W(pdev);
  std::vector<float> dashes;
  const bool startGap = (line->fl & LA_STARTGAP) != 0;
  if (line->fl & LA_GEOMETRIC) {
    static constexpr std::uint8_t kJoins[] = {2, 3, 1};  // round, bevel, miter
    static constexpr std::uint8_t kCaps[] = {2, 3, 1};   // round, square, flat
    if (line->iJoin < 3 && kvt_setlinejoin(w, kJoins[line->iJoin]) != 0) return FALSE;
    if (line->iEndCap < 3 && kvt_setlinecap(w, kCaps[line->iEndCap]) != 0) return FALSE;
    if (kvt_setlinemiter(w, std::max(1.0f, line->eMiterLimit)) != 0) return FALSE;
    if (kvt_setlinewidth(w, line->elWidth.e) != 0) return FALSE;
    for (ULONG i = 0; line->pstyle != nullptr && i < line->cstyle; ++i) dashes.push_back(line->pstyle[i].e);
  } else {
    if (kvt_setlinewidth(w, static_cast<float>(line->elWidth.l)) != 0) return FALSE;
    if (line->fl & LA_ALTERNATE) {
      dashes = {1, 1};
    } else {
      const float unit = um_CosmeticStyleUnit(pdev);
      for (ULONG i = 0; line->pstyle != nullptr && i < line->cstyle; ++i)
        dashes.push_back(static_cast<float>(line->pstyle[i].l) * unit);
    }
  }
  if (dashes.empty()) return kvt_setlinestyle(w, 1, 0, 0, nullptr) == 0;
  // The command carries at most 255 dashes.
  if (dashes.size() > 255) return FALSE;
  // A line that starts with a gap begins with the array's last element.
  if (startGap) std::rotate(dashes.rbegin(), dashes.rbegin() + 1, dashes.rend());
  const float offset = (line->fl & LA_GEOMETRIC) ? line->elStyleState.e : static_cast<float>(line->elStyleState.l);
  return kvt_setlinestyle(w, 6, offset, static_cast<std::uint32_t>(dashes.size()), dashes.data()) == 0;
}

// --- raster operation and brush -----------------------------------------------------------------------------------
BOOL SetDrawAttributes(UmPdev* pdev, int kind, const POINTL* brushOrigin, BRUSHOBJ* pbo, MIX mix) {
  KvtContext* w = W(pdev);
  if (pbo == nullptr) {
    if ((mix & 0xFFFF) != kMixInvert) return FALSE;
    return kvt_setropmode(w, kRopKind2, 6) == 0;
  }
  const ULONG fore = um_Rop3ToRop2(um_Rop2ToRop3(mix & 0xFF));
  if (kvt_setropmode(w, kRopKind2, fore) != 0) return FALSE;
  const POINTL origin = brushOrigin != nullptr ? *brushOrigin : POINTL{0, 0};
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    Colour c{};
    if (!local_Convert(pdev, pbo->iSolidColor, &c)) return FALSE;
    if (jobCtrl_isStampDrawMode(&pdev->job) && jobCtrl_isStampTransparency(&pdev->job)) {
      const bool grey = c.valueType == ZK_VALUE_GREY;
      const BYTE rgb[3] = {c.bytes[0], grey ? c.bytes[0] : c.bytes[1], grey ? c.bytes[0] : c.bytes[2]};
      return kvt_setstamppattern(w, 3, rgb) == 0;
    }
    return kvt_setsolidcolor(w, static_cast<std::uint8_t>(kind), c.valueType, c.bytes) == 0;
  }
  const auto* rb = static_cast<const KvtRealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (rb == nullptr) return FALSE;
  if (rb->hatch < HS_DDI_MAX) return local_Hatch(pdev, kind, origin, rb, mix);
  if (rb->format == BMF_1BPP) return local_MaskPattern(pdev, kind, origin, rb, mix);
  if (rb->format == BMF_4BPP || rb->format == BMF_8BPP || rb->format == BMF_24BPP)
    return local_RasterPattern(pdev, kind, origin, rb);
  return FALSE;
}

// --- entry points ---------------------------------------------------------------------------------------------------
BOOL um::DDI_DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                           LINEATTRS* plineattrs, MIX mix) {
  UmPdev* pdev = nullptr;
  if (!local_Surface(pso, &pdev) || ppo == nullptr || plineattrs == nullptr ||
      ((plineattrs->fl & LA_GEOMETRIC) && pxo == nullptr)) {
    fail87();
    return FALSE;
  }
  return local_DrawPath(pdev, {UM_DRAW_STROKE, ppo, pco, pxo, pbo, plineattrs, nullptr, pptlBrushOrg, mix, 0});
}

BOOL um::DDI_DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                         FLONG flOptions) {
  UmPdev* pdev = nullptr;
  if (!local_Surface(pso, &pdev) || ppo == nullptr) {
    fail87();
    return FALSE;
  }
  return local_DrawPath(pdev, {UM_DRAW_FILL, ppo, pco, nullptr, nullptr, nullptr, pbo, pptlBrushOrg, mix, flOptions});
}

BOOL um::DDI_DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                  LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                  FLONG flOptions) {
  UmPdev* pdev = nullptr;
  if (!local_Surface(pso, &pdev) || ppo == nullptr || plineattrs == nullptr ||
      ((plineattrs->fl & LA_GEOMETRIC) && pxo == nullptr)) {
    fail87();
    return FALSE;
  }
  return local_DrawPath(
      pdev, {UM_DRAW_BOTH, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions});
}

BOOL um::DDI_DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                             ULONG iHatch) {
  if (pbo == nullptr || psoTarget == nullptr || psoPattern == nullptr || pxlo == nullptr ||
      !bValidatePDEV(um_PdevOfSurface(psoTarget))) {
    fail87();
    return FALSE;
  }
  return kvtBrush_Realize(pbo, psoPattern, pxlo, iHatch);
}
