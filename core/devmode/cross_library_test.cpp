// One platform per process: a deliverable loaded by the program shares the
// program's platform, so a printer handle, a fault point and the clock mean
// the same thing on both sides, and the library can be freed and loaded again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "platform/base/fault.h"
#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using NameFn = BOOL (*)(HANDLE, WCHAR*, DWORD);
using TickFn = DWORD (*)();
using CountFn = int (*)();

class CrossLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("ZK_BUILD_DIR");
    const std::string models = std::string(build ? build : ".") + "/testdata/models/sample/";
    printer_.data_file = models + "QRVTWJ00.DDD";
    printer_.extra_files = {models + "QRVTWJ00.DDC"};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(printer_, &error)) << error;
    ASSERT_TRUE(zk_test_link_library("zkxlibtest", &error)) << error;
    ASSERT_TRUE(OpenPrinterW(printer_.name.data(), &handle_, nullptr));
  }
  void TearDown() override {
    if (handle_ != nullptr) ClosePrinter(handle_);
  }

  template <typename Fn>
  static Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
  }

  // The model name as this program's own copy of the core code reads it.
  std::u16string ModelNameHere() {
    Finfo* finfo = cddd_Open(handle_);
    EXPECT_NE(finfo, nullptr);
    if (finfo == nullptr) return {};
    WORD error = 0;
    WCHAR* model = cdddGetModelName(finfo, &error);
    std::u16string name = model != nullptr ? model : u"";
    dddFreeBlock(model);
    cddd_Close(finfo);
    return name;
  }

  TempSysroot root_;
  ZkTestPrinter printer_;
  HANDLE handle_ = nullptr;
};

TEST_F(CrossLibrary, PrinterHandleOpenedHereIsReadInsideTheLibrary) {
  HMODULE lib = LoadLibraryW(u"zkxlibtest.dll");
  ASSERT_NE(lib, nullptr) << GetLastError();
  auto modelName = Export<NameFn>(lib, "zkx_ModelName");
  auto printerName = Export<NameFn>(lib, "zkx_PrinterName");
  ASSERT_TRUE(modelName && printerName);

  WCHAR name[256] = {};
  ASSERT_TRUE(printerName(handle_, name, 256));
  EXPECT_EQ(std::u16string(name), printer_.name);
  ASSERT_TRUE(modelName(handle_, name, 256));
  const std::u16string here = ModelNameHere();
  EXPECT_FALSE(here.empty());
  EXPECT_EQ(std::u16string(name), here);

  // A handle closed here is closed there, and the error set there is seen here.
  ASSERT_TRUE(ClosePrinter(handle_));
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(printerName(handle_, name, 256));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  handle_ = nullptr;
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(CrossLibrary, FaultPointSetHereFailsTheCallMadeInsideTheLibrary) {
  HMODULE lib = LoadLibraryW(u"zkxlibtest.dll");
  ASSERT_NE(lib, nullptr) << GetLastError();
  auto modelName = Export<NameFn>(lib, "zkx_ModelName");
  auto printerName = Export<NameFn>(lib, "zkx_PrinterName");
  ASSERT_TRUE(modelName && printerName);
  WCHAR name[256] = {};

  // The device-description handle finds the data file through GetPrinterDriverW.
  zk_fault_set("GetPrinterDriverW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(modelName(handle_, name, 256));
  EXPECT_TRUE(modelName(handle_, name, 256));  // the fault was used up inside

  // Two GetPrinterW calls inside: the second one fails, with the error set here.
  zk_fault_set("GetPrinterW", ERROR_ACCESS_DENIED, 1, 1);
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(printerName(handle_, name, 256));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(CrossLibrary, ClockFixedHereIsTheLibrarysClock) {
  HMODULE lib = LoadLibraryW(u"zkxlibtest.dll");
  ASSERT_NE(lib, nullptr) << GetLastError();
  auto ticks = Export<TickFn>(lib, "zkx_TickCount");
  ASSERT_NE(ticks, nullptr);
  zk_tick_fix(123456);
  EXPECT_EQ(ticks(), 123456u);
  EXPECT_EQ(GetTickCount(), 123456u);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(CrossLibrary, LibraryLoadedFreedAndLoadedAgainWorks) {
  WCHAR name[256] = {};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HMODULE lib = LoadLibraryW(u"zkxlibtest.dll");
    ASSERT_NE(lib, nullptr) << GetLastError();
    auto attached = Export<CountFn>(lib, "zkx_Attached");
    auto modelName = Export<NameFn>(lib, "zkx_ModelName");
    ASSERT_TRUE(attached && modelName);
    // A fresh copy each time: the one before was unmapped by FreeLibrary.
    EXPECT_EQ(attached(), 1);
    EXPECT_TRUE(modelName(handle_, name, 256));
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_EQ(GetModuleHandleW(u"zkxlibtest.dll"), nullptr);
    // The freed library's cached state is no longer reset by the platform.
    zk_platform_reset();
  }
}

}  // namespace
