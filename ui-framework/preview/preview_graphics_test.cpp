/*
 * Checks the bitmap choice from the outside, through bmp_GraphicsBitmapId, and the table search by
 * itself on a small hand-made table. Neither test needs a device or a file, since the functions
 * depend on their arguments alone.
 */
#include "ui-framework/preview/preview_graphics.h"

#include <gtest/gtest.h>

namespace {

GraphicsKey Key(WORD mode, WORD d271, WORD d390, WORD d293) { return GraphicsKey{mode, d271, d390, d293}; }

// Rows marked "outside" use a value the chosen table lacks. For example, 271 = 0x201 selects the
// automatic table that has no entry for 390 = 1, so the result is the end ID and not a
// neighbouring table's bitmap.
TEST(GraphicsPicture, BitmapsOfTheColourSettings) {
  struct Case {
    const char* name;
    GraphicsKey key;
    bool colourListed;
    DWORD id;
  } cases[] = {
      {"black and white by 271", Key(1, 0x201, 0, 0), false, 901},
      {"black and white, 271 outside", Key(1, 0x202, 0, 0), false, BMP_NO_BITMAP},
      {"colour without 293 = 2", Key(2, 1, 0, 3), false, 915},
      {"colour, 293 = 2, 271 = 0x101", Key(2, 0x101, 4, 2), false, 943},
      {"colour, 293 = 2, 271 = 0x301", Key(2, 0x301, 6, 2), false, 932},
      {"colour, 293 = 2, 271 = 0x408, 390 = 6", Key(2, 0x408, 6, 2), false, 930},
      {"colour, 293 = 2, 271 = 0x408, 390 = 3 outside", Key(2, 0x408, 3, 2), false, BMP_NO_BITMAP},
      {"automatic with colour listed", Key(0, 0, 0, 4), true, 916},
      {"automatic without colour listed", Key(3, 0, 0, 4), false, 917},
      {"automatic, 293 = 2, 271 = 0x108, 390 = 9", Key(0, 0x108, 9, 2), false, 1015},
      {"automatic, 293 = 2, 271 = 0x201, 390 = 1 outside", Key(0, 0x201, 1, 2), false, BMP_NO_BITMAP},
      {"automatic, 293 = 2, 271 = 0x408", Key(3, 0x408, 2, 2), true, 948},
      {"automatic, 293 = 2, 271 = 0x508, 390 = 3", Key(0, 0x508, 3, 2), false, 1332},
      {"automatic, 293 = 2, other 271", Key(0, 0x999, 0, 2), false, BMP_NO_BITMAP},
      {"unknown colour mode", Key(4, 1, 0, 1), true, BMP_NO_BITMAP},
  };
  for (const Case& c : cases) EXPECT_EQ(bmp_GraphicsBitmapId(c.key, c.colourListed), c.id) << c.name;
}

TEST(GraphicsPicture, SearchStopsAtTheEndMarkAndTakesTheFirstMatch) {
  // Key 5 appears twice to show that the earlier pair wins. Key 7 sits both on the end mark and
  // behind it, so returning 12 would mean the search had run on.
  const BmpSearchPair table[] = {{5, 10}, {5, 11}, {7, BMP_NO_BITMAP}, {7, 12}};
  EXPECT_EQ(local_SearchBmpTbl(table, 5), 10u);
  EXPECT_EQ(local_SearchBmpTbl(table, 7), BMP_NO_BITMAP);  // past the end mark
  EXPECT_EQ(local_SearchBmpTbl(nullptr, 5), BMP_NO_BITMAP);
}

}  // namespace
