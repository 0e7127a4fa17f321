// Header and footer texts: field limits in the ANSI code page and the lines
// that items sharing a position make.
#include "ui-pages/stamp/hf_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/temp_sysroot.h"

namespace {

template <std::size_t N>
void Put(WCHAR (&f)[N], std::u16string_view text) {
  std::memset(f, 0, sizeof f);
  text.copy(f, N);
}

TEST(HeaderText, CopyKeepsTheFieldLimit) {
  TempSysroot root;
  WCHAR out[HF_USER_COMPUTER_LIMIT + 1];
  _WStringCopy(u"alice\\HOST", out, HF_USER_COMPUTER_LIMIT);
  EXPECT_EQ(std::u16string(out), u"alice\\HOST");
  // 31 bytes fit, 32 do not: the field becomes empty rather than cut.
  const std::u16string fits(31, u'a'), over(32, u'a');
  _WStringCopy(fits.c_str(), out, HF_USER_COMPUTER_LIMIT);
  EXPECT_EQ(std::u16string(out), fits);
  for (WCHAR& u : out) u = u'x';
  _WStringCopy(over.c_str(), out, HF_USER_COMPUTER_LIMIT);
  EXPECT_EQ(out[0], 0);
  _WStringCopy(u"abc", out, HF_COPY_MAX);
  EXPECT_EQ(out[0], 0) << "a limit of 1,024 or more is refused";
  _WStringCopy(nullptr, out, 10);
  EXPECT_EQ(out[0], 0);
}

TEST(HeaderText, ItemsSharingAPositionMakeOneLine) {
  PescHeaderFooter hf{};
  Put(hf.userName, u"alice");
  Put(hf.userComputer, u"");
  Put(hf.docName, u"report.txt");
  Put(hf.date, u"2026/12/29");
  for (WCHAR& u : hf.time) u = u'9';  // fills its field without an end
  hf.pageNumber = 3;
  const WORD pos[PESC_HF_ITEMS] = {0x0101, 0x0101, 0x0301, PESC_HF_NOT_PRINTED, 0x0301, 0x0103};
  std::memcpy(hf.position, pos, sizeof pos);
  const auto lines = hf_ComposeLines(hf, u" page");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].position, 0x0101);
  EXPECT_EQ(lines[0].text, u"alice") << "an empty user and computer name adds nothing";
  EXPECT_EQ(lines[1].text, u"report.txt : 2026/12/29");
  EXPECT_EQ(lines[2].text, u"999999");

  hf.position[PESC_HF_PAGE] = 0x0101;
  Put(hf.userComputer, u"alice\\HOST");
  const auto again = hf_ComposeLines(hf, u"");
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0].text, u"alice : alice\\HOST : 3");
}

}  // namespace
