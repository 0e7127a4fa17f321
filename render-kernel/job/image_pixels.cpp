// Pixels of the bit-block calls.
#include "render-kernel/job/image_pixels.h"

#include <immintrin.h>

#include <cstring>

#include "platform/engine/engine.h"

namespace {
using U64 = std::uint64_t;
constexpr ULONG kWhite = 0xFFFFFF;
bool local_BlackOrWhite(ULONG c) { return c == 0 || c == kWhite; }
}  // namespace

// Formats outside the six cases, such as the run-length ones, give 0, which
// kvtImage_IsBlackAndWhite takes as a refusal.
ULONG ConvertBpp(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

// The verdict comes from probing the translation with the three pure channels and the top byte,
// not from its flags. A 32-bit identity gives 2 + 8 = 10 and a red-blue exchange 2 + 4 = 6. An
// identity at 24 bits stays at 2.
DWORD CheckXlateObj(XLATEOBJ* xlate, ULONG bitsPerPixel) {
  if (xlate == nullptr || bitsPerPixel < 16) return 0;
  DWORD flags = 2;
  if (bitsPerPixel == 24 || bitsPerPixel == 32) {
    const ULONG r = XLATEOBJ_iXlate(xlate, 0x0000FF), g = XLATEOBJ_iXlate(xlate, 0x00FF00);
    const ULONG b = XLATEOBJ_iXlate(xlate, 0xFF0000), a = XLATEOBJ_iXlate(xlate, 0xFF000000);
    // The top byte must translate to 0 as well, because the copy chosen by flag 8 drops that byte.
    if (bitsPerPixel == 32 && r == 0x0000FF && g == 0x00FF00 && b == 0xFF0000 && a == 0) flags += 8;
    if (r == 0xFF0000 && g == 0x00FF00 && b == 0x0000FF) flags += 4;
  }
  return flags;
}

namespace {
// Four pixels at a time, read as 16 bytes and stored as the 12 they hold: no
// read overlaps an earlier store, so a row can be exchanged in place at full
// speed.
[[gnu::target("ssse3")]] DWORD local_SwapBlocks24(const BYTE* s, BYTE* d, DWORD count) {
  // Each group of three indices reverses one pixel. An index of -1 makes a zero byte, so the last
  // four bytes of the register hold no pixel.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
  DWORD i = 0;
  // A load reads 16 bytes, more than five pixels (15 bytes) but within six (18). With count 6 one
  // block runs, and pixels 4 and 5 are left to the caller's loop.
  for (; i + 6 <= count; i += 4) {
    const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + U64(i) * 3)), order);
    BYTE* out = d + U64(i) * 3;
    // Exactly 8 + 4 bytes are stored. A full 16-byte store would overwrite the first bytes of the
    // next block before an in-place exchange has read them.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    const int high = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    std::memcpy(out + 8, &high, 4);
  }
  return i;
}

// Four 32-bit pixels fill the 16-byte load exactly, so only the wider store limits the loop. Both
// shuffle orders drop every fourth byte.
[[gnu::target("ssse3")]] DWORD local_Blocks32(const BYTE* s, BYTE* d, DWORD count, bool swap) {
  const __m128i order = swap ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                             : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  DWORD i = 0;
  // 16 bytes stored for 12: the last block stops where its store would pass the row.
  for (; i + 6 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + U64(i) * 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + U64(i) * 3), _mm_shuffle_epi8(v, order));
  }
  return i;
}

// The processor is asked once and the static keeps the answer. The two block functions are
// compiled for SSSE3 and may run only when this returns true.
bool local_Ssse3() {
  static const bool usable = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return usable;
}

// Three of each pixel's bytes, the first and third exchanged when swap.
void local_Copy3(const BYTE* s, BYTE* d, DWORD count, DWORD step, bool swap) {
  // Both sides have the same layout here, so the row moves as a whole; memmove allows the two to
  // overlap.
  if (step == 3 && !swap) {
    std::memmove(d, s, U64(count) * 3);
    return;
  }
  DWORD i = 0;
  if (local_Ssse3()) i = step == 3 ? local_SwapBlocks24(s, d, count) : local_Blocks32(s, d, count, swap);
  // The pointers move past the pixels already done in blocks, which leaves at most five. Without
  // SSSE3, i is still 0 and this loop does the whole row.
  for (s += U64(i) * step, d += U64(i) * 3; i < count; ++i, s += step, d += 3) {
    // All three bytes are read before the first store, since d may be s.
    const BYTE b0 = s[0], b1 = s[1], b2 = s[2];
    d[0] = swap ? b2 : b0;
    d[1] = b1;
    d[2] = swap ? b0 : b2;
  }
}
}  // namespace

void kvtImage_SwapRedBlue(const BYTE* source, BYTE* destination, DWORD count) {
  local_Copy3(source, destination, count, 3, true);
}

// The flags must come from CheckXlateObj for the same translation and depth. Flags of 0 still give
// the right colours, only slower, because a pixel without a shortcut is looked up singly. 16-bit
// pixels skip the shortcuts: their two bytes are not yet three colour bytes.
void XlateColor(const BYTE* source, BYTE* destination, XLATEOBJ* xlate, DWORD flags, ULONG bitsPerPixel,
                DWORD count) {
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return;
  const DWORD step = bitsPerPixel / 8;
  if (bitsPerPixel != 16) {
    // A translation that changes nothing: the pixel's own three low bytes;
    // one that only exchanges red and blue: those bytes exchanged.
    if (xlate == nullptr || (xlate->flXlate & XO_TRIVIAL)) return local_Copy3(source, destination, count, step, false);
    if (flags & 4) return local_Copy3(source, destination, count, step, true);
    if (bitsPerPixel == 32 && (flags & 8)) return local_Copy3(source, destination, count, step, false);
  }
  for (DWORD i = 0; i < count; ++i, source += step, destination += 3) {
    ULONG pixel = 0;
    // Only step bytes are copied into the zeroed value, so a 16- or 24-bit pixel has zeros above
    // its own bits.
    std::memcpy(&pixel, source, step);
    const ULONG c = XLATEOBJ_iXlate(xlate, pixel);
    destination[0] = static_cast<BYTE>(c);
    destination[1] = static_cast<BYTE>(c >> 8);
    destination[2] = static_cast<BYTE>(c >> 16);
  }
}

// The shift must be 0 to 7. For 12 bits from shift 4, bytes is 2 and lastSource is 1: the first
// output byte joins the low half of source[0] to the high half of source[1], and the second takes
// the low half of source[1] without reading source[2]. Bits after the run in the last byte are not
// cleared.
void ShiftLeft(const BYTE* source, BYTE* destination, DWORD bitCount, DWORD shift) {
  const DWORD bytes = (bitCount + 7) / 8;
  if (shift == 0) {
    std::memcpy(destination, source, bytes);
    return;
  }
  // The last output byte may take bits from one byte past the run's last
  // whole byte only while the run itself reaches into it.
  const DWORD lastSource = (shift + bitCount - 1) / 8;
  for (DWORD i = 0; i < bytes; ++i) {
    const BYTE hi = static_cast<BYTE>(source[i] << shift);
    const BYTE lo = i + 1 <= lastSource ? static_cast<BYTE>(source[i + 1] >> (8 - shift)) : 0;
    destination[i] = static_cast<BYTE>(hi | lo);
  }
}

void XlateColorAndXbppTo1bppForRop184(const BYTE* source, BYTE* destination, XLATEOBJ* xlate, DWORD xlateFlags,
                                      ULONG bitsPerPixel, DWORD width) {
  // Clearing the row first means only white pixels need a store, and the padding bits after width
  // stay 0.
  std::memset(destination, 0, (width + 7) / 8);
  for (DWORD x = 0; x < width; ++x) {
    ULONG c;
    switch (bitsPerPixel) {
      // The even pixel of a 4-bit pair lies in the high half of the byte.
      case 4: c = kvtImage_Color(xlate, (x & 1) ? source[x / 2] & 0xF : source[x / 2] >> 4); break;
      case 8: c = kvtImage_Color(xlate, source[x]); break;
      case 16: c = kvtImage_Color(xlate, ULONG{source[2 * x]} | (ULONG{source[2 * x + 1]} << 8)); break;
      case 24:
      case 32: {
        const BYTE* p = source + x * (bitsPerPixel / 8);
        const ULONG raw = ULONG{p[0]} | (ULONG{p[1]} << 8) | (ULONG{p[2]} << 16);
        // A 32-bit pixel is looked up unless flag 8 marks an identity; a 24-bit one only when flag
        // 2 says there is a translation.
        const bool translate = bitsPerPixel == 32 ? (xlateFlags & 8) == 0 : (xlateFlags & 2) != 0;
        if (translate && (xlateFlags & 4) == 0) {
          ULONG pixel = 0;
          std::memcpy(&pixel, p, bitsPerPixel / 8);
          c = kvtImage_Color(xlate, pixel);
        } else {
          c = raw;  // white stays white whatever the byte order
        }
        break;
      }
      default: return;
    }
    // Pixel 10 sets 0x80 >> 2 = 0x20 in byte 1.
    if (c == kWhite) destination[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  }
}

// Callers can index out from pixel 0 whatever x was. Pixel 3 at 4 bits starts at bit 12, so the
// row is read from byte 1 with a shift of 4. x must not be negative, as it is widened to an
// unsigned value.
void kvtImage_SourceBits(const BYTE* row, LONG x, ULONG bits, LONG width, BYTE* out) {
  const U64 bit = U64(x) * bits;
  const DWORD count = static_cast<DWORD>(U64(width) * bits);
  if (bit % 8 == 0) {
    std::memcpy(out, row + bit / 8, (count + 7) / 8);
  } else {
    ShiftLeft(row + bit / 8, out, count, static_cast<DWORD>(bit % 8));
  }
}

ULONG kvtImage_Color(XLATEOBJ* xlate, ULONG index) { return XLATEOBJ_iXlate(xlate, index) & kWhite; }

bool kvtImage_IsBlackAndWhite(SURFOBJ* source, LONG width, LONG height, const POINTL& origin, XLATEOBJ* xlate) {
  const ULONG bits = ConvertBpp(source->iBitmapFormat);
  // The two table entries decide for a 1-bit source without a pixel being read, even if the area
  // uses only one of them.
  if (bits == 1) return local_BlackOrWhite(kvtImage_Color(xlate, 0)) && local_BlackOrWhite(kvtImage_Color(xlate, 1));
  if (bits == 0 || width <= 0 || height <= 0) return false;
  const U64 converted = bits <= 8 ? (U64(width) * bits + 7) / 8 + 1 : U64(width) * 3;
  // This bound keeps the cast to ULONG below from cutting the size.
  if (converted > 0x7FFFFFFF) return false;
  BYTE* work = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(converted), 0));
  if (work == nullptr) return false;
  const DWORD flags = bits > 8 ? CheckXlateObj(xlate, bits) : 0;
  bool all = true;
  for (LONG y = 0; y < height && all; ++y) {
    // The product is formed in 64 bits and signed, because lDelta is negative for a bitmap stored
    // bottom-up.
    const BYTE* row = static_cast<const BYTE*>(source->pvScan0) + static_cast<std::int64_t>(origin.y + y) * source->lDelta;
    if (bits <= 8) {
      kvtImage_SourceBits(row, origin.x, bits, width, work);
      for (LONG x = 0; x < width && all; ++x) {
        const ULONG index = bits == 8 ? work[x] : (x & 1) ? work[x / 2] & 0xF : work[x / 2] >> 4;
        all = local_BlackOrWhite(kvtImage_Color(xlate, index));
      }
    } else {
      XlateColor(row + U64(origin.x) * (bits / 8), work, xlate, flags, bits, static_cast<DWORD>(width));
      for (LONG x = 0; x < width && all; ++x) {
        const BYTE* p = work + 3 * x;
        // The bytes are joined low byte first, as XlateColor stored them.
        all = local_BlackOrWhite(ULONG{p[0]} | (ULONG{p[1]} << 8) | (ULONG{p[2]} << 16));
      }
    }
  }
  EngFreeMem(work);
  return all;
}

// The memory must start with the first band's size in both pairs. After 600x20, a 600x30 band
// keeps width 600 and sets height to 0, so from then on the width decides. With linkAll the memory
// is left as it is.
bool kvtBand_Continues(KvtBandMemory* m, DWORD w, DWORD h, bool linkAll) {
  if (linkAll) return true;
  if (m->width != 0 && m->height != 0) {
    // The second band: it keeps the width, or the height, or starts anew.
    if (w == m->width) {
      if (h != m->height) m->height = 0;
      return true;
    }
    if (h == m->height) {
      m->width = 0;
      return true;
    }
    return false;
  }
  if (m->width == 0 && m->height != 0 && h == m->height) return true;  // bands of equal height
  if (m->height == 0 && m->width != 0 && w == m->width) return true;   // bands of equal width
  // A band that breaks the kept size may still match the first band. After 600x20 and 600x30, a
  // 200x20 band has the first height, so it continues and 200x20 becomes the size to compare with.
  if (w == m->firstWidth || h == m->firstHeight) {
    m->width = w;
    m->height = h;
    return true;
  }
  return false;
}
