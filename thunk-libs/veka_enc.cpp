// VEKA line encoder. Each pixel is either part of a run that copies one of
// five neighbouring reference pixels (kept in a move-to-front list) or a
// literal of byte differences to its left neighbour; two symbol tables are
// switched at line ends by a literal/run balance.
//
// How it keeps up with its input: lines stay packed (3 bytes a pixel at
// 24 bpp, so a line is copied, never widened), and a window of the line (32
// bytes, 64 with AVX2) is compared with all five references at once. The equality masks give
// every reference's run length by a bit count and serve the following pixels
// until the window runs short; a run longer than the window is measured on
// with wide compares. The move-to-front list is one of its 120 orders, stepped
// by table, and bits leave the accumulator 8 bytes at a time while the output
// has room.
#include "thunk-libs/veka_enc.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A code as one word: its bits above, their count in the low 6 bits.
using Packed = std::uint32_t;
constexpr Packed pack(std::uint32_t bits, unsigned len) { return bits << 6 | len; }
constexpr std::uint32_t bitsOf(Packed c) { return c >> 6; }
constexpr unsigned lenOf(Packed c) { return c & 63; }

// Symbols: 0 literal, 1-5 run at code position 1-5, 6 escape.
constexpr int SYM_LITERAL = 0;
constexpr int SYM_RUN1 = 1;
constexpr int SYM_ESCAPE = 6;
constexpr Packed kSymbols[2][7] = {
    {pack(0b10, 2), pack(0b0, 1), pack(0b110, 3), pack(0b11100, 5), pack(0b11101, 5), pack(0b11110, 5),
     pack(0b11111, 5)},
    {pack(0b0, 1), pack(0b10, 2), pack(0b110, 3), pack(0b11100, 5), pack(0b11101, 5), pack(0b11110, 5),
     pack(0b11111, 5)},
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
  std::array<Packed, kShortRunLimit> table{};
  for (std::uint32_t len = 1; len < kShortRunLimit; ++len) {
    for (const LengthClass& c : kRunClasses) {
      if (len >= c.base && len < c.base + (1u << c.extraBits)) {
        table[len] = pack((c.code << c.extraBits) | (len - c.base), c.codeLen + c.extraBits);
        break;
      }
    }
  }
  return table;
}();

// Difference codes by signed difference d + 255 (d = current - left, -255..255).
// The signed value matters: +128 and -128 are the same byte step but code apart.
constexpr auto kDiffCodes = [] {
  std::array<Packed, 511> table{};
  for (int d = -255; d <= 255; ++d) {
    std::uint32_t sign = d < 0 ? 1 : 0;
    std::uint32_t m = static_cast<std::uint32_t>(d < 0 ? -d : d);
    if (m > 128) {
      m = 256 - m;
      sign ^= 1;
    }
    Packed code = 0;
    if (m == 0) {
      code = pack(0b000, 3);
    } else if (m == 1) {
      code = pack(sign ? 0b010u : 0b001u, 3);
    } else {
      for (const LengthClass& c : kDiffClasses) {
        if (m >= c.base && m < c.base + (1u << c.extraBits)) {
          code = pack((((c.code << 1) | sign) << c.extraBits) | (m - c.base), c.codeLen + 1u + c.extraBits);
          break;
        }
      }
    }
    table[static_cast<std::size_t>(d + 255)] = code;
  }
  return table;
}();

// 8 bpp: a whole literal, the symbol of each table followed by the difference.
constexpr auto kLiterals8 = [] {
  std::array<std::array<Packed, 511>, 2> table{};
  for (int t = 0; t < 2; ++t) {
    const Packed s = kSymbols[t][SYM_LITERAL];
    for (std::size_t i = 0; i < 511; ++i) {
      const Packed d = kDiffCodes[i];
      table[t][i] = pack(bitsOf(s) << lenOf(d) | bitsOf(d), lenOf(s) + lenOf(d));
    }
  }
  return table;
}();

inline Packed diffCode(BYTE current, BYTE left) {
  return kDiffCodes[static_cast<std::size_t>(255 + static_cast<int>(current) - static_cast<int>(left))];
}

inline Packed runLengthCode(std::uint32_t len) {
  if (len < kShortRunLimit) return kShortRunCodes[len];
  return pack((kLongRunClass.code << kLongRunClass.extraBits) | (len - kLongRunClass.base),
              kLongRunClass.codeLen + kLongRunClass.extraBits);
}

// The move-to-front list as one of its 120 orders, with what the encoder asks
// of it by table: the reference at each position, the order after the
// reference at a position moves to the front, and each reference's rank
// (4 - its position, so that on equal run lengths the higher rank wins).
struct MtfOrders {
  std::uint8_t refAt[120][5];
  std::uint8_t front[120][5];
  std::uint8_t rank[120][5];
  std::uint8_t initial;
};

constexpr MtfOrders kMtf = [] {
  MtfOrders t{};
  std::array<std::array<std::uint8_t, 5>, 120> orders{};
  std::array<std::uint8_t, 5> p{0, 1, 2, 3, 4};
  for (std::size_t i = 0; i < orders.size(); ++i) {
    orders[i] = p;
    std::next_permutation(p.begin(), p.end());
  }
  // The index of an order in that lexicographic list: its Lehmer code.
  auto indexOf = [](const std::array<std::uint8_t, 5>& o) {
    constexpr int kFactorial[5] = {24, 6, 2, 1, 1};
    int index = 0;
    for (int i = 0; i < 5; ++i)
      for (int j = i + 1; j < 5; ++j)
        if (o[j] < o[i]) index += kFactorial[i];
    return static_cast<std::uint8_t>(index);
  };
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const auto& o = orders[i];
    for (int pos = 0; pos < 5; ++pos) {
      t.refAt[i][pos] = o[pos];
      t.rank[i][o[pos]] = static_cast<std::uint8_t>(4 - pos);
      std::array<std::uint8_t, 5> moved{};
      moved[0] = o[pos];
      for (int k = 0, j = 1; k < 5; ++k)
        if (k != pos) moved[j++] = o[k];
      t.front[i][pos] = indexOf(moved);
    }
  }
  t.initial = indexOf({0, 2, 1, 3, 4});
  return t;
}();

// MSB-first bit writer over one call's output buffer. Pending bits sit at the
// top of a 64-bit accumulator; while 8 bytes of room remain they leave as one
// 8-byte store of which only the complete bytes count (the rest is written
// again by the next store), else byte by byte. No byte at or past the
// capacity is ever written.
struct BitWriter {
  std::uint64_t acc;
  unsigned nbits;  // pending bits (< 8 between items)
  BYTE* next;      // where the next byte goes
  BYTE* end;       // the end of this call's buffer
  bool overflow;

  // len 1..32 with nbits + len <= 64; bits < 2^len.
  void put(std::uint32_t bits, unsigned len) {
    acc |= static_cast<std::uint64_t>(bits) << (64 - nbits - len);
    nbits += len;
  }
  void put(Packed code) { put(bitsOf(code), lenOf(code)); }
  // len 1..56 with nbits + len < 64; bits < 2^len.
  void putWide(std::uint64_t bits, unsigned len) {
    acc |= bits << (64 - nbits - len);
    nbits += len;
  }

  // Writes every complete byte; fewer than 8 bits stay pending.
  void flush() {
    if (end - next >= 8) {
      const std::uint64_t bigEndian = __builtin_bswap64(acc);
      std::memcpy(next, &bigEndian, 8);
      next += nbits >> 3;
      acc <<= nbits & 56;
      nbits &= 7;
      return;
    }
    while (nbits >= 8) {
      if (next == end) {
        // The stream is lost; dropping the bits keeps later puts in range.
        overflow = true;
        acc = 0;
        nbits = 0;
        return;
      }
      *next++ = static_cast<BYTE>(acc >> 56);
      acc <<= 8;
      nbits -= 8;
    }
  }
};

// A run in chunks of at most VEKA_MAX_RUN_CHUNK: the first with its code
// position, the rest with symbol 1.
inline void putRun(BitWriter& w, const Packed* symbols, UINT codePos, std::uint64_t len) {
  if (len < kShortRunLimit) {
    const Packed s = symbols[codePos];
    const Packed l = kShortRunCodes[len];
    w.put(bitsOf(s) << lenOf(l) | bitsOf(l), lenOf(s) + lenOf(l));
    w.flush();
    return;
  }
  UINT symbol = codePos;
  while (len > 0) {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(len, VEKA_MAX_RUN_CHUNK));
    const Packed s = symbols[symbol];
    const Packed l = runLengthCode(chunk);
    w.put(bitsOf(s) << lenOf(l) | bitsOf(l), lenOf(s) + lenOf(l));
    w.flush();
    len -= chunk;
    symbol = SYM_RUN1;
  }
}

// Line buffers: fill bytes before and after the pixel data, so that the
// references outside the line and the wide compares past its end read the
// fill value.
constexpr std::size_t kBorderBefore = 16;
constexpr std::size_t kBorderAfter = 80;
constexpr UINT kMaxLineBuffer = 65535;

// Equality masks over a window of bytes and the count of equal leading
// bytes, in two instruction sets. matchBytes may read up to 31 bytes past n.
struct BaselineOps {
  static constexpr unsigned kWindowBytes = 32;
  static std::uint32_t eq32(const BYTE* a, const BYTE* b) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16));
    const auto lo = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a0, b0)));
    const auto hi = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a1, b1)));
    return lo | hi << 16;
  }
  static std::uint64_t eqWindow(const BYTE* a, const BYTE* b) { return eq32(a, b); }
  static std::size_t matchBytes(const BYTE* a, const BYTE* b, std::size_t n) {
    for (std::size_t i = 0;; i += 32) {
      if (const std::uint32_t differ = ~eq32(a + i, b + i))
        return std::min(n, i + static_cast<std::size_t>(std::countr_zero(differ)));
      if (i + 32 >= n) return n;
    }
  }
};

struct WideOps {
  static constexpr unsigned kWindowBytes = 64;
  [[gnu::target("avx2")]] static std::uint32_t eq32(const BYTE* a, const BYTE* b) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(va, vb)));
  }
  [[gnu::target("avx2")]] static std::uint64_t eqWindow(const BYTE* a, const BYTE* b) {
    return eq32(a, b) | std::uint64_t{eq32(a + 32, b + 32)} << 32;
  }
  [[gnu::target("avx2,bmi")]] static std::size_t matchBytes(const BYTE* a, const BYTE* b, std::size_t n) {
    for (std::size_t i = 0;; i += 32) {
      if (const std::uint32_t differ = ~eq32(a + i, b + i))
        return std::min(n, i + static_cast<std::size_t>(std::countr_zero(differ)));
      if (i + 32 >= n) return n;
    }
  }
};

bool wideOpsUsable() {
  static const bool usable = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  }();
  return usable;
}

bool g_baselineOnly = false;

}  // namespace

struct VekaEncoder {
  INT status = VEKA_STATUS_READY;
  UINT maxLines = 0;
  UINT linesDone = 0;
  UINT width = 0;
  UINT sourceBytes = 1;  // bytes of a pixel, in the source and in the line buffers: 1, 3 or 4
  BYTE fill = 0;
  bool wide = false;                // the 32-byte compares are available
  std::unique_ptr<BYTE[]> storage;  // both line buffers
  BYTE* prev = nullptr;             // pixel data of the previous line
  BYTE* cur = nullptr;              // pixel data of the current line
  std::uint64_t pendingLen = 0;     // run still open at the last line end
  UINT pendingPos = 0;              // its move-to-front position, 1-5
  UINT afterRun = 0;
  std::uint8_t order = kMtf.initial;  // the move-to-front list
  std::uint64_t acc = 0;              // partial byte carried between calls, at the top
  unsigned nbits = 0;
  UINT table = 0;
  UINT keptAhead = 0;  // lines of the last vekaEncLines call taken from pieces encoded ahead
};

namespace {

// Literal for pixel x: the differences of its P bytes to the pixel on its left.
template <unsigned P>
inline void putLiteral(BitWriter& w, const BYTE* cur, const Packed* symbols, UINT table, UINT x) {
  const BYTE* p = cur + P * static_cast<std::size_t>(x);
  if constexpr (P == 1) {
    w.put(kLiterals8[table][static_cast<std::size_t>(255 + static_cast<int>(p[0]) - static_cast<int>(p[-1]))]);
  } else {
    // The whole literal as one code (at most 2 + 4 x 11 bits), built apart
    // from the writer so that consecutive literals overlap.
    const Packed s = symbols[SYM_LITERAL];
    const Packed d0 = diffCode(p[0], p[-static_cast<int>(P)]);
    const Packed d1 = diffCode(p[1], p[1 - static_cast<int>(P)]);
    const Packed d2 = diffCode(p[2], p[2 - static_cast<int>(P)]);
    std::uint64_t bits = std::uint64_t{bitsOf(s) << lenOf(d0) | bitsOf(d0)} << lenOf(d1) | bitsOf(d1);
    bits = bits << lenOf(d2) | bitsOf(d2);
    unsigned len = lenOf(s) + lenOf(d0) + lenOf(d1) + lenOf(d2);
    if constexpr (P == 4) {
      const Packed d3 = diffCode(p[3], p[-1]);
      bits = bits << lenOf(d3) | bitsOf(d3);
      len += lenOf(d3);
    }
    w.putWide(bits, len);
  }
  w.flush();
}

// Longest stretch of literals: one window of the wider compares.
constexpr std::size_t kMaxStretchBytes = 64;

// The bits of a window's equality masks where its pixels start (windows start on a pixel).
template <unsigned P>
constexpr std::uint64_t kPixelStarts = [] {
  std::uint64_t m = 0;
  for (unsigned i = 0; i < 64; i += P) m |= std::uint64_t{1} << i;
  return m;
}();

// n literals from pixel x. The writer's state stays in registers while 8
// bytes of room remain; the last bytes of the buffer go through putLiteral.
template <unsigned P>
inline void putLiterals(BitWriter& w, const BYTE* cur, const Packed* symbols, UINT table, UINT x, UINT n) {
  if constexpr (P == 1) {
    for (UINT i = 0; i < n; ++i) putLiteral<P>(w, cur, symbols, table, x + i);
  } else {
    const std::uint64_t sBits = bitsOf(symbols[SYM_LITERAL]);
    const unsigned sLen = lenOf(symbols[SYM_LITERAL]);
    std::uint64_t acc = w.acc;
    unsigned nbits = w.nbits;
    BYTE* next = w.next;
    const BYTE* p = cur + P * static_cast<std::size_t>(x);
    // Every byte's index into the difference codes (255 + byte - the same
    // byte on the left), 16 bytes at a time: the stretch lies inside one
    // window, so at most 64 bytes, and the borders cover the reads around it.
    std::uint16_t index[kMaxStretchBytes];
    const std::size_t stretchBytes = std::size_t{n} * P;
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(255);
    for (std::size_t i = 0; i < stretchBytes; i += 16) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - P));
      const __m128i lo = _mm_add_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(l, zero)), bias);
      const __m128i hi = _mm_add_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(l, zero)), bias);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(index + i), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(index + i + 8), hi);
    }
    // One literal's code: at most 2 + 4 x 11 bits.
    auto code = [&](const std::uint16_t* q, unsigned* len) {
      const Packed d0 = kDiffCodes[q[0]];
      const Packed d1 = kDiffCodes[q[1]];
      const Packed d2 = kDiffCodes[q[2]];
      std::uint64_t bits = (sBits << lenOf(d0) | bitsOf(d0)) << lenOf(d1) | bitsOf(d1);
      bits = bits << lenOf(d2) | bitsOf(d2);
      *len = sLen + lenOf(d0) + lenOf(d1) + lenOf(d2);
      if constexpr (P == 4) {
        const Packed d3 = kDiffCodes[q[3]];
        bits = bits << lenOf(d3) | bitsOf(d3);
        *len += lenOf(d3);
      }
      return bits;
    };
    const std::uint16_t* q = index;
    auto put = [&](std::uint64_t bits, unsigned len) {
      acc |= bits << (64 - nbits - len);
      nbits += len;
      const std::uint64_t bigEndian = __builtin_bswap64(acc);
      std::memcpy(next, &bigEndian, 8);
      next += nbits >> 3;
      acc <<= nbits & 56;
      nbits &= 7;
    };
    UINT i = 0;
    // Two literals at a time, as one code when they fit beside the 7 bits
    // that may be pending (as they do for all but the noisiest pixels); the
    // accumulator never fills to 64 bits, whose shift would be undefined.
    for (; i + 2 <= n && w.end - next >= 16; i += 2, q += 2 * P) {
      unsigned len0 = 0, len1 = 0;
      const std::uint64_t c0 = code(q, &len0), c1 = code(q + P, &len1);
      if (len0 + len1 <= 56) {
        put(c0 << len1 | c1, len0 + len1);
      } else {
        put(c0, len0);
        put(c1, len1);
      }
    }
    for (; i < n && w.end - next >= 8; ++i, q += P) {
      unsigned len = 0;
      const std::uint64_t c = code(q, &len);
      put(c, len);
    }
    w.acc = acc;
    w.nbits = nbits;
    w.next = next;
    for (; i < n; ++i) putLiteral<P>(w, cur, symbols, table, x + i);
  }
}

// Encodes the current line buffer into w. False when the output overflowed.
template <unsigned P, typename Ops>
bool encodeLine(VekaEncoder& e, BitWriter& w);

template <unsigned P, typename Ops>
bool encodeLineLocal(VekaEncoder& e, BitWriter& writer) {
  // The writer works on a copy: the output stores could alias the original.
  BitWriter w = writer;
  const bool ok = encodeLine<P, Ops>(e, w);
  writer = w;
  return ok;
}

template <unsigned P, typename Ops>
bool encodeLine(VekaEncoder& e, BitWriter& w) {
  // The window covers whole pixels; it is read again when fewer than half
  // its bytes lie ahead.
  constexpr UINT kWindow = Ops::kWindowBytes / P * P;
  constexpr UINT kLookahead = Ops::kWindowBytes / 2;
  const BYTE* const C = e.cur;
  const BYTE* const U = e.prev;
  // Byte `at` of the reference pixel line r (by reference number; the
  // borders supply the fill value outside the line). r is a constant wherever
  // this is hot, so the five references cost two registers.
  auto ref = [C, U](int r, UINT at) -> const BYTE* {
    switch (r) {
      case 0: return C + at - P;
      case 1: return U + at - P;
      case 2: return U + at;
      case 3: return U + at + P;
      default: return P == 1 ? C + at - 8 : U + at + 2 * P;
    }
  };
  // The hot state lives in locals: the output stores could alias the encoder.
  const UINT width = e.width;
  const UINT lineBytes = width * P;
  const UINT table = e.table;
  const Packed* const symbols = kSymbols[table];
  unsigned order = e.order;
  UINT afterRun = e.afterRun;
  int balance = 0;
  UINT x = 0;

  auto writeRun = [&](UINT pos0, std::uint64_t len) {
    const UINT codePos = pos0 + 1 - afterRun;
    putRun(w, symbols, codePos, len);
    if (codePos == 1) ++balance;
    afterRun = (len % VEKA_MAX_RUN_CHUNK) != 0 ? 1 : 0;
    order = kMtf.front[order][pos0];
  };

  if (e.pendingLen != 0) {
    const UINT pos0 = e.pendingPos - 1;
    const UINT cont = static_cast<UINT>(Ops::matchBytes(C, ref(kMtf.refAt[order][pos0], 0), lineBytes) / P);
    if (cont == width) {
      e.pendingLen += width;
      return !w.overflow;  // nothing written, so the balance is 0: no switch
    }
    writeRun(pos0, e.pendingLen + cont);
    e.pendingLen = 0;
    x = cont;
  }

  // The window: bytes winStart .. winEnd - 1 of the line. Bit i of eq[r] is
  // set when byte winStart + i equals the same byte of reference r, bit i of
  // whole when some reference equals the whole pixel starting there.
  std::uint64_t eq[5] = {};
  std::uint64_t whole = 0;
  UINT winStart = 0;
  UINT winEnd = 0;

  while (x < width && !w.overflow) {
    const UINT xb = x * P;
    if (xb + kLookahead > winEnd && winEnd < lineBytes) {
      winStart = xb;
      winEnd = std::min(xb + kWindow, lineBytes);
      const UINT seen = winEnd - xb;
      const std::uint64_t keep = seen == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << seen) - 1;
      whole = 0;
      for (int r = 0; r < 5; ++r) {
        const std::uint64_t m = Ops::eqWindow(C + xb, ref(r, xb)) & keep;
        eq[r] = m;
        if constexpr (P == 1)
          whole |= m;
        else if constexpr (P == 3)
          whole |= m & m >> 1 & m >> 2;
        else
          whole |= m & m >> 1 & m >> 2 & m >> 3;
      }
    }
    const UINT off = xb - winStart;
    if (((whole >> off) & 1) == 0) {
      // Literals up to the next pixel that some reference matches, or to the window's end.
      const std::uint64_t starts = (whole & kPixelStarts<P>) >> off;
      const UINT n = (starts != 0 ? static_cast<UINT>(std::countr_zero(starts)) : winEnd - xb) / P;
      putLiterals<P>(w, C, symbols, table, x, n);
      afterRun = 0;
      balance -= static_cast<int>(n);
      x += n;
      continue;
    }
    // A run: each reference's length inside the window, then the longest
    // (on a tie the lower position) by its key of length and rank.
    const std::uint8_t* const rank = kMtf.rank[order];
    const UINT visible = winEnd - xb;
    std::uint32_t best = 0;
    for (int r = 0; r < 5; ++r) {
      const auto bytes = static_cast<UINT>(std::countr_one(eq[r] >> off));
      best = std::max(best, (bytes / P) << 3 | rank[r]);
    }
    if ((best >> 3) * P == visible && winEnd < lineBytes) {
      // The longest reaches past the window: measure on those that do.
      best = 0;
      for (int r = 0; r < 5; ++r) {
        const auto bytes = static_cast<UINT>(std::countr_one(eq[r] >> off));
        UINT len = bytes / P;
        if (bytes == visible)
          len += static_cast<UINT>(Ops::matchBytes(C + winEnd, ref(r, winEnd), lineBytes - winEnd) / P);
        best = std::max(best, len << 3 | rank[r]);
      }
    }
    const UINT len = best >> 3;
    const UINT pos0 = 4 - (best & 7);
    if (len == width - x) {
      e.pendingLen = len;
      e.pendingPos = pos0 + 1;
      break;
    }
    writeRun(pos0, len);
    x += len;
  }

  e.order = static_cast<std::uint8_t>(order);
  e.afterRun = afterRun;
  if ((balance <= -8 && table == 0) || (balance >= 8 && table == 1)) {
    e.table = table ^ 1;
    const Packed s = kSymbols[e.table][SYM_ESCAPE];
    w.put(bitsOf(s) << 1, lenOf(s) + 1u);
    w.flush();
  }
  return !w.overflow;
}

template <typename Ops>
bool encodeLineAs(VekaEncoder& e, BitWriter& w) {
  switch (e.sourceBytes) {
    case 1: return encodeLineLocal<1, Ops>(e, w);
    case 3: return encodeLineLocal<3, Ops>(e, w);
    default: return encodeLineLocal<4, Ops>(e, w);
  }
}

[[gnu::flatten]] bool encodeLineBaseline(VekaEncoder& e, BitWriter& w) { return encodeLineAs<BaselineOps>(e, w); }

[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] bool encodeLineWide(VekaEncoder& e, BitWriter& w) {
  return encodeLineAs<WideOps>(e, w);
}

inline BitWriter startWriter(const VekaEncoder& e, BYTE* out, UINT capacity) {
  return BitWriter{e.acc, e.nbits, out, out + std::min<UINT>(capacity, INT_MAX), false};
}

// Encodes the line already copied into the current buffer.
INT finishLine(VekaEncoder& e, BYTE* out, UINT capacity) {
  BitWriter w = startWriter(e, out, capacity);
  const bool ok = e.wide ? encodeLineWide(e, w) : encodeLineBaseline(e, w);
  if (!ok || w.overflow) {
    e.status = VEKA_STATUS_OVERFLOW;
    return -1;
  }
  e.acc = w.acc;
  e.nbits = w.nbits;
  ++e.linesDone;
  std::swap(e.prev, e.cur);
  return static_cast<INT>(w.next - out);
}

// Status and line-limit gate of every line call.
bool acceptLine(VekaEncoder& e) {
  if (e.status <= 0) return false;
  if (e.maxLines != 0 && e.linesDone >= e.maxLines) {
    e.status = VEKA_STATUS_LINE_LIMIT;
    return false;
  }
  return true;
}

}  // namespace

void vekaEncUseBaselineOnly(bool baselineOnly) { g_baselineOnly = baselineOnly; }

VekaEncoder* vekaEncInit(UINT width, UINT maxLines, UINT bitsPerPixel) {
  UINT unitBytes = 0;
  UINT sourceBytes = 0;
  switch (bitsPerPixel) {
    case 8: unitBytes = 1; sourceBytes = 1; break;
    case 24: unitBytes = 4; sourceBytes = 3; break;
    case 32: unitBytes = 4; sourceBytes = 4; break;
    default: return nullptr;
  }
  // The limit counts 24-bit pixels as 4-byte units, as the printer's decoder
  // holds them, although the lines here stay packed.
  const std::uint64_t bufferBytes = static_cast<std::uint64_t>(width) * unitBytes + 20;
  if (bufferBytes > kMaxLineBuffer) return nullptr;

  std::unique_ptr<VekaEncoder> e(new (std::nothrow) VekaEncoder);
  if (!e) return nullptr;
  const std::size_t lineBytes = static_cast<std::size_t>(width) * sourceBytes;
  const std::size_t stride = kBorderBefore + lineBytes + kBorderAfter;
  e->storage.reset(new (std::nothrow) BYTE[2 * stride]);
  if (!e->storage) return nullptr;
  e->width = width;
  e->maxLines = maxLines;
  e->sourceBytes = sourceBytes;
  e->fill = bitsPerPixel == 8 ? 0x00 : 0xFF;
  e->wide = !g_baselineOnly && wideOpsUsable();
  BYTE* base = e->storage.get();
  std::memset(base, e->fill, 2 * stride);
  e->prev = base + kBorderBefore;
  e->cur = base + stride + kBorderBefore;
  return e.release();
}

INT vekaEncLine(VekaEncoder* enc, const BYTE* line, BYTE* out, UINT capacity) {
  if (!enc || !line || !out) return -1;
  VekaEncoder& e = *enc;
  if (!acceptLine(e)) return -1;
  std::memcpy(e.cur, line, static_cast<std::size_t>(e.width) * e.sourceBytes);
  return finishLine(e, out, capacity);
}

INT vekaEncLinePlanes(VekaEncoder* enc, const BYTE* const planes[4], BYTE* out, UINT capacity) {
  if (!enc || !planes || !out) return -1;
  VekaEncoder& e = *enc;
  for (UINT k = 0; k < e.sourceBytes; ++k) {
    if (!planes[k]) return -1;
  }
  if (!acceptLine(e)) return -1;
  const UINT p = e.sourceBytes;
  for (UINT k = 0; k < p; ++k) {
    const BYTE* plane = planes[k];
    BYTE* d = e.cur + k;
    for (UINT x = 0; x < e.width; ++x) d[static_cast<std::size_t>(x) * p] = plane[x];
  }
  return finishLine(e, out, capacity);
}

namespace {

// Pieces of a vekaEncLines call: at most this many, of at least kMinPieceLines
// lines, and only for images of kMinSplitBytes or more; each is started
// kWarmupLines early. Two lines settle the state of photographs (table,
// move-to-front order, after-run flag); where they do not, the piece is
// encoded again in order.
constexpr UINT kMaxPieces = 4;
constexpr UINT kMinPieceLines = 32;
constexpr std::uint64_t kMinSplitBytes = 512 * 1024;
constexpr UINT kWarmupLines = 2;
// Bytes after a piece's stream: its pending bits and the zeros the splice reads.
constexpr std::size_t kPieceSlack = 24;

// What the stream of the lines after a line end depends on, besides the line itself.
struct CodingState {
  std::uint64_t pendingLen;
  UINT pendingPos;
  UINT afterRun;
  std::uint8_t order;
  UINT table;
  bool operator==(const CodingState&) const = default;
};

// The position of a run no longer pending does not count.
CodingState stateOf(const VekaEncoder& e) {
  return {e.pendingLen, e.pendingLen != 0 ? e.pendingPos : 0, e.afterRun, e.order, e.table};
}

const BYTE* lineAt(const BYTE* first, UINT y, std::ptrdiff_t stride) {
  return first + static_cast<std::ptrdiff_t>(y) * stride;
}

INT encodeInOrder(VekaEncoder& e, const BYTE* first, UINT from, UINT to, std::ptrdiff_t stride, BYTE* out,
                  UINT capacity) {
  UINT used = 0;
  for (UINT y = from; y < to; ++y) {
    const INT n = vekaEncLine(&e, lineAt(first, y, stride), out + used, capacity - used);
    if (n < 0) return -1;
    used += static_cast<UINT>(n);
  }
  return static_cast<INT>(used);
}

// Where a piece's stream stands after one of its lines: the coding state, the
// bytes written and the bits still pending.
struct LineMark {
  CodingState state;
  UINT bytes;
  unsigned bits;
};

// A piece of lines [from, to) encoded by an encoder of its own, from bit 0 of
// its own buffer, after warm-up lines whose bytes are dropped.
struct Piece {
  UINT from = 0;
  UINT to = 0;
  std::unique_ptr<VekaEncoder> enc;
  std::unique_ptr<BYTE[]> bytes;
  UINT used = 0;
  CodingState start{};
  std::vector<LineMark> marks;  // after each line of the piece
  bool ok = false;
  std::thread thread;
};

void encodePiece(const VekaEncoder& like, Piece& piece, const BYTE* first, std::ptrdiff_t stride, UINT capacity) {
  const UINT bpp = like.sourceBytes * 8;
  piece.enc.reset(vekaEncInit(like.width, 0, bpp));
  if (!piece.enc) return;
  piece.enc->wide = like.wide;
  const std::size_t scratchBytes = static_cast<std::size_t>(like.width) * 8 + 64;
  std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[scratchBytes]);
  // A literal takes less than twice its pixel's bytes and a line adds at most
  // a table switch, so this bound only fails a piece that could not fit anyway.
  const std::uint64_t bound =
      std::uint64_t{piece.to - piece.from} * (std::uint64_t{like.width} * like.sourceBytes * 2 + 2);
  capacity = static_cast<UINT>(std::min<std::uint64_t>(capacity, bound));
  piece.bytes.reset(new (std::nothrow) BYTE[std::size_t{capacity} + kPieceSlack]);
  if (!scratch || !piece.bytes) return;
  piece.marks.reserve(piece.to - piece.from);
  VekaEncoder& e = *piece.enc;
  for (UINT y = piece.from - std::min(piece.from, kWarmupLines); y < piece.from; ++y) {
    if (vekaEncLine(&e, lineAt(first, y, stride), scratch.get(), static_cast<UINT>(scratchBytes)) < 0) return;
  }
  e.acc = 0;
  e.nbits = 0;
  piece.start = stateOf(e);
  UINT used = 0;
  for (UINT y = piece.from; y < piece.to; ++y) {
    const INT n = vekaEncLine(&e, lineAt(first, y, stride), piece.bytes.get() + used, capacity - used);
    if (n < 0) return;
    used += static_cast<UINT>(n);
    piece.marks.push_back({stateOf(e), used, e.nbits});
  }
  // The pending bits as one more byte, and zeros after it for the splice's wide reads.
  piece.bytes[used] = static_cast<BYTE>(e.acc >> 56);
  std::memset(piece.bytes.get() + used + 1, 0, kPieceSlack - 1);
  piece.used = used;
  piece.ok = true;
}

std::uint64_t loadBigEndian(const BYTE* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

// 64 bits of the piece's stream from bit `pos` on (zeros past its end).
std::uint64_t bitsAt(const BYTE* src, std::uint64_t pos) {
  const std::uint64_t v = loadBigEndian(src + pos / 8);
  const auto sh = static_cast<unsigned>(pos % 8);
  return sh == 0 ? v : v << sh | src[pos / 8 + 8] >> (8 - sh);
}

// Appends the piece's stream from bit `bit` of its bytes (its pending bits
// included) behind the bits pending in e, and takes on the piece's end state
// and last line, as if e had encoded those lines itself. False when the
// bytes do not fit.
bool splicePiece(VekaEncoder& e, const Piece& piece, std::uint64_t bit, UINT lines, BYTE* out, UINT capacity,
                 UINT* used) {
  const VekaEncoder& p = *piece.enc;
  const BYTE* const src = piece.bytes.get();
  const std::uint64_t srcEnd = std::uint64_t{piece.used} * 8 + p.nbits;
  const std::uint64_t dstBits = e.nbits + (srcEnd - bit);
  const std::uint64_t whole = dstBits / 8;
  if (whole > capacity - *used) return false;
  BYTE* dst = out + *used;
  // Output word k holds e's pending bits (k = 0) and the stream from bit + 64k - e.nbits.
  const std::uint64_t pendingMask = e.nbits == 0 ? 0 : ~std::uint64_t{0} << (64 - e.nbits);
  std::uint64_t word = (e.acc & pendingMask) | bitsAt(src, bit) >> e.nbits;
  std::uint64_t at = 0;  // output byte of the word
  std::uint64_t next = bit + 64 - e.nbits;
  for (; at + 8 <= whole; at += 8, next += 64) {
    const std::uint64_t bigEndian = __builtin_bswap64(word);
    std::memcpy(dst + at, &bigEndian, 8);
    word = bitsAt(src, next);
  }
  // The last whole bytes one by one, then fewer than 8 bits stay pending.
  for (; at < whole; ++at) {
    dst[at] = static_cast<BYTE>(word >> 56);
    word <<= 8;
  }
  *used += static_cast<UINT>(whole);
  e.nbits = static_cast<unsigned>(dstBits % 8);
  e.acc = e.nbits == 0 ? 0 : word & ~std::uint64_t{0} << (64 - e.nbits);
  e.pendingLen = p.pendingLen;
  e.pendingPos = p.pendingPos;
  e.afterRun = p.afterRun;
  e.order = p.order;
  e.table = p.table;
  e.linesDone += lines;
  std::memcpy(e.prev, p.prev, static_cast<std::size_t>(e.width) * e.sourceBytes);
  return true;
}

}  // namespace

INT vekaEncLines(VekaEncoder* enc, const BYTE* first, UINT count, std::ptrdiff_t stride, BYTE* out, UINT capacity) {
  if (!enc || !first || !out) return -1;
  VekaEncoder& e = *enc;
  e.keptAhead = 0;
  if (count == 0) return 0;
  const std::uint64_t lineBytes = std::uint64_t{e.width} * e.sourceBytes;
  const UINT hardware = std::max(1u, std::thread::hardware_concurrency());
  const UINT pieces = std::min({kMaxPieces, hardware, count / kMinPieceLines});
  // A line limit that the call would reach is refused line by line, as vekaEncLine does.
  const bool limited = e.maxLines != 0 && std::uint64_t{e.linesDone} + count > e.maxLines;
  if (pieces < 2 || lineBytes * count < kMinSplitBytes || limited || e.status <= 0) {
    return encodeInOrder(e, first, 0, count, stride, out, capacity);
  }
  std::vector<Piece> ahead(pieces - 1);
  for (UINT k = 1; k < pieces; ++k) {
    Piece& piece = ahead[k - 1];
    piece.from = static_cast<UINT>(std::uint64_t{count} * k / pieces);
    piece.to = static_cast<UINT>(std::uint64_t{count} * (k + 1) / pieces);
    try {
      piece.thread = std::thread(encodePiece, std::cref(e), std::ref(piece), first, stride, capacity);
    } catch (...) {
      // No thread: the piece is encoded in order below.
    }
  }
  const INT head = encodeInOrder(e, first, 0, ahead.front().from, stride, out, capacity);
  for (Piece& piece : ahead)
    if (piece.thread.joinable()) piece.thread.join();
  if (head < 0) return -1;
  UINT used = static_cast<UINT>(head);
  for (const Piece& piece : ahead) {
    const UINT lines = piece.to - piece.from;
    // Lines are encoded in order until e's state meets the piece's at a line
    // end (at once, when the warm-up settled it); the piece's stream from there on is e's.
    bool spliced = false;
    for (UINT j = 0; j <= lines && !spliced; ++j) {
      if (piece.ok && j < lines && stateOf(e) == (j == 0 ? piece.start : piece.marks[j - 1].state)) {
        const std::uint64_t bit = j == 0 ? 0 : std::uint64_t{piece.marks[j - 1].bytes} * 8 + piece.marks[j - 1].bits;
        if (!splicePiece(e, piece, bit, lines - j, out, capacity, &used)) {
          e.status = VEKA_STATUS_OVERFLOW;
          return -1;
        }
        e.keptAhead += lines - j;
        spliced = true;
      } else if (j < lines) {
        const INT n = vekaEncLine(&e, lineAt(first, piece.from + j, stride), out + used, capacity - used);
        if (n < 0) return -1;
        used += static_cast<UINT>(n);
      }
    }
  }
  return static_cast<INT>(used);
}

UINT vekaEncLinesKeptAhead(const VekaEncoder* enc) { return enc ? enc->keptAhead : 0; }

INT vekaEncTerminate(VekaEncoder* enc, BYTE* out, UINT capacity) {
  if (!enc) return -1;
  std::unique_ptr<VekaEncoder> owner(enc);
  // After an overflow the stream already lost bytes: ending it cannot make it usable.
  if (!out || enc->status == VEKA_STATUS_OVERFLOW) return -1;
  VekaEncoder& e = *enc;
  BitWriter w = startWriter(e, out, capacity);
  if (e.pendingLen != 0) putRun(w, kSymbols[e.table], e.pendingPos - e.afterRun, e.pendingLen);
  const Packed esc = kSymbols[e.table][SYM_ESCAPE];
  w.put(bitsOf(esc) << 3 | 0b111, lenOf(esc) + 3u);
  w.flush();
  if (const unsigned partial = w.nbits % 8; partial != 0) {
    const unsigned pad = 8 - partial;
    w.put((1u << pad) - 1, pad);
  }
  w.flush();
  if (w.overflow) return -1;
  return static_cast<INT>(w.next - out);
}

INT vekaEncStatus(const VekaEncoder* enc) { return enc ? enc->status : -1; }

UINT vekaEncSourceBytesPerPixel(const VekaEncoder* enc) { return enc ? enc->sourceBytes : 0; }
