// Every dialog the Detail tab's buttons open (fonts, version) and the header
// print dialog its opener page opens, on every model variant: where the button
// is shown and enabled the dialog's Cancel leaves the page, the devmode and
// the stores as they were, and its OK without an edit leaves the page's
// settings so that the tab's Cancel changes nothing; where the variant hides
// or disables the button a click opens nothing; a dialog's Cancel leaves
// Apply off, so that the tab's OK after it writes what its OK alone writes. An edit in a dialog reaches the devmode with the tab's OK as
// exactly the settings it changed, and Apply on a second opening keeps it. With
// the job-end report on and no address the font button tells so instead.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/window/driver.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/docdetail/detail_tab.h"
#include "ui-pages/doctest/changed_settings.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/doctest/store_snapshot.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_version.h"

// The variant's name in the cases' parameters.
static void PrintTo(const ZkModelVariant& v, std::ostream* os) { *os << v.name; }

namespace {

constexpr int kDialogOk = 1092;
constexpr int kDialogCancel = 1091;
constexpr int kHeaderButton = 2601;
constexpr WORD kTrueType = 0x0124;

// The page that opens the header print dialog (the Stamp tab's button).
const UiIdTbl kOpenerTable[] = {
    {kHeaderButton, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonStpHeaderPrint, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kOpenerInfo{kOpenerTable, 1, 0, nullptr, nullptr, 0};
const uiWndInfo* const kOpenerSubs[] = {&uiWndInfoHeaderPrint};
const uiTabSheet kOpenerTab{6191, uiDlgProc<17, UI_WND_ROOT>, 17, UI_NONE, 0, kOpenerSubs, 1, 0};
const uiWndInfo kOpener{17, &kOpenerInfo, &kOpenerTab};

struct DetailDialog {
  const char* name;
  int button;
  UINT tmpl;
  int cancel;   // the dialog's Cancel button; 0: it has none and is closed by its close box
  bool header;  // opened from the opener page, not from the Detail tab
};

const DetailDialog kDetailDialogs[] = {
    {"Fonts", DTL_CTL_FONT, PRNDLG_FONT_TEMPLATE, kDialogCancel, false},
    {"Version", DTL_CTL_VERSION, PRNDLG_VERSION_TEMPLATE, 0, false},
    {"HeaderPrint", kHeaderButton, HDR_TMPL, kDialogCancel, true},
};

void PrintTo(const DetailDialog& d, std::ostream* os) { *os << d.name; }

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  return all;
}

// How TrueType text prints, with the font dialog's three radios' choices,
// numbered on from the Detail additions' choices (46-49).
constexpr const char* kFontSettings =
    "record 4 0x0124\n  name \"TrueType Font\"\n  option_field 2\n  default 1\n  items [50, 51, 52]\nend\n"
    "record 14 50\n  name \"Substitute\"\n  value 3:0\nend\n"
    "record 14 51\n  name \"Outline\"\n  value 3:1\nend\n"
    "record 14 52\n  name \"Bitmap\"\n  value 3:2\nend\n";

class DetailDialogSheet : public SheetTest {
 public:
  void Model(const ZkModelVariant& variant) {
    zkModelVariantEdits(variant, &sourceEdits);
    const auto detail = zkModelAddition("ui-pages/docdetail/detail_model.txt");
    sourceEdits.push_back(zkModelTextAtEnd(detail.second.substr(detail.first.size() + 1) + kFontSettings));
  }
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    const char* b = std::getenv("ZK_BUILD_DIR");
    resources = std::make_unique<ZkSheetResources>(std::string(b != nullptr ? b : ".") +
                                                   "/ui-pages/docdetail/docdetail_test.qrs");
    ASSERT_TRUE(resources->ok());
    // With an address the page lets the sheet go whether or not the model enables the address edit.
    Set({"0x141B=someone@example.org"});
  }

  LONG RunFor(bool header, const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const detail[] = {&uiWndInfoDetail, &uiWndInfo_Font, &uiWndInfo_Version};
    static const uiWndInfo* const opener[] = {&kOpener, &uiWndInfoHeaderPrint};
    ZkSheetOpen o = Open();
    o.list = header ? opener : detail;
    o.count = header ? 2 : 3;
    return zkTestSheetRun(o, body);
  }
  // The sheet's first opening stores the printer's ID and the user's margin
  // key, whatever the pages do; the runs that compare the stores follow it.
  void FirstOpening(bool header) {
    RunFor(header, [](ZkSheetDriver& d) { EXPECT_TRUE(d.cancel()); });
  }

  // The tab's OK alone, then from the same devmode the dialog's Cancel and
  // the tab's OK: Apply stays off after the Cancel, and the OK writes what
  // the OK alone wrote (it makes the public fields follow the private
  // settings and makes the favourites key), in the devmode, the printer data
  // and the stores.
  void CancelThenOkWritesWhatOkAloneWrites(const DetailDialog& dialog) {
    const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
    RunFor(dialog.header, [](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
    const std::vector<BYTE> devmodeOk = devmode, dataOk = printerData;
    const auto storesOk = zkStoreSnapshot(root.path());
    devmode = devmodeBefore;
    printerData = dataBefore;
    RunFor(dialog.header, [&](ZkSheetDriver& d) {
      if (!d.visible(dialog.button) || !d.enabled(dialog.button)) {
        EXPECT_TRUE(d.ok());
        return;
      }
      bool opened = false;
      ExpectDialog(dialog, false, &opened);
      EXPECT_TRUE(d.focus(dialog.button));
      EXPECT_TRUE(d.click(dialog.button));
      EXPECT_TRUE(opened);
      EXPECT_FALSE(d.applyEnabled());
      EXPECT_TRUE(d.ok());
    });
    EXPECT_EQ(zkChangedOffsets(devmodeOk, devmode), std::vector<std::size_t>{});
    EXPECT_EQ(zkChangedOffsets(dataOk, printerData), std::vector<std::size_t>{});
    EXPECT_EQ(zkStoreChanges(storesOk, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  }

  // Queues the dialog, ended with its OK or its Cancel (the close box where it has no Cancel).
  static void ExpectDialog(const DetailDialog& dialog, bool ok, bool* opened) {
    zkExpectDialog(dialog.tmpl, [&dialog, ok, opened](ZkSheetDriver& s) {
      *opened = true;
      if (ok) {
        EXPECT_TRUE(s.click(kDialogOk)) << s.listing();
      } else if (dialog.cancel != 0) {
        EXPECT_TRUE(s.click(dialog.cancel)) << s.listing();
      } else {
        SendMessageW(s.page(), WM_CLOSE, 0, 0);
      }
    });
  }
};

// A variant with one case of a table, and the test's name from both.
template <class Case>
class DetailVariantCase : public DetailDialogSheet,
                          public ::testing::WithParamInterface<std::tuple<ZkModelVariant, Case>> {
 public:
  DetailVariantCase() { Model(std::get<0>(this->GetParam())); }
  static std::string Name(const ::testing::TestParamInfo<std::tuple<ZkModelVariant, Case>>& i) {
    return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
  }
};

using DetailDialogVariants = DetailVariantCase<DetailDialog>;

TEST_P(DetailDialogVariants, CancelAndOkWithoutEditsChangeNothing) {
  const DetailDialog& dialog = std::get<1>(GetParam());
  FirstOpening(dialog.header);
  const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  ASSERT_FALSE(storesBefore.empty());

  bool offered = false;
  RunFor(dialog.header, [&](ZkSheetDriver& d) {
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
    ExpectDialog(dialog, false, &opened);
    EXPECT_TRUE(d.focus(dialog.button));
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(zk_modal_history().back().result, IDCANCEL);
    EXPECT_EQ(d.listing(), page);
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});
  EXPECT_EQ(zkChangedOffsets(dataBefore, printerData), std::vector<std::size_t>{});
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  if (!offered) return;

  RunFor(dialog.header, [&](ZkSheetDriver& d) {
    const std::string page = d.listing();
    bool opened = false;
    ExpectDialog(dialog, true, &opened);
    EXPECT_TRUE(d.focus(dialog.button));
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(zk_modal_history().back().result, IDOK);
    EXPECT_EQ(d.listing(), page);
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});
  EXPECT_EQ(zkChangedOffsets(dataBefore, printerData), std::vector<std::size_t>{});
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

TEST_P(DetailDialogVariants, CancelThenTheTabsOkWritesWhatItsOkAloneWrites) {
  const DetailDialog& dialog = std::get<1>(GetParam());
  FirstOpening(dialog.header);
  CancelThenOkWritesWhatOkAloneWrites(dialog);
}

INSTANTIATE_TEST_SUITE_P(Models, DetailDialogVariants,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kDetailDialogs)),
                         DetailDialogVariants::Name);

// The job-end report on and no address: the font button tells so (string
// 739, an OK box) and opens nothing, the focus going to the address; the
// version button still opens its dialog. Where the variant leaves the address
// edit disabled the font dialog opens as usual.
class DetailEmptyAddress : public DetailDialogSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 public:
  DetailEmptyAddress() { Model(GetParam()); }
};

TEST_P(DetailEmptyAddress, FontButtonTellsOfTheMissingAddressAndVersionOpens) {
  Set({"0x141A=1", "0x141B="});
  FirstOpening(false);
  const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  RunFor(false, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.visible(DTL_CTL_FONT) && d.enabled(DTL_CTL_FONT));
    const std::string page = d.listing();
    bool opened = false;
    if (d.enabled(DTL_CTL_ADDRESS)) {
      std::u16string told;
      zkAnswerBox(IDOK, [&](const ZkModalCall& box) { told = box.text; });
      const size_t calls = zk_modal_history().size();
      EXPECT_TRUE(d.click(DTL_CTL_FONT));
      EXPECT_EQ(zk_modal_history().size(), calls + 1);  // the box alone
      // Strings 739, 740 and 742 around the two settings' names.
      EXPECT_NE(told.find(u" is on but "), std::u16string::npos) << u16_to_utf8(told);
      EXPECT_TRUE(told.ends_with(u" is given.")) << u16_to_utf8(told);
      EXPECT_EQ(GetFocus(), d.item(DTL_CTL_ADDRESS));
    } else {
      ExpectDialog(kDetailDialogs[0], false, &opened);
      EXPECT_TRUE(d.click(DTL_CTL_FONT));
      EXPECT_TRUE(opened);
    }
    opened = false;
    ExpectDialog(kDetailDialogs[1], true, &opened);
    EXPECT_TRUE(d.focus(DTL_CTL_VERSION));
    EXPECT_TRUE(d.click(DTL_CTL_VERSION));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.listing(), page);
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});
  EXPECT_EQ(zkChangedOffsets(dataBefore, printerData), std::vector<std::size_t>{});
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, DetailEmptyAddress, ::testing::ValuesIn(Variants()), zkModelVariantName);

// One edit per dialog that has settings, on every variant.
struct DialogEdit {
  const char* name;
  bool header;
  int button;
  UINT tmpl;
  std::vector<std::string> settings;  // before the first opening
  int control;                        // clicked in the dialog
  std::vector<WORD> changed;          // the settings the tab's OK then changes
};

// With any edit the sheet's Apply makes the public fields follow the private
// settings: the fields mask, the TrueType option and the colour-adjustment mask.
constexpr WORD kFieldsMask = 0x0006, kTrueTypeOption = 0x0011, kAdjustMask = 0x0111;

void PrintTo(const DialogEdit& e, std::ostream* os) { *os << e.name; }

const DialogEdit kDialogEdits[] = {
    // The second radio: TrueType text downloaded as outlines.
    {"FontsTrueType", false, DTL_CTL_FONT, PRNDLG_FONT_TEMPLATE, {}, 1036,
     {kFieldsMask, kTrueTypeOption, kAdjustMask, kTrueType}},
    // The list shows the first item, the user name; printing it turns its bit
    // on (and so the flag word 0x0104 that holds the bit).
    {"HeaderUserName", true, kHeaderButton, HDR_TMPL, {"0x0510=0"}, 1369,
     {kFieldsMask, kTrueTypeOption, 0x0104, kAdjustMask, 0x0510}},
};

using DetailDialogEdits = DetailVariantCase<DialogEdit>;

TEST_P(DetailDialogEdits, AnEditReachesTheDevmodeWithTheTabsOkAndApplyKeepsIt) {
  const DialogEdit& edit = std::get<1>(GetParam());
  if (!edit.settings.empty()) Set(edit.settings);
  const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
  bool offered = false;
  int edited = BST_UNCHECKED;
  RunFor(edit.header, [&](ZkSheetDriver& d) {
    offered = d.visible(edit.button) && d.enabled(edit.button);
    if (!offered) {
      EXPECT_TRUE(d.cancel());
      return;
    }
    zkExpectDialog(edit.tmpl, [&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.visible(edit.control) && s.enabled(edit.control)) << s.listing();
      EXPECT_TRUE(s.click(edit.control));
      edited = s.checked(edit.control);
      EXPECT_TRUE(s.click(kDialogOk));
    });
    EXPECT_TRUE(d.click(edit.button));
    EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});  // nothing copied back yet
    EXPECT_TRUE(d.ok());
  });
  if (!offered) GTEST_SKIP() << "the variant does not offer the button";
  EXPECT_EQ(edited, BST_CHECKED);
  const std::vector<WORD> changed = zkChangedDdmIds(devmodeBefore, dataBefore, devmode, printerData);
  EXPECT_EQ(changed, edit.changed);

  // A second opening shows the edit in the dialog, and the tab's Apply keeps it.
  RunFor(edit.header, [&](ZkSheetDriver& d) {
    zkExpectDialog(edit.tmpl, [&](ZkSheetDriver& s) {
      EXPECT_EQ(s.checked(edit.control), BST_CHECKED);
      EXPECT_TRUE(s.click(kDialogOk));
    });
    EXPECT_TRUE(d.click(edit.button));
    EXPECT_TRUE(d.apply());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedDdmIds(devmodeBefore, dataBefore, devmode, printerData), edit.changed);
}

INSTANTIATE_TEST_SUITE_P(Models, DetailDialogEdits,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kDialogEdits)),
                         DetailDialogEdits::Name);

}  // namespace
