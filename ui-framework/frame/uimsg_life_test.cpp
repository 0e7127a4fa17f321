// The life of the test sheet's pages: tab switches, OK, Apply and Cancel, the
// results that reach the sheet, the marking tool's check at Apply.
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using Sheet = SheetTest;

TEST_F(Sheet, OpensWithItsPagesAndShowsTheSettings) {
  const LONG answer = Run([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.pageCount(), 3);
    std::printf("%s\n", s.listing().c_str());
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(answer, CPSUI_CANCEL);
}

}  // namespace
