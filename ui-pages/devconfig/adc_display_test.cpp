// The device configuration's tables: each tray's three paper settings, the
// user names of paper types, the settings the retrieval depends on, the
// printer's user sizes, and which addresses the web page may open.
#include "ui-pages/devconfig/adc_display.h"

#include <gtest/gtest.h>

namespace {

// Rows that are found follow one pattern: orientation is size + 0x0F and type is size + 0x1E, so
// size 0x1801 goes with 0x1810 and 0x181F.
TEST(AdcTables, TraySettings) {
  struct Case {
    WORD tray, size, type, orientation;
    BOOL found;
  };
  const Case cases[] = {{1, 0x1801, 0x181F, 0x1810, TRUE},
                        {257, 0x1804, 0x1822, 0x1813, TRUE},
                        {271, 0x180F, 0x182D, 0x181E, TRUE},
                        {273, 0x184C, 0x186A, 0x185B, TRUE},
                        {4, 0, 0, 0, FALSE},
                        {0, 0, 0, 0, FALSE}};
  for (const Case& c : cases) {
    // Starting from 7 shows that a tray without settings has its outputs set to 0 rather than left
    // alone.
    WORD size = 7, type = 7, orientation = 7;
    EXPECT_EQ(uiAdcDsp_GetTraySettingFuncId(c.tray, &size, &type, &orientation), c.found) << c.tray;
    EXPECT_EQ(size, c.size) << c.tray;
    EXPECT_EQ(type, c.type) << c.tray;
    EXPECT_EQ(orientation, c.orientation) << c.tray;
  }
  EXPECT_TRUE(uiAdcDsp_GetTraySettingFuncId(1, nullptr, nullptr, nullptr));
}

TEST(AdcTables, PaperTypeNamesAndChangedSettings) {
  // 12 and 18 stand just outside the named types: 13 gives 0x1901 and, four steps on, 17 gives
  // 0x1905.
  EXPECT_EQ(uiAdcDsp_GetPaperTypeNameFuncId(12), 0);
  EXPECT_EQ(uiAdcDsp_GetPaperTypeNameFuncId(13), 0x1901);
  EXPECT_EQ(uiAdcDsp_GetPaperTypeNameFuncId(17), 0x1905);
  EXPECT_EQ(uiAdcDsp_GetPaperTypeNameFuncId(18), 0);
  for (WORD id : {0x1001, 0x110F, 0x1801, 0x182D, 0x1901, 0x190A, 0x184C, 0x1878})
    EXPECT_TRUE(uiAdcDsp_IsRetrievalId(id)) << std::hex << id;
  // Apart from 0x2011, each ID is one step outside a range whose end is accepted above: 0x182D
  // passes, 0x182E fails.
  for (WORD id : {0x1000, 0x1110, 0x182E, 0x190B, 0x184B, 0x1879, 0x2011})
    EXPECT_FALSE(uiAdcDsp_IsRetrievalId(id)) << std::hex << id;
  // A 0 ends the list. In the second list the match follows an unrelated ID, so the search must go
  // past its first entry.
  const WORD none[] = {0x2011, 0x0001, 0};
  const WORD one[] = {0x2011, 0x1905, 0};
  EXPECT_FALSE(uiAdcDsp_SearchChangedId(none));
  EXPECT_TRUE(uiAdcDsp_SearchChangedId(one));
  EXPECT_FALSE(uiAdcDsp_SearchChangedId(nullptr));
}

TEST(AdcTables, UserSizeRows) {
  // Row 19 lies 0x13 above row 0: 0x0106 becomes 0x0119 and 0x1729 becomes 0x173C.
  const AdcUserSize first = uiAdcDsp_UserSizeRow(0), last = uiAdcDsp_UserSizeRow(19);
  EXPECT_EQ(first.paperId, 0x0106);
  EXPECT_EQ(first.width, 0x1701);
  EXPECT_EQ(first.length, 0x1715);
  EXPECT_EQ(first.third, 0x1729);
  EXPECT_EQ(last.paperId, 0x0119);
  EXPECT_EQ(last.third, 0x173C);
  EXPECT_EQ(uiAdcDsp_UserSizeRow(20).paperId, 0);
  EXPECT_EQ(uiAdcDsp_UserSizeRow(-1).width, 0);
}

TEST(AdcTables, OnlyAHostOrAnAddressOpensTheWebPage) {
  for (const char16_t* ok : {u"printer7", u"printer7.example.net", u"192.168.1.20", u"fe80::1", u"[fe80::1]"})
    EXPECT_TRUE(uiAdcDsp_IsHostOrAddress(ok)) << std::u16string(ok).size();
  // A colon alone does not decide: fe80::1 passes above, while the script text fails here.
  for (const char16_t* bad : {u"", u"evil.example/path", u"user@host", u"host?x=1", u"javascript:alert(1)",
                              u"host name", u"-opt", u"[fe80::1", u"a\"b", u"host#frag", u"host\\share"})
    EXPECT_FALSE(uiAdcDsp_IsHostOrAddress(bad)) << std::u16string(bad).size();
  EXPECT_FALSE(uiAdcDsp_IsHostOrAddress(nullptr));
}

}  // namespace
