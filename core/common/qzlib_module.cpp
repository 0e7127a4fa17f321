/*
 * Keeps the driver module's handle, its directory and the counted resource file as process state
 * under lock 1. The directory is derived from the driver module and cached; the resource file's
 * name comes from that module's string table and is joined to the directory. Public functions take
 * the lock themselves, and some call each other while holding it, which relies on the lock letting
 * the same thread enter again.
 */
#include "core/common/qzlib_module.h"

#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_util.h"
#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"

namespace {

HINSTANCE g_driver = nullptr;
HINSTANCE g_resource = nullptr;
// Above zero exactly while g_resource is set; both change together under lock 1.
DWORD g_resourceCount = 0;
WCHAR g_driverDirectory[MAX_PATH] = {};  // filled on first use

constexpr DWORD kLoadFlags = DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH;  // 0x9

// The module whose directory is the driver directory: the one the loader
// announced, else the module that holds this code.
HMODULE local_DriverModule() {
  if (g_driver) return g_driver;
  return zk_module_from_address(reinterpret_cast<const void*>(&local_DriverModule));
}

// Fills the cached directory; caller holds lock 1.
bool local_FillDriverDirectory() {
  if (g_driverDirectory[0]) return true;
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(local_DriverModule(), path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, and a shortened path would give a wrong
  // directory.
  if (n == 0 || n >= MAX_PATH) return false;
  // Moves back to just after the last backslash: "C:\drv\x.dll" has 12 characters, cut ends at 7
  // and "C:\drv\" remains.
  DWORD cut = n;
  while (cut > 0 && path[cut - 1] != u'\\') --cut;
  if (cut == 0) return false;
  path[cut] = 0;
  return u16_copy(g_driverDirectory, MAX_PATH, path);
}

}  // namespace

void driver_set_hInstance(HINSTANCE instance) {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  if (instance != g_driver) g_driverDirectory[0] = 0;  // another module, another directory
  g_driver = instance;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
}

HINSTANCE driver_get_hInstance() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  HINSTANCE h = g_driver;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  return h;
}

void resource_load() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  // Only the first user loads. After a failed attempt both are still zero, so the next call tries
  // again.
  if (g_resourceCount == 0 && !g_resource) {
    WCHAR name[MAX_PATH + 1] = {};
    const int n = LoadStringW(local_DriverModule(), QZLIB_IDS_RESOURCE_FILE, name, MAX_PATH + 1);
    if (n > 0 && local_FillDriverDirectory()) {
      const size_t dirLength = u16_len(g_driverDirectory);
      // The whole path stays below 261 characters.
      if (dirLength + static_cast<size_t>(n) < MAX_PATH + 1) {
        WCHAR path[MAX_PATH + 1] = {};
        u16_copy(path, MAX_PATH + 1, g_driverDirectory);
        u16_copy(path + dirLength, MAX_PATH + 1 - dirLength, name);
        g_resource = LoadLibraryExW(path, nullptr, kLoadFlags);
      }
    }
  }
  // Counts later users as well as the first, but nobody when the load failed.
  if (g_resource) ++g_resourceCount;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
}

void resource_unload() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  if (g_resourceCount > 0) {
    --g_resourceCount;
    if (g_resourceCount == 0 && g_resource) {
      FreeLibrary(g_resource);
      g_resource = nullptr;
    }
  }
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
}

HINSTANCE resource_get_hInstance() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  // A load made here counts as one user and needs its own resource_unload; when the file is
  // already loaded the count does not change.
  if (!g_resource) resource_load();
  HINSTANCE h = g_resource;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  return h;
}

HINSTANCE resource_get_hInstance_forBitmap() { return resource_get_hInstance(); }

DWORD resource_get_load_count() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  const DWORD n = g_resourceCount;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  return n;
}

BOOL qzlib_GetDriverDirectory(WCHAR* buffer, DWORD sizeBytes) {
  // The size is in bytes: 260 characters of two bytes, so at least 520.
  if (!buffer || sizeBytes < MAX_PATH * sizeof(WCHAR)) return FALSE;
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  const bool ok = local_FillDriverDirectory();
  // Copied while the lock is held, because driver_set_hInstance may clear the cached directory.
  if (ok) u16_copy(buffer, sizeBytes / sizeof(WCHAR), g_driverDirectory);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  return ok ? TRUE : FALSE;
}

BOOL qzLib_GetUsrDefPap_DefaultName(WORD index, WCHAR* name) {
  if (!name || index >= QZLIB_USRDEF_COUNT) return FALSE;
  constexpr UINT kIdsUserPaper = 16;
  // 32 characters and the terminator. With a number of up to two digits the name takes at most 35
  // of the 48 places.
  WCHAR base[33] = {};
  HINSTANCE res = resource_get_hInstance();
  if (!res || LoadStringW(res, kIdsUserPaper, base, 33) <= 0) {
    u16_copy(base, 33, u"\u30E6\u30FC\u30B6\u30FC\u5B9A\u7FA9");  // "user-defined"
  }
  // The number shown starts at 1, so index 0 ends in "1" and index 19 in "20".
  return wnsprintfW(name, QZLIB_USRDEF_NAME_CCH, u"%s%d", base, index + 1) > 0 ? TRUE : FALSE;
}
