// Favourites applied from the Paper tab's combo box (a stored devmode cut
// short is not applied), the full-scale page's Default and a failing Apply,
// the sample and delayed dialogs, and the trace log of the print-type dialogs with
// every trace bit on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/favorites/favorite_store.h"
#include "core/stores/curuser.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "core/trace/logout_trace.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/registry.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_margin.h"
#include "ui-pages/docpaper/docpaper_printtype.h"
#include "ui-pages/docpaper/docpaper_sheet.h"

namespace {

void Shot(HWND window, const std::string& name) {
  const std::string dir = docpageBuildFile("ui-pages/docpaper/shots");
  std::filesystem::create_directories(dir);
  std::string why;
  EXPECT_TRUE(zk_window_save_png(window, dir + "/" + name + ".png", &why)) << why;
}

class Favourites : public DocPageSheet {
 public:
  // Opens the tab once, so that the device description's favourites are stored.
  void MakeBaseSelection() {
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      EXPECT_EQ(d.lines(DOCPAPER_FAVORITES).size(), 2u);
      EXPECT_TRUE(d.cancel());
    });
  }
  bool StoreDevmodeValue(DWORD number, const std::vector<BYTE>& bytes) {
    WCHAR sub[40];
    if (!favorite_KeyName(number, sub, 40)) return false;
    HKEY key = nullptr;
    if (!OpenCurrentUser(printer, finfo, sub, &key)) return false;
    const bool ok = RegSetValueExW(key, u"DEVMODE", 0, REG_BINARY, bytes.data(),
                                   static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
  }
};

TEST_F(Favourites, ChoosingAFavouriteAppliesItAndKeepsTheDocumentsFile) {
  MakeBaseSelection();
  Set({"0x0176=QZF1234.tmp", "0x01B7=1"});
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       Shot(d.page(), "paper-favourites");
                       ASSERT_TRUE(d.select(DOCPAPER_FAVORITES, 1));
                       EXPECT_EQ(d.selection(DOCPAPER_FAVORITES), 1);
                       EXPECT_EQ(d.value(0x010E), 1u);  // the favourite's greyscale
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_EQ(Number(0x010E), 1u);
  EXPECT_EQ(Text(0x0176), u"QZF1234.tmp");
  EXPECT_EQ(Number(0x01B7), 1u);
}

// A favourite whose stored devmode is cut short is not applied: the settings
// and the selection stay.
TEST_F(Favourites, AFavouriteCutShortIsNotApplied) {
  MakeBaseSelection();
  std::vector<BYTE> cut(devmode.begin(), devmode.begin() + 300);
  ASSERT_TRUE(StoreDevmodeValue(2, cut));
  const DWORD colour = Number(0x010E);
  ASSERT_NE(colour, 1u);  // the favourite's greyscale would be 1
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       ASSERT_TRUE(d.select(DOCPAPER_FAVORITES, 1));
                       EXPECT_EQ(d.selection(DOCPAPER_FAVORITES), 0);
                       EXPECT_EQ(d.value(0x010E), colour);
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_EQ(Number(0x010E), colour);
}

// A favourite whose settings break a rule of the model (duplex with paper
// type 258) is applied solved. One of the device description's says so and
// is marked modified; a user's favourite asks: OK saves the solved settings
// as the favourite, Cancel keeps them only in the sheet, marked modified.
TEST_F(Favourites, AConflictingFavouriteIsSolvedAndToldOrAsked) {
  MakeBaseSelection();
  constexpr DWORD kCapacity = 3 + 23;
  WORD index[kCapacity] = {};
  ASSERT_TRUE(LoadCurrentUserUserInfo(printer, finfo, index, kCapacity));
  const WORD number = index[1];
  ASSERT_NE(number, 0);
  std::vector<BYTE> conflicting = devmode;
  ASSERT_EQ(cdm_PutNumber(0x0010, conflicting.data(), conflicting.size(), printerData.data(), 2), 1);
  ASSERT_EQ(cdm_PutNumber(0x000D, conflicting.data(), conflicting.size(), printerData.data(), 258), 1);
  const struct {
    DWORD flag;
    int answer;
    UINT message;
    bool saved;
  } cases[] = {{FAVORITE_FLAG_BUILTIN, IDOK, 4719, false}, {1, IDCANCEL, 4718, false}, {1, IDOK, 4718, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, number, conflicting.data(), nullptr, nullptr, &c.flag));
    std::u16string told;
    docpageAnswer(c.answer, &told);
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.select(DOCPAPER_FAVORITES, 1));
      EXPECT_EQ(d.value(0x0010), 1u);  // solved
      EXPECT_EQ(d.value(0x000D), 258u);
      EXPECT_TRUE(d.ok());
    });
    EXPECT_NE(told.find(u"does not fit these settings"), std::u16string::npos) << c.message;
    EXPECT_EQ(told.find(u"Save ") != std::u16string::npos, c.message == 4718) << c.message;
    EXPECT_EQ(Number(0x0010), 1u);
    std::vector<BYTE> stored(KVTDM_FULL_SIZE);
    ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), number, stored.data(),
                                       nullptr, 0, nullptr, 0, nullptr, kCapacity));
    DWORD duplex = 0;
    ASSERT_EQ(cdm_GetNumber(0x0010, stored.data(), stored.size(), printerData.data(), &duplex), 1);
    EXPECT_EQ(duplex, c.saved ? 1u : 2u) << c.message << " " << c.answer;
  }
}

// In the newer build a printer-wide sheet (host answer 0) takes a favourite's margins into the printer's
// array: when the array cannot be stored, the favourite is not applied and the array stays as it was.
TEST_F(Favourites, AFavouriteWhoseMarginsCannotBeStoredIsNotApplied) {
  MakeBaseSelection();
  constexpr DWORD kCapacity = 3 + 23;
  WORD index[kCapacity] = {};
  ASSERT_TRUE(LoadCurrentUserUserInfo(printer, finfo, index, kCapacity));
  const WORD number = index[1];
  ASSERT_NE(number, 0);
  const DWORD theirs[4] = {300, 310, 320, 330}, shared[4] = {200, 210, 220, 230};
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgnbyPaperID(printer, finfo, number, 1, u"9", theirs));
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgnNum(printer, finfo, number, 1));
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(PpMgn_SetUiMarginToArray(printer, 9, shared, array, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_OK);
  PpMgn_FreeMarginArray(array);
  hostCheck = [](const UiData*, HWND) { return 0; };
  const DWORD colour = Number(0x010E);
  ASSERT_NE(colour, 1u);  // the favourite's greyscale would be 1
  auto arrayMargin = [&] {
    DWORD got[4] = {};
    PpMgnArray* a = PpMgn_CreateMarginArray(printer);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(PpMgn_GetUiMarginFromArray(printer, 9, got, a, 1), PPMGN_OK);
    PpMgn_FreeMarginArray(a);
    return got[0];
  };
  for (const bool storeFails : {true, false}) {
    SCOPED_TRACE(storeFails);
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      if (storeFails) zk_fault_set("SetPrinterDataW", ERROR_DISK_FULL, 1, 1);
      ASSERT_TRUE(d.select(DOCPAPER_FAVORITES, 1));
      zk_fault_clear();
      EXPECT_EQ(d.selection(DOCPAPER_FAVORITES), storeFails ? 0 : 1);
      EXPECT_EQ(d.value(0x010E), storeFails ? colour : 1u);
      EXPECT_TRUE(d.ok());
    });
    EXPECT_EQ(arrayMargin(), storeFails ? shared[0] : theirs[0]);
    EXPECT_EQ(Number(0x010E), storeFails ? colour : 1u);
  }
}

// After a driver update (the devmode's driver version above the stored one)
// a favourite of the device description whose name is gone is dropped; it
// was the selected one, so the selection goes to favourite number 1. The
// device description's favourite of the old name comes back as a new entry
// at the end, and the stored version follows the driver.
TEST_F(Favourites, AfterADriverUpdateAVanishedBuiltInFavouriteIsDropped) {
  MakeBaseSelection();
  const DWORD version = Number(0x0102);
  ASSERT_GT(version, 0u);
  constexpr DWORD kCapacity = 3 + 23;  // the model's favourites list and the room for the user's
  WORD index[kCapacity] = {};
  ASSERT_TRUE(LoadCurrentUserUserInfo(printer, finfo, index, kCapacity));
  ASSERT_NE(index[0], 0);
  ASSERT_NE(index[1], 0);
  const int one = index[0] == 1 ? 0 : 1;
  const int gone = 1 - one;
  WCHAR sub[40];
  ASSERT_TRUE(favorite_KeyName(index[gone], sub, 40));
  HKEY key = nullptr;
  ASSERT_TRUE(OpenCurrentUser(printer, finfo, sub, &key));
  const std::u16string retired = u"Retired Favourite";
  ASSERT_EQ(RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(retired.c_str()),
                           static_cast<DWORD>((retired.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(OpenCurrentUser(printer, finfo, FAVORITE_KEY, &key));
  const WORD old = 0;
  const BYTE selected = static_cast<BYTE>(gone);
  ASSERT_EQ(RegSetValueExW(key, u"DriverVersion", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&old), 2), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"SelPosition", 0, REG_BINARY, &selected, 1), ERROR_SUCCESS);
  RegCloseKey(key);
  Set({"0x01BA=" + std::to_string(gone)});

  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    const std::vector<std::u16string> lines = d.lines(DOCPAPER_FAVORITES);
    EXPECT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line.find(retired), std::u16string::npos);
    EXPECT_EQ(d.value(0x01BA), static_cast<DWORD>(one));
    EXPECT_EQ(d.selection(DOCPAPER_FAVORITES), one);
    EXPECT_TRUE(d.cancel());
  });
  WORD fresh[kCapacity] = {};
  ASSERT_TRUE(LoadCurrentUserUserInfo(printer, finfo, fresh, kCapacity));
  EXPECT_NE(fresh[1], 0);
  EXPECT_EQ(fresh[2], 0);
  ASSERT_TRUE(OpenCurrentUser(printer, finfo, FAVORITE_KEY, &key));
  WORD stored = 0;
  DWORD type = 0, bytes = sizeof stored;
  ASSERT_EQ(RegQueryValueExW(key, u"DriverVersion", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &bytes),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(stored, static_cast<WORD>(version));
}

// ---- margin sheet ----

class MarginSheet : public DocPageSheet {};

// The store refuses a write on the way: the page stays and the user's margins are kept.
TEST_F(MarginSheet, FullScaleApplyThatFailsKeepsThePage) {
  const WCHAR* key = u"Software\\ZK\\QRVTWJ\\";
  const DWORD mine[4] = {100, 110, 120, 130};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, mine, key, 1), PPMGN_OK);
  Set({"0x0183=1"});
  auto nested = [&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(2));
    Shot(s.page(), "full-scale-mm");
    EXPECT_TRUE(s.click(DOCPAPER_FLL_DEFAULT));
    if (s.checked(DOCPAPER_FLL_USE) != BST_CHECKED) {
      EXPECT_TRUE(s.click(DOCPAPER_FLL_USE));
    }
    zk_fault_set("RegSetValueExW", ERROR_DISK_FULL, 1, 1);
    EXPECT_FALSE(s.ok());  // refused
    zk_fault_clear();
    EXPECT_TRUE(IsWindow(s.sheet()));
    EXPECT_TRUE(s.cancel());
  };
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    zkExpectSheet(nested);
    EXPECT_TRUE(d.click(DOCPAPER_MARGIN_BTN));
    EXPECT_TRUE(d.cancel());
  });
  DWORD got[4] = {};
  ASSERT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, got, key, 1), PPMGN_OK);
  EXPECT_EQ(std::vector<DWORD>(got, got + 4), std::vector<DWORD>(mine, mine + 4));
}

// The newer build keeps a printer-wide sheet's margins (host answer 0) in
// the printer's array and any other sheet's per user; each sheet shows and
// changes only its own store.
TEST_F(MarginSheet, TheNewerBuildsHostAnswerChoosesTheMarginStore) {
  const WCHAR* key = u"Software\\ZK\\QRVTWJ\\";
  const DWORD mine[4] = {100, 110, 120, 130}, shared[4] = {200, 210, 220, 230};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, mine, key, 1), PPMGN_OK);
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(PpMgn_SetUiMarginToArray(printer, 9, shared, array, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_OK);
  PpMgn_FreeMarginArray(array);
  Set({"0x0183=1", "0x0008=9", "0x0007=1"});
  struct Case {
    int (*host)(const UiData*, HWND);
    std::u16string shown;
  };
  const Case cases[] = {{[](const UiData*, HWND) { return 0; }, u"20.0"},
                        {[](const UiData*, HWND) { return 3; }, u"10.0"}};
  for (const Case& c : cases) {
    hostCheck = c.host;
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      zkExpectSheet([&](ZkSheetDriver& s) {
        ASSERT_TRUE(s.tab(2));
        EXPECT_EQ(s.text(DOCPAPER_FLL_LEFT), c.shown);
        EXPECT_TRUE(s.retype(DOCPAPER_FLL_LEFT, c.shown == u"20.0" ? u"30.0" : u"15.0"));
        EXPECT_TRUE(s.ok());
      });
      EXPECT_TRUE(d.click(DOCPAPER_MARGIN_BTN));
      EXPECT_TRUE(d.ok());
    });
  }
  DWORD got[4] = {};
  ASSERT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, got, key, 1), PPMGN_OK);
  EXPECT_EQ(got[0], 150u);
  array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(PpMgn_GetUiMarginFromArray(printer, 9, got, array, 1), PPMGN_OK);
  PpMgn_FreeMarginArray(array);
  EXPECT_EQ(got[0], 300u);
  EXPECT_EQ(got[1], 210u);
}

// Margins up to 200 mm a side: within their range a left and right margin
// that together reach the paper's width are refused with string 727, typed
// or stepped with the spin.
class WideMarginSheet : public DocPageSheet {
 public:
  WideMarginSheet() {
    Variant({});
    sourceEdits.push_back({"  name \"Maximum\"\n  value 4:500\n", "  name \"Maximum\"\n  value 4:2000\n"});
  }
};

TEST_F(WideMarginSheet, AMarginLeavingNoPrintableAreaIsRefused) {
  const WCHAR* key = u"Software\\ZK\\QRVTWJ\\";
  const DWORD mine[4] = {1000, 0, 0, 0};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, mine, key, 1), PPMGN_OK);
  Set({"0x0183=1", "0x0008=9", "0x0007=1"});
  std::u16string told;
  auto nested = [&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(2));
    EXPECT_EQ(s.text(DOCPAPER_FLL_LEFT), u"100.0");
    EXPECT_TRUE(s.retype(DOCPAPER_FLL_RIGHT, u"110.0"));  // 100 + 110 mm reach A4's 210 mm
    docpageAnswer(IDOK, &told);
    EXPECT_FALSE(s.ok());  // refused
    EXPECT_EQ(told, u"The margin does not fit the printable area of the paper.");
    EXPECT_EQ(s.text(DOCPAPER_FLL_RIGHT), u"0.0");  // the last accepted value again
    // Just short of the width, then one step of the spin onto it.
    ASSERT_TRUE(s.retype(DOCPAPER_FLL_RIGHT, u"109.9"));
    ASSERT_TRUE(s.focus(DOCPAPER_FLL_TOP));
    EXPECT_EQ(s.value(0x0722), 1099u);
    told.clear();
    docpageAnswer(IDOK, &told);
    EXPECT_TRUE(s.spin(1682, 1));
    EXPECT_EQ(told, u"The margin does not fit the printable area of the paper.");
    EXPECT_EQ(s.value(0x0722), 1099u);
    EXPECT_EQ(s.text(DOCPAPER_FLL_RIGHT), u"109.9");
    ASSERT_TRUE(s.retype(DOCPAPER_FLL_RIGHT, u"100.0"));
    EXPECT_TRUE(s.ok());
    EXPECT_FALSE(s.ok()) << s.listing();  // ended
  };
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    zkExpectSheet(nested);
    EXPECT_TRUE(d.click(DOCPAPER_MARGIN_BTN));
    EXPECT_TRUE(d.ok());
  });
  DWORD got[4] = {};
  ASSERT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, got, key, 1), PPMGN_OK);
  EXPECT_EQ(got[0], 1000u);
  EXPECT_EQ(got[2], 1000u);
}

// OK after visiting the binding-margin, print-position and full-scale pages
// (each in millimetres and in inches) closes the sheet (a second OK finds it
// ended) and keeps what was typed.
TEST_F(MarginSheet, OkAfterTheFirstTwoPagesClosesTheSheet) {
  auto nested = [&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(0));
    Shot(s.page(), "margin-mm");
    ASSERT_TRUE(s.tab(1));
    EXPECT_FALSE(s.visible(2782));  // no shift: the shift's unit and frames are hidden
    ASSERT_TRUE(s.click(2787));
    EXPECT_EQ(s.value(0x01CB), 1u);
    EXPECT_TRUE(s.visible(2782));
    Shot(s.page(), "print-position-mm");
    EXPECT_TRUE(s.retype(2774, u"2.5"));
    ASSERT_TRUE(s.tab(0));
    EXPECT_TRUE(s.click(1758));
    Shot(s.page(), "margin-inch");
    ASSERT_TRUE(s.tab(1));
    EXPECT_TRUE(s.click(2785));
    Shot(s.page(), "print-position-inch");
    EXPECT_EQ(s.text(2776), u"inch");
    // The full-scale page too: its work record must outlive the sheet's own check at OK.
    ASSERT_TRUE(s.tab(2));
    EXPECT_TRUE(s.click(1690));
    Shot(s.page(), "full-scale-inch");
    EXPECT_EQ(s.text(1668), u"inch");
    EXPECT_TRUE(s.ok()) << s.listing();
    EXPECT_FALSE(s.ok());
  };
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       zkExpectSheet(nested);
                       EXPECT_TRUE(d.click(DOCPAPER_MARGIN_BTN));
                       EXPECT_EQ(d.value(0x01CC), 25u);
                       EXPECT_EQ(d.value(0x01CB), 1u);
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_EQ(Number(0x01CC), 25u);
}

// Pictures of the sample and delayed print dialogs; the delayed time wraps
// at the ends of its range and shows two digits.
TEST_F(MarginSheet, SampleAndDelayedDialogs) {
  Set({"0x1409=bob"});
  zkExpectDialog(DOCPAPER_TMPL_SAMPLE, [&](ZkSheetDriver& s) {
    Shot(s.page(), "sample-print");
    EXPECT_TRUE(s.click(1091));
  });
  zkExpectDialog(DOCPAPER_TMPL_DELAY, [&](ZkSheetDriver& s) {
    Shot(s.page(), "delayed-print");
    // Times below 10 show two digits.
    EXPECT_EQ(s.text(DOCPAPER_MINUTE), u"00");
    EXPECT_EQ(s.text(DOCPAPER_HOUR), u"00");
    EXPECT_TRUE(s.click(1092));
  });
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 2));
    EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
    ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 4));
    EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(Number(DOCPAPER_PRINTTYPE_ID), 4u);
}

// ---- trace log ----

// Every file of the system root as bytes.
std::string AllFiles(const std::string& root) {
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}
bool Holds(const std::string& bytes, const std::u16string& text) {
  if (text.empty()) return false;
  const std::string narrow = u16_to_utf8(text);
  const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  return bytes.find(narrow) != std::string::npos || bytes.find(wide) != std::string::npos;
}

class TracedDialogs : public DocPageSheet {
 public:
  explicit TracedDialogs(DWORD low = 0x00400000) { Variant({low, 0}); }
  void TypeSecrets() {
    ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=0x7FFFFFFF\r\n"));
    Logout_SetLogoutStatus();
    Set({"0x110E=4"});
    zkExpectDialog(DOCPAPER_TMPL_SECURE, [&](ZkSheetDriver& s) {
      EXPECT_TRUE(s.retype(DOCPAPER_USERID, u"alice"));
      EXPECT_TRUE(s.retype(DOCPAPER_PASSWORD, password));
      EXPECT_TRUE(s.click(1092));
    });
    zkExpectDialog(DOCPAPER_TMPL_MAILBOX, [&](ZkSheetDriver& s) {
      EXPECT_TRUE(s.retype(DOCPAPER_BOXNUMBER, u"12"));
      EXPECT_TRUE(s.retype(DOCPAPER_BOXPASSWORD, boxPassword));
      EXPECT_TRUE(s.retype(DOCPAPER_DOCNAME, u"report"));
      EXPECT_TRUE(s.click(1092));
    });
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 1));
      EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
      ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 3));
      EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
      EXPECT_TRUE(d.ok());
    });
    Logout_OutputDDM(LOGOUT_CATEGORY_OUTPUT, u"sheet result", devmode.data(), printerData.data());
  }
  void ExpectNoSecret(WORD passwordId, WORD boxId) {
    const std::string all = AllFiles(root.path());
    EXPECT_NE(all.find("DDI_PRNUI_TRACE_LOG"), std::string::npos - 1);
    bool traced = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
      traced = traced || e.path().string().find("DEBUG_LOG") != std::string::npos;
    EXPECT_TRUE(traced);
    const std::u16string storedPassword = Text(passwordId), storedBox = Text(boxId);
    EXPECT_FALSE(storedPassword.empty());
    std::string log;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path())) {
      if (!e.is_regular_file() || e.path().string().find("DEBUG_LOG") == std::string::npos) continue;
      std::ifstream in(e.path(), std::ios::binary);
      log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(log.empty());
    for (const std::u16string& secret : {password, boxPassword, storedPassword, storedBox})
      EXPECT_FALSE(Holds(log, secret)) << u16_to_utf8(secret);
  }
  std::u16string password = u"1234";
  std::u16string boxPassword = u"9876";
};

TEST_F(TracedDialogs, NoPasswordReachesTheTraceLog) {
  TypeSecrets();
  EXPECT_EQ(Text(0x140A), u"1234");
  ExpectNoSecret(0x140A, 0x01B4);
}

class TracedEncodedDialogs : public TracedDialogs {
 public:
  TracedEncodedDialogs() : TracedDialogs(0x40400000) {}
};

TEST_F(TracedEncodedDialogs, NeitherClearNorEncodedPasswordReachesTheTraceLog) {
  password = u"123456789012";
  boxPassword = u"98765432109876543210";
  TypeSecrets();
  EXPECT_NE(Text(0x1427), password);
  ExpectNoSecret(0x1427, 0x0742);
}

}  // namespace
