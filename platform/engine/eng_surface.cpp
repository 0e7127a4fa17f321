// Surfaces (device surfaces and bitmaps), their pixels, EngEraseSurface and
// the engine's own bit-block transfer.
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"

#include "platform/base/winerror.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {
// Guards the map itself, not the surfaces in it: a pointer from find_surface is used after the
// lock is released, so a surface must not be deleted while someone still works with it.
std::mutex g_surfaces_mutex;
std::map<HSURF, std::unique_ptr<ZkSurface>> g_surfaces;
std::atomic<ULONG> g_next_uniq{1};

ZkSurface* find_surface(HSURF h) {
  std::lock_guard lock(g_surfaces_mutex);
  auto it = g_surfaces.find(h);
  return it == g_surfaces.end() ? nullptr : it->second.get();
}

// The handle is the address of the heap object, which stays the same when ownership moves into the
// map. It must be taken before the move, because the unique_ptr is empty afterwards.
HSURF add_surface(std::unique_ptr<ZkSurface> surface) {
  HSURF h = reinterpret_cast<HSURF>(surface.get());
  surface->so.hsurf = h;
  surface->so.iUniq = g_next_uniq++;
  std::lock_guard lock(g_surfaces_mutex);
  g_surfaces[h] = std::move(surface);
  return h;
}
}  // namespace

// Bits per pixel for formats 1 to 6. The 0 for any other format doubles as the validity test in
// surface creation and in has_bits.
ULONG zk_bmf_bits(ULONG format) {
  static constexpr ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32};
  return format >= 1 && format <= 6 ? kBits[format] : 0;
}

// Sets no pixel pointer, which is why has_bits rejects such a surface; drawing on it has to go
// through the driver it is later associated with.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || !zk_bmf_bits(iFormatCompat)) return nullptr;
  auto surface = std::make_unique<ZkSurface>();
  surface->so.dhsurf = dhsurf;
  surface->so.sizlBitmap = sizl;
  surface->so.iBitmapFormat = iFormatCompat;
  surface->so.iType = STYPE_DEVICE;
  return add_surface(std::move(surface));
}

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  ULONG bits = zk_bmf_bits(iFormat);
  if (sizl.cx <= 0 || sizl.cy <= 0 || !bits || lWidth < 0) return nullptr;
  // Rounds the row up to whole 32-bit units in 64-bit arithmetic: 5 pixels of 24 bits are 120
  // bits, (120 + 31) / 32 = 4 units, so 16 bytes. A caller's own row size need not be aligned but
  // must hold every pixel.
  std::uint64_t min_row = (static_cast<std::uint64_t>(sizl.cx) * bits + 31) / 32 * 4;
  std::uint64_t row = lWidth ? static_cast<std::uint64_t>(lWidth) : min_row;
  if (row * 8 < static_cast<std::uint64_t>(sizl.cx) * bits) return nullptr;
  std::uint64_t size = row * static_cast<std::uint64_t>(sizl.cy);
  // The limit of 2^30 bytes also keeps the casts below lossless: size fits cjBits, and a single
  // row, never larger than size, fits the signed lDelta.
  if (size > (1ull << 30)) return nullptr;
  auto surface = std::make_unique<ZkSurface>();
  BYTE* base = static_cast<BYTE*>(pvBits);
  // Only memory allocated here is held in surface->bits. Bits passed in by the caller stay the
  // caller's and must outlive the surface.
  if (!base) {
    surface->bits.reset(static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(size), 1)));
    if (!surface->bits) return nullptr;
    base = surface->bits.get();
  }
  SURFOBJ& so = surface->so;
  so.sizlBitmap = sizl;
  so.cjBits = static_cast<ULONG>(size);
  so.pvBits = base;
  so.iBitmapFormat = iFormat;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT));
  if (fl & BMF_TOPDOWN) {
    so.pvScan0 = base;
    so.lDelta = static_cast<LONG>(row);
  } else {
    // Bottom-up: the top row is the last one in memory and the step is negative. With 3 rows of 16
    // bytes, pvScan0 is base + 32 and lDelta is -16, so row_of needs no case for the direction.
    so.pvScan0 = base + row * static_cast<std::uint64_t>(sizl.cy - 1);
    so.lDelta = -static_cast<LONG>(row);
  }
  return add_surface(std::move(surface));
}

// Records the device and the hook flags that EngEraseSurface and EngBitBlt test before calling the
// driver. Nothing is changed when either handle is unknown.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  ZkSurface* surface = find_surface(hsurf);
  ZkEngDevice* dev = zk_eng_device_from_hdev(hdev);
  if (!surface || !dev) return FALSE;
  surface->so.hdev = hdev;
  surface->so.dhpdev = dev->pdev;
  surface->hooks = flHooks;
  surface->device = dev;
  return TRUE;
}

BOOL EngDeleteSurface(HSURF hsurf) {
  // Declared before the lock so that it is destroyed after it: the surface is freed once the mutex
  // has been released.
  std::unique_ptr<ZkSurface> gone;
  std::lock_guard lock(g_surfaces_mutex);
  auto it = g_surfaces.find(hsurf);
  if (it == g_surfaces.end()) return FALSE;
  gone = std::move(it->second);
  g_surfaces.erase(it);
  return TRUE;
}

// No lock count is kept, so the pointer holds only until EngDeleteSurface, whatever
// EngUnlockSurface calls were made.
SURFOBJ* EngLockSurface(HSURF hsurf) {
  ZkSurface* surface = find_surface(hsurf);
  return surface ? &surface->so : nullptr;
}

void EngUnlockSurface(SURFOBJ*) {}

// --- pixels --------------------------------------------------------------------------------------------
namespace {
// Widened before the multiplication because lDelta is negative for bottom-up bitmaps and the
// offset must stay signed.
BYTE* row_of(const SURFOBJ* pso, LONG y) {
  return static_cast<BYTE*>(pso->pvScan0) + static_cast<std::ptrdiff_t>(y) * pso->lDelta;
}
bool has_bits(const SURFOBJ* pso) { return pso && pso->pvScan0 && zk_bmf_bits(pso->iBitmapFormat); }
bool inside(const SURFOBJ* pso, LONG x, LONG y) {
  return x >= 0 && y >= 0 && x < pso->sizlBitmap.cx && y < pso->sizlBitmap.cy;
}
}  // namespace

// Returns the raw stored value, a palette index or a packed colour, without translation. A
// position outside the bitmap reads as 0, so source rectangles in EngBitBlt may extend past the
// edge. At 1 bit per pixel the leftmost pixel is the highest bit: x = 1 is shifted right by 6.
ULONG zk_surface_get_pixel(const SURFOBJ* pso, LONG x, LONG y) {
  if (!has_bits(pso) || !inside(pso, x, y)) return 0;
  const BYTE* row = row_of(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 1;
    case BMF_4BPP: return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return static_cast<ULONG>(row[2 * x] | (row[2 * x + 1] << 8));
    case BMF_24BPP: return static_cast<ULONG>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
      ULONG v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

// The counterpart of zk_surface_get_pixel, with the same bit and byte order. Writes outside the
// bitmap are dropped, and bits of v above the pixel's width are ignored. Below 8 bits the byte is
// read and merged so that neighbouring pixels survive.
void zk_surface_put_pixel(SURFOBJ* pso, LONG x, LONG y, ULONG v) {
  if (!has_bits(pso) || !inside(pso, x, y)) return;
  BYTE* row = row_of(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      row[x / 8] = static_cast<BYTE>((v & 1) ? row[x / 8] | bit : row[x / 8] & ~bit);
      break;
    }
    case BMF_4BPP:
      row[x / 2] =
          static_cast<BYTE>(x % 2 ? (row[x / 2] & 0xF0) | (v & 0x0F) : (row[x / 2] & 0x0F) | ((v & 0x0F) << 4));
      break;
    case BMF_8BPP: row[x] = static_cast<BYTE>(v); break;
    case BMF_16BPP:
      row[2 * x] = static_cast<BYTE>(v);
      row[2 * x + 1] = static_cast<BYTE>(v >> 8);
      break;
    case BMF_24BPP:
      row[3 * x] = static_cast<BYTE>(v);
      row[3 * x + 1] = static_cast<BYTE>(v >> 8);
      row[3 * x + 2] = static_cast<BYTE>(v >> 16);
      break;
    default: std::memcpy(row + 4 * x, &v, 4); break;
  }
}

// --- erase and bit-block transfer ---------------------------------------------------------------------
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl) return FALSE;
  if (pso->iType == STYPE_BITMAP) {
    if (!has_bits(pso)) return FALSE;
    // Clamped to the bitmap, so a rectangle wholly outside it paints nothing and still counts as
    // success.
    LONG l = std::max<LONG>(prcl->left, 0), t = std::max<LONG>(prcl->top, 0);
    LONG r = std::min(prcl->right, pso->sizlBitmap.cx), b = std::min(prcl->bottom, pso->sizlBitmap.cy);
    for (LONG y = t; y < b; ++y)
      for (LONG x = l; x < r; ++x) zk_surface_put_pixel(pso, x, y, iColor);
    return TRUE;
  }
  // Anything but a bitmap has its pixels with the driver, so the fill becomes a driver call and
  // needs an associated device, the hook flag and the table entry alike.
  ZkSurface* surface = zk_surface(pso);
  ZkEngDevice* dev = surface->device;
  if (!dev || !(surface->hooks & HOOK_BITBLT) || !dev->driver->table.BitBlt) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  ZkBrush brush;
  brush.bo.iSolidColor = iColor;
  brush.device = dev;
  POINTL origin{0, 0};
  RECTL rect = *prcl;
  // Both bytes of the code are 0xF0, the pattern alone, hence no source, mask or translation. The
  // driver gets a copy of the rectangle, not the caller's.
  return dev->driver->table.BitBlt(pso, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &brush.bo, &origin,
                                   0xF0F0);
}

namespace {
bool rop_uses(ULONG rop3, int shift) {
  // Whether the ternary code depends on the operand at bit position shift (P 4, S 2, D 1).
  for (int i = 0; i < 8; ++i) {
    // Compares the code's result for each operand combination with the one where only this operand
    // differs. For 0xCC, bits 0 and 2 differ, so the source matters; bits 0-3 equal bits 4-7, so
    // the pattern does not.
    if (((rop3 >> i) & 1) != ((rop3 >> (i ^ shift)) & 1)) return true;
  }
  return false;
}

// Bit i of the code is the result for the combination where P, S and D are bits 2, 1 and 0 of i.
// Each set bit adds the positions where that combination holds, on all 32 bits at once: 0x55 sets
// the four combinations with D = 0 and so gives ~d. The caller must mask the result to the pixel
// size.
ULONG apply_rop3(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  ULONG result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    ULONG term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    result |= term;
  }
  return result;
}

// The solid colour 0xFFFFFFFF marks a brush with a pattern surface, which is tiled from the brush
// origin. A brush with neither gives 0.
ULONG pattern_pixel(BRUSHOBJ* pbo, const POINTL* org, LONG x, LONG y) {
  if (!pbo) return 0;
  if (pbo->iSolidColor != 0xFFFFFFFF) return pbo->iSolidColor;
  ZkBrush* brush = zk_brush(pbo);
  SURFOBJ* pat = brush->pattern ? EngLockSurface(brush->pattern) : nullptr;
  if (!pat) return 0;
  LONG w = pat->sizlBitmap.cx, h = pat->sizlBitmap.cy;
  LONG ox = org ? org->x : 0, oy = org ? org->y : 0;
  // The second modulo keeps the index non-negative left of or above the origin: for an offset of
  // -3 and width 8, -3 % 8 is -3, plus 8 is 5.
  LONG px = ((x - ox) % w + w) % w, py = ((y - oy) % h + h) % h;
  ULONG v = zk_surface_get_pixel(pat, px, py);
  return brush->pattern_xlate ? XLATEOBJ_iXlate(&brush->pattern_xlate->xo, v) : v;
}
}  // namespace

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!psoTrg || !prclTrg) return FALSE;
  // The low byte applies where the mask bit is 1, the next byte where it is 0. When they are equal
  // the mask cannot matter and is not required.
  ULONG fore = rop4 & 0xFF, back = (rop4 >> 8) & 0xFF;
  bool masked = fore != back;
  bool needs_src = rop_uses(fore, 2) || rop_uses(back, 2);
  bool needs_pat = rop_uses(fore, 4) || rop_uses(back, 4);
  // Only operands the codes really depend on are demanded, and this is settled before any pixel is
  // written.
  if ((needs_src && (!has_bits(psoSrc) || !pptlSrc)) || (needs_pat && !pbo) ||
      (masked && (!has_bits(psoMask) || psoMask->iBitmapFormat != BMF_1BPP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL dst = *prclTrg;
  LONG w = dst.right - dst.left, h = dst.bottom - dst.top;
  if (w <= 0 || h <= 0) return TRUE;

  if (psoTrg->iType != STYPE_BITMAP) {
    // The device keeps its own pixels: the result over white goes to the driver as an image.
    ZkSurface* surface = zk_surface(psoTrg);
    ZkEngDevice* dev = surface->device;
    if (!dev || !(surface->hooks & HOOK_COPYBITS) || !dev->driver->table.CopyBits) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    // A failed creation gives a null handle, which EngLockSurface does not find, so the check on t
    // covers both calls.
    HSURF tmp = EngCreateBitmap({w, h}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* t = EngLockSurface(tmp);
    if (!t) return FALSE;
    // The device's pixels cannot be read back, so white stands in for the destination operand.
    std::memset(t->pvBits, 0xFF, t->cjBits);
    RECTL local{0, 0, w, h};
    POINTL src_at = pptlSrc ? *pptlSrc : POINTL{0, 0};
    POINTL mask_at = pptlMask ? *pptlMask : POINTL{0, 0};
    // Moves the brush origin with the rectangle so that the tiling stays in phase: with dst.left =
    // 100 and origin 0 the local origin is -100, and local x 0 looks up pattern offset 100.
    POINTL brush_at{(pptlBrush ? pptlBrush->x : 0) - dst.left, (pptlBrush ? pptlBrush->y : 0) - dst.top};
    // The target is now a bitmap, so this call does not recurse again. The clip is in device
    // coordinates and is left for the driver, while colours are translated here, which is why
    // CopyBits gets pco but no translation.
    BOOL ok = EngBitBlt(t, psoSrc, psoMask, nullptr, pxlo, &local, needs_src ? &src_at : nullptr,
                        masked ? &mask_at : nullptr, pbo, &brush_at, rop4);
    POINTL origin{0, 0};
    if (ok) ok = dev->driver->table.CopyBits(psoTrg, t, pco, nullptr, &dst, &origin);
    EngDeleteSurface(tmp);
    return ok;
  }

  if (!has_bits(psoTrg)) return FALSE;
  ZkRegion area;
  RECTL limit{std::max<LONG>(dst.left, 0), std::max<LONG>(dst.top, 0), std::min(dst.right, psoTrg->sizlBitmap.cx),
              std::min(dst.bottom, psoTrg->sizlBitmap.cy)};
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    area = zk_region_intersect(zk_clip(pco)->region, limit);
  } else if (limit.left < limit.right && limit.top < limit.bottom) {
    area.push_back(limit);
  }
  ULONG bits = zk_bmf_bits(psoTrg->iBitmapFormat);
  // A shift by 32 would be undefined for a 32-bit value, hence the special case; 24 bits give
  // 0xFFFFFF.
  ULONG keep = bits == 32 ? 0xFFFFFFFF : (1u << bits) - 1;
  for (const RECTL& r : area) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        // Measured from the unclipped rectangle, so clipping hides pixels without shifting the
        // source or mask beneath them.
        LONG dx = x - dst.left, dy = y - dst.top;
        ULONG rop = fore;
        if (masked) rop = zk_surface_get_pixel(psoMask, pptlMask->x + dx, pptlMask->y + dy) ? fore : back;
        ULONG s = 0;
        if (needs_src) {
          s = zk_surface_get_pixel(psoSrc, pptlSrc->x + dx, pptlSrc->y + dy);
          // Translated before the raster operation, so that source and destination are combined in
          // the target's colours.
          if (pxlo) s = XLATEOBJ_iXlate(pxlo, s);
        }
        ULONG p = needs_pat ? pattern_pixel(pbo, pptlBrush, x, y) : 0;
        ULONG d = zk_surface_get_pixel(psoTrg, x, y);
        zk_surface_put_pixel(psoTrg, x, y, apply_rop3(rop, p, s, d) & keep);
      }
    }
  }
  return TRUE;
}

BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  // 0xCCCC depends on the source alone, so EngBitBlt accepts the missing mask and brush.
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

// --- brushes --------------------------------------------------------------------------------------------
ZkBrush::~ZkBrush() {
  // The brush owns its pattern surface, so one pattern handle must not be given to two brushes.
  if (pattern) EngDeleteSurface(pattern);
}

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  if (!pbo || cj == 0) return nullptr;
  ZkBrush* brush = zk_brush(pbo);
  // The trailing parentheses zero the block, and nothrow turns a failed allocation into null. The
  // block's address stays valid when the list grows, because only the owning pointers move.
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[cj]());
  if (!block) return nullptr;
  brush->allocations.push_back(std::move(block));
  return brush->allocations.back().get();
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  if (!pbo) return nullptr;
  if (pbo->pvRbrush) return pbo->pvRbrush;
  ZkBrush* brush = zk_brush(pbo);
  if (pbo->iSolidColor != 0xFFFFFFFF || brush->realize_tried || !brush->device || !brush->pattern) return nullptr;
  // Set before the driver is called, so a refusal is not asked for again and a nested request from
  // inside RealizeBrush returns null instead of recursing.
  brush->realize_tried = true;
  ZkEngDevice* dev = brush->device;
  if (!dev->driver->table.RealizeBrush || !dev->so) return nullptr;
  std::size_t before = brush->allocations.size();
  SURFOBJ* pattern = EngLockSurface(brush->pattern);
  XLATEOBJ* xlate = brush->pattern_xlate ? &brush->pattern_xlate->xo : nullptr;
  BOOL ok = dev->driver->table.RealizeBrush(pbo, dev->so, pattern, nullptr, xlate, brush->hatch);
  // The realization is taken to be the last block allocated during the call. A driver that reports
  // success without allocating through BRUSHOBJ_pvAllocRbrush leaves pvRbrush as it set it.
  if (ok && brush->allocations.size() > before) pbo->pvRbrush = brush->allocations.back().get();
  return pbo->pvRbrush;
}

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) { return pbo ? pbo->iSolidColor : 0xFFFFFFFF; }
