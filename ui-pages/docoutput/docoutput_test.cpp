// The Output tab's tables against its templates, the insert-position list
// (parser and text), the rules of its dialogs, and headless runs of the tab,
// the manual-tray question and the cover/insert dialogs.
#include "ui-pages/docoutput/docoutput.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/unicode.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-pages/docpaper/docpage_template_check.h"
#include "ui-pages/docpaper/docpaper_sheet.h"
#include "ui-pages/doctest/page_pixels.h"

namespace {

// The resource file is read once and the tables are then checked against it. A missing file reads
// as an empty vector, so the first assertion reports that instead of a problem for every template.
TEST(DocOutputTables, EveryControlIsInItsTemplateWithAFittingClass) {
  const auto qrs = docpageReadFile(docpageBuildFile("ui-pages/docoutput/docoutput_test.qrs"));
  ASSERT_FALSE(qrs.empty());
  int n = 0;
  const DocPageTable* tables = docoutput_PageTables(&n);
  // The count also bounds the walk below, so a dialog table added or dropped fails here until this
  // number is changed with it.
  ASSERT_EQ(n, 10);
  for (const auto& p : docpageCheckTables(qrs, tables, n)) ADD_FAILURE() << p;
}

// Builds a full position array from its leading values: Positions({7, 3}) is 7, 3 and then zeros
// up to DOCOUTPUT_POSITIONS. A zero marks an unused place, so comparing whole arrays also checks
// the tail.
std::vector<WORD> Positions(std::initializer_list<WORD> v) {
  std::vector<WORD> out(v);
  out.resize(DOCOUTPUT_POSITIONS, 0);
  return out;
}

// Kind 1 keeps the typed order and refuses a number given twice; kind 2 sorts and accepts it.
// Empty pieces between commas are skipped, but a text of commas alone is bad. Blanks, semicolons
// and full-width digits are bad text too. Length counts as well as value: ten characters that
// amount to 1 are out of range.
TEST(InsertPositions, ParserTable) {
  struct Case {
    const char16_t* text;
    int kind;
    int rc;
    std::vector<WORD> values;
  } cases[] = {
      {u"", 1, CVI_OK, Positions({})},
      {u"3,5,7", 1, CVI_OK, Positions({3, 5, 7})},
      {u"7,3", 1, CVI_OK, Positions({7, 3})},
      {u"7,3", 2, CVI_OK, Positions({3, 7})},
      {u"3,3", 1, CVI_TWICE, {}},
      {u"3,3", 2, CVI_OK, Positions({3, 3})},
      {u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", 1, CVI_TOO_MANY, {}},
      {u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", 1, CVI_OK,
       Positions({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})},
      {u"1,,2", 1, CVI_OK, Positions({1, 2})},
      {u",,,", 1, CVI_BAD_TEXT, {}},
      {u"1;2", 1, CVI_BAD_TEXT, {}},
      {u"1, 2", 1, CVI_BAD_TEXT, {}},
      {u"\xFF11", 1, CVI_BAD_TEXT, {}},
      {u"0", 1, CVI_OUT_OF_RANGE, {}},
      {u"1000", 1, CVI_OUT_OF_RANGE, {}},
      {u"0000000001", 1, CVI_OUT_OF_RANGE, {}},  // ten bytes
      {u"999999999999999999999", 1, CVI_OUT_OF_RANGE, {}},
      {u"20,10,30", 2, CVI_OK, Positions({10, 20, 30})},
  };
  for (const auto& c : cases) {
    // The filler is neither zero nor a value allowed here, so after CVI_OK a place the parser left
    // unwritten shows up in the comparison, the zero tail included.
    std::vector<WORD> out(DOCOUTPUT_POSITIONS, 0xEEEE);
    // The limits passed are 1 and 999, which puts the table's 0 and 1000 just outside at either
    // end.
    EXPECT_EQ(local_CheckDispString(c.text, c.kind, 1, 999, out.data()), c.rc) << u16_to_utf8(c.text);
    // Only an accepted list has a defined result here; the refused rows carry an empty vector that
    // is not compared.
    if (c.rc == CVI_OK) {
      EXPECT_EQ(out, c.values) << u16_to_utf8(c.text);
    }
  }
}

// The reverse direction, from values to text. Leading zeros are skipped and the first zero after a
// value ends the list, so 0, 3, 5, 0, 7 gives "3,5" and the 7 is dropped. 65535 checks that a WORD
// is not printed as a negative number.
TEST(InsertPositions, TextOfTheValues) {
  struct Case {
    std::vector<WORD> values;
    const char16_t* text;
  } cases[] = {
      {Positions({3, 5, 7}), u"3,5,7"},
      {Positions({}), u""},
      {{0, 3, 5, 0, 7}, u"3,5"},  // ends at the first zero after a value
      {{65535, 1}, u"65535,1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uiCom_MakePositionText(c.values.data(), static_cast<int>(c.values.size())), c.text);
}

TEST(OutputRules, HiddenItemsHaveNoLine) {
  const WORD actions[] = {0, UI_ACT_HIDDEN, 1, 0};
  EXPECT_EQ(docoutput_VisiblePosition(actions, 4, 3), 2);
  EXPECT_EQ(docoutput_VisiblePosition(actions, 4, 0), 0);
  EXPECT_EQ(docoutput_VisiblePosition(actions, 4, 4), -1);
}

// Types 0 and 1 take their direction from setting 0x01C1, types 2 and 4 from 0x01C2, and type 5
// has none, given as 0. FoldingDialog below checks the same split on the screen.
TEST(OutputRules, FoldingDirectionAndCoverKinds) {
  EXPECT_EQ(local_DecideDirectionID(0), 0x01C1);
  EXPECT_EQ(local_DecideDirectionID(1), 0x01C1);
  EXPECT_EQ(local_DecideDirectionID(2), 0x01C2);
  EXPECT_EQ(local_DecideDirectionID(4), 0x01C2);
  EXPECT_EQ(local_DecideDirectionID(5), 0);
  // The dialog a cover button opens is reached through its record: typeTable leads to the button
  // table, whose param holds the dialog list, and the first entry is the one compared.
  for (WORD kind : {0, 1, 2}) {
    const auto* b = static_cast<const UiButtonTable*>(docoutput_CoverButtonRecord(kind)->typeTable);
    const auto* p = static_cast<const UiButtonDialogParam*>(b->param);
    EXPECT_EQ(static_cast<int>(p->dialogs[0].dlgNo),
              kind == 0 ? DOCOUTPUT_DLG_COVER : kind == 1 ? DOCOUTPUT_DLG_COVERINSERT : DOCOUTPUT_DLG_COVERINSERT_D);
  }
  // A kind without a record of its own falls back to the very record of kind 0; the pointers are
  // compared, not the contents.
  EXPECT_EQ(docoutput_CoverButtonRecord(7), docoutput_CoverButtonRecord(0));
}

// The result is a string number, or UI_NONE when there is no help to show, as for paper 256 or a
// second argument of 0. The first two rows differ only in the third argument, which alone moves
// the result from 442 to 441.
TEST(OutputRules, MixedStapleHelp) {
  EXPECT_EQ(docoutput_MixStapleHelpString(9, 1, 2, 0, FALSE), 442);   // A4, straight
  EXPECT_EQ(docoutput_MixStapleHelpString(9, 1, 1, 0, FALSE), 441);
  EXPECT_EQ(docoutput_MixStapleHelpString(9, 1, 2, 1, TRUE), 748);
  EXPECT_EQ(docoutput_MixStapleHelpString(8, 2, 1, 3, TRUE), 749);    // A3, straight
  EXPECT_EQ(docoutput_MixStapleHelpString(256, 1, 1, 0, FALSE), UI_NONE);
  EXPECT_EQ(docoutput_MixStapleHelpString(9, 0, 1, 0, FALSE), UI_NONE);
}

// ---- headless runs ----

void Shot(HWND window, const std::string& name) {
  // The pictures go to the build directory, which is created on first use. A failed save is
  // reported with its reason but does not stop the test.
  const std::string dir = docpageBuildFile("ui-pages/docoutput/shots");
  std::filesystem::create_directories(dir);
  std::string why;
  EXPECT_TRUE(zk_window_save_png(window, dir + "/" + name + ".png", &why)) << why;
}

// The tray list gains a manual tray (value 4).
constexpr const char* kManualTray =
    "record 14 79\n  name \"Manual Feed\"\n  value 3:4\nend\n";

class OutputTab : public DocPageSheet {
 public:
  OutputTab() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    // The pair is the tray record as it stands and the same record with 79 added to its items. 79
    // is the number of the record in kManualTray, so the two must be changed together.
    sourceEdits.push_back({"record 4 0x0109\n  name \"Tray\"\n  option_field 2\n  default 1\n  items [8, 9]",
                           "record 4 0x0109\n  name \"Tray\"\n  option_field 2\n  default 1\n  items [8, 9, 79]"});
    Variant({0x00400000, 0}, kManualTray);
  }
};

TEST_F(OutputTab, OpensAndCancelChangesNothing) {
  // The whole devmode is copied, not just the tray, so a Cancel that touched some other setting
  // would be noticed as well.
  const std::vector<BYTE> before = devmode;
  EXPECT_EQ(RunPages({&uiWndInfoOutput},
                     [&](ZkSheetDriver& d) {
                       Shot(d.page(), "output-mm");
                       EXPECT_EQ(d.lines(DOCOUTPUT_SOURCE).size(), 3u);
                       EXPECT_TRUE(d.select(DOCOUTPUT_SOURCE, 1));
                       EXPECT_TRUE(d.cancel());
                     }),
            CPSUI_CANCEL);
  EXPECT_EQ(devmode, before);
}

// The text of the devmode's insert positions is cut to the buffer, never past it.
TEST_F(OutputTab, InsertPositionTextIsCutToTheBuffer) {
  Set({"0x072A=123", "0x072B=456", "0x072C=7"});
  WORD ids[DOCOUTPUT_POSITIONS];
  for (int i = 0; i < DOCOUTPUT_POSITIONS; ++i) ids[i] = static_cast<WORD>(DOCOUTPUT_POSITION_FIRST + i);
  WCHAR whole[DOCOUTPUT_POSITION_CHARS + 1] = {};
  ASSERT_TRUE(uiCvi_MakeDispPosStrByDmValue(whole, DOCOUTPUT_POSITION_CHARS + 1, nullptr, devmode.data(), ids,
                                            DOCOUTPUT_POSITIONS));
  EXPECT_EQ(std::u16string(whole), u"123,456,7");
  // The buffer has five places but the call is told four: three characters and the terminator.
  // "123,456,7" is therefore cut to "123", and the last place must keep its 1, which shows that
  // nothing was written past the given size.
  WCHAR small[5] = {1, 1, 1, 1, 1};
  ASSERT_TRUE(uiCvi_MakeDispPosStrByDmValue(small, 4, nullptr, devmode.data(), ids, DOCOUTPUT_POSITIONS));
  EXPECT_EQ(std::u16string(small), u"123");
  EXPECT_EQ(small[4], 1);
  // With a size of 0 there is no room even for the terminator, so the call must fail.
  EXPECT_FALSE(uiCvi_MakeDispPosStrByDmValue(small, 0, nullptr, devmode.data(), ids, DOCOUTPUT_POSITIONS));
}

// The manual-tray button first offers the manual tray: No keeps the tray, Yes switches.
TEST_F(OutputTab, ManualTrayQuestionAnsweredEachWay) {
  // The order of the answers matters. The No pass must leave tray 1, and the Yes pass stores 4 in
  // the devmode, which the run after the loop needs as its starting point.
  for (const int answer : {IDNO, IDYES}) {
    std::u16string asked;
    docpageAnswer(answer, &asked);
    bool opened = false;
    // The handler has to be in place before RunPages, because the dialog opens inside the click on
    // the tab's button. The opened flag is checked afterwards, since the checks in a handler that
    // never ran could not fail.
    zkExpectDialog(DOCOUTPUT_TMPL_MANUAL, [&](ZkSheetDriver& s) {
      opened = true;
      Shot(s.page(), "manual-tray");
      EXPECT_TRUE(s.click(1092));
    });
    EXPECT_EQ(RunPages({&uiWndInfoOutput},
                       [&](ZkSheetDriver& d) {
                         EXPECT_TRUE(d.click(DOCOUTPUT_MANUAL_BTN));
                         // Selections count from 0, so 2 is the third line, the manual tray added
                         // by the fixture.
                         EXPECT_EQ(d.selection(DOCOUTPUT_SOURCE), answer == IDYES ? 2 : 0);
                         EXPECT_TRUE(d.ok());
                       }),
              CPSUI_OK);
    EXPECT_TRUE(opened);
    EXPECT_NE(asked.find(u"Manual Feed"), std::u16string::npos) << u16_to_utf8(asked);
    EXPECT_EQ(Number(0x0109), answer == IDYES ? 4u : 1u);
  }
  // The manual tray already chosen: the dialog opens without a question.
  zkExpectDialog(DOCOUTPUT_TMPL_MANUAL, [&](ZkSheetDriver& s) { EXPECT_TRUE(s.click(1091)); });
  // No answer is prepared for this run, as the devmode still holds tray 4 from the Yes pass.
  RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
    EXPECT_TRUE(d.click(DOCOUTPUT_MANUAL_BTN));
    EXPECT_TRUE(d.cancel());
  });
}

// The folding dialog, opened by a page that offers it: the direction frame
// and radios show the Z-folding direction for folding types below 2, the
// folding direction for 2 to 4, each radio its choice and its access key,
// and neither for type 5.
int zkChoicesIn(const std::string& text) {
  // Counts the choice records that begin a line. The first line has no line break before it and is
  // tested apart: a text starting with one such record and holding another later gives 1 + 1 = 2.
  // The blank after 14 keeps longer record numbers from matching.
  int n = text.rfind("record 14 ", 0) == 0 ? 1 : 0;
  for (std::size_t at = text.find("\nrecord 14 "); at != std::string::npos; at = text.find("\nrecord 14 ", at + 1)) ++n;
  return n;
}

// Adds three settings to the model as generated text: the folding type and its two directions.
// Each setting refers to its choices by number, so the numbers worked out here must agree with
// where the records end up.
class FoldingDialog : public DocPageSheet {
 public:
  static constexpr int kOpenButton = 2601;
  FoldingDialog() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    // The new choices go after every other, numbered by their positions.
    std::ifstream in(zkTestSheetModelDir() + "/../sheet_model_source.txt");
    std::ostringstream source;
    source << in.rdbuf();
    // Choice numbers start at 1 and run on through both model texts, so the first free one is
    // their total plus 1. A wrong count would make the new items point at other settings' choices.
    const int first = zkChoicesIn(source.str()) + zkChoicesIn(docpageSourceFile("ui-pages/docpaper/docpaper_model.txt")) + 1;
    std::string text;
    const auto setting = [&](const char* id, const char* name, std::initializer_list<const char*> choices) {
      // Counting the choices already in the text continues the numbering: the folding types take
      // first to first + 2, so the next setting starts at first + 3.
      const int at = first + zkChoicesIn(text);
      text += std::string("record 4 ") + id + "\n  name \"" + name + "\"\n  option_field 2\n  default 1\n  items [";
      for (std::size_t i = 0; i < choices.size(); ++i) text += (i != 0 ? ", " : "") + std::to_string(at + static_cast<int>(i));
      text += "]\nend\n";
      int value = 0;
      // Direction choices are stored as 0 and 1, but the three folding types as 0, 2 and 5, one
      // for each outcome of the direction rule. The array has just these three entries and must
      // grow with the list of types.
      for (const char* c : choices)
        text += "record 14 " + std::to_string(at + value) + "\n  name \"" + c + "\"\n  value 8:" +
                std::to_string(id == std::string("0x01C0") ? std::array{0, 2, 5}[static_cast<std::size_t>(value)] : value) +
                "\nend\n",
            ++value;
    };
    setting("0x01C0", "Folding", {"Z-Fold", "Half Fold", "Letter Fold"});
    setting("0x01C1", "Z-Fold Direction", {"Inwards", "Outwards"});
    setting("0x01C2", "Fold Direction", {"Print Inside", "Print Outside"});
    Variant({}, text);
  }
};

TEST_F(FoldingDialog, DirectionsFollowTheFoldingType) {
  // A page with a single button stands in for a tab that offers folding. Its tables refer to one
  // another by pointer and are static, so they stay valid for every run of the loop.
  static const UiIdTbl kOpenerTable[] = {
      {kOpenButton, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonFoldPaper, UI_NONE, UI_NONE, nullptr}};
  static const uiControlInfo kOpenerInfo{kOpenerTable, 1, 0, nullptr, nullptr, 0};
  static const uiWndInfo* const kOpenerSubs[] = {&uiWndInfoFoldPaper};
  static const uiTabSheet kOpenerTab{6191, uiDlgProc<2, UI_WND_ROOT>, 2, UI_NONE, 0, kOpenerSubs, 1, 0};
  static const uiWndInfo kOpener{2, &kOpenerInfo, &kOpenerTab};
  const struct {
    DWORD type;
    const char16_t* frame;  // empty: no direction shown
    const char16_t* first;
    const char16_t* second;
    const char* shot;
  } cases[] = {
      {0, u"Z-Fold Direction", u"Inwards (&I)", u"Outwards (&O)", "folding-z"},
      {2, u"Fold Direction", u"Print Inside (&N)", u"Print Outside (&U)", "folding-half"},
      {5, u"", u"", u"", "folding-none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Set({"0x01C0=" + std::to_string(c.type)});
    // Taken after Set, so the comparison at the end sees only what the dialog and the page
    // changed, not the case's own folding type.
    const std::vector<BYTE> before = devmode;
    bool opened = false;
    zkExpectDialog(DOCOUTPUT_TMPL_FOLD, [&](ZkSheetDriver& d) {
      opened = true;
      const bool shown = c.frame[0] != 0;
      for (int id : {1772, 1773, 1774}) EXPECT_EQ(d.visible(id), shown) << id;
      if (shown) {
        EXPECT_EQ(d.text(1772), c.frame);
        EXPECT_EQ(d.text(1773), c.first);
        EXPECT_EQ(d.text(1774), c.second);
      }
      Shot(d.page(), c.shot);
      // Choosing another type in the dialog switches the direction shown.
      if (c.type == 0) {
        ASSERT_TRUE(d.select(1768, 1));
        EXPECT_EQ(d.text(1772), u"Fold Direction");
        EXPECT_EQ(d.text(1773), u"Print Inside (&N)");
      }
      EXPECT_TRUE(d.click(1091));
    });
    RunPages({&kOpener}, [&](ZkSheetDriver& s) {
      EXPECT_TRUE(s.click(kOpenButton));
      EXPECT_TRUE(s.cancel());
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(devmode, before);
  }
}

// Cover/insert dialogs: capability mask 0x8000000 picks dialog 37, with bit 38 dialog 48.
class CoverInsert : public DocPageSheet {
 public:
  // The mask is given as two 32-bit words, so bit 38 is bit 38 - 32 = 6 of the second word. The
  // derived fixtures call this from their constructors, before a test body runs.
  void UseKind(bool dFinisher) {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    Variant({0x08400000, dFinisher ? 1u << (38 - 32) : 0u});
  }
  // Reads the positions back from the devmode, unused places included, so a shorter list must also
  // have cleared what a longer one left behind.
  std::vector<WORD> Stored() {
    std::vector<WORD> v;
    for (WORD id = DOCOUTPUT_POSITION_FIRST; id < DOCOUTPUT_POSITION_FIRST + DOCOUTPUT_POSITIONS; ++id)
      v.push_back(static_cast<WORD>(Number(id)));
    return v;
  }
  // Types the list in the dialog and presses OK; the boxes shown are kept.
  void TypeAndOk(UINT tmpl, const std::u16string& text, std::vector<std::u16string>* boxes, bool expectRefusal) {
    // The handler runs inside the RunPages call below, while this function's arguments still
    // exist; that is why the boxes pointer may be captured by reference.
    zkExpectDialog(tmpl, [&, text, expectRefusal](ZkSheetDriver& s) {
      Shot(s.page(), "cover-insert-" + std::to_string(tmpl));
      EXPECT_TRUE(s.retype(DOCOUTPUT_INSERT_POSITIONS, text));
      if (expectRefusal) {
        // The string is added first so that the message box has a place to leave its text. Its
        // address holds only until the vector grows again, and by then this box has been answered.
        boxes->emplace_back();
        docpageAnswer(IDOK, &boxes->back());
        EXPECT_TRUE(s.click(1092));
        // A refusal must leave the dialog open for correction; it is then left through the other
        // button, which stores nothing.
        EXPECT_TRUE(IsWindow(s.page()));
        EXPECT_TRUE(s.click(1091));
      } else {
        EXPECT_TRUE(s.click(1092));
      }
    });
    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.click(DOCOUTPUT_COVER_BTN));
      // The tab is confirmed even after a refused list, so a refused value that had leaked into
      // the tab's settings would reach the devmode and be seen by Stored.
      EXPECT_TRUE(d.ok());
    });
  }
};
class CoverInsert37 : public CoverInsert {
 public:
  CoverInsert37() { UseKind(false); }
};
class CoverInsert48 : public CoverInsert {
 public:
  CoverInsert48() { UseKind(true); }
};

TEST_F(CoverInsert37, KeepsTheOrderAndRefusesANumberTwice) {
  std::vector<std::u16string> boxes;
  TypeAndOk(DOCOUTPUT_TMPL_COVERINSERT, u"7,3", &boxes, false);
  EXPECT_EQ(Stored(), Positions({7, 3}));
  TypeAndOk(DOCOUTPUT_TMPL_COVERINSERT, u"3,3", &boxes, true);
  TypeAndOk(DOCOUTPUT_TMPL_COVERINSERT, u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", &boxes, true);
  // One vector serves all the calls and only refusals add to it, so the two accepted lists before
  // and after leave no entry.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], u"A page number is given twice.");
  EXPECT_EQ(boxes[1], u"At most twenty page numbers can be given.");
  EXPECT_EQ(Stored(), Positions({7, 3}));  // the refused lists changed nothing
  TypeAndOk(DOCOUTPUT_TMPL_COVERINSERT, u"1,,2", &boxes, false);
  EXPECT_EQ(Stored(), Positions({1, 2}));
}

// The same input as for the other dialog gives other results: 7,3 is stored as 3, 7, and 3,3 is
// accepted. No message may appear, so the vector must stay empty.
TEST_F(CoverInsert48, SortsTheNumbers) {
  std::vector<std::u16string> boxes;
  TypeAndOk(DOCOUTPUT_TMPL_COVERINSERT_D, u"7,3", &boxes, false);
  EXPECT_EQ(Stored(), Positions({3, 7}));
  TypeAndOk(DOCOUTPUT_TMPL_COVERINSERT_D, u"3,3", &boxes, false);
  EXPECT_EQ(Stored(), Positions({3, 3}));
  EXPECT_TRUE(boxes.empty());
}

// With capability bit 37 the cover sheet's help shows for a cover of type 1
// from tray 4 printed on both sides on a paper type that cannot be: the
// paper type's record decides; without the bit the help text stays as its
// own handler leaves it.
struct CoverHelpCase {
  const char* name;
  // The second word of the capability mask, where bit 37 is bit 5.
  DWORD high;
  int paperType;
  int duplex;
  bool shown;
};
class CoverHelp : public DocPageSheet, public ::testing::WithParamInterface<CoverHelpCase> {
 public:
  CoverHelp() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    // The test parameter is already set when the fixture is constructed, so the model can be
    // chosen here.
    Variant({0x00400000, GetParam().high});
  }
};

TEST_P(CoverHelp, ThePaperTypesRecordDecides) {
  const CoverHelpCase& c = GetParam();
  Set({"0x014C=1", "0x014D=4", "0x0184=" + std::to_string(c.paperType), "0x0010=" + std::to_string(c.duplex)});
  bool seen = false, visible = false;
  zkExpectDialog(DOCOUTPUT_TMPL_COVER, [&](ZkSheetDriver& s) {
    seen = true;
    // Visibility has to be read while the dialog is open; it is compared after the run.
    visible = s.visible(DOCOUTPUT_COVER_HELP);
    EXPECT_TRUE(s.click(1091));
  });
  RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
    EXPECT_TRUE(d.click(DOCOUTPUT_COVER_BTN));
    EXPECT_TRUE(d.cancel());
  });
  // Needed for the cases that expect no help: visible starts as false, so they would pass even if
  // the dialog had never opened.
  EXPECT_TRUE(seen);
  EXPECT_EQ(visible, c.shown);
}

// The second and third rows each change one thing against the first, the paper type or the duplex
// setting, and either change is enough to hide the help.
const CoverHelpCase kCoverHelpCases[] = {
    {"LabelBothSides", 1u << 5, 3, 2, true},
    {"PlainBothSides", 1u << 5, 1, 2, false},
    {"LabelOneSide", 1u << 5, 3, 1, false},
};
INSTANTIATE_TEST_SUITE_P(Bit37, CoverHelp, ::testing::ValuesIn(kCoverHelpCases),
                         [](const ::testing::TestParamInfo<CoverHelpCase>& i) { return std::string(i.param.name); });

// The mixed-size dialog offers only the paper sizes the device description
// lets be mixed (A4 and the first paper here): the others are unavailable,
// also after the list is dropped down.
class MixedSizePapers : public DocPageSheet {
 public:
  MixedSizePapers() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    Variant({0x00400000, 0}, "item 34 [9, 1]\n");
  }
};

TEST_F(MixedSizePapers, OnlyMixablePapersStayAvailable) {
  bool seen = false;
  zkExpectDialog(DOCOUTPUT_TMPL_MIXSTAPLE, [&](ZkSheetDriver& s) {
    seen = true;
    // The first pass looks at the list as the dialog opened it, the second after a drop-down
    // notice sent by hand, as the combo box would send it to its parent.
    for (const bool dropped : {false, true}) {
      if (dropped)
        SendMessageW(s.page(), WM_COMMAND, MAKEWPARAM(1529, CBN_DROPDOWN), reinterpret_cast<LPARAM>(s.item(1529)));
      // Fetched again in each pass, so the second one does not rely on a list from before the
      // drop-down.
      SelInfo* sel = uiTabGetSelInfoTblPtr(s.page(), 0x0008);
      ASSERT_NE(sel, nullptr);
      ASSERT_NE(sel->list, nullptr);
      int checked = 0;
      for (int i = 0; i < sel->list->count; ++i) {
        // The starting value is neither of the expected actions, so a call that succeeds without
        // setting it fails the comparison.
        WORD action = 99;
        ASSERT_TRUE(uiTabGetItemConstAction(s.page(), 0x0008, i, &action));
        const DWORD_PTR value = sel->list->items[i].value;
        if (value == 9 || value == 1) {
          EXPECT_EQ(action, UI_ACT_NORMAL) << value;
        } else {
          EXPECT_EQ(action, UI_ACT_DIMMED) << value;
        }
        ++checked;
      }
      // Only two sizes can be mixed, so at least three items are needed for an unavailable one to
      // have been checked too.
      EXPECT_GE(checked, 3);
    }
    EXPECT_TRUE(s.click(1091));
  });
  RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
    EXPECT_TRUE(d.click(DOCOUTPUT_MIXSTAPLE_BTN));
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_TRUE(seen);
}

}  // namespace
