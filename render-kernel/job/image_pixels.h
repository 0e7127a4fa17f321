// Pixels of the bit-block calls, as both renderers read them: bits per pixel
// of the engine's formats, source rows moved onto a byte boundary, 16-, 24-
// and 32-bit pixels through the colour translation into three bytes (the
// colour's low byte first), the black-and-white test of the two-colour
// images and their 1-bit rows, and the rule by which consecutive images are
// judged as bands of one picture.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"

// Bits per pixel of an engine bitmap format (1 to 6); 0 for any other.
ULONG ConvertBpp(ULONG format);
// How pixels of a depth go through the translation: 0 not at all (no
// translation, or below 16 bits); 2 each pixel, plus 8 (32 bits) when the
// translation changes nothing or 4 when it only exchanges red and blue.
DWORD CheckXlateObj(XLATEOBJ* xlate, ULONG bitsPerPixel);
// count pixels of 16, 24 or 32 bits into three bytes each, the colour's low
// byte first; other depths write nothing.
void XlateColor(const BYTE* source, BYTE* destination, XLATEOBJ* xlate, DWORD flags, ULONG bitsPerPixel,
                DWORD count);
// count 3-byte pixels with their first and third bytes exchanged; source may
// be destination.
void kvtImage_SwapRedBlue(const BYTE* source, BYTE* destination, DWORD count);
// The run of bitCount bits that starts `shift` bits into source's first
// byte, moved to start at the top bit of destination's first byte.
void ShiftLeft(const BYTE* source, BYTE* destination, DWORD bitCount, DWORD shift);
// One row of a source of more than 1 bit as 1-bit mask rows: a set bit for
// every white (0xFFFFFF) pixel, most significant first.
void XlateColorAndXbppTo1bppForRop184(const BYTE* source, BYTE* destination, XLATEOBJ* xlate, DWORD xlateFlags,
                                      ULONG bitsPerPixel, DWORD width);
// width pixels of bits each from pixel x of a source row, from the top bit of
// out ((width x bits + 7) / 8 bytes).
void kvtImage_SourceBits(const BYTE* row, LONG x, ULONG bits, LONG width, BYTE* out);
// The translated colour of an index (or pixel), without its top byte.
ULONG kvtImage_Color(XLATEOBJ* xlate, ULONG index);
// Whether every pixel of the width x height area from `origin` is black or
// white: a 1-bit source by its two colours, 4 and 8 bits through the colour
// table, 16, 24 and 32 bits after XlateColor. False for another format or
// when the work row cannot be had.
bool kvtImage_IsBlackAndWhite(SURFOBJ* source, LONG width, LONG height, const POINTL& origin, XLATEOBJ* xlate);

// The bands of one picture: the first band's size and the size a band must
// keep (a kept value becomes 0 once the bands are seen to differ in it).
struct KvtBandMemory {
  DWORD firstWidth;
  DWORD firstHeight;
  DWORD width;
  DWORD height;
};
// Whether an image of width x height continues the picture in memory (of the
// same caller and depth); the memory is updated. False: a new picture starts,
// and the caller starts the memory afresh with this image.
bool kvtBand_Continues(KvtBandMemory* memory, DWORD width, DWORD height, bool linkAll);
