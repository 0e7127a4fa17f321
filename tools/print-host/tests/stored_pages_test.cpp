// print-host printing the numbered pages through the older build on the
// "stored" variant of the sample model, with the job settings given by
// --set: the generator's ZEKOR job is painted and each picture tells which
// page it shows by where its square lies, so the tests read the page order
// off the pictures.
#include "platform/spooler/spooler.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/print-host/tests/run_print_host.h"
#include "tools/zekor-dump/zekor_decode.h"
#include "tools/zekor-render/zekor_paint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string build_dir() { return std::getenv("ZK_BUILD_DIR"); }

constexpr char16_t kPrinter[] = u"Stored Printer";
constexpr int kWhite = -1;  // a page with no square (a cover or white page)
constexpr int kUnclear = -2;

// Which numbered page a picture of a whole A4 portrait sheet shows: the
// square of page k lies in column k mod 4 and row k / 4 (numbered.txt).
int page_of(const ZekorPage& p) {
  int found = kWhite;
  for (int k = 0; k < 8; ++k) {
    const double xMm = 20 + 45 * (k % 4) + 15, yMm = 20 + 45 * (k / 4) + 15;
    const int x = static_cast<int>(xMm / 210 * p.width), y = static_cast<int>(yMm / 297 * p.height);
    if (p.pixel(x, y) == 0x000000) {
      if (found != kWhite) return kUnclear;
      found = k;
    }
  }
  return found;
}

struct Printed {
  std::string output;        // what print-host said
  std::vector<int> pages;    // page_of each picture, in the job's order
  std::string starts;        // one letter per page start ("P") and new section ("S")
};

// Prints numbered.txt with the settings and reads the generator's job.
Printed print_numbered(const std::string& settings, DWORD* next) {
  Printed out;
  const std::string args = " --printer \"Stored Printer\" --install " + build_dir() + "/testdata/models/stored" +
                           " --build older " + build_dir() + "/testdata/docs/numbered.txt " + settings;
  out.output = run_print_host(args).text;
  const DWORD zekorJob = *next + 1;
  *next += 2;
  EXPECT_NE(out.output.find("job " + std::to_string(zekorJob) + " "), std::string::npos) << out.output;
  std::vector<BYTE> bytes;
  if (!zk_spl_job_bytes(kPrinter, zekorJob, &bytes)) {
    ADD_FAILURE() << "no job " << zekorJob << "\n" << out.output;
    return out;
  }
  ZekorPaintOptions options;
  options.dpi = 30;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(bytes,
                           options,
                           [&](ZekorPage&& page) {
                             out.pages.push_back(page_of(page));
                             return true;
                           },
                           &error),
            0)
      << error.message;
  std::string listing;
  EXPECT_EQ(zekorDump_job(bytes, {}, &listing, &error), 0) << error.message;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Ec ", 0) == 0) out.starts += 'P';
    if (line == "FC" || line.rfind("FC ", 0) == 0) out.starts += 'S';
  }
  return out;
}

const std::vector<int> kInOrder = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> kReversed = {7, 6, 5, 4, 3, 2, 1, 0};

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

TEST(StoredPages, CopiesReverseOrderAndCoversComeFromThePageStore) {
  TempSysroot root;
  DWORD next = 1;
  struct Case {
    const char* name;
    const char* settings;
    std::vector<int> pages;
    const char* starts;
  };
  const std::vector<Case> cases = {
      {"plain", "", kInOrder, "PPPPPPPP"},
      // Collated copies by storing: the store is sent once per copy, a new section between them.
      {"two collated copies", "--set 0x000C=2 --set 0x0012=1", join(kInOrder, kInOrder), "PPPPPPPPSPPPPPPPP"},
      {"reverse order", "--set 0x0520=1", kReversed, "PPPPPPPP"},
      // Reverse order starts with the back cover, then the pages last first, in each copy.
      {"reverse order, back cover, two copies",
       "--set 0x0520=1 --set 0x0195=1 --set 0x0198=257 --set 0x000C=2 --set 0x0012=1",
       join(join({kWhite}, kReversed), join({kWhite}, kReversed)), "PSPPPPPPPPSPSPPPPPPPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printed p = print_numbered(c.settings, &next);
    EXPECT_EQ(p.output.find("printing failed"), std::string::npos) << p.output;
    EXPECT_EQ(p.pages, c.pages) << p.output;
    EXPECT_EQ(p.starts, c.starts);
  }
}

TEST(StoredPages, ASettingTheDevmodeCannotHoldIsRefused) {
  TempSysroot root;
  const PrintHostOutput out = run_print_host(" --printer \"Stored Printer\" --install " + build_dir() +
                                             "/testdata/models/stored --build older " + build_dir() +
                                             "/testdata/docs/numbered.txt --set 0x200D=5");
  EXPECT_EQ(out.status, 1) << out.text;
  EXPECT_NE(out.text.find("no number setting 8205"), std::string::npos) << out.text;
  for (const char* bad : {"--set 12", "--set =3", "--set 0x0520=", "--set 0x10000=1", "--set 0x0520=1x"}) {
    SCOPED_TRACE(bad);
    const PrintHostOutput u = run_print_host(std::string(" --printer P --build older x.txt ") + bad);
    EXPECT_NE(u.text.find("usage:"), std::string::npos) << u.text;
  }
}
