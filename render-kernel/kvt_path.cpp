// Vector drawing of the kernel-mode renderer.
#include "render-kernel/kvt_path.h"

#include "core/settings/coreddm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/brush_realize.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/km_services.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_image.h"
#include "render-kernel/kvt_operand.h"

#include <algorithm>
#include <cstring>

namespace {
// One path record of the engine's enumeration or of the clip cache.
struct PathRecordSource {
  PATHOBJ* ppo = nullptr;              // the engine's path, or
  const KvtClipPath* cache = nullptr;  // the cached clip path
  ULONG next = 0;
  bool more = true;

  void start() {
    if (ppo) PATHOBJ_vEnumStart(ppo);
    next = 0;
    more = true;
  }
  // The next record; false when none is left.
  bool get(PATHDATA* pd) {
    if (!more) return false;
    if (ppo) {
      more = PATHOBJ_bEnum(ppo, pd);
      return pd->count > 0 || more || pd->flags != 0;
    }
    if (next >= cache->records) return false;
    const auto* rec = reinterpret_cast<const KvtClipRecord*>(cache->block) + next++;
    pd->flags = rec->flags;
    pd->count = rec->count;
    pd->pptfx = rec->points;
    more = next < cache->records;
    return true;
  }
};

RECTL local_StrokeBounds(const RECTFX& b) {
  return {b.xLeft >> 4, b.yTop >> 4, (b.xRight + 16) >> 4, (b.yBottom + 16) >> 4};
}
RECTL local_FillBounds(const RECTFX& b) {
  return {b.xLeft >> 4, b.yTop >> 4, (b.xRight >> 4) + 1, (b.yBottom >> 4) + 1};
}

bool local_NoFraction(const POINTFIX* p, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    if ((p[i].x & 0xF) != 0 || (p[i].y & 0xF) != 0) return false;
  }
  return true;
}

BOOL local_CommonPath(PDEV* pdev, PathRecordSource& source, BOOL* drawn) {
  *drawn = FALSE;
  kvt_newpath(pdev);
  source.start();
  PATHDATA pd{};
  POINTL* whole = nullptr;
  ULONG wholeCapacity = 0;
  BOOL ok = TRUE;
  while (ok && source.get(&pd)) {
    const POINTFIX* pts = pd.pptfx;
    ULONG n = pd.count;
    if ((pd.flags & PD_BEGINSUBPATH) && n > 0) {
      if (CheckPointfixParam(pts, 1)) {
        kvt_moveto(pdev, {pts[0].x >> 4, pts[0].y >> 4});
      } else {
        kvt_movetoF(pdev, pts[0]);
      }
      ++pts;
      --n;
    }
    if (n > 0) {
      if (n > wholeCapacity) {
        EngFreeMem(whole);
        whole = static_cast<POINTL*>(EngAllocMem(0, n * sizeof(POINTL), KVT_TAG_SHARED));
        wholeCapacity = whole ? n : 0;
        if (!whole) {
          ok = FALSE;
          break;
        }
      }
      bool fractionFree = local_NoFraction(pts, n);
      if (fractionFree) ConvertPointfixParam(pts, whole, n);
      if (pd.flags & PD_BEZIERS) {
        if (n % 3 != 0) {
          EngSetLastError(ERROR_INVALID_PARAMETER);
          ok = FALSE;
          break;
        }
        if (CheckPointfixParam(pts, n)) {
          kvt_curveto(pdev, n, whole);
        } else {
          kvt_curvetoF(pdev, n, pts);
        }
      } else if (fractionFree && pdev->current.known && CheckLinetoVParam(pdev, n, whole)) {
        kvt_linetoV(pdev, n, whole);
      } else if (CheckPointfixParam(pts, n)) {
        kvt_lineto(pdev, n, whole);
      } else {
        kvt_linetoF(pdev, n, pts);
      }
      *drawn = TRUE;
    }
    if ((pd.flags & PD_ENDSUBPATH) && (pd.flags & PD_CLOSEFIGURE)) kvt_closepath(pdev);
  }
  EngFreeMem(whole);
  return ok;
}

// The one record of a path, when it has exactly one.
bool local_SingleRecord(PATHOBJ* ppo, PATHDATA* out) {
  PATHOBJ_vEnumStart(ppo);
  bool more = PATHOBJ_bEnum(ppo, out);
  bool single = !more;
  PATHOBJ_vEnumStart(ppo);
  return single;
}

// The rectangle of a path IsOneRect recognises, normalised, in 28.4.
RECTFX local_RectOf(const POINTFIX* p) {
  return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[2].y)};
}

// "CG" when the corners are whole 16-bit units, else "Cg".
BOOL local_Box(PDEV* pdev, BYTE mode, const RECTFX& r) {
  POINTFIX corners[2] = {{r.xLeft, r.yTop}, {r.xRight, r.yBottom}};
  if (CheckPointfixParam(corners, 2)) {
    return kvt_drawbox(pdev, mode, {r.xLeft >> 4, r.yTop >> 4, r.xRight >> 4, r.yBottom >> 4});
  }
  const float f[4] = {Fix2Float(r.xLeft), Fix2Float(r.yTop), Fix2Float(r.xRight), Fix2Float(r.yBottom)};
  return kvt_drawboxF(pdev, mode, f);
}

BOOL local_Ellipse(PDEV* pdev, BYTE mode, PATHOBJ* ppo) {
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  const float f[4] = {Fix2Float(b.xLeft), Fix2Float(b.yTop), Fix2Float(b.xRight), Fix2Float(b.yBottom)};
  if (CheckEllipseParam(f)) {
    LONG l[4];
    ConvertRectflParam(f, l, 1);
    return kvt_drawellipse(pdev, mode, {l[0], l[1], l[2], l[3]});
  }
  return kvt_drawellipseF(pdev, mode, f);
}

// A style or a geometric line with a transform cannot be sent as a shape;
// neither can a geometric ellipse (kind 1).
bool local_IsDirect(const LINEATTRS* line, XFORMOBJ* pxo, int kind) {
  if (line->cstyle != 0 && line->pstyle != nullptr) return false;
  if (line->fl & LA_GEOMETRIC) {
    if (kind == 1) return false;
    if (pxo != nullptr && XFORMOBJ_iGetXform(pxo, nullptr) != GX_IDENTITY) return false;
  }
  return true;
}

bool local_RectInside(const RECTL& inner, const RECTL& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool local_SameRect(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A fill of one rectangle that the clip rectangle cuts: the fill clamps itself.
bool local_IsSelfClip(PATHOBJ* ppo, CLIPOBJ* pco, const RECTL& bounds) {
  if (pco == nullptr || pco->iDComplexity != DC_RECT || local_RectInside(bounds, pco->rclBounds)) return false;
  PATHDATA pd{};
  return local_SingleRecord(ppo, &pd) && IsOneRect(pd.flags, pd.count, pd.pptfx);
}

RECTFX local_SelfClipFX(const RECTFX& r, const RECTL& clip) {
  return {std::max(r.xLeft, ZK_LTOFX(clip.left)), std::max(r.yTop, ZK_LTOFX(clip.top)),
          std::min(r.xRight, ZK_LTOFX(clip.right)), std::min(r.yBottom, ZK_LTOFX(clip.bottom))};
}

void local_FreeClipPath(PDEV* pdev) {
  HEAPFREE(pdev->heap, pdev->cgs.clipPath.block);
  pdev->cgs.clipPath = {};
}

// The clip path's records copied into one block, or an empty cache when memory fails.
KvtClipPath local_CopyClipPath(PDEV* pdev, PATHOBJ* ppo) {
  ULONG records = 0, points = 0;
  PATHDATA pd{};
  PATHOBJ_vEnumStart(ppo);
  for (bool more = true; more;) {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count == 0 && pd.flags == 0) break;
    ++records;
    points += pd.count;
  }
  KvtClipPath copy{};
  ULONG size = points * sizeof(POINTFIX) + records * sizeof(KvtClipRecord) + 12;
  copy.block = static_cast<BYTE*>(HEAPALLOC(pdev->heap, size, TRUE));
  if (copy.block == nullptr) return {};
  auto* recs = reinterpret_cast<KvtClipRecord*>(copy.block);
  auto* pts = reinterpret_cast<POINTFIX*>(copy.block + records * sizeof(KvtClipRecord));
  PATHOBJ_vEnumStart(ppo);
  for (ULONG i = 0; i < records; ++i) {
    PATHOBJ_bEnum(ppo, &pd);
    recs[i] = {pd.flags, pd.count, pts};
    std::memcpy(pts, pd.pptfx, pd.count * sizeof(POINTFIX));
    pts += pd.count;
  }
  PATHOBJ_vEnumStart(ppo);
  copy.records = records;
  copy.points = points;
  return copy;
}

bool local_SameClipPath(const KvtClipPath& a, const KvtClipPath& b) {
  if (a.records != b.records || a.points != b.points || !a.block || !b.block) return false;
  const auto* ra = reinterpret_cast<const KvtClipRecord*>(a.block);
  const auto* rb = reinterpret_cast<const KvtClipRecord*>(b.block);
  for (ULONG i = 0; i < a.records; ++i) {
    if (ra[i].flags != rb[i].flags || ra[i].count != rb[i].count) return false;
    if (std::memcmp(ra[i].points, rb[i].points, ra[i].count * sizeof(POINTFIX)) != 0) return false;
  }
  return true;
}

// The checks every drawing entry point makes first: TRUE to draw; otherwise
// *result holds the answer (failure, or success with nothing sent).
bool local_FrontDoor(PDEV* pdev, BOOL failure, BOOL* result) {
  if (!bValidatePDEV(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    *result = failure;
    return false;
  }
  if (kvt_IsBroken(pdev)) {
    *result = failure;
    return false;
  }
  if (jobCtrl_informStartDDI(&pdev->job) != 0) {
    *result = kvt_IsBroken(pdev) ? failure : TRUE;
    return false;
  }
  return true;
}

// A blit's answer: FALSE once the output is broken.
BOOL local_BlitResult(PDEV* pdev, BOOL ok) { return ok && !kvt_IsBroken(pdev) ? TRUE : FALSE; }
}  // namespace

// --- graphics-state cache ---------------------------------------------------------------------------------
void init_cgs(PDEV* pdev) {
  KvtGraphicsState& g = pdev->cgs;
  g.lineXformOn = 0;
  g.lineXform = {};
  g.coordinate = {{1}, {0}, {0}, {1}, {0}, {0}};
  g.clipState = KVT_CLIP_RESET_PENDING;
  g.clipBox = {0, 0, 0, 0};
  local_FreeClipPath(pdev);
}

BOOL IsOneRect(FLONG flags, ULONG count, const POINTFIX* p) {
  if (count != 4 || (flags & PD_BEZIERS) || !(flags & PD_CLOSEFIGURE) || p == nullptr) return FALSE;
  return p[1].y == p[0].y && p[2].x == p[1].x && p[3].x == p[0].x && p[3].y == p[2].y;
}

BOOL DrvCommonPath(PDEV* pdev, PATHOBJ* ppo, BOOL* drawn) {
  PathRecordSource source;
  source.ppo = ppo;
  return local_CommonPath(pdev, source, drawn);
}

BOOL bDoClipObj(PDEV* pdev, CLIPOBJ* pco, const RECTL& bounds) {
  KvtGraphicsState& g = pdev->cgs;
  if (g.clipState == KVT_CLIP_RESET_PENDING) {
    pdl_initclip(pdev);
    g.clipState = KVT_CLIP_NONE;
  }
  auto noClip = [&] {
    if (g.clipState != KVT_CLIP_NONE) pdl_initclip(pdev);
    g.clipState = KVT_CLIP_NONE;
    local_FreeClipPath(pdev);
    return TRUE;
  };
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) return noClip();
  if (pco->iDComplexity == DC_RECT) {
    const RECTL& c = pco->rclBounds;
    if (local_RectInside(bounds, c)) return noClip();
    RECTL box{std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
              std::max(c.top, c.bottom)};
    if (g.clipState == KVT_CLIP_BOX && local_SameRect(box, g.clipBox)) return TRUE;
    if (g.clipState == KVT_CLIP_PATH || (g.clipState == KVT_CLIP_BOX && !local_RectInside(box, g.clipBox))) {
      pdl_initclip(pdev);
    }
    local_FreeClipPath(pdev);
    if (CheckRectlParam(&box, 1)) {
      kvt_clipbox(pdev, box);
    } else {
      float f[4];
      ConvertRectlParam(&box, f, 1);
      kvt_clipboxF(pdev, f);
    }
    g.clipState = KVT_CLIP_BOX;
    g.clipBox = box;
    return TRUE;
  }
  if (pco->iDComplexity != DC_COMPLEX) return FALSE;
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
  if (ppo == nullptr) return FALSE;
  KvtClipPath copy = local_CopyClipPath(pdev, ppo);
  if (g.clipState == KVT_CLIP_PATH && local_SameClipPath(copy, g.clipPath)) {
    HEAPFREE(pdev->heap, copy.block);
    EngDeletePath(ppo);
    return TRUE;
  }
  if (g.clipState != KVT_CLIP_NONE) pdl_initclip(pdev);
  local_FreeClipPath(pdev);
  BOOL drawn = FALSE;
  BOOL ok;
  if (copy.block != nullptr) {
    g.clipPath = copy;
    PathRecordSource source;
    source.cache = &g.clipPath;
    ok = local_CommonPath(pdev, source, &drawn);
  } else {
    ok = DrvCommonPath(pdev, ppo, &drawn);
  }
  EngDeletePath(ppo);
  if (!ok) return FALSE;
  kvt_setdrawmode(pdev, KVT_DRAW_FILL);
  kvt_clip(pdev);
  g.clipState = KVT_CLIP_PATH;
  return TRUE;
}

// --- colours and patterns --------------------------------------------------------------------------------
namespace {
constexpr BYTE kHatchCodes[6] = {2, 3, 4, 5, 6, 7};

// The realized brush's pattern rows from the top, as the records carry them.
void local_PatternRows(const KvtRealizedBrush* rb, DWORD rowOut, BYTE* out,
                       void (*convert)(const KvtRealizedBrush*, const BYTE*, BYTE*)) {
  for (DWORD y = 0; y < rb->height; ++y) {
    const DWORD src = (rb->flags & BMF_TOPDOWN) ? y : rb->height - 1 - y;
    convert(rb, kvtBrush_Row(rb, src), out + std::size_t{y} * rowOut);
  }
}

void local_MaskRow(const KvtRealizedBrush* rb, const BYTE* in, BYTE* out) {
  std::memcpy(out, in, (std::size_t{rb->width} + 7) / 8);
}

void local_RasterRow(const KvtRealizedBrush* rb, const BYTE* in, BYTE* out) {
  const ULONG* colors = kvtBrush_Colors(rb);
  for (DWORD x = 0; x < rb->width; ++x) {
    if (rb->format == BMF_24BPP) {
      std::memcpy(out + 3 * x, in + 3 * x, 3);
      continue;
    }
    const ULONG index = rb->format == BMF_4BPP ? ((x & 1) ? in[x / 2] & 0xF : in[x / 2] >> 4) : in[x];
    const ULONG c = colors != nullptr && index < rb->colorCount ? colors[index] : 0;
    out[3 * x] = static_cast<BYTE>(c);
    out[3 * x + 1] = static_cast<BYTE>(c >> 8);
    out[3 * x + 2] = static_cast<BYTE>(c >> 16);
  }
}

BOOL local_PatternRecords(PDEV* pdev, BYTE object, const POINTL& origin, const KvtRealizedBrush* rb) {
  const ULONG* colors = kvtBrush_Colors(rb);
  if (rb->width == 0 || rb->height == 0 || rb->width > 0xFFFF || rb->height > 0xFFFF) return FALSE;
  WORD w = static_cast<WORD>(rb->width), h = static_cast<WORD>(rb->height);
  bool shortOrigin = CheckPointlParam(&origin, 1);
  if (rb->format == BMF_1BPP) {
    if (rb->colorCount < 2) return FALSE;
    kvt_setbackcolor(pdev, object, 1, colors[1]);
    DWORD rowOut = (static_cast<DWORD>(w) + 7) / 8;
    auto* rows = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, rowOut * h, KVT_TAG_SHARED));
    if (rows == nullptr) return FALSE;
    local_PatternRows(rb, rowOut, rows, local_MaskRow);
    BOOL ok = shortOrigin ? kvt_setmaskpattern(pdev, origin, object, colors[0], w, h, rows)
                          : kvt_setmaskpatternF(pdev, origin, object, colors[0], w, h, rows);
    EngFreeMem(rows);
    return ok;
  }
  if (rb->format != BMF_4BPP && rb->format != BMF_8BPP && rb->format != BMF_24BPP) return TRUE;  // no pattern
  const ULONGLONG bytes = 3ULL * w * h;
  if (bytes > 0x7FFFFFFF) return FALSE;
  auto* pixels = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(bytes), KVT_TAG_SHARED));
  if (pixels == nullptr) return FALSE;
  local_PatternRows(rb, 3u * w, pixels, local_RasterRow);
  BOOL ok = shortOrigin ? kvt_setrasterpattern(pdev, origin, object, w, h, pixels)
                        : kvt_setrasterpatternF(pdev, origin, object, w, h, pixels);
  EngFreeMem(pixels);
  return ok;
}

// A hatch: the background first, then the hatch in its colour. The engine's
// hatch pattern has the hatch colour at index 0 and the background at index
// 1, as a one-bit pattern has its foreground and background.
BOOL local_HatchRecords(PDEV* pdev, BYTE object, const POINTL& origin, const KvtRealizedBrush* rb, BYTE backMode) {
  const ULONG* colors = kvtBrush_Colors(rb);
  if (colors == nullptr || rb->colorCount < 2) return FALSE;
  kvt_setbackcolor(pdev, object, backMode, colors[1]);
  return CheckPointlParam(&origin, 1) ? kvt_sethatchpattern(pdev, origin, object, colors[0], kHatchCodes[rb->hatch])
                                      : kvt_sethatchpatternF(pdev, origin, object, colors[0], kHatchCodes[rb->hatch]);
}
}  // namespace

BOOL SetStampColor(PDEV* pdev, BYTE object, int percentage) {
  static constexpr BYTE k25[8] = {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00};
  static constexpr BYTE k50[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  static constexpr BYTE k75[8] = {0xBB, 0xBB, 0xEE, 0xEE, 0xBB, 0xBB, 0xEE, 0xEE};
  const BYTE* rows = percentage == 25 ? k25 : percentage == 50 ? k50 : k75;
  DWORD_PTR v = CoreDDM_GetValueEx(&pdev->job.devmode, pdev->job.printerData, 0x012D, 0);
  if (v == COREDDM_NO_VALUE) v = 0;
  // The setting keeps red in its high byte; the record takes it first.
  ULONG color = static_cast<ULONG>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
  auto* pattern = static_cast<BYTE*>(EngAllocMem(0, 8, KVT_TAG_SHARED));
  if (pattern == nullptr) return FALSE;
  std::memcpy(pattern, rows, 8);
  kvt_setbackcolor(pdev, object, 2, color);
  BOOL ok = kvt_setmaskpattern(pdev, {0, 0}, object, color, 8, 8, pattern);
  EngFreeMem(pattern);
  return ok;
}

BOOL SetObjectColor(PDEV* pdev, BYTE object, const POINTL* brushOrigin, BRUSHOBJ* pbo, ROP4 rop4) {
  if (pbo == nullptr) return FALSE;
  DWORD mix = Rop4ToMix(rop4);
  DWORD fore = mix & 0xFF;
  BYTE backMode = ((mix >> 8) & 0xFF) == 11 ? 2 : 1;
  POINTL origin = brushOrigin ? *brushOrigin : POINTL{0, 0};
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    kvt_setropmode(pdev, KVT_ROP_MIX, fore);
    if (jobCtrl_isStampDrawMode(&pdev->job) && jobCtrl_isStampTransparency(&pdev->job)) {
      return SetStampColor(pdev, object, 75);
    }
    return kvt_setsolidcolor(pdev, 1, object, pbo->iSolidColor);
  }
  auto* rb = static_cast<const KvtRealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (rb == nullptr) return FALSE;
  kvt_setropmode(pdev, KVT_ROP_MIX, fore);
  if (rb->hatch < HS_DDI_MAX) return local_HatchRecords(pdev, object, origin, rb, backMode);
  return local_PatternRecords(pdev, object, origin, rb);
}

BOOL kvt_setpattern(PDEV* pdev, BRUSHOBJ* pbo, const POINTL* origin) {
  if (pbo == nullptr) return FALSE;
  POINTL o = origin ? *origin : POINTL{0, 0};
  if (pbo->iSolidColor != 0xFFFFFFFF) return kvt_setsolidcolor(pdev, 1, KVT_OBJ_BRUSH, pbo->iSolidColor);
  auto* rb = static_cast<const KvtRealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (rb == nullptr) return FALSE;
  if (rb->hatch < HS_DDI_MAX) return local_HatchRecords(pdev, KVT_OBJ_BRUSH, o, rb, 1);
  return local_PatternRecords(pdev, KVT_OBJ_BRUSH, o, rb);
}

// --- geometric lines ---------------------------------------------------------------------------------------
BOOL kvt_geolinexform(PDEV* pdev, const LINEATTRS* line, XFORMOBJ* pxo) {
  KvtGraphicsState& g = pdev->cgs;
  if (!(line->fl & LA_GEOMETRIC) || pxo == nullptr) return TRUE;
  FLOATOBJ_XFORM x;
  ULONG kind = XFORMOBJ_iGetFloatObjXform(pxo, &x);
  if (kind == GX_IDENTITY) {
    g.lineXformOn = 0;
    return TRUE;
  }
  if (kind == GX_SCALE) {
    x.eM12 = {0};
    x.eM21 = {0};
    x.eDx = {0};
    x.eDy = {0};
  }
  g.lineXform = x;
  // The line's transform first, then the current coordinate matrix.
  const FLOATOBJ_XFORM& c = g.coordinate;
  FLOATOBJ_XFORM p;
  p.eM11 = {x.eM11.value * c.eM11.value + x.eM12.value * c.eM21.value};
  p.eM12 = {x.eM11.value * c.eM12.value + x.eM12.value * c.eM22.value};
  p.eM21 = {x.eM21.value * c.eM11.value + x.eM22.value * c.eM21.value};
  p.eM22 = {x.eM21.value * c.eM12.value + x.eM22.value * c.eM22.value};
  p.eDx = {x.eDx.value * c.eM11.value + x.eDy.value * c.eM21.value + c.eDx.value};
  p.eDy = {x.eDx.value * c.eM12.value + x.eDy.value * c.eM22.value + c.eDy.value};
  const float f[6] = {FLOATOBJ_GetFloat(&p.eM11), FLOATOBJ_GetFloat(&p.eM12), FLOATOBJ_GetFloat(&p.eM21),
                      FLOATOBJ_GetFloat(&p.eM22), FLOATOBJ_GetFloat(&p.eDx),  FLOATOBJ_GetFloat(&p.eDy)};
  FLOATOBJ_XFORM saved = g.coordinate;
  int result = pdl_ctrl_setcoordinate(pdev, f);
  g.coordinate = saved;  // the page's own matrix stays the one to come back to
  g.lineXformOn = 1;
  return result == 0;
}

namespace {
// Sends the saved coordinate matrix back after a geometric line.
void local_RestoreCoordinate(PDEV* pdev) {
  KvtGraphicsState& g = pdev->cgs;
  if (!g.lineXformOn) return;
  const FLOATOBJ_XFORM& c = g.coordinate;
  const float f[6] = {FLOATOBJ_GetFloat(&c.eM11), FLOATOBJ_GetFloat(&c.eM12), FLOATOBJ_GetFloat(&c.eM21),
                      FLOATOBJ_GetFloat(&c.eM22), FLOATOBJ_GetFloat(&c.eDx),  FLOATOBJ_GetFloat(&c.eDy)};
  pdl_ctrl_setcoordinate(pdev, f);
  g.lineXformOn = 0;
}

// The stroke of a path after clipping: shape or path records with draw mode mode.
BOOL local_StrokeShape(PDEV* pdev, PATHOBJ* ppo, XFORMOBJ* pxo, LINEATTRS* line, BYTE mode) {
  if ((ppo->fl & PO_ELLIPSE) && local_IsDirect(line, pxo, 1)) return local_Ellipse(pdev, mode, ppo);
  PATHDATA pd{};
  if (local_SingleRecord(ppo, &pd) && IsOneRect(pd.flags, pd.count, pd.pptfx) && local_IsDirect(line, pxo, 2)) {
    RECTFX r = local_RectOf(pd.pptfx);
    if (r.xLeft == r.xRight && r.yTop == r.yBottom) {
      r = {r.xLeft - 16, r.yTop - 16, r.xRight + 16, r.yBottom + 16};
      kvt_setlinejoin(pdev, JOIN_ROUND);
    }
    return local_Box(pdev, mode, r);
  }
  BOOL drawn = FALSE;
  if (!DrvCommonPath(pdev, ppo, &drawn)) return FALSE;
  if (!drawn) return TRUE;
  if (!kvt_geolinexform(pdev, line, pxo)) return FALSE;
  kvt_setdrawmode(pdev, mode);
  BOOL ok = kvt_drawpath(pdev);
  local_RestoreCoordinate(pdev);
  return ok;
}

BOOL StrokePath_pdl(PDEV* pdev, PATHOBJ* ppo, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* org, LINEATTRS* line, MIX mix) {
  kvt_setlineattrs(pdev, line);
  if (!SetObjectColor(pdev, KVT_OBJ_PEN, org, pbo, MixToRop4(mix))) return FALSE;
  return local_StrokeShape(pdev, ppo, pxo, line, KVT_DRAW_STROKE);
}

BOOL FillPath_pdl(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix, FLONG options,
                  bool selfClip) {
  if (!selfClip && !SetObjectColor(pdev, KVT_OBJ_BRUSH, org, pbo, MixToRop4(mix))) return FALSE;
  kvt_setfillmode(pdev, options & FP_ALTERNATEMODE ? FP_ALTERNATEMODE : FP_WINDINGMODE);
  if (ppo->fl & PO_ELLIPSE) return local_Ellipse(pdev, KVT_DRAW_FILL, ppo);
  PATHDATA pd{};
  if (local_SingleRecord(ppo, &pd) && IsOneRect(pd.flags, pd.count, pd.pptfx)) {
    RECTFX r = local_RectOf(pd.pptfx);
    if (selfClip) {
      r = local_SelfClipFX(r, pco->rclBounds);
      // A rectangle wholly outside its clip shows nothing.
      if (r.xLeft >= r.xRight || r.yTop >= r.yBottom) return TRUE;
      POINTL zero{0, 0};
      if (!SetObjectColor(pdev, KVT_OBJ_BRUSH, org ? org : &zero, pbo, MixToRop4(mix))) return FALSE;
    }
    return local_Box(pdev, KVT_DRAW_FILL, r);
  }
  BOOL drawn = FALSE;
  if (!DrvCommonPath(pdev, ppo, &drawn)) return FALSE;
  kvt_setdrawmode(pdev, KVT_DRAW_FILL);
  return kvt_drawpath(pdev);
}

BOOL StrokeAndFillPath_pdl(PDEV* pdev, PATHOBJ* ppo, XFORMOBJ* pxo, BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill,
                           POINTL* org, MIX mix, FLONG options) {
  kvt_setlineattrs(pdev, line);
  if (!SetObjectColor(pdev, KVT_OBJ_PEN, org, stroke, MixToRop4(mix))) return FALSE;
  if (!SetObjectColor(pdev, KVT_OBJ_BRUSH, org, fill, MixToRop4(mix))) return FALSE;
  kvt_setfillmode(pdev, options & FP_ALTERNATEMODE ? FP_ALTERNATEMODE : FP_WINDINGMODE);
  return local_StrokeShape(pdev, ppo, pxo, line, KVT_DRAW_STROKEFILL);
}

// A path call's result: -1 once the output is broken, else what the drawing gave.
BOOL local_PathResult(PDEV* pdev, BOOL ok) {
  if (kvt_IsBroken(pdev)) return DDI_ERROR;
  return ok ? TRUE : FALSE;
}
}  // namespace

// --- entry points ------------------------------------------------------------------------------------------
BOOL DDI_DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                       LINEATTRS* plineattrs, MIX mix) {
  if (pso == nullptr || ppo == nullptr || pbo == nullptr || plineattrs == nullptr ||
      ((plineattrs->fl & LA_GEOMETRIC) && pxo == nullptr)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(pso);
  BOOL result;
  if (!local_FrontDoor(pdev, DDI_ERROR, &result)) return result;
  SendMergeImage(pdev);
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  RECTL bounds = local_StrokeBounds(b);
  if (!bDoClipObj(pdev, jobCtrl_isPhysicalStampMode(&pdev->job) ? nullptr : pco, bounds)) return DDI_ERROR;
  return local_PathResult(pdev, StrokePath_pdl(pdev, ppo, pxo, pbo, pptlBrushOrg, plineattrs, mix));
}

BOOL DDI_DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                     FLONG flOptions) {
  if (pso == nullptr || ppo == nullptr || pbo == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(pso);
  BOOL result;
  if (!local_FrontDoor(pdev, DDI_ERROR, &result)) return result;
  SendMergeImage(pdev);
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  RECTL bounds = local_FillBounds(b);
  bool stamp = jobCtrl_isPhysicalStampMode(&pdev->job);
  bool selfClip = !stamp && local_IsSelfClip(ppo, pco, bounds);
  if (!bDoClipObj(pdev, stamp || selfClip ? nullptr : pco, bounds)) return DDI_ERROR;
  return local_PathResult(pdev, FillPath_pdl(pdev, ppo, pco, pbo, pptlBrushOrg, mix, flOptions, selfClip));
}

BOOL DDI_DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                              LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                              FLONG flOptions) {
  if (pso == nullptr || ppo == nullptr || pboStroke == nullptr || pboFill == nullptr || plineattrs == nullptr ||
      ((plineattrs->fl & LA_GEOMETRIC) && pxo == nullptr)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(pso);
  BOOL result;
  if (!local_FrontDoor(pdev, DDI_ERROR, &result)) return result;
  SendMergeImage(pdev);
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  RECTL bounds = local_StrokeBounds(b);
  if (!bDoClipObj(pdev, jobCtrl_isPhysicalStampMode(&pdev->job) ? nullptr : pco, bounds)) return DDI_ERROR;
  return local_PathResult(
      pdev, StrokeAndFillPath_pdl(pdev, ppo, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions));
}

BOOL DDI_DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                     POINTL* pptlSrc) {
  if (psoDest == nullptr || psoSrc == nullptr || prclDest == nullptr || pptlSrc == nullptr ||
      psoDest->iType != STYPE_DEVICE) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(psoDest);
  BOOL result;
  if (!local_FrontDoor(pdev, FALSE, &result)) return result;
  if (psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFF);
  const LONG width = prclDest->right - prclDest->left, height = prclDest->bottom - prclDest->top;
  CheckLinkImage(pdev, psoSrc, prclDest, KVT_ROP_TERNARY, KVT_ROP_SRCCOPY, KVT_LINK_COPYBITS, width, height);
  return local_BlitResult(pdev, DoSourceCopy(pdev, pco, psoSrc, nullptr, width, height, pptlSrc, nullptr, prclDest,
                                             pxlo, nullptr, nullptr, KVT_ROP_TERNARY, KVT_ROP_SRCCOPY));
}

BOOL DDI_DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG) {
  if (psoDest == nullptr || psoSrc == nullptr || prclDest == nullptr || prclSrc == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(psoDest);
  BOOL result;
  if (!local_FrontDoor(pdev, FALSE, &result)) return result;
  const LONG width = prclSrc->right - prclSrc->left, height = prclSrc->bottom - prclSrc->top;
  POINTL source{prclSrc->left, prclSrc->top};
  CheckLinkImage(pdev, psoSrc, prclDest, KVT_ROP_TERNARY, KVT_ROP_SRCCOPY, KVT_LINK_STRETCHBLT, width, height);
  return local_BlitResult(pdev, DoSourceCopy(pdev, pco, psoSrc, psoMask, width, height, &source, pptlMask, prclDest,
                                             pxlo, nullptr, nullptr, KVT_ROP_TERNARY, KVT_ROP_SRCCOPY));
}

BOOL DDI_DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                   POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (psoTrg == nullptr || prclTrg == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(psoTrg);
  BOOL result;
  if (!local_FrontDoor(pdev, FALSE, &result)) return result;
  const LONG width = prclTrg->right - prclTrg->left, height = prclTrg->bottom - prclTrg->top;
  return local_BlitResult(pdev, Image_DrawROP_pdl(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask,
                                                  pbo, pptlBrush, rop4 & 0xFFFF, width, height));
}
