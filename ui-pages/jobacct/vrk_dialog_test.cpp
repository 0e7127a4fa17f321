// The job-accounting popup run headless: which fields a mode and kind show,
// the field checks (lengths in bytes, billing password minimum), a confirm
// that hands the values to the job encoded, a cancel that changes nothing,
// and PopupVRK over the real dialog.
#include "ui-pages/jobacct/vrk_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fstream>
#include <sstream>

#include "core/common/qzlib_password.h"
#include "core/trace/logout_trace.h"
#include "platform/system/sysroot.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/window/commdlg.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/jobacct/vrk_popup.h"

namespace {

std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/jobacct/" + name;
}
std::string QrsFile() { return BuildFile("jobacct_test.qrs"); }

// The usual course of a test is to Set the job's settings, hand Run the steps to take in the
// dialog, and then read the job's blocks back with Text or Decoded.
class VrkDialog : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // fixture would go on with a half-made printer.
    if (HasFatalFailure()) return;
    // The old object goes before the new one is made; a plain assignment would construct the new
    // resources while the old ones were still in place.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(QrsFile());
    ASSERT_TRUE(resources->ok());
    // Show the previous entries, so that the values set here are the ones shown.
    Set({"0x1430=1", "0x1431=1"});
  }
  // The steps are queued first because OpenVRKDialog returns only once the dialog is closed, with
  // 1 for confirmed and 2 for cancelled. It is run for configuration A and without the stored
  // per-user values.
  int Run(BOOL fax, const std::function<void(ZkSheetDriver&)>& body) {
    zkExpectDialog(VRK_DIALOG_TEMPLATE, body);
    return OpenVRKDialog(printer, devmode.data(), printerData.data(), finfo, fax, TRUE, TRUE);
  }
  // The value comes back as a pointer in a DWORD_PTR and is copied into a string here, so a result
  // stays good after the blocks change. A failed lookup or a null pointer gives "?", which no test
  // expects.
  std::u16string Text(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v) != DDM_OK || v == 0) return u"?";
    return reinterpret_cast<const WCHAR*>(v);
  }
  // The decoder hands over a buffer that this function must release with GlobalFree, so the text
  // is copied out first. A failed decode gives "?".
  std::u16string Decoded(WORD id) {
    WCHAR* clear = nullptr;
    const std::u16string stored = Text(id);
    if (!qzlib_EncodeOrDecodeData(QZLIB_DECODE, stored.c_str(), &clear) || clear == nullptr) return u"?";
    std::u16string out = clear;
    GlobalFree(clear);
    return out;
  }
};

TEST_F(VrkDialog, EachModeAndKindShowsItsFields) {
  // Every row keeps 0x143F at 0. With 0x1454 at 0 the mode in 0x110F picks the fields: 0 user ID
  // and password, 2 the account ID, 3 none. With 0x1454 at 1 the billing pair is shown instead.
  struct Case {
    const char* kind;
    const char* policy;
    const char* mode;
    std::vector<int> shown;
  } cases[] = {
      {"0x143F=0", "0x1454=0", "0x110F=0", {VRK_USERID, VRK_PASSWORD}},
      {"0x143F=0", "0x1454=0", "0x110F=2", {VRK_ACCOUNT}},
      {"0x143F=0", "0x1454=0", "0x110F=3", {}},
      {"0x143F=0", "0x1454=1", "0x110F=0", {VRK_BILLING_ID, VRK_BILLING_PASSWORD}},
  };
  for (const Case& c : cases) {
    Set({c.kind, c.policy, c.mode});
    EXPECT_EQ(Run(FALSE,
                  [&](ZkSheetDriver& d) {
                    for (int id : {VRK_USERID, VRK_PASSWORD, VRK_ACCOUNT, VRK_BILLING_ID, VRK_BILLING_PASSWORD}) {
                      const bool want = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
                      EXPECT_EQ(d.visible(id), want) << c.policy << " " << c.mode << " control " << id;
                    }
                    EXPECT_FALSE(d.visible(VRK_KIND_USER)) << "kinds are only offered with policy 2";
                    // Cancelling with 1091 raises a message box, so its answer has to be waiting
                    // before the click. Run then returns 2.
                    zkAnswerBox(IDOK);
                    d.click(1091);
                  }),
              2);
  }
}

TEST_F(VrkDialog, AConfirmHandsTheValuesToTheJobWithThePasswordEncoded) {
  Set({"0x143F=0", "0x1454=0", "0x110F=0"});
  EXPECT_EQ(Run(FALSE,
                [&](ZkSheetDriver& d) {
                  EXPECT_FALSE(d.enabled(1092)) << "no user ID yet";
                  ASSERT_TRUE(d.retype(VRK_USERID, u"alice"));
                  EXPECT_TRUE(d.enabled(1092));
                  ASSERT_TRUE(d.retype(VRK_PASSWORD, u"s3cret"));
                  std::string why;
                  EXPECT_TRUE(zk_window_save_png(d.page(), BuildFile("popup-dialog.png"), &why))
                      << why;
                  ASSERT_TRUE(d.click(1092));
                }),
            1);
  EXPECT_EQ(Text(0x1436), u"alice");
  // Damaged text would also differ from the typed password, so the decoded value is compared as
  // well.
  EXPECT_NE(Text(0x1437), u"s3cret");
  EXPECT_EQ(Decoded(0x1437), u"s3cret");
}

// A confirm stores the user's entries as the job-accounting part of the
// user's own settings, except in a protected browser process, which may not
// write the user's store (the browser library's stand-in says it is one).
TEST_F(VrkDialog, AConfirmStoresTheUsersEntriesExceptInAProtectedBrowserProcess) {
  Set({"0x143F=0", "0x1454=0", "0x110F=0"});
  const std::string link = root.host(zk_driver_directory()) + "/libieframe.so";
  // The protected pass runs first, on a store without a record, so that finding none afterwards
  // means the confirm wrote nothing. In the other order the record left by frank would be found in
  // both passes.
  for (const bool protectedProcess : {true, false}) {
    if (protectedProcess) {
      std::string why;
      ASSERT_TRUE(zk_test_link_library("ieframe", &why)) << why;
    } else {
      std::filesystem::remove(link);
    }
    zkExpectDialog(VRK_DIALOG_TEMPLATE, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.retype(VRK_USERID, protectedProcess ? u"erin" : u"frank"));
      d.click(1092);
    });
    ASSERT_EQ(OpenVRKDialog(printer, devmode.data(), printerData.data(), finfo, FALSE, TRUE, FALSE), 1);
    EXPECT_EQ(Text(0x1436), protectedProcess ? u"erin" : u"frank") << "the job gets the entries either way";
    std::vector<BYTE> record(CURUSER_RECORD_BYTES, 0);
    // The two loaders report in opposite ways: this one gives 0 for a record that was read and 1
    // for none, while LoadCurrentUserSettingInfo below is true on success.
    const int loaded = LoadCurrentUserData(printer, finfo, record.data(), CURUSER_RECORD_BYTES, nullptr,
                                           u"UserSettingInfo");
    EXPECT_EQ(loaded, protectedProcess ? 1 : 0) << (protectedProcess ? "nothing stored" : "stored");
  }
  // The stored record is unpacked into a zeroed block of its own, because the job's printerData
  // already holds frank from the confirm and would prove nothing about the store.
  std::vector<BYTE> back(KVTDM_PRINTERDATA_SIZE, 0);
  std::vector<BYTE> record(CURUSER_RECORD_BYTES, 0);
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, record.data(), 4, FALSE));
  SetCurrentUserSettingInfo(back.data(), record.data(), 4);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  ASSERT_EQ(ddm_GetValue(0x1436, devmode.data(), back.data(), &type, &size, &v), DDM_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(v)), u"frank");
}

// The help button opens the driver's help file at the popup's topic.
TEST_F(VrkDialog, TheHelpButtonOpensTheDriversHelpAtThePopupsTopic) {
  DWORD needed = 0;
  // The first call has no buffer and only reports the size needed; the second fills a block of
  // that size.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, block.data(), needed, &needed));
  // This copies the structure alone: its string pointers still lead into block, and pHelpFile into
  // help, so both must live until AddPrinterDriverW has been called.
  DRIVER_INFO_3W info = *reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
  std::u16string help = u"zkdriver.hlp";
  info.pHelpFile = help.data();
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)));
  // The list of help calls may already hold entries, so the test counts from here and expects
  // exactly one more.
  const std::size_t before = zk_help_calls().size();
  Set({"0x143F=0", "0x1454=0", "0x110F=0"});
  EXPECT_EQ(Run(FALSE,
                [&](ZkSheetDriver& d) {
                  // Help leaves the dialog open, so it still has to be cancelled, which gives the
                  // 2 expected below.
                  ASSERT_TRUE(d.click(VRK_HELP));
                  zkAnswerBox(IDOK);
                  d.click(1091);
                }),
            2);
  const std::vector<ZkHelpCall> calls = zk_help_calls();
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back().command, HELP_CONTEXT);
  EXPECT_EQ(calls.back().data, VRK_HELP_CONTEXT);
  EXPECT_NE(calls.back().file.find(u"zkdriver.hlp"), std::u16string::npos);
}

TEST_F(VrkDialog, CancelLeavesTheJobsSettingsAsTheyWere) {
  Set({"0x143F=0", "0x1454=0", "0x110F=0", "0x1436=bob"});
  // The whole block is kept, so the comparison at the end catches a change to any byte and not
  // just to 0x1436.
  const std::vector<BYTE> before = printerData;
  std::u16string said;
  EXPECT_EQ(Run(FALSE,
                [&](ZkSheetDriver& d) {
                  ASSERT_TRUE(d.retype(VRK_USERID, u"mallory"));
                  zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
                  d.click(1091);
                }),
            2);
  EXPECT_EQ(said, u"The job is not printed.");
  EXPECT_TRUE(printerData == before);
}

TEST_F(VrkDialog, TheBillingPasswordMinimumRefusesShortAndEmptyEntries) {
  Set({"0x143F=1", "0x1454=1", "0x110F=0", "0x110E=4"});
  EXPECT_EQ(Run(FALSE,
                [&](ZkSheetDriver& d) {
                  EXPECT_FALSE(d.enabled(VRK_BILLING_PASSWORD)) << "no billing user ID yet";
                  EXPECT_FALSE(d.enabled(1092));
                  ASSERT_TRUE(d.retype(VRK_BILLING_ID, u"dept7"));
                  EXPECT_TRUE(d.enabled(VRK_BILLING_PASSWORD));
                  // Three characters fall one short of the minimum of 4 set in 0x110E, and the
                  // empty entry is refused too. A refusal keeps the dialog open, so the next text
                  // goes into the same field; the 1234 typed afterwards has exactly four
                  // characters and passes.
                  for (const char16_t* text : {u"123", u""}) {
                    std::u16string said;
                    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
                    d.retype(VRK_BILLING_PASSWORD, text);
                    d.click(1092);
                    EXPECT_NE(said.find(u"4 to 12"), std::u16string::npos) << u16_to_utf8(said);
                  }
                  ASSERT_TRUE(d.retype(VRK_BILLING_PASSWORD, u"1234"));
                  ASSERT_TRUE(d.click(1092));
                }),
            1);
  EXPECT_EQ(Text(0x1440), u"dept7");
  EXPECT_EQ(Decoded(0x1441), u"1234");
}

TEST_F(VrkDialog, APopupGoesOnOnlyWhenTheRealDialogIsConfirmed) {
  // 0x1453 switches the popup on, 0x142B at 0 makes 0x142C the switch that asks, and 0x1442 at 0
  // keeps the outside tool out, so PopupVRK reaches the dialog.
  Set({"0x1453=1", "0x142B=0", "0x142C=1", "0x1442=0", "0x143F=0", "0x1454=0", "0x110F=0"});
  zkExpectDialog(VRK_DIALOG_TEMPLATE, [&](ZkSheetDriver& d) {
    zkAnswerBox(IDOK);
    d.click(1091);
  });
  EXPECT_FALSE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, FALSE, OpenVRKDialog));
  zkExpectDialog(VRK_DIALOG_TEMPLATE, [&](ZkSheetDriver& d) {
    d.retype(VRK_USERID, u"carol");
    d.click(1092);
  });
  EXPECT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, FALSE, OpenVRKDialog));
  EXPECT_EQ(Text(0x1436), u"carol");
  // No resource file: the dialog cannot run and the job stops.
  resources.reset();
  EXPECT_EQ(OpenVRKDialog(nullptr, devmode.data(), printerData.data(), finfo, FALSE, TRUE, TRUE), -1);
}

}  // namespace

namespace {

// With every trace bit on, the dumps of a job after the popup hold none of
// the typed secrets, clear or encoded.
TEST_F(VrkDialog, TheTraceOfAJobAfterThePopupHoldsNoTypedSecret) {
  std::string cfg = "[LOG]\r\nLog=0x7FFFFFFF\r\n";
  for (const char* id : {"0x1436", "0x1437", "0x1438", "0x1440", "0x1441", "0x142E", "0x142F"})
    cfg += std::string("LOGOUT.DDMID=") + id + "\r\n";
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", cfg));
  // Called once the file is in place, and again at the end after it has been rewritten with Log=0,
  // so that tracing does not run on into later tests.
  Logout_SetLogoutStatus();
  // Mode 2 shows the account field only, so the account ID is typed in a first popup and the user
  // ID and password in a second one with mode 0.
  Set({"0x1453=1", "0x142B=0", "0x142C=1", "0x1442=0", "0x143F=0", "0x1454=0", "0x110F=2"});
  zkExpectDialog(VRK_DIALOG_TEMPLATE, [&](ZkSheetDriver& d) {
    d.retype(VRK_ACCOUNT, u"ACC998877");
    d.click(1092);
  });
  ASSERT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, FALSE, OpenVRKDialog));
  Set({"0x110F=0"});
  zkExpectDialog(VRK_DIALOG_TEMPLATE, [&](ZkSheetDriver& d) {
    d.retype(VRK_USERID, u"dave");
    d.retype(VRK_PASSWORD, u"Pw5566");
    d.click(1092);
  });
  ASSERT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, FALSE, OpenVRKDialog));
  // This makes sure that the encoded text searched for below is a real encoding; if the lookup had
  // given "?" or nothing, that search would mean nothing.
  ASSERT_EQ(Decoded(0x1437), u"Pw5566");
  const std::string encoded = u16_to_utf8(Text(0x1437));
  Logout_OutputDDM(LOGOUT_CATEGORY_INPUT, u"<INPUT  DEVMODE>", devmode.data(), printerData.data());
  Logout_OutputDDM(LOGOUT_CATEGORY_OUTPUT, u"<OUTPUT DEVMODE>", devmode.data(), printerData.data());
  for (WORD id : {0x1436, 0x1437, 0x1438}) Logout_OutputPrivateDevmode(nullptr, devmode.data(), id);
  Logout_CloseFile();
  std::ifstream f(root.host(u"C:\\DEBUG_LOG\\WINNT\\DDI_PRNUI_TRACE_LOG.txt"), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  const std::string log = s.str();
  ASSERT_FALSE(log.empty());
  // Finding dave proves that the dumps really reached the log; without it the searches for the
  // secrets would also succeed on a log that left the values out.
  EXPECT_NE(log.find("dave"), std::string::npos) << "the user ID is no secret";
  for (const std::string& secret : {std::string("ACC998877"), std::string("Pw5566"), encoded})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=0\r\n"));
  Logout_SetLogoutStatus();
}

}  // namespace
