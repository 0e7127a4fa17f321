// The document-monitor client against the installed stand-in library: the
// registry checks, loading by the installed path, the forwarding calls in
// order, the load count, and the older record for libraries without the
// extended entry.
#include "core/bindings/ravlet_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/testing/outside_standins.h"
#include "platform/base/byteorder.h"
#include "platform/system/registry.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using Lines = std::vector<std::string>;

void putText(std::vector<BYTE>& record, std::size_t at, const char* text) { std::memcpy(&record[at], text, std::strlen(text)); }

// A newer record of n destinations, each field marked with its destination.
std::vector<BYTE> newerRecord(DWORD n, DWORD headKind = 3)
{
  std::vector<BYTE> r(RVL_JOB_BYTES + RVL_DEST_BYTES * n, 0);
  le_put32(&r[RVL_JOB_OFF_SIZE], RVL_JOB_BYTES);
  le_put32(&r[RVL_JOB_OFF_COUNT], n);
  le_put32(&r[RVL_JOB_OFF_KIND], headKind);
  le_put32(&r[RVL_JOB_OFF_VALUE], 11);
  putText(r, RVL_JOB_OFF_PRINTER, "Office Printer");
  putText(r, RVL_JOB_OFF_PORT, "IP_10.0.0.7");
  putText(r, RVL_JOB_OFF_USER, "alice");
  le_put32(&r[RVL_JOB_OFF_DESTINATIONS], RVL_JOB_BYTES);
  for (DWORD i = 0; i < n; ++i) {
    const std::size_t d = RVL_JOB_BYTES + RVL_DEST_BYTES * i;
    const std::string tag = std::to_string(i);
    le_put32(&r[d + RVL_DEST_OFF_SIZE], RVL_DEST_BYTES);
    le_put32(&r[d + RVL_DEST_OFF_KIND], i == 0 ? 6 : 5);
    le_put32(&r[d + RVL_DEST_OFF_TIME], 1700000000 + i);
    putText(r, d + RVL_DEST_OFF_PRINTER, ("printer" + tag).c_str());
    putText(r, d + RVL_DEST_OFF_JOB_ID, ("job" + tag).c_str());
    putText(r, d + RVL_DEST_OFF_DOCUMENT, ("document" + tag).c_str());
    putText(r, d + RVL_DEST_OFF_RECIPIENT, ("recipient" + tag).c_str());
    putText(r, d + RVL_DEST_OFF_NUMBER, ("0123-" + tag).c_str());
    le_put32(&r[d + RVL_DEST_OFF_STAPLE], 1);
    putText(r, d + RVL_DEST_OFF_DESTINATION, "Tray 1");
  }
  return r;
}

std::string textAt(const std::vector<BYTE>& r, std::size_t at, std::size_t field)
{
  std::string s(reinterpret_cast<const char*>(&r[at]), field);
  return s.substr(0, s.find('\0'));
}

class RavletClient : public testing::Test {
 protected:
  void install(const std::string& library = "zkrvlapi")
  {
    std::string error;
    ASSERT_TRUE(zk_test_install_monitor(library, &error)) << error;
  }
  void TearDown() override
  {
    EXPECT_EQ(RavletLoadCount(), 0u);
    EXPECT_EQ(GetModuleHandleW(u"RvlApi.dll"), nullptr);
  }
  TempSysroot root_;
};

TEST_F(RavletClient, WithoutTheMonitorEveryCallAnswersZero)
{
  EXPECT_EQ(InitializeRavlet(nullptr), nullptr);
  char id[RVL_ID_BYTES] = {};
  const auto record = newerRecord(1);
  EXPECT_EQ(CreateClientId(nullptr, id), 0);
  EXPECT_EQ(CreateJobId(nullptr, id), 0);
  EXPECT_EQ(SetRvlDataEx(nullptr, record.data(), static_cast<DWORD>(record.size())), 0);
  EXPECT_EQ(ExecRavlet(nullptr), 0);
  EXPECT_EQ(UnInitializeRavlet(nullptr), 0);
}

TEST_F(RavletClient, OneJobRunsThroughTheLibraryInOrder)
{
  install();
  RvlHandle job = InitializeRavlet(nullptr);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(RavletLoadCount(), 1u);
  char client[RVL_ID_BYTES] = {};
  char jobId[RVL_ID_BYTES] = {};
  EXPECT_NE(CreateClientId(job, client), 0);
  EXPECT_NE(CreateJobId(job, jobId), 0);
  EXPECT_STREQ(client, "CL0001");
  EXPECT_STREQ(jobId, "JB0001");
  const auto record = newerRecord(1);
  EXPECT_NE(SetRvlDataEx(job, record.data(), static_cast<DWORD>(record.size())), 0);
  EXPECT_EQ(zk_test_monitor_record(), record);  // the newer record as it is
  EXPECT_NE(ExecRavlet(job), 0);
  EXPECT_NE(UnInitializeRavlet(job), 0);
  EXPECT_EQ(zk_test_monitor_calls(), (Lines{"RvlInitializeRavlet 0", "RvlCreateClientId #1", "RvlCreateJobId #1",
                                            "RvlSetRvlDataEx #1 1412", "RvlExecRavlet #1",
                                            "RvlUnInitializeRavlet #1"}));
  // Everything is forgotten once the count is back at 0.
  EXPECT_EQ(ExecRavlet(job), 0);
  EXPECT_EQ(UnInitializeRavlet(job), 0);
}

TEST_F(RavletClient, AnOlderLibraryGetsTheOlderRecord)
{
  install("zkrvlold");
  RvlHandle job = InitializeRavlet(nullptr);
  ASSERT_NE(job, nullptr);
  const auto record = newerRecord(2);
  EXPECT_NE(SetRvlDataEx(job, record.data(), static_cast<DWORD>(record.size())), 0);
  EXPECT_NE(UnInitializeRavlet(job), 0);
  EXPECT_EQ(zk_test_monitor_calls()[1], "RvlSetRvlData #1 1852");

  const auto old = zk_test_monitor_record();
  ASSERT_EQ(old.size(), 1852u);
  EXPECT_EQ(le_get32(&old[0]), 2u);
  EXPECT_EQ(le_get32(&old[4]), 2u);  // head kind 3 -> 2
  EXPECT_EQ(le_get32(&old[8]), 11u);
  EXPECT_EQ(textAt(old, 12, 260), "Office Printer");
  EXPECT_EQ(textAt(old, 272, 256), "IP_10.0.0.7");
  EXPECT_EQ(le_get32(&old[528]), 532u);
  const std::size_t second = 1192;
  for (std::size_t d : {std::size_t{532}, second}) {
    const std::string tag = d == 532 ? "0" : "1";
    SCOPED_TRACE(d);
    EXPECT_EQ(le_get32(&old[d]), 660u);
    EXPECT_EQ(le_get32(&old[d + 4]), d == 532 ? 1u : 0u);  // kind 6 -> 1, kind 5 -> 0
    EXPECT_EQ(le_get32(&old[d + 8]), d == 532 ? 1700000000u : 1700000001u);
    EXPECT_EQ(textAt(old, d + 12, 260), "printer" + tag);
    EXPECT_EQ(textAt(old, d + 272, 64), "job" + tag);
    EXPECT_EQ(textAt(old, d + 336, 260), "document" + tag);
    EXPECT_EQ(textAt(old, d + 596, 32), "recipient" + tag);
    EXPECT_EQ(textAt(old, d + 628, 32), "0123-" + tag);
  }
}

TEST_F(RavletClient, HeadKindsOtherThanThreeGiveZero)
{
  const auto record = newerRecord(1, 4);
  std::vector<BYTE> old(RvlOldRecordBytes(1), 0xEE);
  ASSERT_TRUE(ConvertRvl4To3(record.data(), static_cast<DWORD>(record.size()), old.data(),
                             static_cast<DWORD>(old.size())));
  EXPECT_EQ(le_get32(&old[4]), 0u);
  EXPECT_EQ(old[12 + 14], 0);  // texts are zero-padded
}

TEST_F(RavletClient, MalformedRecordsAreNotConverted)
{
  auto record = newerRecord(2);
  std::vector<BYTE> old(RvlOldRecordBytes(3), 0xEE);
  const auto bytes = static_cast<DWORD>(record.size());
  EXPECT_FALSE(ConvertRvl4To3(record.data(), bytes - 1, old.data(), static_cast<DWORD>(old.size())));
  EXPECT_FALSE(ConvertRvl4To3(record.data(), bytes, old.data(), RvlOldRecordBytes(2) - 1));
  le_put32(&record[RVL_JOB_OFF_COUNT], 3);
  EXPECT_FALSE(ConvertRvl4To3(record.data(), bytes, old.data(), static_cast<DWORD>(old.size())));
  le_put32(&record[RVL_JOB_OFF_COUNT], 2);
  le_put32(&record[RVL_JOB_OFF_DESTINATIONS], 4);  // inside the head
  EXPECT_FALSE(ConvertRvl4To3(record.data(), bytes, old.data(), static_cast<DWORD>(old.size())));
  le_put32(&record[RVL_JOB_OFF_DESTINATIONS], 0xFFFFFF00u);
  EXPECT_FALSE(ConvertRvl4To3(record.data(), bytes, old.data(), static_cast<DWORD>(old.size())));
  EXPECT_EQ(old[0], 0xEE);  // nothing written
}

TEST_F(RavletClient, ALibraryWithoutARequiredEntryIsUnloadedAgain)
{
  install("zkrvlnoexec");
  EXPECT_EQ(InitializeRavlet(nullptr), nullptr);
  int error = 0;
  EXPECT_TRUE(VerifyRavletRegistry());
  EXPECT_EQ(LoadRvlApi(&error), nullptr);
  EXPECT_EQ(error, RAVLET_ERR_MISSING_ENTRY);
  EXPECT_TRUE(zk_test_monitor_calls().empty());
}

TEST_F(RavletClient, ARefusedInitialisationGivesItsLoadBack)
{
  install();
  zk_test_monitor_switch(u"Refuse", u"RvlInitializeRavlet");
  EXPECT_EQ(InitializeRavlet(nullptr), nullptr);
  EXPECT_EQ(zk_test_monitor_calls(), (Lines{"RvlInitializeRavlet 0"}));
}

TEST_F(RavletClient, RefusalsAreTheMonitorsResults)
{
  install();
  zk_test_monitor_switch(u"Refuse", u"RvlCreateClientId,RvlSetRvlDataEx,RvlExecRavlet,RvlUnInitializeRavlet");
  RvlHandle job = InitializeRavlet(nullptr);
  ASSERT_NE(job, nullptr);
  char id[RVL_ID_BYTES] = {};
  const auto record = newerRecord(1);
  EXPECT_EQ(CreateClientId(job, id), 0);
  EXPECT_NE(CreateJobId(job, id), 0);
  EXPECT_EQ(SetRvlDataEx(job, record.data(), static_cast<DWORD>(record.size())), 0);
  EXPECT_EQ(ExecRavlet(job), 0);
  EXPECT_EQ(UnInitializeRavlet(job), 0);  // refused, but the load is given back
}

TEST_F(RavletClient, EachInitialisationHoldsTheLibraryOnce)
{
  install();
  RvlHandle first = InitializeRavlet(nullptr);
  RvlHandle second = InitializeRavlet(nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(RavletLoadCount(), 2u);
  EXPECT_NE(UnInitializeRavlet(first), 0);
  EXPECT_EQ(RavletLoadCount(), 1u);
  EXPECT_NE(ExecRavlet(second), 0);  // still bound for the second job
  EXPECT_NE(UnInitializeRavlet(second), 0);
}

TEST_F(RavletClient, TheRegistryMustNameAnInstalledMonitorAndAFullPath)
{
  install();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, RAVLET_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  auto set = [&](const WCHAR* name, const std::u16string& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * 2));
  };
  const std::u16string monitor = std::u16string(ZK_MONITOR_DIR) + u"\\Ravlet.exe";
  struct Case {
    std::u16string file, api;
    bool installed;
  } cases[] = {
      {monitor, ZK_MONITOR_LIBRARY, true},
      {monitor, u"RvlApi.dll", false},                             // relative: not installed
      {monitor, u"Talvoro\\RvlApi.dll", false},
      {monitor, u"C:RvlApi.dll", false},                           // drive-relative
      {monitor, u"", false},
      {std::u16string(ZK_MONITOR_DIR) + u"\\Gone.exe", ZK_MONITOR_LIBRARY, false},  // no monitor file
      {ZK_MONITOR_DIR, ZK_MONITOR_LIBRARY, false},                 // a folder is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.api.begin(), c.api.end()));
    set(nullptr, c.file);
    set(RAVLET_API_VALUE, c.api);
    EXPECT_EQ(VerifyRavletRegistry(), c.installed);
    RvlHandle job = InitializeRavlet(nullptr);
    EXPECT_EQ(job != nullptr, c.installed);
    if (job) UnInitializeRavlet(job);
  }
  RegCloseKey(key);
}

TEST_F(RavletClient, OnlyThe9xAndNtPlatformsAreSupported)
{
  install();
  struct Case {
    DWORD platform;
    int kind;
  } cases[] = {{VER_PLATFORM_WIN32s, 0}, {VER_PLATFORM_WIN32_WINDOWS, 2}, {VER_PLATFORM_WIN32_NT, 3}};
  for (const Case& c : cases) {
    zk_version_set(c.platform, 5, 1, 2600);
    EXPECT_EQ(GetOsVersion(), c.kind);
  }
  zk_version_set(VER_PLATFORM_WIN32s, 3, 1, 0);
  EXPECT_EQ(InitializeRavlet(nullptr), nullptr);
  EXPECT_EQ(RavletInstalled(0), 0);
  zk_version_fail();
  EXPECT_EQ(GetOsVersion(), 0);
  EXPECT_TRUE(zk_test_monitor_calls().empty());
}

}  // namespace
