// The first whole print of the newer build: the sample documents through the
// user-mode renderer, decoded by zekor-dump; and the same documents through
// both builds, whose jobs may differ only where the builds are known to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/print-host/print_job.h"
#include "tools/print-host/printdoc.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

std::string BuildDir() { return std::getenv("ZK_BUILD_DIR"); }
std::string Doc(const char* name) { return BuildDir() + "/testdata/docs/" + name; }

std::vector<std::string> Lines(const std::string& listing) {
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Heads(const std::string& listing) {
  std::vector<std::string> heads;
  for (const std::string& line : Lines(listing)) heads.push_back(line.substr(0, line.find(' ')));
  return heads;
}

class PrintNewer : public ::testing::Test {
 protected:
  void SetUp() override {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 14;
    t.wHour = 9;
    zk_clock_fix(t);
    zk_tick_fix(5000);
  }
  void TearDown() override {
    zk_tick_release();
    zk_clock_release();
  }
  // Installs a printer of the sample model whose driver is the build's renderer.
  bool Install(const std::u16string& printer, bool newer) {
    std::string error;
    const bool ok = zk_print_install(printer, BuildDir() + "/testdata/models/sample", zk_test_build_lib_dir(),
                                     newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll", u"qrvtwjhm.dll", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Prints a sample document; the listing of the printer's job.
  std::string Print(const std::u16string& printer, bool newer, const char* file, ZkPrintReport* report) {
    Document doc;
    std::string error;
    EXPECT_TRUE(zk_doc_load(Doc(file), &doc, &error)) << error;
    return PrintDocument(printer, newer, doc, report);
  }
  std::string PrintDocument(const std::u16string& printer, bool newer, const Document& doc, ZkPrintReport* report,
                            const std::vector<std::pair<WORD, DWORD>>& settings = {}) {
    std::string error;
    ZkPrintOptions options;
    options.printer = printer;
    options.newer = newer;
    options.settings = settings;
    EXPECT_TRUE(zk_print_document(doc, options, report, &error)) << error;
    if (report->jobs.empty()) return {};
    std::vector<BYTE> job;
    EXPECT_TRUE(zk_spl_job_bytes(printer, report->jobs.back().id, &job));
    std::string listing;
    ZekorDumpError dumpError;
    EXPECT_EQ(zekorDump_job(job, {}, &listing, &dumpError), 0) << dumpError.message << "\n" << listing;
    return listing;
  }
  TempSysroot root_;
};

TEST_F(PrintNewer, ShapesBecomeTheExpectedCommands) {
  ASSERT_TRUE(Install(u"Newer Printer", true));
  ZkPrintReport report;
  const std::string listing = Print(u"Newer Printer", true, "shapes.txt", &report);
  EXPECT_TRUE(report.errors.empty());
  ASSERT_EQ(report.jobs.size(), 1u);
  EXPECT_EQ(report.jobs[0].state, ZkJobState::printed);
  const std::vector<std::string> expected = {
      // Job header: job-control lines, text lines, start of job, pattern resolution, driver information.
      "JCL", "JCL", "JCL", "JCL", "JCL", "JCL", "HEADER", "HEADER", "EA", "FA", "EP", "EP", "EP",
      // The page: start, its matrix.
      "Ec", "EP", "Aa",
      // A filled rectangle.
      "AR", "AL", "AM", "AJ", "AK", "Cg",
      // A stroked rectangle with a geometric pen.
      "AF", "AE", "AG", "Ad", "AH", "AM", "AK", "Cg",
      // A hatched ellipse, filled and stroked.
      "AQ", "AN", "AK", "Cc",
      // A dashed curve.
      "AF", "AE", "Ad", "Ah", "AM", "BA", "Bb", "Bu", "Bp", "AK", "BD",
      // A star by the winding rule.
      "AM", "AJ", "BA", "Bb", "Bp", "BC", "AK", "BD",
      // Clipped drawing: a rectangle clip, then a path clip.
      "AB", "AM", "Cc", "AR", "BA", "Bb", "Bp", "BC", "AC", "AN", "Cg", "AR",
      // A cosmetic line.
      "AD", "AH", "AM", "BA", "Bb", "Bp", "AK", "BD",
      // The page's end and the job's.
      "EP", "FB", "ED", "EP", "EP", "EB", "TRAILER", "TRAILER", "TRAILER", "TRAILER", "TRAILER", "TRAILER"};
  EXPECT_EQ(Heads(listing), expected) << listing;
  for (const char* line : {"HEADER %QZKVT-1.5.1%", "HEADER %WINNT-6.1,KVTDRV-1010.1%", "EA params=0x90",
                           "AM space=2 type=4 colour=[255,0,0]", "AN x=0 y=0 hatch=2 type=4 colour=[0,0,255] style=6",
                           "Ah style=6 offset=0 count=2 dashes=[94.48819,47.244095]", "AJ mode=2", "BC\nAC",
                           "EP length=13 text=\"\\\"[0ms]EndJob\\\"\""}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  }
}

TEST_F(PrintNewer, EverySampleDocumentPrints) {
  ASSERT_TRUE(Install(u"Newer Printer", true));
  struct Case {
    const char* file;
    int pages;
    bool refusals;  // calls this build does not make yet
  };
  for (const Case& c : {Case{"shapes.txt", 1, false}, Case{"pages.txt", 3, false}, Case{"text.txt", 1, false},
                        Case{"images.txt", 1, false}}) {
    ZkPrintReport report;
    const std::string listing = Print(u"Newer Printer", true, c.file, &report);
    ASSERT_EQ(report.jobs.size(), 1u) << c.file;
    EXPECT_EQ(report.jobs[0].state, ZkJobState::printed) << c.file;
    const std::vector<std::string> heads = Heads(listing);
    EXPECT_EQ(std::count(heads.begin(), heads.end(), "Ec"), c.pages) << c.file << "\n" << listing;
    EXPECT_EQ(std::count(heads.begin(), heads.end(), "EB"), 1) << c.file;
    EXPECT_EQ(!report.errors.empty(), c.refusals) << c.file;
  }
}

// --- both builds --------------------------------------------------------------------------------------------------
// A difference the two builds are known to have, by the lines it explains.
struct KnownDifference {
  const char* what;
  std::function<bool(const std::string& line)> explains;
};

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

const std::vector<KnownDifference>& KnownDifferences() {
  static const std::vector<KnownDifference> known = {
      // Each build names its writer and the system in the second text line.
      {"the second text header line", [](const std::string& l) { return StartsWith(l, "HEADER %WINNT-"); }},
      // The trace comments carry each build's own texts, versions and times.
      {"the trace comments", [](const std::string& l) { return StartsWith(l, "EP "); }},
      // The newer build sends the pattern resolution before its driver-information
      // comments, the older one after them (the test checks both send the same).
      {"the place of the pattern resolution", [](const std::string& l) { return StartsWith(l, "FA "); }},
      // The job-information comment: the newer build writes the page-language
      // type and the job type; the older one its page list too.
      {"the job-information comment and trailer", [](const std::string& l) { return StartsWith(l, "TRAILER "); }},
      // The first text line: the older build writes the page-language version
      // as the settings give it (0.0.0 for the sample, which sets none), the
      // newer one 1.5.1 for any version up to 1.1.1.0.
      {"the first text line's version", [](const std::string& l) { return StartsWith(l, "HEADER %QZKVT-"); }},
  };
  return known;
}

// The same command with its colour's red and blue exchanged: the older
// build's generator copies the engine's colour lowest byte first (blue first
// under the device's BGR palette), the newer build writes red, green, blue
// from the packed colour.
bool ColourOrderOnly(const std::string& older, const std::string& newer) {
  const std::size_t a = older.find("colour=["), b = newer.find("colour=[");
  if (a == std::string::npos || a != b || older.substr(0, a) != newer.substr(0, b)) return false;
  int r = 0, g = 0, bl = 0;
  if (std::sscanf(older.c_str() + a, "colour=[%d,%d,%d]", &r, &g, &bl) != 3) return false;
  const std::string swapped = "colour=[" + std::to_string(bl) + "," + std::to_string(g) + "," + std::to_string(r) + "]";
  return newer.substr(b, newer.find(']', b) + 1 - b) == swapped &&
         older.substr(older.find(']', a) + 1) == newer.substr(newer.find(']', b) + 1);
}

// The job start with and without its character-memory bit: the older build
// keeps a model of the printer's character memory (the sample has 1 MiB),
// the newer one none until it prints text.
bool CharacterMemoryBitOnly(const std::string& older, const std::string& newer) {
  unsigned a = 0, b = 0;
  if (std::sscanf(older.c_str(), "EA params=0x%x", &a) != 1 || std::sscanf(newer.c_str(), "EA params=0x%x", &b) != 1)
    return false;
  return (a ^ b) == 1;
}

// The lines of a and b that a longest common subsequence leaves out, as
// hunks; a draw mode between two differences belongs to both sides of one
// hunk (a shape drawn in another form keeps its draw mode).
struct Hunk {
  std::vector<std::string> older, newer;
  std::size_t newerStart = 0;  // index in b of the hunk's first newer line
};
std::vector<Hunk> Diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::vector<Hunk> hunks;
  Hunk current;
  auto open = [&] { return !current.older.empty() || !current.newer.empty(); };
  auto flush = [&](std::size_t next) {
    if (open()) hunks.push_back(current);
    current = {};
    current.newerStart = next;
  };
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      const bool between =
          open() && StartsWith(a[i], "AK ") && i + 1 < a.size() && j + 1 < b.size() && a[i + 1] != b[j + 1];
      if (between) {
        current.older.push_back(a[i]);
        current.newer.push_back(b[j]);
      } else {
        flush(j + 1);
      }
      ++i;
      ++j;
    } else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j])) {
      if (!open()) current.newerStart = j;
      current.newer.push_back(b[j++]);
    } else {
      current.older.push_back(a[i++]);
    }
  }
  flush(j);
  return hunks;
}

// Opcode of a listing line.
std::string Op(const std::string& line) { return line.substr(0, line.find(' ')); }

// The newer build has only the float form of the ellipse command; the older
// one writes whole numbers in the integer form.
bool EllipseForm(const std::string& older, const std::string& newer) {
  return Op(older) == "CC" && Op(newer) == "Cc" && older.substr(2) == newer.substr(2);
}

// A stroked ellipse of a geometric pen: one ellipse command in the newer
// build, a path in the older one.
bool EllipseAsPath(const std::vector<std::string>& older, const std::vector<std::string>& newer) {
  static const std::vector<std::string> kPath = {"BA", "BB", "Bb", "BU", "Bu", "BP", "Bp", "B0", "BC", "BD", "AK"};
  const bool path = !older.empty() && std::all_of(older.begin(), older.end(), [](const std::string& l) {
    return std::find(kPath.begin(), kPath.end(), Op(l)) != kPath.end();
  });
  const auto ellipses = std::count_if(newer.begin(), newer.end(), [](const std::string& l) { return Op(l) == "Cc"; });
  const bool shape = ellipses == 1 && std::all_of(newer.begin(), newer.end(),
                                                  [](const std::string& l) { return Op(l) == "Cc" || Op(l) == "AK"; });
  return path && shape;
}

// The lines of the two listings no known difference explains.
std::string Unexplained(const std::string& older, const std::string& newer) {
  std::string unexplained;
  const std::vector<std::string> newerLines = Lines(newer);
  auto known = [](const std::string& line) {
    return std::any_of(KnownDifferences().begin(), KnownDifferences().end(),
                       [&](const KnownDifference& d) { return d.explains(line); });
  };
  for (const Hunk& h : Diff(Lines(older), newerLines)) {
    std::vector<std::string> o, n;
    std::copy_if(h.older.begin(), h.older.end(), std::back_inserter(o),
                 [&](const std::string& l) { return !known(l); });
    std::copy_if(h.newer.begin(), h.newer.end(), std::back_inserter(n),
                 [&](const std::string& l) { return !known(l); });
    // Pairs of one command in two forms.
    for (auto i = o.begin(); i != o.end();) {
      auto j = std::find_if(n.begin(), n.end(),
                            [&](const std::string& l) {
                              return ColourOrderOnly(*i, l) || EllipseForm(*i, l) || CharacterMemoryBitOnly(*i, l);
                            });
      if (j == n.end()) {
        ++i;
        continue;
      }
      n.erase(j);
      i = o.erase(i);
    }
    // The newer build's cache holds one solid colour, so a colour alternating
    // between stroke and fill goes out again where the older build's cache drops it.
    n.erase(std::remove_if(n.begin(), n.end(),
                           [&](const std::string& l) {
                             return Op(l) == "AM" && std::find(newerLines.begin(), newerLines.begin() + h.newerStart,
                                                               l) != newerLines.begin() + h.newerStart;
                           }),
            n.end());
    if (o.empty() && n.empty()) continue;
    if (EllipseAsPath(o, n)) continue;
    for (const std::string& l : o) unexplained += "older: " + l + "\n";
    for (const std::string& l : n) unexplained += "newer: " + l + "\n";
  }
  return unexplained;
}

std::vector<std::string> LinesStartingWith(const std::string& listing, const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(listing))
    if (StartsWith(line, prefix)) out.push_back(line);
  return out;
}

TEST_F(PrintNewer, BothBuildsGiveTheSamePages) {
  for (const char* lib : {"qrvtwjhk", "qrvtwjhm", "qrvtwjim", "qrvtwjdm"})
    ASSERT_TRUE(std::filesystem::exists(zk_test_build_lib_dir() + "/lib" + lib + ".so")) << lib;
  ASSERT_TRUE(Install(u"Older Printer", false));
  ASSERT_TRUE(Install(u"Newer Printer", true));
  // The shapes (hatch brush included), and the document of several papers
  // without its text: the builds send other glyph forms (the older one
  // outlines by the sample's size threshold, the newer one bitmaps) at the
  // other addresses of their two character-memory models.
  Document shapes;
  std::string error;
  ASSERT_TRUE(zk_doc_load(Doc("shapes.txt"), &shapes, &error)) << error;
  Document pages;
  ASSERT_TRUE(zk_doc_load(Doc("pages.txt"), &pages, &error)) << error;
  for (DocPage& page : pages.pages) {
    page.ops.erase(
        std::remove_if(page.ops.begin(), page.ops.end(), [](const DocOp& op) { return op.kind == DocOp::text; }),
        page.ops.end());
  }
  for (const Document* doc : {&shapes, &pages}) {
    ZkPrintReport olderReport, newerReport;
    const std::string older = PrintDocument(u"Older Printer", false, *doc, &olderReport);
    const std::string newer = PrintDocument(u"Newer Printer", true, *doc, &newerReport);
    ASSERT_FALSE(older.empty()) << doc->name;
    ASSERT_FALSE(newer.empty()) << doc->name;
    EXPECT_EQ(LinesStartingWith(older, "FA "), LinesStartingWith(newer, "FA ")) << doc->name;
    const std::string unexplained = Unexplained(older, newer);
    EXPECT_TRUE(unexplained.empty()) << doc->name << ": differences no build is known to have:\n"
                                     << unexplained << "\nolder:\n"
                                     << older << "\nnewer:\n"
                                     << newer;
  }
}

// Automatic colour: each page starts black and white unless something on it
// is coloured (a solid colour, a hatch, an image's pixels or its palette).
// Both builds decide every page alike.
TEST_F(PrintNewer, BothBuildsDecideEachAutomaticColourPageAlike) {
  ASSERT_TRUE(Install(u"Older Printer", false));
  ASSERT_TRUE(Install(u"Newer Printer", true));
  const std::string text = R"(document "Page colours"
paper A4
resolution 300
units mm
page
colour #000000
rect 20 20 60 30 fill
colour #808080
rect 20 60 60 30 fill
hatch cross #000000 #FFFFFF
rect 100 20 60 30 fill
image 100 60 30 30 gray.png
page
colour #000000
rect 20 20 60 30 fill
image 100 60 60 45 gradient.png
page
image 20 20 40 20 palette.png
page
colour #808080
rect 20 20 60 30 fill
hatch cross #FF0000 #FFFFFF
rect 20 60 60 30 fill
page
pen 0.5 colour #404040
rect 20 20 60 30 stroke
)";
  Document doc;
  std::string error;
  ASSERT_TRUE(zk_doc_parse(text, BuildDir() + "/testdata/docs", &doc, &error)) << error;
  auto starts = [](const std::string& listing) {
    std::vector<std::string> colours;
    for (const std::string& line : LinesStartingWith(listing, "Ec "))
      colours.push_back(line.substr(3, line.find(' ', 3) - 3));
    return colours;
  };
  const std::vector<std::string> expected = {"colour=1", "colour=2", "colour=2", "colour=2", "colour=1"};
  for (const bool newer : {false, true}) {
    ZkPrintReport report;
    const std::string listing =
        PrintDocument(newer ? u"Newer Printer" : u"Older Printer", newer, doc, &report, {{0x010E, 0}});
    ASSERT_FALSE(report.jobs.empty());
    EXPECT_EQ(report.jobs.back().state, ZkJobState::printed) << newer;
    EXPECT_TRUE(report.errors.empty()) << newer << ": " << report.errors.front();
    EXPECT_EQ(starts(listing), expected) << (newer ? "newer" : "older") << "\n" << listing;
  }
}

// Automatic colour with grey output for graphics: a fill judged grey is sent
// as a grey, a coloured one in its colour, and a grey fill after the page
// became colour is judged by its own colour again. Both builds alike.
TEST_F(PrintNewer, BothBuildsSendGreyFillsAsGreyOnAnAutomaticColourPage) {
  ASSERT_TRUE(Install(u"Older Printer", false));
  ASSERT_TRUE(Install(u"Newer Printer", true));
  const std::string text = R"(document "Grey output"
paper A4
resolution 300
units mm
page
colour #808080
rect 20 20 60 30 fill
colour #FF0000
rect 20 60 60 30 fill
colour #404040
rect 20 100 60 30 fill
)";
  Document doc;
  std::string error;
  ASSERT_TRUE(zk_doc_parse(text, BuildDir() + "/testdata/docs", &doc, &error)) << error;
  for (const bool newer : {false, true}) {
    ZkPrintReport report;
    const std::string listing =
        PrintDocument(newer ? u"Newer Printer" : u"Older Printer", newer, doc, &report, {{0x010E, 0}, {455, 2}});
    ASSERT_FALSE(report.jobs.empty());
    // The colour's byte order differs between the builds (see ColourOrderOnly): only its kind is compared.
    std::vector<std::string> fills;
    for (const std::string& line : LinesStartingWith(listing, "AM ")) {
      const bool grey = line.find(" type=3 ") != std::string::npos;
      fills.push_back(grey ? line.substr(3) : line.substr(3, line.find(" colour=") - 3));
    }
    const std::vector<std::string> expected = {"space=2 type=3 colour=[127]", "space=2 type=4",
                                               "space=2 type=3 colour=[191]"};
    EXPECT_EQ(fills, expected) << (newer ? "newer" : "older") << "\n" << listing;
    EXPECT_EQ(LinesStartingWith(listing, "Ec ").size(), 1u) << listing;
    EXPECT_NE(listing.find("\nEc colour=2 "), std::string::npos) << listing;
  }
}

}  // namespace
