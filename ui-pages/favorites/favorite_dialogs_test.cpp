// What the favourites dialogs do to the store: the add dialog's OK (a new
// favourite goes first, a user favourite of the same name is replaced, a
// preset's name or a full list changes nothing), the import of a
// favourites file (a refused file or a refused conflict adds nothing), the
// default folder of favourites files and the favourite a closing sheet
// leaves behind.
#include "ui-pages/favorites/favorite_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/settings/ddm_value.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/unicode.h"
#include "platform/testing/modal_script.h"
#include "platform/window/driver.h"
#include "ui-pages/favorites/favorite_file.h"

namespace {

constexpr DWORD kMax = 5;

// The numbered strings of the plug-ins' resource sources.
std::map<UINT, std::u16string> UiStrings() {
  return zkTestSourceStrings({"testdata/ui/strings.txt", "ui-framework/frame/frame_strings.txt"});
}

// The user-defined size with ranges, so that its margins fit and only the
// rules a test breaks are reported.
constexpr const char* kUserSize =
    "record 4 0x0747\n  name \"Width\"\n  option_field 4\n  default 1\n  items [46, 47]\nend\n"
    "record 4 0x0748\n  name \"Length\"\n  option_field 4\n  default 1\n  items [48, 49]\nend\n"
    "record 14 46\n  name \"Minimum\"\n  value 2:1000\nend\nrecord 14 47\n  name \"Maximum\"\n  value 2:2970\nend\n"
    "record 14 48\n  name \"Minimum\"\n  value 2:1480\nend\nrecord 14 49\n  name \"Maximum\"\n  value 2:4318\nend\n"
    "record 4 0x9018\n";

// Queues an answer for the next message box and keeps its text.
void AnswerBox(int answer, std::u16string* text = nullptr) {
  zk_modal_expect(zk_message_box(), [answer, text](const ZkModalCall& call) -> INT_PTR {
    if (text != nullptr) *text = call.text;
    return answer;
  });
}

class FavoriteDialogs : public SamplePrinter {
 public:
  FavoriteDialogs() { sourceEdits = {{"record 4 0x9018\n", kUserSize}}; }

 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    if (HasFatalFailure()) return;
    // The per-user store writes the printer's own data: a handle with every right.
    ClosePrinter(printer);
    printer = storesOpen(kPrinterName);
    ASSERT_NE(printer, nullptr);
    resources = std::make_unique<ZkTestDriverResources>(UiStrings());
    script = std::make_unique<ZkModalScript>();
    area = uiUedAllocUserSelWorkArea(kMax);
    ASSERT_NE(area, nullptr);
    // Favourite 1 (the default) is a preset, 3 is the user's "Mine".
    const DWORD preset = FAVDLG_FLAG_PRESET, user = FAVDLG_FLAG_USER;
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, devmode.data(), u"Default", u"", &preset));
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 3, devmode.data(), u"Mine", u"old", &user));
    const WORD order[kMax] = {1, 3, 0};
    ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, order, kMax));
    ASSERT_TRUE(favdlg_InsertEntry(area, 0, u"Default", u"", FAVDLG_FLAG_PRESET, 1, 1));
    ASSERT_TRUE(favdlg_InsertEntry(area, 1, u"Mine", u"old", FAVDLG_FLAG_USER, 3, 0));
  }
  void TearDown() override {
    uiUedFreeUserSelWorkArea(area);
    script.reset();
    resources.reset();
    SamplePrinter::TearDown();
  }
  FavSheet Sheet() {
    FavSheet s{};
    s.printer = printer;
    s.finfo = finfo;
    s.devmode = devmode.data();
    s.printerData = printerData.data();
    return s;
  }
  std::vector<WORD> Order() {
    std::vector<WORD> list(kMax, 0);
    EXPECT_TRUE(LoadCurrentUserUserInfo(printer, finfo, list.data(), kMax));
    return list;
  }
  std::u16string StoredName(DWORD number) {
    std::vector<BYTE> dm(KVTDM_FULL_SIZE, 0);
    WCHAR name[64] = {};
    if (!LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), number, dm.data(), name, 64,
                                nullptr, 0, nullptr, kMax))
      return u"<none>";
    return name;
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (DWORD i = 0; i < area->count; ++i) out.emplace_back(area->entries[i].name);
    return out;
  }

  std::unique_ptr<ZkTestDriverResources> resources;
  std::unique_ptr<ZkModalScript> script;
  UserSelWorkArea* area = nullptr;
};

TEST_F(FavoriteDialogs, EntriesAndFreeNumbers) {
  EXPECT_EQ(local_GetNoUseUserSelIndex(area), 2u);
  EXPECT_EQ(favdlg_FindEntryByName(area, u"Mine"), 1);
  EXPECT_EQ(favdlg_FindEntryByName(area, u"Mine", FAVDLG_FLAG_PRESET), -1);
  EXPECT_EQ(favdlg_FindEntryByName(area, u"mine"), -1);
  EXPECT_FALSE(favdlg_InsertEntry(area, 5, u"x", u"", 1, 2, 0)) << "past the end";
  for (DWORD n : {2u, 4u, 5u}) ASSERT_TRUE(favdlg_InsertEntry(area, area->count, u"x", nullptr, 1, n, 0));
  EXPECT_EQ(local_GetNoUseUserSelIndex(area), 0u);
  EXPECT_FALSE(favdlg_InsertEntry(area, 0, u"y", u"", 1, 6, 0)) << "full";
  ASSERT_TRUE(favdlg_RemoveEntry(area, 0));
  EXPECT_EQ(local_GetNoUseUserSelIndex(area), 1u);
  EXPECT_FALSE(favdlg_RemoveEntry(area, 4));
  // A name longer than an entry holds is cut, never written past.
  ASSERT_TRUE(favdlg_InsertEntry(area, 0, std::u16string(80, u'n').c_str(), u"", 1, 1, 0));
  EXPECT_EQ(std::u16string(area->entries[0].name), std::u16string(FAVDLG_NAME_CHARS - 1, u'n'));
}

TEST_F(FavoriteDialogs, AddingPutsTheNewFavouriteFirstAndSelectsIt) {
  Set(0x01BA, devmode, 1);
  Set(0x0010, devmode, 2);
  EXPECT_EQ(favdlg_AddFavorite(nullptr, Sheet(), area, u"Duplex", u"both sides"), FavAddResult::Added);
  EXPECT_EQ(Order(), (std::vector<WORD>{2, 1, 3, 0, 0}));
  EXPECT_EQ(StoredName(2), u"Duplex");
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Duplex", u"Default", u"Mine"}));
  EXPECT_EQ(area->entries[0].number, 2u);
  EXPECT_EQ(area->entries[0].flag, FAVDLG_FLAG_USER);
  EXPECT_EQ(Get(0x01BA, devmode), 0u);
  std::vector<BYTE> stored(KVTDM_FULL_SIZE, 0);
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), 2, stored.data(), nullptr, 0,
                                     nullptr, 0, nullptr, kMax));
  EXPECT_EQ(Get(0x0010, stored), 2u);
}

// A new favourite keeps the margins the sheet prints with: the user's in the
// older build; in the newer one the printer's array for a host answer of 0,
// else the user's before the array's.
TEST_F(FavoriteDialogs, ANewFavouriteKeepsTheMarginsOfTheSheetsStore) {
  WCHAR* key = nullptr;
  ASSERT_EQ(ddd_GetRegistry(finfo->main, 0, &key), DDD_OK);
  const std::u16string path = key;
  dddFreeBlock(key);
  const DWORD mine[4] = {100, 110, 120, 130}, shared[4] = {200, 210, 220, 230};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, mine, path.c_str(), 1), PPMGN_OK);
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(PpMgn_SetUiMarginToArray(printer, 9, shared, array, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_SetUiMarginToArray(printer, 8, shared, array, 1), PPMGN_OK);  // only the array has one
  ASSERT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_OK);
  PpMgn_FreeMarginArray(array);
  Set(0x0183, devmode, 1);
  Set(0x0007, devmode, 1);
  const struct {
    int host;
    const DWORD* paper9;
    bool paper8;
  } cases[] = {{-1, mine, false}, {3, mine, true}, {0, shared, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    FavSheet sheet = Sheet();
    sheet.hostAnswer = c.host;
    const std::u16string name = u"Margins " + u16(std::to_string(c.host + 1));
    ASSERT_EQ(favdlg_AddFavorite(nullptr, sheet, area, name.c_str(), u""), FavAddResult::Added);
    const DWORD number = area->entries[0].number;
    HKEY margins = nullptr;
    ASSERT_TRUE(OpenCurrentUserUserSelPpMgn(printer, finfo, &margins, number));
    DWORD got[4] = {};
    EXPECT_TRUE(GetCurrentUserUserSelPpMgnbyPaperID(0, margins, u"9", 1, got));
    EXPECT_EQ(std::vector<DWORD>(got, got + 4), std::vector<DWORD>(c.paper9, c.paper9 + 4));
    EXPECT_EQ(GetCurrentUserUserSelPpMgnbyPaperID(0, margins, u"8", 1, got) != FALSE, c.paper8);
    RegCloseKey(margins);
  }
}

TEST_F(FavoriteDialogs, AddingWithAUserFavouritesNameReplacesIt) {
  EXPECT_EQ(favdlg_AddFavorite(nullptr, Sheet(), area, u"Mine", u"new"), FavAddResult::Added);
  // Number 2 was free first: the new favourite takes it, 3 left the list.
  EXPECT_EQ(Order(), (std::vector<WORD>{2, 1, 0, 0, 0}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Mine", u"Default"}));
  EXPECT_EQ(std::u16string(area->entries[0].comment), u"new");
}

TEST_F(FavoriteDialogs, APresetsNameOrAFullListChangesNothing) {
  Set(0x01BA, devmode, 1);
  EXPECT_EQ(favdlg_AddFavorite(nullptr, Sheet(), area, u"Default", u""), FavAddResult::PresetName);
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 3, 0, 0, 0}));
  EXPECT_EQ(area->count, 2u);

  const WORD full[kMax] = {1, 3, 2, 4, 5};
  ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, full, kMax));
  std::u16string said;
  AnswerBox(IDOK, &said);
  EXPECT_EQ(favdlg_AddFavorite(nullptr, Sheet(), area, u"Sixth", u""), FavAddResult::Full);
  EXPECT_EQ(said, u"No more can be added to the favourite list: 5 are stored. Delete one first.");
  EXPECT_EQ(Order(), (std::vector<WORD>(full, full + kMax)));
  EXPECT_EQ(StoredName(2), u"<none>");
  EXPECT_EQ(Get(0x01BA, devmode), 1u);
}

TEST_F(FavoriteDialogs, AnImportedFileBecomesTheLastEntry) {
  std::vector<BYTE> dm = devmode;
  Set(0x0007, dm, 2);
  ASSERT_TRUE(local_saveUserSelFile(printer, finfo, dm.data(), devmode.data(), 3, u"Turned", u"landscape",
                                    u"C:\\one.ini", kMax));
  ASSERT_TRUE(uiDspUed_CheckFile(nullptr, Sheet(), area, u"C:\\one.ini"));
  ASSERT_EQ(area->count, 3u);
  EXPECT_EQ(std::u16string(area->entries[2].name), u"Turned");
  EXPECT_EQ(std::u16string(area->entries[2].comment), u"landscape");
  EXPECT_EQ(area->entries[2].number, 2u);
  EXPECT_EQ(StoredName(2), u"Turned");
  // Imported, not yet offered: the order list is the edit dialog's OK's to save.
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 3, 0, 0, 0}));
}

TEST_F(FavoriteDialogs, ARefusedFileIsReportedWithItsPathAndAddsNothing) {
  ASSERT_TRUE(root.write_file(u"C:\\bad.ini", "[Header]\r\nModel Name=Other\r\n"));
  std::u16string said;
  AnswerBox(IDOK, &said);
  EXPECT_FALSE(uiDspUed_CheckFile(nullptr, Sheet(), area, u"C:\\bad.ini"));
  EXPECT_EQ(said, u"The file C:\\bad.ini cannot be read.");
  EXPECT_EQ(area->count, 2u);
  EXPECT_EQ(StoredName(2), u"<none>");
}

// Duplex from the bypass tray breaks a rule of the model: the box asks.
TEST_F(FavoriteDialogs, AnImportThatBreaksARuleAsksFirst) {
  std::vector<BYTE> dm = devmode;
  Set(0x0010, dm, 2);
  Set(0x000D, dm, 258);
  ASSERT_TRUE(local_saveUserSelFile(printer, finfo, dm.data(), devmode.data(), 3, u"Bypass", u"", u"C:\\two.ini",
                                    kMax));
  std::u16string said;
  AnswerBox(IDCANCEL, &said);
  EXPECT_FALSE(uiDspUed_CheckFile(nullptr, Sheet(), area, u"C:\\two.ini"));
  EXPECT_NE(said.find(u"The favourite \"Bypass\" does not go with these settings:"), std::u16string::npos) << u16_to_utf8(said);
  EXPECT_EQ(area->count, 2u);

  AnswerBox(IDOK);
  ASSERT_TRUE(uiDspUed_CheckFile(nullptr, Sheet(), area, u"C:\\two.ini"));
  ASSERT_EQ(area->count, 3u);
  std::vector<BYTE> stored(KVTDM_FULL_SIZE, 0);
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), area->entries[2].number,
                                     stored.data(), nullptr, 0, nullptr, 0, nullptr, kMax));
  // Saved as the check left it: the rule's solution turned duplex off.
  EXPECT_EQ(Get(0x0010, stored), 1u);
  EXPECT_EQ(Get(0x000D, stored), 258u);
}

TEST_F(FavoriteDialogs, TheClosingSheetLeavesItsSettingsAsFavouriteTwo) {
  auto* ui = static_cast<UiData*>(GlobalAlloc(GPTR, sizeof(UiData)));
  ui->printer = printer;
  ui->finfo = finfo;
  ui->userSelWorkArea = area;
  area = nullptr;
  // Margins stored for favourite 2 go when its switch is off.
  const DWORD m[4] = {1, 2, 3, 4};
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgnbyPaperID(printer, finfo, 2, 1, u"9", m));
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgnNum(printer, finfo, 2, 1));
  Set(0x0183, devmode, 0);
  Set(0x0010, devmode, 3);
  EXPECT_TRUE(uiUedCloseUserSel(ui, devmode.data(), printerData.data(), TRUE));
  EXPECT_EQ(ui->userSelWorkArea, nullptr);
  std::vector<BYTE> stored(KVTDM_FULL_SIZE, 0);
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), 2, stored.data(), nullptr, 0,
                                     nullptr, 0, nullptr, kMax));
  EXPECT_EQ(Get(0x0010, stored), 3u);
  EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 2), 0u);
  // Without save only the area goes.
  ui->userSelWorkArea = uiUedAllocUserSelWorkArea(kMax);
  Set(0x0010, devmode, 1);
  EXPECT_TRUE(uiUedCloseUserSel(ui, devmode.data(), printerData.data(), FALSE));
  EXPECT_EQ(ui->userSelWorkArea, nullptr);
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), 2, stored.data(), nullptr, 0,
                                     nullptr, 0, nullptr, kMax));
  EXPECT_EQ(Get(0x0010, stored), 3u);
  GlobalFree(ui);
}

TEST_F(FavoriteDialogs, NoDefaultFolderCreatesNothing) {
  std::u16string folder;
  EXPECT_FALSE(local_CreateFavoriteDir(Sheet(), &folder));
  EXPECT_TRUE(folder.empty());
}

// A model naming the default folder of favourites files.
class FavoriteFolder : public FavoriteDialogs {
 public:
  FavoriteFolder() {
    sourceEdits.push_back({"record 4 0x9018\n",
                    "record 4 0x9016\n  name \"Favourites Folder\"\n  option_field 6\n  default 3\n"
                    "  items [50, 51, 52]\nend\nrecord 14 50\n  name \"Shortest\"\n  value 2:0\nend\n"
                    "record 14 51\n  name \"Longest\"\n  value 2:200\nend\nrecord 14 52\n  name \"Default\"\n"
                    "  value 6:\"C:\\\\Fav Files\\\\Mine\"\nend\nrecord 4 0x9018\n"});
  }
};

TEST_F(FavoriteFolder, EveryMissingLevelIsCreated) {
  std::u16string folder;
  EXPECT_TRUE(local_CreateFavoriteDir(Sheet(), &folder));
  EXPECT_EQ(folder, u"C:\\Fav Files\\Mine");
  EXPECT_TRUE(uiComExistDir(u"C:\\Fav Files\\Mine"));
  EXPECT_TRUE(local_CreateFavoriteDir(Sheet(), &folder)) << "an existing folder is fine";
}

}  // namespace
