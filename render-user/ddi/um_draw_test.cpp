// The drawing layer against zekor-dump listings: the clip state machine, the
// mix table, brush kinds, line attributes, shapes and long paths.
#include "render-user/ddi/um_draw.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-user/ddi/testing/um_fixture.h"

namespace {

// Both bytes of a MIX are 0x0D, code 13: the low byte is the foreground mix, the next one the
// background mix. The table test below pairs 13 with 240 and names it the copy pen.
constexpr MIX kCopy = 0x0D0D;

// Fixture for tests that draw on one page and then read the commands back as text. A test hands
// Page a lambda of drawing calls; expectations inside the lambda check the return values, and
// those after it check the listing. Colours are written with the first listed component in the
// high byte: 0x102030 comes out as [16,32,48].
class UmDraw : public UmHostTest {
 protected:
  // Runs one page of drawing calls and answers the commands it drew.
  template <typename F>
  std::string Page(F draw) {
    // A device that does not start gives a text holding no command, so a test that looks for one
    // fails and prints this text.
    auto dev = StartedPage();
    if (dev == nullptr) return "no device";
    draw(dev.get());
    // The listing is read only after Finish has taken the device and ended the job. The lambda
    // just borrows the raw pointer and must not keep it.
    Finish(std::move(dev));
    return PageCommands(LastListing());
  }
  BOOL Fill(ZkEngDevice* dev, const RECTL& r, ZkClip* clip, ULONG rgb = 0x112233) {
    return FillRect(dev, r, rgb, clip);
  }
  // Unlike Fill, this takes any brush, null included, and any mix, and passes no clip. The fill
  // option is fixed, which does not matter for the area of a single rectangle.
  BOOL FillWith(ZkEngDevice* dev, const RECTL& r, ZkBrush* brush, MIX mix = kCopy) {
    auto path = zk_eng_path();
    zk_eng_path_rect(path.get(), r);
    return zk_eng_fill_path(dev, path.get(), nullptr, brush, nullptr, mix, FP_ALTERNATEMODE);
  }
  // Strokes in black without a clip. The transform may stay null for a cosmetic line; a geometric
  // line without one is refused, as StrokeAndFillCheckTheirArguments shows.
  BOOL Stroke(ZkEngDevice* dev, ZkPath* path, LINEATTRS* line, ZkXform* xform = nullptr) {
    auto brush = zk_eng_solid_brush(dev, 0);
    return zk_eng_stroke_path(dev, path, nullptr, xform, brush.get(), nullptr, line, kCopy);
  }
};

bool Has(const std::string& listing, const std::string& text) { return listing.find(text) != std::string::npos; }

// The search goes on one character after each hit, so overlapping hits count too: "AA" is found
// twice in "AAA".
std::size_t Count(const std::string& listing, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = listing.find(text); at != std::string::npos; at = listing.find(text, at + 1)) ++n;
  return n;
}

// --- the clip state machine ------------------------------------------------------------------------------------
TEST_F(UmDraw, ClipStateMachine) {
  struct Step {
    RECTL clip;  // all zero: no clip
    RECTL fill;
  };
  // The steps of a case run in order on one page, so each step meets the printer's clip as the
  // steps before it left it.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* clips;  // the clip commands in order
  };
  // Most fills reach beyond their clip on purpose, as 50 to 150 does against a clip ending at 100:
  // a fill wholly inside would need no clip and write no AB. The lists also show the rule for
  // changing rectangles: AB follows AB directly only when the new rectangle lies inside the old
  // one, while widening goes through AR.
  const Case cases[] = {
      {"the first clip operation of a page resets the printer's clip", {{{}, {10, 10, 20, 20}}}, "AR\n"},
      {"the same rectangle twice is written once",
       {{{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 100, 100}, {60, 60, 150, 150}}},
       "AR\nAB left=0 top=0 right=100 bottom=100\n"},
      {"a rectangle inside the one in force needs no reset",
       {{{0, 0, 200, 200}, {50, 50, 250, 250}}, {{10, 10, 100, 100}, {50, 50, 250, 250}}},
       "AR\nAB left=0 top=0 right=200 bottom=200\nAB left=10 top=10 right=100 bottom=100\n"},
      {"a rectangle reaching outside the one in force resets first",
       {{{10, 10, 100, 100}, {50, 50, 250, 250}}, {{0, 0, 200, 200}, {50, 50, 250, 250}}},
       "AR\nAB left=10 top=10 right=100 bottom=100\nAR\nAB left=0 top=0 right=200 bottom=200\n"},
      {"a filled rectangle wholly inside the clip removes the clip in force",
       {{{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 100, 100}, {10, 10, 20, 20}}},
       "AR\nAB left=0 top=0 right=100 bottom=100\nAR\n"},
      {"no clip after a rectangle resets",
       {{{0, 0, 100, 100}, {50, 50, 150, 150}}, {{}, {10, 10, 20, 20}}},
       "AR\nAB left=0 top=0 right=100 bottom=100\nAR\n"},
  };
  for (const Case& c : cases) {
    // Every case gets a page of its own, which is why each expected list starts with AR.
    const std::string page = Page([&](ZkEngDevice* dev) {
      for (const Step& s : c.steps) {
        std::unique_ptr<ZkClip> clip;
        // A right edge of zero marks a step without a clip, so a case cannot use a clip rectangle
        // that ends at x = 0. The clip object dies with its step; what carries over is the state
        // kept for the printer.
        if (s.clip.right != 0) clip = zk_eng_clip_rect(dev, s.clip);
        EXPECT_EQ(Fill(dev, s.fill, clip.get()), TRUE) << c.what;
      }
    });
    // Keeps the three clip commands and drops the drawing between them. AB is matched by its start
    // because its numbers follow on the same line, while AR and AC stand alone.
    std::string clips;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
      if (line == "AR" || line.rfind("AB ", 0) == 0 || line == "AC") clips += line + "\n";
    EXPECT_EQ(clips, c.clips) << c.what << "\n" << page;
  }
}

TEST_F(UmDraw, FillsAreCutToTheClipRectangle) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto clip = zk_eng_clip_rect(dev, {0, 0, 100, 100});
    EXPECT_EQ(Fill(dev, {50, 50, 150, 150}, clip.get()), TRUE);
  });
  // The shape itself is cut as well, not just the printer's clip: 50 to 150 meets 0 to 100 in 50
  // to 100 on both axes.
  EXPECT_TRUE(Has(page, "CG left=50 top=50 right=100 bottom=100")) << page;
}

TEST_F(UmDraw, AFillWhollyOutsideTheClipRectangleDrawsNothing) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    // Both fills miss the clip, which starts at 300, and both must still answer TRUE: having
    // nothing to draw is success. FALSE would tell the engine that the call failed.
    auto clip = zk_eng_clip_rect(dev, {300, 300, 330, 330});
    EXPECT_EQ(Fill(dev, {20, 20, 30, 30}, clip.get()), TRUE);  // the clip goes in force
    EXPECT_EQ(Fill(dev, {10, 10, 15, 15}, clip.get()), TRUE);
  });
  EXPECT_FALSE(Has(page, "CG ")) << page;
}

TEST_F(UmDraw, PathClipIsWrittenOnceForTheSamePath) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto outline = zk_eng_path();
    zk_eng_path_ellipse(outline.get(), {0, 0, 400, 200});
    auto clip = zk_eng_clip_path(dev, *outline, true);
    // This fill lies within the ellipse's bounding box and still needs the clip. The shortcut for
    // a drawing wholly inside its clip holds for rectangle clips, since a box says nothing certain
    // about a curved outline.
    EXPECT_EQ(Fill(dev, {10, 10, 300, 150}, clip.get()), TRUE);
    EXPECT_EQ(Fill(dev, {20, 20, 300, 150}, clip.get()), TRUE);
    // A rectangle clip replaces it after a reset.
    auto rect = zk_eng_clip_rect(dev, {0, 0, 100, 100});
    EXPECT_EQ(Fill(dev, {50, 50, 150, 150}, rect.get()), TRUE);
  });
  // One AC for two fills shows that the second found the path already in force. The two resets are
  // the one that opens the page's clipping and the one before the rectangle replaces the path.
  EXPECT_EQ(Count(page, "AC\n"), 1u) << page;
  EXPECT_EQ(Count(page, "AR\n"), 2u) << page;
  // AC takes the path sent before it, so the outline's BA has to come first. As a clip the ellipse
  // goes out as curves, not as the single shape command a filled ellipse gets.
  const std::size_t clipPath = page.find("BA\n");
  EXPECT_LT(clipPath, page.find("AC\n"));
  EXPECT_TRUE(Has(page, "BU ") || Has(page, "Bu ")) << page;
}

// --- the mix table -------------------------------------------------------------------------------------------------
TEST(UmMix, TableBothWays) {
  // Entry code - 1 belongs to a two-operand code, so 13 gives 240. The values are built from the
  // hex digits 0, 5, A and F alone, which are the three-operand codes that do not depend on a
  // source bitmap. 0xCC, a plain source copy, therefore has no entry.
  const BYTE rop3[16] = {0, 5, 10, 15, 80, 85, 90, 95, 160, 165, 170, 175, 240, 245, 250, 255};
  for (ULONG code = 1; code <= 16; ++code) {
    EXPECT_EQ(um_Rop2ToRop3(code), rop3[code - 1]) << code;
    EXPECT_EQ(um_Rop3ToRop2(rop3[code - 1]), code);
  }
  EXPECT_EQ(um_Rop2ToRop3(0), 255);    // 0 counts as 16
  EXPECT_EQ(um_Rop2ToRop3(17), 0);     // taken modulo 16
  EXPECT_EQ(um_Rop3ToRop2(0xCC), 13);  // not in the table: copy pen
}

TEST_F(UmDraw, MixesBecomeRasterOperations) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto brush = zk_eng_solid_brush(dev, 0x000000);
    // Both bytes hold the same code here, 6 and then 16, and the listing shows it in hex as 0x06
    // and 0x10.
    EXPECT_EQ(FillWith(dev, {0, 0, 10, 10}, brush.get(), 0x0606), TRUE);
    EXPECT_EQ(FillWith(dev, {0, 0, 10, 10}, brush.get(), 0x1010), TRUE);
    // Without a brush only the invert mix draws.
    EXPECT_EQ(FillWith(dev, {0, 0, 10, 10}, nullptr, 0x5555), TRUE);
    // A copy needs a colour, so without a brush the call has to fail and not draw with whatever
    // brush was set last.
    EXPECT_EQ(FillWith(dev, {0, 0, 10, 10}, nullptr, kCopy), FALSE);
  });
  EXPECT_TRUE(Has(page, "AL kind=1 rop=0x00000006\nAM")) << page;
  EXPECT_TRUE(Has(page, "AL kind=1 rop=0x00000010\n")) << page;
  // Two hits are the brush fill with mix 6 and the fill without a brush. The latter's byte 0x55 is
  // 85, the three-operand code that the table pairs with 6.
  EXPECT_EQ(Count(page, "AL kind=1 rop=0x00000006"), 2u) << page;
}

// --- brushes --------------------------------------------------------------------------------------------------
TEST_F(UmDraw, SolidColoursByKind) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto fill = zk_eng_solid_brush(dev, 0x102030);
    auto stroke = zk_eng_solid_brush(dev, 0x405060);
    auto path = zk_eng_path();
    zk_eng_path_rect(path.get(), {0, 0, 50, 50});
    LINEATTRS line{};
    // With no flags set the line is cosmetic, and its width is then the integer member of the
    // union. Geometric lines use the float member e.
    line.elWidth.l = 1;
    EXPECT_EQ(zk_eng_stroke_fill_path(dev, path.get(), nullptr, nullptr, stroke.get(), &line, fill.get(), nullptr,
                                      kCopy, FP_WINDINGMODE),
              TRUE);
  });
  // The stroke's colour goes out under space 1 and the fill's under space 2, so one brush does not
  // overwrite the other.
  EXPECT_TRUE(Has(page, "AM space=1 type=4 colour=[64,80,96]\n")) << page;
  // Matched as one string to fix the order too: brush, fill rule, draw mode, shape. Mode 3 is
  // UM_DRAW_BOTH, so a single CG paints outline and inside.
  EXPECT_TRUE(
      Has(page, "AM space=2 type=4 colour=[16,32,48]\nAJ mode=2\nAK mode=3\nCG left=0 top=0 right=50 bottom=50"))
      << page;
}

TEST_F(UmDraw, HatchBrushes) {
  // The printer's style is the engine's hatch number plus two, so HS_HORIZONTAL, which is 0,
  // becomes style 2.
  for (ULONG hatch = HS_HORIZONTAL; hatch < HS_DDI_MAX; ++hatch) {
    const std::string page = Page([&](ZkEngDevice* dev) {
      auto brush = zk_eng_hatch_brush(dev, hatch, 0x0000FF, 0xFFFFFF);
      EXPECT_EQ(FillWith(dev, {0, 0, 80, 80}, brush.get()), TRUE);
      // A background mix that leaves the background shows it through.
      EXPECT_EQ(FillWith(dev, {0, 0, 80, 80}, brush.get(), 0x0B0D), TRUE);
    });
    const std::string an = "AN x=0 y=0 hatch=2 type=4 colour=[0,0,255] style=" + std::to_string(hatch + 2);
    EXPECT_TRUE(Has(page, "AQ space=2 mode=1 type=4 colour=[255,255,255]\n" + an)) << page;
    EXPECT_TRUE(Has(page, "AQ space=2 mode=2 type=4 colour=[255,255,255]\n" + an)) << page;
  }
}

TEST_F(UmDraw, PatternBrushes) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    // A 1-bit pattern: a clear bit takes the first colour.
    HSURF mono = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 2}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(mono);
    static_cast<BYTE*>(so->pvScan0)[0] = 0xF0;
    // The second row is reached through lDelta and not at byte 1, because bitmap rows are padded
    // beyond the one byte that eight pixels need.
    static_cast<BYTE*>(so->pvScan0)[so->lDelta] = 0x0F;
    EngUnlockSurface(so);
    ZkPalette two;
    two.mode = PAL_INDEXED;
    // Entry 0, green, belongs to clear bits and comes out as the colour of AO; entry 1, white,
    // belongs to set bits and comes out as the background in AQ.
    two.colors = {0x00FF00, 0xFFFFFF};
    auto maskBrush = zk_eng_pattern_brush(dev, mono, two);
    EXPECT_EQ(FillWith(dev, {0, 0, 80, 80}, maskBrush.get()), TRUE);
    // An 8-bit pattern: its pixels through the palette.
    HSURF bits = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{2, 1}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(bits);
    // Only the second pixel is written, giving it palette entry 1. A pattern of more than one bit
    // has its own command, AP.
    static_cast<BYTE*>(so->pvScan0)[1] = 1;
    EngUnlockSurface(so);
    ZkPalette palette;
    palette.mode = PAL_INDEXED;
    palette.colors = {0x112233, 0xAABBCC};
    auto colourBrush = zk_eng_pattern_brush(dev, bits, palette);
    EXPECT_EQ(FillWith(dev, {0, 0, 80, 80}, colourBrush.get()), TRUE);
  });
  EXPECT_TRUE(Has(page, "AQ space=2 mode=1 type=4 colour=[255,255,255]\nAO x=0 y=0 space=2 type=4 colour=[0,255,0]"))
      << page;
  EXPECT_TRUE(Has(page, "width=8 height=2")) << page;
  EXPECT_TRUE(Has(page, "AP x=0 y=0 space=2 type=4")) << page;
}

// --- line attributes -----------------------------------------------------------------------------------------------
TEST_F(UmDraw, GeometricLineAttributes) {
  FLOAT_LONG dashes[3];
  dashes[0].e = 3;
  dashes[1].e = 1;
  dashes[2].e = 2;
  const std::string page = Page([&](ZkEngDevice* dev) {
    // The identity transform satisfies the check on geometric lines and leaves widths and dashes
    // at the numbers given.
    auto xform = zk_eng_xform(1, 0, 0, 1, 0, 0);
    auto path = zk_eng_path();
    zk_eng_path_rect(path.get(), {0, 0, 100, 100});
    LINEATTRS line{};
    line.fl = LA_GEOMETRIC;
    line.iJoin = JOIN_MITER;
    line.iEndCap = ENDCAP_BUTT;
    line.elWidth.e = 2.5f;
    line.eMiterLimit = 0.5f;
    EXPECT_EQ(Stroke(dev, path.get(), &line, xform.get()), TRUE);
    // A styled line starting with a gap begins with the last dash.
    line.fl = LA_GEOMETRIC | LA_STYLED | LA_STARTGAP;
    line.iJoin = JOIN_ROUND;
    line.iEndCap = ENDCAP_SQUARE;
    line.eMiterLimit = 4;
    line.elWidth.e = 2;
    line.cstyle = 3;
    line.pstyle = dashes;
    line.elStyleState.e = 0.5f;
    EXPECT_EQ(Stroke(dev, path.get(), &line, xform.get()), TRUE);
  });
  // The miter limit 0.5 is raised to 1, the smallest a miter can have, while 4 below passes
  // unchanged. A width with a fraction goes out as Ad, a whole one as AD.
  EXPECT_TRUE(Has(page, "AF join=1\nAE cap=1\nAG limit=1\nAd width=2.5\nAH style=1\n")) << page;
  // The leading gap turns dashes 3, 1, 2 into 2, 3, 1: the last entry moves to the front and the
  // rest keep their order. The half-unit offset calls for Ah in place of AH.
  EXPECT_TRUE(Has(page, "AF join=2\nAE cap=3\nAG limit=4\nAD width=2\nAh style=6 offset=0.5 count=3 dashes=[2,3,1]"))
      << page;
  // The rectangle drawn with a plain line is one box; the styled one goes point by point.
  EXPECT_EQ(Count(page, "CG left=0 top=0 right=100 bottom=100"), 1u) << page;
  EXPECT_TRUE(Has(page, "BD\n")) << page;
}

TEST_F(UmDraw, CosmeticLineAttributes) {
  // Setting 467 above 24 counts as 0, which means 24, at 600 dpi.
  ASSERT_TRUE(Set(467, 30));
  LONG styleDashes[2] = {2, 1};
  FLOAT_LONG style[2];
  style[0].l = styleDashes[0];
  style[1].l = styleDashes[1];
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto path = zk_eng_path();
    // Path points are 28.4 fixed point, so 1600 is 100 device pixels.
    POINTFIX a{0, 0}, b{1600, 1600};
    PATHOBJ_bMoveTo(&path->po, a);
    PATHOBJ_bPolyLineTo(&path->po, &b, 1);
    LINEATTRS line{};
    line.elWidth.l = 1;
    line.fl = LA_ALTERNATE;
    EXPECT_EQ(Stroke(dev, path.get(), &line), TRUE);
    line.fl = LA_STYLED;
    line.cstyle = 2;
    line.pstyle = style;
    EXPECT_EQ(Stroke(dev, path.get(), &line), TRUE);
  });
  // LA_ALTERNATE needs no style array: it is one pixel on and one off, and is not multiplied by
  // the dash unit.
  EXPECT_TRUE(Has(page, "AD width=1\nAH style=6 offset=0 count=2 dashes=[1,1]")) << page;
  // The unit is 24 x 600 / 600 = 24, so the style entries 2 and 1 become 48 and 24.
  EXPECT_TRUE(Has(page, "AH style=6 offset=0 count=2 dashes=[48,24]")) << page;
}

TEST_F(UmDraw, GeometricLineUnderAScalingTransformDrawsUnderItsOwnMatrix) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto xform = zk_eng_xform(2, 0, 0, 3, 0, 0);
    auto path = zk_eng_path();
    POINTFIX a{0, 0}, b{1600, 160};
    PATHOBJ_bMoveTo(&path->po, a);
    PATHOBJ_bPolyLineTo(&path->po, &b, 1);
    LINEATTRS line{};
    line.fl = LA_GEOMETRIC;
    line.elWidth.e = 1;
    EXPECT_EQ(Stroke(dev, path.get(), &line, xform.get()), TRUE);
  });
  // The path, then the line's matrix, the stroke, and the page matrix back.
  const std::size_t path = page.find("BA\n");
  const std::size_t temporary = page.find("Aa ", path);
  const std::size_t drawn = page.find("BD\n", temporary);
  const std::size_t back = page.find("Aa ", drawn);
  // These stop the test before substr is reached, which throws when given npos.
  ASSERT_NE(path, std::string::npos) << page;
  ASSERT_NE(temporary, std::string::npos) << page;
  ASSERT_NE(drawn, std::string::npos) << page;
  ASSERT_NE(back, std::string::npos) << page;
  // The page matrix holds 72 / 600 = 0.12. Scaling by 2 and 3 gives 0.24 and -0.36, the latter
  // listed as -0.3599 and more because of float rounding, hence the match on its beginning.
  EXPECT_TRUE(Has(page, "Aa a=0.24 b=0 c=0 d=-0.3599")) << page;
  EXPECT_TRUE(Has(page.substr(back), "Aa a=0.12 b=0 c=0 d=-0.12")) << page;
}

// --- shapes and long paths
// ---------------------------------------------------------------------------------------------
TEST_F(UmDraw, EllipsesAndRectangles) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto brush = zk_eng_solid_brush(dev, 0);
    auto ellipse = zk_eng_path();
    zk_eng_path_ellipse(ellipse.get(), {100, 100, 300, 200});
    EXPECT_EQ(zk_eng_fill_path(dev, ellipse.get(), nullptr, brush.get(), nullptr, kCopy, FP_WINDINGMODE), TRUE);
    // A rectangle of no size grows by one unit.
    auto dot = zk_eng_path();
    zk_eng_path_rect(dot.get(), {40, 40, 40, 40});
    EXPECT_EQ(zk_eng_fill_path(dev, dot.get(), nullptr, brush.get(), nullptr, kCopy, FP_WINDINGMODE), TRUE);
    // An unknown fill option fails the call.
    EXPECT_EQ(zk_eng_fill_path(dev, dot.get(), nullptr, brush.get(), nullptr, kCopy, 0), FALSE);
  });
  // The box 100 to 300 by 100 to 200 has its centre at 200, 150 and half axes of 100 and 50; 0 to
  // 360 is the whole turn.
  EXPECT_TRUE(Has(page, "AK mode=2\nCc a=200 b=150 c=100 d=50 e=0 f=360")) << page;
  EXPECT_TRUE(Has(page, "CG left=40 top=40 right=41 bottom=41")) << page;
}

TEST_F(UmDraw, BezierRunsMustHoldWholeCurves) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  auto path = zk_eng_path();
  ZkSubpath sub;
  sub.start = {0, 0};
  // Seven points make two curves of three points and one left over, so the run cannot be written.
  // The device is started by hand here because the error code must be read right after the call.
  sub.runs.push_back({true, std::vector<POINTFIX>(7, POINTFIX{160, 160})});
  path->subpaths.push_back(sub);
  zk_path_update(path.get());
  LINEATTRS line{};
  line.elWidth.l = 1;
  auto brush = zk_eng_solid_brush(dev.get(), 0);
  SetLastError(0);
  EXPECT_EQ(zk_eng_stroke_path(dev.get(), path.get(), nullptr, nullptr, brush.get(), nullptr, &line, kCopy), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  Finish(std::move(dev));
}

TEST_F(UmDraw, LongCurveRunsGoOutInPieces) {
  const std::string page = Page([&](ZkEngDevice* dev) {
    auto path = zk_eng_path();
    ZkSubpath sub;
    sub.start = {0, 0};
    // 65,536 segments of three points are the smallest run that is split: three pieces of 21,845
    // make 65,535 segments and leave one.
    std::vector<POINTFIX> points(65536 * 3);
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<LONG>((i % 100) * 16), 160};
    sub.runs.push_back({true, points});
    path->subpaths.push_back(sub);
    zk_path_update(path.get());
    LINEATTRS line{};
    line.elWidth.l = 1;
    auto brush = zk_eng_solid_brush(dev, 0);
    EXPECT_EQ(zk_eng_stroke_path(dev, path.get(), nullptr, nullptr, brush.get(), nullptr, &line, kCopy), TRUE);
  });
  // The blank after the number matters: without it "segments=1" would also match any longer number
  // starting with 1.
  EXPECT_EQ(Count(page, "BU segments=21845 "), 3u);
  EXPECT_EQ(Count(page, "BU segments=1 "), 1u);
}

TEST_F(UmDraw, StrokeAndFillCheckTheirArguments) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  auto path = zk_eng_path();
  zk_eng_path_rect(path.get(), {0, 0, 10, 10});
  auto brush = zk_eng_solid_brush(dev.get(), 0);
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  SetLastError(0);
  EXPECT_FALSE(zk_eng_stroke_path(dev.get(), path.get(), nullptr, nullptr, brush.get(), nullptr, nullptr, kCopy));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Cleared again, so that the second check cannot pass on the code the first call left behind.
  SetLastError(0);
  EXPECT_FALSE(zk_eng_stroke_path(dev.get(), path.get(), nullptr, nullptr, brush.get(), nullptr, &geometric, kCopy));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  Finish(std::move(dev));
}

}  // namespace
