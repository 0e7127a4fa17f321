/*
 * Accepts a library's thunk data when its tag and partner name match, and otherwise fails with an
 * error code.
 */
#include "platform/system/thunk.h"

#include <cstring>

#include "platform/base/winerror.h"

namespace {

// Folds only ASCII letters, independent of locale. The first name may fill its field without a
// terminator, so reading it stops at max.
bool sameNameIgnoringCase(const char* a, const char* b, std::size_t max) {
  for (std::size_t i = 0; i < max; ++i) {
    const char ca = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char cb = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
  return b[max] == 0;  // the stored name filled the field: the other must end there
}

}  // namespace

BOOL ThunkConnect32(const void* pThunkData, LPCSTR pszDll16, LPCSTR pszDll32, HINSTANCE /*hInst*/, DWORD dwReason) {
  if (dwReason == 0) return TRUE;  // DLL_PROCESS_DETACH
  if (pThunkData && pszDll16 && pszDll32) {
    ZkThunkData32 data;
    // Copied out because the caller's pointer need not be aligned for the struct.
    std::memcpy(&data, pThunkData, sizeof data);
    if (data.signature == ZK_THUNK_SIGNATURE && sameNameIgnoringCase(data.partner16, pszDll16, sizeof data.partner16))
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
