// Whether a job asks for the job-accounting values: a table over the popup
// switch, the configuration and its ask-at-print switch, the tool switch,
// the user-ID kind policy and the accounting mode decides dialog, tool or
// neither; a cancel, a dialog that cannot run and a failing tool stop the job.
#include "ui-pages/jobacct/vrk_popup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "platform/window/jobowner.h"

namespace {

// VrkDialogFn is a plain function pointer and carries no state, so FakeDialog takes its answer
// from these globals and reports its calls and the configuration through them. SetUp resets the
// answer and the count.
int gAnswer = 0;
int gCalls = 0;
BOOL gConfigA = FALSE;

int FakeDialog(HANDLE, BYTE*, BYTE*, Finfo*, BOOL, BOOL configA, BOOL) {
  ++gCalls;
  gConfigA = configA;
  return gAnswer;
}

// 9263 to 9265 hold the names that stand before the equals sign in the tool outputs installed
// below.
const std::map<UINT, std::u16string> kToolStrings = {
    {9235, u"30, 39, 41, 5A, 61, 7A"}, {9220, u"20, 2F, 3A, 40, 5B, 60, 7B, 7E"}, {9221, u"A1, DF"},
    {9222, u"81, 40, 9F, FC"},         {9233, u"82, 4F, 82, 58"},                 {9263, u"UserID"},
    {9264, u"AccountID"},              {9265, u"Password"},                       {9266, u"Characters: "},
    {9267, u"User ID"},                {9268, u"Account ID"},                     {9269, u"Password"},
    {9270, u"who"},                    {9271, u"charged to"},                     {9272, u"secret"},
};

class Popup : public SamplePrinter {
 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    if (HasFatalFailure()) return;
    resources = std::make_unique<ZkTestDriverResources>(kToolStrings);
    gAnswer = 1;
    gCalls = 0;
  }
  // A tool left registered could answer a later test's popup, so it is removed here even when the
  // test stopped half-way.
  void TearDown() override {
    zk_jobowner_remove();
    resources.reset();
    SamplePrinter::TearDown();
  }
  void Put(const std::vector<std::pair<WORD, DWORD>>& values) {
    // When a setting cannot be written, the assertion leaves only Put and not the calling test.
    for (const auto& [id, v] : values)
      ASSERT_EQ(cdm_PutNumber(id, devmode.data(), devmode.size(), printerData.data(), v), 1) << std::hex << id;
  }
  DWORD Number(WORD id) {
    // The start value is one that the tests do not expect, so a failed read cannot pass for a 0 or
    // 1.
    DWORD v = 0xFFFFFFFF;
    EXPECT_EQ(cdm_GetNumber(id, devmode.data(), devmode.size(), printerData.data(), &v), 1) << std::hex << id;
    return v;
  }
  std::unique_ptr<ZkTestDriverResources> resources;
};

TEST_F(Popup, TheSettingsDecideDialogOrNeither) {
  // The rows where A or B does not ask set the other configuration's switch to 1, to show that it
  // is not consulted. In mode 3 with 0x1454 at 0 the answer is 2, yet the result is TRUE, because
  // the dialog is not opened at all. In the last row 0x1442 asks for the tool, but this model has
  // none, so the dialog is used.
  struct Case {
    const char* what;
    std::vector<std::pair<WORD, DWORD>> settings;
    BOOL faxCheck;
    int answer;
    BOOL result;
    int dialogs;
  } cases[] = {
      {"popup off", {{0x1453, 0}, {0x142C, 1}}, 1, 1, TRUE, 0},
      {"A does not ask", {{0x1453, 1}, {0x142B, 0}, {0x142C, 0}, {0x142D, 1}}, 1, 1, TRUE, 0},
      {"A asks, confirmed", {{0x1453, 1}, {0x142B, 0}, {0x142C, 1}, {0x1454, 0}, {0x110F, 0}}, 1, 1, TRUE, 1},
      {"A asks, cancelled", {{0x1453, 1}, {0x142B, 0}, {0x142C, 1}, {0x1454, 0}, {0x110F, 0}}, 1, 2, FALSE, 1},
      {"the dialog cannot run", {{0x1453, 1}, {0x142B, 0}, {0x142C, 1}, {0x1454, 0}, {0x110F, 0}}, 0, -1, FALSE, 1},
      {"B asks", {{0x1453, 1}, {0x142B, 1}, {0x142C, 0}, {0x142D, 1}, {0x1454, 2}, {0x110F, 2}}, 1, 1, TRUE, 1},
      {"B does not ask", {{0x1453, 1}, {0x142B, 1}, {0x142C, 1}, {0x142D, 0}}, 1, 1, TRUE, 0},
      {"authenticated only in mode 3", {{0x1453, 1}, {0x142B, 0}, {0x142C, 1}, {0x1454, 0}, {0x110F, 3}}, 1, 2, TRUE,
       0},
      {"billing only in mode 3", {{0x1453, 1}, {0x142B, 0}, {0x142C, 1}, {0x1454, 1}, {0x110F, 3}}, 1, 1, TRUE, 1},
      {"no tool on the model: the dialog",
       {{0x1453, 1}, {0x142B, 0}, {0x142C, 1}, {0x1442, 1}, {0x1454, 2}, {0x110F, 0}}, 1, 1, TRUE, 1},
  };
  for (const Case& c : cases) {
    // Each row starts from all seven settings at 0, so nothing carries over from the row before.
    Put({{0x1453, 0}, {0x142B, 0}, {0x142C, 0}, {0x142D, 0}, {0x1442, 0}, {0x1454, 0}, {0x110F, 0}});
    Put(c.settings);
    gAnswer = c.answer;
    gCalls = 0;
    EXPECT_EQ(PopupVRK(printer, devmode.data(), printerData.data(), finfo, c.faxCheck, FakeDialog), c.result)
        << c.what;
    EXPECT_EQ(gCalls, c.dialogs) << c.what;
  }
  // Configuration B is told to the dialog.
  Put({{0x1453, 1}, {0x142B, 1}, {0x142D, 1}, {0x1454, 2}, {0x110F, 2}});
  gAnswer = 1;
  ASSERT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, 1, FakeDialog));
  EXPECT_FALSE(gConfigA);
  // No dialog at all stops a job that asks.
  EXPECT_FALSE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, 1, nullptr));
  EXPECT_FALSE(PopupVRK(nullptr, devmode.data(), printerData.data(), finfo, 1, FakeDialog));
}

// A model that may use the job-owner tool (capability bit 43).
class PopupWithTool : public Popup {
 public:
  // The edits are made in the constructor because the test framework runs it before SetUp.
  // 0x00000803 is 0x00000003 with 0x800 added, so the bits set before stay set.
  PopupWithTool() {
    sourceEdits = {{"format    0x500", "format    0x1600"},
                   {"item 39 [0x00000003]", "item 39 [0x00000803]"}};
  }
};

TEST_F(PopupWithTool, TheToolAnswersInsteadOfTheDialog) {
  // The ask switch 0x142C is 0 here, so the results reached through the tool show that the tool
  // does not depend on it.
  Put({{0x1453, 1}, {0x142B, 0}, {0x142C, 0}, {0x1442, 1}, {0x1454, 2}, {0x110F, 0}, {0x143F, 1}});
  // Not registered: the tool is passed over, and this switch does not ask.
  EXPECT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, 1, FakeDialog));
  EXPECT_EQ(gCalls, 0);
  // All three values are there, but the failure code alone is enough to stop the job.
  zk_jobowner_install({"UserID=alice", "AccountID=7", "Password=pw"}, E_FAIL);
  EXPECT_FALSE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, 1, FakeDialog)) << "a failing tool";
  zk_jobowner_remove();
  zk_jobowner_install({"UserID=alice", "AccountID=7"});
  // Password is missing from the output, so the job stops although the tool was given no failure
  // code, and 0x142C keeps its 0.
  EXPECT_FALSE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, 1, FakeDialog)) << "two values";
  EXPECT_EQ(Number(0x142C), 0u);
  zk_jobowner_remove();
  zk_jobowner_install({"UserID=alice", "AccountID=7", "Password=pw"});
  EXPECT_TRUE(PopupVRK(printer, devmode.data(), printerData.data(), finfo, 1, FakeDialog));
  EXPECT_EQ(gCalls, 0);
  // The job asks no more and the user counts as authenticated.
  EXPECT_EQ(Number(0x142C), 1u);
  EXPECT_EQ(Number(0x143F), 0u);
}

}  // namespace
