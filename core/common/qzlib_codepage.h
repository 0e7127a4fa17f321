// Common library: code-page conversions into newly allocated buffers, over
// the core's code-page string conversion. The code page is made valid first
// (the ANSI code page stands in for one the system does not know).
#pragma once

#include "platform/base/wintypes.h"

// *out: a new zero-filled global block (GlobalFree) with the 8-bit text;
// *length: its byte length without the terminator. 0 on a null argument or
// when memory is short (outputs untouched).
BOOL qzlib_WideCharToMultiByte(const WCHAR* text, char** out, int* length, UINT codePage);
// *out: a new zero-filled global block with the wide text; *length: its
// characters with the terminator.
BOOL qzlib_MultiByteToWideChar(const char* text, WCHAR** out, int* length, UINT codePage);
