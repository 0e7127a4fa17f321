#include "platform/engine/floatobj.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {
// v x a / b through the floating-point object, as a renderer converts units.
LONG muldiv(LONG v, LONG a, LONG b) {
  FLOATOBJ f;
  FLOATOBJ_SetLong(&f, v);
  FLOATOBJ_MulLong(&f, a);
  FLOATOBJ_DivLong(&f, b);
  return FLOATOBJ_GetLong(&f);
}
}  // namespace

TEST(Floatobj, IntegerConversionsAreExactAndTruncate) {
  struct Case {
    LONG v, a, b, want;
  } cases[] = {
      {215900, 18432, 25400, 156672},                    // Letter width, micrometres to PSReal
      {210000, 18432, 25400, 152390},                    // A4 width: 152,390.55 truncates
      {152390, 25400, 18432, 209999},                    // and back: truncation loses the micrometre
      {-210000, 18432, 25400, -152390},                  // toward zero, not down
      {2147483647, 2147483647, 2147483646, 2147483647},  // a 62-bit product stays exact
      {1073741823, 1073741825, 1073741824, 1073741823},  // 1073741823.999... truncates to ...823
      {7, 1, 3, 2},
  };
  for (const Case& c : cases) {
    long long exact = static_cast<long long>(c.v) * c.a / c.b;  // C++ division truncates too
    EXPECT_EQ(muldiv(c.v, c.a, c.b), c.want) << c.v << " x " << c.a << " / " << c.b;
    if (exact >= -2147483648LL && exact <= 2147483647LL) {
      EXPECT_EQ(muldiv(c.v, c.a, c.b), exact);
    }
  }
}

TEST(Floatobj, ValuesTakenAsSinglePrecisionAreRoundedOnce) {
  FLOATOBJ f;
  FLOATOBJ_SetLong(&f, 72);
  FLOATOBJ_DivLong(&f, 600);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(FLOATOBJ_GetFloat(&f)), 0x3DF5C28Fu);  // 0.12f
  // 1/3 + 1/3 + 1/3 rounded to single precision at each step would not give 1.0f exactly
  // in every case; kept wide it does.
  FLOATOBJ third, sum;
  FLOATOBJ_SetLong(&third, 1);
  FLOATOBJ_DivLong(&third, 3);
  sum = third;
  FLOATOBJ_Add(&sum, &third);
  FLOATOBJ_Add(&sum, &third);
  EXPECT_EQ(FLOATOBJ_GetFloat(&sum), 1.0f);
  // 16777217 is not a float: rounds to even, 16777216.
  FLOATOBJ big;
  FLOATOBJ_SetLong(&big, 16777217);
  EXPECT_EQ(FLOATOBJ_GetFloat(&big), 16777216.0f);
  EXPECT_EQ(FLOATOBJ_GetLong(&big), 16777217);
}

TEST(Floatobj, DivisionByZeroAndHugeValuesSaturate) {
  FLOATOBJ f;
  FLOATOBJ_SetLong(&f, 5);
  FLOATOBJ_DivLong(&f, 0);
  EXPECT_EQ(FLOATOBJ_GetLong(&f), std::numeric_limits<LONG>::max());
  FLOATOBJ_Neg(&f);
  EXPECT_EQ(FLOATOBJ_GetLong(&f), std::numeric_limits<LONG>::min());
  FLOATOBJ z;
  FLOATOBJ_SetLong(&z, 0);
  FLOATOBJ_DivLong(&z, 0);
  EXPECT_EQ(FLOATOBJ_GetLong(&z), 0);
  FLOATOBJ g;
  FLOATOBJ_SetFloat(&g, -2.75f);
  EXPECT_EQ(FLOATOBJ_GetLong(&g), -2);
  EXPECT_TRUE(FLOATOBJ_LessThanLong(&g, -2));
  EXPECT_TRUE(FLOATOBJ_GreaterThanLong(&g, -3));
  EXPECT_FALSE(FLOATOBJ_EqualLong(&g, -2));
}
