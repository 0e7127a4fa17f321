// Marked jobs of the user-mode renderer through the engine host, with the
// marking tool's and the document monitor's stand-ins: the job spooled into a
// file and handed to the tool at its end; one marked output into the job
// itself, several into spooler jobs of their own, each with its monitor job;
// nothing on a count mismatch; the loop ended by a failing output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "core/escape/pesc_codes.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/regfile_tmp.h"
#include "platform/system/files.h"
#include "core/testing/outside_standins.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/engine/host.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-user/ddi/testing/um_fixture.h"

namespace {

bool Contains(const std::vector<BYTE>& hay, const std::string& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

class UmMarking : public UmHostTest {
 protected:
  UmMarking() { model_ = "marking"; }
  void SetUp() override {
    UmHostTest::SetUp();
    if (HasFatalFailure()) return;
    // The model name the tool is asked about: the devmode's own.
    std::string modelName;
    for (std::size_t i = 0; i < 32; ++i) {
      const char16_t c = static_cast<char16_t>(devmode_[224 + 2 * i] | devmode_[225 + 2 * i] << 8);
      if (c == 0) break;
      modelName.push_back(static_cast<char>(c));
    }
    std::string error;
    ASSERT_TRUE(zk_test_install_marking("zkorbtool", {modelName}, &error)) << error;
    // The tool asks for the duplex setting.
    WORD dma = 0;
    ASSERT_TRUE(qzLib_ConvertFuncIDtoDmaID(0x0010, &dma));
    zk_test_marking_switch(u"IDs", u16(std::to_string(dma)));
  }

  // One page of one rectangle, the plug-in's marking escapes after the start
  // of the document: the tool's settings announcing `announced` outputs and a
  // status of `outputs`. DrvEndDoc's answer.
  bool Print(DWORD outputs, DWORD announced = 0) {
    if (announced == 0) announced = outputs;
    auto dev = CreateDc();
    if (!dev) return false;
    std::string error;
    EXPECT_TRUE(zk_eng_start_doc(dev.get(), u"Marked", nullptr, &error)) << error;
    std::vector<BYTE> settings = {'O', 'R', 'B', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    le_put32(settings.data() + 4, announced);
    std::vector<BYTE> status(8);
    le_put32(status.data(), 1);
    le_put32(status.data() + 4, outputs);
    EXPECT_EQ(zk_eng_escape(dev.get(), ESC_SetORBDATA, settings, std::span<BYTE>()), 1);
    EXPECT_EQ(zk_eng_escape(dev.get(), ESC_SetORBSTATUS, status, std::span<BYTE>()), 1);
    EXPECT_TRUE(zk_eng_start_page(dev.get()));
    EXPECT_TRUE(FillRect(dev.get(), RECTL{100, 100, 600, 400}, 0x0000FF));
    EXPECT_TRUE(zk_eng_send_page(dev.get()));
    const bool ended = zk_eng_end_doc(dev.get(), false);
    zk_eng_delete_dc(std::move(dev));
    return ended;
  }

  std::vector<std::vector<BYTE>> Jobs() {
    std::vector<std::vector<BYTE>> all;
    for (const ZkSplJob& job : zk_spl_jobs(printer_.name)) {
      std::vector<BYTE> bytes;
      zk_spl_job_bytes(printer_.name, job.id, &bytes);
      all.push_back(bytes);
    }
    return all;
  }

  static std::string Calls() {
    std::string all;
    for (const std::string& call : zk_test_marking_calls()) all += call + "\n";
    return all;
  }

  int AddTmCalls() {
    int n = 0;
    for (const std::string& call : zk_test_marking_calls()) n += call.find("QZORB_AddTM") != std::string::npos;
    return n;
  }

  // No temporary file of the job is left in the temporary folder.
  void ExpectNoTemporaryFileLeft() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The spooled job and a marked copy both start with the job-control header; only jobs may hold one.
      if (data.find("%QZKVT-") != std::string::npos) {
        EXPECT_NE(entry.path().string().find("/PRINTERS/"), std::string::npos) << entry.path();
      }
    }
  }
};

TEST_F(UmMarking, OneOutputGoesIntoTheJobItself) {
  zk_test_marking_switch(u"Outputs", 1);
  ASSERT_TRUE(Print(1)) << Calls();
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Contains(jobs[0], "%ORLISK MARK 1 OF 1\n"));
  // The marked copy holds the whole job: its header lines and its page.
  EXPECT_TRUE(Contains(jobs[0], "%QZKVT-"));
  EXPECT_TRUE(Contains(jobs[0], "StartPage"));
  EXPECT_EQ(AddTmCalls(), 1);
  ExpectNoTemporaryFileLeft();
}

TEST_F(UmMarking, ThreeOutputsGoIntoThreeNewJobsEachWithItsMonitorJobRun) {
  std::string error;
  ASSERT_TRUE(zk_test_install_monitor("zkrvlapi", &error)) << error;
  ASSERT_TRUE(Set(0x0529, 1));
  std::vector<BYTE> printerData;
  jobTest_ExtendedDevmode(handle_, DmBuild::Newer, &printerData);
  ASSERT_TRUE(jobTest_SetPrinterSetting(&printerData, 0x2009, 1));
  ASSERT_TRUE(jobTest_StorePrinterData(printer_.name, printerData));
  zk_test_marking_switch(u"Outputs", 3);
  ASSERT_TRUE(Print(3));
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 4u);  // the job itself, then three marked jobs
  EXPECT_FALSE(Contains(jobs[0], "%ORLISK"));
  for (int i = 1; i <= 3; ++i) {
    const std::vector<BYTE>& bytes = jobs[static_cast<std::size_t>(i)];
    EXPECT_TRUE(Contains(bytes, "%ORLISK MARK " + std::to_string(i) + " OF 3\n")) << i;
    EXPECT_FALSE(Contains(bytes, "%ORLISK MARK " + std::to_string(i % 3 + 1) + " OF 3\n")) << i;
    EXPECT_TRUE(Contains(bytes, "StartPage")) << i;
  }
  const std::vector<ZkMonitorJob> monitorJobs = zk_test_monitor_jobs();
  ASSERT_EQ(monitorJobs.size(), 3u);
  for (const ZkMonitorJob& job : monitorJobs) EXPECT_TRUE(job.ran && job.ended) << job.handle;

  // The second output fails: the loop stops there, its monitor job ends unrun.
  zk_test_monitor_clear_log();
  zk_test_marking_clear_log();
  zk_test_marking_switch(u"FailOutput", 2);
  EXPECT_FALSE(Print(3));
  const auto after = Jobs();
  ASSERT_EQ(after.size(), 6u);  // the second job itself and its first marked job
  EXPECT_TRUE(Contains(after[5], "%ORLISK MARK 1 OF 3\n"));
  EXPECT_EQ(AddTmCalls(), 2);
  const std::vector<ZkMonitorJob> failed = zk_test_monitor_jobs();
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_TRUE(failed[0].ran);
  EXPECT_FALSE(failed[1].ran);
  EXPECT_TRUE(failed[1].ended);
  ExpectNoTemporaryFileLeft();
}

TEST_F(UmMarking, ACountMismatchSendsNothing) {
  EXPECT_FALSE(Print(3, 2));  // the tool's settings say 2
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_FALSE(Contains(jobs[0], "%ORLISK"));
  EXPECT_EQ(AddTmCalls(), 0);
  ExpectNoTemporaryFileLeft();
}

TEST_F(UmMarking, AJobWithoutTheMarkingEscapesPrintsAsItIs) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_TRUE(FillRect(dev.get(), RECTL{100, 100, 600, 400}, 0x0000FF));
  Finish(std::move(dev));
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Contains(jobs[0], "%QZKVT-"));
  EXPECT_FALSE(Contains(jobs[0], "%ORLISK"));
  EXPECT_TRUE(zk_test_marking_calls().empty());
}

TEST_F(UmMarking, TheFaxAddressFileGoesAtTheEndOnlyWhenTheRegistryListsItAsOurs) {
  WCHAR temp[MAX_PATH + 1] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::u16string dir(temp);
  const std::u16string listed = dir + u"QZF1234.tmp", unlisted = dir + u"QZF5678.tmp", foreign = dir + u"notes.txt";
  for (const std::u16string& f : {listed, unlisted, foreign}) ASSERT_TRUE(root_.write_file(f, "TFAX001 codes"));
  Finfo* finfo = cddd_Open(handle_);
  ASSERT_NE(finfo, nullptr);
  EXPECT_EQ(RegFile_SetTmpFile(finfo, nullptr, listed.c_str(), 0), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(RegFile_SetTmpFile(finfo, nullptr, foreign.c_str(), 0), DWORD{ERROR_SUCCESS});
  cddd_Close(finfo);
  struct Case {
    std::u16string file;
    bool gone;
  };
  // Only the listed file of our own name goes; a file the registry does not
  // list, or one it lists that is not a temporary file of ours, stays.
  for (const Case& c : {Case{listed, true}, Case{unlisted, false}, Case{foreign, false}}) {
    SCOPED_TRACE(u16_to_utf8(c.file));
    std::vector<BYTE> dm = devmode_;
    const WCHAR* text = c.file.c_str();  // a string setting is given by its address
    ASSERT_EQ(ddm_SetValue(375, dm.data(), nullptr, DDM_TYPE_STRING, static_cast<DWORD>(2 * (c.file.size() + 1)),
                           &text),
              DDM_OK);
    devmode_ = dm;
    auto dev = StartedPage();
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(FillRect(dev.get(), RECTL{100, 100, 600, 400}, 0x0000FF));
    Finish(std::move(dev));
    EXPECT_EQ(std::filesystem::exists(root_.host(c.file)), !c.gone);
  }
}

}  // namespace
