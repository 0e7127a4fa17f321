// Temporary files of the non-devmode data: names the package makes, and the
// only names it takes back from a devmode.
#include "ui-pages/entry/plugin_temp.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Asks for the folder the same way the code under test does, so the expected names follow the
// test's sysroot instead of a fixed path.
std::u16string Folder() {
  WCHAR folder[PLUGIN_TEMP_UNITS + 1] = {};
  EXPECT_TRUE(plugin_TempFolder(folder, PLUGIN_TEMP_UNITS + 1));
  return folder;
}

TEST(PluginTemp, MakesAQzfFileInTheTemporaryFolderAndTakesOnlySuchNames) {
  TempSysroot root;
  WCHAR name[PLUGIN_TEMP_UNITS] = {};
  ASSERT_TRUE(MakeTempFileName(name, 2));
  const std::u16string made(name);
  const std::u16string folder = Folder();
  ASSERT_EQ(made.substr(0, folder.size()), folder);
  EXPECT_EQ(made.substr(folder.size(), 3), u"QZF");
  EXPECT_TRUE(plugin_IsPackageTempName(name, PLUGIN_TEMP_UNITS));
  WCHAR second[PLUGIN_TEMP_UNITS] = {};
  // The kinds differ, but MakeTempFileName ignores them: the names differ because the first file
  // still exists when the second is made.
  ASSERT_TRUE(MakeTempFileName(second, 4));
  EXPECT_NE(std::u16string(second), made) << "each document gets its own file";

  struct Case {
    std::u16string name;
    bool taken;
  };
  const Case cases[] = {
      {folder + u"QZF1A2.TMP", true},
      {folder + u"qzf1a2.tmp", true},
      {folder + u"QZF.TMP", false},
      {folder + u"QZF12345.TMP", false},
      {folder + u"QZFXY.TMP", false},
      {folder + u"ABC12.TMP", false},
      {folder + u"sub\\QZF12.TMP", false},
      {folder + u"QZF12.TMP.lnk", false},
      {u"c:\\qzfdp.tmp", false},
      {u"\\\\.\\pipe\\QZF12.TMP", false},
      {u"\\\\server\\share\\QZF12.TMP", false},
      {u"", false},
  };
  // The count includes the terminator. With size() alone the name would look unended and even the
  // good cases would be refused.
  for (const Case& c : cases) EXPECT_EQ(plugin_IsPackageTempName(c.name.c_str(), c.name.size() + 1), c.taken) << std::string(c.name.begin(), c.name.end());
  // A name that fills its field without an end is not taken.
  std::u16string full = folder + u"QZF12.TMP";
  // 9 units follow the folder and the count stops right after them, so no terminator is found
  // within it and an otherwise good name is refused.
  EXPECT_FALSE(plugin_IsPackageTempName(full.data(), full.size()));
  EXPECT_FALSE(plugin_IsPackageTempName(nullptr, 10));
}

TEST(PluginTemp, NoNameMeansAFailedSaveNotAFixedFile) {
  TempSysroot root;
  WCHAR name[PLUGIN_TEMP_UNITS];
  // Filled with a non-zero character first, so that the zero found later can only have been
  // written by the failing call.
  for (WCHAR& u : name) u = u'x';
  EXPECT_FALSE(MakeTempFileName(nullptr, 2));
  // The folder is still found here; it is the creation of the file that fails, which takes
  // MakeTempFileName through its second condition.
  zk_fault_set("CreateFileW", ERROR_ACCESS_DENIED, -1);
  EXPECT_FALSE(MakeTempFileName(name, 2));
  EXPECT_EQ(name[0], 0) << "no fixed fallback name";
  zk_fault_clear();
  WCHAR folder[PLUGIN_TEMP_UNITS + 1] = {};
  // The size is refused before the buffer is touched, however short the folder's path is.
  EXPECT_FALSE(plugin_TempFolder(folder, 10)) << "a buffer under 260 units is refused";
}

}  // namespace
