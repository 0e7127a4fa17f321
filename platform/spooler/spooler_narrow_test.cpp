// The 8-bit calls over the wide ones: answers packed with 8-bit strings,
// devmodes converted both ways, the driver directory of the environment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Each test gets its own fixture with a freshly installed printer. TearDown closes the handle
// while root still exists, since members are destroyed only afterwards.
class SpoolerNarrow : public ::testing::Test {
 protected:
  void SetUp() override {
    ZkTestPrinter p;
    p.name = u"Narrow Printer";
    p.dependent_files = {root.path() + "/QRVTWJ00.TBL"};
    std::FILE* f = std::fopen(p.dependent_files[0].c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::vector<BYTE> dm(sizeof(DEVMODEW) + 4, 0);
    auto* w = reinterpret_cast<DEVMODEW*>(dm.data());
    // Both copies include the terminator: 14 characters and a zero make 15 units of 2 bytes.
    std::memcpy(w->dmDeviceName, u"Narrow Printer", 15 * 2);
    std::memcpy(w->dmFormName, u"A4", 3 * 2);
    w->dmSize = sizeof(DEVMODEW);
    w->dmDriverExtra = 4;
    // Orientation and copies lie in the block between the names, the panning width in the one
    // after the form name, so both copied blocks hold something other than zero.
    w->dmOrientation = 2;
    w->dmCopies = 7;
    w->dmPanningWidth = 5;
    // Marks the third of the four private bytes, which the tests look for behind the public part
    // of either form.
    dm[sizeof(DEVMODEW) + 2] = 0xAB;
    p.devmode = dm;
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    char name[] = "Narrow Printer";
    ASSERT_TRUE(OpenPrinterA(name, &printer, nullptr));
  }
  void TearDown() override {
    // A fatal failure in SetUp still leads here, with the handle possibly null.
    if (printer != nullptr) ClosePrinter(printer);
  }
  TempSysroot root;
  HANDLE printer = nullptr;
};

TEST_F(SpoolerNarrow, PrinterAndDriverInformationCarry8BitStrings) {
  DWORD need = 0;
  EXPECT_FALSE(GetPrinterA(printer, 2, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> info(need);
  ASSERT_TRUE(GetPrinterA(printer, 2, info.data(), need, &need));
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
  EXPECT_STREQ(pi->pPrinterName, "Narrow Printer");
  EXPECT_STREQ(pi->pDriverName, "ZEKOR Test Driver");
  ASSERT_NE(pi->pDevMode, nullptr);
  const BYTE* dm = static_cast<const BYTE*>(pi->pDevMode);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm), "Narrow Printer");
  WORD size = 0;
  // The size field is at 32 + 4 = 36, and the form name checked below at 32 + 38 = 70.
  std::memcpy(&size, dm + 36, 2);
  EXPECT_EQ(size, ZK_DEVMODEA_SIZE);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm + 70), "A4");
  EXPECT_EQ(dm[ZK_DEVMODEA_SIZE + 2], 0xAB) << "the private part behind the public one";
  // The wide call knows level 1, but the narrow one converts level 2 alone.
  EXPECT_FALSE(GetPrinterA(printer, 1, info.data(), need, &need));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  need = 0;
  GetPrinterDriverA(printer, nullptr, 3, nullptr, 0, &need);
  std::vector<BYTE> driver(need);
  ASSERT_TRUE(GetPrinterDriverA(printer, nullptr, 3, driver.data(), need, &need));
  const auto* di = reinterpret_cast<const DRIVER_INFO_3A*>(driver.data());
  EXPECT_EQ(di->cVersion, 3u);
  EXPECT_STREQ(di->pEnvironment, "Windows x64");
  ASSERT_NE(di->pDependentFiles, nullptr);
  EXPECT_NE(std::string(di->pDependentFiles).find("\\QRVTWJ00.TBL"), std::string::npos);
  // With a single dependent file, the byte after its terminator must already be the zero that
  // closes the list.
  EXPECT_EQ(di->pDependentFiles[std::strlen(di->pDependentFiles) + 1], 0) << "double-terminated";
}

TEST_F(SpoolerNarrow, TheDriverDirectoryIsTheEnvironmentsFolder) {
  char narrow[MAX_PATH] = {};
  DWORD need = 0;
  ASSERT_TRUE(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(narrow), sizeof narrow, &need));
  WCHAR wide[MAX_PATH] = {};
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(wide), sizeof wide, &need));
  std::string w;
  // Dropping the high byte is enough here because the path is expected to be plain ASCII.
  for (const WCHAR* c = wide; *c != 0; ++c) w.push_back(static_cast<char>(*c));
  EXPECT_EQ(std::string(narrow) + "\\3", w);
  // Three bytes are too few, yet need must still come back with the full length and its
  // terminator.
  EXPECT_FALSE(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(narrow), 3, &need));
  EXPECT_EQ(need, std::strlen(narrow) + 1);
}

TEST_F(SpoolerNarrow, ADevmodeSetAs8BitReadsBackWide) {
  ClosePrinter(printer);
  char name[] = "Narrow Printer";
  PRINTER_DEFAULTSA admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Setting level 2 needs a handle with administer access, which the one from SetUp lacks.
  // OpenPrinterW nulls the handle before it looks up the name, so TearDown does not close the old
  // one again if that lookup fails.
  ASSERT_TRUE(OpenPrinterA(name, &printer, &admin));
  DWORD need = 0;
  GetPrinterA(printer, 2, nullptr, 0, &need);
  std::vector<BYTE> info(need);
  ASSERT_TRUE(GetPrinterA(printer, 2, info.data(), need, &need));
  auto* pi = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
  BYTE* dm = static_cast<BYTE*>(pi->pDevMode);
  const SHORT copies = 3;
  std::memcpy(dm + 32 + 22, &copies, 2);  // dmCopies
  ASSERT_TRUE(SetPrinterA(printer, 2, info.data(), 0));
  // Level 8 reads the printer's own devmode, where level 2 stored it; level 9 would read the
  // user's.
  GetPrinterW(printer, 8, nullptr, 0, &need);
  std::vector<BYTE> wide(need);
  ASSERT_TRUE(GetPrinterW(printer, 8, wide.data(), need, &need));
  const DEVMODEW* w = reinterpret_cast<const PRINTER_INFO_8W*>(wide.data())->pDevMode;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dmCopies, 3);
  // The remaining checks cover what was not changed: it has passed from wide to narrow and back.
  EXPECT_EQ(w->dmOrientation, 2);
  EXPECT_EQ(w->dmSize, sizeof(DEVMODEW));
  EXPECT_EQ(std::u16string(w->dmFormName), u"A4");
  EXPECT_EQ(reinterpret_cast<const BYTE*>(w)[sizeof(DEVMODEW) + 2], 0xAB);
}

TEST_F(SpoolerNarrow, TemporaryFileNamesIn8Bit) {
  char dir[MAX_PATH] = {}, name[MAX_PATH] = {};
  ASSERT_GT(GetTempPathA(MAX_PATH, dir), 0u);
  ASSERT_NE(GetTempFileNameA(dir, "ddm", 0, name), 0u);
  // A search allowed to match only at position 0 is a starts-with test.
  EXPECT_EQ(std::string(name).rfind(std::string(dir) + "ddm", 0), 0u) << name;
  // With a unique number of 0, GetTempFileName also creates the file, so it must exist.
  EXPECT_NE(GetFileAttributesW(std::u16string(name, name + std::strlen(name)).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetTempFileNameA(nullptr, "ddm", 0, name), 0u);
}

}  // namespace
