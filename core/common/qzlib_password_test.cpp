#include "core/common/qzlib_password.h"

#include <gtest/gtest.h>

#include <string>

#include "core/common/qsp_key.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::u16string Convert(int mode, const char16_t* text) {
  WCHAR* out = nullptr;
  if (!qzlib_EncodeOrDecodeData(mode, text, &out)) return u"<fail>";
  std::u16string s(out);
  GlobalFree(out);
  return s;
}

}  // namespace

TEST(QzlibPassword, EncodeThenDecodeRestoresTheText) {
  TempSysroot root;
  QSPResetScrambleValue();
  for (const char16_t* text : {u"1", u"12", u"123", u"1234", u"pa55w0rd", u"abcdefghijkl"}) {
    const std::u16string encoded = Convert(QZLIB_ENCODE, text);
    ASSERT_NE(encoded, u"<fail>");
    EXPECT_NE(encoded, text);
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(Convert(QZLIB_DECODE, encoded.c_str()), text);
  }
}

TEST(QzlibPassword, AnsiCodePageCarriesNonAsciiText) {
  TempSysroot root;
  QSPResetScrambleValue();
  ASSERT_TRUE(zk_codepage_set_acp(932));
  const char16_t* text = u"\u30D1\u30B9";  // two double-byte characters
  const std::u16string encoded = Convert(QZLIB_ENCODE, text);
  EXPECT_EQ(encoded.size(), 8u);  // 4 bytes -> 8 Base64 characters
  EXPECT_EQ(Convert(QZLIB_DECODE, encoded.c_str()), text);
}

TEST(QzlibPassword, EmptyNullAndUnknownModeFail) {
  TempSysroot root;
  WCHAR* out = reinterpret_cast<WCHAR*>(0x1);
  EXPECT_FALSE(qzlib_EncodeOrDecodeData(QZLIB_ENCODE, u"", &out));
  EXPECT_FALSE(qzlib_EncodeOrDecodeData(QZLIB_DECODE, u"", &out));
  EXPECT_FALSE(qzlib_EncodeOrDecodeData(QZLIB_ENCODE, nullptr, &out));
  EXPECT_FALSE(qzlib_EncodeOrDecodeData(3, u"abc", &out));
  EXPECT_FALSE(qzlib_EncodeOrDecodeData(QZLIB_ENCODE, u"abc", nullptr));
  EXPECT_EQ(out, reinterpret_cast<WCHAR*>(0x1));
}
