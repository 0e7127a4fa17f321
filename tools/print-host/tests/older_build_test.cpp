// print-host printing the sample documents through the older build's own
// libraries (kernel-mode renderer and spooler-side generator) on a printer of
// the sample model: the renderer's job is a record stream kvt-dump reads
// whole, the generator's a ZEKOR job zekor-dump decodes.
#include "platform/spooler/spooler.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/kvt-dump/kvt_decode.h"
#include "tools/print-host/tests/run_print_host.h"
#include "tools/zekor-dump/zekor_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string build_dir() { return std::getenv("ZK_BUILD_DIR"); }

using Output = PrintHostOutput;
Output run(const std::string& args) { return run_print_host(args); }

constexpr char16_t kPrinter[] = u"Older Printer";

std::vector<BYTE> job_bytes(DWORD id) {
  std::vector<BYTE> b;
  EXPECT_TRUE(zk_spl_job_bytes(kPrinter, id, &b)) << id;
  return b;
}

// The first word of every listing line.
std::multiset<std::string> heads(const std::string& listing) {
  std::multiset<std::string> out;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) out.insert(line.substr(0, line.find(' ')));
  return out;
}

// The document lines print-host names as refused.
std::set<int> refused_lines(const std::string& text) {
  std::set<int> out;
  static const std::regex kLine("print-host: line ([0-9]+): ");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLine); it != std::sregex_iterator(); ++it)
    out.insert(std::stoi((*it)[1].str()));
  return out;
}
}  // namespace

TEST(OlderBuild, SampleDocumentsPrintThroughTheRendererAndTheGenerator) {
  TempSysroot root;
  const std::string args = " --printer \"Older Printer\" --install " + build_dir() + "/testdata/models/sample" +
                           " --build older --keep-printed " + build_dir() + "/testdata/docs/";
  DWORD next = 1;
  for (const char* doc : {"shapes.txt", "text.txt", "images.txt", "pages.txt"}) {
    SCOPED_TRACE(doc);
    const Output out = run(args + doc);
    ASSERT_EQ(out.text.find("printing failed"), std::string::npos) << out.text;
    for (DWORD id : {next, next + 1})
      EXPECT_NE(out.text.find("job " + std::to_string(id) + " "), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("job " + std::to_string(next + 2) + " "), std::string::npos) << out.text;

    const KvtDumpResult records = kvtDump_parse(job_bytes(next));
    EXPECT_TRUE(records.ok) << records.error << "\n" << kvtDump_listing(records, true);
    std::string zekor;
    ZekorDumpError error;
    EXPECT_EQ(zekorDump_job(job_bytes(next + 1), {}, &zekor, &error), 0) << error.message << "\n" << zekor;
    EXPECT_EQ(zekor.rfind("JCL ", 0), 0u) << zekor;
    EXPECT_NE(zekor.find("\nHEADER %QZKVT-"), std::string::npos) << zekor;
    EXPECT_NE(zekor.find("\nEB\nTRAILER "), std::string::npos) << zekor;

    if (std::string(doc) == "shapes.txt") {
      // Every shape arrives, the hatched ones too.
      EXPECT_TRUE(refused_lines(out.text).empty()) << out.text;
      const std::multiset<std::string> h = heads(zekor);
      EXPECT_EQ(h.count("Cg"), 3u) << zekor;  // the filled, the stroked and the hatched rectangle
      EXPECT_EQ(h.count("Bu"), 2u) << zekor;  // the dashed curve, the hatched ellipse's outline
      EXPECT_EQ(h.count("Cc"), 1u) << zekor;  // the clipped ellipse
      EXPECT_EQ(h.count("AN"), 2u) << zekor;  // the two hatches
      EXPECT_EQ(h.count("BD"), 4u) << zekor;  // the hatched ellipse, the curve, the star and the last line
      EXPECT_NE(zekor.find("\nAh style=6 "), std::string::npos) << zekor;
      EXPECT_EQ(h.count("Ec"), 1u) << zekor;
    }
    if (std::string(doc) == "pages.txt") {
      EXPECT_EQ(heads(zekor).count("Ec"), 3u) << zekor;  // a page start for each of its pages
    }
    next += 2;
  }
}

// A generator started while the renderer's job is still being spooled
// (--overlap) reads the job as it grows and writes the job it writes after
// the last page; only the clock's lines differ.
TEST(OlderBuild, AGeneratorStartedWhileTheJobSpoolsWritesTheSameJob) {
  TempSysroot root;
  const std::string args = " --printer \"Older Printer\" --install " + build_dir() + "/testdata/models/sample" +
                           " --build older --keep-printed /usr/share/doc/glpk-doc/graphs.pdf --pages 1-3";
  auto listing = [](DWORD id) {
    std::string zekor;
    ZekorDumpError error;
    EXPECT_EQ(zekorDump_job(job_bytes(id), {}, &zekor, &error), 0) << error.message;
    std::istringstream in(zekor);
    std::string line, kept;
    while (std::getline(in, line))
      if (line.rfind("EP", 0) != 0 && line.find("TIME=") == std::string::npos) kept += line + "\n";
    return kept;
  };
  const Output after = run(args);
  ASSERT_EQ(after.status, 0) << after.text;
  const Output during = run(args + " --overlap");
  ASSERT_EQ(during.status, 0) << during.text;
  ASSERT_NE(during.text.find("job 4 "), std::string::npos) << during.text;
  const std::vector<BYTE> stream = job_bytes(3);
  EXPECT_EQ(stream.size(), job_bytes(1).size());
  const std::string whole = listing(2);
  EXPECT_GT(whole.size(), 1000u);
  EXPECT_EQ(listing(4), whole);
}
