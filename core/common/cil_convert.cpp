// Table conversions of the colour library.
#include "core/common/cil_convert.h"

#include "core/common/cil_icc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// XYZ to linear sRGB (IEC 61966-2-1, four places), rows R, G, B.
constexpr double kXYZ2sRGB[3][3] = {{3.241, -1.5374, -0.4986}, {-0.9692, 1.876, 0.0416}, {0.0556, -0.204, 1.057}};

// X, Y, Z of the red, green and blue primaries for each white point.
struct Primaries {
  int whitePoint;
  double xyz[3][3];  // [primary][X, Y, Z]
  bool nearWhite;
};
// The Y values of each entry add up to 1.0, so full red, green and blue together have luminance 1.
// The near-white table is switched on for the two white points other than 6,500.
constexpr Primaries kPrimaries[] = {
    {5000, {{0.4333, 0.2178, 0.0147}, {0.3961, 0.7125, 0.0911}, {0.1349, 0.0697, 0.7236}}, true},
    {6500, {{0.4124, 0.2126, 0.0193}, {0.3576, 0.7152, 0.1192}, {0.1805, 0.0722, 0.9505}}, false},
    {9300, {{0.3918, 0.2074, 0.0249}, {0.3208, 0.7177, 0.1534}, {0.2368, 0.0749, 1.2275}}, true},
};

constexpr int kGammas[] = {10, 14, 18, 22, 26};

// The two limits are 4,096 apart. A value above the lower one has its top four bits set, so its
// low 12 bits serve as its position within the near-white cell.
constexpr LONG kNearWhiteLow = 0xEFFF;
constexpr LONG kNearWhiteHigh = 0xFFFF;

// Linear 0 to 4,095 into sRGB bytes.
std::array<BYTE, 4096> makeTrc() {
  std::array<BYTE, 4096> t{};
  for (int v = 0; v < 4096; ++v) {
    const double l = v / 4095.0;
    const double e = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    t[v] = static_cast<BYTE>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
  }
  return t;
}

// Keeps a result within the 4,096 entries of the encoding table it is about to index; matrix sums
// can be negative or above white.
LONG clampLinear(LONGLONG v) { return static_cast<LONG>(v < 0 ? 0 : v > 4095 ? 4095 : v); }

// The tetrahedral interpolation of one output over the near-white corners
// (index bit 0 red high, bit 1 green high, bit 2 blue high), 4,096 as the unit.
LONGLONG nearWhiteValue(const LONG* corners, int channel, LONG fr, LONG fg, LONG fb) {
  struct Axis {
    LONG f;
    int bit;
  };
  Axis a[3] = {{fr, 1}, {fg, 2}, {fb, 4}};
  // Largest fraction first.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2 - i; ++j)
      if (a[j].f < a[j + 1].f) std::swap(a[j], a[j + 1]);
  auto at = [&](int index) { return static_cast<LONGLONG>(corners[index * 3 + channel]); };
  // The path runs from corner 0 to corner 7, switching on one axis at a time, largest fraction
  // first. With green ahead of red ahead of blue it visits corners 0, 2, 3 and 7.
  const int i1 = a[0].bit, i2 = i1 | a[1].bit, i3 = i2 | a[2].bit;
  // The sort keeps the weights from going negative, and they add up to 4,096. A 16-bit corner
  // times 4,096 has 28 bits, so the shift by 16 leaves the 12-bit range of the encoding table.
  return ((4096 - a[0].f) * at(0) + (a[0].f - a[1].f) * at(i1) + (a[1].f - a[2].f) * at(i2) + a[2].f * at(i3)) >> 16;
}

LONG clamp100(int v) { return v < -100 ? -100 : v > 100 ? 100 : v; }

}  // namespace

const BYTE* cil_XYZ2sRGBTrc() {
  // Built on the first call; C++ runs the initialisation of a local static once even when threads
  // race. The returned pointer stays valid for the rest of the program.
  static const std::array<BYTE, 4096> trc = makeTrc();
  return trc.data();
}

// Builds curves, matrix and, where the white point asks for it, the near-white corners. The table
// pointer is overwritten without being freed, so a transform that holds a grid has to go through
// cil_Dispose_CST_Param first.
int cil_Create_CST_Param_WpGm(CIL_CST_PARAM* param, int whitePoint, int gamma) {
  if (param == nullptr) return -1;
  // Marked unusable before the arguments are checked, so after a rejected call cil_CST_Conv_sBGR
  // copies pixels instead of using stale tables.
  param->mode = CIL_CST_UNUSABLE;
  param->nearWhiteOn = 0;
  const Primaries* p = nullptr;
  for (const Primaries& row : kPrimaries)
    if (row.whitePoint == whitePoint) p = &row;
  bool gammaKnown = false;
  for (int g : kGammas) gammaKnown = gammaKnown || g == gamma;
  if (p == nullptr || !gammaKnown) return -1;

  const double exponent = gamma / 10.0;
  for (int i = 0; i < 256; ++i) {
    // Gamma 10 gives the exponent 1.0, and byte 128 becomes 128 x 257 = 32,896.
    const auto v = static_cast<WORD>(std::lround(std::pow(i / 255.0, exponent) * 65535.0));
    for (auto& channel : param->curve) channel[i] = v;
  }
  // XYZ2sRGB x P, P's columns the primaries; 16.16, truncated toward zero.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      double sum = 0;
      // xyz is indexed by primary first, so the column of the product selects the primary and k
      // runs over X, Y, Z.
      for (int k = 0; k < 3; ++k) sum += kXYZ2sRGB[row][k] * p->xyz[col][k];
      param->matrix[row * 3 + col] = static_cast<LONG>(std::trunc(sum * 65536.0));
    }
  }
  param->nearWhiteOn = p->nearWhite ? 1 : 0;
  if (p->nearWhite) {
    for (int corner = 0; corner < 8; ++corner) {
      const LONG in[3] = {(corner & 1) ? kNearWhiteHigh : kNearWhiteLow, (corner & 2) ? kNearWhiteHigh : kNearWhiteLow,
                          (corner & 4) ? kNearWhiteHigh : kNearWhiteLow};
      for (int row = 0; row < 3; ++row) {
        LONGLONG sum = 0;
        for (int col = 0; col < 3; ++col) sum += static_cast<LONGLONG>(param->matrix[row * 3 + col] >> 2) * in[col];
        // The shifts by 2 and 14 together remove the 16 fraction bits. Corner 7 is set to full
        // scale instead of its matrix result, so that white comes out as white whatever tint the
        // matrix gives it.
        param->nearWhite[corner * 3 + row] = corner == 7 ? kNearWhiteHigh : static_cast<LONG>(sum >> 14);
      }
    }
  }
  param->table = nullptr;
  param->mode = CIL_CST_MATRIX;
  return 0;
}

// The table goes to free, so the transform must have been zeroed or built before. Clearing the
// pointer makes a second call harmless.
void cil_Dispose_CST_Param(CIL_CST_PARAM* param) {
  if (param == nullptr) return;
  std::free(param->table);
  param->table = nullptr;
  param->mode = CIL_CST_UNUSABLE;
  param->nearWhiteOn = 0;
}

void cil_CST_Conv_sBGR(const CIL_CST_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  if (in == nullptr || out == nullptr) return;
  if (param != nullptr && param->mode == CIL_CST_TABLE) {
    cil_CST_Conv_sBGR_Table(param, in, out, count);
    return;
  }
  if (param == nullptr || param->mode != CIL_CST_MATRIX) {
    // memmove allows partly overlapping buffers, and the widened count keeps the product from
    // wrapping at 32 bits.
    if (in != out) std::memmove(out, in, std::size_t{count} * 3);
    return;
  }
  const BYTE* trc = cil_XYZ2sRGBTrc();
  const LONG* m = param->matrix;
  for (DWORD i = 0; i < count; ++i, in += 3, out += 3) {
    const LONG r = param->curve[0][in[2]], g = param->curve[1][in[1]], b = param->curve[2][in[0]];
    LONG result[3];
    // All three channels must be near white; a saturated colour with one low channel takes the
    // matrix.
    if (param->nearWhiteOn && r > kNearWhiteLow && g > kNearWhiteLow && b > kNearWhiteLow) {
      for (int row = 0; row < 3; ++row)
        result[row] = clampLinear(nearWhiteValue(param->nearWhite, row, r & 0xFFF, g & 0xFFF, b & 0xFFF));
    } else {
      // Summed in 64 bits: three products of pre-shifted coefficients above 2.0 exceed 32 bits.
      for (int row = 0; row < 3; ++row) {
        const LONGLONG sum = static_cast<LONGLONG>(m[row * 3] >> 2) * r +
                             static_cast<LONGLONG>(m[row * 3 + 1] >> 2) * g +
                             static_cast<LONGLONG>(m[row * 3 + 2] >> 2) * b;
        // 14 bits drop the fraction of the coefficient and 4 more reduce 16-bit values to 12: with
        // coefficient 1.0, 65,535 becomes 4,095.
        result[row] = clampLinear(sum >> 18);
      }
    }
    out[0] = trc[result[2]];
    out[1] = trc[result[1]];
    out[2] = trc[result[0]];
  }
}

int cil_Create_LCC_Param_sGray(CIL_LCC_GRAY* param, int lightness, int contrast) {
  if (param == nullptr) return -1;
  const double g = 1.0 + 0.003 * clamp100(contrast);
  param->gain = static_cast<LONG>(std::trunc(g * 65536.0));
  // The term (1 - g) x 255 makes white the fixed point of the contrast. At contrast 100 the gain
  // is 1.3 and the offset -76.5, so 255 maps to 331.5 - 76.5 = 255 while darker greys fall.
  param->offset = static_cast<LONG>(std::trunc(((1.0 - g) * 255.0 + clamp100(lightness) * 0.5) * 65536.0));
  return 0;
}

void cil_LCC_Conv_sGray(const CIL_LCC_GRAY* param, const BYTE* in, BYTE* out, DWORD count) {
  if (in == nullptr || out == nullptr) return;
  if (param == nullptr) {
    if (in != out) std::memmove(out, in, count);
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    // The offset is shifted, which rounds down: -76.5 counts as -77. White at contrast 100 gives
    // 332 - 77 = 255.
    const LONGLONG v = ((static_cast<LONGLONG>(in[i]) * 257 * (param->gain >> 2)) >> 22) + (param->offset >> 16);
    out[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

void cil_ColorToBlack(const BYTE* in, BYTE* out, DWORD width, DWORD height) {
  if (in == nullptr || out == nullptr) return;
  const std::size_t n = std::size_t{width} * height;
  for (std::size_t i = 0; i < n; ++i, in += 3, out += 3) {
    // The pixel is judged before anything is written, so the conversion also works in place.
    const BYTE v = in[0] == 255 && in[1] == 255 && in[2] == 255 ? 255 : 0;
    out[0] = out[1] = out[2] = v;
  }
}

void cil_SGrayToDGray(const BYTE* in, BYTE* out, DWORD width, DWORD height) {
  if (in == nullptr || out == nullptr) return;
  const std::size_t n = std::size_t{width} * height;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<BYTE>(255 - in[i]);
}
