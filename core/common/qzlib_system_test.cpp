#include "core/common/qzlib_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/registry.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::u16string UserName() {
  WCHAR buf[300];
  DWORD size = 300;
  if (!qzLib_GetUserName(buf, &size)) return u"<fail>";
  EXPECT_EQ(size, u16_len(buf) + 1);
  return buf;
}

void SetDefaultUserName(const char16_t* name) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                 DWORD((u16_len(name) + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
}

}  // namespace

TEST(QzlibUserName, LoggedOnUserThenWinlogonThenUnknown) {
  TempSysroot root;
  zk_identity_set_user(u"alice");
  EXPECT_EQ(UserName(), u"alice");
  zk_identity_set_user(u"SYSTEM");  // the spooler's account: case ignored
  EXPECT_EQ(UserName(), u"UnknownUser");
  SetDefaultUserName(u"bob");
  EXPECT_EQ(UserName(), u"bob");
  zk_identity_set_user(u"");  // the call fails
  EXPECT_EQ(UserName(), u"bob");
  SetDefaultUserName(u" \u3000 ");
  EXPECT_EQ(UserName(), u"UnknownUser");
}

TEST(QzlibUserName, SmallBufferReportsTheSize) {
  TempSysroot root;
  zk_identity_set_user(u"alice");
  WCHAR buf[4] = {u'x', 0};
  DWORD size = 4;
  EXPECT_FALSE(qzLib_GetUserName(buf, &size));
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(buf[0], u'x');
  EXPECT_FALSE(qzLib_GetUserName(nullptr, &size));
}

TEST(QzlibOsVersion, CodesByPlatformAndVersion) {
  TempSysroot root;
  struct Case {
    DWORD platform, major, minor;
    WORD code;
    int icm;
  } cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x0101, 0},  {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x0102, 1},
      {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0x0102, 1},  {VER_PLATFORM_WIN32_WINDOWS, 3, 95, 0x0100, 0},
      {VER_PLATFORM_WIN32_NT, 3, 51, 0x0200, 0},      {VER_PLATFORM_WIN32_NT, 4, 0, 0x0201, 0},
      {VER_PLATFORM_WIN32_NT, 5, 1, 0x0202, 1},       {VER_PLATFORM_WIN32_NT, 10, 0, 0x0202, 1},
      {VER_PLATFORM_WIN32s, 3, 1, 0, 1},
  };
  for (const Case& c : cases) {
    zk_version_set(c.platform, c.major, c.minor, 1000);
    WORD code = 0xEEEE;
    EXPECT_EQ(osVer_GetOS(&code), 1);
    EXPECT_EQ(code, c.code) << c.platform << " " << c.major << "." << c.minor;
    WORD icm = 0xEEEE;
    EXPECT_EQ(osVer_IsAvaliableICM(&icm), c.icm);
    EXPECT_EQ(icm, c.icm == 1 ? 0x0200 : 0xEEEE);
  }
  zk_version_fail();
  WORD code = 0;
  EXPECT_EQ(osVer_GetOS(&code), -1);
  EXPECT_EQ(osVer_IsAvaliableICM(&code), -1);
}

TEST(QzlibFiles, LogDirectorySizesAgesAndDeletion) {
  TempSysroot root;
  EXPECT_FALSE(qzlib_IsIEProtectedProcess());
  WCHAR dir[MAX_PATH];
  ASSERT_TRUE(qzlib_CreateDrvLogDirectory(dir));
  EXPECT_EQ(std::u16string(dir), u"C:\\DEBUG_LOG\\WINNT");
  EXPECT_TRUE(std::filesystem::is_directory(root.host(u"C:\\DEBUG_LOG\\WINNT")));
  ASSERT_TRUE(qzlib_CreateDrvLogDirectory(dir));  // existing directories are fine

  ASSERT_TRUE(root.write_file(u"C:\\work\\a.tmp", "12345"));
  zk_clock_fix(SYSTEMTIME{2099, 1, 4, 1, 0, 0, 0, 0});  // long after the write
  EXPECT_TRUE(qzlib_isFilePassage(u"C:\\work\\a.tmp", 3600));
  zk_clock_fix(SYSTEMTIME{2001, 1, 1, 1, 0, 0, 0, 0});  // before it
  EXPECT_FALSE(qzlib_isFilePassage(u"C:\\work\\a.tmp", 0));
  zk_clock_release();
  EXPECT_EQ(qzLib_GetFileSizeByFileName(u"C:\\work\\a.tmp"), 5u);
  EXPECT_EQ(qzLib_GetFileSizeByFileName(u"C:\\work\\none.tmp"), 0u);
  EXPECT_FALSE(qzlib_isFilePassage(u"C:\\work\\none.tmp", 0));
  EXPECT_TRUE(drvio_file_delete(u"C:\\work\\a.tmp"));
  EXPECT_FALSE(drvio_file_delete(u"C:\\work\\a.tmp"));

  void* block = GlobalAlloc(GPTR, 77);
  EXPECT_EQ(qzLib_GetGlobalSize(block), 77u);
  GlobalFree(block);
  EXPECT_EQ(qzLib_GetGlobalSize(nullptr), 0u);
}
