// The printer's user-defined papers dialog run headless: edge texts in both
// units, the order of the edges, spins, names, defaults, administrators and
// other users, and what OK stores in the forms and the printer data.
#include "ui-pages/printer/prn_userpaper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

constexpr int kPage = 1;
constexpr int kPapersButton = 2614;
constexpr int kList = 1286, kShort = 1010, kShortSpin = 1029, kLong = 1011, kInch = 1566, kMM = 1565;
constexpr int kOwnName = 1014, kName = 1204, kDefault = 1304, kOK = 1306, kCancel = 1305;

const UiButtonDialogParam kOpen{uiDlgUserDefineDialogs, 0, 0, 0};
const UiButtonTable kBtn{UI_BTN_DIALOG, &kOpen, {0, 0}};
const UiIdTbl kPageTable[] = {
    {kPapersButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtn, UI_NONE, UI_NONE, &SubIdTbl_Admin}};
const uiControlInfo kPageInfo{kPageTable, 1, 0, nullptr, nullptr, 0};
const uiWndInfo* const kSubs[] = {&uiWndInfo_UserDefine};
const uiTabSheet kTab{6191, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, kSubs, 1, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kWndList[] = {&kPageWnd, &uiWndInfo_UserDefine};

// Falls back to the current directory when ZK_BUILD_DIR is unset, so the resource file is looked
// for under "./ui-pages/printer/".
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/printer/" + name;
}

// A second user-defined paper of the same range.
constexpr const char* kSecondPaper = R"(
record 10 263
  name "User Paper 2"
  size_a 4
  size_c 9
  size_b 5
end
)";

class UserPapers : public SheetTest {
 protected:
  void SetUp() override {
    // The edit replaces the item line with itself plus the second paper's record, so nothing is
    // lost from the source. It has to be in place before the base SetUp runs.
    sourceEdits = {{"item 29 \"http://printer.example/setup\"",
                    std::string("item 29 \"http://printer.example/setup\"\n") + kSecondPaper}};
    SheetTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it is checked here
    // before more is built on it.
    if (HasFatalFailure()) return;
    // Dropping the old resources first means two sets never exist at once; the assignment alone
    // would build the new set before destroying the old.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("printer_test.qrs"));
    ASSERT_TRUE(resources->ok());
  }
  void TearDown() override {
    // The identity is set through a free function and not held by the fixture, so a test that
    // turned administrator rights off would otherwise pass that on to the next one, even after an
    // early ASSERT exit.
    zk_identity_set_admin(true);
    SheetTest::TearDown();
  }
  // Opens the sheet, then the papers dialog, and runs `body` against the dialog. The expectation
  // is set before the click because the click is what brings the dialog up. Checks on what was
  // stored belong after this call, once the sheet is done.
  void RunPapers(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kWndList;
    o.count = 2;
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      zkExpectDialog(PRNDLG_USERPAPER_TEMPLATE, body);
      s.click(kPapersButton);
      EXPECT_TRUE(s.ok());
    });
  }
  // An edge typed and left: the message said, or "" when accepted.
  std::u16string Enter(ZkSheetDriver& d, int edit, std::u16string_view text) {
    std::u16string said;
    // The answer is armed before typing, since the check runs when the focus moves from the edit
    // to the list.
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    d.retype(edit, text);
    d.focus(kList);
    // With no box shown the armed answer is still waiting; clearing it keeps it from answering a
    // later, unrelated box.
    if (said.empty()) zk_modal_clear();
    return said;
  }
  // The form's size in 0.1 mm, {0, 0} when there is none.
  std::pair<LONG, LONG> Form(const std::u16string& name) {
    std::u16string n = name;
    DWORD needed = 0;
    // The first call passes no buffer and only asks for the size. `needed` staying 0 is taken as
    // "no such form".
    GetFormW(printer, n.data(), 1, nullptr, 0, &needed);
    if (needed == 0) return {0, 0};
    std::vector<BYTE> buffer(needed);
    if (!GetFormW(printer, n.data(), 1, buffer.data(), needed, &needed)) return {0, 0};
    const auto* f = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    // FORM_INFO_1 sizes are in thousandths of a millimetre: 210000 / 100 gives 2100, which is
    // 210.0 mm.
    return {f->Size.cx / 100, f->Size.cy / 100};
  }
  DWORD Stored(WORD id) {
    // Reads a fresh block from the printer, so the tests see what was really stored and not what
    // the sheet holds in memory.
    std::vector<BYTE> block(KVTDM_PRINTERDATA_SIZE, 0);
    EXPECT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, nullptr, block.data(), &type, &size, &v), DDM_OK);
    return static_cast<DWORD>(v);
  }
  std::u16string StoredName(WORD id) {
    std::vector<BYTE> block(KVTDM_PRINTERDATA_SIZE, 0);
    EXPECT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    // "?" marks a value that could not be read, which keeps it apart from a name stored as empty.
    if (ddm_GetValue(id, nullptr, block.data(), &type, &size, &v) != DDM_OK || v == 0) return u"?";
    return reinterpret_cast<const WCHAR*>(v);
  }
};

TEST_F(UserPapers, EdgesAreCheckedInTheirUnitAndAgainstEachOther) {
  RunPapers([&](ZkSheetDriver& d) {
    ASSERT_EQ(d.lines(kList).size(), 2u);
    EXPECT_EQ(d.text(kShort), u"210.0");
    EXPECT_EQ(d.text(kLong), u"297.0");
    EXPECT_EQ(d.text(1275), u"Short edge: 100.0 - 297.0 mm");
    // The cases run in order on one dialog, and each accepted value is the state for the next.
    // Long 150 is refused because short is 200.0 by then, and long 296.9 because short has become
    // 297.0. Malformed and overflowing texts get the same range message as values outside the
    // limits.
    struct Case {
      int edit;
      const char16_t* text;
      const char16_t* said;  // "" accepted
    } cases[] = {
        {kShort, u"200", u""},
        {kShort, u"200.0", u""},
        {kShort, u"200.05", u"Short edge takes values from 100.0 to 297.0."},
        {kShort, u"99.9", u"Short edge takes values from 100.0 to 297.0."},
        {kShort, u"2x0", u"Short edge takes values from 100.0 to 297.0."},
        {kShort, u"99999999999999999999", u"Short edge takes values from 100.0 to 297.0."},
        {kShort, u"298", u"Short edge takes values from 100.0 to 297.0."},
        {kShort, u"297.1", u"Short edge takes values from 100.0 to 297.0."},
        {kLong, u"150", u"The long edge cannot be shorter than the short edge."},
        {kLong, u"300", u""},
        {kShort, u"297", u""},
        {kLong, u"296.9", u"The long edge cannot be shorter than the short edge."},
    };
    for (const Case& c : cases) EXPECT_EQ(Enter(d, c.edit, c.text), c.said) << u16_to_utf8(c.text);
    // A refused text shows the stored value again.
    EXPECT_EQ(d.text(kLong), u"300.0");
    EXPECT_EQ(Enter(d, kLong, u"296"), u"The long edge cannot be shorter than the short edge.");
    // Raising the long edge to 300.0 does not widen the short edge's own limit, which stays at
    // 297.0.
    EXPECT_EQ(Enter(d, kShort, u"300"), u"Short edge takes values from 100.0 to 297.0.");
    // Inches: two decimals pass, three do not.
    ASSERT_TRUE(d.click(kInch));
    // 297.0 mm / 25.4 is 11.692, shown as 11.69.
    EXPECT_EQ(d.text(kShort), u"11.69");
    EXPECT_EQ(Enter(d, kShort, u"8.27"), u"");
    EXPECT_EQ(Enter(d, kShort, u"8.271"), u"Short edge takes values from 3.94 to 11.69.");
    ASSERT_TRUE(d.click(kMM));
    // 8.27 inches is 210.058 mm, rounded to 210.1; the trip through inches therefore does not
    // return to 210.0, and 2101 is what gets stored.
    EXPECT_EQ(d.text(kShort), u"210.1");
    ASSERT_TRUE(d.click(kOK));
  });
  EXPECT_EQ(Form(u"User Paper 1"), (std::pair<LONG, LONG>{2101, 3000}));
  // The ids read in these tests lie 20 apart, one step per paper count: short edges from 0x1701,
  // long edges from 0x1715, names from 0x1729. The second paper's are each one higher.
  EXPECT_EQ(Stored(0x1701), 2101u);
  EXPECT_EQ(Stored(0x1715), 3000u);
}

TEST_F(UserPapers, ASpinStepsByTheLastDecimalAndKeepsTheOrder) {
  RunPapers([&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.spin(kShortSpin, 1));
    EXPECT_EQ(d.text(kShort), u"210.1");
    ASSERT_TRUE(d.spin(kShortSpin, -1));
    EXPECT_EQ(d.text(kShort), u"210.0");
    // Equal edges are allowed, so 210 is accepted without a box; one more step up, to 210.1, would
    // then break the order and must be undone.
    ASSERT_TRUE(d.retype(kLong, u"210"));
    d.focus(kList);
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(d.spin(kShortSpin, 1));
    EXPECT_EQ(said, u"The short edge cannot be longer than the long edge.");
    EXPECT_EQ(d.text(kShort), u"210.0");
    ASSERT_TRUE(d.click(kCancel));
  });
  EXPECT_EQ(Form(u"User Paper 1").first, 0) << "Cancel stores nothing";
}

TEST_F(UserPapers, DefaultsThenOKSetsEveryFormToA4) {
  RunPapers([&](ZkSheetDriver& d) {
    // Gives the first paper a size other than A4, so the defaults button has something to reset.
    EXPECT_EQ(Enter(d, kShort, u"150"), u"");
    ASSERT_TRUE(d.click(kDefault));
    EXPECT_EQ(d.text(kShort), u"210.0");
    EXPECT_EQ(d.checked(kOwnName), BST_CHECKED);
    EXPECT_EQ(d.text(kName), u"User Paper 1");
    std::string why;
    EXPECT_TRUE(zk_window_save_png(d.page(), BuildFile("user-papers-dialog.png"), &why)) << why;
    ASSERT_TRUE(d.click(kOK));
  });
  // The second paper was never selected, yet OK makes its form too.
  for (const char16_t* form : {u"User Paper 1", u"User Paper 2"})
    EXPECT_EQ(Form(form), (std::pair<LONG, LONG>{2100, 2970})) << u16_to_utf8(form);
  EXPECT_EQ(Stored(0x1702), 2100u);
  EXPECT_EQ(Stored(0x1716), 2970u);
  EXPECT_EQ(StoredName(0x172A), u"User Paper 2");
}

TEST_F(UserPapers, ANameMustPassTheCharacterRulesAndUncheckingEmptiesIt) {
  RunPapers([&](ZkSheetDriver& d) {
    // Row 1 is the second paper, whose name is stored under 0x172A.
    ASSERT_TRUE(d.select(kList, 1));
    // Each paper starts with its default name as its own.
    EXPECT_EQ(d.checked(kOwnName), BST_CHECKED);
    EXPECT_FALSE(d.text(kName).empty());
    ASSERT_TRUE(d.click(kOwnName));
    EXPECT_EQ(d.text(kName), u"");
    EXPECT_FALSE(d.enabled(kName));
    ASSERT_TRUE(d.click(kOwnName));
    EXPECT_TRUE(d.enabled(kName));
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(d.retype(kName, u"a\tb"));
    d.focus(kList);
    EXPECT_NE(said.find(u"Paper name"), std::u16string::npos) << u16_to_utf8(said);
    ASSERT_TRUE(d.retype(kName, u"Postcard"));
    d.focus(kList);
    // The tab in front ties the match to the start of a column in the row's text.
    EXPECT_NE(d.lines(kList)[1].find(u"\tPostcard"), std::u16string::npos);
    ASSERT_TRUE(d.select(kList, 0));
    // Unchecking the box empties the first paper's name; OK must store that as an empty string,
    // not leave the default name behind.
    ASSERT_TRUE(d.click(kOwnName));
    ASSERT_TRUE(d.click(kOK));
  });
  EXPECT_EQ(StoredName(0x172A), u"Postcard");
  EXPECT_EQ(StoredName(0x1729), u"");
}

TEST_F(UserPapers, AUserWhoIsNoAdministratorRenamesButCannotResize) {
  // Set before the sheet opens, so the dialog comes up under the restricted identity.
  zk_identity_set_admin(false);
  RunPapers([&](ZkSheetDriver& d) {
    EXPECT_FALSE(d.enabled(kShort));
    EXPECT_FALSE(d.enabled(kShortSpin));
    EXPECT_TRUE(d.enabled(kInch));
    ASSERT_TRUE(d.retype(kName, u"Mine"));
    d.focus(kList);
    ASSERT_TRUE(d.click(kOK));
  });
  // The name goes with the sheet's printer data; no form was made.
  EXPECT_EQ(Form(u"User Paper 1").first, 0);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  // An ASSERT, because `v` is used as a pointer right after and would still be 0 if the read
  // failed.
  ASSERT_EQ(ddm_GetValue(0x1729, nullptr, printerData.data(), &type, &size, &v), DDM_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(v)), u"Mine");
}

}  // namespace
