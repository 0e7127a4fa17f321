// The first resolution converter, kept as the reference for the faster one:
// the same calls and results as ResoConv_GetHandle ... ResoConv_FreeHandle
// (resoconv.h).
#pragma once

#include "thunk-libs/resoconv.h"

namespace resoconv_reference {

struct State;

State* getHandle();
void freeHandle(State* state);
INT init(State* state, UINT mode, UINT sourceXRes, UINT sourceYRes, UINT targetRes);
INT getNewSize(State* state, UINT sourceWidth, UINT sourceHeight, UINT placedWidth, UINT placedHeight,
               UINT* outWidth, UINT* outHeight);
INT createConvParam(State* state, UINT sourceWidth, UINT sourceHeight, UINT targetWidth, UINT targetHeight);
INT convertData(State* state, const BYTE* line, UINT lineBytes, UINT reserved, UINT bitsPerPixel);
INT getLineData(State* state, BYTE* buffer, UINT size);
bool buildTable(UINT n, UINT m, ResoConvSpan* table);

}  // namespace resoconv_reference
