/*
 * Answers profile reads as if no key were stored, handing back the caller's default or an empty
 * list, and turns writes down.
 */
#include "platform/profile.h"

#include "platform/unicode.h"
#include "platform/winerror.h"
#include "platform/stub.inc"

DWORD GetPrivateProfileStringW(LPCWSTR, LPCWSTR, LPCWSTR lpDefault, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR) {
  // Until files are read, every key is missing: the default is the answer.
  if (!lpReturnedString || nSize == 0) return 0;
  u16_copy(lpReturnedString, nSize, lpDefault ? lpDefault : u"");
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  // Measured in the buffer, so the result counts what was stored there, not the length of
  // lpDefault.
  return static_cast<DWORD>(u16_len(lpReturnedString));
}
UINT GetPrivateProfileIntW(LPCWSTR, LPCWSTR, INT nDefault, LPCWSTR) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  // A negative default comes back as its unsigned pattern: -1 gives 0xFFFFFFFF.
  return static_cast<UINT>(nDefault);
}
DWORD GetPrivateProfileSectionW(LPCWSTR, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR) {
  // An empty string ends the list, so an empty list takes two terminators; a smaller buffer is
  // left untouched.
  if (lpReturnedString && nSize >= 2) lpReturnedString[0] = lpReturnedString[1] = 0;
  ZK_NOT_YET(0);
}
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR) {
  if (lpszReturnBuffer && nSize >= 2) lpszReturnBuffer[0] = lpszReturnBuffer[1] = 0;
  ZK_NOT_YET(0);
}
BOOL WritePrivateProfileStringW(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) { ZK_NOT_YET(FALSE); }
