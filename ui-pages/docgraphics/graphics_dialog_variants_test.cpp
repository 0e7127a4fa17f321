// Every dialog the Graphics tab's buttons open, on every model variant: the
// colour sheet at each of its pages and the profile pages' file dialogs.
// Where the button is shown and enabled, its dialog's Cancel leaves the tab,
// the devmode and the stores as they were, and an OK without an edit (after
// a look at every page of the sheet) leaves the tab's settings so that the
// tab's Cancel changes nothing; where the variant hides or disables the
// button a click opens nothing. One edit per dialog reaches the devmode
// through the tab's OK as exactly its own settings.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/window/driver.h"
#include "ui-pages/docgraphics/graphics_balance.h"
#include "ui-pages/docgraphics/graphics_icc.h"
#include "ui-pages/docgraphics/graphics_tab.h"
#include "ui-pages/docgraphics/graphics_test_support.h"
#include "ui-pages/doctest/changed_settings.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/store_snapshot.h"

// The test list names a variant, not its bytes.
static void PrintTo(const ZkModelVariant& v, std::ostream* os) { *os << v.name; }

namespace {

constexpr int kColourAdjust = 1087;
constexpr int kColourBalance = 1091;
constexpr int kProfiles = 1088;
constexpr int kBrowseMonitor = 1000;
constexpr int kBrowseImage = 1001;

struct GraphicsDialog {
  const char* name;
  int button;  // on the tab
  int page;    // the colour sheet's page the button opens it at
  int browse;  // 0, or the Browse button of that page whose file dialog is driven
};

const GraphicsDialog kGraphicsDialogs[] = {
    {"ColourAdjustment", kColourAdjust, 0, 0},
    {"ColourBalance", kColourBalance, 1, 0},
    {"IccProfiles", kProfiles, 2, 0},
    {"MonitorProfileFile", kProfiles, 2, kBrowseMonitor},
    {"ImageProfileFile", kProfiles, 2, kBrowseImage},
};

void PrintTo(const GraphicsDialog& d, std::ostream* os) { *os << d.name; }

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  return all;
}

using Param = std::tuple<ZkModelVariant, GraphicsDialog>;

std::string ParamName(const ::testing::TestParamInfo<Param>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
}

class GraphicsDialogVariants : public GraphicsSheet, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    zkModelVariantEdits(std::get<0>(GetParam()), &sourceEdits);
    GraphicsSheet::SetUp();
  }
  const GraphicsDialog& Dialog() const { return std::get<1>(GetParam()); }

  // Queues the colour sheet: it must open at the dialog's page; there the
  // file dialog (cancelled) is driven where the page offers its Browse
  // button, an OK first looks at every page; then the sheet ends.
  void ExpectColourSheet(bool ok, bool* opened) {
    const GraphicsDialog dialog = Dialog();
    zkExpectSheet([dialog, ok, opened](ZkSheetDriver& s) {
      *opened = true;
      EXPECT_EQ(s.current(), dialog.page);
      if (dialog.browse != 0) {
        if (s.visible(dialog.browse) && s.enabled(dialog.browse)) {
          bool asked = false;
          zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, [&asked](const ZkModalCall&) -> INT_PTR {
            asked = true;
            return FALSE;
          });
          EXPECT_TRUE(s.click(dialog.browse));
          EXPECT_TRUE(asked);
        } else {
          const size_t calls = zk_modal_history().size();
          EXPECT_FALSE(s.click(dialog.browse));
          EXPECT_EQ(zk_modal_history().size(), calls);
        }
      }
      if (ok) {
        const std::string page = s.listing();
        for (int p = 0; p < s.pageCount(); ++p) EXPECT_TRUE(s.tab(p)) << p;
        EXPECT_TRUE(s.tab(dialog.page));
        EXPECT_EQ(s.listing(), page);
      }
      EXPECT_TRUE(ok ? s.ok() : s.cancel()) << s.listing();
    });
  }
};

TEST_P(GraphicsDialogVariants, CancelAndOkWithoutEditsChangeNothing) {
  const GraphicsDialog& dialog = Dialog();
  RunPages([&](ZkSheetDriver& d) { EXPECT_TRUE(d.cancel()); });
  const std::vector<BYTE> devmodeBefore = devmode, printerDataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  ASSERT_FALSE(storesBefore.empty());

  bool offered = false;
  RunPages([&](ZkSheetDriver& d) {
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
    ExpectColourSheet(false, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.listing(), page);
    EXPECT_TRUE(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())).empty());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(printerData, printerDataBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  if (!offered) return;

  RunPages([&](ZkSheetDriver& d) {
    const std::string page = d.listing();
    bool opened = false;
    ExpectColourSheet(true, &opened);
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
TEST_P(GraphicsDialogVariants, CancelThenTheTabsOkKeepsTheDevmode) {
  const GraphicsDialog& dialog = Dialog();
  // A first OK settles the public fields an OK derives.
  RunPages([&](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
  const std::vector<BYTE> devmodeBefore = devmode, printerDataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  RunPages([&](ZkSheetDriver& d) {
    if (!d.visible(dialog.button) || !d.enabled(dialog.button)) {
      EXPECT_TRUE(d.ok());
      return;
    }
    bool opened = false;
    ExpectColourSheet(false, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(d.applyEnabled());
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(printerData, printerDataBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, GraphicsDialogVariants,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kGraphicsDialogs)),
                         ParamName);

// One edit in each page of the colour sheet: OK there and the tab's OK
// change exactly the edited settings; a second opening shows the edit, and
// its OK and the tab's Apply keep the devmode as it is.
struct GraphicsEdit {
  const char* name;
  int button;
  std::function<void(ZkSheetDriver&)> edit;
  std::function<void(ZkSheetDriver&)> shows;  // on the second opening
  std::vector<WORD> changed;
};

void PrintTo(const GraphicsEdit& e, std::ostream* os) { *os << e.name; }

const GraphicsEdit kGraphicsEdits[] = {
    {"Lightness", kColourAdjust, [](ZkSheetDriver& s) {
       EXPECT_TRUE(s.retype(1094, u"5"));
       EXPECT_TRUE(s.focus(1099));
     },
     [](ZkSheetDriver& s) { EXPECT_EQ(s.text(1094), u"5"); }, {0x0112}},
    {"BalanceOn", kColourBalance, [](ZkSheetDriver& s) { EXPECT_TRUE(s.click(CLB_CTL_ON)); },
     [](ZkSheetDriver& s) { EXPECT_EQ(s.checked(CLB_CTL_ON), BST_CHECKED); }, {0x0105, CLB_DDM_ON}},  // the flag and the flag word holding it
    {"StandardImageProfile", kProfiles, [](ZkSheetDriver& s) { EXPECT_TRUE(s.select(ICC_CTL_IMAGE, 0)); },
     [](ZkSheetDriver& s) { EXPECT_EQ(s.selection(ICC_CTL_IMAGE), 0); },
     {0x0104, ICC_DDM_IMAGE_ON, ICC_DDM_IMAGE_BUILTIN}},  // both flags and their flag word
};

using EditParam = std::tuple<ZkModelVariant, GraphicsEdit>;

std::string EditName(const ::testing::TestParamInfo<EditParam>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
}

class GraphicsDialogEdits : public GraphicsSheet, public ::testing::WithParamInterface<EditParam> {
 protected:
  void SetUp() override {
    zkModelVariantEdits(std::get<0>(GetParam()), &sourceEdits);
    GraphicsSheet::SetUp();
  }
};

TEST_P(GraphicsDialogEdits, OkThenTheTabsOkChangesTheEditedSettingsOnly) {
  const GraphicsEdit& e = std::get<1>(GetParam());
  // A first OK settles the public fields an OK derives.
  RunPages([&](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
  const std::vector<BYTE> before = devmode, printerDataBefore = printerData;
  RunPages([&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.visible(e.button) && d.enabled(e.button)) << d.listing();
    zkExpectSheet([&](ZkSheetDriver& s) {
      e.edit(s);
      EXPECT_TRUE(s.ok()) << s.listing();
    });
    EXPECT_TRUE(d.click(e.button));
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(zkChangedDdmIds(before, printerDataBefore, devmode, printerData), e.changed);
  const std::vector<BYTE> afterOk = devmode, printerDataAfterOk = printerData;
  const auto stores = zkStoreSnapshot(root.path());
  RunPages([&](ZkSheetDriver& d) {
    zkExpectSheet([&](ZkSheetDriver& s) {
      e.shows(s);
      EXPECT_TRUE(s.ok());
    });
    EXPECT_TRUE(d.click(e.button));
    EXPECT_TRUE(d.apply());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedDdmIds(afterOk, printerDataAfterOk, devmode, printerData), std::vector<WORD>{});
  EXPECT_EQ(zkStoreChanges(stores, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, GraphicsDialogEdits,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kGraphicsEdits)),
                         EditName);

}  // namespace
