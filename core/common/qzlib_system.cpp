#include "core/common/qzlib_system.h"

#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"

namespace {

constexpr DWORD kNameMax = 257;  // user names are at most 256 characters
constexpr WCHAR kWinlogonKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\";
constexpr WCHAR kUnknownUser[] = u"UnknownUser";

bool local_IsBlank(const WCHAR* s) {
  for (; *s; ++s) {
    if (*s != u' ' && *s != u'\u3000') return false;
  }
  return true;
}

bool local_DefaultUserName(WCHAR* name, DWORD capacity) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWinlogonKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD bytes = 0;
  bool ok = RegQueryValueExW(key, u"DefaultUserName", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && bytes <= (capacity - 1) * sizeof(WCHAR);
  if (ok) {
    ok = RegQueryValueExW(key, u"DefaultUserName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes) ==
         ERROR_SUCCESS;
    name[bytes / sizeof(WCHAR)] = 0;  // a stored value need not be terminated
  }
  RegCloseKey(key);
  return ok;
}

// 100-nanosecond ticks of a FILETIME.
ULONGLONG local_Ticks(const FILETIME& t) {
  return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

}  // namespace

BOOL qzLib_GetUserName(WCHAR* buffer, DWORD* size) {
  if (!buffer || !size) return FALSE;
  WCHAR name[kNameMax] = {};
  DWORD n = kNameMax;
  bool found = GetUserNameW(name, &n) != FALSE;
  if (!found || lstrcmpiW(name, u"System") == 0) {
    name[0] = 0;
    found = local_DefaultUserName(name, kNameMax);
  }
  if (!found || local_IsBlank(name)) u16_copy(name, kNameMax, kUnknownUser);
  const DWORD needed = static_cast<DWORD>(u16_len(name)) + 1;
  if (*size < needed) {
    *size = needed;
    return FALSE;
  }
  u16_copy(buffer, *size, name);
  *size = needed;
  return TRUE;
}

int osVer_GetOS(WORD* code) {
  if (!code) return -1;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return -1;
  const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (major == 4 && minor == 0) {
      *code = OSVER_9X_40;
    } else if ((major == 4 && minor > 0) || major > 4) {
      *code = OSVER_9X_LATER;
    } else {
      *code = OSVER_9X;
    }
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    *code = major == 4 ? OSVER_NT_4 : (major >= 5 ? OSVER_NT_5_OR_LATER : OSVER_NT);
  } else {
    *code = 0;
  }
  return 1;
}

int osVer_IsAvaliableICM(WORD* version) {
  if (!version) return -1;
  WORD code = 0;
  if (osVer_GetOS(&code) != 1) return -1;
  if (code == OSVER_9X || code == OSVER_9X_40 || code == OSVER_NT || code == OSVER_NT_4) return 0;
  *version = 0x0200;
  return 1;
}

BOOL qzlib_IsIEProtectedProcess() {
  HMODULE lib = LoadLibraryW(u"ieframe.dll");
  if (!lib) return FALSE;
  using IsProtectedFn = LONG (*)(BOOL*);
  BOOL result = FALSE;
  if (FARPROC proc = GetProcAddress(lib, "IEIsProtectedModeProcess")) {
    BOOL isProtected = FALSE;
    if (reinterpret_cast<IsProtectedFn>(reinterpret_cast<void*>(proc))(&isProtected) >= 0) result = isProtected ? TRUE : FALSE;
  }
  FreeLibrary(lib);
  return result;
}

BOOL qzlib_CreateDrvLogDirectory(WCHAR* path) {
  if (!path) return FALSE;
  WCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n < 2 || n >= MAX_PATH || windows[1] != u':') return FALSE;
  WCHAR dir[MAX_PATH] = {windows[0], u':', 0};
  for (const WCHAR* part : {u"\\DEBUG_LOG", u"\\WINNT"}) {
    lstrcatW(dir, part);
    if (!CreateDirectoryW(dir, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
  }
  u16_copy(path, MAX_PATH, dir);
  return TRUE;
}

SIZE_T qzLib_GetGlobalSize(const void* memory) {
  if (!memory) return 0;
  HGLOBAL block = GlobalHandle(memory);
  return block ? GlobalSize(block) : 0;
}

DWORD qzLib_GetFileSizeByFileName(const WCHAR* name) {
  if (!name) return 0;
  HANDLE f = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  const DWORD size = GetFileSize(f, nullptr);
  CloseHandle(f);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

BOOL qzlib_isFilePassage(const WCHAR* name, DWORD seconds) {
  if (!name) return FALSE;
  HANDLE f = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return FALSE;
  FILETIME written{};
  const BOOL ok = GetFileTime(f, nullptr, nullptr, &written);
  CloseHandle(f);
  if (!ok) return FALSE;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG a = local_Ticks(written), b = local_Ticks(now);
  return b >= a && (b - a) / 10000000ull >= seconds ? TRUE : FALSE;
}

BOOL drvio_file_delete(const WCHAR* name) { return name && DeleteFileW(name) ? TRUE : FALSE; }
