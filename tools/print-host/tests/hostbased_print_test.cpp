// print-host printing on the "hostbased" variant of the sample model: with
// the job's host-based setting each page goes through the decoder's stand-in
// and reaches the printer as one page image, which paints like the same
// page printed as commands.
#include "platform/spooler/spooler.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/print-host/tests/run_print_host.h"
#include "tools/zekor-dump/zekor_decode.h"
#include "tools/zekor-render/zekor_compare.h"
#include "tools/zekor-render/zekor_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Needs ZK_BUILD_DIR in the environment, since a std::string cannot be built from the null that
// getenv returns for an unset name.
std::string build_dir() { return std::getenv("ZK_BUILD_DIR"); }

constexpr char16_t kPrinter[] = u"Host-based Printer";

struct Printed {
  PrintHostOutput out;
  std::vector<ZekorPage> pages;
  std::string listing;
};

// Prints hostbased.txt and paints the generator's job (the last job) at 150 dpi.
Printed Print(const std::string& settings) {
  Printed p;
  p.out = run_print_host(" --printer \"Host-based Printer\" --install " + build_dir() +
                         "/testdata/models/hostbased --build older " + build_dir() + "/testdata/docs/hostbased.txt " +
                         settings);
  std::vector<ZkSplJob> jobs = zk_spl_jobs(kPrinter);
  // With no job spooled, pages and listing stay empty. The caller's page count check then stops
  // the test and shows the tool's text.
  if (jobs.empty()) return p;
  // Jobs add up in the spooler over both prints of a test, so the newest is found by its highest
  // id, whatever order the list has.
  const DWORD last = std::max_element(jobs.begin(), jobs.end(), [](const ZkSplJob& a, const ZkSplJob& b) {
                       return a.id < b.id;
                     })->id;
  std::vector<BYTE> bytes;
  zk_spl_job_bytes(kPrinter, last, &bytes);
  ZekorPaintOptions options;
  options.dpi = 150;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(
                bytes, options,
                [&](ZekorPage&& page) {
                  p.pages.push_back(std::move(page));
                  return true;
                },
                &error),
            0)
      << error.message;
  zekorDump_job(bytes, {}, &p.listing, &error);
  return p;
}

int Count(const std::string& listing, const std::string& op) {
  int n = 0;
  // The newline before and the space after make this match a whole opcode at the start of a line.
  // The listing's first line and an opcode that stands alone on its line are not counted.
  // Searching on from at + 1 steps past the newline just matched.
  for (std::size_t at = listing.find("\n" + op + " "); at != std::string::npos; at = listing.find("\n" + op + " ", at + 1))
    ++n;
  return n;
}
}  // namespace

TEST(HostBasedPrint, EachPageIsOneImageThatPaintsLikeThePagePrintedAsCommands) {
  TempSysroot root;
  // Both prints share one sysroot and one printer, and differ only in the setting passed to the
  // second.
  const Printed normal = Print("");
  const Printed hostBased = Print("--set 0x053F=1");
  EXPECT_EQ(hostBased.out.status, 0) << hostBased.out.text;
  // The document has two pages, so one image each gives two Cq lines, and no BA line may remain
  // beside them.
  EXPECT_EQ(Count(hostBased.listing, "Cq"), 2) << hostBased.listing.substr(0, 2000);
  EXPECT_EQ(Count(hostBased.listing, "BA"), 0);
  // These must stop the test, because the loop below indexes both page lists.
  ASSERT_EQ(normal.pages.size(), 2u) << normal.out.text;
  ASSERT_EQ(hostBased.pages.size(), 2u) << hostBased.out.text;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ZekorPage& a = normal.pages[i];
    const ZekorPage& b = hostBased.pages[i];
    const ZekorComparison c = zekorCompare({a.width, a.height, a.rgb.data()}, {b.width, b.height, b.rgb.data()}, 40, 2);
    // The pages need not be identical: a share of differences under 0.01 passes.
    EXPECT_LT(c.share, 0.01) << c.differing << " of " << c.compared;
  }
}
