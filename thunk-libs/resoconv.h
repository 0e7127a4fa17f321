// Resolution converter: reduces a raster image line by line to a lower
// resolution by area averaging. Source lines arrive one at a time; a target
// line is ready as soon as every source line that covers it has arrived.
//
// Calling order: ResoConv_GetHandle, ResoConv_Init, optionally
// ResoConv_GetNewSize, ResoConv_CreateConvParam, then per source line
// ResoConv_ConvertData and, when it reports a line, ResoConv_GetLineData;
// last ResoConv_FreeHandle. Results are 1 for success and 0 for failure
// unless stated otherwise.
#pragma once

#include "platform/base/wintypes.h"

struct ResoConvState;

// Reduction along one axis may not exceed this many source pixels a target pixel.
inline constexpr UINT RESOCONV_MAX_RATIO = 14;
// Source lines one target line may need at most (the kept line included).
inline constexpr UINT RESOCONV_MAX_BUFFERED = 16;

// One weighted span of source pixels (or lines) for one target pixel (or
// line); weights in 1/256 of a pixel.
struct ResoConvSpan {
  WORD first;
  WORD firstWeight;
  WORD last;
  WORD lastWeight;
};
static_assert(sizeof(ResoConvSpan) == 8);

// A new zeroed converter, or null.
ResoConvState* ResoConv_GetHandle();

// Frees the converter and everything it holds; null is ignored.
void ResoConv_FreeHandle(ResoConvState* state);

// Mode must be 1 and the resolutions nonzero (and within 16 bits).
INT ResoConv_Init(ResoConvState* state, UINT mode, UINT sourceXRes, UINT sourceYRes, UINT targetRes);

// Size of the reduced image for an image placed at placedWidth x placedHeight
// device pixels: placed x target resolution / source resolution, at least 1,
// raised so that no axis is reduced more than 14 times, at most the source.
INT ResoConv_GetNewSize(ResoConvState* state, UINT sourceWidth, UINT sourceHeight, UINT placedWidth,
                        UINT placedHeight, UINT* outWidth, UINT* outHeight);

// Prepares the reduction of sourceWidth x sourceHeight onto targetWidth x
// targetHeight: all nonzero and within 16 bits, no axis enlarged, no axis
// reduced more than 14 times (integer ratio). Restarts the line count.
INT ResoConv_CreateConvParam(ResoConvState* state, UINT sourceWidth, UINT sourceHeight, UINT targetWidth,
                             UINT targetHeight);

// Takes one source line of lineBytes bytes at 8 or 24 bits per pixel
// (`reserved` is ignored). Returns the target line size when a target line
// is ready, 0 when more source lines are needed, -1 on error: a null
// argument, no prepared reduction, a line shorter than the source width, a
// line past the last target line, too many buffered lines, no memory.
INT ResoConv_ConvertData(ResoConvState* state, const BYTE* line, UINT lineBytes, UINT reserved, UINT bitsPerPixel);

// Copies the ready target line: at most `size` bytes and at most the target
// line size. 0 for a null argument or before the first target line.
INT ResoConv_GetLineData(ResoConvState* state, BYTE* buffer, UINT size);

// The step table for n source pixels onto m target pixels (n >= m >= 1,
// both within 16 bits), one span per target pixel. False when the sizes do
// not allow it. Exposed for tests.
bool ResoConv_BuildTable(UINT n, UINT m, ResoConvSpan* table);

// The float by which (sum + weight / 2) is multiplied and truncated for the
// rounded average of a span: 1 / weight rounded up, which gives
// (sum + weight / 2) / weight exactly for every sum of at most 255 x weight
// and every weight up to 16 pixels (4,096). Exposed for tests.
float ResoConv_Reciprocal(UINT weight);

// Converters prepared from now on keep to the baseline x86-64 instructions
// (true) or use wider ones where the processor has them (false, the default).
// The lines are the same either way; tests run both.
void ResoConv_UseBaselineOnly(bool baselineOnly);
