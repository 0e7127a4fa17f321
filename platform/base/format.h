// wsprintfW-style formatting, as the driver's format strings use it.
// Conversions: %d %i %u %x %X %c %s %ls %hs %S %% with flags '-', '0', '#',
// width and precision (for strings: the maximum length). 'l' and 'h' size prefixes are
// accepted; %ld/%lu/%lx read a 32-bit LONG/DWORD as on Windows, never a 64-bit
// long. %s is a wide string (LPCWSTR), %hs and %S an 8-bit one in the ANSI code
// page, widened through it (%hc likewise; the precision of %hs counts bytes). Like Windows, output
// stops at 1,024 characters including the terminator. Unknown conversions are
// copied as they stand.
#pragma once

#include "platform/base/wintypes.h"

#include <cstdarg>

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
// Bounded form: at most cchDest-1 characters and a terminator; the return is
// the count written without the terminator.
int wnsprintfW(LPWSTR buffer, int cchDest, LPCWSTR format, ...);
int wvnsprintfW(LPWSTR buffer, int cchDest, LPCWSTR format, va_list args);
