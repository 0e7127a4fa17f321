// Every dialog the Output tab's buttons open, on every model variant: where
// the button is shown and enabled its dialog's Cancel leaves the page, the
// devmode and the stores as they were, and its OK without an edit leaves the
// page's settings so that the tab's Cancel changes nothing; where the variant
// hides or disables the button a click opens nothing. An edit in a dialog
// reaches the devmode through the tab's OK as exactly the settings it names,
// and the tab's Apply on a later opening keeps them.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/window/driver.h"
#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper_sheet.h"
#include "ui-pages/doctest/changed_settings.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/store_snapshot.h"

namespace {

constexpr int kDialogOk = 1092;
constexpr int kDialogCancel = 1091;
constexpr int kDialogHelp = 1341;

constexpr int kApsButton = 1008;
constexpr int kTransparencyButton = 1001;
constexpr DWORD kCoverInsertMask = 0x08000000;  // capability bit 27
constexpr DWORD kDFinisherBit = 1u << (38 - 32);
// The cover button's third dialog, for the D finisher.
constexpr ZkModelVariant kDFinisherVariant{"Mask8000000Bit38", 0x08400000, kDFinisherBit};
constexpr const ZkModelVariant& kPlain = kZkModelVariants[0];
constexpr const ZkModelVariant& kMask40000000 = kZkModelVariants[1];
constexpr const ZkModelVariant& kCoverInsertVariant = kZkModelVariants[5];

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  all.push_back(kDFinisherVariant);
  return all;
}

struct OutputDialog {
  const char* name;
  int button;
  UINT tmpl;  // 0: the cover button, whose dialog the variant chooses
};

const OutputDialog kOutputDialogs[] = {
    {"ManualTray", DOCOUTPUT_MANUAL_BTN, DOCOUTPUT_TMPL_MANUAL},
    {"PaperTypeForAps", kApsButton, DOCOUTPUT_TMPL_APSTYPE},
    {"Cover", DOCOUTPUT_COVER_BTN, 0},
    {"Transparencies", kTransparencyButton, DOCOUTPUT_TMPL_OHP},
    {"MixedSizeStaple", DOCOUTPUT_MIXSTAPLE_BTN, DOCOUTPUT_TMPL_MIXSTAPLE},
};

void PrintTo(const OutputDialog& d, std::ostream* os) { *os << d.name; }

UINT TemplateOf(const OutputDialog& dialog, const ZkModelVariant& v) {
  if (dialog.tmpl != 0) return dialog.tmpl;
  if ((v.low & kCoverInsertMask) == 0) return DOCOUTPUT_TMPL_COVER;
  return (v.high & kDFinisherBit) != 0 ? DOCOUTPUT_TMPL_COVERINSERT_D : DOCOUTPUT_TMPL_COVERINSERT;
}
bool IsCoverInsert(UINT tmpl) { return tmpl == DOCOUTPUT_TMPL_COVERINSERT || tmpl == DOCOUTPUT_TMPL_COVERINSERT_D; }

// The tray list gains a manual tray (value 4), so the manual-tray button asks
// first whether to switch to it.
constexpr const char* kManualTray = "record 14 79\n  name \"Manual Feed\"\n  value 3:4\nend\n";

class OutputDialogSheet : public DocPageSheet {
 public:
  void UseVariant(const ZkModelVariant& v) {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    sourceEdits.push_back({"record 4 0x0109\n  name \"Tray\"\n  option_field 2\n  default 1\n  items [8, 9]",
                           "record 4 0x0109\n  name \"Tray\"\n  option_field 2\n  default 1\n  items [8, 9, 79]"});
    Variant({v.low, v.high}, kManualTray);
  }

  // Queues the dialog of the button and what ends it. The manual-tray
  // button's question is answered first with manualAnswer (No leaves the
  // tray as it is; 0: the manual tray is chosen already and nothing asks).
  void ExpectDialog(int button, UINT tmpl, int manualAnswer, const std::function<void(ZkSheetDriver&)>& body,
                    bool* opened) {
    if (button == DOCOUTPUT_MANUAL_BTN && manualAnswer != 0) {
      zkAnswerBox(manualAnswer, [](const ZkModalCall& call) {
        EXPECT_NE(call.text.find(u"Manual Feed"), std::u16string::npos) << u16_to_utf8(call.text);
      });
    }
    zkExpectDialog(tmpl, [body, opened](ZkSheetDriver& s) {
      *opened = true;
      body(s);
    });
  }

  // The runs begin after a first opening: it stores what the sheet keeps on
  // its first use (the device description's favourites).
  void FirstOpening() {
    RunPages({&uiWndInfoOutput}, [](ZkSheetDriver& d) { EXPECT_TRUE(d.cancel()); });
  }
  // The tab opened and closed with OK, nothing touched.
  void PlainOk() {
    EXPECT_EQ(RunPages({&uiWndInfoOutput}, [](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); }), CPSUI_OK);
  }
};

// The lines of a dialog's listing for a control a user sets (lists, edits,
// check boxes and radios) that is enabled; the dialog's own OK, Cancel and
// Help left out.
std::vector<std::string> EnabledSettingControls(const std::string& listing) {
  std::vector<std::string> enabled;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int id = 0;
    std::string kind;
    words >> id >> kind;
    if (id == kDialogOk || id == kDialogCancel || id == kDialogHelp) continue;
    if (kind != "COMBOBOX" && kind != "EDIT" && kind != "BUTTON" && kind != "LISTBOX") continue;
    if (line.find(" disabled") == std::string::npos) enabled.push_back(line);
  }
  return enabled;
}

using Param = std::tuple<ZkModelVariant, OutputDialog>;

std::string ParamName(const ::testing::TestParamInfo<Param>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
}

class OutputDialogVariants : public OutputDialogSheet, public ::testing::WithParamInterface<Param> {
 public:
  OutputDialogVariants() { UseVariant(std::get<0>(GetParam())); }
  const OutputDialog& Dialog() const { return std::get<1>(GetParam()); }
  UINT Template() const { return TemplateOf(Dialog(), std::get<0>(GetParam())); }
  void SetUp() override {
    OutputDialogSheet::SetUp();
    if (HasFatalFailure()) return;
    // A cover/insert dialog's OK needs a list of insert positions.
    if (IsCoverInsert(Template())) Set({"0x072A=3", "0x072B=5"});
  }

  // The manual-tray question, answered No, comes only where the tray list can be changed.
  int Asks() const { return permission ? IDNO : 0; }

  // Cancel, then OK without an edit, of the dialog on the tab; the tab's
  // Cancel after each. A hidden or disabled button opens nothing.
  void CancelAndOkChangeNothing() {
    const OutputDialog& dialog = Dialog();
    FirstOpening();
    const std::vector<BYTE> devmodeBefore = devmode;
    const auto storesBefore = zkStoreSnapshot(root.path());
    ASSERT_FALSE(storesBefore.empty());

    bool offered = false;
    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
      offered = d.visible(dialog.button) && d.enabled(dialog.button);
      const std::string page = d.listing();
      if (!offered) {
        // Hidden or disabled: the click is refused and no modal call is made.
        const size_t calls = zk_modal_history().size();
        EXPECT_FALSE(d.click(dialog.button));
        EXPECT_EQ(zk_modal_history().size(), calls);
        EXPECT_TRUE(d.cancel());
        return;
      }
      bool opened = false;
      ExpectDialog(
          dialog.button, Template(), Asks(),
          [this](ZkSheetDriver& s) {
            if (!permission) {
              EXPECT_EQ(EnabledSettingControls(s.listing()), std::vector<std::string>{});
            }
            EXPECT_TRUE(s.click(kDialogCancel)) << s.listing();
          },
          &opened);
      EXPECT_TRUE(d.click(dialog.button));
      EXPECT_TRUE(opened);
      EXPECT_EQ(d.listing(), page);
      EXPECT_TRUE(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())).empty());
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_EQ(devmode, devmodeBefore);
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
    if (!offered) return;

    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
      const std::string page = d.listing();
      bool opened = false;
      ExpectDialog(dialog.button, Template(), Asks(),
                   [](ZkSheetDriver& s) { EXPECT_TRUE(s.click(kDialogOk)) << s.listing(); }, &opened);
      EXPECT_TRUE(d.click(dialog.button));
      EXPECT_TRUE(opened);
      EXPECT_EQ(d.listing(), page);
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_EQ(devmode, devmodeBefore);
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  }
};

TEST_P(OutputDialogVariants, CancelAndOkWithoutEditsChangeNothing) { CancelAndOkChangeNothing(); }

// The strict form: a dialog's Cancel leaves the sheet's Apply off, and the
// tab's OK after it writes the devmode and the stores that the tab's OK
// writes without the dialog.
TEST_P(OutputDialogVariants, CancelLeavesApplyOffAndTheTabsOkWritesWhatItWritesAlone) {
  const OutputDialog& dialog = Dialog();
  FirstOpening();
  const std::vector<BYTE> devmodeStart = devmode;
  PlainOk();
  const std::vector<BYTE> devmodeAlone = devmode;
  const auto storesAlone = zkStoreSnapshot(root.path());
  devmode = devmodeStart;
  RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
    if (!d.visible(dialog.button) || !d.enabled(dialog.button)) {
      EXPECT_TRUE(d.ok());
      return;
    }
    bool opened = false;
    ExpectDialog(dialog.button, Template(), IDNO,
                 [](ZkSheetDriver& s) { EXPECT_TRUE(s.click(kDialogCancel)) << s.listing(); }, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(d.applyEnabled());
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(devmode, devmodeAlone);
  EXPECT_EQ(zkStoreChanges(storesAlone, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, OutputDialogVariants,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kOutputDialogs)),
                         ParamName);

// A user without the right to change the printer's settings opens the
// dialogs to look: their Cancel and OK change nothing either.
class ReadOnlyOutputDialogs : public OutputDialogVariants {
 public:
  ReadOnlyOutputDialogs() { permission = false; }
};

TEST_P(ReadOnlyOutputDialogs, CancelAndOkWithoutEditsChangeNothing) { CancelAndOkChangeNothing(); }

INSTANTIATE_TEST_SUITE_P(Models, ReadOnlyOutputDialogs,
                         ::testing::Combine(::testing::Values(kPlain, kCoverInsertVariant, kDFinisherVariant),
                                            ::testing::ValuesIn(kOutputDialogs)),
                         ParamName);

// ---- edits --------------------------------------------------------------------------

// The settings whose values differ, each with its new value (the edits here
// are all numbers).
std::map<WORD, DWORD> ChangedSettings(const std::vector<BYTE>& before, const std::vector<BYTE>& after,
                                      const std::vector<BYTE>& printerData) {
  std::map<WORD, DWORD> changed;
  for (const WORD id : zkChangedDdmIds(before, printerData, after, printerData))
    changed[id] = zkDevmodeValue(id, after, printerData);
  return changed;
}

struct OutputEdit {
  const char* name;
  ZkModelVariant variant;
  int button;
  int manualAnswer;  // the manual-tray button's question
  int control;       // 0: no edit in the dialog
  int line;          // a list's line, or -1: the text is typed
  std::u16string text;
  std::u16string shownAgain;  // the edit's text on the next opening (lists: the line)
  std::map<WORD, DWORD> expected;
};

void PrintTo(const OutputEdit& e, std::ostream* os) { *os << e.name; }

const OutputEdit kOutputEdits[] = {
    {"ManualTrayPaperType", kPlain, DOCOUTPUT_MANUAL_BTN, IDNO, 3464, 2, u"", u"", {{0x0184, 3}}},
    {"ManualTrayQuestionYes", kPlain, DOCOUTPUT_MANUAL_BTN, IDYES, 0, 0, u"", u"", {{0x0109, 4}}},
    {"TransparencyPaperType", kMask40000000, kTransparencyButton, 0, 2711, 2, u"", u"", {{0x0184, 3}}},
    {"CoverSheetPaperType", kPlain, DOCOUTPUT_COVER_BTN, 0, 1562, 2, u"", u"", {{0x0184, 3}}},
    {"CoverInsertPositions",
     kCoverInsertVariant,
     DOCOUTPUT_COVER_BTN,
     0,
     DOCOUTPUT_INSERT_POSITIONS,
     -1,
     u"3,5,7",
     u"3,5,7",
     {{0x072A, 3}, {0x072B, 5}, {0x072C, 7}}},
    {"CoverInsertDFinisherPositions",
     kDFinisherVariant,
     DOCOUTPUT_COVER_BTN,
     0,
     DOCOUTPUT_INSERT_POSITIONS,
     -1,
     u"7,3",
     u"3,7",
     {{0x072A, 3}, {0x072B, 7}}},
};

class OutputDialogEdits : public OutputDialogSheet, public ::testing::WithParamInterface<OutputEdit> {
 public:
  OutputDialogEdits() { UseVariant(GetParam().variant); }
  UINT Template() const {
    const OutputEdit& e = GetParam();
    for (const auto& d : kOutputDialogs)
      if (d.button == e.button) return TemplateOf(d, e.variant);
    return 0;
  }
};

TEST_P(OutputDialogEdits, TheTabsOkWritesExactlyTheEditAndApplyKeepsIt) {
  const OutputEdit& edit = GetParam();
  FirstOpening();
  // The tab's OK alone writes what it derives (the devmode's field bits and
  // their companions) and forgets the favourites' list position: the edit's
  // run is compared with that.
  PlainOk();
  const std::vector<BYTE> devmodeBefore = devmode;
  const auto storesBefore = zkStoreSnapshot(root.path());

  bool opened = false;
  EXPECT_EQ(RunPages({&uiWndInfoOutput},
                     [&](ZkSheetDriver& d) {
                       ASSERT_TRUE(d.visible(edit.button) && d.enabled(edit.button)) << d.listing();
                       ExpectDialog(
                           edit.button, Template(), edit.manualAnswer,
                           [&](ZkSheetDriver& s) {
                             if (edit.control == 0) {
                             } else if (edit.line >= 0) {
                               EXPECT_TRUE(s.select(edit.control, edit.line)) << s.listing();
                             } else {
                               EXPECT_TRUE(s.retype(edit.control, edit.text)) << s.listing();
                             }
                             EXPECT_TRUE(s.click(kDialogOk)) << s.listing();
                           },
                           &opened);
                       EXPECT_TRUE(d.click(edit.button));
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_TRUE(opened);
  EXPECT_EQ(ChangedSettings(devmodeBefore, devmode, printerData), edit.expected);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});

  // The next opening shows the edit in the dialog; its OK and the tab's Apply keep it.
  const std::vector<BYTE> devmodeEdited = devmode;
  opened = false;
  RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
    ExpectDialog(
        edit.button, Template(), edit.manualAnswer == IDYES ? 0 : IDNO,
        [&](ZkSheetDriver& s) {
          if (edit.control == 0) {
          } else if (edit.line >= 0) {
            EXPECT_EQ(s.selection(edit.control), edit.line);
          } else {
            EXPECT_EQ(s.text(edit.control), edit.shownAgain);
          }
          EXPECT_TRUE(s.click(kDialogOk)) << s.listing();
        },
        &opened);
    EXPECT_TRUE(d.click(edit.button));
    EXPECT_TRUE(d.apply());
    EXPECT_FALSE(d.applyEnabled());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(ChangedSettings(devmodeBefore, devmode, printerData), edit.expected);
  EXPECT_EQ(ChangedSettings(devmodeEdited, devmode, printerData), (std::map<WORD, DWORD>{}));
}

INSTANTIATE_TEST_SUITE_P(Models, OutputDialogEdits, ::testing::ValuesIn(kOutputEdits),
                         [](const ::testing::TestParamInfo<OutputEdit>& i) { return std::string(i.param.name); });

// A cover/insert dialog's OK with an empty list, a page 0 or no number at
// all tells so (string 4730, an OK box) and stays open; its Cancel then
// leaves the devmode and the stores as they were.
class CoverInsertRefusals : public OutputDialogSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 public:
  CoverInsertRefusals() { UseVariant(GetParam()); }
};

TEST_P(CoverInsertRefusals, OkTellsAndStaysCancelChangesNothing) {
  const UINT tmpl = TemplateOf(kOutputDialogs[2], GetParam());
  ASSERT_TRUE(IsCoverInsert(tmpl));
  FirstOpening();
  const std::vector<BYTE> devmodeBefore = devmode;
  const auto storesBefore = zkStoreSnapshot(root.path());
  for (const std::u16string text : {u"", u"0", u",,,"}) {
    SCOPED_TRACE(u16_to_utf8(text));
    std::u16string told;
    bool opened = false;
    ExpectDialog(
        DOCOUTPUT_COVER_BTN, tmpl, 0,
        [&](ZkSheetDriver& s) {
          EXPECT_TRUE(s.retype(DOCOUTPUT_INSERT_POSITIONS, text));
          docpageAnswer(IDOK, &told);
          EXPECT_TRUE(s.click(kDialogOk));
          EXPECT_TRUE(IsWindow(s.page()));
          EXPECT_TRUE(s.click(kDialogCancel));
        },
        &opened);
    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.click(DOCOUTPUT_COVER_BTN));
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(told, u"Enter page numbers separated by commas.");
    EXPECT_EQ(devmode, devmodeBefore);
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CoverInsertRefusals,
                         ::testing::Values(kCoverInsertVariant, kDFinisherVariant),
                         zkModelVariantName);

// Without the right to change the settings the tray list is disabled, so the
// manual-tray button opens its dialog without offering to switch the tray,
// and the tab's OK keeps the tray.
class ReadOnlyManualTray : public OutputDialogSheet {
 public:
  ReadOnlyManualTray() {
    UseVariant(kPlain);
    permission = false;
  }
};

TEST_F(ReadOnlyManualTray, NoQuestionAndTheTrayStays) {
  FirstOpening();
  const DWORD tray = Number(0x0109);
  ASSERT_NE(tray, 4u);
  bool opened = false;
  ExpectDialog(DOCOUTPUT_MANUAL_BTN, DOCOUTPUT_TMPL_MANUAL, 0, [](ZkSheetDriver& s) { EXPECT_TRUE(s.click(kDialogOk)); },
               &opened);
  EXPECT_EQ(RunPages({&uiWndInfoOutput},
                     [&](ZkSheetDriver& d) {
                       ASSERT_FALSE(d.enabled(DOCOUTPUT_SOURCE));
                       const int line = d.selection(DOCOUTPUT_SOURCE);
                       EXPECT_TRUE(d.click(DOCOUTPUT_MANUAL_BTN));
                       EXPECT_EQ(d.selection(DOCOUTPUT_SOURCE), line);
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Number(0x0109), tray);
}

// Choosing staple position 9 or 10 or punch position 5 on the tab opens the
// mixed-size staple dialog at once; other positions open nothing. After the
// dialog's Cancel the page still holds the position chosen, and the tab's
// Cancel then changes nothing.
constexpr const char* kStapleAndPunch =
    "record 4 0x0140\n  name \"Staple\"\n  option_field 2\n  default 1\n  items [80, 81, 82, 83]\nend\n"
    "record 14 80\n  name \"Off\"\n  value 3:0\nend\n"
    "record 14 81\n  name \"Top Left\"\n  value 3:1\nend\n"
    "record 14 82\n  name \"Mixed Left\"\n  value 3:9\nend\n"
    "record 14 83\n  name \"Mixed Top\"\n  value 3:10\nend\n"
    "record 4 0x0155\n  name \"Punch\"\n  option_field 2\n  default 1\n  items [84, 85, 86]\nend\n"
    "record 14 84\n  name \"Off\"\n  value 3:0\nend\n"
    "record 14 85\n  name \"Left\"\n  value 3:1\nend\n"
    "record 14 86\n  name \"Mixed\"\n  value 3:5\nend\n";

class MixedSizeOpensItself : public OutputDialogSheet {
 public:
  MixedSizeOpensItself() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    Variant({kPlain.low, kPlain.high}, kStapleAndPunch);
  }
};

TEST_F(MixedSizeOpensItself, StapleNineOrTenAndPunchFiveOpenTheDialog) {
  const struct {
    int list;
    int line;
    WORD id;
    DWORD value;
    bool opens;
  } cases[] = {
      {DOCOUTPUT_STAPLE, 2, 0x0140, 9, true},  {DOCOUTPUT_STAPLE, 3, 0x0140, 10, true},
      {DOCOUTPUT_STAPLE, 1, 0x0140, 1, false}, {DOCOUTPUT_PUNCH, 2, 0x0155, 5, true},
      {DOCOUTPUT_PUNCH, 1, 0x0155, 1, false},
  };
  FirstOpening();
  const std::vector<BYTE> devmodeBefore = devmode;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    bool opened = false;
    if (c.opens) {
      zkExpectDialog(DOCOUTPUT_TMPL_MIXSTAPLE, [&](ZkSheetDriver& s) {
        opened = true;
        EXPECT_TRUE(s.click(kDialogCancel));
      });
    }
    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
      // The modal script refuses a dialog nothing expects.
      ASSERT_TRUE(d.select(c.list, c.line)) << d.listing();
      zk_pump();  // the posted command opens the dialog
      EXPECT_EQ(d.value(c.id), c.value);
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(devmode, devmodeBefore);
  }
}

// The folding dialog, which no button of the tab opens, from a page that
// offers it, on every model variant: its Cancel and an OK without edits
// leave the devmode and the stores as they were.
constexpr const char* kFolding =
    "record 4 0x01C0\n  name \"Folding\"\n  option_field 2\n  default 1\n  items [80, 81]\nend\n"
    "record 14 80\n  name \"Z-Fold\"\n  value 8:0\nend\n"
    "record 14 81\n  name \"Half Fold\"\n  value 8:2\nend\n"
    "record 4 0x01C1\n  name \"Z-Fold Direction\"\n  option_field 2\n  default 1\n  items [82, 83]\nend\n"
    "record 14 82\n  name \"Inwards\"\n  value 8:0\nend\n"
    "record 14 83\n  name \"Outwards\"\n  value 8:1\nend\n";

class FoldingDialogVariants : public OutputDialogSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 public:
  FoldingDialogVariants() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    Variant({GetParam().low, GetParam().high}, kFolding);
  }
};

TEST_P(FoldingDialogVariants, CancelAndOkWithoutEditsChangeNothing) {
  static constexpr int kOpenButton = 2601;
  static const UiIdTbl kOpenerTable[] = {
      {kOpenButton, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonFoldPaper, UI_NONE, UI_NONE, nullptr}};
  static const uiControlInfo kOpenerInfo{kOpenerTable, 1, 0, nullptr, nullptr, 0};
  static const uiWndInfo* const kOpenerSubs[] = {&uiWndInfoFoldPaper};
  static const uiTabSheet kOpenerTab{6191, uiDlgProc<2, UI_WND_ROOT>, 2, UI_NONE, 0, kOpenerSubs, 1, 0};
  static const uiWndInfo kOpener{2, &kOpenerInfo, &kOpenerTab};
  RunPages({&kOpener}, [](ZkSheetDriver& d) { EXPECT_TRUE(d.cancel()); });
  const std::vector<BYTE> devmodeBefore = devmode;
  const auto storesBefore = zkStoreSnapshot(root.path());
  for (const int end : {kDialogCancel, kDialogOk}) {
    SCOPED_TRACE(end);
    bool opened = false;
    zkExpectDialog(DOCOUTPUT_TMPL_FOLD, [&](ZkSheetDriver& s) {
      opened = true;
      EXPECT_TRUE(s.visible(1773)) << s.listing();
      EXPECT_TRUE(s.click(end)) << s.listing();
    });
    RunPages({&kOpener}, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.click(kOpenButton));
      if (end == kDialogCancel) {
        EXPECT_FALSE(d.applyEnabled());
      }
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(devmode, devmodeBefore);
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Models, FoldingDialogVariants, ::testing::ValuesIn(Variants()), zkModelVariantName);

}  // namespace
