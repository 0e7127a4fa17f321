#include "core/common/ordered_sprintf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Str(const WCHAR* s) { return std::u16string(s); }

}  // namespace

TEST(OrderedSprintf, CasesFromTheMessageCatalogue) {
  WCHAR buf[64];
  EXPECT_EQ(OrderedSprintf(buf, 64, u"%2s-%1s", u"a", u"b"), 3);
  EXPECT_EQ(Str(buf), u"b-a");
  EXPECT_EQ(OrderedSprintf(buf, 64, u"%s=%d", u"x", 5), 3);
  EXPECT_EQ(Str(buf), u"x=5");
  EXPECT_EQ(OrderedSprintf(buf, 64, u"100%%"), 4);
  EXPECT_EQ(Str(buf), u"100%");
  EXPECT_EQ(OrderedSprintf(buf, 64, u"%S%s", u"a", u"b"), 1);
  EXPECT_EQ(Str(buf), u"b");
  EXPECT_EQ(OrderedSprintf(buf, 64, u"%3s", u"a"), 3);
  EXPECT_EQ(Str(buf), u"%3s");
  EXPECT_EQ(OrderedSprintf(buf, 64, u"%1d and %2s, %D", -2147483647 - 1, u"y", 7), 19);
  EXPECT_EQ(Str(buf), u"-2147483648 and y, ");
}

TEST(OrderedSprintf, NumberedArgumentsAreTakenInNumberOrder) {
  // %2d names the second argument; the first is the string.
  WCHAR buf[64];
  OrderedSprintf(buf, 64, u"%2d copies of %1s", u"doc", 3);
  EXPECT_EQ(Str(buf), u"3 copies of doc");
}

TEST(OrderedSprintf, LoneAndUnknownPercentSignsStandAsText) {
  WCHAR buf[64];
  OrderedSprintf(buf, 64, u"50% %x %0s %%d end%", u"unused");
  EXPECT_EQ(Str(buf), u"50% %x %0s %d end%");
}

TEST(OrderedSprintf, SizeSkipsTokensThatWouldReachIt) {
  WCHAR buf[8];
  EXPECT_EQ(OrderedSprintf(buf, 4, u"%s%s", u"abc", u"d"), 3);
  EXPECT_EQ(Str(buf), u"abc");
  // A long first token is skipped and a later short one still fits.
  EXPECT_EQ(OrderedSprintf(buf, 4, u"%s-%s", u"abcdef", u"gh"), 3);
  EXPECT_EQ(Str(buf), u"-gh");
  // Nothing fits: the buffer holds the empty string and nothing beyond size changes.
  buf[2] = u'Z';
  EXPECT_EQ(OrderedSprintf(buf, 2, u"%s", u"xyz"), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[2], u'Z');
}

TEST(OrderedSprintf, TokenAndPlaceholderLimits) {
  WCHAR buf[256];
  // Eleven placeholders: the eleventh "%s" is text.
  OrderedSprintf(buf, 256, u"%s%s%s%s%s%s%s%s%s%s%s", u"0", u"1", u"2", u"3", u"4", u"5", u"6",
                 u"7", u"8", u"9", u"X");
  EXPECT_EQ(Str(buf), u"0123456789%s");
  // Placeholders are only recognised while fewer than 19 tokens exist.
  OrderedArg args[10] = {};
  for (auto& a : args) a.str = u"v";
  OrderedSprintfArgs(buf, 256, u"a%sb%sc%sd%se%sf%sg%sh%si%sj%s", args, 10);
  // 19 tokens (a %s b %s ... i %s) then "j%s" is text.
  EXPECT_EQ(Str(buf), u"avbvcvdvevfvgvhvivj%s");
}

TEST(OrderedSprintf, BadArgumentsGiveZero) {
  WCHAR buf[8] = {u'q', 0};
  EXPECT_EQ(OrderedSprintf(nullptr, 8, u"%s", u"a"), 0);
  EXPECT_EQ(OrderedSprintf(buf, 8, nullptr), 0);
  EXPECT_EQ(OrderedSprintf(buf, -1, u"x"), 0);
  EXPECT_EQ(buf[0], u'q');
  // Missing array arguments read as empty or 0; a null string writes nothing.
  OrderedArg one{nullptr, 0};
  EXPECT_EQ(OrderedSprintfArgs(buf, 8, u"[%s|%d]", &one, 1), 4);
  EXPECT_EQ(Str(buf), u"[|0]");
}
