// A printer installed with the sample model for tests of the devmode code:
// its handle, its opened device description, and a default full devmode and
// printer data filled for it. The user's locale is a metric one, so the
// default paper is A4. A test may edit the sample's text source before SetUp
// (sourceEdits) for a variant of the model. Header only: the test links the
// devmode area.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/papdat.h"
#include "core/settings/cdm_value.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

class SamplePrinter : public ::testing::Test {
 public:
  static constexpr const char16_t* kPrinterName = u"ZEKOR Test Printer";

  void SetUp() override {
    zk_locale_set({0x0407, 49, 0, 1});
    qzlib_ResetLocaleCaches();
    ZkTestPrinter p;
    p.name = kPrinterName;
    std::string dir = dddTestBuildDir() + "/testdata/models/sample";
    if (!sourceEdits.empty()) dir = BuildVariant();
    ASSERT_FALSE(dir.empty());
    p.data_file = dir + "/QRVTWJ00.DDD";
    p.extra_files = {dir + "/QRVTWJ00.DDC"};
    p.devmode = storedDevmode;
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    std::u16string name = p.name;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    finfo = cddd_Open(printer);
    ASSERT_NE(finfo, nullptr);
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), kPrinterName), 1);
  }
  void TearDown() override {
    if (finfo != nullptr) {
      PapDat_free(finfo);
      cddd_Close(finfo);
    }
    if (printer != nullptr) ClosePrinter(printer);
  }

  // The sample's source with sourceEdits applied (each replaces the first
  // occurrence of its text), built into a folder of the test's own.
  std::string BuildVariant() {
    const char* src = std::getenv("ZK_SOURCE_DIR");
    std::ifstream in(std::string(src != nullptr ? src : ".") + "/testdata/models/sample.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::string source = text.str();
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
    for (const char* name : {"QRVTWJ00.DDD", "QRVTWJ00.DDC"})
      std::filesystem::rename(built + "/" + name, variant + "/" + name);
    return variant;
  }

  // An extension table from section text: keys separated by '|'.
  void UseDme(const std::u16string& keys) {
    std::u16string section = keys;
    for (auto& c : section)
      if (c == u'|') c = 0;
    section.push_back(0);
    section.push_back(0);
    if (finfo->dme != nullptr) DMETbl_DestroyDmeHandle(finfo->dme);
    finfo->dme = DMETbl_CreateFromSection(section.c_str());
    ASSERT_NE(finfo->dme, nullptr);
  }

  static DWORD Get(WORD id, const std::vector<BYTE>& block, const BYTE* pd = nullptr) {
    DWORD v = 0xDEADBEEF;
    const bool isPd = block.size() == KVTDM_PRINTERDATA_SIZE;
    EXPECT_EQ(cdm_GetNumber(id, isPd ? nullptr : block.data(), isPd ? 0 : block.size(), isPd ? block.data() : pd, &v),
              1)
        << std::hex << id;
    return v;
  }
  static void Set(WORD id, std::vector<BYTE>& block, DWORD value) {
    const bool isPd = block.size() == KVTDM_PRINTERDATA_SIZE;
    ASSERT_EQ(cdm_PutNumber(id, isPd ? nullptr : block.data(), isPd ? 0 : block.size(), isPd ? block.data() : nullptr,
                            value),
              1)
        << std::hex << id;
  }
  static std::u16string Text(WORD id, const std::vector<BYTE>& block, std::size_t chars = 32) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (cdm_ReadValue(id, block.data(), block.size(), nullptr, &type, &size, &v) != 0 || v == 0) return u"<unreadable>";
    std::u16string out;
    for (std::size_t i = 0; i < chars; ++i) {
      WCHAR c = 0;
      std::memcpy(&c, reinterpret_cast<const BYTE*>(v) + 2 * i, 2);
      if (c == 0) break;
      out.push_back(c);
    }
    return out;
  }
  static void SetText(WORD id, std::vector<BYTE>& block, const std::u16string& text) {
    const WCHAR* p = text.c_str();
    const bool isPd = block.size() == KVTDM_PRINTERDATA_SIZE;
    ASSERT_EQ(cdm_SetValue(id, isPd ? nullptr : block.data(), isPd ? block.data() : nullptr, 0xFFFFFFFF,
                           CDM_TYPE_STRING, &p),
              1)
        << std::hex << id;
  }

  // A form of the machine's database (sizes in 0.001 mm).
  void AddForm(const std::u16string& name, LONG cx, LONG cy) {
    std::u16string n = name;
    FORM_INFO_1W form{};
    form.pName = n.data();
    form.Size = {cx, cy};
    form.ImageableArea = {0, 0, cx, cy};
    ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  // The 1-based position of a form by name, 0 when absent.
  WORD FormNumber(const std::u16string& name) {
    DWORD needed = 0, count = 0;
    EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buf(needed);
    if (!EnumFormsW(printer, 1, buf.data(), needed, &needed, &count)) return 0;
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
    for (DWORD i = 0; i < count; ++i)
      if (u16_view(forms[i].pName) == name) return static_cast<WORD>(i + 1);
    return 0;
  }

  TempSysroot root;
  std::vector<BYTE> storedDevmode;  // set before SetUp for a printer with a stored devmode
  std::vector<std::pair<std::string, std::string>> sourceEdits;  // set before SetUp for a variant
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
};
