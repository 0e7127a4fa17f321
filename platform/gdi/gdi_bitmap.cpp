// Bitmaps, device-independent bitmaps and the blits with their conversion
// rules:
// - colour to monochrome: a source pixel equal to the source DC's background
//   colour becomes 1 (white), every other pixel 0 (black);
// - monochrome to colour: 0 becomes the destination DC's text colour, 1 its
//   background colour;
// - colour to 8 bits: the nearest entry of the bitmap's colour table (exact
//   matches first, lowest index on ties).
// Raster operations work on the stored values: colour bits at 32 bits per
// pixel, table indices at 8, bits at 1.
#include "platform/gdi/gdi_private.h"

#include "platform/base/winerror.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

constexpr RGBQUAD kVga16[16] = {{0, 0, 0, 0},     {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
                                {128, 0, 0, 0},   {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
                                {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},   {0, 255, 255, 0},
                                {255, 0, 0, 0},   {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

// Upper bound on width times height for new bitmaps and decoded DIBs. Callers compare the width
// with kMaxPixels / height, so the product is not formed before it is known to fit. 8192 x 8192
// just passes (67108864 / 8192 = 8192); 8193 x 8192 is refused.
constexpr long kMaxPixels = 64L * 1024 * 1024;

// Looks up a DC and records ERROR_INVALID_HANDLE on failure, so callers can simply return their
// own failure value.
std::shared_ptr<GdiDc> dc_or_fail(HDC h) {
  auto dc = gdi_dc(h);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Wraps a raster in a GdiBitmap and enters it in the handle table. The raster is shared, not
// copied, so the object and other holders of the pointer see the same pixels.
HBITMAP insert_bitmap(std::shared_ptr<ZkRaster> s) {
  auto b = std::make_shared<GdiBitmap>();
  b->surface = std::move(s);
  return static_cast<HBITMAP>(gdi_insert(b));
}

// Bytes per DIB row, rounded up to a multiple of 4. For w = 10 at 1 bit: (10 + 31) / 32 = 1, so 4
// bytes; for w = 3 at 24 bits: (72 + 31) / 32 = 3, so 12 bytes.
size_t dib_stride(long w, int bpp) { return static_cast<size_t>(((w * bpp + 31) / 32) * 4); }

// Depth a new bitmap takes to match the DC. A memory DC answers with the depth of its current
// surface, or 1 when it has none; a printer DC counts as 32 bits; other DCs use their surface or,
// lacking one, the display depth.
int compatible_bpp(const GdiDc& dc) {
  if (dc.type == GdiDc::Type::memory) {
    auto s = gdi_dc_surface(dc);
    return s ? s->bpp : 1;
  }
  if (dc.type == GdiDc::Type::printer) return 32;
  return dc.surface ? dc.surface->bpp : zk_gdi_display_depth();
}

// The colours of a DIB's colour table (DIB_PAL_COLORS: indices into the DC's palette).
bool dib_colours(const BITMAPINFO* bmi, UINT usage, const GdiDc* dc, int count, std::vector<COLORREF>* out) {
  out->clear();
  // The table starts directly behind the header, whose real length is biSize, not
  // sizeof(BITMAPINFOHEADER). Entries are copied out with memcpy because the address need not be
  // aligned. The count is not checked against the buffer here, so the caller must know that the
  // entries exist.
  const std::uint8_t* table = reinterpret_cast<const std::uint8_t*>(bmi) + bmi->bmiHeader.biSize;
  for (int i = 0; i < count; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      std::memcpy(&index, table + 2 * i, 2);
      // Palette indices need a DC to resolve against; without one the entry becomes black.
      out->push_back(dc ? gdi_resolve(*dc, PALETTEINDEX(index)) : 0);
    } else {
      RGBQUAD q;
      std::memcpy(&q, table + 4 * i, 4);
      out->push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    }
  }
  return true;
}

// Number of colour table entries stored behind the header. Up to 8 bits, a biClrUsed of 0 means
// the full table (256 at 8 bits) and larger values are capped at that size. Above 8 bits a table
// is optional and capped at 256; with BI_BITFIELDS none is counted.
int dib_table_count(const BITMAPINFOHEADER& h) {
  if (h.biBitCount <= 8) return h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount)) : 1 << h.biBitCount;
  return h.biCompression == BI_BITFIELDS ? 0 : static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
}

// Position of the lowest set bit: 0x7C00 gives 10. The test for zero ends the loop for an empty
// mask, which gives 0.
int mask_shift(DWORD m) {
  int s = 0;
  while (m && !(m & 1)) m >>= 1, ++s;
  return s;
}
// Length of the run of ones starting at the lowest set bit: 0x7C00 shifted down by 10 is 0x1F, so
// 5. An empty mask gives 0, which scale_to_8 turns into a channel value of 0.
int mask_bits(DWORD m) {
  m >>= mask_shift(m);
  int n = 0;
  while (m & 1) m >>= 1, ++n;
  return n;
}
// Stretches a channel of the given width to 0..255 with rounding, so the largest input maps to
// 255. With 5 bits, 31 gives (7905 + 15) / 31 = 255 and 16 gives (4080 + 15) / 31 = 132. Channels
// of 8 or more bits keep their top 8.
BYTE scale_to_8(DWORD v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
  return static_cast<BYTE>((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

// Decodes DIB rows into colours, rows top-down. Checks the header; bits must
// hold every row (the caller checked its size when it comes from outside).
bool decode_dib(const BITMAPINFO* bmi, const void* bits, UINT usage, const GdiDc* dc, std::vector<COLORREF>* px,
                int* w_out, int* h_out, std::string* why) {
  auto bad = [&](const char* r) {
    if (why) *why = r;
    return false;
  };
  if (!bmi || !bits) return bad("no header or bits");
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124) return bad("unknown header size");
  // A height of 0 has to be refused before the size check below, which divides by the height.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return bad("bad dimensions");
  // The height is widened to long before the sign change. A negative biHeight marks a top-down
  // DIB, and hh is the row count either way.
  long w = h.biWidth, hh = h.biHeight < 0 ? -static_cast<long>(h.biHeight) : h.biHeight;
  if (w > kMaxPixels / hh) return bad("too large");
  int bpp = h.biBitCount;
  if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) return bad("unsupported bit count");
  if (!(h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))))
    return bad("compressed bitmaps are not supported");
  std::vector<COLORREF> table;
  if (bpp <= 8) dib_colours(bmi, usage, dc, dib_table_count(h), &table);
  DWORD masks[3] = {0, 0, 0};
  if (h.biCompression == BI_BITFIELDS) {
    // Larger headers carry the masks inside, at offset 40; a plain header has them behind it.
    std::memcpy(masks, reinterpret_cast<const std::uint8_t*>(bmi) + (h.biSize >= 52 ? 40 : h.biSize), 12);
  } else if (bpp == 16) {
    // Default layout for 16 bits without explicit masks: 5 bits per channel, red highest, top bit
    // unused.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    // Default layout for 32 bits: blue in the lowest byte, then green and red; the top byte is
    // ignored.
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  size_t stride = dib_stride(w, bpp);
  const std::uint8_t* b = static_cast<const std::uint8_t*>(bits);
  px->assign(static_cast<size_t>(w * hh), 0);
  for (long row = 0; row < hh; ++row) {
    // Row `row` in memory is the image's row counted from the bottom unless the height is
    // negative. With hh = 4, the first stored row of a bottom-up DIB becomes y = 3.
    long y = h.biHeight < 0 ? row : hh - 1 - row;
    const std::uint8_t* line = b + stride * static_cast<size_t>(row);
    for (long x = 0; x < w; ++x) {
      COLORREF c = 0;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          // Pixels are packed with the leftmost one in the highest bits. At 4 bits per = 2, so x =
          // 4 reads byte 2 shifted by 4 (the high half) and x = 5 reads byte 2 shifted by 0 (the
          // low half).
          int per = 8 / bpp;
          int v = (line[x / per] >> ((per - 1 - x % per) * bpp)) & ((1 << bpp) - 1);
          // A table shortened by biClrUsed can be smaller than the largest index; pixels beyond
          // its end become black instead of reading past the vector.
          c = v < static_cast<int>(table.size()) ? table[static_cast<size_t>(v)] : 0;
          break;
        }
        case 16:
        case 32: {
          // The value is assembled byte by byte, low byte first, so it depends neither on
          // alignment nor on the machine's byte order. The highest byte is cast before its shift
          // to keep it out of the sign bit of an int.
          DWORD v = bpp == 16 ? static_cast<DWORD>(line[2 * x] | line[2 * x + 1] << 8)
                              : static_cast<DWORD>(line[4 * x] | line[4 * x + 1] << 8 | line[4 * x + 2] << 16 |
                                                   static_cast<DWORD>(line[4 * x + 3]) << 24);
          // Isolates the channel, moves it down to bit 0 and scales it. With the default 16-bit
          // masks, v = 0x7C00 gives 31 in red, 5 bits wide, and so 255; green and blue stay 0.
          BYTE r = scale_to_8((v & masks[0]) >> mask_shift(masks[0]), mask_bits(masks[0]));
          BYTE g = scale_to_8((v & masks[1]) >> mask_shift(masks[1]), mask_bits(masks[1]));
          BYTE bl = scale_to_8((v & masks[2]) >> mask_shift(masks[2]), mask_bits(masks[2]));
          c = RGB(r, g, bl);
          break;
        }
        case 24: c = RGB(line[3 * x + 2], line[3 * x + 1], line[3 * x]); break;
      }
      (*px)[static_cast<size_t>(y * w + x)] = c;
    }
  }
  *w_out = static_cast<int>(w);
  *h_out = static_cast<int>(hh);
  return true;
}

// Byte size of the pixel rows. The header must have been checked for a positive width and a
// bounded size first, as gdi_packed_dib does, since nothing is checked here.
size_t dib_bits_size(const BITMAPINFOHEADER& h) {
  long hh = h.biHeight < 0 ? -static_cast<long>(h.biHeight) : h.biHeight;
  return dib_stride(h.biWidth, h.biBitCount) * static_cast<size_t>(hh);
}

// Converts a value of one surface into the format of another under the two DCs' colours.
struct Converter {
  // Both rasters are held by reference, so they must outlive the converter. The destination's
  // colour table must also be final before construction, because dst_fg, dst_bg and the lookup
  // table are computed from it there.
  const ZkRaster& src;
  const ZkRaster& dst;
  COLORREF src_bk;
  std::uint32_t dst_fg;
  std::uint32_t dst_bg;
  // True when stored values can be copied unchanged: equal depths and, at 8 bits, identical colour
  // tables. Two 8-bit surfaces with different tables need their indices translated.
  bool identity;
  std::vector<std::uint32_t> lut;  // 8-bit sources
  std::unordered_map<std::uint32_t, std::uint32_t> cache;

  // Without a source DC the background counts as white, which decides what becomes 1 in a
  // conversion from colour to monochrome. Text and background colours come from the destination DC
  // and are turned into stored values once, not per pixel.
  Converter(const ZkRaster& s, const GdiDc* sdc, const ZkRaster& d, const GdiDc& ddc)
      : src(s), dst(d), src_bk(sdc ? gdi_resolve(*sdc, sdc->st.bk) : RGB(255, 255, 255)),
        dst_fg(d.value_of(gdi_resolve(ddc, ddc.st.text))), dst_bg(d.value_of(gdi_resolve(ddc, ddc.st.bk))),
        identity(s.bpp == d.bpp && (s.bpp != 8 || std::memcmp(s.table.data(), d.table.data(), sizeof s.table) == 0)) {
    // An 8-bit source has just 256 possible values, so they are all converted up front, sparing a
    // colour search per pixel.
    if (!identity && s.bpp == 8) {
      lut.resize(256);
      for (std::uint32_t i = 0; i < 256; ++i) lut[i] = slow(i);
    }
  }
  // The uncached conversion. The order of the tests matters: a pair of monochrome surfaces keeps
  // its bits, and a monochrome source takes the DC colours before its value is looked at as a
  // colour.
  std::uint32_t slow(std::uint32_t v) {
    if (dst.bpp == 1 && src.bpp == 1) return v;
    if (src.bpp == 1) return v ? dst_bg : dst_fg;
    COLORREF c = src.colour_of(v);
    if (dst.bpp == 1) return c == src_bk ? 1 : 0;
    return dst.value_of(c);
  }
  std::uint32_t operator()(std::uint32_t v) {
    if (identity) return v;
    if (!lut.empty()) return lut[v & 0xFF];
    // These conversions are cheap enough to repeat. What falls through to the cache is a 32-bit
    // source going to 8 or 1 bits, where images tend to repeat colours.
    if (dst.bpp == 32 || src.bpp == 1) return slow(v);
    auto it = cache.find(v);
    if (it != cache.end()) return it->second;
    std::uint32_t r = slow(v);
    cache.emplace(v, r);
    return r;
  }
};

// Common path of BitBlt, StretchBlt and PatBlt. It works out which operands the raster operation
// reads, records the call for a printer DC, or else reads and converts the source block and then
// combines it with brush and destination pixel by pixel.
bool blit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop, const char* name) {
  auto dst = dc_or_fail(hdst);
  if (!dst) return false;
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  // Bit i of the code is the result for the operand combination i = 4P + 2S + D. The source
  // matters if some pair of bits differing just in S is unequal: 0x33 selects the bits with S = 0,
  // and the shift by 2 brings their partners there. For 0xCC, 0x33 ^ 0xCC = 0xFF, so the source is
  // read.
  bool uses_src = (((code >> 2) ^ code) & 0x33) != 0;
  // The same test for the pattern, comparing the lower four bits (P = 0) with the upper four. For
  // 0xF0, 0x0F ^ 0xF0 = 0xFF, so the brush is needed; for 0xCC the masked result is 0.
  bool uses_pat = (((code >> 4) ^ code) & 0x0F) != 0;
  // A printer DC gets a text record of the logical rectangle and the operation. This comes before
  // the target and source lookups, so neither is needed for it.
  if (dst->printer) {
    gdi_record(*dst, std::string(name) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                         " " + std::to_string(h) + " rop=" + gdi_hex(rop));
    return true;
  }
  Target t;
  if (!gdi_target(*dst, &t)) return false;
  std::shared_ptr<GdiDc> src;
  std::shared_ptr<ZkRaster> ssurf;
  Target st;
  if (uses_src) {
    src = dc_or_fail(hsrc);
    if (!src || !gdi_target(*src, &st)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    ssurf = gdi_dc_surface(*src);
  }
  if (w == 0 || h == 0) return true;
  POINT d0 = gdi_to_device(*dst, x, y);
  int dw = std::abs(w), dh = std::abs(h);
  // A negative extent reaches to the left of or above the origin. With d0.x = 10 and w = -4 the
  // columns 6 to 9 are covered.
  int dx0 = w < 0 ? d0.x + w : d0.x, dy0 = h < 0 ? d0.y + h : d0.y;
  // Source pixels are read first, so an overlapping copy within one bitmap is exact.
  std::vector<std::uint32_t> srcpx;
  // Marks the pixels whose source position lies within the source bounds. The others stay false
  // and leave the destination as it is.
  std::vector<bool> srcok;
  if (uses_src) {
    if (sw == 0 || sh == 0) return true;
    POINT s0 = gdi_to_device(*src, sx, sy);
    int aw = std::abs(sw), ah = std::abs(sh);
    int sx0 = sw < 0 ? s0.x + sw : s0.x, sy0 = sh < 0 ? s0.y + sh : s0.y;
    // Mirroring depends on the signs differing. If source and destination extents are both
    // negative, the two reversals cancel out.
    bool flip_x = (w < 0) != (sw < 0), flip_y = (h < 0) != (sh < 0);
    Converter conv(*ssurf, src.get(), *t.s, *dst);
    srcpx.resize(static_cast<size_t>(dw) * dh);
    srcok.resize(static_cast<size_t>(dw) * dh);
    for (int j = 0; j < dh; ++j) {
      // Samples at the centre of the destination pixel. Enlarging 2 rows to 4 picks 0, 0, 1, 1;
      // shrinking 4 to 2 picks rows 1 and 3; with equal sizes the result is j itself. The long
      // factors keep the product from being computed in int.
      int sj = static_cast<int>((2L * j + 1) * ah / (2L * dh));
      if (flip_y) sj = ah - 1 - sj;
      int syy = sy0 + sj + st.oy;
      for (int i = 0; i < dw; ++i) {
        int si = static_cast<int>((2L * i + 1) * aw / (2L * dw));
        if (flip_x) si = aw - 1 - si;
        int sxx = sx0 + si + st.ox;
        size_t k = static_cast<size_t>(j) * dw + i;
        if (sxx < st.bound.left || sxx >= st.bound.right || syy < st.bound.top || syy >= st.bound.bottom) continue;
        srcpx[k] = conv(ssurf->get(sxx, syy));
        srcok[k] = true;
      }
    }
  }
  BrushPaint pat;
  if (uses_pat) pat = gdi_brush_paint(*dst, t, dst->st.brush);
  // Operations that invert set bits above the surface's depth, so results are cut to the valid
  // bits before being stored.
  std::uint32_t mask = gdi_value_mask(t.s->bpp);
  for (int j = 0; j < dh; ++j) {
    int yy = dy0 + j + t.oy;
    for (int i = 0; i < dw; ++i) {
      int xx = dx0 + i + t.ox;
      if (!t.visible(xx, yy)) continue;
      size_t k = static_cast<size_t>(j) * dw + i;
      if (uses_src && !srcok[k]) continue;
      // For operations that combine the brush with other operands, a hollow brush takes part as 0;
      // the plain pattern copy is skipped on the next line.
      std::uint32_t p = uses_pat ? (pat.null ? 0 : pat.at(xx, yy)) : 0;
      if (uses_pat && pat.null && code == 0xF0) continue;  // a hollow brush paints nothing
      std::uint32_t s = uses_src ? srcpx[k] : 0;
      std::uint32_t d = t.s->get(xx, yy);
      t.s->set(xx, yy, gdi_rop3(code, p, s, d) & mask);
    }
  }
  return true;
}

// Writes one surface row in DIB format. Depths up to 8 bits OR their indices into the bytes, so
// the output row must be zeroed beforehand, as GetDIBits does.
void encode_row(const ZkRaster& s, int y, int bpp, const std::vector<RGBQUAD>& table, std::uint8_t* out) {
  auto nearest = [&](COLORREF c) {
    int best = 0;
    long bd = -1;
    for (size_t i = 0; i < table.size(); ++i) {
      long dr = table[i].rgbRed - GetRValue(c), dg = table[i].rgbGreen - GetGValue(c), db = table[i].rgbBlue - GetBValue(c);
      long d = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest index on ties, and an exact match ends the search.
      // A distance of -1 stands for nothing found yet.
      if (bd < 0 || d < bd) {
        bd = d, best = static_cast<int>(i);
        if (d == 0) break;
      }
    }
    return best;
  };
  std::unordered_map<COLORREF, int> cache;
  for (int x = 0; x < s.width; ++x) {
    std::uint32_t v = s.get(x, y);
    COLORREF c = s.colour_of(v);
    switch (bpp) {
      case 1:
      case 4:
      case 8: {
        int index;
        // With equal depths the stored index or bit is passed on without a colour search. At 8
        // bits this relies on output_table returning the surface's own table; duplicate colours
        // thereby keep their separate indices.
        if (bpp == 8 && s.bpp == 8) index = static_cast<int>(v & 0xFF);
        else if (bpp == 1 && s.bpp == 1) index = static_cast<int>(v);
        else {
          auto it = cache.find(c);
          index = it != cache.end() ? it->second : (cache[c] = nearest(c));
        }
        int per = 8 / bpp;
        out[x / per] = static_cast<std::uint8_t>(out[x / per] | index << ((per - 1 - x % per) * bpp));
        break;
      }
      case 16: {
        // Keeps the top 5 bits of each channel, red highest, matching the masks decode_dib assumes
        // for 16 bits. White becomes 31 << 10 | 31 << 5 | 31 = 0x7FFF, stored low byte first.
        WORD p = static_cast<WORD>((GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | GetBValue(c) >> 3);
        out[2 * x] = static_cast<std::uint8_t>(p), out[2 * x + 1] = static_cast<std::uint8_t>(p >> 8);
        break;
      }
      case 24: out[3 * x] = GetBValue(c), out[3 * x + 1] = GetGValue(c), out[3 * x + 2] = GetRValue(c); break;
      case 32: out[4 * x] = GetBValue(c), out[4 * x + 1] = GetGValue(c), out[4 * x + 2] = GetRValue(c), out[4 * x + 3] = 0; break;
    }
  }
}

// Colour table that GetDIBits writes behind the header and encode_row matches against; both must
// use the same one for the indices to make sense. It is empty above 8 bits.
std::vector<RGBQUAD> output_table(const ZkRaster& s, int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) t = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  else if (bpp == 4) t.assign(kVga16, kVga16 + 16);
  else if (bpp == 8) {
    if (s.bpp == 8) t.assign(s.table.begin(), s.table.end());
    else t.assign(zk_gdi_system_colours().begin(), zk_gdi_system_colours().end());
  }
  return t;
}

}  // namespace

// --- raster operation helpers --------------------------------------------------------
std::uint32_t gdi_rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {  // the frequent ones directly
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x55: return ~d;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return ~0u;
  }
  // General case: each set bit i adds the term for its operand combination, working on all 32 bits
  // at once. Code 0x5A has bits 1, 3, 4 and 6 set, the cases where P and D differ, and so yields p
  // ^ d. The result is not cut to the surface's depth; callers apply gdi_value_mask.
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

std::uint32_t gdi_rop2(int code, std::uint32_t p, std::uint32_t d) {
  // The mode numbers start at 1, so code - 1 is the truth table over 2P + D. R2_XORPEN is 7,
  // giving 6 = binary 0110: bits 1 and 2, where pen and destination differ. Codes outside 1..16
  // act as R2_COPYPEN.
  int table = code - 1;
  if (table < 0 || table > 15) table = R2_COPYPEN - 1;
  std::uint32_t r = 0;
  for (int i = 0; i < 4; ++i)
    if (table & (1 << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  return r;
}

// Valid bits of a stored value. At 32 bits per pixel just the 24 colour bits count.
std::uint32_t gdi_value_mask(int bpp) { return bpp == 1 ? 1u : bpp == 8 ? 0xFFu : 0xFFFFFFu; }

std::uint32_t BrushPaint::at(int x, int y) const {
  if (!pattern) return solid;
  // Tiles the pattern from its origin. The remainder in C++ takes the sign of the dividend, so
  // positions left of or above the origin need a correction: for width 8, -3 % 8 is -3 and becomes
  // 5.
  int px = (x - org_x) % pattern->width, py = (y - org_y) % pattern->height;
  if (px < 0) px += pattern->width;
  if (py < 0) py += pattern->height;
  return pattern->get(px, py);
}

// Prepares a brush for a target so that at() yields values already in the surface's format, ready
// for the raster operations. A handle that is no brush, or a BS_NULL brush, returns the default
// object, whose null flag callers test.
BrushPaint gdi_brush_paint(const GdiDc& dc, const Target& t, HGDIOBJ h) {
  BrushPaint bp;
  auto b = gdi_get_as<GdiBrush>(h, GdiKind::brush);
  if (!b || b->style == BS_NULL) return bp;
  bp.null = false;
  if (b->sys_colour >= 0) {
    bp.solid = t.s->value_of(GetSysColor(b->sys_colour));
  } else if (b->style == BS_PATTERN && b->pattern) {
    auto conv = std::make_shared<ZkRaster>(b->pattern->width, b->pattern->height, t.s->bpp);
    // The table must be set before the Converter is built, which computes its values against it.
    // Sharing the target's table makes the pattern's indices valid on the target.
    conv->table = t.s->table;
    Converter c(*b->pattern, nullptr, *conv, dc);
    for (int yy = 0; yy < conv->height; ++yy)
      for (int xx = 0; xx < conv->width; ++xx) conv->set(xx, yy, c(b->pattern->get(xx, yy)));
    bp.pattern = conv;
    // The tile origin is kept in surface coordinates, since at() is called with those; hence the
    // target's offset is added to the DC's brush origin.
    bp.org_x = t.ox + dc.st.brush_org.x;
    bp.org_y = t.oy + dc.st.brush_org.y;
  } else {
    bp.solid = t.s->value_of(gdi_resolve(dc, b->colour));
  }
  return bp;
}

// Fills a rectangle given in device coordinates. A null brush or a rectangle wholly outside the
// bounds counts as success with nothing drawn. The source operand is passed as 0, so the operation
// should be one that ignores it.
bool gdi_fill_device_rect(GdiDc& dc, RECT r, HGDIOBJ brush, std::uint8_t rop3) {
  Target t;
  if (!gdi_target(dc, &t)) return false;
  BrushPaint bp = gdi_brush_paint(dc, t, brush);
  if (bp.null) return true;
  RECT s{r.left + t.ox, r.top + t.oy, r.right + t.ox, r.bottom + t.oy};
  if (!t.clip_to_bound(&s)) return true;
  std::uint32_t mask = gdi_value_mask(t.s->bpp);
  for (int y = s.top; y < s.bottom; ++y)
    for (int x = s.left; x < s.right; ++x) {
      // The rectangle has already been cut to the bounds, so the per-pixel test is spent just on
      // targets with a clip region.
      if (t.has_clip && !t.visible(x, y)) continue;
      t.s->set(x, y, gdi_rop3(rop3, bp.at(x, y), 0, t.s->get(x, y)) & mask);
    }
  return true;
}

// Draws one pixel with the DC's binary raster mode. Coordinates are device ones; the value must
// already be in the surface's format.
void gdi_plot(const GdiDc& dc, const Target& t, int dx, int dy, std::uint32_t value) {
  int x = dx + t.ox, y = dy + t.oy;
  if (!t.visible(x, y)) return;
  t.s->set(x, y, gdi_rop2(dc.st.rop2, value, t.s->get(x, y)) & gdi_value_mask(t.s->bpp));
}

// --- bitmap objects ------------------------------------------------------------------
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
  if (w < 0 || h < 0 || planes != 1 || !(bpp == 1 || bpp == 8 || bpp == 32) ||
      (h > 0 && static_cast<long>(w) > kMaxPixels / h)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty bitmap is answered with a stock object instead of a new raster.
  if (w == 0 || h == 0) return static_cast<HBITMAP>(gdi_stock(1000));
  auto s = std::make_shared<ZkRaster>(w, h, static_cast<int>(bpp));
  if (bits) {
    // Device-bitmap rows: top-down, each padded to a multiple of 16 bits.
    const std::uint8_t* b = static_cast<const std::uint8_t*>(bits);
    // Rows here are padded to 2 bytes, unlike the 4 of a DIB: 10 pixels at 1 bit take (10 + 15) /
    // 16 * 2 = 2 bytes.
    size_t stride = static_cast<size_t>(((w * static_cast<int>(bpp) + 15) / 16) * 2);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* line = b + stride * static_cast<size_t>(y);
      for (int x = 0; x < w; ++x) {
        if (bpp == 1) s->set(x, y, (line[x / 8] >> (7 - x % 8)) & 1);
        else if (bpp == 8) s->set(x, y, line[x]);
        else s->set(x, y, RGB(line[4 * x + 2], line[4 * x + 1], line[4 * x]));
      }
    }
  }
  return insert_bitmap(s);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return nullptr;
  int bpp = compatible_bpp(*dc);
  if (cx <= 0 || cy <= 0) return static_cast<HBITMAP>(gdi_stock(1000));
  if (static_cast<long>(cx) > kMaxPixels / cy) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto s = std::make_shared<ZkRaster>(cx, cy, bpp);
  // Taking over the table of the DC's surface lets blits between the two copy indices directly, as
  // long as the tables stay equal.
  if (bpp == 8) {
    auto cur = gdi_dc_surface(*dc);
    if (cur && cur->bpp == 8) s->table = cur->table;
  }
  return insert_bitmap(s);
}

// Decodes a DIB into a new raster of the wanted depth. Returns null if the header is refused, with
// the reason in why when that is given; bits must hold the full image.
std::shared_ptr<ZkRaster> gdi_dib_to_surface(const BITMAPINFO* bmi, const void* bits, UINT usage, const GdiDc* dc,
                                             int target_bpp, std::string* why) {
  std::vector<COLORREF> px;
  int w, h;
  if (!decode_dib(bmi, bits, usage, dc, &px, &w, &h, why)) return nullptr;
  auto s = std::make_shared<ZkRaster>(w, h, target_bpp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->set(x, y, s->value_of(px[static_cast<size_t>(y) * w + x]));
  return s;
}

// Splits a DIB held in one block into header and pixel pointers after checking that header, table
// and rows fit. The results point into the given bytes, so these must stay alive while they are
// used.
bool gdi_packed_dib(std::span<const std::uint8_t> dib, const BITMAPINFO** bmi, const void** bits) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biSize > dib.size()) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return false;
  if (!(h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 || h.biBitCount == 24 ||
        h.biBitCount == 32))
    return false;
  long hh = h.biHeight < 0 ? -static_cast<long>(h.biHeight) : h.biHeight;
  if (h.biWidth > kMaxPixels / hh) return false;
  // Masks count as 12 extra bytes just for headers too short to contain them. A 40-byte header at
  // 8 bits with biClrUsed 0 has 256 * 4 = 1024 table bytes, so its pixels start at offset 1064.
  size_t table = static_cast<size_t>(dib_table_count(h)) * 4 + (h.biCompression == BI_BITFIELDS && h.biSize < 52 ? 12 : 0);
  size_t need = h.biSize + table;
  // The first test must come first: it ensures that the subtraction in the second cannot wrap
  // around.
  if (need > dib.size() || dib_bits_size(h) > dib.size() - need) return false;
  *bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
  *bits = dib.data() + need;
  return true;
}

bool zk_dib_check(std::span<const std::uint8_t> dib) {
  const BITMAPINFO* bmi;
  const void* bits;
  return gdi_packed_dib(dib, &bmi, &bits) && (bmi->bmiHeader.biCompression == BI_RGB || bmi->bmiHeader.biCompression == BI_BITFIELDS);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  auto dc = hdc ? dc_or_fail(hdc) : nullptr;
  if ((hdc && !dc) || !pbmih || pbmih->biWidth <= 0 || pbmih->biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without a DC the bitmap is monochrome.
  int bpp = dc ? compatible_bpp(*dc) : 1;
  // Without CBM_INIT the size comes from pbmih and bits are ignored. With it, the DIB described by
  // bmi is decoded and sets the size.
  if (!(init & CBM_INIT)) {
    long hh = pbmih->biHeight < 0 ? -static_cast<long>(pbmih->biHeight) : pbmih->biHeight;
    if (pbmih->biWidth > kMaxPixels / hh) return nullptr;
    return insert_bitmap(std::make_shared<ZkRaster>(pbmih->biWidth, static_cast<int>(hh), bpp));
  }
  auto s = gdi_dib_to_surface(bmi, bits, usage, dc.get(), bpp, nullptr);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return insert_bitmap(s);
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID out, BITMAPINFO* bmi, UINT usage) {
  auto dc = dc_or_fail(hdc);
  auto bm = gdi_get_as<GdiBitmap>(hbm, GdiKind::bitmap);
  if (!dc || !bm || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ZkRaster& s = *bm->surface;
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  // Query form: no buffer and a bit count of 0 ask for the bitmap's own format. The header is
  // filled in and no colour table is written.
  if (!out && h.biBitCount == 0) {
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(s.bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dib_stride(s.width, s.bpp) * static_cast<size_t>(s.height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return s.height;
  }
  int bpp = h.biBitCount;
  if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) || h.biCompression != BI_RGB) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The sign of the caller's height selects the row order, so it must be read before the field is
  // overwritten with the bitmap's height.
  bool top_down = h.biHeight < 0;
  h.biWidth = s.width;
  h.biHeight = top_down ? -s.height : s.height;
  h.biPlanes = 1;
  size_t stride = dib_stride(s.width, bpp);
  h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(s.height));
  h.biClrUsed = 0;
  std::vector<RGBQUAD> table = output_table(s, bpp);
  // The caller must have room for the table behind the header: 2, 16 or 256 entries of 4 bytes, or
  // of 2 with DIB_PAL_COLORS, which gets the running indices 0, 1, 2 and so on.
  std::uint8_t* t = reinterpret_cast<std::uint8_t*>(bmi) + h.biSize;
  for (size_t i = 0; i < table.size(); ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD idx = static_cast<WORD>(i);
      std::memcpy(t + 2 * i, &idx, 2);
    } else {
      std::memcpy(t + 4 * i, &table[i], 4);
    }
  }
  // Without a buffer the call ends here, having delivered header and table.
  if (!out) return s.height;
  if (start >= static_cast<UINT>(s.height)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(s.height) - start);
  std::uint8_t* o = static_cast<std::uint8_t*>(out);
  for (UINT i = 0; i < n; ++i) {
    UINT row = start + i;  // DIB row counted from the first line of the DIB
    int y = top_down ? static_cast<int>(row) : s.height - 1 - static_cast<int>(row);
    std::uint8_t* line = o + stride * i;
    std::memset(line, 0, stride);
    encode_row(s, y, bpp, table, line);
  }
  return static_cast<int>(n);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  auto dc = hdc ? dc_or_fail(hdc) : nullptr;
  auto bm = gdi_get_as<GdiBitmap>(hbm, GdiKind::bitmap);
  if (!bm || !bmi || !bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<COLORREF> px;
  int w, h;
  if (!decode_dib(bmi, bits, usage, dc.get(), &px, &w, &h, nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ZkRaster& s = *bm->surface;
  bool top_down = bmi->bmiHeader.biHeight < 0;
  if (start >= static_cast<UINT>(h)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(h) - start);
  for (UINT i = 0; i < n; ++i) {
    UINT row = start + i;
    // decode_dib delivers rows top-down, so a bottom-up row number is turned back into an index
    // from the top. With a DIB of 4 rows and a bitmap of 10, row 0 reads dib_y = 3 and lands on y
    // = 9.
    int dib_y = top_down ? static_cast<int>(row) : h - 1 - static_cast<int>(row);
    // The DIB's rows land on the bitmap's rows counted the same way from its bottom (or top).
    int y = top_down ? static_cast<int>(row) : s.height - 1 - static_cast<int>(row);
    // A DIB taller than the bitmap has rows without a place. They are skipped but still included
    // in the returned count.
    if (y < 0 || y >= s.height) continue;
    for (int x = 0; x < std::min(w, s.width); ++x) s.set(x, y, s.value_of(px[static_cast<size_t>(dib_y) * w + x]));
  }
  return static_cast<int>(n);
}

LONG GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID out) {
  auto bm = gdi_get_as<GdiBitmap>(hbm, GdiKind::bitmap);
  if (!bm) return 0;
  const ZkRaster& s = *bm->surface;
  // The same 2-byte row padding that CreateBitmap reads, so the output can be fed back to it.
  // Without a buffer the call returns the total size.
  size_t stride = static_cast<size_t>(((s.width * s.bpp + 15) / 16) * 2);
  size_t total = stride * static_cast<size_t>(s.height);
  if (!out) return static_cast<LONG>(total);
  // The image is built in a zeroed buffer first: bits are ORed in, the fourth byte at 32 bits
  // stays 0, and the final copy may stop in the middle of a row when cb is small. A negative cb
  // copies nothing.
  std::vector<std::uint8_t> buf(total, 0);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      std::uint8_t* line = buf.data() + stride * static_cast<size_t>(y);
      std::uint32_t v = s.get(x, y);
      if (s.bpp == 1) line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | (v & 1) << (7 - x % 8));
      else if (s.bpp == 8) line[x] = static_cast<std::uint8_t>(v);
      else line[4 * x] = GetBValue(v), line[4 * x + 1] = GetGValue(v), line[4 * x + 2] = GetRValue(v);
    }
  size_t n = std::min(total, static_cast<size_t>(cb < 0 ? 0 : cb));
  std::memcpy(out, buf.data(), n);
  return static_cast<LONG>(n);
}

// --- blits ----------------------------------------------------------------------------
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  // Source and destination share one size, so the sampling in blit maps pixels one to one.
  return blit(hdc, x, y, cx, cy, src, x1, y1, cx, cy, rop, "BitBlt") ? TRUE : FALSE;
}

BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return blit(hdc, x, y, w, h, src, sx, sy, sw, sh, rop, "StretchBlt") ? TRUE : FALSE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  if ((((code >> 2) ^ code) & 0x33) != 0) {  // a ROP that reads a source is not a pattern blit
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return blit(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop, "PatBlt") ? TRUE : FALSE;
}

// Returns CLR_INVALID for a bad DC as well as for a point outside the visible area.
COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = gdi_dc(hdc);
  Target t;
  if (!dc || !gdi_target(*dc, &t)) return CLR_INVALID;
  POINT d = gdi_to_device(*dc, x, y);
  int sx = d.x + t.ox, sy = d.y + t.oy;
  if (!t.visible(sx, sy)) return CLR_INVALID;
  return t.s->colour_of(t.s->get(sx, sy));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  auto dc = gdi_dc(hdc);
  Target t;
  if (!dc || !gdi_target(*dc, &t)) return CLR_INVALID;
  POINT d = gdi_to_device(*dc, x, y);
  int sx = d.x + t.ox, sy = d.y + t.oy;
  if (!t.visible(sx, sy)) return CLR_INVALID;
  std::uint32_t v = t.s->value_of(gdi_resolve(*dc, c));
  t.s->set(sx, sy, v);
  // Returns the colour actually stored, which can differ from the requested one on surfaces of 8
  // or 1 bits.
  return t.s->colour_of(v);
}

// --- reading pixels back -----------------------------------------------------------------
void zk_gdi_surface_pixels(const ZkRaster& s, const RECT* part, ZkPixels* out) {
  RECT r = part ? *part : RECT{0, 0, s.width, s.height};
  // Adding 0L makes both arguments long, since std::max needs them to have one type.
  r.left = std::max(0L + r.left, 0L), r.top = std::max(0L + r.top, 0L);
  r.right = std::min<LONG>(r.right, s.width), r.bottom = std::min<LONG>(r.bottom, s.height);
  out->width = std::max<LONG>(0, r.right - r.left);
  out->height = std::max<LONG>(0, r.bottom - r.top);
  out->bpp = s.bpp;
  out->px.clear();
  out->px.reserve(static_cast<size_t>(out->width) * out->height);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out->px.push_back(s.colour_of(s.get(x, y)));
}

bool zk_bitmap_pixels(HBITMAP hbm, ZkPixels* out) {
  auto bm = gdi_get_as<GdiBitmap>(hbm, GdiKind::bitmap);
  if (!bm || !out) return false;
  zk_gdi_surface_pixels(*bm->surface, nullptr, out);
  return true;
}

bool zk_dc_pixels(HDC hdc, ZkPixels* out) {
  auto dc = gdi_dc(hdc);
  if (!dc || !out) return false;
  auto s = gdi_dc_surface(*dc);
  if (!s) return false;
  // A memory DC delivers its whole bitmap; for other DCs just the DC's own area is taken from the
  // surface.
  if (dc->type == GdiDc::Type::memory) zk_gdi_surface_pixels(*s, nullptr, out);
  else zk_gdi_surface_pixels(*s, &dc->area, out);
  return true;
}

// Hands out the bitmap's own raster, not a copy, so drawing into it changes the bitmap. Null if
// the handle is no bitmap.
std::shared_ptr<ZkRaster> zk_gdi_bitmap_surface(HBITMAP hbm) {
  auto bm = gdi_get_as<GdiBitmap>(hbm, GdiKind::bitmap);
  return bm ? bm->surface : nullptr;
}

// Copies the raster, so the new bitmap is independent of the one passed in.
HBITMAP zk_gdi_bitmap_from_surface(const ZkRaster& s) { return insert_bitmap(std::make_shared<ZkRaster>(s)); }
