// Every dialog the Paper tab's buttons open, on every model variant: where
// the button is shown and enabled its dialog's Cancel leaves the page, the
// devmode and the stores as they were and the sheet's Apply off, so that the
// tab's OK after it writes what the tab's OK alone writes; its OK without an
// edit leaves the page's settings so that the tab's Cancel changes nothing;
// where the variant hides or disables the button a click opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/window/driver.h"
#include "ui-pages/docfax/fax_usersize.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_poster.h"
#include "ui-pages/docpaper/docpaper_printtype.h"
#include "ui-pages/docpaper/docpaper_sheet.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/store_snapshot.h"
#include "ui-pages/favorites/favorite_adddlg.h"
#include "ui-pages/favorites/favorite_editdlg.h"

namespace {

constexpr int kDialogOk = 1092;
constexpr int kDialogCancel = 1091;

struct PaperDialog {
  const char* name;
  int button;
  UINT tmpl;  // 0: the margin sheet
  // A print type's dialog refuses an empty required field at OK and at
  // Cancel puts the print type back to normal: the print type (its line of
  // the list), the settings and the edits typed and OKed once before the
  // runs make its job complete.
  int printType;
  std::vector<std::string> settings;
  std::vector<std::pair<int, std::u16string>> edits;
  bool okRefusedWithoutEdits;  // the add dialog needs a name: OK tells so and stays
};

const PaperDialog kPaperDialogs[] = {
    {"UserSize", DOCPAPER_USERSIZE_BTN, UPD_TMPL, 0, {}, {}, false},
    {"PosterBooklet", DOCPAPER_POSTER_BTN, DOCPAPER_TMPL_POSTER, 0, {}, {}, false},
    {"FavouriteAdd", DOCPAPER_FAV_ADD, FAVDLG_ADD_TEMPLATE, 0, {}, {}, true},
    {"FavouriteEdit", DOCPAPER_FAV_EDIT, FAVDLG_EDIT_TEMPLATE, 0, {}, {}, false},
    {"Margins", DOCPAPER_MARGIN_BTN, 0, 0, {}, {}, false},
    {"SecurePrint", DOCPAPER_PRINTTYPE_BTN, DOCPAPER_TMPL_SECURE, 1, {"0x110E=4"},
     {{DOCPAPER_USERID, u"x"}, {DOCPAPER_PASSWORD, u"0000"}}, false},
    {"SamplePrint", DOCPAPER_PRINTTYPE_BTN, DOCPAPER_TMPL_SAMPLE, 2, {"0x110E=4", "0x1409=x"}, {}, false},
    {"MailboxPrint", DOCPAPER_PRINTTYPE_BTN, DOCPAPER_TMPL_MAILBOX, 3, {},
     {{DOCPAPER_BOXNUMBER, u"1"}, {DOCPAPER_DOCNAME, u"report"}}, false},
    {"DelayedPrint", DOCPAPER_PRINTTYPE_BTN, DOCPAPER_TMPL_DELAY, 4, {}, {}, false},
};

void PrintTo(const PaperDialog& d, std::ostream* os) { *os << d.name; }

// "offset: before -> after" for every byte that differs, and a size change.
std::vector<std::string> DevmodeChanges(const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  std::vector<std::string> out;
  if (before.size() != after.size())
    out.push_back("size " + std::to_string(before.size()) + " -> " + std::to_string(after.size()));
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i])
      out.push_back(std::to_string(i) + ": " + std::to_string(before[i]) + " -> " + std::to_string(after[i]));
  return out;
}

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  return all;
}

using Param = std::tuple<ZkModelVariant, PaperDialog>;

std::string ParamName(const ::testing::TestParamInfo<Param>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
}

class PaperDialogVariants : public DocPageSheet, public ::testing::WithParamInterface<Param> {
 public:
  PaperDialogVariants() { Variant({std::get<0>(GetParam()).low, std::get<0>(GetParam()).high}); }

  // Queues the dialog (or the margin sheet), ended with its OK or Cancel.
  void ExpectDialog(const PaperDialog& dialog, bool ok, bool* opened) {
    auto end = [ok, opened, refused = ok && dialog.okRefusedWithoutEdits](ZkSheetDriver& s, bool sheet) {
      *opened = true;
      if (refused) {
        std::u16string told;
        docpageAnswer(IDOK, &told);
        EXPECT_TRUE(s.click(kDialogOk));
        EXPECT_TRUE(IsWindow(s.page()));
        EXPECT_FALSE(told.empty());
        EXPECT_TRUE(s.click(kDialogCancel));
      } else if (sheet)
        EXPECT_TRUE(ok ? s.ok() : s.cancel()) << s.listing();
      else
        EXPECT_TRUE(s.click(ok ? kDialogOk : kDialogCancel)) << s.listing();
    };
    if (dialog.tmpl == 0)
      zkExpectSheet([end](ZkSheetDriver& s) { end(s, true); });
    else
      zkExpectDialog(dialog.tmpl, [end](ZkSheetDriver& s) { end(s, false); });
  }
};

TEST_P(PaperDialogVariants, CancelAndOkWithoutEditsChangeNothing) {
  const PaperDialog& dialog = std::get<1>(GetParam());
  if (!dialog.settings.empty()) Set(dialog.settings);
  // The first opening stores the device description's favourites; a print
  // type is chosen there where the variant offers it, its dialog filled.
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    if (dialog.printType == 0 || !d.select(DOCPAPER_PRINTTYPE, dialog.printType) || !d.enabled(dialog.button)) {
      EXPECT_TRUE(d.cancel());
      return;
    }
    zkExpectDialog(dialog.tmpl, [&](ZkSheetDriver& s) {
      for (const auto& [id, text] : dialog.edits) EXPECT_TRUE(s.retype(id, text)) << id;
      EXPECT_TRUE(s.click(kDialogOk));
    });
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_EQ(d.value(DOCPAPER_PRINTTYPE_ID), static_cast<DWORD>(dialog.printType));
    EXPECT_TRUE(d.ok());
  });
  const std::vector<BYTE> devmodeBefore = devmode;
  const auto storesBefore = zkStoreSnapshot(root.path());
  ASSERT_FALSE(storesBefore.empty());

  bool offered = false;
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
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
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.listing(), page);
    EXPECT_FALSE(d.applyEnabled()) << "a Cancel of the dialog marks nothing changed";
    EXPECT_TRUE(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())).empty());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  if (!offered) return;

  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    const std::string page = d.listing();
    bool opened = false;
    ExpectDialog(dialog, true, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.listing(), page);
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(devmode, devmodeBefore);
  EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});

  // The tab's OK after a Cancel of the dialog writes what its OK alone writes
  // (OK derives public fields and the adjusted-object mask, so both differ
  // from the opening).
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
  const std::vector<BYTE> devmodeOk = devmode;
  const auto storesOk = zkStoreSnapshot(root.path());
  devmode = devmodeBefore;
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    bool opened = false;
    ExpectDialog(dialog, false, &opened);
    EXPECT_TRUE(d.click(dialog.button));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(d.applyEnabled());
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(DevmodeChanges(devmodeOk, devmode), std::vector<std::string>{});
  EXPECT_EQ(zkStoreChanges(storesOk, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Models, PaperDialogVariants,
                         ::testing::Combine(::testing::ValuesIn(Variants()), ::testing::ValuesIn(kPaperDialogs)),
                         ParamName);

}  // namespace
