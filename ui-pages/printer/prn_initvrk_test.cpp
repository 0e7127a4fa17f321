// The job-accounting variant of the initial-settings tab and its detail
// dialog run headless on a job-accounting variant of the model: when the
// detail button is usable, the billing password minimum refused at OK, the
// detail dialog read-only without permission on configuration A, and the
// defaults that keep the per-user settings on configuration A.
#include "ui-pages/printer/prn_initvrk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>

#include "core/common/qzlib_password.h"
#include "core/settings/ddm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "platform/window/jobowner.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/printer/prn_test_models.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/jobacct/vrk_dialog.h"
#include "ui-pages/jobacct/vrk_popup.h"

namespace {

// Falls back to the current directory when ZK_BUILD_DIR is not set, so a run by hand has to start
// where ui-pages/printer can be found.
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/printer/" + name;
}


class InitVrk : public SheetTest {
 protected:
  // The source edits are queued before the base setup and the resources swapped after it. The
  // first edit turns 0x00400000 into 0x02400000, which adds bit 25 and keeps bit 22. The second
  // puts the accounting records right behind item 29.
  void SetUp() override {
    sourceEdits.push_back({"item 26 0x00400000", "item 26 0x02400000"});
    sourceEdits.push_back({"item 29 \"http://printer.example/setup\"",
                           std::string("item 29 \"http://printer.example/setup\"\n") + kAccountingRecords});
    SheetTest::SetUp();
    // A fatal assertion in the base setup only returns from that function, so without this check
    // the setup would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    // The base's resources are destroyed first. Assigning the new object alone would build it
    // while the old one still exists.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("printer_test.qrs"));
    ASSERT_TRUE(resources->ok());
    Set({"0x1453=1", "0x1454=1", "0x110E=4"});
  }
  // Opens the sheet with the accounting list instead of the default one. The count has to match
  // the four entries of uiWndInfoList_InitVRK, and the driver's own state is checked once the body
  // has run.
  void RunTab(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = uiWndInfoList_InitVRK;
    o.count = 4;
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      body(s);
      EXPECT_TRUE(s.ok());
    });
  }
  // Reads a setting that is stored encoded and returns its clear text. A failed read, a null value
  // and a failed decoding all give "?", so none of them can pass for an empty password.
  std::u16string Decoded(const std::vector<BYTE>& data, WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (ddm_GetValue(id, devmode.data(), data.data(), &type, &size, &v) != DDM_OK || v == 0) return u"?";
    WCHAR* clear = nullptr;
    if (!qzlib_EncodeOrDecodeData(QZLIB_DECODE, reinterpret_cast<const WCHAR*>(v), &clear) || clear == nullptr)
      return u"?";
    // The decoder hands over a buffer that has to be freed with GlobalFree, so the text is copied
    // out first.
    std::u16string out = clear;
    GlobalFree(clear);
    return out;
  }
};

// Rows one and three differ only in 0x1454, and rows three and four only in 0x110F. With 0x1454
// off, the value 2 leaves the button usable and 3 does not.
TEST_F(InitVrk, TheDetailButtonIsUsableOnlyWhenTheJobAsksForAccounting) {
  struct Case {
    const char* popup;
    const char* policy;
    const char* kind;
    bool enabled;
  };
  const Case cases[] = {{"0x1453=1", "0x1454=1", "0x110F=3", true},
                        {"0x1453=0", "0x1454=1", "0x110F=0", false},
                        {"0x1453=1", "0x1454=0", "0x110F=3", false},
                        {"0x1453=1", "0x1454=0", "0x110F=2", true}};
  for (const Case& c : cases) {
    // All three settings are written for each row, so nothing carries over from the row before.
    Set({c.popup, c.policy, c.kind});
    RunTab([&](ZkSheetDriver& s) {
      EXPECT_EQ(s.enabled(PRNDLG_INITVRK_DETAIL), c.enabled) << c.popup << " " << c.policy << " " << c.kind;
      if (c.enabled) zkSavePagePng(s.page(), "ui-pages/printer", "initial-settings-accounting-tab.png");
    });
  }
}

TEST_F(InitVrk, ABillingPasswordShorterThanTheMinimumIsRefusedAtOk) {
  const std::vector<BYTE> before = printerData;
  RunTab([&](ZkSheetDriver& s) {
    // The steps for the detail dialog are registered before the click that opens it, because they
    // have to run while that dialog is up.
    zkExpectDialog(PRNDLG_VRKDETAIL_TEMPLATE, [&](ZkSheetDriver& d) {
      // The ID comes first because the password field is usable only with a billing user ID.
      // Moving the focus then leaves the ID field before the enabled state is checked.
      ASSERT_TRUE(d.type(PRNDLG_VRKDETAIL_BILLING_ID, u"biller"));
      ASSERT_TRUE(d.focus(PRNDLG_VRKDETAIL_BILLING_PASSWORD));
      EXPECT_TRUE(d.enabled(PRNDLG_VRKDETAIL_BILLING_PASSWORD));
      ASSERT_TRUE(d.type(PRNDLG_VRKDETAIL_BILLING_PASSWORD, u"123"));
      bool asked = false;
      // The answer to the message box is set up before OK is clicked, and its callback is the
      // proof that the box appeared.
      zkAnswerBox(IDOK, [&](const ZkModalCall&) { asked = true; });
      d.click(PRNDLG_VRKDETAIL_OK);
      EXPECT_TRUE(asked) << "three characters are below the minimum of four";
      zkSavePagePng(d.page(), "ui-pages/printer", "job-accounting-detail-dialog.png");
      // The refusal left the dialog open, so the same field can be filled again. Four characters
      // are exactly the minimum, and the second OK goes through.
      ASSERT_TRUE(d.retype(PRNDLG_VRKDETAIL_BILLING_PASSWORD, u"1234"));
      d.click(PRNDLG_VRKDETAIL_OK);
    });
    ASSERT_TRUE(s.click(PRNDLG_INITVRK_DETAIL));
  });
  EXPECT_EQ(Decoded(printerData, 0x143D), u"1234") << "stored encoded";
}

TEST_F(InitVrk, WithoutPermissionConfigurationAsDetailsAreReadOnly) {
  permission = false;
  Set({"0x142B=0"});
  RunTab([&](ZkSheetDriver& s) {
    zkExpectDialog(PRNDLG_VRKDETAIL_TEMPLATE, [&](ZkSheetDriver& d) {
      for (int c : {1061, 1343, 1347, PRNDLG_VRKDETAIL_BILLING_ID, PRNDLG_VRKDETAIL_BILLING_PASSWORD, 3525, 3526, 3527,
                    3521, 3524, PRNDLG_VRKDETAIL_OK, PRNDLG_VRKDETAIL_DEFAULT})
        EXPECT_FALSE(d.enabled(c)) << c;
      EXPECT_FALSE(d.visible(PRNDLG_VRKDETAIL_ACCOUNT));
      // OK is among the disabled controls, so the dialog is left through 1091.
      d.click(1091);
    });
    ASSERT_TRUE(s.click(PRNDLG_INITVRK_DETAIL));
  });
}

TEST_F(InitVrk, DefaultsKeepThePerUserSettingsOnConfigurationAAndResetOnlyThemOnB) {
  // 0x142E is configuration A's account ID; 0x142F, B's, is one of the user's own settings.
  struct Case {
    const char* config;
    const char16_t* accountA;
    const char16_t* accountB;
  };
  for (const Case& c : {Case{"0x142B=0", u"", u"acct8"}, Case{"0x142B=1", u"acct7", u""}}) {
    // Both accounts are filled in both cases, so a reset that clears too much shows as well as one
    // that clears too little. On A acct7 goes and acct8 stays; on B it is the other way round.
    Set({c.config, "0x142E=acct7", "0x142F=acct8"});
    RunTab([&](ZkSheetDriver& s) {
      zkExpectDialog(PRNDLG_VRKDETAIL_TEMPLATE, [&](ZkSheetDriver& d) {
        d.click(PRNDLG_VRKDETAIL_DEFAULT);
        EXPECT_EQ(d.textValue(0x142E), c.accountA) << c.config;
        EXPECT_EQ(d.textValue(0x142F), c.accountB) << c.config;
        d.click(1091);
      });
      ASSERT_TRUE(s.click(PRNDLG_INITVRK_DETAIL));
    });
  }
}

// A model that offers the outside job-owner tool (capability bit 43) with
// the tool registered: the sheet knows the tool is there.
class InitVrkTool : public InitVrk {
 protected:
  // The list is assigned here, not appended to, so this has to come before InitVrk::SetUp adds its
  // own edits. Going from 0x00000003 to 0x00000803 sets bit 11, which is capability bit 43 counted
  // from 32.
  void SetUp() override {
    sourceEdits = {{"item 39 [0x00000003]", "item 39 [0x00000803]"}, {"format    0x500", "format    0x1600"}};
    zk_jobowner_install({"UserID=alice", "AccountID=TOOL5566", "Password=ToolPw9"});
    InitVrk::SetUp();
  }
  // Undoes the setup in reverse: the sheet goes first, then the tool it was set up with.
  void TearDown() override {
    InitVrk::TearDown();
    zk_jobowner_remove();
  }
};

TEST_F(InitVrkTool, WithTheToolTheDetailButtonIsUsableOnlyWhileTheToolIsNotUsed) {
  for (const auto& [tool, enabled] : {std::pair{"0x1442=1", false}, std::pair{"0x1442=0", true}}) {
    // The first three values are those that make the button usable without the tool, so 0x1442
    // alone decides the result here.
    Set({"0x1453=1", "0x1454=1", "0x110F=3", tool});
    RunTab([&](ZkSheetDriver& s) {
      UiData* uiData = uiGetUiData(s.page());
      ASSERT_NE(uiData, nullptr);
      EXPECT_EQ(uiData->enableAltVRK, 1u) << "the sheet found the registered tool";
      EXPECT_EQ(s.enabled(PRNDLG_INITVRK_DETAIL), enabled) << tool;
    });
  }
}

// With every trace bit on, the whole run of a job's accounting leaves no
// secret in the trace log: the account ID and billing password typed in the
// detail dialog, the values the job-owner tool returns, the password typed in
// the popup, clear or encoded, through the job's devmode and printer-data dumps.
TEST_F(InitVrkTool, NoTypedOrReturnedSecretReachesTheTraceLogWithEveryTraceBitOn) {
  const char* const ids[] = {"0x142E", "0x142F", "0x143B", "0x143D", "0x143E", "0x1436",
                             "0x1437", "0x1438", "0x1440", "0x1441", "0x1420", "0x1428"};
  std::string cfg = "[LOG]\r\nLog=0x7FFFFFFF\r\n";
  for (const char* id : ids) cfg += std::string("LOGOUT.DDMID=") + id + "\r\n";
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", cfg));
  // The trace settings are taken up again after the file is written, so that the new mask and ID
  // list apply to what follows.
  Logout_SetLogoutStatus();
  // Returns the text as it is stored, without decoding it, so that the encoded form of a password
  // can be searched for too. A failed read gives an empty string.
  auto stored = [&](WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v) != DDM_OK || v == 0) return std::string();
    return u16_to_utf8(reinterpret_cast<const WCHAR*>(v));
  };
  // These are the clear texts known beforehand. The stored forms are added below as the steps
  // produce them.
  std::vector<std::string> secrets = {"ACC4411", "779911", "TOOL5566", "ToolPw9", "Pw5566"};

  // The detail dialog: the account ID and the billing password typed.
  Set({"0x1442=0", "0x142B=0", "0x110F=0"});
  RunTab([&](ZkSheetDriver& s) {
    zkExpectDialog(PRNDLG_VRKDETAIL_TEMPLATE, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.visible(PRNDLG_VRKDETAIL_ACCOUNT)) << d.listing();
      ASSERT_TRUE(d.retype(PRNDLG_VRKDETAIL_ACCOUNT, u"ACC4411"));
      ASSERT_TRUE(d.type(PRNDLG_VRKDETAIL_BILLING_ID, u"biller"));
      ASSERT_TRUE(d.focus(PRNDLG_VRKDETAIL_BILLING_PASSWORD));
      ASSERT_TRUE(d.type(PRNDLG_VRKDETAIL_BILLING_PASSWORD, u"779911"));
      d.click(PRNDLG_VRKDETAIL_OK);
    });
    ASSERT_TRUE(s.click(PRNDLG_INITVRK_DETAIL));
  });
  ASSERT_EQ(Decoded(printerData, 0x143D), u"779911");
  EXPECT_EQ(stored(0x142E), "ACC4411");
  secrets.push_back(stored(0x143D));

  // The job-owner tool gives the job its values.
  Set({"0x1442=1"});
  ASSERT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, FALSE, OpenVRKDialog));
  EXPECT_EQ(stored(0x1438), "TOOL5566");
  for (WORD id : {0x1437, 0x1438}) secrets.push_back(stored(id));

  // The popup with a typed password.
  Set({"0x1442=0", "0x142C=1", "0x143F=0", "0x1454=0", "0x1430=1"});
  zkExpectDialog(VRK_DIALOG_TEMPLATE, [&](ZkSheetDriver& d) {
    d.retype(VRK_USERID, u"dave");
    d.retype(VRK_PASSWORD, u"Pw5566");
    d.click(1092);
  });
  ASSERT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, FALSE, OpenVRKDialog));
  // The popup run stores 0x1437 anew, so its present form joins the one kept from the tool's run.
  secrets.push_back(stored(0x1437));

  // The job's dumps.
  Logout_OutputDDM(LOGOUT_CATEGORY_INPUT, u"<INPUT  DEVMODE>", devmode.data(), printerData.data());
  Logout_OutputDDM(LOGOUT_CATEGORY_OUTPUT, u"<OUTPUT DEVMODE>", devmode.data(), printerData.data());
  for (WORD id : {0x1436, 0x1437, 0x1438, 0x142E, 0x143D}) Logout_OutputPrivateDevmode(nullptr, devmode.data(), id);
  // Closing the log first makes sure that all its text can be read back.
  Logout_CloseFile();
  std::ifstream f(root.host(u"C:\\DEBUG_LOG\\WINNT\\DDI_PRNUI_TRACE_LOG.txt"), std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  const std::string log = text.str();
  // An empty or absent log would pass the searches for secrets below without proving anything.
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.find("dave"), std::string::npos) << "the user ID is no secret, and the dumps ran";
  for (const std::string& secret : secrets) {
    // Searching for an empty string succeeds at position 0, so a value that could not be read
    // would count as a leak.
    if (secret.empty()) continue;
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // Turns tracing off again, so that the full mask does not stay in force after this test.
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=0\r\n"));
  Logout_SetLogoutStatus();
}

}  // namespace
