// The first whole print of the older build: the engine host drives the
// kernel-mode renderer on a printer of the sample model, its record stream
// goes to this generator through the spooler host, and the printer's job is
// read back with zekor-dump.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "platform/spoolhost/spoolhost.h"
#include "platform/system/timeutil.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

class SplPrint : public KvtHostTest {
 protected:
  // One page with one filled rectangle through the renderer; its record stream.
  std::vector<BYTE> RendererJob()
  {
    std::vector<BYTE> pd;
    kvtTest_ExtendedDevmode(handle_, &pd);
    EXPECT_TRUE(kvtTest_SetPrinterSetting(&pd, 0x200D, 0x1010701));
    EXPECT_TRUE(kvtTest_StorePrinterData(printer_.name, pd));
    auto dev = CreateDc();
    if (!dev) return {};
    std::string error;
    EXPECT_TRUE(zk_eng_start_doc(dev.get(), u"Report", nullptr, &error)) << error;
    EXPECT_TRUE(zk_eng_start_page(dev.get()));
    EXPECT_EQ(FillRect(dev.get(), {100, 200, 300, 400}, 0x112233), TRUE);
    EXPECT_TRUE(zk_eng_send_page(dev.get()));
    EXPECT_TRUE(zk_eng_end_doc(dev.get(), false));
    zk_eng_delete_dc(std::move(dev));
    return kvtTest_LastJobBytes(printer_.name);
  }

  // The generator's job for a record stream, fed in a chunking.
  std::vector<BYTE> GeneratorJob(const std::vector<BYTE>& stream, const ZkSplChunking& chunking)
  {
    ZkSplGenerator gen;
    std::string error;
    EXPECT_TRUE(zk_splhost_load(u"qrvtwjhm.dll", &gen, &error)) << error;
    ZkSplRun run;
    run.printer = printer_.name;
    run.document = u"Report";
    run.bytes = stream;
    run.chunking = chunking;
    ZkSplResult result;
    EXPECT_TRUE(zk_splhost_run(gen, run, &result, &error)) << error;
    EXPECT_TRUE(result.started);
    for (BOOL w : result.writes) EXPECT_TRUE(w);
    std::vector<BYTE> job;
    EXPECT_TRUE(zk_spl_job_bytes(printer_.name, result.job_id, &job));
    return job;
  }
};

// The opcode (or line kind) at the start of each listing line.
std::vector<std::string> Heads(const std::string& listing)
{
  std::vector<std::string> heads;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) heads.push_back(line.substr(0, line.find(' ')));
  return heads;
}

TEST_F(SplPrint, OnePageFromTheRendererBecomesTheExpectedCommands)
{
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 14;
  t.wHour = 9;
  zk_clock_fix(t);
  zk_tick_fix(5000);
  std::string error;
  ASSERT_TRUE(zk_test_link_library("qrvtwjhm", &error)) << error;
  const std::vector<BYTE> stream = RendererJob();
  ASSERT_FALSE(stream.empty());
  const std::vector<BYTE> job = GeneratorJob(stream, {});
  std::string listing;
  ZekorDumpError dumpError;
  ASSERT_EQ(zekorDump_job(job, {}, &listing, &dumpError), 0) << dumpError.message << "\n" << listing;
  const std::vector<std::string> expected = {
      "JCL", "JCL", "JCL", "JCL", "JCL", "JCL", "HEADER", "HEADER", "EA", "EP", "EP", "EP", "FA",
      "Ec", "EP", "Aa", "FF", "AI", "AR", "AL", "AM", "AJ", "AK", "CG", "EP", "FB", "ED", "EP", "EP", "EB", "TRAILER"};
  EXPECT_EQ(Heads(listing), expected) << listing;
  EXPECT_NE(listing.find("HEADER %QZKVT-1.7.1%"), std::string::npos) << listing;
  EXPECT_NE(listing.find("CG left=100 top=200 right=300 bottom=400"), std::string::npos) << listing;

  // The same stream in every chunking the spooler host offers: the same job.
  for (const ZkSplChunking& c : {ZkSplChunking{1, {}}, ZkSplChunking{7, {}}, ZkSplChunking{4096, {}},
                                 ZkSplChunking{0, {3, 6, 5383}}}) {
    EXPECT_EQ(GeneratorJob(stream, c), job) << "fixed " << c.fixed;
  }
  zk_tick_release();
  zk_clock_release();
}

}  // namespace
