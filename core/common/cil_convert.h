// Table conversions of the colour library: the colour-space transform (per
// channel curves into linear 16-bit values, a 3 x 3 matrix into linear sRGB,
// the sRGB encoding table) and the grey helpers of the conversion pipeline:
// the linear grey adjustment, colour to black, grey level to density. Pixels
// are 3 bytes blue, green, red; grey pixels one byte. Integer arithmetic only.
#pragma once

#include "platform/base/wintypes.h"

// Colour-space transform. In matrix mode (0) the channel tables hold linear
// values 0 to 65,535; the matrix is 16.16 fixed point, rows R, G, B out,
// columns R, G, B in. The 3-D table of table mode (1) comes with profiles.
inline constexpr LONG CIL_CST_UNUSABLE = -1;
inline constexpr LONG CIL_CST_MATRIX = 0;
inline constexpr LONG CIL_CST_TABLE = 1;
struct CIL_CST_PARAM {
  WORD curve[3][256];  // R, G, B
  LONG matrix[9];
  WORD* table;  // 17 x 17 x 17 nodes of R, G, B; null in matrix mode
  LONG mode;
  LONG nearWhite[24];  // eight corners of R, G, B between 0xEFFF and 0xFFFF
  DWORD nearWhiteOn;
};

// Builds the transform for a white point (5,000, 6,500 or 9,300 Kelvin) and a
// gamma in tenths (10, 14, 18, 22 or 26). 0, or -1 for a null transform or a
// value outside the lists (the transform is then unusable).
int cil_Create_CST_Param_WpGm(CIL_CST_PARAM* param, int whitePoint, int gamma);
// Frees the 3-D table and makes the transform unusable.
void cil_Dispose_CST_Param(CIL_CST_PARAM* param);
// Applies the transform to count pixels; a null or unusable transform copies
// them. in and out may be the same buffer; null buffers do nothing.
void cil_CST_Conv_sBGR(const CIL_CST_PARAM* param, const BYTE* in, BYTE* out, DWORD count);

// Linear grey adjustment, 16.16 fixed point.
struct CIL_LCC_GRAY {
  LONG gain;
  LONG offset;
};
// From lightness and contrast (each clamped to -100..100). 0, or -1 for a null output.
int cil_Create_LCC_Param_sGray(CIL_LCC_GRAY* param, int lightness, int contrast);
// Adjusts count grey bytes; a null adjustment copies them.
void cil_LCC_Conv_sGray(const CIL_LCC_GRAY* param, const BYTE* in, BYTE* out, DWORD count);

// White pixels stay white, every other pixel becomes black.
void cil_ColorToBlack(const BYTE* in, BYTE* out, DWORD width, DWORD height);
// Grey level to density: 255 - v, one byte a pixel.
void cil_SGrayToDGray(const BYTE* in, BYTE* out, DWORD width, DWORD height);

// The sRGB encoding of linear values 0 to 4,095 (IEC 61966-2-1), as bytes.
const BYTE* cil_XYZ2sRGBTrc();
