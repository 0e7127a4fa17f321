// The document's user-defined size opened from the Paper tab: a size the
// stored margins of the user-defined size leave nothing to print on is
// refused, and OK runs the paper-size rules for the new size (a warning
// answered OK takes its solution and closes, Cancel keeps the dialog).
#include <gtest/gtest.h>

#include <string>

#include "core/stores/ppmgn.h"
#include "platform/base/unicode.h"
#include "ui-pages/docfax/fax_usersize.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_sheet.h"

namespace {

constexpr const WCHAR* kMarginKey = u"Software\\ZK\\QRVTWJ\\";
constexpr WORD kUserSize = 256;
const std::u16string kNoArea = u"This size leaves no printable area on this paper.";

class UserSizeDialog : public DocPageSheet {
 public:
  // Runs `body` in the dialog the Paper tab's button opens; the tab then ends with OK.
  void InDialog(const std::function<void(ZkSheetDriver&)>& body) {
    bool opened = false;
    zkExpectDialog(UPD_TMPL, [&](ZkSheetDriver& s) {
      opened = true;
      body(s);
    });
    EXPECT_EQ(RunPages({&uiWndInfoPaper},
                       [&](ZkSheetDriver& d) {
                         EXPECT_TRUE(d.click(DOCPAPER_USERSIZE_BTN));
                         EXPECT_TRUE(d.ok());
                       }),
              CPSUI_OK);
    EXPECT_TRUE(opened);
  }
};

// Margins that take 160 mm across one direction (20 mm across the other;
// the rule pairs the stored sides 1+2 and 3+4 across the length and the
// width): a size of at most 160 mm in that direction leaves no printable
// area; the edit is refused with string 728 and keeps its value, a larger
// size is taken. (The stored sizes fit the margins when the sheet opens,
// else the sheet's own check would reset them.)
TEST_F(UserSizeDialog, ASizeTheMarginsFillIsRefusedEitherWay) {
  const struct {
    const char* name;
    DWORD margins[4];
    DWORD width, length;
    int edit, next;
    WORD id;
  } cases[] = {
      {"length", {800, 800, 100, 100}, 1000, 2000, UPD_CTL_LENGTH, UPD_CTL_WIDTH, UPD_DDM_LENGTH},
      {"width", {100, 100, 800, 800}, 1700, 2000, UPD_CTL_WIDTH, UPD_CTL_LENGTH, UPD_DDM_WIDTH},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, kUserSize, c.margins, kMarginKey, 1), PPMGN_OK);
    Set({"0x0007=1", "0x0747=" + std::to_string(c.width), "0x0748=" + std::to_string(c.length)});
    const DWORD before = c.id == UPD_DDM_WIDTH ? c.width : c.length;
    InDialog([&](ZkSheetDriver& s) {
      std::u16string told;
      docpageAnswer(IDOK, &told);
      EXPECT_TRUE(s.focus(c.edit));
      EXPECT_TRUE(s.retype(c.edit, u"160.0"));
      EXPECT_TRUE(s.focus(c.next));
      EXPECT_EQ(told, kNoArea) << c.name;
      EXPECT_EQ(s.value(c.id), before) << c.name;
      EXPECT_TRUE(s.retype(c.edit, u"180.0"));
      EXPECT_TRUE(s.focus(c.next));
      EXPECT_EQ(s.value(c.id), 1800u) << c.name;
      EXPECT_TRUE(s.click(1092));
    });
    EXPECT_EQ(Number(c.id), 1800u) << c.name;
  }
}

// The upper tray takes user sizes up to 250 x 350 mm here, the bypass tray more.
class UserSizeTrayRule : public UserSizeDialog {
 public:
  UserSizeTrayRule() {
    Variant({});
    sourceEdits.push_back({"lower (1000, 1480)        # tray ranges\n  upper (2970, 4318)",
                           "lower (1000, 1480)        # tray ranges\n  upper (2500, 3500)"});
    // The private tray setting's first tray takes user sizes, so its range applies.
    sourceEdits.push_back({"name \"Upper Tray\"\n  size_id 10\n  tray_field 1\n  papers [9, 8, 1, 256]",
                           "name \"Upper Tray\"\n  size_id 10\n  tray_field 1\n  papers [9, 8, 1, 256, 0x0106]"});
  }
};

// The user-defined size chosen in the paper list, then the size button.
TEST_F(UserSizeTrayRule, OkRunsThePaperSizeRulesForTheNewSize) {
  const std::u16string warning = u"Changing Paper Size conflicts with";
  const auto chooseUserSize = [&](const std::function<void(ZkSheetDriver&)>& body,
                                  const std::function<void(ZkSheetDriver&)>& after) {
    bool opened = false;
    zkExpectDialog(UPD_TMPL, [&](ZkSheetDriver& s) {
      opened = true;
      body(s);
    });
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      d.select(DOCPAPER_PAPER, 3);
      ASSERT_EQ(d.value(0x0008), kUserSize);
      EXPECT_TRUE(d.click(DOCPAPER_USERSIZE_BTN));
      after(d);
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(opened);
  };
  Set({"0x0747=2000", "0x0748=3000", "0x0106=267"});
  const DWORD tray = Number(0x000D);
  // A size the upper tray takes: OK closes at once (no box is expected).
  chooseUserSize([&](ZkSheetDriver& s) { EXPECT_TRUE(s.click(1092)); },
                 [&](ZkSheetDriver& d) { EXPECT_EQ(d.value(0x000D), tray); });

  // Too wide for it: Cancel keeps the dialog and the tray, OK takes the bypass tray and closes.
  chooseUserSize(
      [&](ZkSheetDriver& s) {
        EXPECT_TRUE(s.retype(UPD_CTL_WIDTH, u"280.0"));
        EXPECT_TRUE(s.focus(UPD_CTL_LENGTH));
        std::u16string told;
        docpageAnswer(IDCANCEL, &told);
        EXPECT_TRUE(s.click(1092));
        EXPECT_EQ(told.rfind(warning, 0), 0u) << u16_to_utf8(told);
        EXPECT_TRUE(IsWindow(s.page()));
        EXPECT_EQ(s.value(0x000D), tray);
        told.clear();
        docpageAnswer(IDOK, &told);
        EXPECT_TRUE(s.click(1092));
        EXPECT_EQ(told.rfind(warning, 0), 0u) << u16_to_utf8(told);
      },
      [&](ZkSheetDriver& d) {
        EXPECT_EQ(d.value(UPD_DDM_WIDTH), 2800u);
        EXPECT_EQ(d.value(0x000D), 258u);
      });
}

}  // namespace
