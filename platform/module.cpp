/*
 * Answers module calls with their failure values: null handles, zero lengths and empty names.
 */
#include "platform/module.h"

#include "platform/winerror.h"
#include "platform/stub.inc"

HMODULE LoadLibraryW(LPCWSTR) { ZK_NOT_YET(nullptr); }
HMODULE LoadLibraryExW(LPCWSTR, HANDLE, DWORD) { ZK_NOT_YET(nullptr); }
FARPROC GetProcAddress(HMODULE, LPCSTR) { ZK_NOT_YET(nullptr); }
BOOL FreeLibrary(HMODULE) { ZK_NOT_YET(FALSE); }
DWORD GetModuleFileNameW(HMODULE, LPWSTR lpFilename, DWORD nSize) {
  // The terminator gives a caller that ignores the zero result an empty string to read; with nSize
  // 0 there is no room even for that.
  if (lpFilename && nSize) lpFilename[0] = 0;
  ZK_NOT_YET(0);
}
HMODULE GetModuleHandleW(LPCWSTR) { ZK_NOT_YET(nullptr); }
HMODULE zk_module_from_address(const void*) { ZK_NOT_YET(nullptr); }
const BYTE* zk_module_resources(HMODULE, std::size_t* size) {
  if (size) *size = 0;
  return nullptr;
}
std::u16string zk_module_windows_name(std::string_view) { return {}; }
std::string zk_module_so_name(std::u16string_view) { return {}; }
