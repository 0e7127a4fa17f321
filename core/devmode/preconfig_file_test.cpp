// Pre-configuration files read through the private-profile service: section
// choice, the comment, bad lines, and the extension tables of section DME,1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/common/preconfig_cfg.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/cdm_value.h"
#include "platform/base/winerror.h"
#include "platform/system/profile.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::string ReadSource(const std::string& name) {
  const char* src = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/testdata/preconfig/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PreConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.write_file(u"C:\\drv\\probe.cfg", "[x]\r\na=1\r\n"));
    WCHAR buf[16] = {};
    SetLastError(0);
    if (GetPrivateProfileSectionNamesW(buf, 16, u"C:\\drv\\probe.cfg") == 0 &&
        GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
      GTEST_SKIP() << "private-profile files are not read by the platform yet";
  }
  std::u16string Install(const std::string& name) {
    const std::u16string path = u"C:\\drv\\" + std::u16string(name.begin(), name.end());
    EXPECT_TRUE(root_.write_file(path, ReadSource(name)));
    return path;
  }
  TempSysroot root_;
};

DWORD DefaultOf(const PreConfigHandle* h, WORD id, WORD type) {
  DWORD v = 0xDEAD;
  return PreConfig_GetDefaultData(id, h, &v, type) == 1 ? v : 0xDEAD;
}

std::u16string Take(WCHAR* p) {
  std::u16string s = p ? std::u16string(p) : u"<null>";
  std::free(p);
  return s;
}

}  // namespace

TEST_F(PreConfigFile, ModelSectionWinsOverDefault) {
  const std::u16string path = Install("sample.cfg");
  PreConfigHandle* h = PreConfig_OpenFileEx(u"ZK C5500 Colour", path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DefaultOf(h, 0x0010, CDM_TYPE_SHORT), 3u);
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x0010, h));
  EXPECT_EQ(DefaultOf(h, 0x010E, CDM_TYPE_WORD), 1u);
  EXPECT_EQ(DefaultOf(h, 0x1107, CDM_TYPE_BYTE), 10u);
  WORD flags = 0;
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x0140, h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_HIDDEN);
  PreConfig_CloseFileEx(h);
  EXPECT_EQ(Take(PreConfig_GetPrCfgVersionComment(u"ZK C5500 Colour", path.c_str())), u"model section");
  // Another model reads "default".
  h = PreConfig_OpenFileEx(u"Other Model", path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DefaultOf(h, 0x0010, CDM_TYPE_SHORT), 1u);
  EXPECT_FALSE(PreConfig_IsEnforcedProperty(0x0010, h));
  PreConfig_CloseFileEx(h);
  EXPECT_EQ(Take(PreConfig_GetPrCfgVersionComment(u"Other Model", path.c_str())), u"<null>");
  EXPECT_EQ(PreConfig_OpenFileEx(u"ZK C5500 Colour", u"C:\\drv\\missing.cfg"), nullptr);
}

TEST_F(PreConfigFile, SectionNamesMatchInAnyCase) {
  const std::u16string path = Install("model-section.cfg");
  EXPECT_TRUE(CFG_IsExistTargetSection(path.c_str(), u"AB_12_PLUS_PS"));
  EXPECT_FALSE(CFG_IsExistTargetSection(path.c_str(), u"AB_12"));
  PreConfigHandle* h = PreConfig_OpenFileEx(u"AB-12 Plus/PS", path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DefaultOf(h, 0x0010, CDM_TYPE_SHORT), 2u);
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x010E, h));  // MONOCOLOR_PRINT=1
  PreConfig_CloseFileEx(h);
}

TEST_F(PreConfigFile, BadFileIsReadAsFarAsItIsSound) {
  const std::u16string path = Install("bad.cfg");
  PreConfigHandle* h = PreConfig_OpenFileEx(u"Any", path.c_str());
  ASSERT_NE(h, nullptr);
  WORD flags = 0;
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x014C, h, &flags), 0);  // over-long number
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0140, h, &flags), 0);  // no "="
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0010, h, &flags), 0);  // empty value
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0155, h, &flags), 0);  // not a number
  EXPECT_EQ(DefaultOf(h, 0x010E, CDM_TYPE_WORD), 2u);          // first of a repeated key
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0124, h, &flags), 0);  // bytes that are no value
  EXPECT_EQ(DefaultOf(h, 0x014E, CDM_TYPE_WORD), 1u);          // lines after the bad ones still count
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x1007, h));
  PreConfig_CloseFileEx(h);
}

TEST_F(PreConfigFile, ExtensionTablesFromTheSameFile) {
  const std::u16string path = Install("sample.cfg");
  DmeHandle* dme = DMETbl_CreateDmeHandle(path.c_str(), 1);
  ASSERT_NE(dme, nullptr);
  EXPECT_EQ(dme_IsEnableDME(dme), 1);
  DWORD v = 0;
  ASSERT_EQ(dme_ConvertToInternalValue(dme, DME_FEATURE_BIN, 11, &v), DME_OK);
  EXPECT_EQ(v, 4u);
  ASSERT_EQ(dme_ConvertToInternalValue(dme, DME_FEATURE_BIN, 101, &v), DME_OK);
  EXPECT_EQ(v, 1u);
  ASSERT_EQ(dme_ConvertToInternalValue(dme, DME_FEATURE_MEDIA, 2, &v), DME_OK);
  EXPECT_EQ(v, 3u);
  ASSERT_EQ(dme_GetFields(dme, DM_SCALE | DM_COPIES, &v), DME_OK);
  EXPECT_EQ(v, DM_COPIES);
  DMETbl_DestroyDmeHandle(dme);
  // A file without the section: built-in values, switched off.
  const std::u16string plain = Install("hidden.cfg");
  dme = DMETbl_CreateDmeHandle(plain.c_str(), 1);
  ASSERT_NE(dme, nullptr);
  EXPECT_EQ(dme_IsEnableDME(dme), 0);
  DMETbl_DestroyDmeHandle(dme);
  EXPECT_EQ(DMETbl_CreateDmeHandle(u"C:\\drv\\missing.cfg", 1), nullptr);
}
