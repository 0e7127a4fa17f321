#include "core/testing/stores_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/unicode.h"
#include "platform/testing/printer_fixture.h"

std::string storesSampleFile(const char* name) {
  const char* dir = std::getenv("ZK_BUILD_DIR");
  EXPECT_NE(dir, nullptr) << "ZK_BUILD_DIR is not set";
  return std::string(dir ? dir : "") + "/testdata/models/sample/" + name;
}

void storesInstallSample(const std::u16string& name, DWORD attributes) {
  ZkTestPrinter p;
  p.name = name;
  p.data_file = storesSampleFile("QRVTWJ00.DDD");
  p.extra_files = {storesSampleFile("QRVTWJ00.DDC")};
  p.attributes = attributes;
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
}

HANDLE storesOpen(const std::u16string& name, ACCESS_MASK access, bool expectSuccess) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  std::u16string n = name;
  BOOL ok = OpenPrinterW(n.data(), &h, &defaults);
  if (expectSuccess) {
    EXPECT_TRUE(ok) << u16_to_utf8(name) << ": " << GetLastError();
  }
  return ok ? h : nullptr;
}

DWORD storesSetData(HANDLE printer, const std::u16string& name, DWORD type, const void* data, DWORD size) {
  std::u16string n = name;
  return SetPrinterDataW(printer, n.data(), type, static_cast<BYTE*>(const_cast<void*>(data)), size);
}

void StoresSampleTest::SetUp() {
  storesInstallSample();
  printer = storesOpen();
  finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
}

void StoresSampleTest::TearDown() {
  if (finfo != nullptr) cddd_Close(finfo);
  if (printer != nullptr) ClosePrinter(printer);
}
