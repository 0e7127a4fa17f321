#include "core/common/cil_color.h"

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

void cil_LCC_Conv_sBGR(const CIL_LCC_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  if (!in || !out) return;
  if (!param) {
    if (in != out) std::memmove(out, in, size_t{count} * 3);
    return;
  }
  // Sums are 64-bit: with extreme gains three 32-bit products overflow.
  long long c[9];
  for (int i = 0; i < 9; ++i) c[i] = param->matrix[i] / 4;
  for (DWORD p = 0; p < count; ++p) {
    const BYTE* px = in + size_t{p} * 3;
    const long long rgb[3] = {px[2] * 257LL, px[1] * 257LL, px[0] * 257LL};
    BYTE result[3];
    for (int row = 0; row < 3; ++row) {
      const long long sum = c[row * 3] * rgb[0] + c[row * 3 + 1] * rgb[1] + c[row * 3 + 2] * rgb[2];
      result[row] = local_ToByte((sum >> 22) + param->offset[row] / 65536);
    }
    BYTE* o = out + size_t{p} * 3;
    o[0] = result[2];
    o[1] = result[1];
    o[2] = result[0];
  }
}

void cil_ColorToFlatGray(const BYTE* in, BYTE* out, DWORD width, DWORD height) {
  if (!in || !out) return;
  const size_t pixels = size_t{width} * height;
  for (size_t p = 0; p < pixels; ++p) {
    const BYTE b = in[p * 3], g = in[p * 3 + 1], r = in[p * 3 + 2];
    out[p] = (b == g && g == r) ? b : static_cast<BYTE>(((b + r) * 85 + g * 86) / 256);
  }
}
