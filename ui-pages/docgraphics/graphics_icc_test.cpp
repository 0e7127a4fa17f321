// Profile files: what the check accepts and refuses (a path that does not
// fit the setting whole is refused, never cut), the Browse buttons storing a
// usable file and refusing others with their message, and a stored file
// that became unusable cleared when the page opens.
#include "ui-pages/docgraphics/graphics_icc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/codepage.h"
#include "platform/testing/modal_script.h"
#include "ui-pages/docgraphics/graphics_test_support.h"

namespace {

class ProfileFiles : public GraphicsSheet {
 protected:
  // A profile header in the system's folder C:\profiles; returns its Windows path.
  std::u16string Profile(const std::u16string& name, const char* cls = "mntr", const char* space = "RGB ",
                         const char* pcs = "XYZ ") {
    const std::u16string path = u"C:\\profiles\\" + name;
    const std::string host = root.host(path);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::vector<char> bytes(132, 0);
    std::memcpy(bytes.data() + 12, cls, 4);
    std::memcpy(bytes.data() + 16, space, 4);
    std::memcpy(bytes.data() + 20, pcs, 4);
    std::memcpy(bytes.data() + 36, "acsp", 4);
    std::ofstream(host, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  DWORD Stored(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK);
    return static_cast<DWORD>(v);
  }
  // A usable profile whose whole path is `chars` characters long.
  std::u16string LongProfile(std::size_t chars) {
    const std::u16string folder = u"C:\\profiles\\";
    const std::u16string name = std::u16string(chars - folder.size() - 4, u'p') + u".icm";
    return Profile(name);
  }
};

TEST_F(ProfileFiles, CheckAcceptsWholeUsablePathsOnly) {
  EXPECT_EQ(icc_CheckPath(Profile(u"monitor.icm").c_str()), 0u);
  EXPECT_EQ(icc_CheckPath(Profile(u"scanner.icm", "scnr", "RGB ", "Lab ").c_str()), 0u);
  EXPECT_EQ(icc_CheckPath(Profile(u"printer.icm", "prtr", "CMYK", "Lab ").c_str()), ICC_MSG_NOT_PROFILE);
  EXPECT_EQ(icc_CheckPath(Profile(u"luv.icm", "mntr", "RGB ", "Luv ").c_str()), ICC_MSG_NOT_PROFILE);
  EXPECT_EQ(icc_CheckPath(u"C:\\profiles\\missing.icm"), ICC_MSG_CANNOT_OPEN);
  EXPECT_EQ(icc_CheckPath(u""), ICC_MSG_CANNOT_OPEN);
  EXPECT_EQ(icc_CheckPath(nullptr), ICC_MSG_CANNOT_OPEN);
  // 128 characters fit with the terminator; 129 and 200 do not, even when
  // the file is there and a cut copy would name another file.
  EXPECT_EQ(icc_CheckPath(LongProfile(128).c_str()), 0u);
  EXPECT_EQ(icc_CheckPath(LongProfile(129).c_str()), ICC_MSG_CANNOT_OPEN);
  const std::u16string longPath = LongProfile(200);
  Profile(longPath.substr(12, 128 - 12));  // the file a cut to 128 would name
  EXPECT_EQ(icc_CheckPath(longPath.c_str()), ICC_MSG_CANNOT_OPEN);
  // A character the code page cannot carry names no file.
  zk_codepage_set_acp(1252);
  EXPECT_EQ(icc_CheckPath(Profile(u"\u4E00.icm").c_str()), ICC_MSG_CANNOT_OPEN);
}

TEST_F(ProfileFiles, BrowseStoresAUsableMonitorProfile) {
  const std::u16string path = Profile(u"monitor.icm");
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(path));
      EXPECT_TRUE(d.click(1000));
      EXPECT_EQ(d.value(ICC_DDM_MONITOR_ON), 1u);
      EXPECT_EQ(d.textValue(ICC_DDM_MONITOR_PATH), path);
      EXPECT_EQ(d.lines(ICC_CTL_MONITOR), (std::vector<std::u16string>{u"None", u"monitor.icm"}));
      EXPECT_EQ(d.selection(ICC_CTL_MONITOR), 1);
      // Back to none.
      EXPECT_TRUE(d.select(ICC_CTL_MONITOR, 0));
      EXPECT_EQ(d.value(ICC_DDM_MONITOR_ON), 0u);
      EXPECT_TRUE(d.select(ICC_CTL_MONITOR, 1));
      SavePicture(d.page(), "icc-profiles-monitor.png");
      EXPECT_TRUE(d.ok());
    });
    EXPECT_TRUE(s.click(1088));
    EXPECT_TRUE(s.ok());
  });
  // OK hands the choice back in the devmode.
  EXPECT_EQ(Stored(ICC_DDM_MONITOR_ON), 1u);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR text = 0;
  ASSERT_EQ(ddm_GetValue(ICC_DDM_MONITOR_PATH, devmode.data(), printerData.data(), &type, &size, &text), DDM_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(text)), path);
}

TEST_F(ProfileFiles, BrowseRefusesLongAndUnusableFilesWithTheirMessage) {
  const std::u16string longPath = LongProfile(200);
  const std::u16string printer = Profile(u"printer.icm", "prtr", "CMYK", "Lab ");
  const std::vector<BYTE> before = devmode;
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      std::u16string shown;
      zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(longPath));
      zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
      zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(printer));
      std::u16string second;
      zkAnswerBox(IDOK, [&](const ZkModalCall& box) { second = box.text; });
      zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_answer(FALSE));  // the user gives up
      EXPECT_TRUE(d.click(1001));
      EXPECT_NE(shown.find(longPath), std::u16string::npos);
      EXPECT_EQ(shown.find(u"The profile cannot be used"), 0u);
      EXPECT_EQ(second.find(u"The file is not a colour profile"), 0u);
      EXPECT_EQ(d.textValue(ICC_DDM_IMAGE_PATH), u"");
      EXPECT_EQ(d.lines(ICC_CTL_IMAGE).size(), 2u);
      EXPECT_TRUE(d.ok());
    });
    EXPECT_TRUE(s.click(1088));
    EXPECT_TRUE(s.ok());
  });
  // The same as OK without browsing gives.
  const std::vector<BYTE> refused = devmode;
  devmode = before;
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
    EXPECT_TRUE(s.click(1088));
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(refused, devmode);
}

TEST_F(ProfileFiles, AStoredProfileThatBecameUnusableIsCleared) {
  const std::u16string path = Profile(u"gone.icm");
  std::string bad;
  ASSERT_TRUE(zkTestSheetApplySettings({"0x0517=1", "0x0518=1", "0x0519=0"}, &devmode, &printerData, &bad)) << bad;
  ASSERT_TRUE(zkTestSheetApplySettings({"0x0728=" + std::string(path.begin(), path.end()),
                                        "0x0729=" + std::string(path.begin(), path.end())},
                                       &devmode, &printerData, &bad))
      << bad;
  std::filesystem::remove(root.host(path));
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      EXPECT_EQ(d.textValue(ICC_DDM_MONITOR_PATH), u"");
      EXPECT_EQ(d.value(ICC_DDM_MONITOR_ON), 0u);
      EXPECT_EQ(d.textValue(ICC_DDM_IMAGE_PATH), u"");
      EXPECT_EQ(d.value(ICC_DDM_IMAGE_ON), 1u);
      EXPECT_EQ(d.value(ICC_DDM_IMAGE_BUILTIN), 1u);
      EXPECT_EQ(d.selection(ICC_CTL_IMAGE), 0);
      EXPECT_TRUE(d.cancel());
    });
    // Both stored files are reported as they are checked.
    zkAnswerBox(IDOK);
    zkAnswerBox(IDOK);
    EXPECT_TRUE(s.click(1088));
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
