// print-host --plugin: the build's user-interface plug-in raises its document
// events around the print of the sample documents, its escapes reach the
// renderer, and the job still reads whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/kvt-dump/kvt_decode.h"
#include "tools/print-host/tests/run_print_host.h"

namespace {

std::string build_dir() { return std::getenv("ZK_BUILD_DIR"); }

TEST(PrintPlugin, TheOlderBuildsPlugInRaisesEveryDocumentEventAroundThePrint) {
  TempSysroot root;
  const std::string args = " --printer \"Plugin Printer\" --install " + build_dir() + "/testdata/models/sample" +
                           " --build older --keep-printed --plugin " + build_dir() + "/testdata/docs/";
  const PrintHostOutput out = run_print_host(args + "pages.txt");
  ASSERT_EQ(out.text.find("printing failed"), std::string::npos) << out.text;
  for (const char* line : {"event CREATEDCPRE 1\n", "event CREATEDCPOST 1\n", "event STARTDOC 1\n",
                           "event STARTDOCPOST 1\n", "event STARTPAGE 1\n", "event ENDPAGE 1\n", "event ENDDOC 1\n",
                           "event DELETEDC 1\n"})
    EXPECT_NE(out.text.find(line), std::string::npos) << line << out.text;
  EXPECT_LT(out.text.find("event CREATEDCPRE"), out.text.find("event STARTDOC "));
  EXPECT_LT(out.text.find("event ENDDOC"), out.text.find("event DELETEDC"));
  std::vector<BYTE> job;
  ASSERT_TRUE(zk_spl_job_bytes(u"Plugin Printer", 1, &job)) << out.text;
  const KvtDumpResult records = kvtDump_parse(job);
  EXPECT_TRUE(records.ok) << records.error << "\n" << kvtDump_listing(records, true);
  // The job context the plug-in sent: the client record, and the devmode and printer data once more.
  const std::vector<std::string> codes = kvtDump_codes(records);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "FF D0"), codes.end()) << kvtDump_listing(records, true);
  EXPECT_GE(std::count(codes.begin(), codes.end(), "FF DB"), 2) << kvtDump_listing(records, true);
}

// With job headers on (0x0535) the plug-in's QJCL header table reaches the older build's job as FF D7.
TEST(PrintPlugin, WithSetting1333TheJobCarriesTheQjclHeaderTable) {
  TempSysroot root;
  const std::string args = " --printer \"Plugin Printer\" --install " + build_dir() + "/testdata/models/sample" +
                           " --build older --keep-printed --set 0x0535=1 --plugin " + build_dir() + "/testdata/docs/";
  const PrintHostOutput out = run_print_host(args + "pages.txt");
  ASSERT_EQ(out.text.find("printing failed"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("event STARTDOCPOST 1\n"), std::string::npos) << out.text;
  std::vector<BYTE> job;
  ASSERT_TRUE(zk_spl_job_bytes(u"Plugin Printer", 1, &job)) << out.text;
  const KvtDumpResult records = kvtDump_parse(job);
  EXPECT_TRUE(records.ok) << records.error;
  const std::vector<std::string> codes = kvtDump_codes(records);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "FF D7"), codes.end()) << kvtDump_listing(records, true);
}

// A stamp (its name and text set) is drawn by the plug-in at each page's end
// between the stamp mode commands, FF F8 and FF F7 in the job.
TEST(PrintPlugin, AStampedPageCarriesItsStampBetweenTheModeCommands) {
  TempSysroot root;
  const std::string args = " --printer \"Plugin Printer\" --install " + build_dir() + "/testdata/models/sample" +
                           " --build older --keep-printed --set '0x0129=\"Draft\"' --set '0x012B=\"COPY\"' --plugin " +
                           build_dir() + "/testdata/docs/";
  const PrintHostOutput out = run_print_host(args + "pages.txt");
  ASSERT_EQ(out.text.find("printing failed"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("event ENDPAGE 1\n"), std::string::npos) << out.text;
  std::vector<BYTE> job;
  ASSERT_TRUE(zk_spl_job_bytes(u"Plugin Printer", 1, &job)) << out.text;
  const KvtDumpResult records = kvtDump_parse(job);
  EXPECT_TRUE(records.ok) << records.error;
  const std::vector<std::string> codes = kvtDump_codes(records);
  const auto on = std::find(codes.begin(), codes.end(), "FF F8");
  ASSERT_NE(on, codes.end()) << kvtDump_listing(records, true);
  const auto off = std::find(on, codes.end(), "FF F7");
  ASSERT_NE(off, codes.end()) << kvtDump_listing(records, true);
  EXPECT_GT(off - on, 1) << "the stamp is drawn between them\n" << kvtDump_listing(records, true);
  // Every page is stamped: as many pairs as pages.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF F8"), std::count(codes.begin(), codes.end(), "FF F7"));
}

// A malformed text setting is refused before anything prints.
TEST(PrintPlugin, AMalformedTextSettingIsRefused) {
  TempSysroot root;
  for (const char* bad : {"'0x012B=\"COPY'", "'0x012B=\"'", "'=\"COPY\"'"}) {
    const PrintHostOutput out = run_print_host(" --printer P --build older --set " + std::string(bad) + " x.txt");
    EXPECT_NE(out.text.find("usage"), std::string::npos) << bad << "\n" << out.text;
  }
}

// The newer build's renderer answers the plug-in's escapes too, so every event succeeds.
TEST(PrintPlugin, TheNewerBuildsPlugInGetsItsEscapesAnswered) {
  TempSysroot root;
  const std::string args = " --printer \"Plugin Printer\" --install " + build_dir() + "/testdata/models/sample" +
                           " --build newer --plugin " + build_dir() + "/testdata/docs/";
  const PrintHostOutput out = run_print_host(args + "pages.txt");
  ASSERT_EQ(out.text.find("printing failed"), std::string::npos) << out.text;
  for (const char* line : {"event CREATEDCPRE 1\n", "event STARTDOC 1\n", "event STARTDOCPOST 1\n",
                           "event STARTPAGE 1\n", "event ENDPAGE 1\n", "event ENDDOC 1\n", "event DELETEDC 1\n"})
    EXPECT_NE(out.text.find(line), std::string::npos) << line << out.text;
  EXPECT_EQ(out.text.find(" -1\n"), std::string::npos) << out.text;
  std::vector<BYTE> job;
  EXPECT_TRUE(zk_spl_job_bytes(u"Plugin Printer", 1, &job)) << out.text;
  EXPECT_FALSE(job.empty());
}

}  // namespace
