// Text and glyph records of the KVT stream.
#include "render-kernel/kvt_textrec.h"

#include "platform/engine/engine.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_operand.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
BOOL local_Codes(PDEV* pdev, ULONG n, const WORD* codes) {
  BYTE buf[512];
  BOOL ok = TRUE;
  for (ULONG i = 0; i < n;) {
    const ULONG k = std::min<ULONG>(n - i, sizeof buf / 2);
    for (ULONG j = 0; j < k; ++j) le_put16(buf + 2 * j, codes[i + j]);
    ok = pswrite(pdev, buf, 2 * k);
    i += k;
  }
  return ok;
}

// The advances of glyphs 2..n against glyph 1, 16-bit or f32.
BOOL local_Advances(PDEV* pdev, BOOL vertical, const GLYPHPOS* g, ULONG n, bool isFloat) {
  BYTE buf[512];
  BOOL ok = TRUE;
  DWORD used = 0;
  auto flush = [&] {
    if (used > 0) ok = pswrite(pdev, buf, used);
    used = 0;
  };
  for (ULONG i = 1; i < n; ++i) {
    const LONG d = vertical ? g[i].ptl.y - g[0].ptl.y : g[i].ptl.x - g[0].ptl.x;
    if (used + 4 > sizeof buf) flush();
    if (isFloat) {
      le_putf32(buf + used, static_cast<float>(d));
      used += 4;
    } else {
      le_put16(buf + used, static_cast<WORD>(d));
      used += 2;
    }
  }
  flush();
  return ok;
}

// Position deltas of an inline run against its first glyph.
BOOL local_Deltas(PDEV* pdev, BYTE mode, const GLYPHPOS* g, ULONG n, bool isFloat) {
  BYTE buf[512];
  BOOL ok = TRUE;
  DWORD used = 0;
  auto put = [&](LONG d) {
    if (used + 4 > sizeof buf) {
      ok = pswrite(pdev, buf, used);
      used = 0;
    }
    if (isFloat) {
      le_putf32(buf + used, static_cast<float>(d));
      used += 4;
    } else {
      le_put16(buf + used, static_cast<WORD>(d));
      used += 2;
    }
  };
  for (ULONG i = 1; i < n; ++i) {
    if (mode != KVT_POSMODE_Y) put(g[i].ptl.x - g[0].ptl.x);
    if (mode != KVT_POSMODE_X) put(g[i].ptl.y - g[0].ptl.y);
  }
  if (used > 0) ok = pswrite(pdev, buf, used);
  return ok;
}

ULONG local_DeltaCount(BYTE mode, ULONG n) { return n <= 1 ? 0 : mode == KVT_POSMODE_FREE ? 2 * (n - 1) : n - 1; }

GLYPHBITS* local_Bits(FONTOBJ* pfo, HGLYPH hg) {
  PVOID pv = nullptr;
  HGLYPH h = hg;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &h, &pv) != 1 || pv == nullptr) return nullptr;
  auto* gd = static_cast<GLYPHDATA*>(pv);
  return gd->gdf.pgb;
}

// Whether a glyph image fits the bitmap form: 16-bit sizes, 8-bit row bytes, 18-bit total.
bool local_BitmapFits(const GLYPHBITS* gb) {
  const LONG w = gb->sizlBitmap.cx, h = gb->sizlBitmap.cy;
  if (w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF || (w + 7) / 8 > 0xFF) return false;
  return kvt_bitmap_glyph_size(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)) <= KVT_GLYPH_MAX_SIZE;
}

BOOL local_Filler(PDEV* pdev, DWORD n, BYTE value) {
  BYTE buf[4];
  std::memset(buf, value, sizeof buf);
  return n > 0 ? pswrite(pdev, buf, n) : TRUE;
}

// The glyph data's first word of an outline.
DWORD local_OutlineWord(DWORD size, const KvtGlyphStyle& s, BOOL grey) {
  DWORD w = size & KVT_GLYPH_SIZE_MASK;
  if (!s.fix16 || s.hostBased) w |= KVT_GLYPH_FLOAT;
  if (grey) w |= KVT_GLYPH_GREY;
  if (s.bold) w |= KVT_GLYPH_BOLD;
  return w;
}
}  // namespace

// --- device fonts -------------------------------------------------------------------------------------
BOOL kvt_setfont(PDEV* pdev, WORD number) {
  KvtPayload p;
  p.u16(number | KVT_DA_FLAG);
  return kvt_putrecord(pdev, KVT_DA, p);
}

BOOL kvt_setfontscale(PDEV* pdev, const LONG matrix[6]) {
  KvtPayload p;
  for (int i = 0; i < 6; ++i) p.i16(matrix[i]);
  return kvt_putrecord(pdev, KVT_DB, p);
}

BOOL kvt_setfontscaleF(PDEV* pdev, const float matrix[6]) {
  KvtPayload p;
  for (int i = 0; i < 6; ++i) p.f32(matrix[i]);
  return kvt_putrecord(pdev, KVT_Db, p);
}

BOOL kvt_drawstringA(PDEV* pdev, POINTL origin, BYTE placement, LONG pitch, ULONG n, const WORD* codes) {
  BOOL ok = TRUE;
  for (ULONG done = 0; done < n;) {
    const ULONG k = std::min<ULONG>(n - done, KVT_STRING_MAX_CHARS);
    const LONG x = origin.x + static_cast<LONG>(done) * pitch;
    KvtPayload p;
    p.i16(x);
    p.i16(origin.y);
    p.u8(placement);
    p.i16(placement == KVT_PLACE_ONE ? 0 : pitch);
    p.u16(2 * k);
    p.u32(KVT_DC_HEAD);
    ok = kvt_putheader(pdev, KVT_DC, KVT_DC_HEAD + 2 * k);
    ok = pswrite(pdev, p.bytes, p.size) && ok;
    ok = local_Codes(pdev, k, codes + done) && ok;
    done += k;
  }
  return ok;
}

BOOL kvt_drawstringAF(PDEV* pdev, float x, float y, BYTE placement, float pitch, ULONG n, const WORD* codes) {
  BOOL ok = TRUE;
  for (ULONG done = 0; done < n;) {
    const ULONG k = std::min<ULONG>(n - done, KVT_STRING_MAX_CHARS);
    KvtPayload p;
    p.f32(x + static_cast<float>(done) * pitch);
    p.f32(y);
    p.u8(placement);
    p.f32(placement == KVT_PLACE_ONE ? 0.0f : pitch);
    p.u16(2 * k);
    p.u32(KVT_Dc_HEAD);
    ok = kvt_putheader(pdev, KVT_Dc, KVT_Dc_HEAD + 2 * k);
    ok = pswrite(pdev, p.bytes, p.size) && ok;
    ok = local_Codes(pdev, k, codes + done) && ok;
    done += k;
  }
  return ok;
}

BOOL kvt_drawstringB(PDEV* pdev, BOOL vertical, const GLYPHPOS* glyphs, ULONG n, const WORD* codes) {
  BOOL ok = TRUE;
  for (ULONG done = 0; done < n;) {
    const ULONG k = std::min<ULONG>(n - done, KVT_STRING_MAX_CHARS);
    const GLYPHPOS* g = glyphs + done;
    KvtPayload p;
    p.i16(g[0].ptl.x);
    p.i16(g[0].ptl.y);
    p.u8(1);
    p.u16(k - 1);
    p.u32(KVT_DD_HEAD);
    p.u16(2 * k);
    p.u32(15 + 2 * k);
    ok = kvt_putheader(pdev, KVT_DD, 15 + 4 * k);
    ok = pswrite(pdev, p.bytes, p.size) && ok;
    ok = local_Advances(pdev, vertical, g, k, false) && ok;
    ok = local_Codes(pdev, k, codes + done) && ok;
    done += k;
  }
  return ok;
}

BOOL kvt_drawstringBF(PDEV* pdev, BOOL vertical, const GLYPHPOS* glyphs, ULONG n, const WORD* codes) {
  BOOL ok = TRUE;
  for (ULONG done = 0; done < n;) {
    const ULONG k = std::min<ULONG>(n - done, KVT_STRING_MAX_CHARS);
    const GLYPHPOS* g = glyphs + done;
    KvtPayload p;
    p.f32(static_cast<float>(g[0].ptl.x));
    p.f32(static_cast<float>(g[0].ptl.y));
    p.u8(1);
    p.u16(k - 1);
    p.u32(KVT_Dd_HEAD);
    p.u16(2 * k);
    p.u32(17 + 4 * k);
    ok = kvt_putheader(pdev, KVT_Dd, 17 + 6 * k);
    ok = pswrite(pdev, p.bytes, p.size) && ok;
    ok = local_Advances(pdev, vertical, g, k, true) && ok;
    ok = local_Codes(pdev, k, codes + done) && ok;
    done += k;
  }
  return ok;
}

// --- glyph data -----------------------------------------------------------------------------------------
DWORD kvt_BitmapGlyphSize(FONTOBJ* pfo, HGLYPH hg) {
  const GLYPHBITS* gb = local_Bits(pfo, hg);
  if (gb == nullptr || !local_BitmapFits(gb)) return 0;
  return kvt_bitmap_glyph_size(static_cast<std::uint32_t>(gb->sizlBitmap.cx),
                               static_cast<std::uint32_t>(gb->sizlBitmap.cy));
}

DWORD kvt_OutlineGlyphSize(const KvtOutline& o, const KvtGlyphStyle& s) {
  const std::size_t extraPoints = s.hostBased ? 2 : 0, extraTypes = s.hostBased ? 4 : 0;
  const std::size_t p = o.points.size() + extraPoints, t = o.types.size() + extraTypes;
  if (p > 0xFFFF || t > 0xFFFF) return 0xFFFFFFFFu;
  const DWORD pointBytes = (s.fix16 && !s.hostBased) ? 4 : 8;
  return kvt_outline_glyph_size(static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(t), pointBytes);
}

BOOL kvt_drawbitmapdata(PDEV* pdev, FONTOBJ* pfo, HGLYPH hg) {
  const GLYPHBITS* gb = local_Bits(pfo, hg);
  if (gb == nullptr || !local_BitmapFits(gb)) return FALSE;
  const DWORD w = static_cast<DWORD>(gb->sizlBitmap.cx), h = static_cast<DWORD>(gb->sizlBitmap.cy);
  const DWORD bpr = (w + 7) / 8, rows = bpr * h;
  const DWORD t = kvt_bitmap_glyph_size(w, h);
  BYTE head[KVT_GLYPH_BITMAP_HEAD];
  be_put32(head, t | KVT_GLYPH_BITMAP);
  be_putf32(head + 4, static_cast<float>(gb->ptlOrigin.x));
  be_putf32(head + 8, static_cast<float>(gb->ptlOrigin.y));
  be_put16(head + 12, h);
  be_put16(head + 14, w);
  head[16] = static_cast<BYTE>(bpr);
  head[17] = 1;
  BOOL ok = pswrite(pdev, head, sizeof head);
  if (rows > 0) ok = pswrite(pdev, gb->aj, rows) && ok;
  return local_Filler(pdev, t - KVT_GLYPH_BITMAP_HEAD - rows, KVT_GLYPH_BITMAP_FILL) && ok;
}

BOOL kvt_drawoutlinedata(PDEV* pdev, const KvtOutline& o, const KvtGlyphStyle& s) {
  const DWORD t = kvt_OutlineGlyphSize(o, s);
  if (t > KVT_GLYPH_MAX_SIZE) return FALSE;
  const bool f32 = !s.fix16 || s.hostBased;
  BYTE head[KVT_GLYPH_OUTLINE_HOST_HEAD];
  DWORD used = 0;
  be_put32(head, local_OutlineWord(t, s, o.grey));
  be_put16(head + 4, static_cast<DWORD>(o.points.size() + (s.hostBased ? 2 : 0)));
  be_put16(head + 6, static_cast<DWORD>(o.types.size() + (s.hostBased ? 4 : 0)));
  used = KVT_GLYPH_OUTLINE_HEAD;
  if (s.hostBased) {
    const float size = static_cast<float>(static_cast<LONG>(s.pointSize + 0.5f));
    for (int i = 0; i < 4; ++i) be_putf32(head + 8 + 4 * i, size);
    used = KVT_GLYPH_OUTLINE_HOST_HEAD;
  }
  BOOL ok = pswrite(pdev, head, used);
  DWORD written = used;
  BYTE buf[512];
  DWORD n = 0;
  auto flush = [&] {
    if (n > 0) ok = pswrite(pdev, buf, n) && ok;
    written += n;
    n = 0;
  };
  for (const POINTFIX& p : o.points) {
    if (n + 8 > sizeof buf) flush();
    if (f32) {
      be_putf32(buf + n, Fix2Float(p.x));
      be_putf32(buf + n + 4, Fix2Float(p.y));
      n += 8;
    } else {
      be_put16(buf + n, static_cast<DWORD>(Fix2Fix16(p.x)) & 0xFFFF);
      be_put16(buf + n + 2, static_cast<DWORD>(Fix2Fix16(p.y)) & 0xFFFF);
      n += 4;
    }
  }
  flush();
  // Types two to a byte, the first in the high nibble; a host-based glyph opens with 1, 5, 1, 5.
  std::vector<BYTE> types;
  if (s.hostBased) types = {1, 5, 1, 5};
  types.insert(types.end(), o.types.begin(), o.types.end());
  for (std::size_t i = 0; i < types.size(); i += 2) {
    if (n + 1 > sizeof buf) flush();
    const BYTE lo = i + 1 < types.size() ? types[i + 1] : 0;
    buf[n++] = static_cast<BYTE>((types[i] << 4) | (lo & 0x0F));
  }
  flush();
  return local_Filler(pdev, t > written ? t - written : 0, KVT_GLYPH_OUTLINE_FILL) && ok;
}

// --- inline glyph records ---------------------------------------------------------------------------------
namespace {
// The header of "DE"/"De"/"DF"/"Df" for n glyphs of d bytes of data.
BOOL local_DirectHeader(PDEV* pdev, BYTE mode, ULONG n, const GLYPHPOS* g, DWORD d) {
  const bool whole = Check2Byte(g[0].ptl.x) && Check2Byte(g[0].ptl.y) &&
                     (n <= 1 || CheckPitchParam(g, n, mode == KVT_POSMODE_FREE ? 3 : mode));
  KvtPayload p;
  if (n == 1) {
    if (whole) {
      p.i16(g[0].ptl.x);
      p.i16(g[0].ptl.y);
      p.u8(1);
      p.i16(0);
      p.i16(0);
      p.u16(1);
      p.u32(KVT_DE_HEAD);
      p.u32(d);
      BOOL ok = kvt_putheader(pdev, KVT_DE, KVT_DE_HEAD + d);
      return pswrite(pdev, p.bytes, p.size) && ok;
    }
    p.f32(static_cast<float>(g[0].ptl.x));
    p.f32(static_cast<float>(g[0].ptl.y));
    p.u8(1);
    p.u32(0);
    p.u32(0);
    p.u16(1);
    p.u32(KVT_De_HEAD);
    p.u32(d);
    BOOL ok = kvt_putheader(pdev, KVT_De, KVT_De_HEAD + d);
    return pswrite(pdev, p.bytes, p.size) && ok;
  }
  const ULONG m = local_DeltaCount(mode, n);
  BOOL ok;
  if (whole) {
    p.i16(g[0].ptl.x);
    p.i16(g[0].ptl.y);
    p.u8(1);
    p.u8(mode);
    p.u16(m);
    p.u32(KVT_DF_HEAD);
    p.u32(KVT_DF_HEAD + 2 * m);
    p.u32(d);
    ok = kvt_putheader(pdev, KVT_DF, KVT_DF_HEAD + 2 * m + d);
  } else {
    p.f32(static_cast<float>(g[0].ptl.x));
    p.f32(static_cast<float>(g[0].ptl.y));
    p.u8(1);
    p.u8(mode);
    p.u16(m);
    p.u32(KVT_Df_HEAD);
    p.u32(KVT_Df_HEAD + 4 * m);
    p.u32(d);
    ok = kvt_putheader(pdev, KVT_Df, KVT_Df_HEAD + 4 * m + d);
  }
  ok = pswrite(pdev, p.bytes, p.size) && ok;
  return local_Deltas(pdev, mode, g, n, !whole) && ok;
}
}  // namespace

BOOL kvt_drawbitmapB(PDEV* pdev, FONTOBJ* pfo, BYTE mode, ULONG n, const GLYPHPOS* glyphs) {
  if (n == 0) return TRUE;
  ULONGLONG d = 0;
  for (ULONG i = 0; i < n; ++i) {
    const DWORD t = kvt_BitmapGlyphSize(pfo, glyphs[i].hg);
    if (t == 0) return FALSE;
    d += t;
  }
  if (d > 0xFFFFFFF0ull) return FALSE;
  BOOL ok = local_DirectHeader(pdev, mode, n, glyphs, static_cast<DWORD>(d));
  for (ULONG i = 0; i < n; ++i) {
    // Taken once already: a refusal now would leave the record short.
    if (!kvt_drawbitmapdata(pdev, pfo, glyphs[i].hg)) {
      pdev->job.flags |= KVT_DF_BROKEN;
      return FALSE;
    }
  }
  return ok;
}

BOOL kvt_drawoutlineB(PDEV* pdev, BYTE mode, ULONG n, const GLYPHPOS* glyphs, const KvtOutline* outlines,
                      const KvtGlyphStyle& style) {
  if (n == 0) return TRUE;
  ULONGLONG d = 0;
  for (ULONG i = 0; i < n; ++i) {
    const DWORD t = kvt_OutlineGlyphSize(outlines[i], style);
    if (t > KVT_GLYPH_MAX_SIZE) return FALSE;
    d += t;
  }
  if (d > 0xFFFFFFF0ull) return FALSE;
  BOOL ok = local_DirectHeader(pdev, mode, n, glyphs, static_cast<DWORD>(d));
  for (ULONG i = 0; i < n; ++i) ok = kvt_drawoutlinedata(pdev, outlines[i], style) && ok;
  return ok;
}

// --- character memory ---------------------------------------------------------------------------------------
BOOL kvt_registchar(PDEV* pdev, DWORD address, DWORD size) {
  KvtPayload p;
  p.u32(address);
  p.u32(size);
  p.u32(KVT_DH_HEAD);
  BOOL ok = kvt_putheader(pdev, KVT_DH, KVT_DH_HEAD + size);
  return pswrite(pdev, p.bytes, p.size) && ok;
}

BOOL kvt_registcharb(PDEV* pdev, DWORD address, DWORD size) {
  KvtPayload p;
  p.u16(address / KVT_CHARMEM_UNIT);
  p.u32(size);
  p.u32(KVT_DL_HEAD);
  BOOL ok = kvt_putheader(pdev, KVT_DL, KVT_DL_HEAD + size);
  return pswrite(pdev, p.bytes, p.size) && ok;
}

BOOL kvt_showchar(PDEV* pdev, DWORD address, LONG x, LONG y) {
  KvtPayload p;
  p.i16(x);
  p.i16(y);
  p.u32(address);
  return kvt_putrecord(pdev, KVT_DI, p);
}

BOOL kvt_showcharF(PDEV* pdev, DWORD address, float x, float y) {
  KvtPayload p;
  p.f32(x);
  p.f32(y);
  p.u32(address);
  return kvt_putrecord(pdev, KVT_Di, p);
}

BOOL kvt_showcharb(PDEV* pdev, DWORD address, LONG x, LONG y) {
  KvtPayload p;
  p.i16(x);
  p.i16(y);
  p.u16(address / KVT_CHARMEM_UNIT);
  return kvt_putrecord(pdev, KVT_DM, p);
}

BOOL kvt_showcharbF(PDEV* pdev, DWORD address, float x, float y) {
  KvtPayload p;
  p.f32(x);
  p.f32(y);
  p.u16(address / KVT_CHARMEM_UNIT);
  return kvt_putrecord(pdev, KVT_Dm, p);
}
