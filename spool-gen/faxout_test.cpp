// Fax jobs through the built generator and the spooler host: the destination
// list, the send sheet's text per destination, one spooler job per
// destination, and nothing of the destinations' codes left behind.
#include "spool-gen/faxout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/devmode/cdm_devmode.h"
#include "core/stores/fax_list.h"
#include "core/testing/outside_standins.h"
#include "platform/base/fault.h"
#include "platform/system/files.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/testing/kvt_stream.h"

namespace {

const std::u16string kPrinter = u"ZEKOR Fax Printer";
constexpr std::uint32_t kVersion = 0x01020009;

void PutText(BYTE* at, const std::u16string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    at[2 * i] = static_cast<BYTE>(s[i]);
    at[2 * i + 1] = static_cast<BYTE>(s[i] >> 8);
  }
}

std::string Name(int i) { return "Recipient" + std::to_string(i); }
std::string Number(int i) { return "03-5550-10" + std::to_string(i); }
std::string FCode(int i) { return "FCODESECRET" + std::to_string(i); }

// A TFAX001 list of count destinations with their numbers, names and F-codes.
std::vector<BYTE> FaxList(int count) {
  std::vector<BYTE> b(FaxListBytes(static_cast<std::size_t>(count)), 0);
  PutText(b.data(), u"TFAX001");
  b[16] = static_cast<BYTE>(count);
  PutText(b.data() + 100, u"Comment body");
  for (int i = 0; i < count; ++i) {
    BYTE* e = b.data() + FAX_HEADER_BYTES + FAX_ENTRY_BYTES * static_cast<std::size_t>(i);
    const std::string n = Number(i), name = Name(i), f = FCode(i);
    PutText(e + offsetof(FaxEntry, number), std::u16string(n.begin(), n.end()));
    PutText(e + offsetof(FaxEntry, recipient), std::u16string(name.begin(), name.end()));
    PutText(e + offsetof(FaxEntry, fCode), std::u16string(f.begin(), f.end()));
    PutText(e + offsetof(FaxEntry, fCodePassword), u"PWSECRET");
    PutText(e + offsetof(FaxEntry, mailboxPassword), u"MBSECRET");
  }
  return b;
}

SplPayload FaxInfo(int destinations, bool perDestination) {
  SplPayload p;
  p.u32(0).u32(1).u32(0).u32(1).u32(1).u16(static_cast<std::uint32_t>(destinations)).u16(0).u32(perDestination ? 1 : 0);
  p.zeros(76 - p.bytes.size());
  return p;
}

bool Contains(const std::vector<BYTE>& hay, const std::string& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

class FaxJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(spl_test_install(kPrinter, &error)) << error;
    devmode = spl_test_devmode(kPrinter);
    printerData = spl_test_printerdata(kPrinter);
  }
  void TearDown() override { zk_fault_clear(); }

  // A job sent once per destination, as the renderer frames it: the fax
  // records, then per destination its header part (the send sheet's text),
  // the first destination's pages after FF DA.
  SplStream PerDestination(int count, bool perDestination = true) {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    s.rec(KVT_FF_DF, FaxInfo(count, perDestination));
    const std::vector<BYTE> list = FaxList(count);
    s.rec(KVT_FF_D9, list);
    s.rec(KVT_FF_E0, SplPayload().zeros(32));
    SplStream body;
    body.rec(KVT_AD, SplPayload().u16(321));
    for (int i = 0; i < count; ++i) {
      s.rec(KVT_FF_E4, SplPayload().u16(static_cast<std::uint32_t>(i)));
      s.rec(KVT_FF_E6);
      s.rec(KVT_FF_E1);
      if (i == 0) {
        s.rec(KVT_FF_DA);
        s.append(spl_test_page(body));
      }
      s.rec(KVT_FF_E5, SplPayload().u32(1));
    }
    s.append(spl_test_job_end());
    return s;
  }

  std::vector<BYTE> JobBytes(DWORD id) {
    std::vector<BYTE> bytes;
    zk_spl_job_bytes(kPrinter, id, &bytes);
    return bytes;
  }

  // No file of the system root holds any destination's codes.
  void ExpectNoCodesLeft() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string utf16 = [] {
        std::string s;
        for (char c : std::string("FCODESECRET")) s += {c, '\0'};
        return s;
      }();
      if (data.find("FCODESECRET") != std::string::npos || data.find("PWSECRET") != std::string::npos ||
          data.find(utf16) != std::string::npos)
        found.push_back(entry.path().string());
    }
    EXPECT_TRUE(found.empty()) << found.front();
  }

  TempSysroot root;
  std::vector<std::uint8_t> devmode;
  std::vector<std::uint8_t> printerData;
};

TEST_F(FaxJobTest, ThreeDestinationsGiveThreeJobsEachWithItsOwnSheetAndThePages) {
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, PerDestination(3).bytes, {}, &run, &error)) << error;
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  ASSERT_EQ(run.result.jobs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::vector<BYTE> bytes = JobBytes(run.result.jobs[static_cast<std::size_t>(i)].id);
    ASSERT_FALSE(bytes.empty()) << "job " << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Contains(bytes, Number(k)), k == i) << "job " << i << " number " << k;
      EXPECT_EQ(Contains(bytes, Name(k)), k == i) << "job " << i << " name " << k;
      EXPECT_FALSE(Contains(bytes, FCode(k)));
    }
    // The same page in every job: AD with 321.
    const BYTE page[4] = {'A', 'D', 0x01, 0x41};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), page, page + 4), bytes.end()) << "job " << i;
  }
  ExpectNoCodesLeft();
}

TEST_F(FaxJobTest, EveryTraceBitLeavesNoCodeInAnyFile) {
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=0x7FFFFFFF\r\n"));
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, PerDestination(3).bytes, {}, &run, &error)) << error;
  ASSERT_EQ(run.result.jobs.size(), 3u);
  // The trace was written, and neither it nor any other file holds a code.
  bool traced = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
    traced = traced || (entry.is_regular_file() && entry.path().string().find("DEBUG_LOG") != std::string::npos);
  EXPECT_TRUE(traced);
  ExpectNoCodesLeft();
}

TEST_F(FaxJobTest, AFailedDestinationLeavesTheOthersWhole) {
  // The second destination's spooler job cannot start (the first start is
  // the job itself).
  zk_fault_set("StartDocPrinterW", 5, 1, 1);
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, PerDestination(3).bytes, {}, &run, &error)) << error;
  zk_fault_clear();
  ASSERT_EQ(run.result.jobs.size(), 2u);
  const std::vector<BYTE> first = JobBytes(run.result.jobs[0].id);
  const std::vector<BYTE> third = JobBytes(run.result.jobs[1].id);
  EXPECT_TRUE(Contains(first, Number(0)));
  EXPECT_TRUE(Contains(third, Number(2)));
  EXPECT_FALSE(Contains(third, Number(1)));
  const BYTE page[4] = {'A', 'D', 0x01, 0x41};
  EXPECT_NE(std::search(third.begin(), third.end(), page, page + 4), third.end());
  ExpectNoCodesLeft();
}

TEST_F(FaxJobTest, EachDestinationHoldsItsOwnMonitorJobAndAFailedOneEndsOnlyItsOwn) {
  std::string error;
  ASSERT_TRUE(zk_test_install_monitor("zkrvlapi", &error)) << error;
  // The monitor is on for the printer and for the job.
  ASSERT_EQ(cdm_PutNumber(0x0529, devmode.data(), devmode.size(), nullptr, 1), 1);
  ASSERT_EQ(cdm_PutNumber(0x2009, nullptr, 0, printerData.data(), 1), 1);
  // The renderer's framing: each destination's header (its own job start)
  // after FF E4 and FF E6, the pages once after the first destination's.
  auto stream = [&] {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion, false);
    s.rec(KVT_FF_DF, FaxInfo(3, true)).rec(KVT_FF_D9, FaxList(3)).rec(KVT_FF_E0, SplPayload().zeros(32));
    SplStream body;
    body.rec(KVT_AD, SplPayload().u16(321));
    for (int i = 0; i < 3; ++i) {
      s.rec(KVT_FF_E4, SplPayload().u16(static_cast<std::uint32_t>(i))).rec(KVT_FF_E6);
      s.rec(KVT_EA, SplPayload().u8(0x90)).rec(KVT_FF_E1);
      if (i == 0) s.rec(KVT_FF_DA).append(spl_test_page(body));
      s.rec(KVT_FF_E5, SplPayload().u32(1));
    }
    return s.append(spl_test_job_end());
  };
  struct Case {
    const char* name;
    bool failSecond;
  };
  for (const Case c : {Case{"all sent", false}, Case{"the second fails", true}}) {
    SCOPED_TRACE(c.name);
    zk_test_monitor_clear_log();
    // The second destination's spooler job cannot start (the first start is the job itself).
    if (c.failSecond) zk_fault_set("StartDocPrinterW", 5, 1, 1);
    SplTestRun run;
    ASSERT_TRUE(spl_test_run(kPrinter, stream().bytes, {}, &run, &error)) << error;
    zk_fault_clear();
    EXPECT_EQ(run.result.jobs.size(), c.failSecond ? 2u : 3u);
    const std::vector<ZkMonitorJob> jobs = zk_test_monitor_jobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const ZkMonitorJob& job = jobs[static_cast<std::size_t>(i)];
      EXPECT_EQ(job.ran, !(c.failSecond && i == 1)) << "destination " << i;
      EXPECT_TRUE(job.ended) << "destination " << i;
    }
    // Each header carries its own destination's monitor job; the last one
    // registered the last destination.
    const std::vector<BYTE> record = zk_test_monitor_record();
    EXPECT_TRUE(Contains(record, Number(2)));
    EXPECT_FALSE(Contains(record, Number(1)));
  }
  ExpectNoCodesLeft();
}

TEST_F(FaxJobTest, OneJobForAllDestinationsSendsNothingMore) {
  SplStream s = spl_test_job_start(devmode, printerData, kVersion);
  s.rec(KVT_FF_DF, FaxInfo(3, false)).rec(KVT_FF_D9, FaxList(3));
  s.rec(KVT_FF_E4, SplPayload().u16(0)).rec(KVT_FF_E1);
  SplStream body;
  body.rec(KVT_AD, SplPayload().u16(321));
  s.append(spl_test_page(body)).append(spl_test_job_end());
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error)) << error;
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  EXPECT_EQ(run.result.jobs.size(), 1u);
  EXPECT_TRUE(Contains(run.job, Name(0)));
  ExpectNoCodesLeft();
}

TEST_F(FaxJobTest, AbortLeavesNoDestinationFiles) {
  SplTestRun run;
  std::string error;
  SplStream s = PerDestination(2);
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {0, {s.bytes.size() - 200}}, &run, &error, true)) << error;
  ExpectNoCodesLeft();
}

struct BadFax {
  const char* what;
  SplStream stream;
};

TEST_F(FaxJobTest, MalformedFaxRecordsStopTheJob) {
  const BadFax cases[] = {
      {"E4 of 3 bytes", SplStream().rec(KVT_FF_E4, SplPayload().u8(0).u8(0).u8(0))},
      {"DF of 75 bytes", SplStream().rec(KVT_FF_DF, SplPayload().zeros(75))},
      {"E5 without E6", SplStream().rec(KVT_FF_DF, FaxInfo(2, true)).rec(KVT_FF_E5, SplPayload().u32(1))},
      {"E5 beyond the table",
       SplStream()
           .rec(KVT_FF_DF, FaxInfo(1, true))
           .rec(KVT_FF_E4, SplPayload().u16(0))
           .rec(KVT_FF_E6)
           .rec(KVT_FF_E4, SplPayload().u16(5))
           .rec(KVT_FF_E5, SplPayload().u32(1))},
      {"later destination first",
       SplStream().rec(KVT_FF_DF, FaxInfo(3, true)).rec(KVT_FF_E4, SplPayload().u16(2)).rec(KVT_FF_E6)},
      {"list without its tag", SplStream().rec(KVT_FF_D9, SplPayload().zeros(FAX_HEADER_BYTES))},
  };
  for (const BadFax& c : cases) {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    s.append(c.stream).append(spl_test_job_end());  // bytes after the bad record: its failure is seen
    SplTestRun run;
    std::string error;
    ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error)) << error;
    ASSERT_FALSE(run.result.writes.empty()) << c.what;
    EXPECT_FALSE(run.result.writes.back()) << c.what;
  }
  ExpectNoCodesLeft();
}

}  // namespace
