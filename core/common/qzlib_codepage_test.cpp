/*
 * Checks the differing length rules of the two conversions, the fallback code page and the refusal
 * of null arguments.
 */
#include "core/common/qzlib_codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/testing/temp_sysroot.h"

TEST(QzlibCodePage, LengthsExcludeTheTerminatorFor8BitAndIncludeItForWide) {
  TempSysroot root;
  char* narrow = nullptr;
  int length = -1;
  // Five characters, one of which needs two bytes in code page 932.
  ASSERT_TRUE(qzlib_WideCharToMultiByte(u"ab\u30A2cd", &narrow, &length, 932));
  // Four one-byte letters and one two-byte character make 6 bytes, terminator not counted; the
  // wide length below is also 6, but as 5 + 1.
  EXPECT_EQ(length, 6);
  EXPECT_EQ(std::strlen(narrow), 6u);
  WCHAR* wide = nullptr;
  ASSERT_TRUE(qzlib_MultiByteToWideChar(narrow, &wide, &length, 932));
  EXPECT_EQ(length, 6);  // five characters and the terminator
  EXPECT_EQ(std::u16string(wide), u"ab\u30A2cd");
  GlobalFree(narrow);
  GlobalFree(wide);
}

TEST(QzlibCodePage, UnknownCodePageFallsBackToTheAnsiCodePage) {
  TempSysroot root;
  char* narrow = nullptr;
  int length = -1;
  ASSERT_TRUE(qzlib_WideCharToMultiByte(u"caf\u00e9", &narrow, &length, 12345));
  // 12345 is replaced by the ANSI code page, where the accented letter takes a single byte.
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::string(narrow), "caf\xe9");  // code page 1252
  GlobalFree(narrow);
  EXPECT_FALSE(qzlib_WideCharToMultiByte(nullptr, &narrow, &length, 0));
  EXPECT_FALSE(qzlib_MultiByteToWideChar("x", nullptr, &length, 0));
}
