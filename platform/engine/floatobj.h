// FLOATOBJ: the engine's floating-point object, which a rendering library
// uses for every unit conversion and matrix.
//
// Precision and rounding, which the bytes a renderer writes depend on:
// - A FLOATOBJ holds an x87 extended value (64-bit significand); every
//   operation rounds to nearest, ties to even, at that precision.
// - Integer conversions are exact: FLOATOBJ_SetLong is exact, the product of
//   a whole value below 2^32 and a LONG (below 2^63) is exact, and
//   FLOATOBJ_GetLong truncates toward zero. So v x a / b done as SetLong,
//   MulLong, DivLong, GetLong gives the truncated integer quotient for every
//   LONG v, a and b: the rounded quotient cannot reach the next integer, since
//   a quotient that is not whole lies at least 1/|b| from it and the rounding
//   error is below |q| x 2^-64 < 1/|b|.
// - FLOATOBJ_GetFloat rounds once to single precision (nearest, ties to even);
//   values are never rounded to single precision in between.
// - Division by zero gives an infinity (0/0 a NaN); FLOATOBJ_GetLong then
//   saturates to the LONG range and answers 0 for a NaN, so no caller meets
//   undefined behaviour.
#pragma once

#include "platform/base/wintypes.h"

#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "FLOATOBJ needs a 64-bit significand for exact integer conversions");

struct FLOATOBJ {
  long double value;
};
using PFLOATOBJ = FLOATOBJ*;

struct FLOATOBJ_XFORM {
  FLOATOBJ eM11, eM12, eM21, eM22, eDx, eDy;
};

inline void FLOATOBJ_SetFloat(FLOATOBJ* pf, float f) { pf->value = f; }
inline void FLOATOBJ_SetLong(FLOATOBJ* pf, LONG l) { pf->value = l; }
inline float FLOATOBJ_GetFloat(const FLOATOBJ* pf) { return static_cast<float>(pf->value); }
inline LONG FLOATOBJ_GetLong(const FLOATOBJ* pf) {
  long double v = pf->value;
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0L) return std::numeric_limits<LONG>::max();
  if (v <= -2147483648.0L) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);  // truncates toward zero
}

inline void FLOATOBJ_AddFloat(FLOATOBJ* pf, float f) { pf->value += f; }
inline void FLOATOBJ_AddLong(FLOATOBJ* pf, LONG l) { pf->value += l; }
inline void FLOATOBJ_Add(FLOATOBJ* pf, const FLOATOBJ* pf1) { pf->value += pf1->value; }
inline void FLOATOBJ_SubFloat(FLOATOBJ* pf, float f) { pf->value -= f; }
inline void FLOATOBJ_SubLong(FLOATOBJ* pf, LONG l) { pf->value -= l; }
inline void FLOATOBJ_Sub(FLOATOBJ* pf, const FLOATOBJ* pf1) { pf->value -= pf1->value; }
inline void FLOATOBJ_MulFloat(FLOATOBJ* pf, float f) { pf->value *= f; }
inline void FLOATOBJ_MulLong(FLOATOBJ* pf, LONG l) { pf->value *= l; }
inline void FLOATOBJ_Mul(FLOATOBJ* pf, const FLOATOBJ* pf1) { pf->value *= pf1->value; }
inline void FLOATOBJ_DivFloat(FLOATOBJ* pf, float f) { pf->value /= f; }
inline void FLOATOBJ_DivLong(FLOATOBJ* pf, LONG l) { pf->value /= l; }
inline void FLOATOBJ_Div(FLOATOBJ* pf, const FLOATOBJ* pf1) { pf->value /= pf1->value; }
inline void FLOATOBJ_Neg(FLOATOBJ* pf) { pf->value = -pf->value; }

inline BOOL FLOATOBJ_EqualLong(const FLOATOBJ* pf, LONG l) { return pf->value == l; }
inline BOOL FLOATOBJ_GreaterThanLong(const FLOATOBJ* pf, LONG l) { return pf->value > l; }
inline BOOL FLOATOBJ_LessThanLong(const FLOATOBJ* pf, LONG l) { return pf->value < l; }
inline BOOL FLOATOBJ_Equal(const FLOATOBJ* pf, const FLOATOBJ* pf1) { return pf->value == pf1->value; }
inline BOOL FLOATOBJ_GreaterThan(const FLOATOBJ* pf, const FLOATOBJ* pf1) { return pf->value > pf1->value; }
inline BOOL FLOATOBJ_LessThan(const FLOATOBJ* pf, const FLOATOBJ* pf1) { return pf->value < pf1->value; }
