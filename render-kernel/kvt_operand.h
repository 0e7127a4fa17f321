// Operand forms of the record stream. A record with two forms carries 16-bit
// integers (upper-case second letter) exactly when every value is a whole
// device unit within -32,768..32,767, else 32-bit floats (lower-case). The
// checks answer 1 when every value qualifies (a count of 0 qualifies); the
// converters turn the values into the chosen form. Also the variable-length
// integer of "B0", and the mix and raster-operation codes.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "platform/engine/floatobj.h"

struct PDEV;

BOOL Check2Byte(LONG v);
BOOL CheckLongParam(const LONG* values, ULONG n);
BOOL CheckPointlParam(const POINTL* points, ULONG n);
BOOL CheckRectlParam(const RECTL* rects, ULONG n);
// 28.4 points: no fraction bits, and x/16, y/16 within 16 bits.
BOOL CheckPointfixParam(const POINTFIX* points, ULONG n);
// Whole numbers within 16 bits.
BOOL CheckFloatParam(const float* values, ULONG n);
BOOL CheckRectflParam(const float* rects, ULONG n);  // n rectangles of four floats
BOOL CheckXformParam(const FLOATOBJ_XFORM* matrix);
// A rectangle of four floats whose half sizes fit and whose sizes are even.
BOOL CheckEllipseParam(const float rect[4]);
// Every difference from the point before (the first from the current point) fits 16 bits.
BOOL CheckLinetoVParam(const PDEV* pdev, ULONG n, const POINTL* points);
// Glyph position differences against the first glyph: mode 1 x, 2 y, 3 both.
BOOL CheckPitchParam(const GLYPHPOS* glyphs, ULONG n, int mode);

// 28.4 to whole units (arithmetic shift right by 4).
void ConvertPointfixParam(const POINTFIX* in, POINTL* out, ULONG n);
// Integers to floats.
void ConvertPointlParam(const POINTL* in, float* out, ULONG n);  // 2 floats a point
void ConvertRectlParam(const RECTL* in, float* out, ULONG n);    // 4 floats a rectangle
void ConvertLongParam(const LONG* in, float* out, ULONG n);
// Floats to integers (truncating).
void ConvertFloatParam(const float* in, LONG* out, ULONG n);
void ConvertRectflParam(const float* in, LONG* out, ULONG n);
void ConvertXformParam(const FLOATOBJ_XFORM* matrix, LONG out[6]);
LONG Float2Long(float v);
float Fix2Float(FIX v);  // value / 16
float Fix2Real(FIX v);
LONG Fix2Fix16(FIX v);                   // 28.4 to the 10.6 form of outline points
DWORD PFLOAT2FLOATLONG(const float* v);  // a float's 32 bits
DWORD LONG2FLOATLONG(LONG v);            // the 32 bits of the equal float

// The variable-length integer of "B0": 1 to 4 bytes into buffer (cleared
// first), the count in *length.
void LONG2VariableLength(BYTE buffer[4], LONG value, DWORD* length);

// Mix codes (1..16) and ternary raster-operation codes.
DWORD MixToRop4(MIX mix);  // (background << 8) | foreground
DWORD Rop4ToMix(ROP4 rop4);
DWORD KVTBGR2ULONG(const BYTE* bytes);
// The colour a mix makes of a pattern colour.
DWORD BgrRop2Bgr(DWORD color, DWORD mix);
