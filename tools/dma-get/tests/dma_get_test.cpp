// dma-get against a printer of the sample model in the stand-in: a setting
// is read and written through the built library, the core reads the stored
// result, and the write-only secure strings are refused to readers.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/qsp_encode.h"
#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/testing/ddd_model_support.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Takes the build tree from ZK_BUILD_DIR and falls back to the current directory, so without the
// variable the tests have to be started from the build directory itself.
std::string toolPath() {
  const char* build = std::getenv("ZK_BUILD_DIR");
  return std::string(build != nullptr ? build : ".") + "/bin/dma-get";
}

// The status stays -1 when the tool could not be started or did not exit normally, so it can't be
// confused with an exit code of 0, 1 or 2.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs the tool through the shell. The arguments are pasted in as they are, so a test has to quote
// a value with spaces itself, as in 'Sender One'. Standard error is merged into the output, which
// lets the tests look for messages in out.
ToolRun dmaGet(const std::string& args) {
  ToolRun r;
  const std::string command = "'" + toolPath() + "' " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  // The pipe is read to its end before this wait, so a tool with much output can't block on a full
  // pipe.
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class DmaGetTool : public ::testing::Test {
 protected:
  static void ExpectDone(const std::string& args) {
    const ToolRun r = dmaGet(args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.out;
  }
  // Installs the sample printer anew for each test, because gtest builds a separate fixture per
  // test. The check for the tool comes first, so a missing binary is reported with its path.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(toolPath())) << toolPath();
    ZkTestPrinter p;
    p.name = u"Sample";
    const std::string dir = dddTestBuildDir() + "/testdata/models/sample";
    p.data_file = dir + "/QRVTWJ00.DDD";
    p.extra_files = {dir + "/QRVTWJ00.DDC"};
    p.libraries = {"qrvtwjdm", "qrvtwkdm"};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
  }

  // What the core reads of the printer's stored settings now.
  DWORD coreNumber(WORD ddmId) {
    HANDLE printer = nullptr;
    std::u16string name = u"Sample";
    // EXPECT and not ASSERT, since the fatal gtest macros return without a value and this function
    // returns a number.
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    Finfo* finfo = cddd_Open(printer);
    EXPECT_NE(finfo, nullptr);
    std::vector<BYTE> devmode(KVTDM_FULL_SIZE), printerData(KVTDM_PRINTERDATA_SIZE);
    DWORD size = KVTDM_APP_SIZE;
    BOOL ok = FALSE;
    PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, devmode.data(), &size, &ok);
    EXPECT_TRUE(ok);
    GlobalFree(info);
    // When no stored block can be loaded, the defaults are filled in, so the block behind
    // KVTDM_NONDEVDAT_OFFSET is set up either way.
    if (!nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr,
                              devmode.data() + KVTDM_NONDEVDAT_OFFSET, nullptr, nullptr)) {
      EXPECT_TRUE(nonDev_SetDefaultData(printer, devmode.data() + KVTDM_NONDEVDAT_OFFSET));
    }
    EXPECT_TRUE(pd_GetPrinterData(printer, printerData.data(), finfo));
    WORD type = 0;
    // A marker value: if dma_GetValue leaves the number unwritten, the comparison in the test
    // fails and doesn't pass on a plausible 0.
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(dma_GetValue(ddmId, devmode.data(), printerData.data(), &type, &size, &value, nullptr), DDM_OK);
    // Kept for the secure string test, which looks at the raw printer data after this call.
    lastPrinterData = printerData;
    cddd_Close(finfo);
    ClosePrinter(printer);
    return value;
  }

  TempSysroot root;
  std::vector<BYTE> lastPrinterData;
};

TEST_F(DmaGetTool, ReadsAndWritesSettingsOfEachBlockThroughTheLibrary) {
  // The orientation (devmode), a fax sender name (NonDevDat), an option flag (printer data).
  ExpectDone("Sample 7 2");
  EXPECT_EQ(dmaGet("Sample 7").out, "2\n");
  EXPECT_EQ(coreNumber(0x0007), 2u);
  EXPECT_EQ(dmaGet("--library qrvtwkdm.dll Sample 7").out, "2\n");

  ExpectDone("Sample 539 'Sender One'");
  EXPECT_EQ(dmaGet("Sample 539").out, "Sender One\n");

  ExpectDone("--library qrvtwkdm.dll Sample 769 1");
  EXPECT_EQ(dmaGet("Sample 769").out, "1\n");
  // The tool is given 769, while the core is asked for 0x1001 (4097): the two sides number the
  // same option differently.
  EXPECT_EQ(coreNumber(0x1001), 1u);
  ExpectDone("Sample 769 0");
  EXPECT_EQ(coreNumber(0x1001), 0u);

  // Fonts are shown.
  const ToolRun font = dmaGet("Sample 304");
  EXPECT_EQ(font.status, 0);
  EXPECT_NE(font.out.find("face="), std::string::npos);
}

TEST_F(DmaGetTool, WritesASecureStringButRefusesToReadIt) {
  ExpectDone("Sample 36865 1234");
  // Called for its side effect of filling lastPrinterData; the returned orientation is of no
  // interest here.
  coreNumber(0x0007);
  // The core holds the encoded form of the text.
  BYTE* field = nullptr;
  DWORD capacity = 0;
  ASSERT_EQ(dma_GetInfo(0x1427, nullptr, nullptr, nullptr, &capacity, nullptr, lastPrinterData.data(), &field, nullptr,
                        nullptr),
            DDM_OK);
  std::string stored;
  // The text is stored in two-byte units. Only the low byte of each is taken, up to the first unit
  // whose low byte is zero or the end of the field.
  for (DWORD i = 0; i + 1 < capacity && field[i] != 0; i += 2) stored.push_back(static_cast<char>(field[i]));
  BYTE plain[16] = {};
  int length = 0;
  // Used here in the decoding direction: the stored text goes in and the plain bytes come out,
  // with their count in length.
  ASSERT_EQ(QSPB64ToBinAndEncrypt(stored.c_str(), static_cast<int>(stored.size()), plain, &length, sizeof plain),
            QSP_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), static_cast<std::size_t>(length)), "1234");

  for (const char* id : {"36865", "1063"}) {
    const ToolRun read = dmaGet(std::string("Sample ") + id);
    EXPECT_EQ(read.status, 1) << id;
    EXPECT_NE(read.out.find("write-only"), std::string::npos) << read.out;
    EXPECT_EQ(read.out.find("1234"), std::string::npos);
    // The encoded form must not show up either, since the call above turns it back into the plain
    // text.
    EXPECT_EQ(read.out.find(stored), std::string::npos);
  }
}

// Separates two exit codes: 1 when the ID is unknown or the value is refused, 2 when the
// arguments, the printer or the library don't allow the request at all.
TEST_F(DmaGetTool, ReportsWhatCannotBeDone) {
  const ToolRun unknown = dmaGet("Sample 970");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("no such public ID"), std::string::npos);
  EXPECT_EQ(dmaGet("Sample 7 x").status, 2);
  EXPECT_EQ(dmaGet("Sample").status, 2);
  EXPECT_EQ(dmaGet("'No Such Printer' 7").status, 2);
  EXPECT_EQ(dmaGet("--library qrvtwxdm.dll Sample 7").status, 2);
  const std::string tooLong(200, 'x');
  EXPECT_EQ(dmaGet("Sample 539 " + tooLong).status, 1);
}

}  // namespace
