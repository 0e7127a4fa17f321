// print-host printing the sample documents through the test rendering library
// and the test generator, both builds.
#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "tools/print-host/tests/run_print_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using Output = PrintHostOutput;
Output run(const std::string& args) { return run_print_host(args); }

std::string doc(const char* name) { return std::string(std::getenv("ZK_BUILD_DIR")) + "/testdata/docs/" + name; }

// Gives each test its own sysroot with one installed printer, so job ids start at 1 and the tests
// can name jobs by number.
class PrintHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data file only has to be there for the printer to name it; its content is a placeholder.
    ASSERT_TRUE(root_.write_file(u"C:\\model\\TEST.DDD", "not read"));
    ZkTestPrinter p;
    p.name = u"Print Host Printer";
    p.data_file = root_.host(u"C:\\model\\TEST.DDD");
    p.driver_library = u"zktestrender.dll";
    p.libraries = {"zktestrender", "zktestspl"};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
  }
  // Built from the byte range rather than a C string, so zero bytes inside a record stream do not
  // cut the text short.
  std::string job_text(DWORD id) {
    std::vector<BYTE> b;
    EXPECT_TRUE(zk_spl_job_bytes(u"Print Host Printer", id, &b));
    return std::string(b.begin(), b.end());
  }
  TempSysroot root_;
};

// The spaces at both ends matter: callers append the next option directly.
const char* kArgs =
    " --printer \"Print Host Printer\" --renderer zktestrender.dll --generator zktestspl.dll --keep-printed ";
}  // namespace

TEST_F(PrintHost, SampleDocumentsPrintThroughBothBuilds) {
  struct Case {
    const char* file;
    const char* expect;  // a call the rendering library must have seen
  } cases[] = {
      {"shapes.txt", "DrvStrokePath path=[ M("},
      {"text.txt", "DrvTextOut \"Hello, world"},
      {"images.txt", "DrvStretchBlt dest="},
      {"pages.txt", "DrvResetPDEV page="},
  };
  // First job id of the current document. An older-build run adds two jobs and a newer-build run
  // one, so the first document uses 1, 2 and 3 and the second starts at 4.
  DWORD next = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Output older = run(std::string(kArgs) + "--build older " + doc(c.file));
    EXPECT_EQ(older.status, 0) << older.text;
    // The renderer's job holds its records; the generator's job the lines they carried.
    EXPECT_NE(older.text.find("job " + std::to_string(next) + " "), std::string::npos) << older.text;
    EXPECT_NE(older.text.find("job " + std::to_string(next + 1) + " "), std::string::npos) << older.text;
    EXPECT_NE(older.text.find(" RAW printed, "), std::string::npos) << older.text;
    std::string records = job_text(next);
    std::string lines = job_text(next + 1);
    // rfind with position 0 tests the prefix only, so the stream has to begin with TT.
    EXPECT_EQ(records.rfind("TT", 0), 0u);
    // Finding the call in the generator's job shows that it travelled through the renderer's
    // records and came out again.
    EXPECT_NE(lines.find(c.expect), std::string::npos);
    EXPECT_NE(lines.find("DrvEndDoc\n"), std::string::npos);
    EXPECT_EQ(lines.find("TT\x0"), std::string::npos);

    Output newer = run(std::string(kArgs) + "--build newer " + doc(c.file));
    EXPECT_EQ(newer.status, 0) << newer.text;
    // The newer build has no separate record job: the call's text is already in its single job,
    // and the check below makes sure no further one follows.
    EXPECT_NE(job_text(next + 2).find(c.expect), std::string::npos);
    EXPECT_EQ(newer.text.find("job " + std::to_string(next + 3)), std::string::npos) << newer.text;
    next += 3;
  }
}

TEST_F(PrintHost, ChunkedStreamsGiveTheSameOutput) {
  Output whole = run(std::string(kArgs) + "--build older " + doc("shapes.txt"));
  Output pieces = run(std::string(kArgs) + "--build older --chunk 5 " + doc("shapes.txt"));
  ASSERT_EQ(whole.status, 0) << whole.text;
  ASSERT_EQ(pieces.status, 0) << pieces.text;
  // Each run leaves the renderer's job and then the generator's, so 2 and 4 are the generator's
  // jobs of the whole and the chunked run.
  std::string a = job_text(2), b = job_text(4);
  // The lines differ only in the job id DrvStartDoc was given.
  EXPECT_EQ(a.substr(a.find("DrvStartPage")), b.substr(b.find("DrvStartPage")));
}

// Exit status 2 stands for a command line that cannot be used, 1 for a run that started and
// failed.
TEST_F(PrintHost, ErrorsAreReported) {
  Output usage = run("--printer x");
  EXPECT_EQ(usage.status, 2);
  Output missing = run(std::string(kArgs) + "--build older " + doc("nosuch.txt"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.text.find("cannot read"), std::string::npos);
  // The document exists here, so the unknown printer is what makes the run fail.
  Output no_printer = run("--printer Nobody --renderer zktestrender.dll --build newer " + doc("shapes.txt"));
  EXPECT_EQ(no_printer.status, 1);
  EXPECT_NE(no_printer.text.find("cannot open printer Nobody"), std::string::npos) << no_printer.text;
}
