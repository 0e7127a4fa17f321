// Colour helpers shared by the user interface and the renderers: the ICC
// profile check, the luminance-chrominance adjustment of BGR pixels and the
// reduction of BGR pixels to grey. Pixels are 3 bytes: blue, green, red.
#pragma once

#include "platform/base/wintypes.h"

// Results of cil_Check_ICC_Prof.
inline constexpr int CIL_ICC_OK = 0;
inline constexpr int CIL_ICC_NULL_PATH = -1;
inline constexpr int CIL_ICC_OPEN = -2;
inline constexpr int CIL_ICC_SHORT = -3;
inline constexpr int CIL_ICC_CLOSE = -4;
inline constexpr int CIL_ICC_SIGNATURE = -5;
inline constexpr int CIL_ICC_CLASS_OR_SPACE = -6;
inline constexpr int CIL_ICC_PCS = -7;

// 0 when the file (8-bit path) is an ICC profile of an RGB display or input
// device with an XYZ or Lab connection space; else the code of the first
// failing test (signature, colour space, connection space, device class).
int cil_Check_ICC_Prof(const char* path);

DWORD ReverseEndian32(DWORD value);

// Adjustment parameters, 16.16 fixed point: the matrix in row order (red,
// green, blue outputs over red, green, blue inputs) and each output's offset.
struct CIL_LCC_PARAM {
  LONG matrix[9];
  LONG offset[3];
};
static_assert(sizeof(CIL_LCC_PARAM) == 48);

// Builds the parameters from the offset (a), chroma (b) and luminance (l)
// adjustments, each clamped to -100..100. 0, or -1 for a null output.
int cil_Create_LCC_Param_sBGR(CIL_LCC_PARAM* out, int a, int b, int l);

// Applies the parameters to count pixels; without parameters the pixels are
// copied. in and out may be the same buffer.
void cil_LCC_Conv_sBGR(const CIL_LCC_PARAM* param, const BYTE* in, BYTE* out, DWORD count);

// From now on the adjustment keeps to the baseline x86-64 instructions (true)
// or uses wider ones where the processor has them (false, the default). The
// pixels are the same either way; tests run both.
void cil_LCC_UseBaselineOnly(bool baselineOnly);

// One grey byte per pixel for width x height packed pixels.
void cil_ColorToFlatGray(const BYTE* in, BYTE* out, DWORD width, DWORD height);
