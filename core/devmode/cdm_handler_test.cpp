// Field handlers without a device description: lookup, checks of the public
// identity and range fields, the supported-field table and the value helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_services.h"
#include "core/devmode/dm_tables.h"
#include "core/devmode/wntc_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::vector<BYTE> FullDevmode() { return std::vector<BYTE>(KVTDM_FULL_SIZE, 0); }

void SetWord(std::vector<BYTE>& dm, std::size_t off, WORD v) { std::memcpy(dm.data() + off, &v, 2); }
void SetDword(std::vector<BYTE>& dm, std::size_t off, DWORD v) { std::memcpy(dm.data() + off, &v, 4); }

std::vector<BYTE> IdentityDevmode(DmBuild build = DmBuild::Older) {
  auto dm = FullDevmode();
  SetWord(dm, 64, 0x0401);
  SetWord(dm, 66, 0x5120);
  SetWord(dm, 68, 220);
  SetWord(dm, 70, 1336);
  SetWord(dm, 220, 0x5120);
  SetWord(dm, 222, kvtdm_DriverVersion(build));
  return dm;
}

}  // namespace

TEST(CdmHandler, RangeTableAndLists) {
  WORD count = 0, kind = 0;
  std::span<const CdmListEntry> list;
  const WORD counts[12] = {79, 32, 74, 254, 23, 45, 46, 47, 28, 20, 96, 72};
  const WORD kinds[12] = {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 1};
  for (DWORD i = 0; i < 12; ++i) {
    ASSERT_EQ(local_GetCdmDmDataFuncTbl(i, &list, &count, &kind), 1);
    EXPECT_EQ(count, counts[i]) << i;
    EXPECT_EQ(list.size(), counts[i]);
    EXPECT_EQ(kind, kinds[i]);
  }
  EXPECT_EQ(local_GetCdmDmDataFuncTbl(12, &list, &count, &kind), 0);
  // Every ID of a list is a setting of the settings layer.
  for (DWORD i = 0; i < 12; ++i) {
    local_GetCdmDmDataFuncTbl(i, &list, &count, &kind);
    for (const CdmListEntry& e : list) {
      WORD type = 0;
      EXPECT_EQ(dma_GetInfo(e.id, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 16)
          << std::hex << e.id;  // found, but no blocks given
    }
  }
  EXPECT_NE(cdmSerchDmDataFuncTbl(0x0102), nullptr);
  EXPECT_EQ(cdmSerchDmDataFuncTbl(0x0014), nullptr);  // covered by the resolution pair
  EXPECT_EQ(cdmSerchDmDataFuncTbl(0x0121), nullptr);  // not a setting of this layout
  EXPECT_EQ(cdmSerchDmDataFuncTbl(0x9029), nullptr);
  const CdmListEntry* orientation = cdmSerchDmDataFuncTbl(0x0007);
  ASSERT_NE(orientation, nullptr);
  EXPECT_EQ(local_IsLocalFuncSupported(orientation, CDM_MODE_DEFAULT), 0);
  EXPECT_EQ(local_IsLocalFuncSupported(orientation, CDM_MODE_LENIENT), 1);
  EXPECT_EQ(local_IsLocalFuncSupported(cdmSerchDmDataFuncTbl(0x000E), CDM_MODE_CHECK), 0);
  EXPECT_EQ(local_IsLocalFuncSupported(nullptr, CDM_MODE_CHECK), 0);
}

TEST(CdmHandler, ChecksOfPublicFields) {
  TempSysroot root;
  auto dm = IdentityDevmode();
  struct Case {
    WORD id;
    std::size_t offset;
    int width;
    DWORD value;
    WORD mode;
    int expected;
  } cases[] = {
      {0x0002, 64, 2, 0x0401, CDM_MODE_CHECK, 1},   {0x0002, 64, 2, 0x0400, CDM_MODE_CHECK, 0},
      {0x0002, 64, 2, 0x0401, CDM_MODE_LENIENT, 0}, {0x0004, 68, 2, 212, CDM_MODE_CHECK, 1},
      {0x0004, 68, 2, 1556, CDM_MODE_CHECK, 1},     {0x0004, 68, 2, 156, CDM_MODE_CHECK, 0},
      {0x0005, 70, 2, 5184, CDM_MODE_CHECK, 1},     {0x0005, 70, 2, 1335, CDM_MODE_CHECK, 0},
      {0x0007, 76, 2, 2, CDM_MODE_CHECK, 1},        {0x0007, 76, 2, 3, CDM_MODE_LENIENT, 0},
      {0x000B, 84, 2, 0xFFFF, CDM_MODE_CHECK, 0},   {0x000B, 84, 2, 100, CDM_MODE_LENIENT, 1},
      {0x000C, 86, 2, 0, CDM_MODE_CHECK, 0},        {0x000C, 86, 2, 0, CDM_MODE_LENIENT, 0},
      {0x000C, 86, 2, 999, CDM_MODE_LENIENT, 1},    {0x000D, 88, 2, 15, CDM_MODE_LENIENT, 1},
      {0x000F, 92, 2, 2, CDM_MODE_CHECK, 1},        {0x000F, 92, 2, 3, CDM_MODE_CHECK, 0},
      {0x0010, 94, 2, 2, CDM_MODE_LENIENT, 1},      {0x0010, 94, 2, 4, CDM_MODE_LENIENT, 0},
      {0x0011, 98, 2, 4, CDM_MODE_CHECK, 1},        {0x0011, 98, 2, 5, CDM_MODE_CHECK, 0},
      {0x0012, 100, 2, 1, CDM_MODE_CHECK, 1},       {0x0012, 100, 2, 2, CDM_MODE_CHECK, 0},
      {0x0016, 188, 4, 4, CDM_MODE_CHECK, 1},       {0x0016, 188, 4, 5, CDM_MODE_CHECK, 0},
      {0x0017, 192, 4, 3, CDM_MODE_CHECK, 1},       {0x0017, 192, 4, 4, CDM_MODE_CHECK, 0},
      {0x0019, 200, 4, 77, CDM_MODE_LENIENT, 1},    {0x0101, 220, 2, 0x5120, CDM_MODE_CHECK, 1},
      {0x0101, 220, 2, 0x5121, CDM_MODE_CHECK, 0},
  };
  for (const Case& c : cases) {
    auto copy = dm;
    if (c.width == 2) SetWord(copy, c.offset, static_cast<WORD>(c.value));
    else SetDword(copy, c.offset, c.value);
    EXPECT_EQ(cdmCheckData(nullptr, c.id, copy.data(), copy.size(), nullptr, c.mode), c.expected)
        << std::hex << c.id << " value " << c.value << " mode " << c.mode;
  }
}

TEST(CdmHandler, IcmChecksFollowTheSystem) {
  TempSysroot root;
  auto dm = IdentityDevmode();
  SetDword(dm, 192, 4);
  EXPECT_EQ(cdmCheckData(nullptr, 0x0017, dm.data(), dm.size(), nullptr, CDM_MODE_CHECK), 0);
  zk_version_set(2, 4, 0, 1381);  // NT 4 takes every value
  EXPECT_EQ(cdmCheckData(nullptr, 0x0017, dm.data(), dm.size(), nullptr, CDM_MODE_CHECK), 1);
  zk_version_fail();
  EXPECT_EQ(cdmCheckData(nullptr, 0x0016, dm.data(), dm.size(), nullptr, CDM_MODE_CHECK), 0);
}

TEST(CdmHandler, SupportedFieldsBySystem) {
  TempSysroot root;
  DWORD fields = 0;
  // Without an ICM-capable model the ICM, media and dither bits are not offered.
  ASSERT_EQ(cdmGetFields(nullptr, &fields, 1), 1);
  EXPECT_EQ(fields, 0x0001FF13u);
  zk_version_set(1, 4, 0, 950);  // Windows 95: no form name
  ASSERT_EQ(cdmGetFields(nullptr, &fields, 2), 1);
  EXPECT_EQ(fields, 0x0000FF13u);
  zk_version_set(2, 3, 51, 1057);  // NT 3.51 is not served
  EXPECT_EQ(cdmGetFields(nullptr, &fields, 1), 0);
  zk_version_fail();
  EXPECT_EQ(cdmGetFields(nullptr, &fields, 1), 0);
}

TEST(CdmHandler, PublicDataCheckAccessRule) {
  TempSysroot root;
  auto dm = IdentityDevmode();
  SetDword(dm, 192, 4);  // dmICMIntent out of range
  EXPECT_EQ(cdmPublicDataCheck(nullptr, dm.data(), dm.size(), nullptr, 0x0017, CDM_MODE_CHECK), 0);
  SetWord(dm, 68, 156);  // a short devmode does not carry the ICM fields
  SetDword(dm, 192, 1);
  EXPECT_EQ(cdmPublicDataCheck(nullptr, dm.data(), dm.size(), nullptr, 0x0017, CDM_MODE_CHECK), 0);
  // IDs outside the ten checked ones pass.
  EXPECT_EQ(cdmPublicDataCheck(nullptr, dm.data(), dm.size(), nullptr, 0x0013, CDM_MODE_CHECK), 1);
}

TEST(CdmHandler, ReadsNeverPassTheBuffer) {
  auto dm = IdentityDevmode();
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  EXPECT_EQ(cdm_ReadValue(0x0002, dm.data(), 220, nullptr, &type, &size, &value), DDM_OK);
  EXPECT_EQ(cdm_ReadValue(0x0102, dm.data(), 220, nullptr, &type, &size, &value), DDM_ERR_ARG);
  EXPECT_EQ(cdm_ReadValue(0x0102, dm.data(), 1556, nullptr, &type, &size, &value), DDM_OK);
  EXPECT_EQ(cdm_ReadValue(0x0701, dm.data(), 1556, nullptr, &type, &size, &value), DDM_ERR_ARG);
  EXPECT_EQ(cdm_ReadValue(0x0701, dm.data(), 5380, nullptr, &type, &size, &value), DDM_OK);
  EXPECT_EQ(cdm_ReadValue(0x0002, dm.data(), 219, nullptr, &type, &size, &value), DDM_ERR_ARG);
}

TEST(WntcIsDevmodeOurs, IdentityAndSizes) {
  for (DmBuild build : {DmBuild::Older, DmBuild::Newer}) {
    auto dm = IdentityDevmode(build);
    EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), 1556, build), 1);
    // The other build's driver version is not ours.
    EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), 1556, build == DmBuild::Older ? DmBuild::Newer : DmBuild::Older), 0);
    // dmSize 212 and 1,556 pass; with 5,184 extra bytes the buffer must hold them.
    SetWord(dm, 70, 5184);
    EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), 5380, build), 0);
    std::vector<BYTE> ext(dm);
    ext.resize(KVTDM_EXT_SIZE);
    EXPECT_EQ(wNTc_IsDevmodeOurs(ext.data(), ext.size(), build), 1);
    SetWord(ext, 68, 212);
    EXPECT_EQ(wNTc_IsDevmodeOurs(ext.data(), ext.size(), build), 1);
    SetWord(ext, 68, 1556);
    EXPECT_EQ(wNTc_IsDevmodeOurs(ext.data(), ext.size(), build), 0);  // claims 6,740 bytes
    ext.resize(6740);
    EXPECT_EQ(wNTc_IsDevmodeOurs(ext.data(), ext.size(), build), 1);
  }
  auto dm = IdentityDevmode();
  EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), 1555), 0);
  EXPECT_EQ(wNTc_IsDevmodeOurs(nullptr, 1556), 0);
  SetWord(dm, 64, 0x0400);
  EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), 1556), 0);
}

TEST(CdmValue, CompareWidenAndCopy) {
  const INT a = -5, b = 3;
  EXPECT_EQ(cdmCompare(CDM_TYPE_LONG, &a, &b), -1);
  EXPECT_EQ(cdmCompare(CDM_TYPE_DWORD, &a, &b), 1);  // unsigned
  const SHORT s1 = -1, s2 = 1;
  EXPECT_EQ(cdmCompare(CDM_TYPE_SHORT, &s1, &s2), -1);
  EXPECT_EQ(cdmCompare(CDM_TYPE_WORD, &s1, &s2), 1);
  EXPECT_EQ(cdmCompare(CDM_TYPE_LOGFONT, &a, &b), 2);
  EXPECT_EQ(cdmCompare(CDM_TYPE_LONG, nullptr, &b), 2);
  const WCHAR* x = u"Model";
  const WCHAR* y = u"model";
  const WCHAR* none = nullptr;
  EXPECT_NE(cdmCompare(CDM_TYPE_STRING, &x, &y), 0);
  EXPECT_EQ(cdmCompare(CDM_TYPE_STRING, &x, &x), 0);
  EXPECT_EQ(cdmCompare(CDM_TYPE_STRING, &x, &none), 2);
  EXPECT_EQ(cdmDmConvertDWORD(CDM_TYPE_SHORT, &s1), 0xFFFFFFFFu);
  EXPECT_EQ(cdmDmConvertDWORD(CDM_TYPE_WORD, &s1), 0xFFFFu);
  EXPECT_EQ(cdmDmConvertDWORD(7, &s1), 0u);
  EXPECT_EQ(cdmDmConvertDWORD(CDM_TYPE_WORD, nullptr), 0u);
  DWORD_PTR dest = ~DWORD_PTR{0};
  const BYTE byte = 0x7F;
  EXPECT_EQ(cdmSetData(CDM_TYPE_BYTE, &dest, &byte), 1);
  EXPECT_EQ(dest & 0xFFFFFFFF, 0x7Fu);
  EXPECT_EQ(cdmSetData(CDM_TYPE_STRING, &dest, x), 1);
  EXPECT_EQ(reinterpret_cast<const WCHAR*>(dest), x);
  EXPECT_EQ(cdmSetData(CDM_TYPE_LOGFONT, &dest, x), 0);
}

TEST(CdmDevmode, SetValueAndSmallHelpers) {
  auto dm = FullDevmode();
  EXPECT_EQ(cdm_GetExtraSize(), 1336u);
  EXPECT_EQ(cdm_GetPrivateDataAddr(dm.data()), dm.data() + 220);
  EXPECT_EQ(cdm_GetPrivateDataAddr(nullptr), nullptr);
  const DWORD copies = 3;
  EXPECT_EQ(cdm_SetValue(0x000C, dm.data(), nullptr, 0xFFFFFFFF, CDM_TYPE_SHORT, &copies), 1);
  EXPECT_EQ(dm[86], 3);
  const WCHAR* name = u"Office";
  EXPECT_EQ(cdm_SetValue(0x0001, dm.data(), nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &name), 1);
  EXPECT_EQ(std::u16string_view(reinterpret_cast<const WCHAR*>(dm.data())), u"Office");
  EXPECT_EQ(cdm_SetValue(0x000C, dm.data(), nullptr, 0xFFFFFFFF, CDM_TYPE_SHORT, nullptr), 0);
  EXPECT_EQ(cdm_SetValue(0x000C, dm.data(), nullptr, 0xFFFFFFFF, CDM_TYPE_DWORD, &copies), 0);  // wrong type
}

// The user-mode renderer's copy writes and accepts its own private driver
// version; the printer data's version keeps the build's.
TEST(CdmHandler, RendererDriverVersion) {
  TempSysroot root;
  cdm_SetDevmodeDriverVersion(0x5120);
  auto dm = IdentityDevmode(DmBuild::Newer);
  EXPECT_EQ(cdmCheckData(nullptr, 0x0102, dm.data(), dm.size(), nullptr, CDM_MODE_CHECK, DmBuild::Newer), 0);
  for (WORD version : {WORD{0x1006}, WORD{0x5120}}) {
    SetWord(dm, 222, version);
    EXPECT_EQ(cdmCheckData(nullptr, 0x0102, dm.data(), dm.size(), nullptr, CDM_MODE_CHECK, DmBuild::Newer),
              version == 0x5120 ? 1 : 0)
        << std::hex << version;
  }
  CdmValue value{};
  ASSERT_EQ(cdm_CallDefaultHandler(nullptr, cdmSerchDmDataFuncTbl(0x0102), 0x0102, nullptr, DmBuild::Newer, &value), 1);
  EXPECT_EQ(static_cast<WORD>(value.number), 0x5120);
  ASSERT_EQ(cdm_CallDefaultHandler(nullptr, cdmSerchDmDataFuncTbl(0x200B), 0x200B, nullptr, DmBuild::Newer, &value), 1);
  EXPECT_EQ(static_cast<WORD>(value.number), KVTDM_DRIVER_VERSION_NEWER);
  cdm_SetDevmodeDriverVersion(0);
  ASSERT_EQ(cdm_CallDefaultHandler(nullptr, cdmSerchDmDataFuncTbl(0x0102), 0x0102, nullptr, DmBuild::Newer, &value), 1);
  EXPECT_EQ(static_cast<WORD>(value.number), KVTDM_DRIVER_VERSION_NEWER);
}
