// Numbers in the constraint messages: the range box prints its bounds with
// the remainder padded to the divisor's places.
#include "ui-framework/constraint/cnsmsg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

std::string Text(int (*fn)(BOOL, WCHAR**, DWORD, WORD, const void*), BOOL whole, DWORD divisor, WORD type,
                 const void* value) {
  WCHAR* t = nullptr;
  if (!fn(whole, &t, divisor, type, value) || t == nullptr) return "<failed>";
  std::string out = u16_to_utf8(t);
  GlobalFree(t);
  return out;
}

TEST(ConstraintNumbers, RangeBoundsKeepTheirLeadingZeros) {
  struct Case {
    LONG value;
    DWORD divisor;
    BOOL whole;
    const char* text;
  } cases[] = {
      {5, 100, FALSE, "0.05"},   {0, 100, FALSE, "0.00"},  {197, 100, FALSE, "1.97"}, {1000, 100, FALSE, "10.00"},
      {-5, 10, FALSE, "-0.5"},   {-25, 10, FALSE, "-2.5"}, {7, 1000, FALSE, "0.007"}, {300, 10, FALSE, "30.0"},
      {-5, 10, TRUE, "0"},       {-25, 10, TRUE, "-2"},    {42, 1, FALSE, "42"},      {-42, 1, FALSE, "-42"},
      {LONG(0x80000000), 10, FALSE, "-214748364.8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(local_ValueToString, c.whole, c.divisor, 4, &c.value), c.text) << c.value << "/" << c.divisor;
  // Unsigned and short types read at their width.
  const WORD w = 65535;
  EXPECT_EQ(Text(local_ValueToString, FALSE, 100, 3, &w), "655.35");
  const SHORT sh = -3;
  EXPECT_EQ(Text(local_ValueToString, FALSE, 100, 2, &sh), "-0.03");
  const DWORD big = 0xFFFFFFFF;
  EXPECT_EQ(Text(local_ValueToString, FALSE, 10, 5, &big), "429496729.5");
  EXPECT_EQ(Text(local_ValueToString, FALSE, 10, 7, &big), "<failed>");
  // The message form for divisor 10 stays as it was.
  const LONG tenth = 15;
  EXPECT_EQ(Text(cnstUtil_ValueToString, FALSE, 10, 4, &tenth), "1.5");
}

}  // namespace
