// ICC profiles of RGB input and display devices as colour-space transforms
// into sRGB: the profile reader (colorant matrix and tone curves, or the 8- or
// 16-bit multi-function table A2B0 resampled to a 17 x 17 x 17 grid) and the
// grid form of the pixel conversion. The transform record and the matrix form
// are in cil_convert.h. All profile numbers are big-endian.
#pragma once

#include <cstddef>

#include "core/common/cil_convert.h"
#include "platform/base/wintypes.h"

// Results of cil_Create_CST_Param_Prof.
inline constexpr int CIL_PROF_OK = 0;
inline constexpr int CIL_PROF_NULL = -1;
inline constexpr int CIL_PROF_OPEN = -2;
inline constexpr int CIL_PROF_READ = -3;   // a read or positioning failure; a tag table or tag past the file
inline constexpr int CIL_PROF_CLOSE = -4;  // only when nothing else failed
inline constexpr int CIL_PROF_NOT_PROFILE = -5;
inline constexpr int CIL_PROF_CLASS = -6;     // not RGB, or not a display ("mntr" with XYZ) or input ("scnr") class
inline constexpr int CIL_PROF_UNUSABLE = -7;  // connection space, no usable tag set, or tag contents that do not hold
inline constexpr int CIL_PROF_MEMORY = -8;

// Nodes per axis of the grid form.
inline constexpr int CIL_CST_GRID = 17;
inline constexpr std::size_t CIL_CST_GRID_BYTES = std::size_t{CIL_CST_GRID} * CIL_CST_GRID * CIL_CST_GRID * 3 * 2;

// Builds the transform from the profile file (8-bit Windows path in the ANSI
// code page): the grid form for an input ("scnr") profile with "A2B0" and "wtpt",
// else the matrix form from the colorant and curve tags and "wtpt". On any
// failure the transform is unusable (mode -1) and copies pixels.
// Contents are held against their tags: a tag past the file is -3; a curve
// or table larger than its tag, a grid under 2 points, table entry counts
// under 2, an "A2B0" of other than three inputs and three outputs, a white
// point or colorant row summing to 0, or a coefficient 16.16 cannot hold is -7.
int cil_Create_CST_Param_Prof(CIL_CST_PARAM* param, const char* fileName);
// The same for a profile already in memory (-3 where the file would be short).
int cil_Create_CST_Param_ProfData(CIL_CST_PARAM* param, const BYTE* data, std::size_t size);

// The grid form (mode 1) of cil_CST_Conv_sBGR: count pixels of B, G, R.
void cil_CST_Conv_sBGR_Table(const CIL_CST_PARAM* param, const BYTE* in, BYTE* out, DWORD count);

// A tone curve tag ("curv": entry count at byte 8, entries from byte 12) as
// the 256 linear values of one channel: count 0 is the identity, 1 a gamma of
// 8.8 fixed point, 256 the entries themselves, any other count the entries
// resampled. -1 when the tag is not a curve or its entries pass its size.
int TrcTag2Trc(const BYTE* tag, std::size_t tagSize, WORD out[256]);

// CIE L*a*b* to XYZ for the given white.
void Lab2XYZ(double L, double a, double b, const double white[3], double xyz[3]);

// The float matrix that adapts XYZ of the given white to D65 and takes it to
// linear sRGB (rows R, G, B). false when the white's components sum to 0.
bool MakeXYZ2sRGBFloatMatrix(const double white[3], double out[3][3]);
