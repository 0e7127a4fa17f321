// Placeholder pictures for resource files (see zk_placeholder_colour).
#include "platform/gdi/gdi.h"

#include <cstring>

namespace {

// The bytes are stored low first whatever the host's byte order. The vector must already reach at
// + 2, since nothing here grows it.
void put16(std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Builds a BITMAPINFOHEADER with room for the colour table behind it and no file header in front.
// Fields not written stay zero, which means uncompressed. The positive height makes the rows
// bottom-up.
std::vector<std::uint8_t> header(int w, int h, int bpp, int colours) {
  std::vector<std::uint8_t> b(40 + 4 * static_cast<size_t>(colours), 0);
  put32(b, 0, 40);
  put32(b, 4, static_cast<std::uint32_t>(w));
  put32(b, 8, static_cast<std::uint32_t>(h));
  put16(b, 12, 1);
  put16(b, 14, static_cast<std::uint16_t>(bpp));
  put32(b, 32, static_cast<std::uint32_t>(colours));
  return b;
}

// x and y count from the top-left corner. The rectangle leaves out its right and bottom edges, so
// one with left equal to right covers nothing.
bool in_key(const ZkPlaceholderStyle& s, int x, int y) {
  int f = s.key_frame;
  if (f > 0 && (x < f || y < f || x >= s.width - f || y >= s.height - f)) return true;
  return x >= s.key_rect.left && x < s.key_rect.right && y >= s.key_rect.top && y < s.key_rect.bottom;
}

// The product wraps at 32 bits, so an ID gets the same colour on each run: ID 0 gives RGB(0, 64,
// 0), ID 1 gives RGB(30, 118, 69).
COLORREF local_colour(UINT id) {
  std::uint32_t h = id * 2654435761u;
  h ^= h >> 15;
  BYTE r = static_cast<BYTE>((h >> 24) & 0x7F);  // red below 128: never near white or magenta
  BYTE g = static_cast<BYTE>(((h >> 16) & 0xFF) | 0x40);  // green from 64: never near black or magenta
  BYTE b = static_cast<BYTE>(h >> 8);
  return RGB(r, g, b);
}

// Shade k of n of a colour: from the colour itself halfway to white.
RGBQUAD local_shade(COLORREF c, int k, int n) {
  auto shade = [&](BYTE v) { return static_cast<BYTE>(v + (255 - v) * k / (2 * n)); };
  return RGBQUAD{shade(GetBValue(c)), shade(GetGValue(c)), shade(GetRValue(c)), 0};
}

// One band per index range (a picture whose colour table is split by object kind).
std::vector<std::uint8_t> local_banded(UINT id, const ZkPlaceholderStyle& s, int w, int h) {
  std::vector<std::uint8_t> b = header(w, h, 8, 256);
  // lo and hi have eight places, so further bands are ignored.
  const int bands = s.band_count > 8 ? 8 : s.band_count;
  int lo[8], hi[8];
  bool used[256] = {};
  for (int k = 0; k < bands; ++k) {
    lo[k] = s.band_first[k] < 0 ? 0 : s.band_first[k] > 255 ? 255 : s.band_first[k];
    // A reversed range shrinks to one index: first 20 and last 10 give 20..20. The shade count is
    // therefore at least 1.
    hi[k] = s.band_last[k] < lo[k] ? lo[k] : s.band_last[k] > 255 ? 255 : s.band_last[k];
    // Band 0 keeps the ID's own colour; the offset gives later bands other hash inputs.
    const COLORREF c = local_colour(id + 0x10000u * static_cast<UINT>(k));
    for (int i = lo[k]; i <= hi[k]; ++i) {
      const RGBQUAD q = local_shade(c, i - lo[k], hi[k] - lo[k] + 1);
      std::memcpy(&b[40 + 4 * static_cast<size_t>(i)], &q, 4);
      used[i] = true;
    }
  }
  // The key colour in the last index no band uses.
  int key = 255;
  while (key > 0 && used[key]) --key;
  const RGBQUAD magenta{255, 0, 255, 0};
  if (!used[key]) std::memcpy(&b[40 + 4 * static_cast<size_t>(key)], &magenta, 4);
  // Rows are padded to four bytes: a width of 5 takes 8.
  size_t stride = static_cast<size_t>((w + 3) / 4 * 4);
  size_t at = b.size();
  b.resize(at + stride * static_cast<size_t>(h), 0);
  for (int row = 0; row < h; ++row) {
    int y = h - 1 - row;
    // Bands are stacked from the top. With h = 10 and three bands, rows 0-3, 4-6 and 7-9 belong to
    // bands 0, 1 and 2.
    const int k = y * bands / h;
    for (int x = 0; x < w; ++x) {
      int index = in_key(s, x, y) ? key : lo[k] + x * (hi[k] - lo[k] + 1) / w;
      b[at + stride * static_cast<size_t>(row) + x] = static_cast<std::uint8_t>(index);
    }
  }
  return b;
}

}  // namespace

COLORREF zk_placeholder_colour(UINT id) { return local_colour(id); }

// Returns header, colour table and pixels in one block. A bpp other than 8 gives 24-bit pixels
// without a table.
std::vector<std::uint8_t> zk_placeholder_bitmap(UINT id, const ZkPlaceholderStyle& s) {
  // Both sizes are divisors further down, so neither may be 0.
  int w = s.width > 0 ? s.width : 1, h = s.height > 0 ? s.height : 1;
  COLORREF c = zk_placeholder_colour(id);
  if (s.bpp == 8 && s.band_count > 0) return local_banded(id, s, w, h);
  if (s.bpp == 8) {
    // The pixels run through the indices first..last from left to right; the
    // first of them holds the ID's colour, the others shades of it; a key
    // area uses the index just outside the range, which holds magenta.
    std::vector<std::uint8_t> b = header(w, h, 8, 256);
    int lo = s.first_index < 0 ? 0 : s.first_index > 255 ? 255 : s.first_index;
    int hi = s.last_index < lo ? lo : s.last_index > 255 ? 255 : s.last_index;
    // A range 10..200 takes key 201, and 16..255 takes 15. With 0..255 no index is free, so the
    // key is 255 and keeps its shade.
    int key = hi < 255 ? hi + 1 : lo > 0 ? lo - 1 : hi;
    for (int i = 0; i < 256; ++i) {
      RGBQUAD q{0, 0, 0, 0};
      if (i >= lo && i <= hi) {
        int k = i - lo, n = hi - lo + 1;
        auto shade = [&](BYTE v) { return static_cast<BYTE>(v + (255 - v) * k / (2 * n)); };
        q = RGBQUAD{shade(GetBValue(c)), shade(GetGValue(c)), shade(GetRValue(c)), 0};
      } else if (i == key) {
        q = RGBQUAD{255, 0, 255, 0};
      }
      std::memcpy(&b[40 + 4 * static_cast<size_t>(i)], &q, 4);
    }
    size_t stride = static_cast<size_t>((w + 3) / 4 * 4);
    size_t at = b.size();
    b.resize(at + stride * static_cast<size_t>(h), 0);
    for (int row = 0; row < h; ++row) {
      int y = h - 1 - row;
      for (int x = 0; x < w; ++x) {
        // As x stays below w, the index can't pass hi: indices 10..13 over 8 pixels get two pixels
        // each.
        int index = in_key(s, x, y) ? key : lo + x * (hi - lo + 1) / w;
        b[at + stride * static_cast<size_t>(row) + x] = static_cast<std::uint8_t>(index);
      }
    }
    return b;
  }
  std::vector<std::uint8_t> b = header(w, h, 24, 0);
  size_t stride = static_cast<size_t>((w * 3 + 3) / 4 * 4);
  size_t at = b.size();
  b.resize(at + stride * static_cast<size_t>(h), 0);
  for (int row = 0; row < h; ++row) {
    // Row 0 in memory is the bottom line; y turns it back into the top-down coordinate in_key
    // expects.
    int y = h - 1 - row;
    for (int x = 0; x < w; ++x) {
      COLORREF p = in_key(s, x, y) ? ZK_KEY_COLOUR : c;
      std::uint8_t* px = &b[at + stride * static_cast<size_t>(row) + 3 * static_cast<size_t>(x)];
      px[0] = GetBValue(p), px[1] = GetGValue(p), px[2] = GetRValue(p);
    }
  }
  return b;
}

std::vector<std::uint8_t> zk_placeholder_icon(UINT id, int w, int h, int ring) {
  if (w <= 0) w = 32;
  if (h <= 0) h = 32;
  COLORREF c = zk_placeholder_colour(id);
  // An icon's header counts the colour rows and the mask rows together, hence twice the height.
  std::vector<std::uint8_t> b = header(w, 2 * h, 24, 0);
  // Mask rows hold one bit per pixel, padded to 32 bits: a width of 33 takes 8 bytes.
  size_t stride = static_cast<size_t>((w * 3 + 3) / 4 * 4), mstride = static_cast<size_t>((w + 31) / 32 * 4);
  size_t at = b.size();
  b.resize(at + stride * static_cast<size_t>(h) + mstride * static_cast<size_t>(h), 0);
  for (int row = 0; row < h; ++row) {
    int y = h - 1 - row;
    for (int x = 0; x < w; ++x) {
      bool clear = x < ring || y < ring || x >= w - ring || y >= h - ring;
      std::uint8_t* px = &b[at + stride * static_cast<size_t>(row) + 3 * static_cast<size_t>(x)];
      if (!clear) px[0] = GetBValue(c), px[1] = GetGValue(c), px[2] = GetRValue(c);
      // A set mask bit makes the pixel transparent, and its colour stays black so that the
      // background shows unchanged. The leftmost pixel is the high bit: x = 10 sets 0x20 in byte
      // 1.
      if (clear) b[at + stride * static_cast<size_t>(h) + mstride * static_cast<size_t>(row) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return b;
}
