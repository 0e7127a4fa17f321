#include "core/fonts/xfm_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/xfm_support.h"
#include "platform/base/byteorder.h"
#include "platform/testing/temp_sysroot.h"

namespace {

class XfmReader : public ::testing::Test {
 protected:
  TempSysroot root;
};

// A record with every table: single-byte widths 32..35, and an extension whose
// character table also holds a code of a range.
const char* kFull =
    "face=\"Face\", family=\"Family\", id=\"00ff\", first=32, last=35, widths=[100, 200, 300, 400], "
    "ranges=[(0x8140, 0x81FF, 900), (0x8200, 0x82FF, 950)], "
    "areas=[(0x8740, 0x8742, [710, 720, 730])], area_value=7, ext_value=0x12345678, "
    "chars=[(0x8150, 444), (0x8300, 555), (0x8400, 666)]";

KvtFontInfo infoOf(const std::vector<BYTE>& x) {
  KvtFontInfo info{};
  EXPECT_EQ(setKvtFontInfo(x.data(), &info, static_cast<DWORD>(x.size())), 0);
  return info;
}

}  // namespace

TEST_F(XfmReader, FillsTheRecordFromTheFixedPartAndTheExtension) {
  const std::vector<BYTE> x = xfmTestBuild(kFull);
  ASSERT_FALSE(x.empty());
  KvtFontInfo info = infoOf(x);
  EXPECT_EQ(info.readOk, 1u);
  EXPECT_STREQ(info.faceName, "Face");
  EXPECT_STREQ(info.familyName, "Family");
  EXPECT_EQ(info.id, 0xFF);
  EXPECT_EQ(info.metricsOffset, XFM_DEFAULT_METRICS);
  EXPECT_EQ(info.headerValue, 0);
  EXPECT_EQ(info.firstChar, 32);
  EXPECT_EQ(info.lastChar, 35);
  EXPECT_EQ(info.extValue, 0x12345678u);
  EXPECT_EQ(info.rangeCount, 2);
  EXPECT_EQ(info.areaCount, 1);
  EXPECT_EQ(info.areaValue, 7u);
  EXPECT_EQ(info.charCount, 3);
  EXPECT_EQ(info.cursor, 0u);
}

TEST_F(XfmReader, WidthsOfSingleAndDoubleByteCodes) {
  const std::vector<BYTE> x = xfmTestBuild(kFull);
  ASSERT_FALSE(x.empty());
  KvtFontInfo info = infoOf(x);
  struct Case {
    DWORD code;
    LONG width;
    const char* what;
  } cases[] = {
      {32, 100, "first single-byte code"},
      {35, 400, "last single-byte code"},
      {36, -1, "past the single-byte range, in no table"},
      {0x8150, 444, "in the character table and in a range: the character table wins"},
      {0x8151, 900, "in the first range"},
      {0x82FF, 950, "last code of the second range"},
      {0x8300, 555, "middle entry of the character table"},
      {0x8400, 666, "last entry of the character table"},
      {0x8741, 720, "in the area"},
      {0x8743, -1, "just past the area"},
      {0xF040, -1, "a user-defined code no table covers"},
  };
  for (const Case& c : cases) EXPECT_EQ(xfm_getCharWidth(&info, c.code), c.width) << c.what;
}

TEST_F(XfmReader, SingleByteCodesNeedTheSingleByteTable) {
  // The extension covers 32..40, but a single-byte code only looks at its own table.
  const std::vector<BYTE> x = xfmTestBuild("first=32, last=40, ranges=[(32, 40, 500)], chars=[(33, 600)]");
  ASSERT_FALSE(x.empty());
  KvtFontInfo info = infoOf(x);
  EXPECT_EQ(xfm_getCharWidth(&info, 33), -1);
  EXPECT_EQ(xfm_getCharWidth(&info, 41), -1);
}

TEST_F(XfmReader, ACharacterTableOfOneEntryFindsIt) {
  const std::vector<BYTE> x = xfmTestBuild("first=32, last=32, widths=[1], chars=[(0x9000, 321)]");
  ASSERT_FALSE(x.empty());
  KvtFontInfo info = infoOf(x);
  EXPECT_EQ(xfmSearchCharWidth(&info, 0x9000), 321);
  EXPECT_EQ(xfmSearchCharWidth(&info, 0x8FFF), -1);
  EXPECT_EQ(xfmSearchCharWidth(&info, 0x9001), -1);
}

TEST(XfmText, HexadecimalIdentifiers) {
  struct Case {
    const char* text;
    WORD value;
  } cases[] = {{"FF", 255}, {"00ff", 255}, {"G1", 0xFFFF}, {"", 0}, {nullptr, 0xFFFF}, {"12345", 0x2345}};
  for (const Case& c : cases) EXPECT_EQ(xfmStrToHex(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST_F(XfmReader, EveryCutOfTheRecordReadsInsideIt) {
  // Each prefix of a full record: the reader never looks past the bytes it was
  // given (the copy is exactly that long, so the sanitizers see any overrun),
  // and a record cut before its end is not understood.
  const std::vector<BYTE> x = xfmTestBuild(kFull);
  ASSERT_FALSE(x.empty());
  for (std::size_t n = 1; n < x.size(); ++n) {
    std::vector<BYTE> cut(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    KvtFontInfo info{};
    ASSERT_EQ(setKvtFontInfo(cut.data(), &info, static_cast<DWORD>(n)), 0);
    EXPECT_EQ(info.readOk, 0u) << n << " bytes";
    for (DWORD code : {32u, 35u, 0x8150u, 0x8151u, 0x8741u, 0x8400u}) {
      LONG w = xfm_getCharWidth(&info, code);
      EXPECT_GE(w, -1);
    }
  }
}

TEST_F(XfmReader, ValuesMustEndInsideTheRecord) {
  // A value that starts on the record's last byte is refused, not read half outside.
  const std::vector<BYTE> x = xfmTestBuild("first=32, last=32, widths=[7]");
  ASSERT_FALSE(x.empty());
  KvtFontInfo info = infoOf(x);
  const DWORD size = static_cast<DWORD>(x.size());
  EXPECT_EQ(xfmGetWord(&info, size - 2), le_get16(x.data() + size - 2));
  EXPECT_EQ(info.readOk, 1u);
  EXPECT_EQ(xfmGetWord(&info, size - 1), 0);
  EXPECT_EQ(info.readOk, 0u);
  info.readOk = 1;
  EXPECT_EQ(xfmGetDWORD(&info, size - 3), 0u);
  EXPECT_EQ(info.readOk, 0u);
  info.readOk = 1;
  EXPECT_EQ(xfmGetPtr(&info, size - 1, 2), nullptr);
  EXPECT_EQ(xfmGetWord(&info, 0xFFFFFFFF), 0);  // no wrap-around
}

TEST_F(XfmReader, BadOffsetsAndNamesAreRefused) {
  const std::vector<BYTE> good = xfmTestBuild(kFull);
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    DWORD field;
    DWORD value;
  } cases[] = {
      {"names above 16 bits", XFM_OFF_NAMES, 0x10000},
      {"names past the end", XFM_OFF_NAMES, 0xFFF0},
      {"width table above 16 bits", XFM_OFF_WIDTHS, 0x12345},
      {"extension above 16 bits", XFM_OFF_EXTENSION, 0x10001},
      {"metrics above 16 bits", XFM_OFF_METRICS, 0x20000},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> x = good;
    le_put32(x.data() + c.field, c.value);
    KvtFontInfo info = infoOf(x);
    EXPECT_EQ(info.readOk, 0u) << c.what;
  }
  // A family name that runs to the record's end without a terminator.
  std::vector<BYTE> x = good;
  const DWORD names = XFM_BASE + le_get32(x.data() + XFM_OFF_NAMES);
  x.resize(names + 5 + 3);  // "Face\0" and three bytes of the family name
  KvtFontInfo info = infoOf(x);
  EXPECT_STREQ(info.faceName, "Face");
  EXPECT_EQ(info.familyName, nullptr);
  EXPECT_EQ(info.readOk, 0u);
}

TEST_F(XfmReader, TablesWhoseEntriesPassTheEndAreLeftOut) {
  std::vector<BYTE> x = xfmTestBuild(kFull);
  ASSERT_FALSE(x.empty());
  const DWORD ext = XFM_BASE + le_get32(x.data() + XFM_OFF_EXTENSION);
  const DWORD chars = XFM_BASE + le_get32(x.data() + ext + 14);
  le_put16(x.data() + chars, 0xFFFF);  // far more entries than the record holds
  KvtFontInfo info = infoOf(x);
  EXPECT_EQ(info.readOk, 0u);
  EXPECT_EQ(info.charCount, 0);
  EXPECT_EQ(xfm_getCharWidth(&info, 0x8150), 900);  // the range still answers
  // An area whose widths lie outside the record.
  std::vector<BYTE> y = xfmTestBuild(kFull);
  const DWORD areas = XFM_BASE + le_get32(y.data() + ext + 10);
  le_put32(y.data() + areas + 6 + 4, 0xFFF0);
  KvtFontInfo info2 = infoOf(y);
  EXPECT_EQ(xfm_getCharWidth(&info2, 0x8741), -1);
}

TEST_F(XfmReader, TheSampleShiftJisFontGivesFullWidthsToItsDoubleByteCodes) {
  const std::vector<BYTE> x = xfmTestSample(4);
  ASSERT_FALSE(x.empty());
  KvtFontInfo info = infoOf(x);
  EXPECT_EQ(info.readOk, 1u);
  EXPECT_EQ(xfm_getCharWidth(&info, 'A'), 500);
  EXPECT_EQ(xfm_getCharWidth(&info, 0xB1), 500);    // half-width katakana
  EXPECT_EQ(xfm_getCharWidth(&info, 0x82A0), 1000);  // hiragana
  EXPECT_EQ(xfm_getCharWidth(&info, 0x889F), 1000);  // the first kanji
  EXPECT_EQ(xfm_getCharWidth(&info, 0xF040), -1);   // user-defined
}
