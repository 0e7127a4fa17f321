// Lengths in millimetres and inches: a length typed in inches is stored in
// 0.1 mm and shown again as typed; the unit radio buttons redisplay every
// length of the page, its limit texts and unit texts included, in the other
// unit; settings without a length display keep their own numbers.
#include <string>

#include "platform/base/unicode.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using Units = SheetTest;

TEST_F(Units, ALengthTypedInInchesIsStoredInTenthsOfAMillimetreAndShownAsTyped) {
  unit = 1;
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(2));
    EXPECT_EQ(s.text(ZK_TS_LEFT_LIMIT), u"0.00 - 1.97 inch");
    EXPECT_EQ(s.text(ZK_TS_UNIT_TEXT), u"inch");
    EXPECT_EQ(s.checked(ZK_TS_UNIT_INCH), BST_CHECKED);
    struct Typed {
      const char16_t* text;
      DWORD stored;
    };
    for (const Typed& t : {Typed{u"0.49", 124}, Typed{u"1", 254}, Typed{u"1.5", 381}, Typed{u"0.05", 13}}) {
      SCOPED_TRACE(u16_to_utf8(t.text));
      ASSERT_TRUE(s.retype(ZK_TS_LEFT, t.text));
      ASSERT_TRUE(s.focus(ZK_TS_TOP));
      EXPECT_EQ(s.value(0x01CC), t.stored);
      std::u16string shown = t.text;
      if (shown.find(u'.') == std::u16string::npos) shown += u".";
      while (shown.size() - shown.find(u'.') < 3) shown += u"0";
      EXPECT_EQ(s.text(ZK_TS_LEFT), shown);
    }
    EXPECT_TRUE(s.ok());
  });
}

TEST_F(Units, TheUnitRadioRedisplaysEveryLengthInTheOtherUnit) {
  Set({"0x01CC=254", "0x01CD=100"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(2));
    EXPECT_EQ(s.text(ZK_TS_LEFT), u"25.4");
    EXPECT_EQ(s.text(ZK_TS_TOP), u"10.0");
    EXPECT_EQ(s.text(ZK_TS_LEFT_LIMIT), u"0.0 - 50.0 mm");
    ASSERT_TRUE(s.click(ZK_TS_UNIT_INCH));
    EXPECT_EQ(s.text(ZK_TS_LEFT), u"1.00");
    EXPECT_EQ(s.text(ZK_TS_TOP), u"0.39");
    EXPECT_EQ(s.text(ZK_TS_LEFT_LIMIT), u"0.00 - 1.97 inch");
    EXPECT_EQ(s.text(ZK_TS_TOP_LIMIT), u"0.00 - 1.18 inch");
    EXPECT_EQ(s.text(ZK_TS_UNIT_TEXT), u"inch");
    // The unit is only how the page shows lengths: nothing was written.
    EXPECT_EQ(s.value(0x01CC), 254u);
    EXPECT_EQ(s.value(0x01CD), 100u);
    ASSERT_TRUE(s.click(ZK_TS_UNIT_MM));
    EXPECT_EQ(s.text(ZK_TS_LEFT), u"25.4");
    EXPECT_EQ(s.text(ZK_TS_TOP_LIMIT), u"0.0 - 30.0 mm");
    EXPECT_EQ(s.text(ZK_TS_UNIT_TEXT), u"mm");
    // A length beyond the limit in inches is refused with the range in inches.
    ASSERT_TRUE(s.click(ZK_TS_UNIT_INCH));
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(s.retype(ZK_TS_LEFT, u"2.5"));
    ASSERT_TRUE(s.focus(ZK_TS_TOP));
    EXPECT_NE(said.find(u"from 0.00 to 1.97"), std::u16string::npos) << u16_to_utf8(said);
    EXPECT_EQ(s.value(0x01CC), 254u);
    EXPECT_EQ(s.text(ZK_TS_LEFT), u"1.00");
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
