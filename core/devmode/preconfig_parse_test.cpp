// Parsing of pre-configuration sections: keys, values, flags, macros, and the
// bad lines that must be read only as far as they are sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/preconfig_cfg.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/cdm_value.h"

using namespace std::string_view_literals;
using namespace std::string_literals;

namespace {

struct Section {
  explicit Section(std::u16string_view lines) : data(CFG_MakeSectionData(lines)) {}
  ~Section() { CFG_FreeSectionData(data); }
  WCHAR* data;
};

struct Handle {
  explicit Handle(std::u16string_view lines) {
    Section s(lines);
    h = PreConfig_OpenFromSection(s.data, PreConfig_NameTable(), PreConfig_ValueTable(), PreConfig_MacroTable());
  }
  ~Handle() { PreConfig_CloseFile(h); }
  PreConfigHandle* h = nullptr;
};

DWORD DefaultOf(const Handle& h, WORD id, WORD type = CDM_TYPE_DWORD) {
  DWORD v = 0xDEADBEEF;
  EXPECT_EQ(PreConfig_GetDefaultData(id, h.h, &v, type), 1) << std::hex << id;
  return v;
}

}  // namespace

TEST(CfgValueString, FirstOrLastMatchingLineAndItsValue) {
  Section s(u"LOGOUT.DDMID=0x0101\0other=1\0logout.ddmid=258\0LOGOUT.DDMID=\0"sv);
  WCHAR* v = nullptr;
  EXPECT_EQ(CFG_GetCfgValueString(1, TRUE, s.data, u"LOGOUT.DDMID=", &v), 1);
  EXPECT_EQ(std::u16string_view(v), u"0x0101");
  // A string already in the output is left alone.
  EXPECT_EQ(CFG_GetCfgValueString(1, TRUE, s.data, u"LOGOUT.DDMID=", &v), 0);
  CFG_FreeValue(v);
  v = nullptr;
  // From line 2 on; the last line equals the key and is no match.
  EXPECT_EQ(CFG_GetCfgValueString(2, FALSE, s.data, u"LOGOUT.DDMID=", &v), 3);
  EXPECT_EQ(std::u16string_view(v), u"258");
  CFG_FreeValue(v);
  v = nullptr;
  EXPECT_EQ(CFG_GetCfgValueString(4, FALSE, s.data, u"LOGOUT.DDMID=", &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(CFG_GetCfgValueString(1, TRUE, nullptr, u"x=", &v), 0);
}

TEST(CfgValueString, LongValuesAreCutTo31Characters) {
  const std::u16string line = u"key=" + std::u16string(200, u'7');
  Section s(line);
  WCHAR* v = nullptr;
  ASSERT_EQ(CFG_GetCfgValueString(1, TRUE, s.data, u"key=", &v), 1);
  EXPECT_EQ(std::u16string_view(v), std::u16string(31, u'7'));
  CFG_FreeValue(v);
}

TEST(PreConfigValue, NamesThenLeadingDigits) {
  struct Case {
    std::u16string_view text;
    bool ok;
    DWORD value;
  } cases[] = {
      {u"on", true, 1},         {u"OFF", true, 0},       {u"Color", true, 2},     {u"dimout", true, 1},
      {u"FinisherA", true, 10}, {u"finisherb", true, 2}, {u"option7", true, 7},   {u"12", true, 12},
      {u"3abc", true, 3},       {u"x1", false, 0},       {u"", false, 0},         {u"-1", false, 0},
      {u"4294967295", true, 0xFFFFFFFF},                 {u"4294967296", false, 0},
      {u"99999999999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    DWORD v = 0xAAAA;
    EXPECT_EQ(PreConfig_ConvertValue(c.text, PreConfig_ValueTable(), &v), c.ok)
        << std::string(c.text.begin(), c.text.end());
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(PreConfigOpen, EnforcedWinsOverDefaultAndConverts) {
  Handle h(u"duplex.default=0\0duplex.enforced=2\0staple.enforced=9\0Option_Finisher.default=FinisherA\0"sv);
  ASSERT_NE(h.h, nullptr);
  EXPECT_EQ(h.h->entryCount, 3);
  EXPECT_EQ(DefaultOf(h, 0x0010, CDM_TYPE_SHORT), 3u);
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x0010, h.h));
  EXPECT_EQ(DefaultOf(h, 0x0140, CDM_TYPE_WORD), 10u);
  EXPECT_EQ(DefaultOf(h, 0x1107, CDM_TYPE_BYTE), 10u);
  EXPECT_FALSE(PreConfig_IsEnforcedProperty(0x1107, h.h));
  WORD flags = 0;
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x1107, h.h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_DEFAULT);
  // Entries stand in the reverse of the reading order.
  EXPECT_EQ(h.h->entries[0].id, 0x1107);
  EXPECT_EQ(h.h->entries[2].id, 0x0010);
}

TEST(PreConfigOpen, DisplayKeysAndValueNames) {
  Handle h(u"ColorMode.display=hide\0JobType.display=1\0banner.display=show\0punch.display=7\0"
           u"fonttype.display=x\0"sv);
  ASSERT_NE(h.h, nullptr);
  WORD flags = 0;
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x010E, h.h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_HIDDEN);
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x014E, h.h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_DIMMED);
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x014C, h.h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_SHOWN);
  // A display value other than 0-2, or no value, makes no entry.
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0155, h.h, &flags), 0);
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0537, h.h, &flags), 0);
  // A hidden-only entry gives no default.
  DWORD v = 0;
  EXPECT_EQ(PreConfig_GetDefaultData(0x010E, h.h, &v, CDM_TYPE_WORD), 0);
}

TEST(PreConfigOpen, BadLinesAreSkippedAndTheRestIsRead) {
  // Empty value, missing "=", a non-number, an over-long value, an unknown
  // name, a value without a conversion pair, repeated keys and non-text characters.
  const std::u16string lines = u"duplex.default=\0"s + u"staple.enforced 3\0"s + u"punch.default=x1\0"s +
                               u"banner.default=" + std::u16string(300, u'1') + u"\0"s +
                               u"nosuch.enforced=1\0"s + u"JobType.default=9\0"s +
                               u"ColorMode.default=2\0ColorMode.default=1\0"s +
                               u"\xFFFD\x0001\xD800junk=\0"s + u"Option_Duplex.enforced=on\xFFFD\0"s +
                               u"font_subst.default=0\0"s;
  Handle h(lines);
  ASSERT_NE(h.h, nullptr);
  WORD flags = 0;
  DWORD v = 0;
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0010, h.h, &flags), 0);
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0140, h.h, &flags), 0);
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x0155, h.h, &flags), 0);
  // 300 digits overflow: no value.
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x014C, h.h, &flags), 0);
  // 9 reads as an entry but has no conversion pair, so it gives no default.
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x014E, h.h, &flags), 1);
  EXPECT_EQ(PreConfig_GetDefaultData(0x014E, h.h, &v, CDM_TYPE_WORD), 0);
  // The first of two repeated keys counts.
  EXPECT_EQ(DefaultOf(h, 0x010E, CDM_TYPE_WORD), 2u);
  // "on" followed by a stray character is not a value name and has no digits.
  EXPECT_EQ(PreConfig_GetPropertyFlg(0x1007, h.h, &flags), 0);
  EXPECT_EQ(DefaultOf(h, 0x0124, CDM_TYPE_BYTE), 2u);
}

TEST(PreConfigOpen, MacrosEnforceTheirSettingsFirst) {
  Handle h(u"MONOCOLOR_PRINT=1\0ColorMode.default=2\0SECURE_PRINT=0\0USE_SPECIAL1=on\0"sv);
  ASSERT_NE(h.h, nullptr);
  EXPECT_EQ(h.h->macroCount, 3);
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x010E, h.h));
  EXPECT_EQ(DefaultOf(h, 0x010E, CDM_TYPE_WORD), 1u);
  EXPECT_TRUE(PreConfig_IsEnforcedProperty(0x1021, h.h));
  EXPECT_EQ(DefaultOf(h, 0x1021, CDM_TYPE_FLAG), 0u);
  WORD flags = 0;
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x010E, h.h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_ENFORCED | PRECFG_FLAG_DIMMED);
  // A macro that is off sets nothing.
  EXPECT_FALSE(PreConfig_IsEnforcedProperty(0x014E, h.h));
  EXPECT_FALSE(PreConfig_IsEnforcedProperty(0x1003, h.h));
  ASSERT_EQ(PreConfig_GetPropertyFlg(0x1421, h.h, &flags), 1);
  EXPECT_EQ(flags, PRECFG_FLAG_ENFORCED | PRECFG_FLAG_SHOWN);
}

TEST(PreConfigOpen, StringTypesAreNeverSetAndNullArgumentsFail) {
  Handle h(u"duplex.default=1\0"sv);
  DWORD v = 0;
  EXPECT_EQ(PreConfig_GetDefaultData(0x0010, h.h, &v, CDM_TYPE_STRING), 0);
  EXPECT_EQ(PreConfig_GetDefaultData(0x0010, nullptr, &v, CDM_TYPE_SHORT), 0);
  EXPECT_EQ(PreConfig_GetDefaultData(0x0010, h.h, nullptr, CDM_TYPE_SHORT), 0);
  EXPECT_EQ(PreConfig_OpenFromSection(nullptr, PreConfig_NameTable(), PreConfig_ValueTable(),
                                      PreConfig_MacroTable()),
            nullptr);
}

TEST(PreConfigNames, FileAndSectionNames) {
  auto str = [](WCHAR* p) {
    std::u16string s = p ? std::u16string(p) : u"<null>";
    std::free(p);
    return s;
  };
  EXPECT_EQ(str(PreConfig_MakeFileName(u"C:\\drv\\", u"QRVTWJ00.DAT")), u"C:\\drv\\QRVTWJ00.cfg");
  EXPECT_EQ(str(PreConfig_MakeFileName(u"C:\\drv", u"a.b.DAT")), u"C:\\drv\\a.b.cfg");
  EXPECT_EQ(str(PreConfig_MakeFileName(u"C:\\drv\\", u"NODOT")), u"<null>");
  EXPECT_EQ(str(PreConfig_MakeFileName(u"C:\\drv\\", u"..\\evil.DAT")), u"<null>");
  EXPECT_EQ(str(PreConfig_MakeFileName(u"C:\\drv\\", u"sub/evil.DAT")), u"<null>");
  EXPECT_EQ(str(PreConfig_MakeModelSectionName(u"AB-12 Plus/PS")), u"AB_12_Plus_PS");
}

TEST(PreConfigApply, EnforcedOnlyOrAllIntoTheBlocks) {
  Handle h(u"duplex.enforced=1\0staple.default=9\0Option_Duplex.enforced=on\0Option_HardDisk.default=1\0"
           u"ColorMode.display=hide\0MONOCOLOR_PRINT=1\0"sv);
  ASSERT_NE(h.h, nullptr);
  std::vector<BYTE> dm(5380, 0), pd(4744, 0);
  ASSERT_EQ(PreConfig_SetAllDataToDDM(h.h, dm.data(), dm.size(), pd.data(), PRECFG_APPLY_ENFORCED), 1);
  EXPECT_EQ(dm[94], 2);   // dmDuplex 1 -> 2
  EXPECT_EQ(dm[680], 0);  // staple default not applied
  EXPECT_EQ(dm[316], 1);  // ColorMode forced by the macro
  EXPECT_EQ(pd[8] & (1u << 6), 1u << 6);  // 0x1007 is bit 6 of the option word
  EXPECT_EQ(pd[8] & (1u << 2), 0u);       // 0x1003 default not applied
  ASSERT_EQ(PreConfig_SetAllDataToDDM(h.h, dm.data(), dm.size(), pd.data(), PRECFG_APPLY_ALL), 1);
  EXPECT_EQ(dm[680], 10);
  EXPECT_EQ(pd[8] & (1u << 2), 1u << 2);
  // Without printer data the printer settings are skipped; a short devmode keeps its private part.
  std::vector<BYTE> small(220, 0);
  ASSERT_EQ(PreConfig_SetAllDataToDDM(h.h, small.data(), small.size(), nullptr, PRECFG_APPLY_ALL), 1);
  EXPECT_EQ(small[94], 2);
  EXPECT_EQ(PreConfig_SetAllDataToDDM(nullptr, dm.data(), dm.size(), pd.data(), 1), 0);
}
