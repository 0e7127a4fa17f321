// Palettes and colour translation (XLATEOBJ), and transforms (XFORMOBJ).
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>

namespace {
std::mutex g_palettes_mutex;
std::map<HPALETTE, ZkPalette> g_palettes;
HPALETTE g_next_palette = 1;

int mask_shift(ULONG mask) { return mask ? std::countr_zero(mask) : 0; }
ULONG mask_max(ULONG mask) { return mask ? mask >> mask_shift(mask) : 0; }

ULONG channel_to_8(ULONG value, ULONG mask) {
  ULONG max = mask_max(mask);
  if (!max) return 0;
  ULONG v = (value & mask) >> mask_shift(mask);
  return (v * 255 + max / 2) / max;
}

ULONG channel_from_8(ULONG v8, ULONG mask) {
  ULONG max = mask_max(mask);
  if (!max) return 0;
  return ((v8 * max + 127) / 255) << mask_shift(mask);
}
}  // namespace

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue) {
  ZkPalette pal;
  pal.mode = iMode;
  switch (iMode) {
    case PAL_INDEXED:
      if (cColors == 0 || cColors > 65536 || !pulColors) return 0;
      pal.colors.assign(pulColors, pulColors + cColors);
      break;
    case PAL_BITFIELDS:
      if (!flRed || !flGreen || !flBlue) return 0;
      pal.masks[0] = flRed;
      pal.masks[1] = flGreen;
      pal.masks[2] = flBlue;
      break;
    case PAL_RGB:
    case PAL_BGR: break;
    default: return 0;
  }
  std::lock_guard lock(g_palettes_mutex);
  HPALETTE h = g_next_palette++;
  g_palettes[h] = std::move(pal);
  return h;
}

BOOL EngDeletePalette(HPALETTE hpal) {
  std::lock_guard lock(g_palettes_mutex);
  return g_palettes.erase(hpal) ? TRUE : FALSE;
}

const ZkPalette* zk_palette_get(HPALETTE hpal) {
  std::lock_guard lock(g_palettes_mutex);
  auto it = g_palettes.find(hpal);
  return it == g_palettes.end() ? nullptr : &it->second;
}

ULONG zk_palette_to_rgb(const ZkPalette& pal, ULONG c) {
  switch (pal.mode) {
    case PAL_INDEXED: return c < pal.colors.size() ? pal.colors[c] & 0xFFFFFF : 0;
    case PAL_RGB: return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    case PAL_BITFIELDS:
      return (channel_to_8(c, pal.masks[0]) << 16) | (channel_to_8(c, pal.masks[1]) << 8) |
             channel_to_8(c, pal.masks[2]);
    default: return c & 0xFFFFFF;
  }
}

ULONG zk_palette_from_rgb(const ZkPalette& pal, ULONG rgb) {
  ULONG r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  switch (pal.mode) {
    case PAL_INDEXED: {
      ULONG best = 0;
      long best_d = -1;
      for (ULONG i = 0; i < pal.colors.size(); ++i) {
        ULONG e = pal.colors[i];
        long dr = static_cast<long>((e >> 16) & 0xFF) - static_cast<long>(r);
        long dg = static_cast<long>((e >> 8) & 0xFF) - static_cast<long>(g);
        long db = static_cast<long>(e & 0xFF) - static_cast<long>(b);
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
          best = i;
          best_d = d;
        }
      }
      return best;
    }
    case PAL_RGB: return (b << 16) | (g << 8) | r;
    case PAL_BITFIELDS:
      return channel_from_8(r, pal.masks[0]) | channel_from_8(g, pal.masks[1]) | channel_from_8(b, pal.masks[2]);
    default: return rgb & 0xFFFFFF;
  }
}

void zk_xlate_init(ZkXlate* xlate, const ZkPalette& src, const ZkPalette& dst) {
  static std::atomic<ULONG> next_uniq{1};
  xlate->src = src;
  xlate->dst = dst;
  xlate->table.clear();
  xlate->xo.iUniq = next_uniq++;
  xlate->xo.iSrcType = static_cast<USHORT>(src.mode);
  xlate->xo.iDstType = static_cast<USHORT>(dst.mode);
  xlate->xo.flXlate = 0;
  bool same = src.mode == dst.mode && src.mode != PAL_INDEXED &&
              (src.mode != PAL_BITFIELDS ||
               (src.masks[0] == dst.masks[0] && src.masks[1] == dst.masks[1] && src.masks[2] == dst.masks[2]));
  if (same) {
    xlate->xo.flXlate = XO_TRIVIAL;
  } else if (src.mode == PAL_INDEXED) {
    for (ULONG c : src.colors) xlate->table.push_back(zk_palette_from_rgb(dst, c & 0xFFFFFF));
    xlate->xo.flXlate = XO_TABLE;
  }
  xlate->xo.cEntries = static_cast<ULONG>(xlate->table.size());
  xlate->xo.pulXlate = xlate->table.empty() ? nullptr : xlate->table.data();
}

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  ZkXlate* x = zk_xlate(pxlo);
  if (pxlo->flXlate & XO_TABLE) return iColor < x->table.size() ? x->table[iColor] : 0;
  return zk_palette_from_rgb(x->dst, zk_palette_to_rgb(x->src, iColor));
}

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  if (!pxlo || (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE)) return 0;
  const ZkPalette& pal = iPal == XO_SRCPALETTE ? zk_xlate(pxlo)->src : zk_xlate(pxlo)->dst;
  std::vector<ULONG> entries = pal.colors;
  if (pal.mode == PAL_BITFIELDS) entries.assign(pal.masks, pal.masks + 3);
  if (!pPal) return static_cast<ULONG>(entries.size());
  ULONG n = std::min<ULONG>(cPal, static_cast<ULONG>(entries.size()));
  for (ULONG i = 0; i < n; ++i) pPal[i] = entries[i];
  return n;
}

// --- transforms --------------------------------------------------------------------------------------
namespace {
ULONG classify(const ZkXform& x) {
  bool linear_identity = x.m11 == 1 && x.m22 == 1 && x.m12 == 0 && x.m21 == 0;
  if (linear_identity) return x.dx == 0 && x.dy == 0 ? GX_IDENTITY : GX_OFFSET;
  return x.m12 == 0 && x.m21 == 0 ? GX_SCALE : GX_GENERAL;
}

LONG round_long(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0L) return 2147483647;
  if (v <= -2147483648.0L) return -2147483647 - 1;
  return static_cast<LONG>(std::lround(v));
}
}  // namespace

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  if (!pxo) return GX_IDENTITY;
  const ZkXform& x = *zk_xform(pxo);
  if (pxform) {
    *pxform = {static_cast<float>(x.m11), static_cast<float>(x.m12), static_cast<float>(x.m21),
               static_cast<float>(x.m22), static_cast<float>(x.dx),  static_cast<float>(x.dy)};
  }
  return classify(x);
}

ULONG XFORMOBJ_iGetFloatObjXform(XFORMOBJ* pxo, FLOATOBJ_XFORM* pxfo) {
  if (!pxo) return GX_IDENTITY;
  const ZkXform& x = *zk_xform(pxo);
  if (pxfo) *pxfo = {{x.m11}, {x.m12}, {x.m21}, {x.m22}, {x.dx}, {x.dy}};
  return classify(x);
}

BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  if (!pxo || (!pvIn && cPoints) || (!pvOut && cPoints) || iMode > XF_INV_FXTOL) return FALSE;
  const ZkXform& x = *zk_xform(pxo);
  bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  long double det = x.m11 * x.m22 - x.m12 * x.m21;
  if (inverse && det == 0) return FALSE;
  auto* in = static_cast<const LONG*>(pvIn);
  auto* out = static_cast<LONG*>(pvOut);
  for (ULONG i = 0; i < cPoints; ++i) {
    long double px = in[2 * i], py = in[2 * i + 1];
    if (iMode == XF_INV_FXTOL) {
      px /= 16;
      py /= 16;
    }
    long double ox, oy;
    if (inverse) {
      long double ux = px - x.dx, uy = py - x.dy;
      ox = (ux * x.m22 - uy * x.m21) / det;
      oy = (uy * x.m11 - ux * x.m12) / det;
    } else {
      ox = px * x.m11 + py * x.m21 + x.dx;
      oy = px * x.m12 + py * x.m22 + x.dy;
    }
    if (iMode == XF_LTOFX) {
      ox *= 16;
      oy *= 16;
    }
    out[2 * i] = round_long(ox);
    out[2 * i + 1] = round_long(oy);
  }
  return TRUE;
}
