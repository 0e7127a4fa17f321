// print-host printing the numbered pages through both builds on the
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
#include <fstream>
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

// A booklet sheet: two pages turned a quarter side by side, the left one on
// the lower half of the portrait picture, each at 1/sqrt(2) of its size.
int page_in_half(const ZekorPage& p, bool left, bool turned180 = false) {
  const double bottomMm = left ? 297 : 148.5, scale = 0.7071;
  int found = kWhite;
  for (int k = 0; k < 8; ++k) {
    const double u = 35 + 45 * (k % 4), v = 35 + 45 * (k / 4);  // the square's centre on its page
    const int x = static_cast<int>(v * scale / 210 * p.width);
    const int y = static_cast<int>((bottomMm - u * scale) / 297 * p.height);
    const bool black = turned180 ? p.pixel(p.width - 1 - x, p.height - 1 - y) == 0x000000 : p.pixel(x, y) == 0x000000;
    if (black) {
      if (found != kWhite) return kUnclear;
      found = k;
    }
  }
  return found;
}

// Black pixels of a picture (an enlarged page's square is over 5,000 at 30 dpi, its lines fewer than 3,000).
int black_pixels(const ZekorPage& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.pixel(x, y) == 0x000000;
  return n;
}

// Whether a black pixel lies within 2 pixels of (x, y).
bool black_near(const ZekorPage& p, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < p.width && py < p.height && p.pixel(px, py) == 0x000000) return true;
    }
  return false;
}

struct Printed {
  std::string output;                     // what print-host said
  std::vector<int> pages;                 // page_of each picture, in the job's order
  std::string starts;                     // one letter per page start ("P") and new section ("S")
  std::vector<std::string> sheets;        // booklet sheets "left|right"
  std::vector<std::string> turnedSheets;  // the same, read with the sheet turned half a turn
  std::vector<int> blacks;                // black_pixels of each picture
  std::vector<ZekorPage> pictures;
  std::string listing;
};

// Prints numbered.txt with the settings through a build and reads its ZEKOR
// job: the older build's generator job, the newer build's only job.
Printed print_numbered(const std::string& build, const std::string& settings, DWORD* next,
                       const std::string& model = "stored", const std::string& doc = "") {
  Printed out;
  const std::string args = " --printer \"Stored Printer\" --install " + build_dir() + "/testdata/models/" + model +
                           " --build " + build + " " +
                           (doc.empty() ? build_dir() + "/testdata/docs/numbered.txt" : doc) + " " + settings;
  out.output = run_print_host(args).text;
  const bool older = build == "older";
  const DWORD zekorJob = older ? *next + 1 : *next;
  *next += older ? 2 : 1;
  EXPECT_NE(out.output.find("job " + std::to_string(zekorJob) + " "), std::string::npos) << out.output;
  std::vector<BYTE> bytes;
  if (!zk_spl_job_bytes(kPrinter, zekorJob, &bytes)) {
    ADD_FAILURE() << "no job " << zekorJob << "\n" << out.output;
    return out;
  }
  ZekorPaintOptions options;
  options.dpi = 30;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(
                bytes, options,
                [&](ZekorPage&& page) {
                  out.pages.push_back(page_of(page));
                  out.sheets.push_back(std::to_string(page_in_half(page, true)) + "|" +
                                       std::to_string(page_in_half(page, false)));
                  out.turnedSheets.push_back(std::to_string(page_in_half(page, true, true)) + "|" +
                                             std::to_string(page_in_half(page, false, true)));
                  out.blacks.push_back(black_pixels(page));
                  out.pictures.push_back(std::move(page));
                  return true;
                },
                &error),
            0)
      << error.message;
  std::string listing;
  EXPECT_EQ(zekorDump_job(bytes, {}, &listing, &error), 0) << error.message;
  out.listing = listing;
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
      // Automatic colour: each page is stored until its colours are known, then sent once.
      {"automatic colour", "--set 0x010E=0", kInOrder, "PPPPPPPP"},
      // Collated copies by storing: the store is sent once per copy, a new section between them.
      {"two collated copies", "--set 0x000C=2 --set 0x0012=1", join(kInOrder, kInOrder), "PPPPPPPPSPPPPPPPP"},
      {"reverse order", "--set 0x0520=1", kReversed, "PPPPPPPP"},
      // Reverse order starts with the back cover, then the pages last first, in each copy.
      {"reverse order, back cover, two copies",
       "--set 0x0520=1 --set 0x0195=1 --set 0x0198=257 --set 0x000C=2 --set 0x0012=1",
       join(join({kWhite}, kReversed), join({kWhite}, kReversed)), "PSPPPPPPPPSPSPPPPPPPP"},
  };
  for (const char* build : {"older", "newer"})
    for (const Case& c : cases) {
      SCOPED_TRACE(build);
      SCOPED_TRACE(c.name);
      const Printed p = print_numbered(build, c.settings, &next);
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

TEST(StoredPages, BookletSheetsCarryTheirPagesSideBySideInBookletOrder) {
  TempSysroot root;
  DWORD next = 1;
  struct Case {
    const char* name;
    const char* settings;
    std::vector<std::string> sheets;
  };
  const std::vector<Case> cases = {
      {"whole book", "--set 0x0141=2", {"7|0", "1|6", "5|2", "3|4"}},
      // Parts of one sheet each: two booklets of four pages.
      {"division 2", "--set 0x0141=2 --set 0x01BE=2 --set 0x0143=1", {"3|0", "1|2", "7|4", "5|6"}},
  };
  for (const char* build : {"older", "newer"}) {
    SCOPED_TRACE(build);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Printed p = print_numbered(build, c.settings, &next);
      EXPECT_EQ(p.output.find("printing failed"), std::string::npos) << p.output;
      EXPECT_EQ(p.sheets, c.sheets) << p.output;
    }
    // The second binding (the fold on the other edge) turns each sheet half a turn; read so, every
    // pair stands the other way round: the cover on the left.
    const Printed p = print_numbered(build, "--set 0x0141=2 --set 0x0142=1", &next);
    EXPECT_EQ(p.turnedSheets, (std::vector<std::string>{"0|7", "6|1", "2|5", "4|3"})) << p.output;
  }
}

// Automatic colour on the numbered pages with a red dot on page 2: only that
// page starts in colour, and on a booklet sheet the page beside it shares it.
TEST(StoredPages, AutomaticColourTakesEachPagesColoursAndASheetTheColoursOfBothItsPages) {
  TempSysroot root;
  DWORD next = 1;
  std::ifstream in(build_dir() + "/testdata/docs/numbered.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  const std::string square = "rect 110 20 30 30 fill\n";
  const std::size_t at = doc.find(square);
  ASSERT_NE(at, std::string::npos);
  doc.insert(at + square.size(), "colour #FF0000\nrect 150 250 5 5 fill\n");
  const std::string path = root.path() + "/red-dot.txt";
  std::ofstream(path) << doc;
  auto colours = [](const std::string& listing) {
    std::string out;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Ec colour=", 0) == 0) out += line[10];
    return out;
  };
  struct Case {
    const char* name;
    const char* settings;
    const char* colours;  // each page start's colour argument
  };
  const Case cases[] = {
      {"pages", "--set 0x010E=0", "11211111"},
      // Sheets 7|0, 1|6, 5|2, 3|4.
      {"booklet", "--set 0x010E=0 --set 0x0141=2", "1121"},
      {"colour job", "--set 0x010E=2", "22222222"},
  };
  for (const char* build : {"older", "newer"})
    for (const Case& c : cases) {
      SCOPED_TRACE(build);
      SCOPED_TRACE(c.name);
      const Printed p = print_numbered(build, c.settings, &next, "stored", path);
      EXPECT_EQ(p.output.find("printing failed"), std::string::npos) << p.output;
      EXPECT_EQ(colours(p.listing), c.colours) << p.listing;
    }
}

TEST(StoredPages, BookletsOfSixPagesWithoutFlipAndCutByThePrintersSheetsPerPart) {
  TempSysroot root;
  DWORD next = 1;
  struct Case {
    const char* name;
    const char* model;
    const char* settings;
    std::vector<std::string> sheets;
  };
  const std::vector<Case> cases = {
      // Six pages: the last sheet's outer halves stay white.
      {"six pages", "stored", "--set 0x0141=2 --pages 1-6", {"-1|0", "1|-1", "5|2", "3|4"}},
      // Division 1 takes the sheets per part from the printer data (0x110C) and cuts the whole book.
      {"division 1, one sheet a part", "stored", "--set 0x0141=2 --set 0x01BE=1 --printer-data 0x110C=1",
       {"3|0", "1|2", "7|4", "5|6"}},
      {"division 1, no sheet count", "stored", "--set 0x0141=2 --set 0x01BE=1 --printer-data 0x110C=0",
       {"7|0", "1|6", "5|2", "3|4"}},
      // A model that keeps the sheets' order itself (capability bit 10) gets the surfaces unflipped.
      {"flip off", "noflip", "--set 0x0141=2", {"3|4", "5|2", "1|6", "7|0"}},
      {"flip off, six pages", "noflip", "--set 0x0141=2 --pages 1-6", {"3|4", "5|2", "1|-1", "-1|0"}},
  };
  for (const char* build : {"older", "newer"}) {
    SCOPED_TRACE(build);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Printed p = print_numbered(build, c.settings, &next, c.model);
      EXPECT_EQ(p.output.find("printing failed"), std::string::npos) << p.output;
      EXPECT_EQ(p.sheets, c.sheets) << p.output;
    }
    const Printed p = print_numbered(build, "--set 0x0141=2 --set 0x0142=1", &next, "noflip");
    EXPECT_EQ(p.turnedSheets, (std::vector<std::string>{"4|3", "2|5", "6|1", "0|7"})) << p.output;
  }
}

TEST(StoredPages, APrinterDataSettingThePrinterDataCannotHoldIsRefused) {
  TempSysroot root;
  const std::string base = " --printer \"Stored Printer\" --install " + build_dir() +
                           "/testdata/models/stored --build older " + build_dir() + "/testdata/docs/numbered.txt ";
  const PrintHostOutput out = run_print_host(base + "--printer-data 0x0141=2");
  EXPECT_EQ(out.status, 1) << out.text;
  EXPECT_NE(out.text.find("the printer data has no number setting 321"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("job "), std::string::npos) << out.text;
  const PrintHostOutput pages = run_print_host(base + "--pages 1-9");
  EXPECT_EQ(pages.status, 1) << pages.text;
  for (const char* bad : {"--printer-data 12", "--printer-data 0x110C=", "--printer-data 0x10000=1"}) {
    SCOPED_TRACE(bad);
    const PrintHostOutput u = run_print_host(std::string(" --printer P --build older x.txt ") + bad);
    EXPECT_NE(u.text.find("usage:"), std::string::npos) << u.text;
  }
}

TEST(StoredPages, PosterTilesJoinAndCarryTheirCropMarks) {
  TempSysroot root;
  DWORD next = 1;
  for (const char* build : {"older", "newer"}) {
    SCOPED_TRACE(build);
    {
      SCOPED_TRACE("2 x 2");
      const Printed p = print_numbered(build, "--set 0x0141=1 --set 0x0128=0x0202 --set 0x0505=1", &next);
      EXPECT_EQ(p.output.find("printing failed"), std::string::npos) << p.output;
      ASSERT_EQ(p.pictures.size(), 32u) << p.output;
      for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE(page);
        // Tiles upper left, upper right, lower left, lower right; the square lies in the upper half.
        const int squareTile = page % 4 < 2 ? 0 : 1;
        for (int t = 0; t < 4; ++t)
          EXPECT_EQ(p.blacks[4 * page + t] > 4500, t == squareTile) << t << " " << p.blacks[4 * page + t];
        // The diagonal crosses the poster's middle, where the four tiles' printable corners meet.
        const ZekorPage& upperLeft = p.pictures[4 * page];
        const ZekorPage& lowerRight = p.pictures[4 * page + 3];
        const int mx = static_cast<int>(4.2 / 210 * upperLeft.width),
                  my = static_cast<int>(4.2 / 297 * upperLeft.height);
        EXPECT_TRUE(black_near(upperLeft, upperLeft.width - 1 - mx, upperLeft.height - 1 - my));
        EXPECT_TRUE(black_near(lowerRight, mx, my));
      }
      // Every tile's page carries the twelve crop marks in their dashed pen.
      std::size_t dashed = 0;
      for (std::size_t at = p.listing.find("\nAH style=2"); at != std::string::npos;
           at = p.listing.find("\nAH style=2", at + 1))
        ++dashed;
      EXPECT_EQ(dashed, 32u);
    }
    {
      SCOPED_TRACE("2 x 1");
      const Printed p = print_numbered(build, "--set 0x0141=1 --set 0x0128=0x0102", &next);
      EXPECT_EQ(p.output.find("printing failed"), std::string::npos) << p.output;
      ASSERT_EQ(p.pictures.size(), 16u) << p.output;
      // The two sheets are the page's upper and lower halves, turned a quarter: every square lies in the
      // upper half, so the first sheet of each page carries it (some 2,000 black pixels more).
      for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE(page);
        EXPECT_GT(p.blacks[2 * page], p.blacks[2 * page + 1] + 1500) << p.blacks[2 * page + 1];
      }
      EXPECT_EQ(p.listing.find("\nAH style=2"), std::string::npos);  // no crop marks asked for
    }
  }
}
