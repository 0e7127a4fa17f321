// Every dialog the Stamp tab's buttons open, on every model variant: the new
// and edit stamp dialogs (and the colour dialog of the new one), the header
// dialog, the form folder's file dialog and the marking tool. Where the
// button is shown and enabled, the dialog's Cancel leaves the tab, the
// devmode and the stores as they were (the tab's Apply staying off), and an
// OK without an edit leaves the tab's settings so that the tab's Cancel
// changes nothing; where the variant hides or disables the button a click
// opens nothing. One edit per dialog reaches the devmode through the tab's
// OK as exactly its own settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/common/stamp_record.h"
#include "core/settings/ddm_value.h"
#include "core/stores/stamp_store.h"
#include "platform/window/driver.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/docdetail/detail_tab.h"
#include "ui-pages/docstamp/stamp_page.h"
#include "ui-pages/doctest/changed_settings.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/doctest/store_snapshot.h"

// The test list names a variant, not its bytes.
static void PrintTo(const ZkModelVariant& v, std::ostream* os) { *os << v.name; }

namespace {

constexpr int kDialogCancel = 1091;
constexpr int kHeaderOk = 1092;
constexpr int kHeaderButton = 1091;
constexpr int kFormBrowse = 1540;

enum class Opens { dialog, fileDialog, tool };

constexpr const char16_t* kReplaceDefault = u"A stamp named Undefined exists. Replace it?";

struct StampDialog {
  const char* name;
  int button;
  Opens opens;
  UINT tmpl;
  int ok;        // the dialog's OK button
  int colour;    // 0, or the dialog's button whose colour dialog is driven (cancelled)
  // A new stamp starts with the default definition's name, which is stored:
  // OK asks before replacing it; answered Cancel, the dialog stays.
  const char16_t* okAsks;
};

const StampDialog kStampDialogs[] = {
    {"NewStamp", STP_CTL_NEW, Opens::dialog, STP_TMPL_EDIT, STP_CTL_OK, 0, kReplaceDefault},
    {"EditStamp", STP_CTL_EDIT, Opens::dialog, STP_TMPL_EDIT, STP_CTL_OK, 0, nullptr},
    {"StampColour", STP_CTL_NEW, Opens::dialog, STP_TMPL_EDIT, STP_CTL_OK, STP_CTL_FREE_COLOUR, kReplaceDefault},
    {"HeaderPrint", kHeaderButton, Opens::dialog, HDR_TMPL, kHeaderOk, 0, nullptr},
    {"FormFolder", kFormBrowse, Opens::fileDialog, 0, 0, 0, nullptr},
    {"MarkingTool", STP_CTL_MARKING, Opens::tool, 0, 0, 0, nullptr},
};

void PrintTo(const StampDialog& d, std::ostream* os) { *os << d.name; }

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  return all;
}

// The Stamp tab's test sheet on a model variant, the document printing a
// stamp of the user's store (so that Edit has one to open) and naming a form
// (so that the tab's OK takes the form controls where the model shows them).
class StampVariantSheet : public SheetTest {
 protected:
  void SetUpVariant(const ZkModelVariant& variant) {
    zkModelVariantEdits(variant, &sourceEdits);
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docstamp/stamp_model.txt"));
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    const char* b = std::getenv("ZK_BUILD_DIR");
    resources = std::make_unique<ZkSheetResources>(std::string(b != nullptr ? b : ".") +
                                                   "/ui-pages/docstamp/docstamp_test.qrs");
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(qzStamp_CreateDefaultStamps(printer, finfo), QZSTAMP_OK);
    const std::vector<BYTE> mine = Record(u"Mine", u"Mine text");
    ASSERT_EQ(qzStamp_Registration(printer, mine.data(), finfo), QZSTAMP_OK);
    ASSERT_TRUE(stp_PutRecord(mine.data(), devmode.data(), printerData.data()));
    Set({"0x0152=FORM1"});
  }
  // The stamp and header dialogs take a listed font for an unlisted one: one
  // OK of each (and the tab's) first leaves the document and the store with
  // what the dialogs keep.
  void Settle() {
    RunStamp([&](ZkSheetDriver& d) {
      zkExpectDialog(STP_TMPL_EDIT, [](ZkSheetDriver& s) { EXPECT_TRUE(s.click(STP_CTL_OK)); });
      EXPECT_TRUE(d.click(STP_CTL_EDIT)) << d.listing();
      zkExpectDialog(HDR_TMPL, [](ZkSheetDriver& s) { EXPECT_TRUE(s.click(kHeaderOk)); });
      EXPECT_TRUE(d.click(kHeaderButton)) << d.listing();
      EXPECT_TRUE(d.ok());
    });
  }
  LONG RunStamp(const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const list[] = {&uiWndInfoStamp, &uiWndInfoStampNew, &uiWndInfoStampEdit,
                                            &uiWndInfoHeaderPrint};
    ZkSheetOpen o = Open();
    o.list = list;
    o.count = 4;
    return zkTestSheetRun(o, body);
  }
  // A record of the first built-in stamp under another name and text.
  static std::vector<BYTE> Record(const std::u16string& name, const std::u16string& text) {
    std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
    EXPECT_TRUE(SetValueStampInfo(r.data(), QzStampValue[0]));
    std::memset(r.data() + STAMP_OFF_NAME, 0, STAMP_NAME_CHARS * 2);
    std::memset(r.data() + STAMP_OFF_TEXT, 0, STAMP_TEXT_CHARS * 2);
    std::memcpy(r.data() + STAMP_OFF_NAME, name.c_str(), name.size() * 2);
    std::memcpy(r.data() + STAMP_OFF_TEXT, text.c_str(), text.size() * 2);
    return r;
  }
  std::u16string StoredText(const std::u16string& name) {
    std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
    if (qzStamp_GetStampInfo(printer, name.c_str(), r.data(), FALSE, finfo) != QZSTAMP_OK) return u"(none)";
    return reinterpret_cast<const char16_t*>(r.data() + STAMP_OFF_TEXT);
  }
  std::u16string Text(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK);
    return v != 0 ? reinterpret_cast<const WCHAR*>(v) : u"";
  }
};

using Param = std::tuple<ZkModelVariant, StampDialog>;

std::string ParamName(const ::testing::TestParamInfo<Param>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
}

class StampDialogVariants : public StampVariantSheet, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override { SetUpVariant(std::get<0>(GetParam())); }
  const StampDialog& Dialog() const { return std::get<1>(GetParam()); }

  // Queues what the button opens, ended with its OK or Cancel; a dialog's
  // colour button is tried (and its colour dialog cancelled) first.
  void ExpectOpened(bool ok, bool* opened) {
    const StampDialog dialog = Dialog();
    if (dialog.opens == Opens::fileDialog) {
      zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, [opened](const ZkModalCall&) -> INT_PTR {
        *opened = true;
        return FALSE;
      });
      return;
    }
    if (dialog.opens == Opens::tool) return;  // no tool serves the test's model
    zkExpectDialog(dialog.tmpl, [dialog, ok, opened](ZkSheetDriver& d) {
      *opened = true;
      if (dialog.colour != 0) {
        ASSERT_TRUE(d.visible(dialog.colour) && d.enabled(dialog.colour)) << d.listing();
        const std::string before = d.listing();
        bool asked = false;
        zk_modal_expect(ZkModalMatch{ZkModal::colour, 0, {}}, [&asked](const ZkModalCall&) -> INT_PTR {
          asked = true;
          return FALSE;
        });
        EXPECT_TRUE(d.click(dialog.colour));
        EXPECT_TRUE(asked);
        EXPECT_EQ(d.listing(), before);
      }
      if (ok && dialog.okAsks != nullptr) {
        std::u16string asked;
        zkAnswerBox(IDCANCEL, [&asked](const ZkModalCall& box) { asked = box.text; });
        EXPECT_TRUE(d.click(dialog.ok));
        EXPECT_EQ(asked, dialog.okAsks);
        EXPECT_TRUE(d.click(kDialogCancel));
        return;
      }
      EXPECT_TRUE(d.click(ok ? dialog.ok : kDialogCancel)) << d.listing();
    });
  }
};

TEST_P(StampDialogVariants, CancelAndOkWithoutEditsChangeNothing) {
  const StampDialog& dialog = Dialog();
  Settle();
  const std::vector<BYTE> devmodeBefore = devmode, printerDataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  ASSERT_FALSE(storesBefore.empty());

  bool offered = false;
  RunStamp([&](ZkSheetDriver& d) {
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
    ExpectOpened(false, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.listing(), page);
    EXPECT_TRUE(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())).empty());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(printerData, printerDataBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  // The marking tool is offered only where a tool serves the model.
  if (dialog.opens == Opens::tool) {
    EXPECT_FALSE(offered);
  }
  if (!offered || dialog.opens != Opens::dialog) return;

  RunStamp([&](ZkSheetDriver& d) {
    const std::string page = d.listing();
    bool opened = false;
    ExpectOpened(true, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.listing(), page);
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(printerData, printerDataBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

// After the dialog's Cancel the tab's Apply stays off and its OK writes the
// devmode as an OK without the dialog does.
TEST_P(StampDialogVariants, CancelThenTheTabsOkKeepsTheDevmode) {
  const StampDialog& dialog = Dialog();
  Settle();
  const std::vector<BYTE> devmodeBefore = devmode, printerDataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  RunStamp([&](ZkSheetDriver& d) {
    if (!d.visible(dialog.button) || !d.enabled(dialog.button)) {
      EXPECT_TRUE(d.ok());
      return;
    }
    bool opened = false;
    ExpectOpened(false, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(d.applyEnabled());
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(printerData, printerDataBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, StampDialogVariants,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kStampDialogs)),
                         ParamName);

// One edit in each dialog: its OK and the tab's OK change exactly the edited
// settings; a second opening shows the edit, and its OK and the tab's Apply
// keep the devmode as it is.
struct StampEdit {
  const char* name;
  int button;
  UINT tmpl;
  int ok;
  std::function<void(ZkSheetDriver&)> edit;
  int reopen;  // the button of the second opening (a new stamp is edited then)
  std::function<void(ZkSheetDriver&)> shows;
  std::vector<WORD> changed;
};

void PrintTo(const StampEdit& e, std::ostream* os) { *os << e.name; }

const StampEdit kStampEdits[] = {
    {"EditText", STP_CTL_EDIT, STP_TMPL_EDIT, STP_CTL_OK,
     [](ZkSheetDriver& d) { EXPECT_TRUE(d.retype(STP_CTL_TEXT, u"New text")); },
     STP_CTL_EDIT, [](ZkSheetDriver& d) { EXPECT_EQ(d.text(STP_CTL_TEXT), u"New text"); }, {STP_DDM_TEXT}},
    {"NewStamp", STP_CTL_NEW, STP_TMPL_EDIT, STP_CTL_OK,
     [](ZkSheetDriver& d) {
       EXPECT_TRUE(d.retype(STP_CTL_NAME, u"Fresh"));
       EXPECT_TRUE(d.retype(STP_CTL_TEXT, u"Fresh text"));
     },
     STP_CTL_EDIT, [](ZkSheetDriver& d) { EXPECT_EQ(d.text(STP_CTL_NAME), u"Fresh"); },
     // The typed name and text, the list's line, and the default definition's
     // settings where they differ from the stamp printed before.
     {STP_DDM_NAME, STP_DDM_LIST, STP_DDM_TEXT, 0x012E, 0x0130, 0x0133, 0x013B, 0x013C, 0x013D, 0x013E}},
};

using EditParam = std::tuple<ZkModelVariant, StampEdit>;

std::string EditName(const ::testing::TestParamInfo<EditParam>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
}

class StampDialogEdits : public StampVariantSheet, public ::testing::WithParamInterface<EditParam> {
 protected:
  void SetUp() override { SetUpVariant(std::get<0>(GetParam())); }
};

TEST_P(StampDialogEdits, OkThenTheTabsOkChangesTheEditedSettingsOnly) {
  const StampEdit& e = std::get<1>(GetParam());
  Settle();
  const std::vector<BYTE> before = devmode, printerDataBefore = printerData;
  RunStamp([&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.visible(e.button) && d.enabled(e.button)) << d.listing();
    zkExpectDialog(e.tmpl, [&](ZkSheetDriver& s) {
      e.edit(s);
      EXPECT_TRUE(s.click(e.ok)) << s.listing();
    });
    EXPECT_TRUE(d.click(e.button));
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(zkChangedDdmIds(before, printerDataBefore, devmode, printerData), e.changed);
  const std::vector<BYTE> afterOk = devmode, printerDataAfterOk = printerData;
  const auto stores = zkStoreSnapshot(root.path());
  RunStamp([&](ZkSheetDriver& d) {
    zkExpectDialog(e.tmpl, [&](ZkSheetDriver& s) {
      e.shows(s);
      EXPECT_TRUE(s.click(e.ok));
    });
    EXPECT_TRUE(d.click(e.reopen));
    EXPECT_TRUE(d.apply());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedDdmIds(afterOk, printerDataAfterOk, devmode, printerData), std::vector<WORD>{});
  EXPECT_EQ(zkStoreChanges(stores, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, StampDialogEdits,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kStampEdits)),
                         EditName);

// The edit dialog renamed onto another stored stamp asks before replacing
// it: OK stores the edited stamp under that name (the stamp it was opened
// with stays) and the tab's OK prints it; Cancel keeps the dialog and the store.
class StampRename : public StampVariantSheet {
 protected:
  void SetUp() override { SetUpVariant(kZkModelVariants[0]); }
};

TEST_F(StampRename, OntoAStoredStampAsksAndOkReplacesIt) {
  Settle();
  ASSERT_EQ(qzStamp_Registration(printer, Record(u"Other", u"Other text").data(), finfo), QZSTAMP_OK);
  struct Answer {
    int button;
    std::u16string otherText;
    std::u16string printed;
  };
  const Answer answers[] = {{IDCANCEL, u"Other text", u"Mine"}, {IDOK, u"Mine text", u"Other"}};
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.button);
    std::u16string asked;
    RunStamp([&](ZkSheetDriver& d) {
      zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& s) {
        EXPECT_TRUE(s.retype(STP_CTL_NAME, u"Other"));
        zkAnswerBox(a.button, [&](const ZkModalCall& box) { asked = box.text; });
        EXPECT_TRUE(s.click(STP_CTL_OK));
        // Cancel keeps the dialog (it must be cancelled); OK ends it.
        if (a.button == IDCANCEL) {
          EXPECT_TRUE(s.click(kDialogCancel));
        }
      });
      EXPECT_TRUE(d.click(STP_CTL_EDIT));
      EXPECT_TRUE(d.ok());
    });
    EXPECT_EQ(asked, u"A stamp named Other exists. Replace it?");
    EXPECT_EQ(StoredText(u"Other"), a.otherText);
    EXPECT_EQ(StoredText(u"Mine"), u"Mine text");
    EXPECT_EQ(Text(STP_DDM_NAME), a.printed);
  }
}

}  // namespace
