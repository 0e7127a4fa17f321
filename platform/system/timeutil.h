// Clocks, the operating-system version, and who and where we are: the user
// name, the computer name and whether the user is an administrator.
// Every value is settable by tests and hosts and falls back to the real one.
#pragma once

#include "platform/base/wintypes.h"

#include <cstdint>
#include <string_view>

// OSVERSIONINFOEXW, accepted by GetVersionExW when dwOSVersionInfoSize says so.
struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOW) == 276);
static_assert(sizeof(OSVERSIONINFOEXW) == 284);
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr BYTE VER_NT_WORKSTATION = 1;

void GetLocalTime(SYSTEMTIME* lpSystemTime);
void GetSystemTime(SYSTEMTIME* lpSystemTime);
void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime);
// Fails (ERROR_INVALID_PARAMETER) on a date or time out of range.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);
// Seconds since 1970 (UTC) from the same clock as GetSystemTime, so a fixed
// clock fixes them too; *t receives the value when t is not null.
std::int32_t _time32(std::int32_t* t);
std::int64_t _time64(std::int64_t* t);

// dwOSVersionInfoSize must be 276 or 284 (ERROR_INSUFFICIENT_BUFFER otherwise).
BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

// *pcbBuffer: capacity in characters; out, the length with the terminator.
// Too small: ERROR_INSUFFICIENT_BUFFER with the needed size.
BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer);
// *nSize: capacity in; the length without the terminator out. Too small:
// ERROR_BUFFER_OVERFLOW with the needed size (terminator included).
BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize);

// --- stand-in controls ----------------------------------------------------------
// A fixed local clock (and the UTC offset that gives GetSystemTime from it).
void zk_clock_fix(const SYSTEMTIME& local, LONG utc_bias_minutes = 0);
void zk_clock_release();
// A fixed tick count.
void zk_tick_fix(DWORD ticks);
void zk_tick_release();
// The version GetVersionExW reports; default NT 6.1 build 7601 "Service Pack 1".
void zk_version_set(DWORD platform, DWORD major, DWORD minor, DWORD build, std::u16string_view csd = u"");
// GetVersionExW fails (ERROR_CALL_NOT_IMPLEMENTED) until the next reset.
void zk_version_fail();
// User and computer names: default $USER (or the account name) and the host
// name in upper case. An empty user name makes GetUserNameW fail.
void zk_identity_set_user(std::u16string_view user);
void zk_identity_set_computer(std::u16string_view computer);
// Whether the user may administer printers (default yes).
void zk_identity_set_admin(bool admin);
bool zk_identity_is_admin();
