// The Fax tab: tables against templates, the phone-book button's state, and
// the phone book opened from the tab: its folders made on the system drive
// (without touching the current directory), the registry key naming them,
// the stand-in library called with the tab's window and the key; a missing
// export, a missing library and a library name that leaves the driver's
// folder call nothing.
#include "ui-pages/docfax/fax_tab.h"
#include "ui-pages/docfax/fax_usersize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings/ddm_value.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/doctest/template_check.h"

namespace {

TEST(FaxTables, EveryControlIsInItsTemplate) {
  const auto templates = zkReadTemplates(zkSourceFile("ui-pages/docfax/fax_templates.txt"));
  zkExpectTableInTemplate(templates, FAX_TMPL, uiWndInfoFax);
  zkExpectTableInTemplate(templates, FAX_TMPL_SIMPLE, uiWndInfoFaxSimple);
  // The simple form lacks the second radio group.
  for (int id = 6005; id <= 6008; ++id) EXPECT_EQ(templates.at(FAX_TMPL_SIMPLE).count(id), 0u) << id;
}

class FaxSheet : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    const char* b = std::getenv("ZK_BUILD_DIR");
    resources = std::make_unique<ZkSheetResources>(std::string(b != nullptr ? b : ".") + "/ui-pages/docfax/docfax_test.qrs");
    ASSERT_TRUE(resources->ok());
    std::string error;
    for (const char* lib : {"qrvzpb", "qrvzpbx"}) ASSERT_TRUE(zk_test_link_library(lib, &error)) << error;
    // Held by the test, so that its record outlives the tab's FreeLibrary.
    standin = LoadLibraryW(u"qrvzpb.dll");
    ASSERT_NE(standin, nullptr);
    calls = reinterpret_cast<int (*)()>(GetProcAddress(standin, "zk_phonebook_calls"));
    window = reinterpret_cast<HWND (*)()>(GetProcAddress(standin, "zk_phonebook_window"));
    subkey = reinterpret_cast<const char16_t* (*)()>(GetProcAddress(standin, "zk_phonebook_subkey"));
    ASSERT_TRUE(calls && window && subkey);
  }
  void TearDown() override {
    if (standin != nullptr) FreeLibrary(standin);
    SheetTest::TearDown();
  }
  LONG RunFax(const std::function<void(ZkSheetDriver&)>& body, bool simple = false) {
    static const uiWndInfo* const full[] = {&uiWndInfoFax};
    static const uiWndInfo* const plain[] = {&uiWndInfoFaxSimple};
    ZkSheetOpen o = Open();
    o.list = simple ? plain : full;
    o.count = 1;
    return zkTestSheetRun(o, body);
  }
  HMODULE standin = nullptr;
  int (*calls)() = nullptr;
  HWND (*window)() = nullptr;
  const char16_t* (*subkey)() = nullptr;
};

TEST_F(FaxSheet, PhonebookButtonFollowsThePrinterData) {
  Set({"0x101D=0"});
  RunFax([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.visible(FAX_CTL_PHONEBOOK));
    EXPECT_FALSE(s.enabled(FAX_CTL_PHONEBOOK));
    zkSavePagePng(s.page(), "ui-pages/docfax", "fax-tab.png");
    EXPECT_TRUE(s.cancel());
  });
  Set({"0x101D=1"});
  RunFax([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.enabled(FAX_CTL_PHONEBOOK));
    zkSavePagePng(s.page(), "ui-pages/docfax", "fax-tab-simple.png");
    EXPECT_TRUE(s.cancel());
  }, true);
}

TEST_F(FaxSheet, PhonebookFoldersKeyAndCall) {
  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  Set({"0x101D=1"});
  const std::vector<BYTE> before = devmode;
  RunFax([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.click(FAX_CTL_PHONEBOOK));
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(window(), s.page());
    EXPECT_EQ(std::u16string(subkey()), u"Software\\ZEKOR\\Phonebook");
    EXPECT_TRUE(s.click(FAX_CTL_PHONEBOOK));  // the folders are there now: made once
    EXPECT_EQ(calls(), 2);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
  EXPECT_TRUE(fax_FolderExists(u"C:\\ZEKOR\\Phonebook\\Addresses"));
  EXPECT_TRUE(std::filesystem::is_directory(root.host(u"C:\\ZEKOR\\Phonebook\\Addresses")));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZEKOR\\Phonebook", 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR value[MAX_PATH] = {};
  DWORD size = sizeof value, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::u16string(value), u"C:\\ZEKOR\\Phonebook\\Addresses");
  WCHAR after[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(std::u16string(after), std::u16string(current));
}

TEST_F(FaxSheet, FolderExistsOnlyForDirectories) {
  ASSERT_TRUE(root.write_file(u"C:\\plain.txt", "x"));
  EXPECT_FALSE(fax_FolderExists(u"C:\\plain.txt"));
  EXPECT_FALSE(fax_FolderExists(u"C:\\missing"));
  EXPECT_FALSE(fax_FolderExists(u""));
  EXPECT_TRUE(fax_FolderExists(u"C:\\"));
  EXPECT_TRUE(fax_FolderExists(u"C:\\Windows\\"));
}

struct LibraryCase {
  const char* name;  // the model's library name, as the model source writes it
  bool called;
};

class FaxLibrary : public FaxSheet, public ::testing::WithParamInterface<LibraryCase> {
 protected:
  void SetUp() override {
    sourceEdits.push_back({"\"QRVZPB.DLL\"", std::string("\"") + GetParam().name + "\""});
    FaxSheet::SetUp();
  }
};

TEST_P(FaxLibrary, OnlyAPlainNameOfTheDriverFolderIsCalled) {
  // The stand-in also waits one folder up, where a name with ..\ would reach it.
  std::string driverDir;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &driverDir));
  std::error_code ec;
  std::filesystem::create_symlink(zk_test_build_lib_dir() + "/libqrvzpb.so",
                                  std::filesystem::path(driverDir).parent_path() / "libevil.so", ec);
  Set({"0x101D=1"});
  RunFax([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.click(FAX_CTL_PHONEBOOK));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(calls(), GetParam().called ? 1 : 0) << GetParam().name;
  EXPECT_EQ(fax_PhonebookLibrary(finfo).empty(), std::string(GetParam().name).find('\\') != std::string::npos ||
                                                     std::string(GetParam().name).empty());
}

INSTANTIATE_TEST_SUITE_P(Names, FaxLibrary,
                         ::testing::Values(LibraryCase{"QRVZPB.DLL", true}, LibraryCase{"qrvzpbx.dll", false},
                                           LibraryCase{"MISSING.DLL", false},
                                           LibraryCase{"..\\\\evil.dll", false},
                                           LibraryCase{"..\\\\3\\\\QRVZPB.DLL", false}, LibraryCase{"", false}));

TEST(UserSize, InchCorrectionKeepsTheStoredMillimetres) {
  struct Case {
    LONG typed, stored, expected;
  };
  // Limits 100.2 mm and 296.8 mm, shown as 3.94 and 11.69 inches.
  const Case cases[] = {
      {2101, 2100, 2100},  // 8.27 in typed for 210.0 mm: the stored size stays
      {2099, 2100, 2099},  // 8.26 in is another size
      {2200, 2100, 2200},
      {1001, 1500, 1002},  // 3.94 in comes to 100.1 mm: held to the smallest
      {2969, 1500, 2968},  // 11.69 in comes to 296.9 mm: held to the largest
      {900, 1500, 900},    // outside either way: left for the range check
  };
  for (const Case& c : cases) EXPECT_EQ(upd_CorrectInputData(c.typed, c.stored, 1002, 2968), c.expected) << c.typed;
}

TEST(UserSize, EveryControlIsInItsTemplate) {
  const auto templates = zkReadTemplates(zkSourceFile("ui-pages/docfax/fax_templates.txt"));
  zkExpectTableInTemplate(templates, UPD_TMPL, uiWndInfo_UserDefineDocPrp);
  EXPECT_EQ(uiWndInfo_UserDefineDocPrp.controlInfo->count, 11u);
}

const UiButtonDialogParam kOpenSize{uiDlgUserDefineDocPrpDialogs, 0, 0, 0};
const UiButtonTable kBtnSize{UI_BTN_DIALOG, &kOpenSize, {0, 0}};
const UiIdTbl kSizeOpener[] = {{2601, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnSize, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kSizeOpenerInfo{kSizeOpener, 1, 0, nullptr, nullptr, 0};
const uiWndInfo* const kSizeSubs[] = {&uiWndInfo_UserDefineDocPrp};
const uiTabSheet kSizeTab{6192, uiDlgProc<1, UI_WND_ROOT>, 1, UI_NONE, 0, kSizeSubs, 1, 0};
const uiWndInfo kSizePage{1, &kSizeOpenerInfo, &kSizeTab};

class UserSizeSheet : public FaxSheet {
 protected:
  LONG RunSize(const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const list[] = {&kSizePage, &uiWndInfo_UserDefineDocPrp};
    ZkSheetOpen o = Open();
    o.list = list;
    o.count = 2;
    return zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      zkExpectDialog(UPD_TMPL, body);
      EXPECT_TRUE(s.click(2601));
      EXPECT_TRUE(s.ok());
    });
  }
  DWORD Stored(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK);
    return static_cast<DWORD>(v);
  }
};

TEST_F(UserSizeSheet, InInchesTheShownSizeKeepsTheStoredOne) {
  Set({"0x0747=2100", "0x0748=2970"});
  unit = 1;
  RunSize([&](ZkSheetDriver& d) {
    zkSavePagePng(d.page(), "ui-pages/docfax", "user-size-inch.png");
    EXPECT_TRUE(d.focus(UPD_CTL_WIDTH));
    EXPECT_TRUE(d.retype(UPD_CTL_WIDTH, u"8.27"));
    EXPECT_TRUE(d.focus(UPD_CTL_LENGTH));
    EXPECT_EQ(d.value(UPD_DDM_WIDTH), 2100u);
    EXPECT_TRUE(d.click(1092));
  });
  EXPECT_EQ(Stored(UPD_DDM_WIDTH), 2100u);
}

TEST_F(UserSizeSheet, AWidthOverTheLengthIsRefusedWithTheWidthMessage) {
  Set({"0x0747=1480", "0x0748=1600"});
  RunSize([&](ZkSheetDriver& d) {
    zkSavePagePng(d.page(), "ui-pages/docfax", "user-size-mm.png");
    std::u16string shown;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
    EXPECT_TRUE(d.focus(UPD_CTL_WIDTH));
    EXPECT_TRUE(d.retype(UPD_CTL_WIDTH, u"170.0"));
    EXPECT_TRUE(d.focus(UPD_CTL_LENGTH));
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(d.value(UPD_DDM_WIDTH), 1480u);
    EXPECT_TRUE(d.retype(UPD_CTL_WIDTH, u"155.0"));
    EXPECT_TRUE(d.focus(UPD_CTL_LENGTH));
    EXPECT_EQ(d.value(UPD_DDM_WIDTH), 1550u);
    EXPECT_TRUE(d.click(1092));
  });
  EXPECT_EQ(Stored(UPD_DDM_WIDTH), 1550u);
}

// On every model variant, with the check box's word-wide setting in the model:
// both forms of the tab through Apply, Cancel and OK, read by DDM ID.
class FaxVariantModel : public FaxSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 protected:
  void SetUp() override {
    zkModelVariantEdits(GetParam(), &sourceEdits);
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docfax/fax_model.txt"));
    FaxSheet::SetUp();
  }
};

TEST_P(FaxVariantModel, CheckBoxThroughApplyCancelAndOk) {
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "simple" : "full");
    zkApplyOkCancelOnCheckBox([&](const std::function<void(ZkSheetDriver&)>& body) { RunFax(body, simple); }, 6009,
                              0x0743, &devmode, &printerData);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, FaxVariantModel, ::testing::ValuesIn(kZkModelVariants), zkModelVariantName);

// The tab's choices are found by their values where the reader looks them up
// (at the positions their numbers name); a value without a choice finds none.
class FaxModel : public FaxSheet {
 protected:
  void SetUp() override {
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docfax/fax_model.txt"));
    FaxSheet::SetUp();
  }
};

TEST_F(FaxModel, TheModelsChoicesAreFoundByValue) {
  EXPECT_EQ(zkChoiceNameByValue(finfo, 0x0743, 1), u"On");
  EXPECT_EQ(zkChoiceNameByValue(finfo, 0x0743, 0), u"Off");
  EXPECT_EQ(zkChoiceNameByValue(finfo, 0x0743, 7), u"");
}

}  // namespace
