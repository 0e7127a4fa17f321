// The system root: a directory that stands for the machine's drives. Windows
// paths map to files under it, so callers keep their own path handling:
//   C:\Windows\System32\x.dll  ->  <root>/c/Windows/System32/x.dll
// Rules: '\' and '/' both separate; the drive letter names a lower-case
// directory (c, d, ...); a path without a drive is on drive C; a relative path
// is taken from the current directory (C:\ unless set); "\\?\" is dropped;
// "." and ".." are resolved by name and never leave the drive; each component
// matches an existing file or directory case-insensitively, otherwise it is
// used as written. Components may not contain  : * ? " < > |  (wildcards are
// allowed in the last one only where a call searches).
// The root is $ZEKOR_SYSROOT, or <data>/zekor/sysroot when it is unset, where
// <data> is the user's own data directory ($XDG_DATA_HOME, else
// ~/.local/share). Missing directories are created private to the user (0700);
// a root whose own directory or standard directories belong to another user
// or can be written by others is refused.
// Tests use platform/testing/temp_sysroot.h for a fresh root each.
#pragma once

#include "platform/base/reset.h"
#include "platform/base/wintypes.h"

#include <string>
#include <string_view>

// Host path of the system root (no trailing slash). Creates it when missing.
// Empty when the root is refused (see above): callers then fail with
// ERROR_ACCESS_DENIED, and nothing is read from or written under it.
std::string zk_sysroot();
// Maps a Windows path to its host path. Returns false with the Windows error
// (ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND, ERROR_FILENAME_EXCED_RANGE,
// ERROR_BAD_PATHNAME for a network path, ERROR_ACCESS_DENIED for a refused root) in
// *error when the path cannot name a file here.
bool zk_path_to_host(std::u16string_view windows_path, std::string* host, DWORD* error = nullptr,
                     bool allow_wildcards = false);
// Host path under the root back to its Windows form ("C:\..."); false when it
// is not under the root.
bool zk_path_from_host(std::string_view host_path, std::u16string* windows_path);
// Full Windows form of a path: drive, backslashes, "." and ".." resolved.
std::u16string zk_path_full(std::u16string_view windows_path);

// Well-known directories, as Windows paths without a trailing backslash.
std::u16string zk_windows_directory();         // C:\Windows
std::u16string zk_system_directory();          // C:\Windows\System32
std::u16string zk_driver_directory();          // C:\Windows\System32\spool\drivers\x64\3 (GetPrinterDriverDirectoryW in spooler.h)
std::u16string zk_spool_directory();           // C:\Windows\System32\spool\PRINTERS
std::u16string zk_temp_directory();            // C:\Windows\Temp

// Size rules of Windows: on success the length without the terminator; when
// uSize is too small the size needed with the terminator.
UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
BOOL SetCurrentDirectoryW(LPCWSTR lpPathName);  // fails on a directory that does not exist
