#include "core/common/cil_color.h"

#include <immintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kIccHeadBytes = 132;  // 128-byte header and the tag count

DWORD local_BigEndian32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

constexpr DWORD Sig(const char (&s)[5]) {
  return (DWORD(BYTE(s[0])) << 24) | (DWORD(BYTE(s[1])) << 16) | (DWORD(BYTE(s[2])) << 8) |
         DWORD(BYTE(s[3]));
}

int local_Clamp100(int v) { return v < -100 ? -100 : (v > 100 ? 100 : v); }

LONG local_Fixed(double v) { return static_cast<LONG>(v * 65536.0); }  // truncates toward zero

BYTE local_ToByte(long long v) { return v < 1 ? 0 : (v >= 255 ? 255 : static_cast<BYTE>(v)); }

}  // namespace

int cil_Check_ICC_Prof(const char* path) {
  if (!path) return CIL_ICC_NULL_PATH;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return CIL_ICC_OPEN;
  BYTE head[kIccHeadBytes];
  const size_t got = std::fread(head, 1, sizeof head, f);
  if (std::fclose(f) != 0) return CIL_ICC_CLOSE;
  if (got < sizeof head) return CIL_ICC_SHORT;
  if (local_BigEndian32(head + 36) != Sig("acsp")) return CIL_ICC_SIGNATURE;
  if (local_BigEndian32(head + 16) != Sig("RGB ")) return CIL_ICC_CLASS_OR_SPACE;
  const DWORD pcs = local_BigEndian32(head + 20);
  if (pcs != Sig("XYZ ") && pcs != Sig("Lab ")) return CIL_ICC_PCS;
  const DWORD cls = local_BigEndian32(head + 12);
  if (cls != Sig("mntr") && cls != Sig("scnr")) return CIL_ICC_CLASS_OR_SPACE;
  return CIL_ICC_OK;
}

DWORD ReverseEndian32(DWORD v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

int cil_Create_LCC_Param_sBGR(CIL_LCC_PARAM* out, int a, int b, int l) {
  if (!out) return -1;
  a = local_Clamp100(a);
  b = local_Clamp100(b);
  l = local_Clamp100(l);
  const double s = 1.0 + 0.003 * l;
  const double k = b >= 0 ? 1.0 + 0.01 * b : 1.0 + 0.005 * b;
  const double offset = (1.0 - s) * 255.0 + 0.5 * a;
  const double w[3] = {0.3, 0.59, 0.11};
  // S times the luminance projection plus K times its complement.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const double v = row == col ? w[col] * s + (1.0 - w[col]) * k : w[col] * (s - k);
      out->matrix[row * 3 + col] = local_Fixed(v);
    }
    out->offset[row] = local_Fixed(offset);
  }
  return 0;
}

namespace {

// The conversion's integer maths, for every form below: with the row's
// coefficients c (the matrix value / 4, truncated) and the inputs r, g, b
// each times 257, an output is (c0 r + c1 g + c2 b) >> 22 plus the offset's
// integer part, then clipped to 0..255.
struct LccRows {
  long long c[9];
  long long offset[3];
  bool narrow;  // every coefficient fits 16 bits
};

LccRows local_Rows(const CIL_LCC_PARAM* param) {
  LccRows k{};
  k.narrow = true;
  for (int i = 0; i < 9; ++i) {
    k.c[i] = param->matrix[i] / 4;
    k.narrow = k.narrow && k.c[i] >= -32768 && k.c[i] <= 32767;
  }
  for (int row = 0; row < 3; ++row) k.offset[row] = param->offset[row] / 65536;
  return k;
}

// One pixel at a time, the products in 64 bits: for the few pixels the other
// forms leave.
void local_ConvPixels(const LccRows& k, const BYTE* in, BYTE* out, DWORD count) {
  for (DWORD p = 0; p < count; ++p) {
    const BYTE* px = in + size_t{p} * 3;
    const long long rgb[3] = {px[2] * 257LL, px[1] * 257LL, px[0] * 257LL};
    BYTE result[3];
    for (int row = 0; row < 3; ++row) {
      const long long sum = k.c[row * 3] * rgb[0] + k.c[row * 3 + 1] * rgb[1] + k.c[row * 3 + 2] * rgb[2];
      result[row] = local_ToByte((sum >> 22) + k.offset[row]);
    }
    BYTE* o = out + size_t{p} * 3;
    o[0] = result[2];
    o[1] = result[1];
    o[2] = result[0];
  }
}

// Each coefficient's products with every byte value, looked up: the form for
// any coefficients when the wide form cannot run.
void local_ConvTable(const LccRows& k, const BYTE* in, BYTE* out, DWORD count) {
  long long table[9][256];
  for (int i = 0; i < 9; ++i)
    for (int v = 0; v < 256; ++v) table[i][v] = k.c[i] * (v * 257LL);
  for (DWORD p = 0; p < count; ++p) {
    const BYTE* px = in + size_t{p} * 3;
    const BYTE r = px[2], g = px[1], b = px[0];
    BYTE result[3];
    for (int row = 0; row < 3; ++row)
      result[row] =
          local_ToByte(((table[row * 3][r] + table[row * 3 + 1][g] + table[row * 3 + 2][b]) >> 22) + k.offset[row]);
    BYTE* o = out + size_t{p} * 3;
    o[0] = result[2];
    o[1] = result[1];
    o[2] = result[0];
  }
}

// Eight pixels at a time with AVX2, for coefficients of 16 bits: each lane of
// 32 bits holds one pixel, a shuffle spreads its bytes into 16-bit pairs, two
// multiply-adds give the row's sum s = c0 r + c1 g + c2 b (inputs not yet
// times 257, so s fits 26 bits), and (257 s) >> 22 is worked in 32 bits as
// (s >> 14) + ((256 (s mod 2^14) + s) >> 22). With the offset (16 bits) the
// value stays within +-2^16, and the saturating packs clip it to 0..255.
// Returns the pixels done; each group is read whole before it is written, so
// in and out may be the same.
[[gnu::target("avx2")]] DWORD local_ConvWide(const LccRows& k, const BYTE* in, BYTE* out, DWORD count) {
  // In each lane, pixel p's red and green, and its blue and a zero, as pairs.
  const __m256i redGreen = _mm256_setr_epi8(2, -1, 1, -1, 5, -1, 4, -1, 8, -1, 7, -1, 11, -1, 10, -1,  //
                                            2, -1, 1, -1, 5, -1, 4, -1, 8, -1, 7, -1, 11, -1, 10, -1);
  const __m256i blue = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1,  //
                                        0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
  __m256i rg[3], bz[3], offset[3];
  for (int row = 0; row < 3; ++row) {
    const auto c0 = static_cast<std::uint16_t>(k.c[row * 3]);
    const auto c1 = static_cast<std::uint16_t>(k.c[row * 3 + 1]);
    const auto c2 = static_cast<std::uint16_t>(k.c[row * 3 + 2]);
    rg[row] = _mm256_set1_epi32(static_cast<int>(c0 | std::uint32_t{c1} << 16));
    bz[row] = _mm256_set1_epi32(c2);
    offset[row] = _mm256_set1_epi32(static_cast<int>(k.offset[row]));  // 16 bits: a 32-bit value / 65,536
  }
  const __m256i low14 = _mm256_set1_epi32(0x3FFF);
  // The bytes blue, green, red of each pixel from the packed rows.
  const __m256i interleave = _mm256_setr_epi8(8, 4, 0, 9, 5, 1, 10, 6, 2, 11, 7, 3, -1, -1, -1, -1,  //
                                              8, 4, 0, 9, 5, 1, 10, 6, 2, 11, 7, 3, -1, -1, -1, -1);
  DWORD p = 0;
  // The second lane reads 16 bytes from pixel p + 4 (to byte 28 of the
  // group): they must lie inside.
  for (; p + 10 <= count; p += 8) {
    const BYTE* src = in + size_t{p} * 3;
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m256i px = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    const __m256i pairs = _mm256_shuffle_epi8(px, redGreen);
    const __m256i blues = _mm256_shuffle_epi8(px, blue);
    __m256i value[3];
    for (int row = 0; row < 3; ++row) {
      const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(pairs, rg[row]), _mm256_madd_epi16(blues, bz[row]));
      const __m256i high = _mm256_srai_epi32(sum, 14);
      const __m256i rest =
          _mm256_srai_epi32(_mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(sum, low14), 8), sum), 22);
      value[row] = _mm256_add_epi32(_mm256_add_epi32(high, rest), offset[row]);
    }
    // Rows 0-2 are red, green, blue: pack to bytes (red 0-3, green 0-3,
    // blue 0-3 in each lane) and interleave them as blue, green, red.
    const __m256i rgWords = _mm256_packs_epi32(value[0], value[1]);
    const __m256i bWords = _mm256_packs_epi32(value[2], value[2]);
    const __m256i bytes = _mm256_shuffle_epi8(_mm256_packus_epi16(rgWords, bWords), interleave);
    BYTE* dst = out + size_t{p} * 3;
    const __m128i first = _mm256_castsi256_si128(bytes);
    const __m128i second = _mm256_extracti128_si256(bytes, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), first);
    std::uint32_t tail = static_cast<std::uint32_t>(_mm_extract_epi32(first, 2));
    std::memcpy(dst + 8, &tail, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 12), second);
    tail = static_cast<std::uint32_t>(_mm_extract_epi32(second, 2));
    std::memcpy(dst + 20, &tail, 4);
  }
  return p;
}

bool local_WideUsable() {
  static const bool usable = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return usable;
}

bool g_baselineOnly = false;

// Below this many pixels the table costs more to make than it saves.
constexpr DWORD kTableFrom = 64;

}  // namespace

void cil_LCC_UseBaselineOnly(bool baselineOnly) { g_baselineOnly = baselineOnly; }

void cil_LCC_Conv_sBGR(const CIL_LCC_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  if (!in || !out) return;
  if (!param) {
    if (in != out) std::memmove(out, in, size_t{count} * 3);
    return;
  }
  // Sums are 64-bit where coefficients pass 16 bits: with extreme gains three
  // 32-bit products overflow.
  const LccRows k = local_Rows(param);
  DWORD done = 0;
  if (k.narrow && !g_baselineOnly && local_WideUsable()) done = local_ConvWide(k, in, out, count);
  const DWORD rest = count - done;
  if (rest >= kTableFrom)
    local_ConvTable(k, in + size_t{done} * 3, out + size_t{done} * 3, rest);
  else
    local_ConvPixels(k, in + size_t{done} * 3, out + size_t{done} * 3, rest);
}

void cil_ColorToFlatGray(const BYTE* in, BYTE* out, DWORD width, DWORD height) {
  if (!in || !out) return;
  const size_t pixels = size_t{width} * height;
  for (size_t p = 0; p < pixels; ++p) {
    const BYTE b = in[p * 3], g = in[p * 3 + 1], r = in[p * 3 + 2];
    out[p] = (b == g && g == r) ? b : static_cast<BYTE>(((b + r) * 85 + g * 86) / 256);
  }
}
