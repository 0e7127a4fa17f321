// print-host printing a document on the "fax" variant of the sample model
// with the plug-in's document events: the destination list stored with the
// printer goes to the renderer by escape, the renderer frames the job per
// destination and the generator sends one spooler job per destination.
#include "core/stores/fax_list.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/kvt-dump/kvt_decode.h"
#include "tools/print-host/tests/run_print_host.h"
#include "tools/zekor-render/zekor_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

namespace {
std::string build_dir() { return std::getenv("ZK_BUILD_DIR"); }

constexpr char16_t kPrinter[] = u"Fax Printer";

std::string Name(int i) { return "Recipient" + std::to_string(i); }
std::string Number(int i) { return "03-5550-10" + std::to_string(i); }

void PutText(BYTE* at, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) at[2 * i] = static_cast<BYTE>(s[i]);
}

// A TFAX001 list of count destinations with their numbers and names (and,
// with codes, their F-codes and passwords).
std::string WriteList(const TempSysroot& root, int count, bool codes = false) {
  std::vector<BYTE> b(FaxListBytes(static_cast<std::size_t>(count)), 0);
  PutText(b.data(), "TFAX001");
  b[16] = static_cast<BYTE>(count);
  for (int i = 0; i < count; ++i) {
    BYTE* e = b.data() + FAX_HEADER_BYTES + FAX_ENTRY_BYTES * static_cast<std::size_t>(i);
    PutText(e + offsetof(FaxEntry, number), Number(i));
    PutText(e + offsetof(FaxEntry, recipient), Name(i));
    if (codes) {
      PutText(e + offsetof(FaxEntry, fCode), "FCODESECRET" + std::to_string(i));
      PutText(e + offsetof(FaxEntry, fCodePassword), "PWSECRET");
      PutText(e + offsetof(FaxEntry, mailboxPassword), "MBSECRET");
    }
  }
  const std::string path = root.path() + "/destinations.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
  return path;
}

bool Contains(const std::vector<BYTE>& hay, const std::string& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

std::vector<BYTE> JobBytes(DWORD id) {
  std::vector<BYTE> bytes;
  zk_spl_job_bytes(kPrinter, id, &bytes);
  return bytes;
}

std::vector<ZekorPage> Pages(const std::vector<BYTE>& bytes) {
  std::vector<ZekorPage> pages;
  ZekorPaintOptions options;
  options.dpi = 20;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(
                bytes, options,
                [&](ZekorPage&& page) {
                  pages.push_back(std::move(page));
                  return true;
                },
                &error),
            0)
      << error.message;
  return pages;
}

int Count(const std::vector<std::string>& codes, const std::string& code) {
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

struct Printed {
  PrintHostOutput out;
  std::vector<std::string> rendererCodes;  // the renderer's records, in order
  std::vector<std::vector<BYTE>> jobs;     // the generator's spooler jobs
};

// Prints numbered.txt (eight pages) with three destinations in the list.
std::string PrintFaxArgs(const TempSysroot& root, const std::string& settings, bool codes = false) {
  return " --printer \"Fax Printer\" --install " + build_dir() + "/testdata/models/fax --build older " + build_dir() +
         "/testdata/docs/numbered.txt --plugin --fax-list " + WriteList(root, 3, codes) + " --set 0x017C=3 " + settings;
}

// The files under the system root that hold a code of the list in clear
// (8-bit or UTF-16). The platform's own store (registry and printer data),
// where the printer keeps the list the user saved before the job, is not a
// file of the job.
std::vector<std::string> FilesWithCodes(const TempSysroot& root) {
  std::vector<std::string> needles = {"FCODESECRET", "PWSECRET", "MBSECRET"};
  for (std::size_t i = 0, n = needles.size(); i < n; ++i) {
    std::string wide;
    for (char c : needles[i]) wide += {c, '\0'};
    needles.push_back(wide);
  }
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "destinations.bin" || name.rfind("zekor-platform.db", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& needle : needles)
      if (data.find(needle) != std::string::npos) {
        found.push_back(entry.path().string());
        break;
      }
  }
  return found;
}

// With the printer keeping its printed jobs, so that the renderer's records can be read.
Printed PrintFax(const TempSysroot& root, const std::string& settings) {
  Printed p;
  p.out = run_print_host(PrintFaxArgs(root, "--keep-printed " + settings));
  std::vector<ZkSplJob> all = zk_spl_jobs(kPrinter);
  std::sort(all.begin(), all.end(), [](const ZkSplJob& a, const ZkSplJob& b) { return a.id < b.id; });
  for (const ZkSplJob& job : all) {
    const std::vector<BYTE> bytes = JobBytes(job.id);
    if (job.id == all.front().id) {
      const KvtDumpResult r = kvtDump_parse(bytes);
      EXPECT_TRUE(r.ok) << r.error;
      p.rendererCodes = kvtDump_codes(r);
    } else {
      p.jobs.push_back(bytes);
    }
  }
  return p;
}
}  // namespace

TEST(FaxPrint, ThreeDestinationsGiveThreeJobsEachWithItsOwnNumberSheetAndThePages) {
  TempSysroot root;
  const Printed p = PrintFax(root, "--set 0x0178=1");
  EXPECT_EQ(p.out.status, 0) << p.out.text;
  // The renderer frames each destination; only the first carries the pages and the footer.
  EXPECT_EQ(Count(p.rendererCodes, "FF E6"), 3);
  EXPECT_EQ(Count(p.rendererCodes, "FF E5"), 3);
  EXPECT_EQ(Count(p.rendererCodes, "FF DA"), 1);
  EXPECT_EQ(Count(p.rendererCodes, "FF DF"), 1);
  EXPECT_EQ(Count(p.rendererCodes, "FF D9"), 1);
  ASSERT_EQ(p.jobs.size(), 3u) << p.out.text;
  std::vector<std::vector<ZekorPage>> pictures;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<BYTE>& bytes = p.jobs[static_cast<std::size_t>(i)];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Contains(bytes, Number(k)), k == i) << "number " << k;
      EXPECT_EQ(Contains(bytes, Name(k)), k == i) << "name " << k;
    }
    pictures.push_back(Pages(bytes));
    // The send sheet, then the document's eight pages.
    EXPECT_EQ(pictures.back().size(), 9u);
  }
  for (int i = 1; i < 3; ++i)
    for (std::size_t page = 1; page < 9 && page < pictures[static_cast<std::size_t>(i)].size(); ++page)
      EXPECT_EQ(pictures[static_cast<std::size_t>(i)][page].rgb, pictures[0][page].rgb) << i << " page " << page;
}

TEST(FaxPrint, EveryTraceBitOnLeavesNoCodeInAnyFileAfterTheJob) {
  TempSysroot root;
  // The driver directory's trace settings: every bit on.
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=0x7FFFFFFF\r\n"));
  const PrintHostOutput out = run_print_host(PrintFaxArgs(root, "--set 0x0178=1", true));
  EXPECT_EQ(out.status, 0) << out.text;
  std::vector<ZkSplJob> all = zk_spl_jobs(kPrinter);
  ASSERT_EQ(all.size(), 4u) << out.text;
  // The renderer's job (its list went in clear to the generator) has gone with its spool file.
  std::sort(all.begin(), all.end(), [](const ZkSplJob& a, const ZkSplJob& b) { return a.id < b.id; });
  std::vector<BYTE> bytes;
  EXPECT_FALSE(zk_spl_job_bytes(kPrinter, all.front().id, &bytes));
  bool traced = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
    traced = traced || (entry.is_regular_file() && entry.path().string().find("DEBUG_LOG") != std::string::npos);
  EXPECT_TRUE(traced);
  const std::vector<std::string> found = FilesWithCodes(root);
  EXPECT_TRUE(found.empty()) << found.front();
}

TEST(FaxPrint, OneJobForAllAndFaxModeOneSendOneJob) {
  struct Case {
    const char* name;
    const char* settings;
    std::size_t pages;  // pictures of the one job
  };
  const Case cases[] = {
      // One sheet and one job serve every destination.
      {"one job for all", "--set 0x0178=1 --set 0x017B=1", 9},
      // Fax mode 1: the header, the send sheet and the footer; the drawing makes no page.
      {"fax mode 1", "--set 0x0178=1 --set 0x017D=1", 1},
      // No send sheet: the pages only.
      {"no send sheet", "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempSysroot root;
    const Printed p = PrintFax(root, c.settings);
    EXPECT_EQ(p.out.status, 0) << p.out.text;
    EXPECT_EQ(Count(p.rendererCodes, "FF E6"), 0);
    ASSERT_EQ(p.jobs.size(), 1u) << p.out.text;
    EXPECT_EQ(Pages(p.jobs[0]).size(), c.pages);
  }
}
