// The watermark geometry: steps, offsets and tile counts by angle, mode and
// placement, the point transform, and an empty text that places nothing.
#include "core/common/wml_geometry.h"

#include <gtest/gtest.h>

namespace {

constexpr float kEps = 1e-3f;

// A text 30 wide needs four columns to cover 100, the last running past the edge, while ten rows
// of height 10 fit exactly, giving 40 tiles.
TEST(WatermarkGeometry, TilingCountsWholeStepsAndOneMoreWhenShort)
{
  const WmlSize page{100, 100}, text{30, 10};
  WmlContext c{};
  EXPECT_EQ(wml_create_wmc(&page, &text, 0, 0, WML_PLACE_TILE, &c), 40);
  EXPECT_NEAR(c.step.x, 30, kEps);
  EXPECT_NEAR(c.step.y, 10, kEps);
  EXPECT_EQ(c.count[0], 4);
  EXPECT_EQ(c.count[1], 10);
  WmlPoint p{};
  const WmlPoint origin{0, 0};
  // Index 39 is 9 * 4 + 3, so the origin moves by 3 * 30 across and 9 * 10 down.
  EXPECT_EQ(wml_transPos(&c, &origin, 39, &p), 0);
  EXPECT_NEAR(p.x, 90, kEps);  // tile 39: column 3, row 9
  EXPECT_NEAR(p.y, 90, kEps);
  EXPECT_EQ(wml_transPos(&c, &origin, 40, &p), -1);
  EXPECT_EQ(wml_transPos(&c, &origin, -1, &p), -1);
  EXPECT_EQ(wml_transPos(nullptr, &origin, 0, &p), -1);
}

TEST(WatermarkGeometry, TheBoundingBoxOfTheTurnedText)
{
  struct Case {
    SHORT angle;
    int mode;
    float stepX, stepY, offsetX, offsetY;
  } cases[] = {
      {90, 0, 10, 30, 0, 30},
      {-90, 0, 10, 30, 10, 0},
      {0, 0, 30, 10, 0, 0},
      {0, WML_MODE_CENTRE, 30, 10, 0, 0},
      {90, WML_MODE_CENTRE, 30, 10, 10, 20},       // turned about the centre (15, 5)
      {180, 0, 30, 10, 0, 0},                      // a box has sides of positive length
  };
  const WmlSize page{100, 100}, text{30, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    WmlContext w{};
    // Placement 0x0101 is left and top, which adds nothing, so the offsets checked here come from
    // the rotation alone.
    EXPECT_EQ(wml_create_wmc(&page, &text, c.angle, c.mode, 0x0101, &w), 1);
    EXPECT_NEAR(w.step.x, c.stepX, kEps);
    EXPECT_NEAR(w.step.y, c.stepY, kEps);
    EXPECT_NEAR(w.offset.x, c.offsetX, kEps);
    EXPECT_NEAR(w.offset.y, c.offsetY, kEps);
    // A zero count shows that the context describes a single placement and not a grid of one tile.
    EXPECT_EQ(w.count[0], 0);
  }
  WmlContext w{};
  wml_create_wmc(&page, &text, 90, WML_MODE_CENTRE, 0x0101, &w);
  const WmlPoint centre{15, 5};
  WmlPoint p{};
  ASSERT_EQ(wml_transPos(&w, &centre, 0, &p), 0);
  EXPECT_NEAR(p.x, 15, kEps);  // the centre stays where it was
  EXPECT_NEAR(p.y, 5, kEps);
  // An untiled context has one position, index 0, so index 1 is already out of range.
  EXPECT_EQ(wml_transPos(&w, &centre, 1, &p), -1);
}

TEST(WatermarkGeometry, PlacementsMoveTheBox)
{
  // The page sides differ so that mixing up width and height would change the expected offsets.
  const WmlSize page{200, 100}, text{30, 10};
  struct Case {
    WORD placement;
    float x, y;
  } cases[] = {{0x0101, 0, 0}, {0x0202, 85, 45}, {0x0303, 170, 90}, {0x0301, 170, 0}, {0x0103, 0, 90}};
  // Centred, the box starts at 100 - 15 = 85 and 50 - 5 = 45; at the far edges it starts at 200 -
  // 30 = 170 and 100 - 10 = 90. The mixed placements 0x0301 and 0x0103 show that each group of
  // bits moves only its own axis.
  for (const Case& c : cases) {
    WmlContext w{};
    EXPECT_EQ(wml_create_wmc(&page, &text, 0, 0, c.placement, &w), 1);
    EXPECT_NEAR(w.offset.x, c.x, kEps) << std::hex << c.placement;
    EXPECT_NEAR(w.offset.y, c.y, kEps) << std::hex << c.placement;
  }
}

TEST(WatermarkGeometry, AnEmptyTextPlacesNothing)
{
  const WmlSize page{100, 100};
  // At angle 0 the steps equal the text's sides, so one zero side is enough to make a step zero
  // and place nothing.
  for (const WmlSize text : {WmlSize{0, 0}, WmlSize{30, 0}, WmlSize{0, 10}}) {
    for (WORD placement : {WML_PLACE_TILE, WORD{0x0202}}) {
      WmlContext w{};
      EXPECT_EQ(wml_create_wmc(&page, &text, 0, 0, placement, &w), 0);
      WmlPoint p{};
      const WmlPoint origin{0, 0};
      // The context was still written in the empty case, and its zero step is what makes the
      // transform refuse it.
      EXPECT_EQ(wml_transPos(&w, &origin, 0, &p), -1);
    }
  }
  const WmlSize text{30, 10};
  EXPECT_EQ(wml_create_wmc(nullptr, &text, 0, 0, 0, nullptr), -1);
  WmlContext w{};
  const WmlSize none{0, 0};
  // The steps are valid here; it is the page length of 0 that brings the tile counts down to 0.
  EXPECT_EQ(wml_create_wmc(&none, &text, 0, 0, WML_PLACE_TILE, &w), 0);  // no page to cover
}

TEST(WatermarkGeometry, TilesAreCapped)
{
  const WmlSize page{1e9f, 1e9f}, text{1, 1};
  WmlContext w{};
  // Two limits act in turn: each count stops at 0x7FFF, and their product, still above
  // WML_MAX_TILES, is then cut to that value.
  EXPECT_EQ(wml_create_wmc(&page, &text, 0, 0, WML_PLACE_TILE, &w), WML_MAX_TILES);
  EXPECT_EQ(w.count[0], 0x7FFF);
}

}  // namespace
