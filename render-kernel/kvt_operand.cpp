// Operand forms of the record stream.
#include "render-kernel/kvt_operand.h"

#include "render-kernel/kvt_pdev.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {
constexpr LONGLONG kShortMin = -32768;
constexpr LONGLONG kShortMax = 32767;

bool local_Fits(LONGLONG v) { return v >= kShortMin && v <= kShortMax; }

// A whole float within 16 bits; NaN and infinities never qualify.
bool local_WholeShort(long double v) {
  if (!std::isfinite(v) || v < kShortMin || v > kShortMax) return false;
  return v == static_cast<long double>(static_cast<LONG>(v));
}

// Ternary codes of the 16 mix codes, indexed by mix & 15 (index 0 is mix 16).
constexpr BYTE kMixRop[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                              0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};

DWORD local_RopToMix(BYTE rop) {
  for (DWORD i = 0; i < 16; ++i) {
    if (kMixRop[i] == rop) return i == 0 ? 16 : i;
  }
  return 13;  // not a two-operand code: copy
}
}  // namespace

BOOL Check2Byte(LONG v) { return local_Fits(v); }

BOOL CheckLongParam(const LONG* values, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    if (!local_Fits(values[i])) return FALSE;
  }
  return TRUE;
}

BOOL CheckPointlParam(const POINTL* points, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    if (!local_Fits(points[i].x) || !local_Fits(points[i].y)) return FALSE;
  }
  return TRUE;
}

BOOL CheckRectlParam(const RECTL* rects, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    const RECTL& r = rects[i];
    if (!local_Fits(r.left) || !local_Fits(r.top) || !local_Fits(r.right) || !local_Fits(r.bottom)) return FALSE;
  }
  return TRUE;
}

BOOL CheckPointfixParam(const POINTFIX* points, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    const POINTFIX& p = points[i];
    if ((p.x & 0xF) != 0 || (p.y & 0xF) != 0) return FALSE;
    if (!local_Fits(p.x >> 4) || !local_Fits(p.y >> 4)) return FALSE;
  }
  return TRUE;
}

BOOL CheckFloatParam(const float* values, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    if (!local_WholeShort(values[i])) return FALSE;
  }
  return TRUE;
}

BOOL CheckRectflParam(const float* rects, ULONG n) { return CheckFloatParam(rects, n * 4); }

BOOL CheckXformParam(const FLOATOBJ_XFORM* m) {
  const FLOATOBJ* v[6] = {&m->eM11, &m->eM12, &m->eM21, &m->eM22, &m->eDx, &m->eDy};
  for (const FLOATOBJ* f : v) {
    if (!local_WholeShort(f->value)) return FALSE;
  }
  return TRUE;
}

BOOL CheckEllipseParam(const float rect[4]) {
  if (!CheckRectflParam(rect, 1)) return FALSE;
  LONGLONG w = static_cast<LONGLONG>(rect[2]) - static_cast<LONGLONG>(rect[0]);
  LONGLONG h = static_cast<LONGLONG>(rect[3]) - static_cast<LONGLONG>(rect[1]);
  return w / 2 <= kShortMax && h / 2 <= kShortMax && w % 2 == 0 && h % 2 == 0;
}

BOOL CheckLinetoVParam(const PDEV* pdev, ULONG n, const POINTL* points) {
  LONGLONG x = pdev->current.x, y = pdev->current.y;
  for (ULONG i = 0; i < n; ++i) {
    if (!local_Fits(points[i].x - x) || !local_Fits(points[i].y - y)) return FALSE;
    x = points[i].x;
    y = points[i].y;
  }
  return TRUE;
}

BOOL CheckPitchParam(const GLYPHPOS* glyphs, ULONG n, int mode) {
  for (ULONG i = 1; i < n; ++i) {
    LONGLONG dx = static_cast<LONGLONG>(glyphs[i].ptl.x) - glyphs[0].ptl.x;
    LONGLONG dy = static_cast<LONGLONG>(glyphs[i].ptl.y) - glyphs[0].ptl.y;
    if ((mode & 1) && !local_Fits(dx)) return FALSE;
    if ((mode & 2) && !local_Fits(dy)) return FALSE;
  }
  return TRUE;
}

void ConvertPointfixParam(const POINTFIX* in, POINTL* out, ULONG n) {
  for (ULONG i = 0; i < n; ++i) out[i] = {in[i].x >> 4, in[i].y >> 4};
}

void ConvertPointlParam(const POINTL* in, float* out, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    out[2 * i] = static_cast<float>(in[i].x);
    out[2 * i + 1] = static_cast<float>(in[i].y);
  }
}

void ConvertRectlParam(const RECTL* in, float* out, ULONG n) {
  for (ULONG i = 0; i < n; ++i) {
    out[4 * i] = static_cast<float>(in[i].left);
    out[4 * i + 1] = static_cast<float>(in[i].top);
    out[4 * i + 2] = static_cast<float>(in[i].right);
    out[4 * i + 3] = static_cast<float>(in[i].bottom);
  }
}

void ConvertLongParam(const LONG* in, float* out, ULONG n) {
  for (ULONG i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]);
}

LONG Float2Long(float v) {
  FLOATOBJ f;
  FLOATOBJ_SetFloat(&f, v);
  return FLOATOBJ_GetLong(&f);
}

void ConvertFloatParam(const float* in, LONG* out, ULONG n) {
  for (ULONG i = 0; i < n; ++i) out[i] = Float2Long(in[i]);
}

void ConvertRectflParam(const float* in, LONG* out, ULONG n) { ConvertFloatParam(in, out, n * 4); }

void ConvertXformParam(const FLOATOBJ_XFORM* m, LONG out[6]) {
  const FLOATOBJ* v[6] = {&m->eM11, &m->eM12, &m->eM21, &m->eM22, &m->eDx, &m->eDy};
  for (int i = 0; i < 6; ++i) out[i] = FLOATOBJ_GetLong(v[i]);
}

float Fix2Float(FIX v) { return static_cast<float>(v) / 16.0f; }
float Fix2Real(FIX v) { return Fix2Float(v); }
LONG Fix2Fix16(FIX v) { return static_cast<LONG>(static_cast<ULONG>(v) << 2); }
DWORD PFLOAT2FLOATLONG(const float* v) { return std::bit_cast<DWORD>(*v); }
DWORD LONG2FLOATLONG(LONG v) { return std::bit_cast<DWORD>(static_cast<float>(v)); }

void LONG2VariableLength(BYTE buffer[4], LONG value, DWORD* length) {
  std::memset(buffer, 0, 4);
  if (value == static_cast<LONG>(0x80000000u)) {  // no magnitude to give: the single 0 byte
    *length = 1;
    return;
  }
  DWORD m = static_cast<DWORD>(value < 0 ? -value : value);
  BYTE s = value < 0 ? 0x40 : 0x00;
  if (m < 63) {
    buffer[0] = static_cast<BYTE>(s | m);
    *length = 1;
  } else if (m < 8191) {
    buffer[0] = static_cast<BYTE>(0x80 | s | (m >> 7));
    buffer[1] = static_cast<BYTE>(m & 0x7F);
    *length = 2;
  } else if (m < 0xFFFFF) {
    buffer[0] = static_cast<BYTE>(0x80 | s | ((m >> 14) & 0x3F));
    buffer[1] = static_cast<BYTE>(0x80 | ((m >> 7) & 0x7F));
    buffer[2] = static_cast<BYTE>(m & 0x7F);
    *length = 3;
  } else if (m < 0x7FFFFFF) {
    buffer[0] = static_cast<BYTE>(0x80 | s | ((m >> 21) & 0x3F));
    buffer[1] = static_cast<BYTE>(0x80 | ((m >> 14) & 0x7F));
    buffer[2] = static_cast<BYTE>(0x80 | ((m >> 7) & 0x7F));
    buffer[3] = static_cast<BYTE>(m & 0x7F);
    *length = 4;
  } else {
    *length = 1;  // too large: the single 0 byte
  }
}

DWORD MixToRop4(MIX mix) {
  DWORD fore = kMixRop[mix & 15];
  DWORD back = kMixRop[(mix >> 8) & 15];
  return (back << 8) | fore;
}

DWORD Rop4ToMix(ROP4 rop4) {
  DWORD first = local_RopToMix(static_cast<BYTE>(rop4));
  DWORD second = local_RopToMix(static_cast<BYTE>(rop4 >> 8));
  return (second << 8) | first;
}

DWORD KVTBGR2ULONG(const BYTE* bytes) {
  return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16);
}

DWORD BgrRop2Bgr(DWORD color, DWORD mix) {
  switch (mix) {
    case 1:
    case 2:
    case 5:
    case 6: return 0;
    case 3:
    case 4:
    case 7:
    case 8: return ~color & 0xFFFFFF;
    case 11:
    case 12:
    case 15:
    case 16: return 0xFFFFFF;
    default: return color;
  }
}
