// Marked jobs through the built generator, the spooler host and the marking
// tool's stand-in: the job spooled to a file, one marked output into the job
// itself or one new spooler job per output, nothing on a count mismatch, the
// loop ended by a failing output.
#include "spool-gen/orbout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/devmode/cdm_devmode.h"
#include "core/settings/qzlib_settings.h"
#include "core/testing/outside_standins.h"
#include "platform/base/unicode.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/testing/kvt_stream.h"

namespace {

const std::u16string kPrinter = u"ZEKOR Marking Printer";
constexpr std::uint32_t kVersion = 0x01020009;

bool Contains(const std::vector<BYTE>& hay, const std::string& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

class MarkingJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const char* dir = std::getenv("ZK_BUILD_DIR");
    ASSERT_NE(dir, nullptr);
    // The printers share the driver's files: the marking model goes in last.
    ASSERT_TRUE(spl_test_install(u"ZEKOR Plain Printer", &error)) << error;  // links the generator
    const std::string model = std::string(dir) + "/testdata/models/marking";
    ZkTestPrinter p;
    p.name = kPrinter;
    p.data_file = model + "/QRVTWJ00.DDD";
    p.extra_files = {model + "/QRVTWJ00.DDC", std::string(dir) + "/testdata/marking/qrvtwjhr.qrs"};
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    devmode = spl_test_devmode(kPrinter);
    printerData = spl_test_printerdata(kPrinter);
    // The model name the tool is asked about: the devmode's own.
    std::string modelName;
    for (std::size_t i = 0; i < 32; ++i) {
      const char16_t c = static_cast<char16_t>(devmode[224 + 2 * i] | devmode[225 + 2 * i] << 8);
      if (c == 0) break;
      modelName.push_back(static_cast<char>(c));
    }
    ASSERT_TRUE(zk_test_install_marking("zkorbtool", {modelName}, &error)) << error;
    // The tool asks for the duplex setting.
    WORD dma = 0;
    ASSERT_TRUE(qzLib_ConvertFuncIDtoDmaID(0x0010, &dma));
    zk_test_marking_switch(u"IDs", u16(std::to_string(dma)));
  }

  // The job with its marking: job information asking for a temporary spool
  // file and `expected` outputs, the marking settings, the spooled page.
  SplStream Job(std::uint32_t expected, std::uint32_t announced = 0) {
    if (announced == 0) announced = expected;
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    SplPayload jobInfo;
    jobInfo.u32(kVersion).zeros(KVT_JOBINFO_SIZE - 4);
    jobInfo.bytes[SPL_JI_TEMP_SPOOL] = 1;
    jobInfo.bytes[SPL_JI_MARKED_OUTPUTS] = static_cast<std::uint8_t>(expected);
    s.rec(KVT_FF_D6, jobInfo);
    SplPayload settings;
    settings.u32(16).u8('O').u8('R').u8('B').u8('S').u32(announced).zeros(8);
    s.rec(KVT_FF_D1, settings);
    s.rec(KVT_FF_D3);
    SplStream body;
    body.rec(KVT_AD, SplPayload().u16(555));
    s.append(spl_test_page(body));
    s.rec(KVT_FF_D2);
    s.append(spl_test_job_end());
    return s;
  }

  SplTestRun Run(std::uint32_t expected, std::uint32_t announced = 0) {
    SplTestRun run;
    std::string error;
    EXPECT_TRUE(spl_test_run(kPrinter, Job(expected, announced).bytes, {}, &run, &error)) << error;
    return run;
  }

  std::vector<BYTE> JobBytes(DWORD id) {
    std::vector<BYTE> bytes;
    zk_spl_job_bytes(kPrinter, id, &bytes);
    return bytes;
  }

  TempSysroot root;
  std::vector<std::uint8_t> devmode;
  std::vector<std::uint8_t> printerData;
};

TEST_F(MarkingJobTest, OneOutputGoesIntoTheJobItself) {
  zk_test_marking_switch(u"Outputs", 1);
  SplTestRun run = Run(1);
  ASSERT_EQ(run.result.jobs.size(), 1u);
  EXPECT_TRUE(Contains(run.job, "%ORLISK MARK 1 OF 1\n"));
  const BYTE page[4] = {'A', 'D', 0x02, 0x2B};
  EXPECT_NE(std::search(run.job.begin(), run.job.end(), page, page + 4), run.job.end());
}

TEST_F(MarkingJobTest, ThreeOutputsGoIntoThreeNewJobs) {
  zk_test_marking_switch(u"Outputs", 3);
  SplTestRun run = Run(3);
  ASSERT_EQ(run.result.jobs.size(), 4u);  // the job itself and three marked jobs
  for (int i = 1; i <= 3; ++i) {
    const std::vector<BYTE> bytes = JobBytes(run.result.jobs[static_cast<std::size_t>(i)].id);
    EXPECT_TRUE(Contains(bytes, "%ORLISK MARK " + std::to_string(i) + " OF 3\n")) << i;
    EXPECT_FALSE(Contains(bytes, "%ORLISK MARK " + std::to_string(i % 3 + 1) + " OF 3\n")) << i;
  }
  EXPECT_FALSE(Contains(run.job, "%ORLISK"));
}

TEST_F(MarkingJobTest, ACountMismatchSendsNothing) {
  SplTestRun run = Run(3, 2);  // the tool's settings say 2
  EXPECT_EQ(run.result.jobs.size(), 1u);
  EXPECT_FALSE(Contains(run.job, "%ORLISK"));
  for (const std::string& call : zk_test_marking_calls()) EXPECT_EQ(call.find("QZORB_AddTM"), std::string::npos) << call;
}

TEST_F(MarkingJobTest, AFailingOutputStopsTheLoop) {
  zk_test_marking_switch(u"Outputs", 3);
  zk_test_marking_switch(u"FailOutput", 2);
  SplTestRun run = Run(3);
  ASSERT_EQ(run.result.jobs.size(), 2u);  // the first marked job only
  EXPECT_TRUE(Contains(JobBytes(run.result.jobs[1].id), "%ORLISK MARK 1 OF 3\n"));
  int addTm = 0;
  for (const std::string& call : zk_test_marking_calls()) addTm += call.find("QZORB_AddTM") != std::string::npos;
  EXPECT_EQ(addTm, 2);
}

TEST_F(MarkingJobTest, EveryOutputRunsAMonitorJobAndAFailedOneEndsItsOwnUnrun) {
  std::string error;
  ASSERT_TRUE(zk_test_install_monitor("zkrvlapi", &error)) << error;
  // The monitor is on for the printer and for the job.
  ASSERT_EQ(cdm_PutNumber(0x0529, devmode.data(), devmode.size(), nullptr, 1), 1);
  ASSERT_EQ(cdm_PutNumber(0x2009, nullptr, 0, printerData.data(), 1), 1);
  zk_test_marking_switch(u"Outputs", 3);
  // The first output is the job's own monitor job, each later one has its own.
  {
    SplTestRun run = Run(3);
    ASSERT_EQ(run.result.jobs.size(), 4u);
    const std::vector<ZkMonitorJob> jobs = zk_test_monitor_jobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (const ZkMonitorJob& job : jobs) EXPECT_TRUE(job.ran && job.ended) << job.handle;
  }
  // The second output fails: its monitor job ends without running, and no third is made.
  zk_test_monitor_clear_log();
  zk_test_marking_switch(u"FailOutput", 2);
  {
    SplTestRun run = Run(3);
    ASSERT_EQ(run.result.jobs.size(), 2u);
    const std::vector<ZkMonitorJob> jobs = zk_test_monitor_jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].ran);
    EXPECT_FALSE(jobs[1].ran);
    EXPECT_TRUE(jobs[1].ended);
  }
}

TEST_F(MarkingJobTest, AnOutputTheToolDidNotWriteIsNotTheLastOneAgain) {
  zk_test_marking_switch(u"Outputs", 1);
  zk_test_marking_switch(u"WriteNothing", 1);
  SplTestRun run = Run(1);
  EXPECT_FALSE(Contains(run.job, "%ORLISK"));
}

}  // namespace
