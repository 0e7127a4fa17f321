/*
 * Validates the code page, then lets the core allocate and convert; the caller owns the new block.
 */
#include "core/common/qzlib_codepage.h"

#include <cstring>

#include "core/common/cpconv_codepage.h"

BOOL qzlib_WideCharToMultiByte(const WCHAR* text, char** out, int* length, UINT codePage) {
  if (!text || !out || !length) return FALSE;
  const UINT cp = GetValidCodePage(codePage);
  // Converted into a local first, so a failure leaves the caller's outputs untouched.
  char* converted = allocAndCopyWC2MB(cp, text);
  if (!converted) return FALSE;
  *out = converted;
  *length = static_cast<int>(std::strlen(converted));
  return TRUE;
}

BOOL qzlib_MultiByteToWideChar(const char* text, WCHAR** out, int* length, UINT codePage) {
  if (!text || !out || !length) return FALSE;
  const UINT cp = GetValidCodePage(codePage);
  int count = 0;
  // count leaves out the terminator, hence the + 1 in the length reported.
  WCHAR* converted = allocAndCopyMB2WC(cp, text, &count);
  if (!converted) return FALSE;
  *out = converted;
  *length = count + 1;
  return TRUE;
}
