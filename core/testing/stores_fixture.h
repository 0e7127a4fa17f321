// Printers of the built sample model for the stores' tests, in the current
// system root (a TempSysroot).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "platform/testing/temp_sysroot.h"

// Host path of a file of the built sample model.
std::string storesSampleFile(const char* name);
// Installs a printer whose driver's data file is the sample model; fails the
// test when it cannot.
void storesInstallSample(const std::u16string& name = u"ZEKOR Test Printer", DWORD attributes = 0x40);
// Opens a printer by name; null (and a test failure when expected) when it cannot.
HANDLE storesOpen(const std::u16string& name = u"ZEKOR Test Printer", ACCESS_MASK access = PRINTER_ALL_ACCESS,
                  bool expectSuccess = true);
// The value names of a registry key in enumeration order (empty when it is missing).
std::vector<std::u16string> storesValueNames(HKEY root, const std::u16string& key);
// Writes one printer-data value through an all-access handle.
DWORD storesSetData(HANDLE printer, const std::u16string& name, DWORD type, const void* data, DWORD size);

// A fresh system root with the sample model's printer installed, an
// all-access handle to it and its device description opened.
class StoresSampleTest : public ::testing::Test {
 protected:
  TempSysroot root;
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  void SetUp() override;
  void TearDown() override;
};
