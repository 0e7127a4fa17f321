// The first VEKA line encoder, kept as the reference for the faster one: the
// same calls and results as vekaEncInit ... vekaEncTerminate (veka_enc.h).
#pragma once

#include "thunk-libs/veka_enc.h"

namespace veka_reference {

struct Encoder;

Encoder* encInit(UINT width, UINT maxLines, UINT bitsPerPixel);
INT encLine(Encoder* enc, const BYTE* line, BYTE* out, UINT capacity);
INT encLinePlanes(Encoder* enc, const BYTE* const planes[4], BYTE* out, UINT capacity);
INT encTerminate(Encoder* enc, BYTE* out, UINT capacity);
INT encStatus(const Encoder* enc);
UINT encSourceBytesPerPixel(const Encoder* enc);

}  // namespace veka_reference
