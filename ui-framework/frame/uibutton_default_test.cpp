// The Default button: the page's settings take their defaults, written and
// shown without a box when every rule holds.
#include <string>

#include "ui-framework/testing/sheet_fixture.h"

namespace {

using DefaultButton = SheetTest;

TEST_F(DefaultButton, DefaultsThatHoldAreWrittenWithoutABox) {
  Set({"0x0008=8", "0x000C=5", "0x010E=1"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.click(ZK_TS_DEFAULT_BTN));
    EXPECT_EQ(s.value(0x0008), 9u);
    EXPECT_EQ(s.value(0x000C), 1u);
    EXPECT_EQ(s.value(0x010E), 2u);
    EXPECT_EQ(s.text(ZK_TS_PAPERSIZE), u"A4");
    EXPECT_EQ(s.text(ZK_TS_COPIES), u"1");
    EXPECT_EQ(s.checked(ZK_TS_COLOUR_COLOUR), BST_CHECKED);
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
