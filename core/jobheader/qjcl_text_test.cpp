/*
 * Tests the job-header text helpers for cleaning, cutting and ANSI conversion; the tests that
 * depend on a code page set it themselves, since double-byte results differ between 932 and 1252.
 */
#include "core/jobheader/qjcl_text.h"

#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "platform/testing/temp_sysroot.h"

namespace {

TEST(QjclText, SanitizeRemovesWhatEndsLinesQuotesOrStartsEscapes) {
  struct Case {
    std::string in;
    bool quoted;
    std::string out;
  };
  // The length 14 takes in the literal's own terminating zero, so that case also expects a
  // trailing zero byte to go.
  const Case cases[] = {
      {"report.txt", true, "report.txt"},
      {"a\r\n@PJL SET COPIES=99\nb", true, "a@PJL SET COPIES=99b"},
      {"say \"hi\"", true, "say hi"},
      {"say \"hi\"", false, "say \"hi\""},
      {std::string("x\x1b%-12345Xy\x7f\t", 14), false, "x%-12345Xy"},
      {std::string("nul\0inside", 10), true, "nulinside"},
      {"\x93\xfa\x96\x7b", true, "\x93\xfa\x96\x7b"},  // double-byte characters stay
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    qjclText_Sanitize(s, c.quoted);
    EXPECT_EQ(s, c.out);
  }
}

// Under code page 932 the bytes 93 FA form one character, so a limit of 3 falls inside it and the
// cut drops back to 2 bytes.
TEST(QjclText, CutNeverSplitsADoubleByteCharacter) {
  TempSysroot root;
  ASSERT_TRUE(zk_codepage_set_acp(932));
  std::string s = "ab\x93\xfa" "c";
  qjclText_CutAtCharBoundary(s, 3);
  EXPECT_EQ(s, "ab");
  s = "ab\x93\xfa" "c";
  qjclText_CutAtCharBoundary(s, 4);
  EXPECT_EQ(s, "ab\x93\xfa");
  s = "abc";
  qjclText_CutAtCharBoundary(s, 10);
  EXPECT_EQ(s, "abc");
}

TEST(QjclText, WideToAnsiUsesTheAnsiCodePage) {
  TempSysroot root;
  std::string out;
  ASSERT_TRUE(zk_codepage_set_acp(932));
  ASSERT_TRUE(qjclText_WideToAnsi(u"a\u65e5\u3000", 8, out));
  EXPECT_EQ(out, "a\x93\xfa\x81\x40");
  ASSERT_TRUE(zk_codepage_set_acp(1252));
  // Code page 1252 has no form for U+65E5, hence the question mark.
  ASSERT_TRUE(qjclText_WideToAnsi(u"\u00e9\u65e5", 8, out));
  EXPECT_EQ(out, "\xe9?");
}

TEST(QjclText, WideToAnsiStopsAtCapacity) {
  const WCHAR field[4] = {u'a', u'b', u'c', u'd'};  // no terminator
  std::string out;
  ASSERT_TRUE(qjclText_WideToAnsi(field, 4, out));
  EXPECT_EQ(out, "abcd");
}

}  // namespace
