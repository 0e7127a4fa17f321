// GoogleTest fixture of the test sheet: a fresh system root with the test
// model's printer installed, its device description opened, a default
// devmode and printer data, the sheet's resource file, and a strict modal
// script (a message box or dialog no responder expects fails the test).
// Header only; tests link zk_ui_testing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/papdat.h"
#include "platform/base/codepage.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/modal_script.h"
#include "platform/testing/temp_sysroot.h"
#include "ui-framework/testing/test_sheet.h"

class SheetTest : public ::testing::Test {
 public:
  static constexpr const char16_t* kPrinterName = u"ZEKOR Test Printer";

  void SetUp() override {
    zk_locale_set({0x0407, 49, 0, 1});
    qzlib_ResetLocaleCaches();
    std::string error;
    ASSERT_TRUE(zkTestSheetInstall(zkTestSheetModelDir(), kPrinterName, &printer, &error)) << error;
    finfo = cddd_Open(printer);
    ASSERT_NE(finfo, nullptr);
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), kPrinterName), 1);
    resources = std::make_unique<ZkSheetResources>();
    ASSERT_TRUE(resources->ok());
    script = std::make_unique<ZkModalScript>();
  }
  void TearDown() override {
    script.reset();
    resources.reset();
    if (finfo != nullptr) {
      PapDat_free(finfo);
      cddd_Close(finfo);
    }
    if (printer != nullptr) ClosePrinter(printer);
  }

  ZkSheetOpen Open() {
    ZkSheetOpen o;
    o.printer = printer;
    o.finfo = finfo;
    o.devmode = &devmode;
    o.printerData = &printerData;
    o.unit = unit;
    o.permission = permission;
    return o;
  }
  LONG Run(const std::function<void(ZkSheetDriver&)>& body, DWORD* result = nullptr) {
    return zkTestSheetRun(Open(), body, result);
  }
  void Set(const std::vector<std::string>& settings) {
    std::string bad;
    ASSERT_TRUE(zkTestSheetApplySettings(settings, &devmode, &printerData, &bad)) << bad;
  }

  TempSysroot root;
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  WORD unit = 0;
  bool permission = true;
  std::unique_ptr<ZkSheetResources> resources;
  std::unique_ptr<ZkModalScript> script;
};
