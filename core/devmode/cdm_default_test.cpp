// Default filling on the sample model: every setting the model's text source
// gives a default holds it, the handlers' own defaults are there, the result
// passes the validity test in both builds, and small pre-configuration files
// change what default filling produces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/preconfig_file.h"
#include "core/devmode/wntc_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/profile.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : ".";
}

// Expected defaults from the model's text source: option record ID -> value.
std::map<WORD, DWORD> SourceDefaults() {
  std::istringstream in(ReadHost(Env("ZK_SOURCE_DIR") + "/testdata/models/sample.txt"));
  struct Option {
    int category;
    DWORD defaultPosition = 0;
    std::vector<DWORD> items;
  };
  std::map<WORD, Option> options;
  std::map<std::pair<int, DWORD>, DWORD> itemValues;  // (category, item ID) -> value
  const std::regex record(R"(^record\s+(\d+)\s+(0x[0-9A-Fa-f]+|\d+))");
  const std::regex def(R"(^\s+default\s+(\d+))");
  const std::regex items(R"(^\s+items\s+\[([^\]]*)\])");
  const std::regex value(R"(^\s+value\s+\d+:(0x[0-9A-Fa-f]+|\d+))");
  int category = 0;
  DWORD id = 0;
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, record)) {
      category = std::stoi(m[1]);
      id = static_cast<DWORD>(std::stoul(m[2], nullptr, 0));
      if (category == 3 || category == 4) options[static_cast<WORD>(id)].category = category;
    } else if ((category == 3 || category == 4) && std::regex_search(line, m, def)) {
      options[static_cast<WORD>(id)].defaultPosition = static_cast<DWORD>(std::stoul(m[1]));
    } else if ((category == 3 || category == 4) && std::regex_search(line, m, items)) {
      std::istringstream list(m[1].str());
      std::string n;
      while (std::getline(list, n, ',')) options[static_cast<WORD>(id)].items.push_back(std::stoul(n, nullptr, 0));
    } else if ((category == 13 || category == 14) && std::regex_search(line, m, value)) {
      itemValues[{category, id}] = static_cast<DWORD>(std::stoul(m[1], nullptr, 0));
    }
  }
  std::map<WORD, DWORD> out;
  for (const auto& [optionId, o] : options) {
    if (o.defaultPosition == 0 || o.defaultPosition > o.items.size()) continue;
    // Select items beyond the settings (0x9018 lists the favourites) fill no setting.
    if (optionId > 0x2014) continue;
    const int itemCategory = o.category == 4 ? 14 : 13;
    auto it = itemValues.find({itemCategory, o.items[o.defaultPosition - 1]});
    if (it != itemValues.end()) out[optionId] = it->second;
  }
  return out;
}

bool ProfilesWork() {
  WCHAR buf[8] = {};
  SetLastError(0);
  return !(GetPrivateProfileSectionNamesW(buf, 8, u"C:\\nothing.cfg") == 0 &&
           GetLastError() == ERROR_CALL_NOT_IMPLEMENTED);
}

class SampleModel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = Env("ZK_BUILD_DIR") + "/testdata/models/sample/";
    driverDir_ = zk_driver_directory();
    for (const char* name : {"QRVTWJ00.DDD", "QRVTWJ00.DDC"}) {
      const std::string bytes = ReadHost(dir + name);
      ASSERT_FALSE(bytes.empty()) << "the sample model is not built: " << dir << name;
      ASSERT_TRUE(root_.write_file(driverDir_ + u"\\" + u16(name), bytes));
    }
    finfo_ = cdddAllocFinfo();
    ASSERT_NE(finfo_, nullptr);
    const std::u16string path = driverDir_ + u"\\QRVTWJ00.DDD";
    ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, finfo_->main, finfo_->companion), DDD_OK);
    WORD error = 0;
    WCHAR* model = cdddGetModelName(finfo_, &error);
    ASSERT_NE(model, nullptr);
    model_ = model;
    GlobalFree(model);
  }
  void TearDown() override {
    if (finfo_ != nullptr) cddd_Close(finfo_);
  }
  // Opens a pre-configuration file of testdata/preconfig/ as the model's own.
  bool UseConfig(const std::string& name) {
    if (!ProfilesWork()) return false;
    const std::u16string path = driverDir_ + u"\\QRVTWJ00.cfg";
    EXPECT_TRUE(root_.write_file(path, ReadHost(Env("ZK_SOURCE_DIR") + "/testdata/preconfig/" + name)));
    finfo_->preConfig = PreConfig_OpenFileEx(model_.c_str(), path.c_str());
    finfo_->dme = DMETbl_CreateDmeHandle(path.c_str(), 1);
    return finfo_->preConfig != nullptr;
  }
  DWORD Value(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(cdm_ReadValue(id, dm_.data(), dm_.size(), pd_.data(), &type, &size, &v), DDM_OK) << std::hex << id;
    return static_cast<DWORD>(v);
  }
  std::u16string Text(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (cdm_ReadValue(id, dm_.data(), dm_.size(), pd_.data(), &type, &size, &v) != DDM_OK) return u"<unreadable>";
    return std::u16string(reinterpret_cast<const WCHAR*>(v));
  }
  int Fill(DmBuild build = DmBuild::Older) {
    return cdm_SetDefaultDevmode(finfo_, dm_.data(), dm_.size(), pd_.data(), u"Office Printer", build);
  }

  TempSysroot root_;
  std::u16string driverDir_;
  std::u16string model_;
  Finfo* finfo_ = nullptr;
  std::vector<BYTE> dm_ = std::vector<BYTE>(KVTDM_FULL_SIZE, 0xCC);
  std::vector<BYTE> pd_ = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0xCC);
};

}  // namespace

TEST_F(SampleModel, EveryDeviceDescriptionDefaultIsFilledIn) {
  ASSERT_EQ(Fill(), 1);
  const auto expected = SourceDefaults();
  ASSERT_FALSE(expected.empty());
  for (const auto& [id, value] : expected) {
    DWORD want = value;
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR got = 0;
    ASSERT_EQ(cdm_ReadValue(id, dm_.data(), dm_.size(), pd_.data(), &type, &size, &got), DDM_OK) << std::hex << id;
    if (type == CDM_TYPE_SHORT || type == CDM_TYPE_WORD) want &= 0xFFFF;
    else if (type == CDM_TYPE_BYTE) want &= 0xFF;
    // The paper may follow the locale (Letter where it is used).
    if (id == 0x0008 && got == 1) continue;
    EXPECT_EQ(static_cast<DWORD>(got), want) << "setting 0x" << std::hex << id;
  }
}

TEST_F(SampleModel, HandlerDefaultsAndIdentity) {
  ASSERT_EQ(Fill(), 1);
  EXPECT_EQ(Text(0x0001), u"Office Printer");
  EXPECT_EQ(Value(0x0002), 0x0401u);
  EXPECT_EQ(Value(0x0003), 0x5120u);
  EXPECT_EQ(Value(0x0004), 220u);
  EXPECT_EQ(Value(0x0005), 1336u);
  EXPECT_EQ(Value(0x0006), 0x1E01FF13u);  // ICM version 2 on a current system
  EXPECT_EQ(Value(0x0007), 1u);           // portrait, the orientation option's default item
  EXPECT_EQ(Value(0x000B), 100u);         // the scale option's one item
  EXPECT_EQ(Value(0x000C), 1u);
  EXPECT_EQ(Value(0x000F), 2u);           // colour by default
  EXPECT_EQ(Value(0x0016), 1u);
  EXPECT_EQ(Value(0x0101), 0x5120u);
  EXPECT_EQ(Value(0x0102), 0x1006u);
  EXPECT_EQ(Text(0x0103), model_);
  EXPECT_EQ(Value(0x0701), 0x5120u);
  EXPECT_EQ(Value(0x200A), 4744u);
  EXPECT_EQ(Value(0x200B), 0x1006u);
  EXPECT_EQ(Value(0x200C), 0x5120u);
  // Paper width, length and form name follow the default paper (A4, or Letter
  // where the locale uses it).
  const DWORD paper = Value(0x0008);
  ASSERT_TRUE(paper == 9 || paper == 1) << paper;
  EXPECT_EQ(Value(0x000A), paper == 9 ? 2100u : 2159u);
  EXPECT_EQ(Value(0x0009), paper == 9 ? 2970u : 2794u);
  EXPECT_EQ(Text(0x0013), paper == 9 ? u"A4" : u"Letter");
  // User-defined paper slots start from the model's custom size and get their default names.
  EXPECT_EQ(Value(0x1701), 1000u);
  EXPECT_EQ(Value(0x1715), 1480u);
  EXPECT_FALSE(Text(0x1729).empty());
  // Settings without any default stay zero, and the reserved bytes too.
  EXPECT_EQ(Value(0x0012), 0u);
  for (std::size_t i = 1550; i < 1556; ++i) EXPECT_EQ(dm_[i], 0) << i;
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), dm_.size(), pd_.data()), 1);
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), KVTDM_APP_SIZE, pd_.data()), 1);
}

TEST_F(SampleModel, BothBuildsMakeAndAcceptTheirOwnDevmode) {
  ASSERT_EQ(Fill(DmBuild::Newer), 1);
  EXPECT_EQ(Value(0x0102), 0x100Au);
  EXPECT_EQ(Value(0x200B), 0x100Au);
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), dm_.size(), pd_.data(), DmBuild::Newer), 1);
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), dm_.size(), pd_.data(), DmBuild::Older), 0);
  // The newer build tests the structure version in place of the driver version.
  dm_[222] = 0x06;
  dm_[223] = 0x10;
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), dm_.size(), pd_.data(), DmBuild::Newer), 1);
  dm_[220] = 0x21;
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), dm_.size(), pd_.data(), DmBuild::Newer), 0);
}

TEST_F(SampleModel, ValidityTestEdgeCases) {
  ASSERT_EQ(Fill(), 1);
  // A model name that differs in letter case only.
  std::vector<BYTE> other = dm_;
  other[224] = static_cast<BYTE>(other[224] ^ 0x20);
  EXPECT_EQ(cdm_IsDevmode(finfo_, other.data(), other.size(), pd_.data()), 0);
  EXPECT_EQ(wNTc_IsDevmodeOurs(other.data(), other.size()), 1);
  // dmSize 212 and dmDriverExtra 5,184 in a buffer that holds what they claim.
  std::vector<BYTE> ext = dm_;
  ext.resize(KVTDM_EXT_SIZE, 0);
  ext[68] = 212;
  ext[70] = 0x40;
  ext[71] = 0x14;
  EXPECT_EQ(cdm_IsDevmode(finfo_, ext.data(), ext.size(), pd_.data()), 1);
  // The same devmode claims more than a 5,380-byte buffer holds.
  EXPECT_EQ(cdm_IsDevmode(finfo_, ext.data(), KVTDM_FULL_SIZE, pd_.data()), 0);
  EXPECT_EQ(cdm_IsDevmode(finfo_, dm_.data(), KVTDM_APP_SIZE - 1, pd_.data()), 0);
  EXPECT_EQ(cdm_IsDevmode(finfo_, nullptr, 0, pd_.data()), 0);
}

TEST_F(SampleModel, PrinterDataAloneAndShortBuffers) {
  ASSERT_EQ(cdm_SetDefaultDevmode(finfo_, nullptr, 0, pd_.data(), u"DummyName"), 1);
  EXPECT_EQ(Value(0x200A), 4744u);
  std::vector<BYTE> small(KVTDM_APP_SIZE, 0xCC);
  EXPECT_EQ(cdm_SetDefaultDevmode(finfo_, small.data(), small.size(), pd_.data(), u"DummyName"), 0);
  EXPECT_EQ(small[0], 0xCC);  // refused before anything was written
  EXPECT_EQ(cdm_SetDefaultDevmode(finfo_, nullptr, 0, nullptr, u"DummyName"), 0);
}

TEST_F(SampleModel, AFailingListMakesTheWholeFillFail) {
  // Without a device name the public list fails at its first entry; the other
  // lists are still filled.
  EXPECT_EQ(cdm_SetDefaultDevmode(finfo_, dm_.data(), dm_.size(), pd_.data(), nullptr), 0);
  EXPECT_EQ(Value(0x0002), 0u);
  EXPECT_EQ(Value(0x0101), 0x5120u);
  EXPECT_EQ(Value(0x200A), 4744u);
}

TEST_F(SampleModel, PreConfigurationChangesTheDefaults) {
  ASSERT_EQ(Fill(), 1);
  const DWORD duplexBefore = Value(0x0010);
  const DWORD colorBefore = Value(0x010E);
  EXPECT_EQ(duplexBefore, 1u);
  EXPECT_EQ(colorBefore, 2u);
  if (!UseConfig("sample.cfg")) GTEST_SKIP() << "private-profile files are not read by the platform yet";
  ASSERT_EQ(Fill(), 1);
  EXPECT_EQ(Value(0x0010), 3u);  // duplex.enforced=2
  EXPECT_EQ(Value(0x010E), 1u);  // ColorMode.default=gray
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x0010, finfo_->preConfig));
  EXPECT_EQ(dme_IsEnableDME(finfo_->dme), 1);
}

TEST_F(SampleModel, HiddenSettingsKeepTheirDefaults) {
  if (!UseConfig("hidden.cfg")) GTEST_SKIP() << "private-profile files are not read by the platform yet";
  ASSERT_EQ(Fill(), 1);
  EXPECT_EQ(Value(0x010E), 2u);
  WORD flags = 0;
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x010E, finfo_->preConfig, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_HIDDEN);
}

TEST_F(SampleModel, ChecksAskTheDeviceDescription) {
  ASSERT_EQ(Fill(), 1);
  struct Case {
    WORD id;
    std::size_t offset;
    SHORT value;
    WORD mode;
    int expected;
  } cases[] = {
      {0x0008, 78, 9, CDM_MODE_CHECK, 1},    {0x0008, 78, 5, CDM_MODE_CHECK, 0},
      {0x0008, 78, 9, CDM_MODE_LENIENT, 0},  {0x000D, 88, 7, CDM_MODE_CHECK, 1},
      {0x000D, 88, 4, CDM_MODE_CHECK, 0},    {0x000D, 88, 4, CDM_MODE_LENIENT, 1},
      {0x0010, 94, 2, CDM_MODE_CHECK, 1},    {0x0010, 94, 4, CDM_MODE_CHECK, 0},
      {0x000C, 86, 999, CDM_MODE_CHECK, 1},  {0x000C, 86, 1000, CDM_MODE_CHECK, 0},
      {0x000C, 86, 1000, CDM_MODE_LENIENT, 1}, {0x000C, 86, 0, CDM_MODE_CHECK, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = dm_;
    std::memcpy(dm.data() + c.offset, &c.value, 2);
    EXPECT_EQ(cdmCheckData(finfo_, c.id, dm.data(), dm.size(), pd_.data(), c.mode), c.expected)
        << std::hex << c.id << " " << std::dec << c.value << " mode " << c.mode;
  }
  // The resolution pair has no handler: its choices decide.
  EXPECT_EQ(cdmCheckData(finfo_, 0x000E, dm_.data(), dm_.size(), pd_.data(), CDM_MODE_CHECK), 1);
  DWORD fields = 0;
  ASSERT_EQ(cdmGetFields(finfo_, &fields, 1), 1);
  EXPECT_EQ(fields, 0x1E01FF13u);
}

// The whole road: an installed printer whose driver directory holds the
// pre-configuration file; opening the device description opens it too.
TEST(InstalledPrinter, OpeningTheDeviceDescriptionReadsThePreConfigurationFile) {
  TempSysroot root;
  const std::string dir = Env("ZK_BUILD_DIR") + "/testdata/models/sample/";
  ZkTestPrinter p;
  p.data_file = dir + "QRVTWJ00.DDD";
  p.extra_files = {dir + "QRVTWJ00.DDC"};
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\QRVTWJ00.cfg",
                              ReadHost(Env("ZK_SOURCE_DIR") + "/testdata/preconfig/sample.cfg")));
  std::u16string name = p.name;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  Finfo* finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  WCHAR* cfg = PreConfig_GetPreConfigFileName(finfo);
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(std::u16string(cfg), zk_driver_directory() + u"\\QRVTWJ00.cfg");
  std::free(cfg);
  ASSERT_NE(finfo->preConfig, nullptr);
  ASSERT_NE(finfo->dme, nullptr);
  std::vector<BYTE> dm(KVTDM_FULL_SIZE, 0), pd(KVTDM_PRINTERDATA_SIZE, 0);
  EXPECT_EQ(cdm_SetDefaultDevmode(finfo, dm.data(), dm.size(), pd.data(), name.c_str()), 1);
  EXPECT_EQ(dm[94], 3);   // duplex enforced to the short edge
  EXPECT_EQ(dm[316], 1);  // greyscale by default
  EXPECT_EQ(cdm_IsDevmode(finfo, dm.data(), dm.size(), pd.data()), 1);
  EXPECT_TRUE(cddd_Close(finfo));
  ClosePrinter(printer);
}
