// Conversion between the driver's UTF-16 strings and 8-bit strings of a code
// page. A double-byte character counts as one character and as two bytes.
#pragma once

#include "platform/base/wintypes.h"

// The code page itself when the system knows it, else the ANSI code page.
UINT GetValidCodePage(UINT codePage);

// Number of characters of the 8-bit input (code page 0: ANSI; any other
// number is used as given). With a capacity of 1 or more the input is also
// converted into `out` and terminated within the capacity (in characters).
int CopyStr2WideChar(UINT codePage, WCHAR* out, const char* in, int capacity);

// Byte length of the input in the (validated) code page. Capacity 0 returns
// the length plus 1; a negative capacity, or a null output, returns 0;
// otherwise the input is converted, terminated within the capacity, and the
// byte length returned.
int copyWideCharStr2MultiByteStr(UINT codePage, const WCHAR* in, char* out, int capacity);

// New zero-filled blocks (release with GlobalFree), null when memory is short.
char* allocAndCopyWC2MB(UINT codePage, const WCHAR* in);
WCHAR* allocAndCopyMB2WC(UINT codePage, const char* in, int* count);
