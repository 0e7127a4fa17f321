// Area-averaging resolution reduction: separable, X first (each source line
// as it arrives) and then Y over the buffered reduced lines.
//
// How it keeps up: the weights of every target column's span are laid out
// once as four pixel taps, so that where the spans are at most four pixels
// long (reductions up to three times, which is what printing asks for) eight
// columns (8 bpp) or two pixels (24 bpp) are reduced at a time by byte
// shuffles and multiply-adds. The rounded division is a multiplication by a
// reciprocal that is exact for these sums, and the Y step runs as whole-row
// loops.
#include "thunk-libs/resoconv.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr UINT kMaxSize = 0xFFFF;
// Room past a reduced line for the wide stores of its last pixels.
constexpr std::size_t kLineSlack = 8;

struct Block {
  std::unique_ptr<BYTE[]> data;
  std::size_t size = 0;

  // Keeps at least n bytes; false when memory runs out.
  bool reserve(std::size_t n) {
    if (size >= n) return true;
    std::unique_ptr<BYTE[]> fresh(new (std::nothrow) BYTE[n]());
    if (!fresh) return false;
    data = std::move(fresh);
    size = n;
    return true;
  }
};

// The rounded average of a span: (sum + weight / 2) / weight.
struct Divider {
  std::uint32_t half = 0;
  float reciprocal = 0;

  static Divider of(UINT weight) { return {weight / 2, ResoConv_Reciprocal(weight)}; }
  BYTE operator()(std::uint32_t sum) const {
    return static_cast<BYTE>(static_cast<int>(static_cast<float>(sum + half) * reciprocal));
  }
};

}  // namespace

struct ResoConvState {
  WORD mode = 0;
  WORD sourceXRes = 0;
  WORD sourceYRes = 0;
  WORD targetRes = 0;
  WORD sourceWidth = 0;
  WORD sourceHeight = 0;
  WORD targetWidth = 0;
  WORD targetHeight = 0;
  bool wide = false;  // the AVX2 loops are available
  std::unique_ptr<ResoConvSpan[]> xTable;
  std::unique_ptr<ResoConvSpan[]> yTable;
  // Per target column: its span's weights as taps on the span's first four
  // pixels, two 16-bit weights to a word (0 past the span), the rounding half
  // and the reciprocal of the span's weight.
  std::unique_ptr<std::uint32_t[]> xTaps01;
  std::unique_ptr<std::uint32_t[]> xTaps23;
  std::unique_ptr<std::uint32_t[]> xHalf;
  std::unique_ptr<float[]> xReciprocal;
  // Per eight target columns at 8 bpp: the step (1 to 3) between their
  // spans' first pixels when it is the same for all eight and their bytes
  // lie inside the line, else 0; and how many groups from the first share
  // one step (xRunStep, 0 when none).
  std::unique_ptr<BYTE[]> xGroupStep;
  UINT xRunGroups = 0;
  UINT xRunStep = 0;
  bool xFourTaps = false;  // every span covers at most four pixels
  // X-reduced copies of the buffered source lines; slot 0 is the current
  // target line's first source line. Each holds a target line at 3 bytes a pixel.
  Block reduced[RESOCONV_MAX_BUFFERED];
  Block midSums;  // 16-bit sums of the lines between a span's first and last
  UINT buffered = 0;
  UINT received = 0;
  UINT nextTarget = 0;
  Block output;
  UINT outputBytes = 0;  // size of the ready target line, 0 before the first
};

namespace {

inline UINT spanWeight(const ResoConvSpan& s) {
  if (s.last == s.first) return s.firstWeight;
  return s.firstWeight + 256u * (s.last - s.first - 1u) + s.lastWeight;
}

// One target column i of a line, channel by channel, span by span.
template <UINT Bpp>
inline void reduceColumn(const ResoConvState& st, const BYTE* src, BYTE* dst, UINT i) {
  const ResoConvSpan s = st.xTable[i];
  const Divider div{st.xHalf[i], st.xReciprocal[i]};
  const BYTE* first = src + static_cast<std::size_t>(s.first) * Bpp;
  std::uint32_t sum[Bpp];
  for (UINT c = 0; c < Bpp; ++c) sum[c] = static_cast<std::uint32_t>(first[c]) * s.firstWeight;
  if (s.last != s.first) {
    for (const BYTE* p = first + Bpp; p < src + static_cast<std::size_t>(s.last) * Bpp; p += Bpp)
      for (UINT c = 0; c < Bpp; ++c) sum[c] += static_cast<std::uint32_t>(p[c]) * 256u;
    const BYTE* last = src + static_cast<std::size_t>(s.last) * Bpp;
    for (UINT c = 0; c < Bpp; ++c) sum[c] += static_cast<std::uint32_t>(last[c]) * s.lastWeight;
  }
  for (UINT c = 0; c < Bpp; ++c) dst[static_cast<std::size_t>(i) * Bpp + c] = div(sum[c]);
}

template <UINT Bpp>
void reduceColumns(const ResoConvState& st, const BYTE* src, BYTE* dst, UINT from, UINT to) {
  for (UINT i = from; i < to; ++i) reduceColumn<Bpp>(st, src, dst, i);
}

// The X step without wide instructions: column by column.
struct BaselineOps {
  static void reduceLine8(const ResoConvState& st, const BYTE* src, BYTE* dst) {
    reduceColumns<1>(st, src, dst, 0, st.targetWidth);
  }
  static void reduceLine24(const ResoConvState& st, const BYTE* src, BYTE* dst) {
    reduceColumns<3>(st, src, dst, 0, st.targetWidth);
  }
};

// The X step with AVX2: each 128-bit lane holds the source bytes of four
// columns (8 bpp) or of one pixel (24 bpp); a shuffle spreads the bytes of
// each column's four taps into 16-bit pairs, two multiply-adds with the
// taps' weights give the sums, and the division is a float multiplication.
struct WideOps {
  [[gnu::target("avx2")]] static __m256i divide(__m256i sum, __m256i half, __m256 reciprocal) {
    const __m256 q = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(sum, half)), reciprocal);
    return _mm256_cvttps_epi32(q);
  }

  // Two consecutive words, the first across lane 0 and the second across lane 1.
  [[gnu::target("avx2")]] static __m256i pairOf(const std::uint32_t* v, __m256i lanes) {
    return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v))),
                                       lanes);
  }

  // Eight columns from column i, whose spans start `step` bytes apart from
  // `bytes` on, as 32-bit values 0..255. c01 and c23 are the step's shuffles.
  [[gnu::target("avx2")]] static __m256i columns8(const BYTE* bytes, UINT step, __m256i c01, __m256i c23,
                                                  const std::uint32_t* __restrict taps01,
                                                  const std::uint32_t* __restrict taps23,
                                                  const std::uint32_t* __restrict half,
                                                  const float* __restrict reciprocal) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4 * step));
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    const __m256i sum = _mm256_add_epi32(
        _mm256_madd_epi16(_mm256_shuffle_epi8(v, c01), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps01))),
        _mm256_madd_epi16(_mm256_shuffle_epi8(v, c23), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps23))));
    return divide(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(half)), _mm256_loadu_ps(reciprocal));
  }

  // For column k of a lane, pixels 0 and 1 (and 2 and 3) of its span, which
  // starts k steps after the lane's first byte.
  [[gnu::target("avx2")]] static __m256i taps01Shuffle(UINT step) {
    alignas(16) static constexpr BYTE kTaps01[3][16] = {
        {0, 0x80, 1, 0x80, 1, 0x80, 2, 0x80, 2, 0x80, 3, 0x80, 3, 0x80, 4, 0x80},
        {0, 0x80, 1, 0x80, 2, 0x80, 3, 0x80, 4, 0x80, 5, 0x80, 6, 0x80, 7, 0x80},
        {0, 0x80, 1, 0x80, 3, 0x80, 4, 0x80, 6, 0x80, 7, 0x80, 9, 0x80, 10, 0x80},
    };
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kTaps01[step - 1])));
  }
  [[gnu::target("avx2")]] static __m256i taps23Shuffle(UINT step) {
    alignas(16) static constexpr BYTE kTaps23[3][16] = {
        {2, 0x80, 3, 0x80, 3, 0x80, 4, 0x80, 4, 0x80, 5, 0x80, 5, 0x80, 6, 0x80},
        {2, 0x80, 3, 0x80, 4, 0x80, 5, 0x80, 6, 0x80, 7, 0x80, 8, 0x80, 9, 0x80},
        {2, 0x80, 3, 0x80, 5, 0x80, 6, 0x80, 8, 0x80, 9, 0x80, 11, 0x80, 12, 0x80},
    };
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kTaps23[step - 1])));
  }

  // Sixteen values 0..255 (two vectors of eight) to sixteen bytes at dst.
  [[gnu::target("avx2")]] static void store16(BYTE* dst, __m256i q0, __m256i q1) {
    const __m256i words = _mm256_packus_epi32(q0, q1);
    const __m256i packed = _mm256_packus_epi16(words, words);
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(ordered));
  }

  [[gnu::target("avx2")]] static void reduceLine8(const ResoConvState& st, const BYTE* src, BYTE* __restrict dst) {
    const UINT width = st.targetWidth;
    const ResoConvSpan* const spans = st.xTable.get();
    const BYTE* const steps = st.xGroupStep.get();
    const std::uint32_t* __restrict taps01 = st.xTaps01.get();
    const std::uint32_t* __restrict taps23 = st.xTaps23.get();
    const std::uint32_t* __restrict half = st.xHalf.get();
    const float* __restrict reciprocal = st.xReciprocal.get();
    UINT i = 0;
    // The leading groups that share one step: their spans start at a fixed
    // distance, so no span is looked up.
    if (const UINT step = st.xRunStep) {
      const __m256i c01 = taps01Shuffle(step);
      const __m256i c23 = taps23Shuffle(step);
      const UINT end = 8 * (st.xRunGroups & ~1u);
      const BYTE* bytes = src + spans[0].first;
      for (; i < end; i += 16, bytes += 16 * step) {
        const __m256i q0 = columns8(bytes, step, c01, c23, taps01 + i, taps23 + i, half + i, reciprocal + i);
        const __m256i q1 = columns8(bytes + 8 * step, step, c01, c23, taps01 + i + 8, taps23 + i + 8, half + i + 8,
                                    reciprocal + i + 8);
        store16(dst + i, q0, q1);
      }
    }
    for (; i + 16 <= width; i += 16) {
      const UINT s0 = steps[i / 8];
      const UINT s1 = steps[i / 8 + 1];
      if (s0 == 0 || s1 == 0) {
        reduceColumns<1>(st, src, dst, i, i + 16);
        continue;
      }
      const __m256i q0 = columns8(src + spans[i].first, s0, taps01Shuffle(s0), taps23Shuffle(s0), taps01 + i,
                                  taps23 + i, half + i, reciprocal + i);
      const __m256i q1 = columns8(src + spans[i + 8].first, s1, taps01Shuffle(s1), taps23Shuffle(s1), taps01 + i + 8,
                                  taps23 + i + 8, half + i + 8, reciprocal + i + 8);
      store16(dst + i, q0, q1);
    }
    reduceColumns<1>(st, src, dst, i, width);
  }

  [[gnu::target("avx2")]] static void reduceLine24(const ResoConvState& st, const BYTE* src, BYTE* dst) {
    // Channel c of the lane's pixel: taps 0 and 1 (and 2 and 3) at bytes
    // 3 x tap + c; the fourth word stays 0.
    alignas(16) static constexpr BYTE kTaps01[16] = {0, 0x80, 3, 0x80, 1,    0x80, 4,    0x80,
                                                     2, 0x80, 5, 0x80, 0x80, 0x80, 0x80, 0x80};
    alignas(16) static constexpr BYTE kTaps23[16] = {6, 0x80, 9,  0x80, 7,    0x80, 10,   0x80,
                                                     8, 0x80, 11, 0x80, 0x80, 0x80, 0x80, 0x80};
    const UINT width = st.targetWidth;
    const UINT sourceWidth = st.sourceWidth;
    const ResoConvSpan* const spans = st.xTable.get();
    const __m256i c01 = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kTaps01)));
    const __m256i c23 = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kTaps23)));
    const __m256i lanes = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    UINT i = 0;
    for (; i + 2 <= width; i += 2) {
      const UINT first0 = spans[i].first;
      const UINT first1 = spans[i + 1].first;
      // Each lane's 16 bytes must lie inside the line.
      if (3 * first1 + 16 > 3 * sourceWidth) break;
      const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * static_cast<std::size_t>(first0)));
      const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * static_cast<std::size_t>(first1)));
      const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
      const __m256i sum =
          _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(bytes, c01), pairOf(st.xTaps01.get() + i, lanes)),
                           _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, c23), pairOf(st.xTaps23.get() + i, lanes)));
      const __m256 reciprocal =
          _mm256_castsi256_ps(pairOf(reinterpret_cast<const std::uint32_t*>(st.xReciprocal.get()) + i, lanes));
      const __m256i q = divide(sum, pairOf(st.xHalf.get() + i, lanes), reciprocal);
      const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(q, q), _mm256_setzero_si256());
      // Each pixel's fourth byte is overwritten by the next pixel (or lands in the slack).
      const int p0 = _mm256_cvtsi256_si32(packed);
      const int p1 = _mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
      std::memcpy(dst + 3 * static_cast<std::size_t>(i), &p0, 4);
      std::memcpy(dst + 3 * static_cast<std::size_t>(i) + 3, &p1, 4);
    }
    reduceColumns<3>(st, src, dst, i, width);
  }
};

bool wideOpsUsable() {
  static const bool usable = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return usable;
}

bool g_baselineOnly = false;

// One source line to the target width.
template <typename Ops>
void reduceLineAs(const ResoConvState& st, const BYTE* src, UINT bpp, BYTE* dst) {
  if (st.targetWidth == st.sourceWidth) {
    std::memcpy(dst, src, static_cast<std::size_t>(st.sourceWidth) * bpp);
  } else if (!st.xFourTaps) {
    if (bpp == 1)
      BaselineOps::reduceLine8(st, src, dst);
    else
      BaselineOps::reduceLine24(st, src, dst);
  } else if (bpp == 1) {
    Ops::reduceLine8(st, src, dst);
  } else {
    Ops::reduceLine24(st, src, dst);
  }
}

// The buffered reduced lines to one target line with span s, as whole-row
// loops the compiler vectorises.
template <typename Ops>
void reduceRowsAs(ResoConvState& st, const ResoConvSpan& s, std::size_t bytes, BYTE* __restrict dst) {
  const Divider div = Divider::of(spanWeight(s));
  const UINT lines = s.last - s.first + 1u;
  const std::uint32_t firstWeight = s.firstWeight;
  const std::uint32_t lastWeight = s.lastWeight;
  const BYTE* __restrict first = st.reduced[0].data.get();
  const BYTE* __restrict last = st.reduced[lines - 1].data.get();
  if (lines == 1) {
    for (std::size_t b = 0; b < bytes; ++b) dst[b] = div(first[b] * firstWeight);
    return;
  }
  if (lines == 2 && firstWeight == 256 && lastWeight == 256) {
    // Two whole lines: (256 (a + b) + 256) / 512 is the rounded mean.
    for (std::size_t b = 0; b < bytes; ++b) dst[b] = static_cast<BYTE>((first[b] + last[b] + 1u) >> 1);
    return;
  }
  if (lines == 2) {
    for (std::size_t b = 0; b < bytes; ++b) dst[b] = div(first[b] * firstWeight + last[b] * lastWeight);
    return;
  }
  if (lines == 3) {
    const BYTE* __restrict mid = st.reduced[1].data.get();
    for (std::size_t b = 0; b < bytes; ++b) dst[b] = div(first[b] * firstWeight + mid[b] * 256u + last[b] * lastWeight);
    return;
  }
  // The lines between first and last add up in 16 bits (at most 14 x 255).
  std::uint16_t* __restrict mids = reinterpret_cast<std::uint16_t*>(st.midSums.data.get());
  const BYTE* __restrict second = st.reduced[1].data.get();
  for (std::size_t b = 0; b < bytes; ++b) mids[b] = second[b];
  for (UINT k = 2; k + 1 < lines; ++k) {
    const BYTE* __restrict row = st.reduced[k].data.get();
    for (std::size_t b = 0; b < bytes; ++b) mids[b] = static_cast<std::uint16_t>(mids[b] + row[b]);
  }
  for (std::size_t b = 0; b < bytes; ++b)
    dst[b] = div(first[b] * firstWeight + std::uint32_t{mids[b]} * 256u + last[b] * lastWeight);
}

[[gnu::flatten]] void reduceLineBaseline(const ResoConvState& st, const BYTE* src, UINT bpp, BYTE* dst) {
  reduceLineAs<BaselineOps>(st, src, bpp, dst);
}
[[gnu::target("avx2"), gnu::flatten]] void reduceLineWide(const ResoConvState& st, const BYTE* src, UINT bpp,
                                                          BYTE* dst) {
  reduceLineAs<WideOps>(st, src, bpp, dst);
}
[[gnu::flatten]] void reduceRowsBaseline(ResoConvState& st, const ResoConvSpan& s, std::size_t bytes, BYTE* dst) {
  reduceRowsAs<BaselineOps>(st, s, bytes, dst);
}
[[gnu::target("avx2"), gnu::flatten]] void reduceRowsWide(ResoConvState& st, const ResoConvSpan& s, std::size_t bytes,
                                                          BYTE* dst) {
  reduceRowsAs<WideOps>(st, s, bytes, dst);
}

}  // namespace

float ResoConv_Reciprocal(UINT weight) {
  const float r = 1.0f / static_cast<float>(weight);
  // Rounded up: a product that should be whole must not fall below it.
  return static_cast<double>(r) * weight >= 1.0 ? r : std::nextafter(r, 2.0f);
}

void ResoConv_UseBaselineOnly(bool baselineOnly) { g_baselineOnly = baselineOnly; }

bool ResoConv_BuildTable(UINT n, UINT m, ResoConvSpan* table) {
  if (!table || m == 0 || n < m || n > kMaxSize) return false;
  UINT s = 0;
  UINT r = 0;
  for (UINT i = 0; i < m; ++i) {
    table[i].first = static_cast<WORD>(s);
    table[i].firstWeight = static_cast<WORD>(256 - r * 256 / m);
    r += n;
    while (r >= m) {
      r -= m;
      ++s;
    }
  }
  for (UINT i = 0; i + 1 < m; ++i) {
    const WORD f = table[i + 1].first;
    const WORD w = table[i + 1].firstWeight;
    if (w == 256) {
      table[i].last = static_cast<WORD>(f - 1);
      table[i].lastWeight = 256;
    } else {
      table[i].last = f;
      table[i].lastWeight = static_cast<WORD>(256 - w);
    }
  }
  table[m - 1].last = static_cast<WORD>(n - 1);
  table[m - 1].lastWeight = 256;
  return true;
}

ResoConvState* ResoConv_GetHandle() { return new (std::nothrow) ResoConvState; }

void ResoConv_FreeHandle(ResoConvState* state) { delete state; }

INT ResoConv_Init(ResoConvState* state, UINT mode, UINT sourceXRes, UINT sourceYRes, UINT targetRes) {
  if (!state || mode != 1 || sourceXRes == 0 || sourceYRes == 0 || targetRes == 0) return 0;
  if (sourceXRes > kMaxSize || sourceYRes > kMaxSize || targetRes > kMaxSize) return 0;
  state->mode = 1;
  state->sourceXRes = static_cast<WORD>(sourceXRes);
  state->sourceYRes = static_cast<WORD>(sourceYRes);
  state->targetRes = static_cast<WORD>(targetRes);
  return 1;
}

namespace {

UINT newAxisSize(UINT source, UINT placed, UINT targetRes, UINT sourceRes) {
  std::uint64_t size = static_cast<std::uint64_t>(placed) * targetRes / sourceRes;
  if (size == 0) size = 1;
  if (source / size > RESOCONV_MAX_RATIO) size = source / RESOCONV_MAX_RATIO + 1;
  return static_cast<UINT>(std::min<std::uint64_t>(size, source));
}

}  // namespace

INT ResoConv_GetNewSize(ResoConvState* state, UINT sourceWidth, UINT sourceHeight, UINT placedWidth,
                        UINT placedHeight, UINT* outWidth, UINT* outHeight) {
  if (!state || state->mode != 1 || !outWidth || !outHeight) return 0;
  if (sourceWidth == 0 || sourceHeight == 0 || placedWidth == 0 || placedHeight == 0) return 0;
  *outWidth = newAxisSize(sourceWidth, placedWidth, state->targetRes, state->sourceXRes);
  *outHeight = newAxisSize(sourceHeight, placedHeight, state->targetRes, state->sourceYRes);
  return 1;
}

INT ResoConv_CreateConvParam(ResoConvState* state, UINT sourceWidth, UINT sourceHeight, UINT targetWidth,
                             UINT targetHeight) {
  if (!state || state->mode != 1) return 0;
  if (sourceWidth == 0 || sourceHeight == 0 || targetWidth == 0 || targetHeight == 0) return 0;
  // The sizes live in 16-bit fields and index 16-bit tables.
  if (sourceWidth > kMaxSize || sourceHeight > kMaxSize) return 0;
  if (targetWidth > sourceWidth || targetHeight > sourceHeight) return 0;
  if (sourceWidth / targetWidth > RESOCONV_MAX_RATIO || sourceHeight / targetHeight > RESOCONV_MAX_RATIO) return 0;

  const UINT groups = targetWidth / 8;
  std::unique_ptr<ResoConvSpan[]> xTable(new (std::nothrow) ResoConvSpan[targetWidth]);
  std::unique_ptr<ResoConvSpan[]> yTable(new (std::nothrow) ResoConvSpan[targetHeight]);
  std::unique_ptr<std::uint32_t[]> taps01(new (std::nothrow) std::uint32_t[targetWidth]);
  std::unique_ptr<std::uint32_t[]> taps23(new (std::nothrow) std::uint32_t[targetWidth]);
  std::unique_ptr<std::uint32_t[]> half(new (std::nothrow) std::uint32_t[targetWidth]);
  std::unique_ptr<float[]> reciprocal(new (std::nothrow) float[targetWidth]);
  std::unique_ptr<BYTE[]> groupStep(new (std::nothrow) BYTE[groups + 1]);
  if (!xTable || !yTable || !taps01 || !taps23 || !half || !reciprocal || !groupStep) return 0;
  ResoConv_BuildTable(sourceWidth, targetWidth, xTable.get());
  ResoConv_BuildTable(sourceHeight, targetHeight, yTable.get());
  bool fourTaps = true;
  for (UINT i = 0; i < targetWidth; ++i) {
    const ResoConvSpan& s = xTable[i];
    const Divider div = Divider::of(spanWeight(s));
    half[i] = div.half;
    reciprocal[i] = div.reciprocal;
    std::uint32_t w[4] = {s.firstWeight, 0, 0, 0};
    const UINT span = s.last - s.first + 1u;
    if (span > 4) {
      fourTaps = false;
    } else if (span > 1) {
      for (UINT k = 1; k + 1 < span; ++k) w[k] = 256;
      w[span - 1] = s.lastWeight;
    }
    taps01[i] = w[0] | w[1] << 16;
    taps23[i] = w[2] | w[3] << 16;
  }
  UINT runGroups = 0;
  for (UINT g = 0; g < groups; ++g) {
    const UINT first = xTable[8 * g].first;
    const UINT step = UINT{xTable[8 * g + 1].first} - first;
    bool even = step >= 1 && step <= 3 && first + 4 * step + 16 <= sourceWidth;
    for (UINT k = 1; even && k < 8; ++k) even = UINT{xTable[8 * g + k].first} - xTable[8 * g + k - 1].first == step;
    groupStep[g] = static_cast<BYTE>(even ? step : 0);
    if (runGroups == g && even && step == groupStep[0] && first == xTable[0].first + 8 * g * step) ++runGroups;
  }
  const std::size_t lineBytes = static_cast<std::size_t>(targetWidth) * 3 + kLineSlack;
  if (!state->output.reserve(lineBytes) || !state->midSums.reserve(2 * lineBytes)) return 0;

  state->sourceWidth = static_cast<WORD>(sourceWidth);
  state->sourceHeight = static_cast<WORD>(sourceHeight);
  state->targetWidth = static_cast<WORD>(targetWidth);
  state->targetHeight = static_cast<WORD>(targetHeight);
  state->wide = !g_baselineOnly && wideOpsUsable();
  state->xTable = std::move(xTable);
  state->yTable = std::move(yTable);
  state->xTaps01 = std::move(taps01);
  state->xTaps23 = std::move(taps23);
  state->xHalf = std::move(half);
  state->xReciprocal = std::move(reciprocal);
  state->xGroupStep = std::move(groupStep);
  state->xFourTaps = fourTaps;
  state->xRunGroups = runGroups;
  state->xRunStep = runGroups != 0 ? state->xGroupStep[0] : 0;
  state->buffered = 0;
  state->received = 0;
  state->nextTarget = 0;
  state->outputBytes = 0;
  return 1;
}

INT ResoConv_ConvertData(ResoConvState* state, const BYTE* line, UINT lineBytes, UINT /*reserved*/,
                         UINT bitsPerPixel) {
  if (!state || !line || state->mode != 1 || !state->xTable) return -1;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return -1;
  ResoConvState& st = *state;
  const UINT bpp = bitsPerPixel / 8;
  // The reduction reads the whole source width; a shorter line would be read past its end.
  if (lineBytes < static_cast<std::size_t>(st.sourceWidth) * bpp) return -1;
  // Every target line is made: a further line has no span to go to.
  if (st.nextTarget >= st.targetHeight) return -1;
  if (st.buffered >= RESOCONV_MAX_BUFFERED) return -1;

  const std::size_t targetBytes = static_cast<std::size_t>(st.targetWidth) * bpp;
  Block& slot = st.reduced[st.buffered];
  if (!slot.reserve(static_cast<std::size_t>(st.targetWidth) * 3 + kLineSlack)) return -1;
  if (st.wide)
    reduceLineWide(st, line, bpp, slot.data.get());
  else
    reduceLineBaseline(st, line, bpp, slot.data.get());
  ++st.buffered;
  ++st.received;

  const ResoConvSpan& span = st.yTable[st.nextTarget];
  if (st.received != span.last + 1u) return 0;

  if (st.targetHeight == st.sourceHeight) {
    std::memcpy(st.output.data.get(), st.reduced[0].data.get(), targetBytes);
    st.buffered = 0;
  } else {
    if (st.buffered != span.last - span.first + 1u) return -1;
    if (st.wide)
      reduceRowsWide(st, span, targetBytes, st.output.data.get());
    else
      reduceRowsBaseline(st, span, targetBytes, st.output.data.get());
    if (span.lastWeight != 256) {
      // The last source line is shared with the next target line.
      std::swap(st.reduced[0], st.reduced[st.buffered - 1]);
      st.buffered = 1;
    } else {
      st.buffered = 0;
    }
  }
  ++st.nextTarget;
  st.outputBytes = static_cast<UINT>(targetBytes);
  return static_cast<INT>(targetBytes);
}

INT ResoConv_GetLineData(ResoConvState* state, BYTE* buffer, UINT size) {
  if (!state || !buffer || state->outputBytes == 0) return 0;
  std::memcpy(buffer, state->output.data.get(), std::min(size, state->outputBytes));
  return 1;
}
