// ddmif-client against sample-model printers: it names the back end that
// serves the printer, and what it writes and saves a second run reads back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/testing/ddd_model_support.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Runs the built ddmif-client as a child process, on printers the fixture installs in a temporary
// system root, and checks its exit status and text. Each test builds an argument string, passes it
// to client() and compares the ClientRun that comes back. Tests that check saving start a second
// process, so the value read back can't come from the first connection's memory. The binary is
// looked up under ZK_BUILD_DIR, or under the current directory when that is unset.
std::string toolPath() {
  const char* build = std::getenv("ZK_BUILD_DIR");
  return std::string(build != nullptr ? build : ".") + "/bin/ddmif-client";
}

struct ClientRun {
  int status = -1;
  std::string out;
};

// The arguments go through a shell, so a printer name with a blank needs its own single quotes
// inside args. Standard error is merged into out, which lets the tests show usage and error text
// on failure. A status of -1 means the process could not be started or did not exit normally; it
// can't be mistaken for the tool's own 0, 1 or 2.
ClientRun client(const std::string& args) {
  ClientRun r;
  FILE* pipe = ::popen(("'" + toolPath() + "' " + args + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class DdmifClientTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fatal assertion stops the test here when the tool is not built; otherwise the shell's
    // own error status would look like a wrong answer from the client.
    ASSERT_TRUE(std::filesystem::exists(toolPath())) << toolPath();
    std::string error;
    // Both printers use the same model files, which is what lets a blob taken from one be applied
    // to the other.
    for (const char16_t* name : {u"Sample A", u"Sample B"}) {
      ZkTestPrinter p;
      p.name = name;
      const std::string dir = dddTestBuildDir() + "/testdata/models/sample";
      p.data_file = dir + "/QRVTWJ00.DDD";
      p.extra_files = {dir + "/QRVTWJ00.DDC"};
      p.dependent_files = {dir + "/QRVTWJ00.TBL"};
      p.libraries = {"qrxddmif", "qrvtwjdm", "qrvtwkdm", "qrvtwjhu"};
      ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    }
    // A printer whose driver is of the other family: no table file, the
    // test driver answers escape 4608.
    ZkTestPrinter e;
    e.name = u"Sample E";
    e.driver_name = u"Other Family Driver";
    e.driver_library = u"zkescdrv.dll";
    const std::string dir = dddTestBuildDir() + "/testdata/models/sample";
    e.data_file = dir + "/QRVTWJ00.DDD";
    e.extra_files = {dir + "/QRVTWJ00.DDC"};
    e.libraries = {"zkescdrv"};
    ASSERT_TRUE(zk_test_install_printer(e, &error)) << error;
  }
  TempSysroot root;
};

TEST_F(DdmifClientTool, WritesSavesAndReadsBackThroughTheDevmodeAccessBackEnd) {
  // The word after "str 539" decides its meaning: "Client" is no command name, so it is written as
  // the text, while in the second run "get" is one, so the string is read.
  ClientRun r = client("'Sample A' set 7 2 str 539 Client save");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "backend devmode-access\n7 := 2\n539 := \"Client\"\nsaved\n");
  r = client("'Sample A' get 7 str 539 get 40963");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "backend devmode-access\n7 = 2\n539 = \"Client\"\n40963 = 16842755\n");
}

TEST_F(DdmifClientTool, NamesTheEscapeBackEndAndSavesThroughTheDriver) {
  ClientRun r = client("'Sample E' get 547 set 7 2 str 539 Driver save");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "backend escape\n547 = 46\n7 := 2\n539 := \"Driver\"\nsaved\n");
  r = client("'Sample E' get 7 str 539");
  EXPECT_EQ(r.out, "backend escape\n7 = 2\n539 = \"Driver\"\n");
}

TEST_F(DdmifClientTool, ABlobOfOnePrinterAppliedToAnother) {
  const std::string blob = root.path() + "/a.blob";
  // There is no save in this run: set and blob share one connection, so the blob is expected to
  // carry the 2 that was never stored for Sample A.
  ClientRun r = client("'Sample A' set 7 2 blob '" + blob + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  r = client("'Sample B' apply '" + blob + "' save");
  ASSERT_EQ(r.status, 0) << r.out;
  r = client("'Sample B' get 7");
  EXPECT_EQ(r.out, "backend devmode-access\n7 = 2\n");
}

TEST_F(DdmifClientTool, RefusalsAndUsage) {
  ClientRun r = client("'Sample A' get 970");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("get refused -1"), std::string::npos) << r.out;
  r = client("'Sample A' save --user");
  EXPECT_EQ(r.status, 1) << "a printer-wide connection of this driver saves for all users only: " << r.out;
  r = client("'No Such Printer' get 7");
  EXPECT_EQ(r.status, 2) << r.out;
  // An unknown command is found only after the connection is open, so the client still closes it
  // before it prints the usage and returns 2.
  r = client("'Sample A' frobnicate");
  EXPECT_EQ(r.status, 2) << r.out;
}

}  // namespace
