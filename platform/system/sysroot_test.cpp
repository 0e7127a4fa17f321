#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(Sysroot, TempSysrootIsFreshAndRemoved) {
  std::string path;
  {
    TempSysroot root;
    path = root.path();
    EXPECT_EQ(zk_sysroot(), path);
    EXPECT_STREQ(std::getenv("ZEKOR_SYSROOT"), path.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/c/Windows/System32/spool/drivers/x64/3"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Sysroot, WindowsPathsMapUnderTheRoot) {
  TempSysroot root;
  const std::string r = root.path();
  struct Case {
    const char16_t* windows;
    std::string host;
  } cases[] = {
      {u"C:\\dir\\file.txt", r + "/c/dir/file.txt"},
      {u"c:/dir//file.txt", r + "/c/dir/file.txt"},
      {u"\\\\?\\C:\\Windows\\x.tmp", r + "/c/Windows/x.tmp"},
      {u"D:\\a\\..\\..\\..\\b", r + "/d/b"},
      {u"\\top\\.\\x", r + "/c/top/x"},
      {u"rel\\x", r + "/c/rel/x"},
  };
  for (const auto& c : cases) {
    std::string host;
    ASSERT_TRUE(zk_path_to_host(c.windows, &host)) << u16_to_utf8(c.windows);
    EXPECT_EQ(host, c.host) << u16_to_utf8(c.windows);
  }
  std::string host;
  DWORD error = 0;
  EXPECT_FALSE(zk_path_to_host(u"C:\\a*b\\c", &host, &error));
  EXPECT_EQ(error, ERROR_INVALID_NAME);
  EXPECT_TRUE(zk_path_to_host(u"C:\\dir\\*.ddd", &host, &error, true));
  EXPECT_FALSE(zk_path_to_host(u"\\\\server\\share\\x", &host, &error));
  EXPECT_EQ(error, ERROR_BAD_PATHNAME);
}

TEST(Sysroot, ExistingComponentsMatchCaseInsensitively) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QRVTWJ00.DDD", "x"));
  std::string host;
  ASSERT_TRUE(zk_path_to_host(u"c:\\WINDOWS\\system32\\SPOOL\\Drivers\\X64\\3\\qrvtwj00.ddd", &host));
  EXPECT_EQ(host, root.path() + "/c/Windows/System32/spool/drivers/x64/3/QRVTWJ00.DDD");
  std::u16string back;
  ASSERT_TRUE(zk_path_from_host(host, &back));
  EXPECT_EQ(back, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QRVTWJ00.DDD");
  EXPECT_FALSE(zk_path_from_host("/etc/passwd", &back));
}

TEST(Sysroot, DirectoriesFollowTheSizeRules) {
  TempSysroot root;
  WCHAR buf[64];
  EXPECT_EQ(GetSystemDirectoryW(buf, 5), 20u);  // needed, terminator included
  EXPECT_EQ(GetSystemDirectoryW(buf, 64), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\nowhere"));
  EXPECT_TRUE(SetCurrentDirectoryW(u"c:\\windows"));
  EXPECT_EQ(GetCurrentDirectoryW(64, buf), 10u);
  EXPECT_EQ(zk_path_full(u"Temp\\a.txt"), u"C:\\windows\\Temp\\a.txt");
}
