/*
 * Answers the Windows calls for time, ticks, version and account names, from the host or from
 * values fixed by the zk_ functions. One State behind one mutex holds those values, and reset()
 * returns it to its defaults on a platform reset. Times pass through a 64-bit count of 100-ns
 * ticks since 1601, which to_ticks and from_ticks convert from and to calendar fields. The mutex
 * is not recursive, so a function must let go of it before calling another that locks it.
 */
#include "platform/system/timeutil.h"

#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// An empty optional means that the host is asked. The version has no such fallback: it is what
// stands here until it is set.
struct State {
  std::mutex mutex;
  std::optional<SYSTEMTIME> fixed_local;
  // Minutes added to local time to get UTC, so a zone five hours behind UTC has 300. It is read
  // only while fixed_local is set.
  LONG bias_minutes = 0;
  std::optional<DWORD> fixed_tick;
  DWORD platform = VER_PLATFORM_WIN32_NT, major = 6, minor = 1, build = 7601;
  std::u16string csd = u"Service Pack 1";
  bool version_fails = false;
  std::optional<std::u16string> user, computer;
  bool admin = true;
};

// Created on first use, so it works during static initialisation, and never destroyed, so calls
// made while the process exits still find it.
State& state() {
  static State* s = new State;
  return *s;
}

// Repeats the initial values of State field by field, since a struct with a mutex cannot be
// assigned. A default changed in one place must be changed in the other.
void reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fixed_local.reset();
  s.bias_minutes = 0;
  s.fixed_tick.reset();
  s.platform = VER_PLATFORM_WIN32_NT;
  s.major = 6;
  s.minor = 1;
  s.build = 7601;
  s.csd = u"Service Pack 1";
  s.version_fails = false;
  s.user.reset();
  s.computer.reset();
  s.admin = true;
}

// Registers reset() during static initialisation; the comma expression only supplies a value for
// the constant.
const bool registered = (zk_platform_register_reset(reset), true);

constexpr std::int64_t kTicksPerSecond = 10000000;
// The 369 years from 1601 to 1969 hold 89 leap days: 369 * 365 + 89 = 134774.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // belong to the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 moves the origin to 1970. For 1970-01-01 the year
  // becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of days_from_civil, with the same March-based years. Day 0 gives era 4 and doe
// 135080, then yoe 369, doy 306 and mp 10, which is 1 January 1970.
void civil_from_days(std::int64_t z, std::int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365, so that the last day of a leap year or of an
  // era does not spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2);
}

// The month must be 1 to 12, as it indexes the table directly.
unsigned days_in_month(unsigned y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// 100-ns intervals since 1601 -> SYSTEMTIME.
void from_ticks(std::uint64_t t, SYSTEMTIME* st) {
  std::int64_t days = static_cast<std::int64_t>(t / (86400ULL * kTicksPerSecond)) - kDaysFrom1601To1970;
  std::uint64_t rem = t % (86400ULL * kTicksPerSecond);
  std::int64_t y;
  unsigned m, d;
  civil_from_days(days, &y, &m, &d);
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  // Days before 1970 are negative and so is their remainder; adding 11, which is 4 + 7, keeps the
  // sum positive. 1601-01-01 is day -134774, the remainder is -3, and 8 % 7 = 1, a Monday.
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  st->wHour = static_cast<WORD>(rem / (3600ULL * kTicksPerSecond));
  st->wMinute = static_cast<WORD>(rem / (60ULL * kTicksPerSecond) % 60);
  st->wSecond = static_cast<WORD>(rem / kTicksPerSecond % 60);
  st->wMilliseconds = static_cast<WORD>(rem / 10000 % 1000);
}

// Returns false and leaves *t alone when a field is out of range. The month is tested before
// days_in_month uses it, and wDayOfWeek is ignored.
bool to_ticks(const SYSTEMTIME& st, std::uint64_t* t) {
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > days_in_month(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return false;
  std::int64_t days = days_from_civil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
  *t = static_cast<std::uint64_t>(days) * 86400ULL * kTicksPerSecond +
       ((st.wHour * 3600ULL + st.wMinute * 60ULL + st.wSecond) * 1000ULL + st.wMilliseconds) * 10000ULL;
  return true;
}

std::uint64_t now_utc_ticks() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (static_cast<std::uint64_t>(ts.tv_sec) + kDaysFrom1601To1970 * 86400ULL) * kTicksPerSecond +
         static_cast<std::uint64_t>(ts.tv_nsec) / 100;
}

// USER wins when it is set and not empty, then the password database. An empty result makes
// GetUserNameW fail.
std::u16string default_user() {
  const char* env = std::getenv("USER");
  if (env && *env) return utf8_to_u16(env);
  if (passwd* pw = getpwuid(getuid())) return utf8_to_u16(pw->pw_name);
  return u"";
}

std::u16string default_computer() {
  char name[256] = {};
  // One byte is held back because gethostname may leave a cut-off name without a terminator; the
  // zeroed array then supplies it.
  if (gethostname(name, sizeof name - 1) != 0) return u"LOCALHOST";
  std::u16string out = utf8_to_u16(name);
  std::size_t dot = out.find(u'.');
  // Keeps the host part only: "box.example" becomes "BOX". A name that starts with a dot ends up
  // empty and falls back to LOCALHOST.
  if (dot != std::u16string::npos) out.resize(dot);
  if (out.size() > 15) out.resize(15);  // NetBIOS names are at most 15 characters
  for (auto& c : out) c = u16_upper(c);
  return out.empty() ? u"LOCALHOST" : out;
}

}  // namespace

void GetSystemTime(SYSTEMTIME* lpSystemTime) {
  (void)registered;
  if (!lpSystemTime) return;
  State& s = state();
  std::unique_lock lock(s.mutex);
  if (s.fixed_local) {
    std::uint64_t t = 0;
    to_ticks(*s.fixed_local, &t);
    // Done in signed arithmetic because the bias may be negative. A fixed local time of 12:00 with
    // a bias of 300 gives 17:00 UTC.
    t = static_cast<std::uint64_t>(static_cast<std::int64_t>(t) + s.bias_minutes * 60LL * kTicksPerSecond);
    from_ticks(t, lpSystemTime);
    return;
  }
  lock.unlock();
  from_ticks(now_utc_ticks(), lpSystemTime);
}

// A fixed time is returned exactly as it was set, weekday included, whereas GetSystemTime works
// the weekday out again.
void GetLocalTime(SYSTEMTIME* lpSystemTime) {
  if (!lpSystemTime) return;
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (s.fixed_local) {
      *lpSystemTime = *s.fixed_local;
      return;
    }
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
  lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
  lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
  lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
  // The host may report second 60 for a leap second, which to_ticks would refuse.
  lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  lpSystemTime->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

void GetSystemTimeAsFileTime(FILETIME* ft) {
  if (!ft) return;
  SYSTEMTIME st;
  std::uint64_t t;
  {
    std::lock_guard lock(state().mutex);
    if (!state().fixed_local) {
      // The host's time is used directly, keeping its 100-ns steps; going through SYSTEMTIME would
      // cut it to milliseconds.
      t = now_utc_ticks();
      ft->dwLowDateTime = static_cast<DWORD>(t);
      ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
      return;
    }
  }
  // Must stay outside the block above: GetSystemTime locks the same mutex and would deadlock.
  GetSystemTime(&st);
  to_ticks(st, &t);
  ft->dwLowDateTime = static_cast<DWORD>(t);
  ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime) {
  std::uint64_t t;
  if (!lpSystemTime || !lpFileTime || !to_ticks(*lpSystemTime, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpFileTime->dwLowDateTime = static_cast<DWORD>(t);
  lpFileTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime) {
  if (!lpFileTime || !lpSystemTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::uint64_t t = (static_cast<std::uint64_t>(lpFileTime->dwHighDateTime) << 32) | lpFileTime->dwLowDateTime;
  // Values with the top bit set are refused, being negative when read as a signed 64-bit time.
  if (t >> 63) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  from_ticks(t, lpSystemTime);
  return TRUE;
}

ULONGLONG GetTickCount64() {
  {
    std::lock_guard lock(state().mutex);
    // A fixed tick is a DWORD, so the 64-bit count stays below 2^32 while it is in force.
    if (state().fixed_tick) return *state().fixed_tick;
  }
  timespec ts;
  // The monotonic clock does not jump when somebody sets the system time.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000ULL + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000ULL;
}

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

// Waits in real time even when the clock or tick is fixed, and does not move the fixed values on.
void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

BOOL GetVersionExW(LPOSVERSIONINFOW v) {
  if (!v) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller states through the size which of the two layouts it passed; any other size is
  // refused before anything is written.
  if (v->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && v->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.version_fails) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  v->dwMajorVersion = s.major;
  v->dwMinorVersion = s.minor;
  v->dwBuildNumber = s.build;
  v->dwPlatformId = s.platform;
  u16_copy(v->szCSDVersion, 128, s.csd);
  // The extra fields exist only in the larger layout; writing them for the smaller one would run
  // past the caller's struct.
  if (v->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(v);
    ex->wServicePackMajor = s.csd.empty() ? 0 : 1;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

// The count includes the terminator on success as well as on failure: "ann" gives 4 both times.
BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  {
    std::lock_guard lock(state().mutex);
    // default_user() runs under the lock, which is fine as it does not touch State; the lock also
    // keeps two callers here from sharing getpwuid's static result.
    name = state().user ? *state().user : default_user();
  }
  if (name.empty()) {
    SetLastError(ERROR_NOT_FOUND);  // no account name to report
    return FALSE;
  }
  DWORD need = static_cast<DWORD>(name.size() + 1);
  if (!lpBuffer || *pcbBuffer < need) {
    *pcbBuffer = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  u16_copy(lpBuffer, *pcbBuffer, name);
  *pcbBuffer = need;
  return TRUE;
}

// Unlike GetUserNameW, success reports the length without the terminator, and a short buffer gives
// ERROR_BUFFER_OVERFLOW. For "BOX" that is 3 on success and 4 when the buffer is too small.
BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  {
    std::lock_guard lock(state().mutex);
    name = state().computer ? *state().computer : default_computer();
  }
  if (!lpBuffer || *nSize < name.size() + 1) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  u16_copy(lpBuffer, *nSize, name);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

void zk_clock_fix(const SYSTEMTIME& local, LONG utc_bias_minutes) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().fixed_local = local;
  state().bias_minutes = utc_bias_minutes;
}

// The bias may stay behind, since it has no effect without a fixed time.
void zk_clock_release() {
  std::lock_guard lock(state().mutex);
  state().fixed_local.reset();
}

void zk_tick_fix(DWORD ticks) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().fixed_tick = ticks;
}

void zk_tick_release() {
  std::lock_guard lock(state().mutex);
  state().fixed_tick.reset();
}

void zk_version_set(DWORD platform, DWORD major, DWORD minor, DWORD build, std::u16string_view csd) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  State& s = state();
  s.platform = platform;
  s.major = major;
  s.minor = minor;
  s.build = build;
  s.csd = std::u16string(csd);
  // Setting a version also ends a failure requested through zk_version_fail.
  s.version_fails = false;
}

void zk_version_fail() {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().version_fails = true;
}

// An empty name counts as set: the host is not asked, and GetUserNameW fails with ERROR_NOT_FOUND.
void zk_identity_set_user(std::u16string_view user) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().user = std::u16string(user);
}

// The name is reported as given, without the upper-casing and the 15-character limit applied to
// the host's name.
void zk_identity_set_computer(std::u16string_view computer) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().computer = std::u16string(computer);
}

void zk_identity_set_admin(bool admin) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().admin = admin;
}

bool zk_identity_is_admin() {
  std::lock_guard lock(state().mutex);
  return state().admin;
}

// Goes through GetSystemTimeAsFileTime, so it follows a fixed clock too. The 134774 days come to
// 11644473600 seconds, which moves the origin from 1601 to 1970.
std::int64_t _time64(std::int64_t* t) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  auto seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kDaysFrom1601To1970 * 86400;
  if (t) *t = seconds;
  return seconds;
}

std::int32_t _time32(std::int32_t* t) {
  auto seconds = static_cast<std::int32_t>(_time64(nullptr));
  if (t) *t = seconds;
  return seconds;
}
