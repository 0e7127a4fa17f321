#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/msgbox.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

TEST(Clock, FixedClockAndCalendar) {
  TempSysroot root;
  SYSTEMTIME fixed{2011, 12, 6, 31, 23, 59, 58, 500};
  // UTC is local time plus the bias: 23:59 minus 540 minutes is 14:59 on the same day, so the hour
  // is 14 and the weekday does not change.
  zk_clock_fix(fixed, -540);  // UTC+9
  SYSTEMTIME local{}, utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  EXPECT_EQ(local.wYear, 2011);
  EXPECT_EQ(local.wDay, 31);
  EXPECT_EQ(utc.wHour, 14);
  EXPECT_EQ(utc.wDayOfWeek, 6);  // 31 Dec 2011 was a Saturday
  // The next day through the calendar, as the job header's print time does it.
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&local, &ft));
  // FILETIME counts 100-nanosecond ticks in two 32-bit halves. They are joined before one day is
  // added (86400 s times 10,000,000), so that a carry out of the low half reaches the high one.
  ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) + 864000000000ULL;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  SYSTEMTIME next;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &next));
  EXPECT_EQ(next.wYear, 2012);
  EXPECT_EQ(next.wMonth, 1);
  EXPECT_EQ(next.wDay, 1);
  EXPECT_EQ(next.wDayOfWeek, 0);
  // 2011 is not a leap year, so 29 February is out of range.
  SYSTEMTIME bad{2011, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  zk_tick_fix(123456);
  EXPECT_EQ(GetTickCount(), 123456u);
}

TEST(Version, DefaultIsNt61AndSettable) {
  TempSysroot root;
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  zk_version_set(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222);
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  v.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionExW(&v));
  zk_version_fail();
  // The valid size is put back so that this failure comes from zk_version_fail and not from the
  // size.
  v.dwOSVersionInfoSize = sizeof v;
  EXPECT_FALSE(GetVersionExW(&v));
}

TEST(Identity, SizeRulesOfUserAndComputerNames) {
  TempSysroot root;
  zk_identity_set_user(u"alice");
  zk_identity_set_computer(u"PRINTHOST");
  WCHAR buf[32];
  // "alice" needs 6 characters with its terminator. The refused call leaves that 6 in n, which
  // then serves as the exact capacity of the second call.
  DWORD n = 3;
  EXPECT_FALSE(GetUserNameW(buf, &n));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(n, 6u);
  EXPECT_TRUE(GetUserNameW(buf, &n));
  EXPECT_EQ(std::u16string(buf), u"alice");
  // One short: the 9 letters fit but the terminator does not. On success n drops from 10 to 9.
  n = 9;
  EXPECT_FALSE(GetComputerNameW(buf, &n));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(n, 10u);
  EXPECT_TRUE(GetComputerNameW(buf, &n));
  EXPECT_EQ(n, 9u);
  zk_identity_set_user(u"");
  n = 32;
  EXPECT_FALSE(GetUserNameW(buf, &n));
}

TEST(MessageBox, RecordsAndAnswersFromTheScript) {
  TempSysroot root;
  EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Warning", MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"q", u"c", MB_YESNO | MB_DEFBUTTON2), IDYES);
  // The two answers are used up in order; the third call after this finds the script empty and
  // gets a default again.
  zk_msgbox_script({IDNO, IDCANCEL});
  EXPECT_EQ(MessageBoxW(nullptr, u"q", u"c", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"q", u"c", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"r", u"c", MB_RETRYCANCEL), IDRETRY);
  auto calls = zk_msgbox_calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].text, u"text");
  EXPECT_EQ(calls[0].caption, u"Warning");
  EXPECT_EQ(calls[0].type, MB_ICONEXCLAMATION);
  EXPECT_EQ(calls[2].answer, IDNO);
  zk_msgbox_set_responder([](const ZkMessageBoxCall& c) { return c.text == u"x" ? IDCANCEL : IDOK; });
  EXPECT_EQ(MessageBoxW(nullptr, u"x", nullptr, MB_OKCANCEL), IDCANCEL);
  OutputDebugStringW(u"line\n");
  EXPECT_EQ(zk_debug_output().at(0), u"line\n");
}

TEST(Clock, SecondsSince1970FollowTheFixedClock) {
  TempSysroot root;
  zk_clock_fix(SYSTEMTIME{2012, 1, 0, 1, 9, 0, 0, 0}, -540);  // 09:00 in UTC+9 is midnight UTC
  std::int32_t t = 0;
  // 1 January 2012 is day 15340 after 1 January 1970, and 15340 times 86400 is 1325376000.
  EXPECT_EQ(_time32(&t), 1325376000);
  EXPECT_EQ(t, 1325376000);
  EXPECT_EQ(_time64(nullptr), 1325376000);
}
