// The add dialog run headless in a sheet: a new name saves the page's
// settings as the first favourite and selects it, a user favourite's name
// replaces it, a preset's name is refused with a box and the old name back,
// a bad comment is refused, a full list says so, and Cancel changes nothing.
#include "ui-pages/favorites/favorite_adddlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/favorites/favorite_dialogs.h"

namespace {

// Small enough to fill: the lists below have 4 places, and unused ones hold 0.
constexpr DWORD kMax = 4;
constexpr int kAddButton = 2601;
constexpr int kPage = 1;

const UiButtonDialogParam kOpenAdd{uiDlgUserAddDialogs, 0, 0, 0};
const UiButtonTable kBtnAdd{UI_BTN_DIALOG, &kOpenAdd, {0, 0}};
const UiIdTbl kPageTable[] = {{kAddButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnAdd, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kPageInfo{kPageTable, 1, 0, nullptr, nullptr, 0};
// The add dialog is named twice, here as a sub-dialog of the page's tab and in kList as a window
// of the sheet.
const uiWndInfo* const kSubs[] = {&uiWndInfo_UserAdd};
const uiTabSheet kTab{6190, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, kSubs, 1, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kList[] = {&kPageWnd, &uiWndInfo_UserAdd};

// A file of this area's build folder.
std::string BuildFile(const std::string& name) {
  // Falls back to the current directory when the variable is not set. The path is only put
  // together; the folder is not created.
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/favorites/" + name;
}
std::string QrsFile() { return BuildFile("favorites_test.qrs"); }

class AddDialog : public SheetTest {
 protected:
  // Starts each test with the preset Default under number 1 and the user's favourite Mine under 3.
  // Number 2 is left free on purpose, since the tests expect the next favourite to be stored
  // there. The stored list and the work area are filled separately and must agree.
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    // The add dialog's templates and strings.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(QrsFile());
    ASSERT_TRUE(resources->ok());
    area = uiUedAllocUserSelWorkArea(kMax);
    ASSERT_NE(area, nullptr);
    const DWORD preset = FAVDLG_FLAG_PRESET, user = FAVDLG_FLAG_USER;
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, devmode.data(), u"Default", u"", &preset));
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 3, devmode.data(), u"Mine", u"old", &user));
    const WORD order[kMax] = {1, 3, 0};
    ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, order, kMax));
    ASSERT_TRUE(favdlg_InsertEntry(area, 0, u"Default", u"", FAVDLG_FLAG_PRESET, 1, 1));
    ASSERT_TRUE(favdlg_InsertEntry(area, 1, u"Mine", u"old", FAVDLG_FLAG_USER, 3, 0));
    // Selects the entry at index 1, Mine, so a test can tell a changed selection (0) from an
    // untouched one (1).
    Set({"0x01BA=1"});
  }
  void TearDown() override {
    uiUedFreeUserSelWorkArea(area);
    SheetTest::TearDown();
  }
  // Opens the sheet with the shared work area and runs body inside the add dialog. The expectation
  // has to be set before the click, because the click opens the dialog and body must be waiting
  // for it.
  LONG RunAdd(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kList;
    o.count = 2;
    o.userSelWorkArea = area;
    return zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      zkExpectDialog(FAVDLG_ADD_TEMPLATE, body);
      s.click(kAddButton);
      EXPECT_TRUE(s.ok());
    });
  }
  // Reads the order back from the store, so it shows what was saved, while Names shows the work
  // area in memory.
  std::vector<WORD> Order() {
    std::vector<WORD> list(kMax, 0);
    EXPECT_TRUE(LoadCurrentUserUserInfo(printer, finfo, list.data(), kMax));
    return list;
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (DWORD i = 0; i < area->count; ++i) out.emplace_back(area->entries[i].name);
    return out;
  }
  // Reads from the fixture's devmode, so after RunAdd it shows what the sheet handed back.
  DWORD Get(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK) << std::hex << id;
    return static_cast<DWORD>(v);
  }
  UserSelWorkArea* area = nullptr;
};

TEST_F(AddDialog, ANewNameBecomesTheFirstAndSelectedFavourite) {
  Set({"0x0010=2"});
  RunAdd([&](ZkSheetDriver& d) {
    // The combo offers the user's favourites only.
    EXPECT_EQ(d.lines(FAVDLG_ADD_NAME), (std::vector<std::u16string>{u"Mine"}));
    ASSERT_TRUE(d.retype(FAVDLG_ADD_NAME, u"Duplex"));
    ASSERT_TRUE(d.retype(FAVDLG_ADD_COMMENT, u"both sides"));
    std::string why;
    EXPECT_TRUE(zk_window_save_png(d.page(), BuildFile("add-dialog.png"), &why)) << why;
    ASSERT_TRUE(d.click(1092));
  });
  // The new favourite takes the free number 2 and goes to the front, so {1, 3, 0} becomes {2, 1,
  // 3, 0}.
  EXPECT_EQ(Order(), (std::vector<WORD>{2, 1, 3, 0}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Duplex", u"Default", u"Mine"}));
  EXPECT_EQ(std::u16string(area->entries[0].comment), u"both sides");
  EXPECT_EQ(Get(0x01BA), 0u) << "the page selects the new first entry";
  // Loads favourite 2 into a block of its own: the page's devmode already holds 2 for 0x0010 and
  // would prove nothing about the store.
  std::vector<BYTE> stored(KVTDM_FULL_SIZE, 0);
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), 2, stored.data(), nullptr, 0,
                                     nullptr, 0, nullptr, kMax));
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  ASSERT_EQ(ddm_GetValue(0x0010, stored.data(), nullptr, &type, &size, &v), DDM_OK);
  EXPECT_EQ(v, 2u);
}

TEST_F(AddDialog, AUserFavouritesNameReplacesIt) {
  RunAdd([&](ZkSheetDriver& d) {
    // The combo lists user favourites only, so index 0 is Mine although it stands at index 1 in
    // the work area.
    ASSERT_TRUE(d.select(FAVDLG_ADD_NAME, 0));
    ASSERT_TRUE(d.click(1092));
  });
  // The replacement is stored under the free number 2 and put first, and the old 3 leaves the
  // list: {1, 3} becomes {2, 1}, not {3, 1}.
  EXPECT_EQ(Order(), (std::vector<WORD>{2, 1, 0, 0}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Mine", u"Default"}));
}

TEST_F(AddDialog, APresetsNameOrABadCommentIsRefusedWithTheOldTextBack) {
  RunAdd([&](ZkSheetDriver& d) {
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(d.retype(FAVDLG_ADD_NAME, u"Default"));
    // Moving the focus is what triggers the check of the name. No name had been accepted yet, so
    // the combo goes back to empty.
    d.focus(FAVDLG_ADD_COMMENT);
    EXPECT_EQ(said, u"The favourite name \"Default\" is already in use.");
    EXPECT_EQ(d.text(FAVDLG_ADD_NAME), u"");
    // A tab is no character of a comment.
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(d.retype(FAVDLG_ADD_COMMENT, u"a\tb"));
    d.focus(FAVDLG_ADD_NAME);
    EXPECT_NE(said.find(u"Comment"), std::u16string::npos) << u16_to_utf8(said);
    EXPECT_EQ(d.text(FAVDLG_ADD_COMMENT), u"");
    // OK with no name: the name is asked for and the dialog stays.
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    d.click(1092);
    EXPECT_NE(said.find(u"Name"), std::u16string::npos) << u16_to_utf8(said);
    // Cancel ends the modal run. The refused OK left the dialog open, and RunAdd would not return
    // without it.
    ASSERT_TRUE(d.click(1091));
  });
  // Neither the store, the work area nor the selection may have changed after the refusals and
  // Cancel.
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 3, 0, 0}));
  EXPECT_EQ(area->count, 2u);
  EXPECT_EQ(Get(0x01BA), 1u);
}

TEST_F(AddDialog, AFullListSaysSoAndTheDialogStays) {
  // Only the stored list is filled; the work area keeps its 2 entries. The refusal therefore shows
  // that the limit is held against the store and not against area->count.
  const WORD full[kMax] = {1, 3, 2, 4};
  ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, full, kMax));
  RunAdd([&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.retype(FAVDLG_ADD_NAME, u"Fifth"));
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    d.click(1092);
    EXPECT_EQ(said, u"No more can be added to the favourite list: 4 are stored. Delete one first.");
    ASSERT_TRUE(d.click(1091));
  });
  EXPECT_EQ(Order(), (std::vector<WORD>(full, full + kMax)));
  EXPECT_EQ(area->count, 2u);
}

}  // namespace
