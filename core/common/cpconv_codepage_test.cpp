// Code-page conversions: characters and bytes counted the core's way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/common/cpconv_codepage.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/testing/temp_sysroot.h"

namespace {

class CpconvTest : public ::testing::Test {
 protected:
  TempSysroot root;
};

TEST_F(CpconvTest, DoubleByteCharacterCountsAsOne) {
  // Three single-byte characters and one double-byte character of code page 932.
  const char text[] = "abc\x82\xA0";
  EXPECT_EQ(CopyStr2WideChar(932, nullptr, text, 0), 4);
  WCHAR out[8] = {};
  EXPECT_EQ(CopyStr2WideChar(932, out, text, 8), 4);
  EXPECT_EQ(std::u16string(out), u"abc\u3042");
  // Output terminated within the capacity.
  EXPECT_EQ(CopyStr2WideChar(932, out, text, 3), 4);
  EXPECT_EQ(std::u16string(out), u"ab");
}

TEST_F(CpconvTest, ByteLengthCountsTwoForADoubleByteCharacter) {
  const WCHAR five[] = u"abcd\u3042";
  EXPECT_EQ(copyWideCharStr2MultiByteStr(932, five, nullptr, 0), 7);
  char out[16] = {};
  EXPECT_EQ(copyWideCharStr2MultiByteStr(932, five, out, 16), 6);
  EXPECT_EQ(std::string(out), "abcd\x82\xA0");
  EXPECT_EQ(copyWideCharStr2MultiByteStr(932, five, out, -1), 0);
  EXPECT_EQ(copyWideCharStr2MultiByteStr(932, five, nullptr, 5), 0);
  // A cut inside the double-byte character keeps it out whole.
  EXPECT_EQ(copyWideCharStr2MultiByteStr(932, five, out, 6), 6);
  EXPECT_EQ(std::string(out), "abcd");
}

TEST_F(CpconvTest, UnknownCodePagesFallBackToAnsi) {
  ASSERT_TRUE(zk_codepage_set_acp(932));
  EXPECT_EQ(GetValidCodePage(1252), 1252u);
  EXPECT_EQ(GetValidCodePage(12345), 932u);
  // The wide-to-8-bit side validates: 12345 becomes 932.
  EXPECT_EQ(copyWideCharStr2MultiByteStr(12345, u"\u3042", nullptr, 0), 3);
  char* mb = allocAndCopyWC2MB(12345, u"x\u3042");
  ASSERT_NE(mb, nullptr);
  EXPECT_EQ(std::string(mb), "x\x82\xA0");
  GlobalFree(mb);
  int count = 0;
  WCHAR* wide = allocAndCopyMB2WC(12345, "\x82\xA0z", &count);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::u16string(wide), u"\u3042z");
  GlobalFree(wide);
  // Code page 0 is the ANSI code page; any other number is used as given.
  EXPECT_EQ(CopyStr2WideChar(0, nullptr, "\x82\xA0", 0), 1);
  EXPECT_EQ(CopyStr2WideChar(1252, nullptr, "\x82\xA0", 0), 2);
}

}  // namespace
