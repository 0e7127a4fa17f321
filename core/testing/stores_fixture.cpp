/*
 * Installs the built sample model as a printer in the current system root, opens handles to it and
 * lists registry values. The fixture builds on these helpers: it installs, opens the printer, then
 * opens the device description from that handle.
 */
#include "core/testing/stores_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/testing/printer_fixture.h"

std::string storesSampleFile(const char* name) {
  const char* dir = std::getenv("ZK_BUILD_DIR");
  // This check does not stop the function, so the next line still has to cope with null.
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
  // A failed assertion leaves only this function; the caller runs on.
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
}

HANDLE storesOpen(const std::u16string& name, ACCESS_MASK access, bool expectSuccess) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  // OpenPrinterW takes a non-const name, hence the copy.
  std::u16string n = name;
  BOOL ok = OpenPrinterW(n.data(), &h, &defaults);
  if (expectSuccess) {
    EXPECT_TRUE(ok) << u16_to_utf8(name) << ": " << GetLastError();
  }
  return ok ? h : nullptr;
}

std::vector<std::u16string> storesValueNames(HKEY root, const std::u16string& key) {
  std::vector<std::u16string> names;
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    std::vector<WCHAR> name(ZK_REG_MAX_VALUE_NAME + 1);
    // Goes in as the buffer size with terminator and comes back as the length without it, so it is
    // set anew for each value.
    DWORD chars = ZK_REG_MAX_VALUE_NAME + 1;
    if (RegEnumValueW(k, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name.data(), chars);
  }
  RegCloseKey(k);
  return names;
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

// Runs even when SetUp failed, hence the null checks. The description is closed before the handle
// it was opened from.
void StoresSampleTest::TearDown() {
  if (finfo != nullptr) cddd_Close(finfo);
  if (printer != nullptr) ClosePrinter(printer);
}
