// The option tab run headless on a model variant with two options, two trays
// and their paper settings: the option value follows the option list, the
// first usable tray is the one edited, a paper type's user name is shown
// read-only, the device's own user size is not offered by hand, a change the
// retrieval depends on clears the stored address, and a retrieval that
// cannot run clears it too.
#include "ui-pages/printer/prn_opttab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/devmode/cdm_devmode.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/window/window.h"
#include "ui-pages/devconfig/adc_stub.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/printer/prn_test_models.h"
#include "ui-pages/doctest/page_pixels.h"

namespace {

// Without ZK_BUILD_DIR the path is taken relative to the current directory.
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/printer/" + name;
}

// The printer picture: the printer, and the hard disk while it is installed.
constexpr COLORREF kPrinterColour = RGB(0, 102, 204);
// Count looks for these exact colour values, so a picture drawn with blended or slightly different
// shades would count as absent.
constexpr COLORREF kDiskColour = RGB(204, 51, 0);

// Opens a sheet holding just the option tab on the sample model with the option records added.
// Derived fixtures put their own model edits in sourceEdits before calling this SetUp.
class OptionTab : public SheetTest {
 protected:
  void SetUp() override {
    // The edit writes its anchor line back and appends the option records after it. Inserting at
    // the front keeps edits a derived fixture has already assigned and places this one ahead of
    // them.
    sourceEdits.insert(sourceEdits.begin(),
                       {"item 29 \"http://printer.example/setup\"",
                        std::string("item 29 \"http://printer.example/setup\"\n") + kOptionRecords});
    SheetTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked for here before going on.
    if (HasFatalFailure()) return;
    // Releases the old resources before the new ones are built; a plain assignment would construct
    // the new object while the old one still existed.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("printer_test.qrs"));
    ASSERT_TRUE(resources->ok());
  }
  // Finishes with OK, so whatever the body leaves selected is stored. A test that wants Cancel has
  // to open the sheet itself. An ASSERT failing inside the body leaves only the body, and OK is
  // still pressed.
  void RunTab(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = uiWndInfoList_Option;
    o.count = 1;
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      body(s);
      EXPECT_TRUE(s.ok());
    });
  }
  static int Count(int id, ZkSheetDriver& s, COLORREF colour) {
    const ZkPixels px = zkPagePixels(s.item(id));
    int n = 0;
    for (COLORREF c : px.px) n += c == colour;
    return n;
  }
  // Matches the start of a line, not the whole of it, so text following the option's name does not
  // matter. Returns the first match, or -1 when there is none.
  static int Find(const std::vector<std::u16string>& lines, const std::u16string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(OptionTab, TheOptionValueFollowsTheSelectedOption) {
  RunTab([&](ZkSheetDriver& s) {
    const auto options = s.lines(PRNDLG_OPT_OPTIONS);
    const int disk = Find(options, u"Hard Disk");
    const int paper = Find(options, u"Paper Setting");
    ASSERT_GE(disk, 0) << s.listing();
    ASSERT_GE(paper, 0) << s.listing();
    ASSERT_TRUE(s.select(PRNDLG_OPT_OPTIONS, disk));
    EXPECT_EQ(s.lines(PRNDLG_OPT_VALUE), (std::vector<std::u16string>{u"Not Installed", u"Installed"}));
    ASSERT_TRUE(s.select(PRNDLG_OPT_VALUE, 1));
    EXPECT_EQ(s.value(0x1001), 1u);
    ASSERT_TRUE(s.select(PRNDLG_OPT_OPTIONS, paper));
    EXPECT_EQ(s.lines(PRNDLG_OPT_VALUE), (std::vector<std::u16string>{u"Standard", u"Inch series"}));
    EXPECT_FALSE(s.visible(PRNDLG_OPT_BIDI)) << "the bidirectional switch is never shown";
    zkSavePagePng(s.page(), "ui-pages/printer", "option-tab.png");
    // The printer picture 1310 shows the installed hard disk once it is chosen.
    EXPECT_GT(Count(PRNDLG_OPT_PICTURE, s, kPrinterColour), 0) << "the printer is drawn";
    EXPECT_GT(Count(PRNDLG_OPT_PICTURE, s, kDiskColour), 0) << "the installed disk is drawn";
    ASSERT_TRUE(s.select(PRNDLG_OPT_OPTIONS, disk));
    ASSERT_TRUE(s.select(PRNDLG_OPT_VALUE, 0));
    EXPECT_EQ(s.value(0x1001), 0u);
    EXPECT_EQ(Count(PRNDLG_OPT_PICTURE, s, kDiskColour), 0) << "a disk taken out leaves the picture";
    // Puts the disk back in after the removal check, so that the OK pressed by RunTab has a 1 to
    // store for the check below.
    ASSERT_TRUE(s.select(PRNDLG_OPT_VALUE, 1));
  });
  DWORD stored = 0;
  // Read after RunTab has returned, because the point is the value OK handed back, not the one
  // held by the open sheet.
  ASSERT_TRUE(cdm_GetNumber(0x1001, devmode.data(), devmode.size(), printerData.data(), &stored));
  EXPECT_EQ(stored, 1u) << "OK stores the option";
}

TEST_F(OptionTab, TheTrayEditedDecidesWhichSettingsTheTrayCombosShow) {
  // 257 is the value that picking the second tray gives, so starting from it shows that activation
  // really moves the edited tray back to the first.
  Set({"0x2010=257", "0x1804=1"});
  RunTab([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.value(0x2010), 1u) << "the first usable tray is edited on activation";
    EXPECT_EQ(s.lines(PRNDLG_OPT_TRAYS).size(), 2u);
    EXPECT_EQ(s.text(PRNDLG_OPT_TRAYSIZE), u"A4");
    ASSERT_TRUE(s.select(PRNDLG_OPT_TRAYS, 1));
    EXPECT_EQ(s.value(0x2010), 257u);
    EXPECT_EQ(s.text(PRNDLG_OPT_TRAYSIZE), u"Letter") << "tray 2 shows its own size setting";
    ASSERT_TRUE(s.select(PRNDLG_OPT_TRAYSIZE, 0));
    EXPECT_EQ(s.value(0x1804), 9u);
    // 0x1801 holds the first tray's size: A4 here, value 9. Editing tray 2 must write 0x1804 and
    // leave this one alone.
    EXPECT_EQ(s.value(0x1801), 9u);
  });
}

TEST_F(OptionTab, TheDevicesOwnSizeIsOfferedOnlyWhileItIsTheTraysSize) {
  struct Case {
    const char* size;
    WORD action;
  };
  // With size 9 the user size is dimmed; with 275, the value of PRNOPT_USER_SIZE, it stays
  // selectable because the tray already has it.
  for (const Case& c : {Case{"0x1801=9", UI_ACT_DIMMED}, Case{"0x1801=275", UI_ACT_NORMAL}}) {
    Set({c.size});
    RunTab([&](ZkSheetDriver& s) {
      // 99 is neither expected action, so a call that succeeds without filling in the result fails
      // the comparison.
      WORD action = 99;
      ASSERT_TRUE(uiTabGetItemConstAction(s.page(), 0x1801, 2, &action));
      EXPECT_EQ(action, c.action) << c.size;
    });
  }
}

TEST_F(OptionTab, APaperTypeWithAUserNameShowsTheNameReadOnly) {
  RunTab([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.text(PRNDLG_OPT_KINDNAME), u"");
    ASSERT_TRUE(s.select(PRNDLG_OPT_PAPERKIND, 2));
    EXPECT_EQ(s.value(0x181F), 13u);
    EXPECT_EQ(s.text(PRNDLG_OPT_KINDNAME), u"Recycled Blue");
    EXPECT_TRUE(s.visible(PRNDLG_OPT_KINDNAME));
    EXPECT_FALSE(s.enabled(PRNDLG_OPT_KINDNAME));
    // The read-only style is checked apart from the disabled state, since a window can have either
    // one without the other.
    EXPECT_NE(GetWindowLongW(s.item(PRNDLG_OPT_KINDNAME), GWL_STYLE) & ES_READONLY, 0);
    ASSERT_TRUE(s.select(PRNDLG_OPT_PAPERKIND, 0));
    EXPECT_EQ(s.text(PRNDLG_OPT_KINDNAME), u"") << "a type without a user name shows nothing";
  });
}

TEST_F(OptionTab, AChangeTheRetrievalDependsOnClearsTheAddress) {
  Set({"0x2011=192.168.1.20"});
  RunTab([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.text(PRNDLG_OPT_ADDRESS), u"192.168.1.20");
    ASSERT_TRUE(s.select(PRNDLG_OPT_PAPERKIND, 1));
    // Both the displayed text and the setting behind it must be emptied; checking one alone would
    // miss a stale copy in the other.
    EXPECT_EQ(s.text(PRNDLG_OPT_ADDRESS), u"");
    EXPECT_EQ(s.textValue(0x2011), u"");
  });
}

TEST_F(OptionTab, ARetrievalThatCannotRunClearsTheAddressAndKeepsTheRest) {
  // The disk starts as installed so that a failed retrieval resetting the options to 0 would be
  // noticed.
  Set({"0x2011=192.168.1.20", "0x1001=1"});
  RunTab([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.click(PRNDLG_OPT_GETINFO));
    EXPECT_EQ(s.textValue(0x2011), u"");
    EXPECT_EQ(s.text(PRNDLG_OPT_ADDRESS), u"");
    EXPECT_EQ(s.value(0x1001), 1u);
  });
}

TEST_F(OptionTab, CancelKeepsThePrinterDataAsItWas) {
  const std::vector<BYTE> before = printerData;
  // Opened directly because RunTab would press OK. Both selections below change settings, the tray
  // choice included, as it is kept in 0x2010.
  ZkSheetOpen o = Open();
  o.list = uiWndInfoList_Option;
  o.count = 1;
  zkTestSheetRun(o, [&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.select(PRNDLG_OPT_PAPERKIND, 1));
    ASSERT_TRUE(s.select(PRNDLG_OPT_TRAYS, 1));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(printerData, before);
}

// The device's answers through the stand-in configuration library: the
// hard disk (checked by the rules), the address and tray 2's size and type
// (stored directly, each only when its setting takes it).
constexpr char16_t kAnswers[] = u"C:\\adc\\answers.txt";
constexpr char16_t kLog[] = u"C:\\adc\\log.txt";
// Replaces the "record 23 1" line and ends by repeating it, so that record still follows the added
// ones. Paper type 0x1822 lists a single item, which lets the test send a type the setting does
// not take.
constexpr const char* kQueries =
    "record 22 2\n  field1 0x1001\n  field2 3\n  type_a 3\n  size_a 2\n  type_b 5\n  flags 0x0000\n  field3 0\n"
    "  strings [\"HardDisk\"]\n  values [5:0, 3:0]\nend\n"
    "record 4 0x1822\n  name \"Paper Type\"\n  option_field 2\n  default 1\n  items [508]\nend\n"
    "record 23 1\n";

class OptionTabRetrieval : public OptionTab {
 protected:
  void SetUp() override {
    // Must be assigned before OptionTab::SetUp, which adds the option records in front and builds
    // the model. The last edit drops the conditions line that stands directly before the trays.
    sourceEdits = {{"format    0x500", "format    0x1600"},
                   {"record 23 1\n", kQueries},
                   {"  conditions [(0, 1, 0x0010, 2:2, 0)]\n  trays", "  trays"}};
    OptionTab::SetUp();
    if (HasFatalFailure()) return;
    // Drops stub state left by an earlier test; TearDown does the same for the tests that follow.
    QZZADC_StubReset();
    std::string host;
    ASSERT_TRUE(zk_path_to_host(zk_driver_directory() + u"\\QZZADC1.CFG", &host));
    // create_symlink throws when the name already exists, whereas removing a missing file is
    // harmless, so the old link goes first.
    std::filesystem::remove(host);
    std::filesystem::create_symlink(std::string(std::getenv("ZK_BUILD_DIR")) + "/lib/libzkadcdev.so", host);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZK\\QZZADC\\StandIn", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ sizes are in bytes and include the terminating null: the 14 characters of the log
    // path give (14 + 1) * 2 = 30.
    for (auto [name, value] : {std::pair{u"Answers", kAnswers}, std::pair{u"Log", kLog}})
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((std::u16string(value).size() + 1) * 2));
    RegCloseKey(key);
    // The dimensions are slightly more than A4's 210 by 297 mm, yet the test expects A4, so the
    // size lookup has to tolerate small differences. "Thick" is the paper type that 0x1822 does
    // not list.
    ASSERT_TRUE(root.write_file(
        kAnswers,
        "_QZZADC_NetworkAddress 0 192.168.1.20\nHardDisk 0 1\nNumberOfInputTray 0 1\n"
        "InputTrayIndex 0 1\nInputTrayMediaDirection 0 1\nInputTrayMediaDimFeedDirChosen 0 210600\n"
        "InputTrayMediaDimXFeedDirChosen 0 297400\nInputTrayMediaType 0 Thick\n"));
    ASSERT_TRUE(root.write_file(kLog, ""));
  }
  void TearDown() override {
    QZZADC_StubReset();
    OptionTab::TearDown();
  }
};

TEST_F(OptionTabRetrieval, TheDevicesConfigurationIsStoredWhereItsSettingTakesIt) {
  // Tray 2 starts at 1 (Letter) so that the 9 read back can only come from the retrieval. 0x1822
  // is set to 1 so that an unchanged value shows the answer was skipped.
  Set({"0x1804=1", "0x1822=1"});
  RunTab([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.click(PRNDLG_OPT_GETINFO));
    EXPECT_EQ(s.textValue(0x2011), u"192.168.1.20");
    EXPECT_EQ(s.text(PRNDLG_OPT_ADDRESS), u"192.168.1.20");
    EXPECT_EQ(s.value(0x1001), 1u) << "the hard disk through the rules";
    EXPECT_EQ(s.value(0x1804), 9u) << "tray 2's loaded A4";
    EXPECT_EQ(s.value(0x1822), 1u) << "a paper type the setting does not list is not stored";
    // The tab edits the first tray on activation, so tray 2 must be picked before the size combo
    // shows the retrieved value.
    ASSERT_TRUE(s.select(PRNDLG_OPT_TRAYS, 1));
    EXPECT_EQ(s.text(PRNDLG_OPT_TRAYSIZE), u"A4");
  });
}

}  // namespace
