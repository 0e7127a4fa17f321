// The job-owner tool: the items it is told (allowed characters as low-high
// pairs), its output read as outside input (every string ends inside the
// buffer, every value within its field's length and characters), and the
// call that stores all three values or none: not registered, failing, fewer
// than three values, a value too long.
#include "ui-pages/jobacct/vrk_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "platform/base/unicode.h"
#include "platform/window/jobowner.h"

namespace {

// The numbered strings of the plug-ins' resource sources, and test lists.
std::map<UINT, std::u16string> UiStrings() {
  std::map<UINT, std::u16string> out =
      zkTestSourceStrings({"testdata/ui/strings.txt", "ui-framework/frame/frame_strings.txt"});
  out[9900] = u"0x41,0x41, 50, 40, 61, 7A";
  out[9901] = u"30, 3G";
  return out;
}

std::string Output(const std::vector<std::string>& strings) {
  std::string out;
  for (const std::string& s : strings) {
    out += s;
    out.push_back('\0');
  }
  out.push_back('\0');
  return out;
}

class AltJobOwnerTool : public SamplePrinter {
 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    if (HasFatalFailure()) return;
    resources = std::make_unique<ZkTestDriverResources>(UiStrings());
  }
  void TearDown() override {
    zk_jobowner_remove();
    resources.reset();
    SamplePrinter::TearDown();
  }
  std::u16string Text(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v) != DDM_OK || v == 0) return u"<none>";
    return reinterpret_cast<const WCHAR*>(v);
  }
  std::unique_ptr<ZkTestDriverResources> resources;
};

TEST_F(AltJobOwnerTool, RangeListsReadAsLowHighPairs) {
  HINSTANCE module = resource_get_hInstance();
  std::string list;
  const UINT single[] = {9235, 9220, 0};
  ASSERT_TRUE(vrk_MakeRangeList(module, single, false, &list));
  EXPECT_EQ(list, "30-39,41-5A,61-7A,20-2F,3A-40,5B-60,7B-7E");
  const UINT dbl[] = {9222, 0};
  ASSERT_TRUE(vrk_MakeRangeList(module, dbl, true, &list));
  EXPECT_EQ(list, "8140-9FFC,E040-EFFC");
  // One value for an equal pair; a pair the wrong way round is dropped.
  const UINT odd[] = {9900, 0};
  ASSERT_TRUE(vrk_MakeRangeList(module, odd, false, &list));
  EXPECT_EQ(list, "41,61-7A");
  const UINT bad[] = {9901, 0};
  EXPECT_FALSE(vrk_MakeRangeList(module, bad, false, &list));
  const UINT missing[] = {9902, 0};
  EXPECT_FALSE(vrk_MakeRangeList(module, missing, false, &list));
}

TEST_F(AltJobOwnerTool, OutputIsCheckedBeforeAnythingIsTaken) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"three values", Output({"UserID=alice", "AccountID=0042", "Password=s3cret"}), true},
      {"empty values", Output({"UserID=", "AccountID=", "Password="}), true},
      {"value after the first =", Output({"UserID=a=b", "AccountID=1", "Password=2"}), true},
      {"longest values", Output({"UserID=" + std::string(32, 'u'), "AccountID=" + std::string(32, '1'),
                                 "Password=" + std::string(12, 'p')}),
       true},
      {"user ID too long", Output({"UserID=" + std::string(33, 'u'), "AccountID=1", "Password=2"}), false},
      {"password too long", Output({"UserID=a", "AccountID=1", "Password=" + std::string(13, 'p')}), false},
      {"two values", Output({"UserID=a", "AccountID=1"}), false},
      {"no equals sign", Output({"UserID=a", "AccountID", "Password=2"}), false},
      {"a tab in the user ID", Output({"UserID=a\tb", "AccountID=1", "Password=2"}), false},
      {"a control character in the account ID", Output({"UserID=a", "AccountID=1\x7f", "Password=2"}), false},
      {"no terminator", std::string("UserID=a\0AccountID=1\0Password=2", 30), false},
      {"nothing", std::string(), false},
  };
  for (const Case& c : cases) {
    std::u16string values[VRK_TOOL_ITEMS] = {u"keep", u"keep", u"keep"};
    EXPECT_EQ(vrk_ParseToolOutput(c.bytes.data(), c.bytes.size(), values), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(values[0], u"keep") << c.what;
    }
  }
  std::u16string values[VRK_TOOL_ITEMS];
  const std::string good = Output({"UserID=alice", "AccountID=0042", "Password=s3cret"});
  ASSERT_TRUE(vrk_ParseToolOutput(good.data(), good.size(), values));
  EXPECT_EQ(values[0], u"alice");
  EXPECT_EQ(values[1], u"0042");
  EXPECT_EQ(values[2], u"s3cret");
}

TEST_F(AltJobOwnerTool, AllThreeValuesAreStoredOrNone) {
  const std::u16string before = Text(0x1436);
  // Not registered: nothing is stored.
  EXPECT_FALSE(local_CallAltVRK(nullptr, devmode.data(), printerData.data(), finfo));
  struct Case {
    const char* what;
    std::vector<std::string> output;
    HRESULT result;
  } refused[] = {
      {"failing", {"UserID=a", "AccountID=1", "Password=2"}, E_FAIL},
      {"fewer than three", {"UserID=a", "AccountID=1"}, S_OK},
      {"a value the buffer cannot hold", {"UserID=a", "AccountID=1", "Password=" + std::string(2000, 'p')}, S_OK},
      {"a user ID too long", {"UserID=" + std::string(40, 'u'), "AccountID=1", "Password=2"}, S_OK},
  };
  for (const Case& c : refused) {
    zk_jobowner_install(c.output, c.result);
    EXPECT_FALSE(local_CallAltVRK(nullptr, devmode.data(), printerData.data(), finfo)) << c.what;
    EXPECT_EQ(Text(0x1436), before) << c.what;
    zk_jobowner_remove();
  }
  zk_jobowner_install({"UserID=alice", "AccountID=0042", "Password=s3cret"});
  ASSERT_TRUE(local_CallAltVRK(nullptr, devmode.data(), printerData.data(), finfo));
  EXPECT_EQ(Text(0x1436), u"alice");
  EXPECT_EQ(Text(0x1438), u"0042");
  EXPECT_EQ(Text(0x1437), u"s3cret");
  // The tool was told three items, each with its characters, caption and description.
  const std::vector<ZkJobOwnerCall> all = zk_jobowner_calls();
  ASSERT_GE(all.size(), 4u);
  const std::vector<ZkJobOwnerCall> calls(all.end() - 4, all.end());
  EXPECT_EQ(calls[0].method, "DefineInputItem");
  ASSERT_EQ(calls[0].args.size(), 4u);
  EXPECT_EQ(calls[0].args[0], "UserID");
  EXPECT_EQ(calls[0].args[1], "Characters: 30-39,41-5A,61-7A,20-2F,3A-40,5B-60,7B-7E,A1-DF,8140-9FFC,E040-EFFC");
  EXPECT_EQ(calls[0].args[2], "User ID");
  EXPECT_EQ(calls[1].args[1], "Characters: 30-39,41-5A,61-7A,20-2F,3A-40,5B-60,7B-7E,824F-8258");
  EXPECT_EQ(calls[3].method, "ShowInput");
  EXPECT_EQ(calls[3].args, (std::vector<std::string>{"UserID", "AccountID", "Password"}));
  EXPECT_EQ(calls[3].output_size, VRK_TOOL_OUTPUT_BYTES);
}

TEST_F(AltJobOwnerTool, ThePrintSettingAsksNoMoreAndTakesTheAuthenticatedUser) {
  ASSERT_TRUE(local_PrintSettingForAltVRK(devmode.data(), printerData.data(), 0x142C));
  DWORD v = 9;
  ASSERT_EQ(cdm_GetNumber(0x142C, devmode.data(), devmode.size(), printerData.data(), &v), 1);
  EXPECT_EQ(v, 1u);
  ASSERT_EQ(cdm_GetNumber(0x143F, devmode.data(), devmode.size(), printerData.data(), &v), 1);
  EXPECT_EQ(v, 0u);
}

}  // namespace
