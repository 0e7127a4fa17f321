// Both plug-in deliverables loaded by their Windows names, as the spooler and
// the settings programs load them: the exports, their own strings, and the
// answers of the printer-data, conversion and capability exports against the
// core they wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/devcaps/devcaps.h"
#include "core/devmode/kvtdevmode.h"
#include "core/stores/curuser.h"
#include "core/stores/pd_printerdata.h"
#include "core/testing/stores_fixture.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/winerror.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/testing/printer_fixture.h"

namespace {

using InitFn = BOOL (*)(HINSTANCE, DWORD, LPVOID);
using UpgradedFn = BOOL (*)(HANDLE, BYTE*, DWORD*, DWORD);
using ConvertFn = BOOL (*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
using CapsFn = DWORD (*)(HANDLE, LPWSTR, WORD, void*, DEVMODEW*);
using EventFn = BOOL (*)(LPWSTR, int, DWORD, LPARAM);
using UpgradeFn = BOOL (*)(DWORD, LPBYTE);

// Describes one deliverable: the DLL's file name, the two names its string table must hold, and
// the build to hand to the core when expected results are computed. A new deliverable needs a row
// in kBuilds and no new test code.
struct Build {
  const char* name;
  const char16_t* file;
  const char16_t* resourceFile;
  const char16_t* dmaLibrary;
  DmBuild build;
};
// GoogleTest finds this by argument-dependent lookup and prints "older" or "newer" for a failing
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }
constexpr Build kBuilds[] = {
    {"older", u"qrvtwjhu.dll", u"qrvtwjhr.qrs", u"qrvtwjdm.dll", DmBuild::Older},
    {"newer", u"qrvtwjiu.dll", u"qrvtwjir.qrs", u"qrvtwkdm.dll", DmBuild::Newer},
};

// Runs each test below once per row of kBuilds against the real DLL. The sample printer and its
// finfo come from the base fixture, so the exports and the core functions are asked about the same
// printer.
class PluginExports : public StoresSampleTest, public ::testing::WithParamInterface<Build> {
 protected:
  HMODULE module = nullptr;
  void SetUp() override {
    StoresSampleTest::SetUp();
    std::string error;
    // Drops the last four units, the ".dll": "qrvtwjhu.dll" has 12 units, so the first 8 give
    // "qrvtwjhu". Copying char16_t into char this way holds only for ASCII names.
    const std::string lib = std::string(GetParam().file, GetParam().file + std::char_traits<char16_t>::length(GetParam().file) - 4);
    ASSERT_TRUE(zk_test_link_library(lib, &error)) << error;
    module = LoadLibraryW(GetParam().file);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an assertion in SetUp failed, so module may still be
    // null here. The library is released before the base fixture takes its printer down.
    if (module != nullptr) FreeLibrary(module);
    StoresSampleTest::TearDown();
  }
  template <typename F>
  F fn(const char* name) {
    // The cast checks nothing: F has to match the export's real signature, which is why the
    // function types are spelled out at the top.
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
};

TEST_P(PluginExports, NamesItsResourceFileAndDevmodeAccessLibrary) {
  for (const char* name : {"DllInitialize", "GetUpgradedPrinterData", "DrvConvertDevMode", "DrvDeviceCapabilities", "DrvPrinterEvent",
                           "DrvUpgradePrinter", "DevQueryPrintEx"})
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  WCHAR text[64] = {};
  // LoadStringW answers 0 for a missing string, so the assertion stops the test before text is
  // compared without having been filled.
  ASSERT_GT(LoadStringW(reinterpret_cast<HINSTANCE>(module), 32767, text, 64), 0);
  EXPECT_EQ(std::u16string(text), GetParam().resourceFile);
  // text still holds the previous string at this point; a failed load must end the test here.
  ASSERT_GT(LoadStringW(reinterpret_cast<HINSTANCE>(module), 32766, text, 64), 0);
  EXPECT_EQ(std::u16string(text), GetParam().dmaLibrary);
  // Only the newer build names a colour profile.
  EXPECT_EQ(GetProcAddress(module, "DrvQueryColorProfile") != nullptr, GetParam().build == DmBuild::Newer);
  // Thread attach and detach change nothing and answer 1.
  auto init = fn<InitFn>("DllInitialize");
  EXPECT_EQ(init(reinterpret_cast<HINSTANCE>(module), 2, nullptr), TRUE);
  EXPECT_EQ(init(reinterpret_cast<HINSTANCE>(module), 3, nullptr), TRUE);
}

TEST_P(PluginExports, GivesThePrinterDataBlockAfterASizeQuery) {
  auto get = fn<UpgradedFn>("GetUpgradedPrinterData");
  DWORD size = 0;
  // A null buffer makes this a size query, and the export answers it with success rather than with
  // an insufficient-buffer failure.
  ASSERT_TRUE(get(printer, nullptr, &size, 0));
  ASSERT_EQ(size, KVTDM_PRINTERDATA_SIZE);
  // The 0xCC fill lets the later comparison notice a call that reports success but writes nothing.
  std::vector<BYTE> block(size, 0xCC);
  ASSERT_TRUE(get(printer, block.data(), &size, 0));
  EXPECT_NE(block, std::vector<BYTE>(size, 0xCC));
  std::vector<BYTE> small(100);
  size = 100;
  EXPECT_FALSE(get(printer, small.data(), &size, 0));
}

TEST_P(PluginExports, ConvertDevModeSizesAndErrors) {
  auto convert = fn<ConvertFn>("DrvConvertDevMode");
  std::u16string name = u"ZEKOR Test Printer";
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0);
  // 100 bytes is less than KVTDM_APP_SIZE, so the call must fail and still write the needed size
  // back into the same variable.
  LONG size = 100;
  // The made-up last error shows that the export set the code itself and that it is not left over
  // from an earlier call.
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT_DEFAULT));
  EXPECT_EQ(size, static_cast<LONG>(KVTDM_APP_SIZE));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(0xdeadbeef);
  // size now holds KVTDM_APP_SIZE from the first call, so the missing name is what makes this call
  // fail, not the buffer.
  EXPECT_FALSE(convert(nullptr, nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT_DEFAULT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::u16string missing = u"No Such Printer";
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(convert(missing.data(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT_DEFAULT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The defaults: the application form of the build's own version.
  size = static_cast<LONG>(out.size());
  ASSERT_TRUE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT_DEFAULT));
  EXPECT_EQ(size, static_cast<LONG>(KVTDM_APP_SIZE));
  const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
  EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, KVTDM_APP_SIZE);
  // The same bytes as the core's conversion for the deliverable's build.
  std::vector<BYTE> expected(KVTDM_APP_SIZE, 0);
  // In and out: the capacity goes in here, as size did for the export.
  DWORD n = static_cast<DWORD>(expected.size());
  ASSERT_GT(CommonConvertDevmode(name.c_str(), finfo, nullptr, 0, expected.data(), &n, CDM_CONVERT_DEFAULT, DmOrigin::Document,
                                 GetParam().build),
            0);
  // Both buffers started as zeros, so bytes that neither conversion writes also compare equal.
  EXPECT_EQ(out, expected);
}

TEST_P(PluginExports, DeviceCapabilitiesAnswerAsTheCoreTable) {
  auto caps = fn<CapsFn>("DrvDeviceCapabilities");
  // With no output buffer the answer is the number of papers, which sizes the arrays below.
  const DWORD papers = caps(printer, nullptr, DC_PAPERS, nullptr, nullptr);
  ASSERT_NE(papers, DEVCAPS_FAILED);
  ASSERT_GT(papers, 0u);
  std::vector<WORD> ids(papers);
  EXPECT_EQ(caps(printer, nullptr, DC_PAPERS, ids.data(), nullptr), papers);
  // DC_PAPERSIZE writes a POINT per paper, two 32-bit values: paper 3 has its width at index 6 and
  // its height at index 7.
  std::vector<DWORD> sizes(2 * papers);
  EXPECT_EQ(caps(printer, nullptr, DC_PAPERSIZE, sizes.data(), nullptr), papers);
  for (DWORD i = 0; i < papers; ++i) EXPECT_GT(sizes[2 * i], 0u) << "paper " << ids[i];
  EXPECT_EQ(caps(printer, nullptr, 0x7777, nullptr, nullptr), DEVCAPS_FAILED);
  // The mask keeps the low 16 bits; 220 is the size of the public DEVMODEW structure.
  EXPECT_EQ(caps(printer, nullptr, DC_SIZE, nullptr, nullptr) & 0xFFFF, 220u);
}

std::vector<std::u16string> FormNames(HANDLE printer) {
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  // The first call only reports the size. The extra byte keeps the vector non-empty when that size
  // is 0. The names are copied out below because pName points into this buffer.
  std::vector<BYTE> buffer(needed + 1);
  std::vector<std::u16string> names;
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return names;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.emplace_back(forms[i].pName);
  return names;
}

TEST_P(PluginExports, PrinterInitialisationGivesAnIdOnceAndTheMissingForms) {
  auto event = fn<EventFn>("DrvPrinterEvent");
  std::u16string name = u"ZEKOR Test Printer";
  BYTE none[PRNID_BYTES] = {};
  // The sample printer must start without an ID, or the check after the event would prove nothing.
  ASSERT_FALSE(getPRNID(printer, none));
  const auto before = FormNames(printer);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(event(name.data(), 3, 0, 0));
  BYTE first[PRNID_BYTES] = {};
  ASSERT_TRUE(getPRNID(printer, first));
  ASSERT_TRUE(event(name.data(), 3, 0, 0));
  BYTE again[PRNID_BYTES] = {};
  ASSERT_TRUE(getPRNID(printer, again));
  EXPECT_EQ(std::memcmp(first, again, PRNID_BYTES), 0) << "the ID is kept on repeat";
  const auto after = FormNames(printer);
  // The model's user paper is not in the database until the event adds it, once.
  EXPECT_GT(after.size(), before.size());
  ASSERT_TRUE(event(name.data(), 3, 0, 0));
  EXPECT_EQ(FormNames(printer).size(), after.size());
  // 9 is neither of the accepted answers 0 and 1, so a read that leaves the variable alone fails
  // the check below.
  DWORD tool = 9, type = 0, got = 0;
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"SupportJobOwnerTool"), &type, reinterpret_cast<LPBYTE>(&tool), sizeof tool, &got),
            ERROR_SUCCESS);
  EXPECT_LE(tool, 1u);
  // Connections and deletion never fail; an unknown printer does nothing.
  for (int e : {1, 2, 4, 5}) EXPECT_TRUE(event(name.data(), e, 0, 0)) << e;
  std::u16string missing = u"No Such Printer";
  EXPECT_TRUE(event(missing.data(), 3, 0, 0));
}

TEST_P(PluginExports, UpgradeTakesLevelOneWithAPrinterName) {
  auto upgrade = fn<UpgradeFn>("DrvUpgradePrinter");
  std::u16string name = u"ZEKOR Test Printer";
  LPWSTR info[2] = {name.data(), nullptr};
  SetLastError(0xdeadbeef);
  // The information is valid, so level 2 alone must cause the refusal.
  EXPECT_FALSE(upgrade(2, reinterpret_cast<LPBYTE>(info)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(upgrade(1, nullptr));
  std::u16string missing = u"No Such Printer";
  LPWSTR bad[2] = {missing.data(), nullptr};
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(upgrade(1, reinterpret_cast<LPBYTE>(bad)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The accepted call comes after the refused ones, and its effects are then read back through the
  // core: an ID exists and the printer data can be read for this build.
  EXPECT_TRUE(upgrade(1, reinterpret_cast<LPBYTE>(info)));
  BYTE id[PRNID_BYTES] = {};
  EXPECT_TRUE(getPRNID(printer, id));
  std::vector<BYTE> block(KVTDM_PRINTERDATA_SIZE);
  EXPECT_TRUE(pd_GetPrinterData(printer, block.data(), finfo, GetParam().build));
}

// The generator makes the row's name the test suffix, as in
// Each/PluginExports.UpgradeTakesLevelOneWithAPrinterName/older; GoogleTest accepts only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Each, PluginExports, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
