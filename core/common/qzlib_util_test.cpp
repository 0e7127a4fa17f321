#include "core/common/qzlib_util.h"

#include <gtest/gtest.h>

TEST(QzlibUnits, RoundedConversionsKeepTheSign) {
  EXPECT_EQ(qzlib_MMToInch(2540), 1000);
  EXPECT_EQ(qzlib_MMToInch(-2540), -1000);
  EXPECT_EQ(qzlib_MMToInch(2100), 827);  // A4 width: 826.77
  EXPECT_EQ(qzlib_MMToInch(0), 0);
  EXPECT_EQ(qzlib_InchToMM(-1000), -2540);
  EXPECT_EQ(qzlib_InchToMM(850), 2159);  // Letter width
  EXPECT_EQ(qzlib_InchToMM(1), 3);       // 2.54 rounds to 3
  EXPECT_EQ(qzlib_MMToInch(2147483647), 845466003);  // no overflow on the way
}

TEST(QzlibUnits, SeparatePaperSize) {
  LONG whole = -1, fraction = -1;
  qzlib_SeparatePaperSize(1, 2970, &whole, &fraction);
  EXPECT_EQ(whole, 29);
  EXPECT_EQ(fraction, 7);
  qzlib_SeparatePaperSize(0, 1169, &whole, &fraction);
  EXPECT_EQ(whole, 11);
  EXPECT_EQ(fraction, 69);
}

TEST(QzlibNumbers, DecimalAndHexadecimalOnly) {
  struct Case {
    const char16_t* text;
    BOOL ok;
    DWORD value;
  } cases[] = {
      {u"0x1A", TRUE, 26},        {u"0X1a", TRUE, 26},     {u"12", TRUE, 12},
      {u"0", TRUE, 0},            {u"4294967295", TRUE, 0xFFFFFFFFu},
      {u"0xFFFFFFFF", TRUE, 0xFFFFFFFFu},
      {u"12a", FALSE, 0},         {u"", FALSE, 0},          {u"0x", FALSE, 0},
      {u" 12", FALSE, 0},         {u"-1", FALSE, 0},        {u"+1", FALSE, 0},
      {u"4294967296", FALSE, 0},  {u"0x100000000", FALSE, 0}, {u"0xG", FALSE, 0},
  };
  for (const Case& c : cases) {
    DWORD v = 77;
    EXPECT_EQ(qzLib_StringToDWORD(c.text, &v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 77u);
  }
  EXPECT_EQ(qzLib_StringToDWORD(nullptr, nullptr), FALSE);
  EXPECT_EQ(qzLib_atoi(u"0x10"), 16);
  EXPECT_EQ(qzLib_atoi(u"x"), 0);
  EXPECT_EQ(qzlib_wcsnlen(u"abcdef", 4), 4u);
  EXPECT_EQ(qzlib_wcsnlen(u"ab", 4), 2u);
  EXPECT_EQ(qzlib_wcsnlen(nullptr, 4), 0u);
}

TEST(QzlibUserPapers, IdsAndIndexes) {
  EXPECT_EQ(qzLib_GetUsrDefPapID(7), 289);
  EXPECT_EQ(qzLib_GetUsrDefPapIndex(289), 7);
  for (WORD i = 0; i < QZLIB_USRDEF_COUNT; ++i) {
    EXPECT_EQ(qzLib_GetUsrDefPapIndex(qzLib_GetUsrDefPapID(i)), i);
  }
  EXPECT_EQ(qzLib_GetUsrDefPapID(0), 262);
  EXPECT_EQ(qzLib_GetUsrDefPapID(4), 266);
  EXPECT_EQ(qzLib_GetUsrDefPapID(5), 287);
  EXPECT_EQ(qzLib_GetUsrDefPapID(19), 301);
  EXPECT_EQ(qzLib_GetUsrDefPapID(20), 0xFFFF);
  for (WORD id : {255, 256, 261, 267, 286, 302}) {
    EXPECT_EQ(qzLib_GetUsrDefPapIndex(id), 0xFFFF) << id;
    EXPECT_FALSE(qzLib_IsUsrDefPaper(id)) << id;
  }
  EXPECT_TRUE(qzLib_IsUsrDefPaperOrUsrDefSize(256));
  EXPECT_TRUE(qzLib_IsUsrDefPaperOrUsrDefSize(300));
  EXPECT_FALSE(qzLib_IsUsrDefPaperOrUsrDefSize(9));
  EXPECT_TRUE(qzLib_IsUsrDefPapSizeDdmId(0x1701));
  EXPECT_TRUE(qzLib_IsUsrDefPapSizeDdmId(0x1728));
  EXPECT_FALSE(qzLib_IsUsrDefPapSizeDdmId(0x1729));
  EXPECT_FALSE(qzLib_IsUsrDefPapSizeDdmId(0x1700));
}

TEST(QzlibResolution, CapByTheLongerSide) {
  struct Case {
    int width, length;
    SHORT quality;
    BOOL result;
    SHORT expected;
  } cases[] = {
      {2100, 4000, 1200, TRUE, 600},   // limit 1,778
      {30000, 2100, 600, TRUE, 200},   // limit 237
      {2100, 12000, 1200, TRUE, 300},  // limit 592
      {2100, 2970, 600, TRUE, 600},    // within the cap: unchanged
      {2100, 2970, 300, TRUE, 300},
      {2100, 40000, 600, FALSE, 600},  // limit 177: left alone
      {0, 0, 600, FALSE, 600},         // no paper size: no division
  };
  for (const Case& c : cases) {
    DEVMODEW dm{};
    dm.dmPaperWidth = static_cast<SHORT>(static_cast<WORD>(c.width));
    dm.dmPaperLength = static_cast<SHORT>(static_cast<WORD>(c.length));
    dm.dmPrintQuality = c.quality;
    dm.dmYResolution = c.quality;
    EXPECT_EQ(qzLib_OptimizeResolution(&dm), c.result) << c.width << "x" << c.length;
    EXPECT_EQ(dm.dmPrintQuality, c.expected);
    EXPECT_EQ(dm.dmYResolution, c.expected);
  }
  EXPECT_EQ(qzLib_OptimizeResolution(nullptr), FALSE);
}
