// The edit dialog run headless in a sheet: the list and the selected
// favourite's tree, moves and renames stored on OK, a delete stored at once
// (Cancel keeps it), an import whose name is taken selected for renaming,
// and the settings tree's marks.
#include "ui-pages/favorites/favorite_editdlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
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
#include "ui-pages/favorites/favorite_file.h"
#include "ui-pages/favorites/favorite_treesrc.h"

namespace {

// Builds a one-page sheet whose single button opens the edit dialog, then checks what the dialog
// leaves behind. SetUp puts the same three favourites into the store and into the work area, since
// the dialog works on the area while the checks also read the store. RunEdit opens the sheet,
// clicks the button and hands the open dialog to the test's body. After it returns, Order reads
// the store, Names the work area and Selected the devmode, so a change missing from one of them
// shows.
constexpr DWORD kMax = 4;
constexpr int kEditButton = 2602;
constexpr int kPage = 1;

const UiButtonDialogParam kOpenEdit{uiDlgUserEditDialogs, 0, 0, 0};
const UiButtonTable kBtnEdit{UI_BTN_DIALOG, &kOpenEdit, {0, 0}};
// One row ties button 2602 to the parameters that open the edit dialog. kPageInfo gives the row
// count as 1, so a new row needs that number raised too.
const UiIdTbl kPageTable[] = {{kEditButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnEdit, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kPageInfo{kPageTable, 1, 0, nullptr, nullptr, 0};
const uiWndInfo* const kSubs[] = {&uiWndInfo_UserEdit};
const uiTabSheet kTab{6190, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, kSubs, 1, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kList[] = {&kPageWnd, &uiWndInfo_UserEdit};

std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/favorites/" + name;
}

// A 16 x 16 icon of 16 colours in red and blue stripes, as a model's icon
// record holds it (header, palette, colour bits, an opaque mask).
std::string StripedIconHex() {
  // The sizes add up to 296 bytes: a 40-byte header, 16 palette entries of 4 bytes, 16 rows of 8
  // bytes at 4 bits a pixel, and 16 mask rows padded to 4 bytes. The mask stays zero, which makes
  // the icon opaque.
  std::vector<BYTE> dib(40 + 16 * 4 + 8 * 16 + 4 * 16, 0);
  // The height field holds 32 for a 16-row icon, because an icon's header counts the colour rows
  // and the mask rows together.
  const BYTE header[] = {40, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, 1, 0, 4, 0};
  std::copy(std::begin(header), std::end(header), dib.begin());
  // A palette entry is stored blue, green, red, so offset 2 sets red here and offset 0 sets blue
  // below.
  dib[40 + 1 * 4 + 2] = 0xFF;  // colour 1 red
  dib[40 + 9 * 4 + 0] = 0xFF;  // colour 9 blue
  // Each byte holds two pixels, the left one in the high half: 0x19 is colour 1 then colour 9,
  // giving one-pixel vertical stripes.
  std::fill(dib.begin() + 40 + 64, dib.begin() + 40 + 64 + 128, BYTE{0x19});
  std::string hex;
  for (BYTE b : dib) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

class EditDialog : public SheetTest {
 protected:
  void SetUp() override {
    // The first preset of the model's favourites list gets an icon.
    const std::string item = "  name \"Colour Duplex\\rColour printing on both sides\"\n  value 2:1\n";
    // Each pair is a text to find and its replacement. The first adds an icon number to the item,
    // the second puts record 18 2, which holds the striped icon, ahead of record 18 1.
    sourceEdits = {{item, item + "  icon 2\n"},
                   {"record 18 1\n", "record 18 2\n  icon x:" + StripedIconHex() + "\nend\nrecord 18 1\n"}};
    SheetTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    // Released first, because a plain assignment would build the new resources while the old ones
    // are still alive.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("favorites_test.qrs"));
    ASSERT_TRUE(resources->ok());
    area = uiUedAllocUserSelWorkArea(kMax);
    ASSERT_NE(area, nullptr);
    const DWORD preset = FAVDLG_FLAG_PRESET, user = FAVDLG_FLAG_USER;
    std::vector<BYTE> changed = devmode;
    std::string bad;
    ASSERT_TRUE(zkTestSheetApplySettings({"0x0010=2"}, &changed, &printerData, &bad)) << bad;
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, devmode.data(), u"Default", u"", &preset));
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 3, changed.data(), u"Mine", u"old", &user));
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 2, devmode.data(), u"Other", u"", &user));
    // Numbers differ from places on purpose: Mine is number 3 in place 1, Other is number 2 in
    // place 2. A mix-up of the two then fails a test. Zero marks a free place.
    const WORD order[kMax] = {1, 3, 2, 0};
    ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, order, kMax));
    ASSERT_TRUE(favdlg_InsertEntry(area, 0, u"Default", u"", FAVDLG_FLAG_PRESET, 1, 1));
    ASSERT_TRUE(favdlg_InsertEntry(area, 1, u"Mine", u"old", FAVDLG_FLAG_USER, 3, 0));
    ASSERT_TRUE(favdlg_InsertEntry(area, 2, u"Other", u"", FAVDLG_FLAG_USER, 2, 0));
    // The area and setting 0x01BA must name the same place, here Mine.
    area->selected = 1;
    Set({"0x01BA=1"});
  }
  void TearDown() override {
    uiUedFreeUserSelWorkArea(area);
    SheetTest::TearDown();
  }
  // The handler is registered before the click, because body has to run while the dialog is up.
  // Every body ends by clicking 1091 (Cancel) or 1092 (OK) to close it.
  void RunEdit(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kList;
    o.count = 2;
    o.userSelWorkArea = area;
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      zkExpectDialog(FAVDLG_EDIT_TEMPLATE, body);
      s.click(kEditButton);
      EXPECT_TRUE(s.ok());
    });
  }
  std::vector<WORD> Order() {
    std::vector<WORD> list(kMax, 0);
    EXPECT_TRUE(LoadCurrentUserUserInfo(printer, finfo, list.data(), kMax));
    return list;
  }
  // Reads the work area and not the store, so only the first count entries are valid.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (DWORD i = 0; i < area->count; ++i) out.emplace_back(area->entries[i].name);
    return out;
  }
  DWORD Selected() {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(0x01BA, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK);
    return static_cast<DWORD>(v);
  }
  UserSelWorkArea* area = nullptr;
};

// Matches a whole line, with its leading mark: "+Paper" is not found by "Paper".
bool Has(const std::vector<std::u16string>& lines, const std::u16string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(EditDialog, EachLineIsDrawnWithItsFavouritesIcon) {
  RunEdit([&](ZkSheetDriver& d) {
    HWND list = d.item(FAVDLG_EDIT_LIST);
    ASSERT_NE(GetWindowLongW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED, 0);
    ZkPixels px;
    InvalidateRect(list, nullptr, TRUE);
    ASSERT_TRUE(zk_window_pixels(list, &px));
    // The icon's place on a line: red or blue pixels where the preset's icon is.
    auto colours = [&](int line) {
      // Counts pure red and pure blue in the 16 x 16 square that starts 2 pixels into the line.
      // The limits are cut to the picture's size so that no pixel outside it is read.
      RECT r{};
      SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
      int red = 0, blue = 0;
      for (int y = r.top; y < std::min<LONG>(r.top + 16, px.height); ++y)
        for (int x = r.left + 2; x < std::min<LONG>(r.left + 18, px.width); ++x) {
          red += px.at(x, y) == RGB(255, 0, 0);
          blue += px.at(x, y) == RGB(0, 0, 255);
        }
      return std::pair{red, blue};
    };
    const auto preset = colours(0);
    EXPECT_GT(preset.first, 0) << "the preset's icon is drawn";
    EXPECT_GT(preset.second, 0);
    EXPECT_EQ(colours(2), (std::pair{0, 0})) << "a favourite of item 0 has no icon";
    EXPECT_EQ(d.lines(FAVDLG_EDIT_LIST), (std::vector<std::u16string>{u"Default", u"Mine", u"Other"}));
    d.click(1091);
  });
}

TEST_F(EditDialog, MovesRenamesAndCommentsAreStoredOnOK) {
  RunEdit([&](ZkSheetDriver& d) {
    EXPECT_EQ(d.lines(FAVDLG_EDIT_LIST), (std::vector<std::u16string>{u"Default", u"Mine", u"Other"}));
    EXPECT_EQ(d.selection(FAVDLG_EDIT_LIST), 1);
    EXPECT_EQ(d.text(FAVDLG_EDIT_NAME), u"Mine");
    EXPECT_TRUE(d.enabled(FAVDLG_EDIT_DELETE));
    // The changed duplex shows marked, its group opened.
    const auto tree = favtree_Lines(d.item(FAVDLG_EDIT_TREE));
    EXPECT_TRUE(Has(tree, u"+Paper")) << tree.size();
    std::string why;
    EXPECT_TRUE(zk_window_save_png(d.page(), BuildFile("edit-dialog.png"), &why)) << why;
    // A preset cannot be renamed or deleted.
    ASSERT_TRUE(d.select(FAVDLG_EDIT_LIST, 0));
    EXPECT_FALSE(d.enabled(FAVDLG_EDIT_NAME));
    EXPECT_FALSE(d.enabled(FAVDLG_EDIT_DELETE));
    // The first place has nothing above it to move to.
    EXPECT_FALSE(d.enabled(FAVDLG_EDIT_UP));
    for (const auto& line : favtree_Lines(d.item(FAVDLG_EDIT_TREE)))
      EXPECT_EQ(line.find(u'*'), std::u16string::npos) << u16_to_utf8(line) << ": the default favourite has no mark";
    ASSERT_TRUE(d.select(FAVDLG_EDIT_LIST, 2));
    ASSERT_TRUE(d.retype(FAVDLG_EDIT_NAME, u"Renamed"));
    ASSERT_TRUE(d.retype(FAVDLG_EDIT_COMMENT, u"new"));
    // Other is still selected after the retyping, so the move takes it past Mine together with its
    // new name.
    ASSERT_TRUE(d.click(FAVDLG_EDIT_UP));
    EXPECT_EQ(d.lines(FAVDLG_EDIT_LIST), (std::vector<std::u16string>{u"Default", u"Renamed", u"Mine"}));
    ASSERT_TRUE(d.click(1092));
  });
  // A move changes the order only, and each favourite keeps its number: {1, 3, 2, 0} becomes {1,
  // 2, 3, 0}. That is why the load below asks for number 2 and not for a place.
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 2, 3, 0}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Default", u"Renamed", u"Mine"}));
  WCHAR name[40] = {}, comment[300] = {};
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, devmode.data(), printerData.data(), 2, nullptr, name, 40, comment,
                                     300, nullptr, kMax));
  EXPECT_EQ(std::u16string(name), u"Renamed");
  EXPECT_EQ(std::u16string(comment), u"new");
  EXPECT_EQ(Selected(), 2u) << "the Paper tab's favourite (Mine) moved to the third place";
}

TEST_F(EditDialog, ANameInUseIsRefusedAndTheOldNameComesBack) {
  RunEdit([&](ZkSheetDriver& d) {
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(d.retype(FAVDLG_EDIT_NAME, u"Other"));
    // Moving the focus off the name field is what brings up the message, so the answer has to be
    // set before this.
    d.focus(FAVDLG_EDIT_LIST);
    EXPECT_EQ(said, u"The favourite name \"Other\" is already in use.");
    EXPECT_EQ(d.text(FAVDLG_EDIT_NAME), u"Mine");
    ASSERT_TRUE(d.click(1091));
  });
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 3, 2, 0}));
}

TEST_F(EditDialog, DeletingTheSelectedFavouriteIsKeptByCancelAndSelectsTheDefault) {
  RunEdit([&](ZkSheetDriver& d) {
    // The first click answers the question with Cancel and must leave all three lines.
    zkAnswerBox(IDCANCEL);
    ASSERT_TRUE(d.click(FAVDLG_EDIT_DELETE));
    EXPECT_EQ(d.lines(FAVDLG_EDIT_LIST).size(), 3u);
    zkAnswerBox(IDOK);
    ASSERT_TRUE(d.click(FAVDLG_EDIT_DELETE));
    EXPECT_EQ(d.lines(FAVDLG_EDIT_LIST), (std::vector<std::u16string>{u"Default", u"Other"}));
    EXPECT_EQ(d.selection(FAVDLG_EDIT_LIST), 0);
    ASSERT_TRUE(d.click(1091));
  });
  // Number 3 is gone and the later numbers close up, although the dialog itself was left with
  // Cancel.
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 2, 0, 0}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Default", u"Other"}));
  EXPECT_EQ(Selected(), 0u);
}

TEST_F(EditDialog, AnImportWhoseNameIsTakenIsSelectedForRenamingAndCancelDropsIt) {
  const std::u16string path = u"C:\\mine.zkf";
  // Exports number 3 under its own name. The file reader does not compare names with the list, so
  // the clash is left for the dialog to find.
  ASSERT_TRUE(local_saveUserSelFile(printer, finfo, devmode.data(), devmode.data(), 3, u"Mine", u"old", path.c_str(),
                                    kMax));
  RunEdit([&](ZkSheetDriver& d) {
    zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(path));
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(d.click(FAVDLG_EDIT_READ));
    EXPECT_EQ(said, u"The favourite name \"Mine\" is already in use.");
    // Three favourites and the import make 4, which is kMax.
    EXPECT_EQ(d.lines(FAVDLG_EDIT_LIST).size(), 4u);
    EXPECT_EQ(d.selection(FAVDLG_EDIT_LIST), 3);
    // The list is full now.
    EXPECT_FALSE(d.enabled(FAVDLG_EDIT_READ));
    ASSERT_TRUE(d.click(1091));
  });
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 3, 2, 0}));
  EXPECT_EQ(area->count, 3u);
}

}  // namespace
