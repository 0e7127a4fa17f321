// The VEKA line encoder as it was first written: pixel by pixel, lines widened
// to 4-byte units at 24 bpp. Kept as the reference that the faster encoder's
// streams are compared with, byte for byte; only its move-to-front shift was
// rewritten, to build without warnings at -march=x86-64-v3.
#include "thunk-libs/testing/veka_enc_reference.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace veka_reference {

static_assert(std::endian::native == std::endian::little, "run matching reads pixel words little-endian");

namespace {

struct Code {
  std::uint32_t bits;
  std::uint8_t len;
};

// Symbols: 0 literal, 1-5 run at code position 1-5, 6 escape.
constexpr int SYM_LITERAL = 0;
constexpr int SYM_RUN1 = 1;
constexpr int SYM_ESCAPE = 6;
constexpr Code kSymbols[2][7] = {
    {{0b10, 2}, {0b0, 1}, {0b110, 3}, {0b11100, 5}, {0b11101, 5}, {0b11110, 5}, {0b11111, 5}},
    {{0b0, 1}, {0b10, 2}, {0b110, 3}, {0b11100, 5}, {0b11101, 5}, {0b11110, 5}, {0b11111, 5}},
};

// Run length classes: lengths base .. base + 2^extra - 1 share one class code.
struct LengthClass {
  std::uint32_t base;
  std::uint32_t code;
  std::uint8_t codeLen;
  std::uint8_t extraBits;
};
constexpr LengthClass kRunClasses[] = {
    {1, 0b00, 2, 0},        {2, 0b010, 3, 0},       {3, 0b011, 3, 0},       {4, 0b100, 3, 1},
    {6, 0b101, 3, 2},       {10, 0b110, 3, 4},      {26, 0b111000, 6, 3},   {34, 0b111001, 6, 3},
    {42, 0b111010, 6, 3},   {50, 0b111011, 6, 4},   {66, 0b111100, 6, 5},   {98, 0b111101, 6, 6},
    {162, 0b111110, 6, 9},  {674, 0b111111, 6, 14},
};
constexpr const LengthClass& kLongRunClass = kRunClasses[std::size(kRunClasses) - 1];
static_assert(kLongRunClass.base + (1u << kLongRunClass.extraBits) - 1 == VEKA_MAX_RUN_CHUNK);

// Difference magnitude classes for m >= 2: class code, sign bit, extra bits of m - low.
constexpr LengthClass kDiffClasses[] = {
    {2, 0b011, 3, 1}, {4, 0b100, 3, 2}, {8, 0b101, 3, 3}, {16, 0b110, 3, 5}, {48, 0b1110, 4, 5}, {80, 0b1111, 4, 6},
};

// Whole run-length codes (class code and extra bits) for the short lengths.
constexpr std::uint32_t kShortRunLimit = kLongRunClass.base;
constexpr auto kShortRunCodes = [] {
  std::array<Code, kShortRunLimit> table{};
  for (std::uint32_t len = 1; len < kShortRunLimit; ++len) {
    for (const LengthClass& c : kRunClasses) {
      if (len >= c.base && len < c.base + (1u << c.extraBits)) {
        table[len] = {(c.code << c.extraBits) | (len - c.base), static_cast<std::uint8_t>(c.codeLen + c.extraBits)};
        break;
      }
    }
  }
  return table;
}();

// Difference codes by signed difference d + 255 (d = current - left, -255..255).
// The signed value matters: +128 and -128 are the same byte step but code apart.
constexpr auto kDiffCodes = [] {
  std::array<Code, 511> table{};
  for (int d = -255; d <= 255; ++d) {
    std::uint32_t sign = d < 0 ? 1 : 0;
    std::uint32_t m = static_cast<std::uint32_t>(d < 0 ? -d : d);
    if (m > 128) {
      m = 256 - m;
      sign ^= 1;
    }
    Code code{};
    if (m == 0) {
      code = {0b000, 3};
    } else if (m == 1) {
      code = {sign ? 0b010u : 0b001u, 3};
    } else {
      for (const LengthClass& c : kDiffClasses) {
        if (m >= c.base && m < c.base + (1u << c.extraBits)) {
          code = {(((c.code << 1) | sign) << c.extraBits) | (m - c.base),
                  static_cast<std::uint8_t>(c.codeLen + 1 + c.extraBits)};
          break;
        }
      }
    }
    table[static_cast<std::size_t>(d + 255)] = code;
  }
  return table;
}();

inline Code diffCode(BYTE current, BYTE left) {
  return kDiffCodes[static_cast<std::size_t>(255 + static_cast<int>(current) - static_cast<int>(left))];
}

inline Code runLengthCode(std::uint32_t len) {
  if (len < kShortRunLimit) return kShortRunCodes[len];
  return {(kLongRunClass.code << kLongRunClass.extraBits) | (len - kLongRunClass.base),
          static_cast<std::uint8_t>(kLongRunClass.codeLen + kLongRunClass.extraBits)};
}

// MSB-first bit writer over one call's output buffer. Bits gather in a 64-bit
// accumulator and leave as 32-bit words while room allows; no byte is ever
// written at or past the capacity.
struct BitWriter {
  std::uint64_t acc;
  unsigned nbits;  // pending bits in the low end of acc (< 32 between puts)
  BYTE* out;
  UINT cap;
  UINT pos;
  bool overflow;

  // len 1..31; bits < 2^len.
  void put(std::uint32_t bits, unsigned len) {
    acc = (acc << len) | bits;
    nbits += len;
    if (nbits >= 32) flushWord();
  }

  void flushWord() {
    nbits -= 32;
    const std::uint32_t word = static_cast<std::uint32_t>(acc >> nbits);
    if (cap - pos >= 4) {
      out[pos] = static_cast<BYTE>(word >> 24);
      out[pos + 1] = static_cast<BYTE>(word >> 16);
      out[pos + 2] = static_cast<BYTE>(word >> 8);
      out[pos + 3] = static_cast<BYTE>(word);
      pos += 4;
      return;
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
      if (pos == cap) {
        overflow = true;
        return;
      }
      out[pos++] = static_cast<BYTE>(word >> shift);
    }
  }

  // Writes every complete byte; fewer than 8 bits stay pending.
  void flushBytes() {
    while (nbits >= 8) {
      if (pos == cap) {
        overflow = true;
        return;
      }
      nbits -= 8;
      out[pos++] = static_cast<BYTE>(acc >> nbits);
    }
  }
};

constexpr int kLineBorderBefore = 8;
constexpr int kLineBorderAfter = 12;
constexpr UINT kMaxLineBuffer = 65535;

}  // namespace

struct Encoder {
  INT status = VEKA_STATUS_READY;
  UINT maxLines = 0;
  UINT linesDone = 0;
  UINT width = 0;
  UINT unitBytes = 1;    // bytes of a working pixel: 1 at 8 bpp, 4 at 24 and 32 bpp
  UINT sourceBytes = 1;  // bytes of a source pixel and of a literal: 1, 3 or 4
  BYTE fill = 0;
  std::unique_ptr<std::uint32_t[]> storage;  // both line buffers, word-aligned
  BYTE* prev = nullptr;                      // pixel data of the previous line
  BYTE* cur = nullptr;                       // pixel data of the current line
  std::uint64_t pendingLen = 0;              // run still open at the last line end
  UINT pendingPos = 0;                       // its move-to-front position, 1-5
  UINT afterRun = 0;
  BYTE mtf[5] = {0, 2, 1, 3, 4};  // reference numbers by position; position 1 first
  std::uint64_t acc = 0;  // partial byte carried between calls
  unsigned nbits = 0;
  UINT table = 0;
};

namespace {

// Leading equal units of a and b, at most n.
template <typename Unit>
inline UINT matchUnits(const Unit* a, const Unit* b, UINT n) {
  const BYTE* pa = reinterpret_cast<const BYTE*>(a);
  const BYTE* pb = reinterpret_cast<const BYTE*>(b);
  const std::size_t total = static_cast<std::size_t>(n) * sizeof(Unit);
  std::size_t i = 0;
  while (i + 8 <= total) {
    std::uint64_t wa;
    std::uint64_t wb;
    std::memcpy(&wa, pa + i, 8);
    std::memcpy(&wb, pb + i, 8);
    if (const std::uint64_t diff = wa ^ wb) {
      i += static_cast<std::size_t>(std::countr_zero(diff)) / 8;
      return static_cast<UINT>(i / sizeof(Unit));
    }
    i += 8;
  }
  while (i < total && pa[i] == pb[i]) ++i;
  return static_cast<UINT>(i / sizeof(Unit));
}

// Positions are 1 to 5; the shift is a memmove so that GCC 12 at -O3 with
// AVX2 does not take the loop for a 16-byte store into the 5-byte list.
inline void moveToFront(BYTE mtf[5], UINT pos) {
  if (pos <= 1 || pos > 5) return;
  const BYTE ref = mtf[pos - 1];
  std::memmove(mtf + 1, mtf, pos - 1);
  mtf[0] = ref;
}

// A run in chunks of at most VEKA_MAX_RUN_CHUNK: the first with its code
// position, the rest with symbol 1.
inline void putRun(BitWriter& w, UINT table, UINT codePos, std::uint64_t len) {
  UINT symbol = codePos;
  while (len > 0) {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(len, VEKA_MAX_RUN_CHUNK));
    const Code s = kSymbols[table][symbol];
    const Code l = runLengthCode(chunk);
    w.put((s.bits << l.len) | l.bits, s.len + l.len);
    len -= chunk;
    symbol = SYM_RUN1;
  }
}

// Literal for pixel x of the line at `cur`: the differences of its first
// `sourceBytes` bytes to the pixel on its left.
template <typename Unit>
inline void putLiteral(BitWriter& w, const BYTE* cur, UINT sourceBytes, UINT table, UINT x) {
  const Code s = kSymbols[table][SYM_LITERAL];
  if constexpr (sizeof(Unit) == 1) {
    const Code d = diffCode(cur[x], cur[static_cast<std::ptrdiff_t>(x) - 1]);
    w.put((s.bits << d.len) | d.bits, s.len + d.len);
  } else {
    const BYTE* p = cur + 4 * static_cast<std::size_t>(x);
    const Code d0 = diffCode(p[0], p[-4]);
    const Code d1 = diffCode(p[1], p[-3]);
    const Code d2 = diffCode(p[2], p[-2]);
    w.put((s.bits << d0.len) | d0.bits, s.len + d0.len);
    w.put((d1.bits << d2.len) | d2.bits, d1.len + d2.len);
    if (sourceBytes == 4) {
      const Code d3 = diffCode(p[3], p[-1]);
      w.put(d3.bits, d3.len);
    }
  }
}

// Encodes the current line buffer into w. False when the output overflowed.
template <typename Unit>
bool encodeLine(Encoder& e, BitWriter& w) {
  const Unit* C = reinterpret_cast<const Unit*>(e.cur);
  const Unit* U = reinterpret_cast<const Unit*>(e.prev);
  // Reference pixel lines by reference number; the borders supply the fill
  // value outside the line.
  const Unit* const refs[5] = {C - 1, U - 1, U, U + 1, sizeof(Unit) == 1 ? C - 8 : U + 2};
  // The hot state lives in locals: the output stores could alias the encoder.
  BYTE mtf[5];
  std::memcpy(mtf, e.mtf, sizeof mtf);
  const Unit* byPos[5];
  auto reorder = [&] {
    for (int p = 0; p < 5; ++p) byPos[p] = refs[mtf[p]];
  };
  reorder();
  const BYTE* const cur = e.cur;
  const UINT sourceBytes = e.sourceBytes;
  const UINT table = e.table;
  UINT afterRun = e.afterRun;
  const UINT width = e.width;
  int balance = 0;
  UINT x = 0;

  auto writeRun = [&](UINT pos, std::uint64_t len) {
    const UINT codePos = pos - afterRun;
    putRun(w, table, codePos, len);
    if (codePos == 1) ++balance;
    afterRun = (len % VEKA_MAX_RUN_CHUNK) != 0 ? 1 : 0;
    if (pos != 1) {
      moveToFront(mtf, pos);
      reorder();
    }
  };

  if (e.pendingLen != 0) {
    const UINT cont = matchUnits(C, byPos[e.pendingPos - 1], width);
    if (cont == width) {
      e.pendingLen += width;
      return !w.overflow;  // nothing written, so the balance is 0: no switch
    }
    writeRun(e.pendingPos, e.pendingLen + cont);
    e.pendingLen = 0;
    x = cont;
  }

  while (x < width && !w.overflow) {
    const UINT remaining = width - x;
    const Unit pixel = C[x];
    // Which references match at x at all, without a branch per reference.
    unsigned candidates = 0;
    for (unsigned p = 0; p < 5; ++p) candidates |= static_cast<unsigned>(byPos[p][x] == pixel) << p;
    if (candidates == 0) {
      putLiteral<Unit>(w, cur, sourceBytes, table, x);
      afterRun = 0;
      --balance;
      ++x;
      continue;
    }
    UINT best = 0;
    UINT bestPos = 0;
    do {
      const unsigned p = static_cast<unsigned>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      const Unit* ref = byPos[p] + x;
      const UINT len = 1 + matchUnits(C + x + 1, ref + 1, remaining - 1);
      if (len > best) {  // lower positions come first, so ties keep the lower
        best = len;
        bestPos = p + 1;
        if (len == remaining) break;
      }
    } while (candidates != 0);
    if (best == remaining) {
      e.pendingLen = best;
      e.pendingPos = bestPos;
      break;
    }
    writeRun(bestPos, best);
    x += best;
  }

  std::memcpy(e.mtf, mtf, sizeof mtf);
  e.afterRun = afterRun;
  if ((balance <= -8 && table == 0) || (balance >= 8 && table == 1)) {
    e.table = table ^ 1;
    const Code s = kSymbols[e.table][SYM_ESCAPE];
    w.put(s.bits << 1, s.len + 1u);
  }
  return !w.overflow;
}

inline BitWriter startWriter(const Encoder& e, BYTE* out, UINT capacity) {
  return BitWriter{e.acc, e.nbits, out, std::min<UINT>(capacity, INT_MAX), 0, false};
}

// Encodes the line already copied into the current buffer.
INT finishLine(Encoder& e, BYTE* out, UINT capacity) {
  BitWriter w = startWriter(e, out, capacity);
  const bool ok = e.unitBytes == 1 ? encodeLine<BYTE>(e, w) : encodeLine<std::uint32_t>(e, w);
  if (ok) w.flushBytes();
  if (!ok || w.overflow) {
    e.status = VEKA_STATUS_OVERFLOW;
    return -1;
  }
  e.acc = w.acc;
  e.nbits = w.nbits;
  ++e.linesDone;
  std::swap(e.prev, e.cur);
  return static_cast<INT>(w.pos);
}

// 24 bpp: each pixel widened to 4 bytes with 0xFF as the fourth. All but the
// last pixel load 4 bytes at once (the extra byte is the next pixel's first).
void widen3to4(BYTE* __restrict dst, const BYTE* __restrict src, UINT width) {
  UINT x = 0;
  for (; x + 1 < width; ++x) {
    std::uint32_t v;
    std::memcpy(&v, src + 3 * static_cast<std::size_t>(x), 4);
    v |= 0xFF000000u;
    std::memcpy(dst + 4 * static_cast<std::size_t>(x), &v, 4);
  }
  if (x < width) {
    BYTE* d = dst + 4 * static_cast<std::size_t>(x);
    const BYTE* p = src + 3 * static_cast<std::size_t>(x);
    d[0] = p[0];
    d[1] = p[1];
    d[2] = p[2];
    d[3] = 0xFF;
  }
}

// Status and line-limit gate of every line call.
bool acceptLine(Encoder& e) {
  if (e.status <= 0) return false;
  if (e.maxLines != 0 && e.linesDone >= e.maxLines) {
    e.status = VEKA_STATUS_LINE_LIMIT;
    return false;
  }
  return true;
}

}  // namespace

Encoder* encInit(UINT width, UINT maxLines, UINT bitsPerPixel) {
  UINT unitBytes = 0;
  UINT sourceBytes = 0;
  switch (bitsPerPixel) {
    case 8: unitBytes = 1; sourceBytes = 1; break;
    case 24: unitBytes = 4; sourceBytes = 3; break;
    case 32: unitBytes = 4; sourceBytes = 4; break;
    default: return nullptr;
  }
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(width) * unitBytes;
  const std::uint64_t bufferBytes = lineBytes + kLineBorderBefore + kLineBorderAfter;
  if (bufferBytes > kMaxLineBuffer) return nullptr;

  std::unique_ptr<Encoder> e(new (std::nothrow) Encoder);
  if (!e) return nullptr;
  const std::size_t wordsPerLine = (static_cast<std::size_t>(bufferBytes) + 3) / 4;
  e->storage.reset(new (std::nothrow) std::uint32_t[2 * wordsPerLine]);
  if (!e->storage) return nullptr;
  e->width = width;
  e->maxLines = maxLines;
  e->unitBytes = unitBytes;
  e->sourceBytes = sourceBytes;
  e->fill = bitsPerPixel == 8 ? 0x00 : 0xFF;
  BYTE* base = reinterpret_cast<BYTE*>(e->storage.get());
  std::memset(base, e->fill, 2 * wordsPerLine * 4);
  e->prev = base + kLineBorderBefore;
  e->cur = base + wordsPerLine * 4 + kLineBorderBefore;
  return e.release();
}

INT encLine(Encoder* enc, const BYTE* line, BYTE* out, UINT capacity) {
  if (!enc || !line || !out) return -1;
  Encoder& e = *enc;
  if (!acceptLine(e)) return -1;
  switch (e.sourceBytes) {
    case 1: std::memcpy(e.cur, line, e.width); break;
    case 4: std::memcpy(e.cur, line, 4 * static_cast<std::size_t>(e.width)); break;
    default: widen3to4(e.cur, line, e.width); break;
  }
  return finishLine(e, out, capacity);
}

INT encLinePlanes(Encoder* enc, const BYTE* const planes[4], BYTE* out, UINT capacity) {
  if (!enc || !planes || !out) return -1;
  Encoder& e = *enc;
  for (UINT k = 0; k < e.sourceBytes; ++k) {
    if (!planes[k]) return -1;
  }
  if (!acceptLine(e)) return -1;
  if (e.sourceBytes == 1) {
    std::memcpy(e.cur, planes[0], e.width);
  } else {
    for (UINT x = 0; x < e.width; ++x) {
      BYTE* d = e.cur + 4 * static_cast<std::size_t>(x);
      d[0] = planes[0][x];
      d[1] = planes[1][x];
      d[2] = planes[2][x];
      d[3] = e.sourceBytes == 4 ? planes[3][x] : 0xFF;
    }
  }
  return finishLine(e, out, capacity);
}

INT encTerminate(Encoder* enc, BYTE* out, UINT capacity) {
  if (!enc) return -1;
  std::unique_ptr<Encoder> owner(enc);
  // After an overflow the stream already lost bytes: ending it cannot make it usable.
  if (!out || enc->status == VEKA_STATUS_OVERFLOW) return -1;
  Encoder& e = *enc;
  BitWriter w = startWriter(e, out, capacity);
  if (e.pendingLen != 0) putRun(w, e.table, e.pendingPos - e.afterRun, e.pendingLen);
  const Code esc = kSymbols[e.table][SYM_ESCAPE];
  w.put((esc.bits << 3) | 0b111, esc.len + 3u);
  if (const unsigned partial = w.nbits % 8; partial != 0) {
    const unsigned pad = 8 - partial;
    w.put((1u << pad) - 1, pad);
  }
  w.flushBytes();
  if (w.overflow) return -1;
  return static_cast<INT>(w.pos);
}

INT encStatus(const Encoder* enc) { return enc ? enc->status : -1; }

UINT encSourceBytesPerPixel(const Encoder* enc) { return enc ? enc->sourceBytes : 0; }

}  // namespace veka_reference
