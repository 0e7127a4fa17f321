// The initial-settings tab run headless: the owner name shown by
// configuration and mode (the computed name read-only), the sub-dialog
// buttons, and what a user without change permission may still use.
#include "ui-pages/printer/prn_inittab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/devmode/dme_table.h"
#include "platform/base/unicode.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/printer/prn_test_models.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_userpaper.h"

namespace {

// Falls back to the current directory when the build directory is not set in the environment.
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/printer/" + name;
}


// Opens the page on a model extended with owner records, under a fixed user and computer name so
// that the computed owner name is known.
class InitTab : public SheetTest {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp, which builds the model from the edited source. The
    // records are inserted directly after item 29.
    sourceEdits = {{"item 29 \"http://printer.example/setup\"",
                    std::string("item 29 \"http://printer.example/setup\"\n") + kOwnerRecords}};
    SheetTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here before its results are used.
    if (HasFatalFailure()) return;
    // Releases the base fixture's resources before the printer's own are loaded, so the two sets
    // are not alive together.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("printer_test.qrs"));
    ASSERT_TRUE(resources->ok());
    zk_identity_set_user(u"alice");
    zk_identity_set_computer(u"OFFICE7");
    // With 0x1453 at 0 the owner field would be disabled, and the tests below expect to use it.
    Set({"0x1453=1"});
  }
  // Runs the body on a freshly opened sheet; settings changed with Set beforehand are what the
  // page starts from. The driver's state is checked after the body, so a failed step inside it is
  // not missed.
  void RunTab(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = uiWndInfoList_Init;
    o.count = 3;
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      body(s);
      EXPECT_TRUE(s.ok());
    });
  }
};

TEST_F(InitTab, TheOwnerNameFollowsConfigurationAndMode) {
  RunTab([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.text(PRNDLG_INIT_OWNER), u"alice\\OFFICE7");
    EXPECT_TRUE(s.enabled(PRNDLG_INIT_OWNER));
    EXPECT_NE(GetWindowLongW(s.item(PRNDLG_INIT_OWNER), GWL_STYLE) & ES_READONLY, 0) << "the computed name is read-only";
    ASSERT_TRUE(s.select(PRNDLG_INIT_MODE, 1));
    EXPECT_EQ(s.text(PRNDLG_INIT_OWNER), u"ownerA");
    // The mode just chosen belongs to configuration A. B reads its own mode from 0x143A, which is
    // still 0.
    ASSERT_TRUE(s.select(3474, 1));
    EXPECT_EQ(s.text(PRNDLG_INIT_OWNER), u"alice\\OFFICE7") << "configuration B starts in the computed mode";
    ASSERT_TRUE(s.select(PRNDLG_INIT_MODE, 1));
    EXPECT_EQ(s.text(PRNDLG_INIT_OWNER), u"ownerB");
    zkSavePagePng(s.page(), "ui-pages/printer", "initial-settings-tab.png");
  });
}

TEST_F(InitTab, TheSubDialogButtonsOpenTheirDialogsAlsoWithoutPermission) {
  permission = false;
  RunTab([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.enabled(PRNDLG_INIT_FONTSUBST));
    EXPECT_TRUE(s.enabled(PRNDLG_INIT_PAPERS));
    // Configuration A is chosen and the model has no accounting, so these fields are locked.
    EXPECT_FALSE(s.enabled(PRNDLG_INIT_MODE));
    EXPECT_FALSE(s.enabled(PRNDLG_INIT_OWNER));
    // The expectation comes before the click, because the dialog opens and closes inside it.
    zkExpectDialog(PRNDLG_FONTSUBST_TEMPLATE, [](ZkSheetDriver& d) { d.click(PRNDLG_FS_CANCEL); });
    ASSERT_TRUE(s.click(PRNDLG_INIT_FONTSUBST));
    zkExpectDialog(PRNDLG_USERPAPER_TEMPLATE, [](ZkSheetDriver& d) { d.click(1305); });
    ASSERT_TRUE(s.click(PRNDLG_INIT_PAPERS));
  });
}

// Modes 4 and 6 send 9 characters of their own with the name: a stored name
// longer than the device's maximum less 9 asks whether to shorten it. OK
// cuts it; Cancel puts the mode back.
TEST_F(InitTab, ModesFourAndSixAskToShortenALongOwnerName) {
  const std::u16string longName = u"abcdefghijklmnopqrstuvwxy";  // 25 of 31, 22 allowed
  struct Case {
    int modeLine;  // 2: mode 4, 3: mode 6
    int answer;
    DWORD mode;
    std::u16string name;
  };
  const Case cases[] = {
      {2, IDOK, 4, longName.substr(0, 22)},
      {3, IDOK, 6, longName.substr(0, 22)},
      {2, IDCANCEL, 0, longName},
  };
  for (const Case& c : cases) {
    // Starts every case from mode 0 and the full name, since the case before may have cut the name
    // or changed the mode.
    Set({"0x1407=0", "0x1401=abcdefghijklmnopqrstuvwxy"});
    std::u16string shown;
    RunTab([&](ZkSheetDriver& s) {
      // The answer is set up before the selection, because the box appears while the selection is
      // being handled.
      zkAnswerBox(c.answer, [&](const ZkModalCall& call) { shown = call.text; });
      ASSERT_TRUE(s.select(PRNDLG_INIT_MODE, c.modeLine));
      EXPECT_NE(shown.find(longName), std::u16string::npos) << "message 492 names the stored name";
      EXPECT_EQ(s.value(0x1407), c.mode);
      EXPECT_EQ(s.selection(PRNDLG_INIT_MODE), c.answer == IDOK ? c.modeLine : 0);
      EXPECT_EQ(s.textValue(0x1401), c.name);
    });
    // Guards against a case that passes without the question having been asked.
    EXPECT_FALSE(shown.empty()) << c.modeLine << " " << c.answer;
  }
  // A name within the limit asks nothing.
  Set({"0x1407=0", "0x1401=short"});
  // Five characters are well under the limit of 22, so no answer is prepared and the mode is
  // simply kept.
  RunTab([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.select(PRNDLG_INIT_MODE, 2));
    EXPECT_EQ(s.value(0x1407), 4u);
    EXPECT_EQ(s.textValue(0x1401), u"short");
  });
}

// The emulation switch is shown only where the pre-configuration file
// enables its devmode-extension section.
TEST_F(InitTab, TheEmulationSwitchFollowsThePreConfigurationFile) {
  RunTab([&](ZkSheetDriver& s) { EXPECT_FALSE(s.visible(3480)) << "no pre-configuration file"; });
  // The explicit zero and the literal's own terminator together end the section with two zeros,
  // which closes its list of entries.
  finfo->dme = DMETbl_CreateFromSection(u"paper.property=2\0");
  ASSERT_NE(finfo->dme, nullptr);
  RunTab([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.visible(3480));
    EXPECT_TRUE(s.enabled(3480));
  });
}

}  // namespace
