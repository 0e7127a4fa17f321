// GoogleTest fixture of the test sheet: a fresh system root with the test
// model's printer installed, its device description opened, a default
// devmode and printer data, the sheet's resource file, and a strict modal
// script (a message box or dialog no responder expects fails the test). A
// test may edit the test model's source before SetUp (sourceEdits) for a
// variant of the model. Header only; tests link zk_ui_testing and
// zk_core_testing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/papdat.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/codepage.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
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
    std::string model = zkTestSheetModelDir();
    if (!sourceEdits.empty()) model = BuildVariant();
    ASSERT_FALSE(model.empty());
    ASSERT_TRUE(zkTestSheetInstall(model, kPrinterName, &printer, &error)) << error;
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

  // The test model's source with sourceEdits applied (each replaces the
  // first occurrence of its text), built into a folder of the test's own.
  std::string BuildVariant() {
    std::ifstream in(zkTestSheetModelDir() + "/../sheet_model_source.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    EXPECT_FALSE(source.empty());
    for (const auto& [from, to] : sourceEdits) {
      const std::size_t at = source.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at == std::string::npos) return "";
      source.replace(at, from.size(), to);
    }
    if (dddTestBuild(source).empty()) return "";
    const std::string built = root.host(zk_driver_directory());
    const std::string variant = root.path() + "/variant";
    std::filesystem::create_directories(variant);
    for (const auto& entry : std::filesystem::directory_iterator(built))
      if (entry.is_regular_file()) std::filesystem::rename(entry.path(), variant + "/" + entry.path().filename().string());
    return variant;
  }

  ZkSheetOpen Open() {
    ZkSheetOpen o;
    o.printer = printer;
    o.finfo = finfo;
    o.devmode = &devmode;
    o.printerData = &printerData;
    o.unit = unit;
    o.permission = permission;
    o.hostCheck = hostCheck;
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
  int (*hostCheck)(const UiData*, HWND) = nullptr;               // set: a sheet of the newer build
  std::vector<std::pair<std::string, std::string>> sourceEdits;  // set before SetUp for a variant
  std::unique_ptr<ZkSheetResources> resources;
  std::unique_ptr<ZkModalScript> script;
};
