// Common library: the stored form of password settings (the secure-print
// encoder followed by Base64, in wide text) and the password length check.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr int QZLIB_ENCODE = 1;
inline constexpr int QZLIB_DECODE = 2;

// Mode 1: the text in the ANSI code page, scrambled and Base64-encoded, as wide
// text. Mode 2: the reverse. *out is a new global block (GlobalFree) on
// success; an empty or null input, an unknown mode or a failed step gives 0
// and leaves *out alone.
BOOL qzlib_EncodeOrDecodeData(int mode, const WCHAR* text, WCHAR** out);
