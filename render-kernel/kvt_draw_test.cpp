// Drawing calls of the deliverable through the engine host: paths, shapes,
// the clip cache, and what every front door answers for a device that is not
// the driver's and for broken output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

// Drives the driver through the engine host and compares the drawing records left in the finished
// job with expected text. The record tests hand a drawing callback to Page, which owns the device
// from the start of the page to the decoding of the job; Polygon, Fill and Stroke supply the
// objects those callbacks draw with. The last two tests hold the device themselves, because they
// call the driver's table directly through the list built by FrontDoors. One gives those calls a
// surface with foreign device state, the other a device whose output has already failed.
class KvtDraw : public KvtHostTest {
 protected:
  // The drawing records of one page drawn by `draw`.
  std::string Page(const std::function<void(ZkEngDevice*)>& draw, bool brief = true) {
    auto dev = StartedPage();
    if (dev == nullptr) return "<no device>";
    draw(dev.get());
    // The job is read only after the device has been handed over and finished. Small records
    // collect in the driver's buffer, so the tail of the page may not have been written before
    // that.
    Finish(std::move(dev));
    KvtDumpResult job = LastJob();
    EXPECT_TRUE(job.ok) << job.error;
    // The brief form keeps only the record names, such as "AB clipbox"; the full form adds the
    // values, such as "left=50 top=50".
    return DrawingRecords(job, brief);
  }

  // The list must hold at least one point, since the first is read unconditionally for the move.
  // The others go into one polyline call, so three points give a move and a run of two lines.
  static std::unique_ptr<ZkPath> Polygon(std::initializer_list<POINTL> points, bool close = true) {
    auto path = zk_eng_path();
    auto it = points.begin();
    PATHOBJ_bMoveTo(&path->po, {ZK_LTOFX(it->x), ZK_LTOFX(it->y)});
    std::vector<POINTFIX> rest;
    for (++it; it != points.end(); ++it) rest.push_back({ZK_LTOFX(it->x), ZK_LTOFX(it->y)});
    PATHOBJ_bPolyLineTo(&path->po, rest.data(), static_cast<ULONG>(rest.size()));
    if (close) PATHOBJ_bCloseFigure(&path->po);
    return path;
  }

  BOOL Fill(ZkEngDevice* dev, ZkPath* path, ZkClip* clip = nullptr) {
    auto brush = zk_eng_solid_brush(dev, 0x000000);
    // The mix 0x0D0D has R2_COPYPEN in both its foreground and background byte, so the brush
    // colour simply replaces what is there. A null clip means the fill is unclipped.
    return zk_eng_fill_path(dev, path, clip, brush.get(), nullptr, 0x0D0D, FP_ALTERNATEMODE);
  }

  BOOL Stroke(ZkEngDevice* dev, ZkPath* path, LINEATTRS* line) {
    auto brush = zk_eng_solid_brush(dev, 0x000000);
    // The identity transform keeps path and pen in device units, so expected coordinates can be
    // read straight from the test's input.
    auto xform = zk_eng_xform(1, 0, 0, 1, 0, 0);
    return zk_eng_stroke_path(dev, path, nullptr, xform.get(), brush.get(), nullptr, line, 0x0D0D);
  }
};

TEST_F(KvtDraw, TwoFillsWithTheSameClipBoxSendTheBoxOnce) {
  std::string records = Page(
      [&](ZkEngDevice* dev) {
        auto clip = zk_eng_clip_rect(dev, {50, 50, 500, 500});
        auto a = Polygon({{10, 10}, {600, 10}, {300, 600}});
        auto b = Polygon({{20, 20}, {610, 20}, {310, 610}});
        EXPECT_EQ(Fill(dev, a.get(), clip.get()), TRUE);
        EXPECT_EQ(Fill(dev, b.get(), clip.get()), TRUE);
      },
      false);
  // One reset and one clip box, then nine records for each of the two fills: 2 + 9 + 9 = 20.
  EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 20) << records;
  // Both searches must land on the same place, so the first clip box in the page is the one with
  // these edges.
  EXPECT_EQ(records.find("AB clipbox left=50 top=50 right=500 bottom=500\n"), records.find("AB clipbox"));
  EXPECT_EQ(records.find("AB clipbox", records.find("AB clipbox") + 1), std::string::npos) << records;
  // The first and the last match coincide, so the reset is not repeated for the second fill.
  EXPECT_EQ(records.rfind("AR initclip"), records.find("AR initclip")) << records;
}

// The box 100..400 lies within 50..500 and can follow it directly. The box 20..700 reaches outside
// the clip in force, so the clip has to be reset before it is sent.
TEST_F(KvtDraw, ClipInsideThePreviousNeedsNoResetALargerOneDoes) {
  std::string records = Page([&](ZkEngDevice* dev) {
    auto big = zk_eng_clip_rect(dev, {50, 50, 500, 500});
    auto inner = zk_eng_clip_rect(dev, {100, 100, 400, 400});
    auto wide = zk_eng_clip_rect(dev, {20, 20, 700, 700});
    auto tri = Polygon({{0, 0}, {800, 0}, {400, 800}});
    EXPECT_EQ(Fill(dev, tri.get(), big.get()), TRUE);
    EXPECT_EQ(Fill(dev, tri.get(), inner.get()), TRUE);
    EXPECT_EQ(Fill(dev, tri.get(), wide.get()), TRUE);
  });
  // Each fill: colour, fill mode, path; the first clip after the page's reset.
  const std::string fill =
      "AL ropmode\nAM solidcolor\nAJ fillmode\nBA newpath\nBB moveto\nB0 linetoV\nBC closepath\n"
      "AK drawmode\nBD drawpath\n";
  // Only the clip is remembered between fills here; colour and fill mode go out again with each
  // one, although they have not changed.
  EXPECT_EQ(records, "AR initclip\nAB clipbox\n" + fill + "AB clipbox\n" + fill + "AR initclip\nAB clipbox\n" + fill);
}

TEST_F(KvtDraw, RectangleCutByItsClipIsSentClampedWithoutAClip) {
  std::string records = Page(
      [&](ZkEngDevice* dev) {
        auto clip = zk_eng_clip_rect(dev, {50, 50, 500, 500});
        EXPECT_EQ(FillRect(dev, {10, 10, 100, 100}, 0x000000, clip.get()), TRUE);
      },
      false);
  // The box is the overlap of rectangle and clip: left and top are max(10, 50) = 50, right and
  // bottom min(100, 500) = 100. The whole text is compared, so the order counts too: the fill mode
  // precedes the colour here but follows it in a path fill.
  EXPECT_EQ(records,
            "AR initclip\nAJ fillmode mode=2\nAL ropmode kind=1 code=13\nAM solidcolor kind=1 object=2 color=0x000000\n"
            "AK drawmode mode=2\nCG box left=50 top=50 right=100 bottom=100\n")
      << records;
}

TEST_F(KvtDraw, RectangleWhollyOutsideItsClipDrawsNothing) {
  std::string records = Page(
      [&](ZkEngDevice* dev) {
        auto clip = zk_eng_clip_rect(dev, {300, 300, 330, 330});
        // 10..15 and 300..330 do not overlap, yet the call must still report success: having
        // nothing to draw is not an error.
        EXPECT_EQ(FillRect(dev, {10, 10, 15, 15}, 0x000000, clip.get()), TRUE);
      },
      false);
  EXPECT_EQ(records.find("CG box"), std::string::npos) << records;
}

TEST_F(KvtDraw, ZeroSizeStrokedRectangleBecomesAOneUnitBoxWithRoundJoins) {
  std::string records = Page(
      [&](ZkEngDevice* dev) {
        auto path = zk_eng_path();
        zk_eng_path_rect(path.get(), {40, 40, 40, 40});
        // Zeroed flags make this a cosmetic line, which is why the width is set through the
        // integer member of the union.
        LINEATTRS line{};
        line.elWidth.l = 1;
        EXPECT_EQ(Stroke(dev, path.get(), &line), TRUE);
      },
      false);
  // The point at 40 grows by one unit to each side, giving 39..41. The three records are searched
  // as one string, so nothing may come between the join, the draw mode and the box.
  EXPECT_NE(records.find("AF linejoin join=2\nAK drawmode mode=1\nCG box left=39 top=39 right=41 bottom=41\n"),
            std::string::npos)
      << records;
}

TEST_F(KvtDraw, EllipseIsAShapeUnlessThePenIsStyled) {
  std::string plain = Page(
      [&](ZkEngDevice* dev) {
        auto path = zk_eng_path();
        zk_eng_path_ellipse(path.get(), {100, 100, 300, 200});
        LINEATTRS line{};
        line.elWidth.l = 1;
        EXPECT_EQ(Stroke(dev, path.get(), &line), TRUE);
      },
      false);
  // The bounds 100..300 by 100..200 give the centre (200, 150) and the radii 100 and 50.
  EXPECT_NE(plain.find("CC ellipse cx=200 cy=150 rx=100 ry=50 start=0 end=360\n"), std::string::npos) << plain;

  std::string styled = Page([&](ZkEngDevice* dev) {
    auto path = zk_eng_path();
    zk_eng_path_ellipse(path.get(), {100, 100, 300, 200});
    FLOAT_LONG dashes[2];
    dashes[0].l = 3;
    dashes[1].l = 1;
    LINEATTRS line{};
    line.elWidth.l = 1;
    line.cstyle = 2;
    // The line only points at the dash array, so the array has to live until the stroke returns.
    line.pstyle = dashes;
    EXPECT_EQ(Stroke(dev, path.get(), &line), TRUE);
  });
  EXPECT_EQ(styled.find("CC ellipse"), std::string::npos) << styled;
  // The curve control points have fractions: the float form.
  EXPECT_NE(styled.find("BA newpath\nBB moveto\nBu curvetoF\nBC closepath\nAK drawmode\nBD drawpath\n"),
            std::string::npos)
      << styled;
}

TEST_F(KvtDraw, PathPointsTakeTheShortRelativeOrFloatForm) {
  std::string records = Page(
      [&](ZkEngDevice* dev) {
        // Whole points with small steps: relative; a fraction: floats.
        auto whole = Polygon({{10, 10}, {20, 10}, {20, 30}}, false);
        EXPECT_EQ(Fill(dev, whole.get()), TRUE);
        auto path = zk_eng_path();
        // Coordinates are 28.4 fixed point, so adding 8 gives 10 + 8/16 = 10.5, and the 4 added
        // below gives 30 + 4/16 = 30.25.
        PATHOBJ_bMoveTo(&path->po, {ZK_LTOFX(10) + 8, ZK_LTOFX(10)});
        POINTFIX pts[2] = {{ZK_LTOFX(20), ZK_LTOFX(10)}, {ZK_LTOFX(20), ZK_LTOFX(30) + 4}};
        PATHOBJ_bPolyLineTo(&path->po, pts, 2);
        EXPECT_EQ(Fill(dev, path.get()), TRUE);
      },
      false);
  // Each delta counts from the point before it: (10,10) to (20,10) is (10,0), and (20,10) to
  // (20,30) is (0,20).
  EXPECT_NE(records.find("BB moveto x=10 y=10\nB0 linetoV n=2 deltas=(10,0) (0,20)\n"), std::string::npos) << records;
  // One fractional point turns the whole run into floats, including the whole point (20,10). Float
  // points are absolute, not relative.
  EXPECT_NE(records.find("Bb movetoF x=10.5 y=10\nBp linetoF n=2 points=(20,10) (20,30.25)\n"), std::string::npos)
      << records;
}

TEST_F(KvtDraw, ComplexClipGoesOutAsAPathOnceWhileItStays) {
  std::string records = Page([&](ZkEngDevice* dev) {
    auto shape = Polygon({{0, 0}, {400, 0}, {0, 400}});
    auto clip = zk_eng_clip_path(dev, *shape, false);
    // A failed assertion leaves only this lambda; Page still finishes the job afterwards.
    ASSERT_EQ(clip->co.iDComplexity, DC_COMPLEX);
    auto tri = Polygon({{10, 10}, {800, 10}, {400, 800}});
    EXPECT_EQ(Fill(dev, tri.get(), clip.get()), TRUE);
    EXPECT_EQ(Fill(dev, tri.get(), clip.get()), TRUE);
  });
  const std::string fill =
      "AL ropmode\nAM solidcolor\nAJ fillmode\nBA newpath\nBB moveto\nB0 linetoV\nBC closepath\n"
      "AK drawmode\nBD drawpath\n";
  // The clip outline is sent as a path of its own and closed by "AC clip". The second fill follows
  // with no clip records, because the same clip is still in force.
  EXPECT_EQ(records,
            "AR initclip\nBA newpath\nBB moveto\nB0 linetoV\nBC closepath\nAK drawmode\nAC clip\n" + fill + fill)
      << records;
}

// Every front door with its objects, on a surface whose device is given.
struct FrontDoor {
  const char* name;
  // The path calls report failure as DDI_ERROR, the bitmap calls as FALSE, so each entry carries
  // its own value.
  BOOL failure;
  // Surface and device are separate arguments, so a test can pass a foreign surface while the
  // brushes are still made for a real device.
  std::function<BOOL(const ZkDrvTable&, SURFOBJ*, ZkEngDevice*)> call;
};

std::vector<FrontDoor> FrontDoors() {
  // The entries capture this helper by value, because they are called after this function has
  // returned.
  auto rectPath = [] {
    auto p = zk_eng_path();
    zk_eng_path_rect(p.get(), {1, 1, 5, 5});
    return p;
  };
  return {
      {"DrvFillPath", DDI_ERROR,
       [=](const ZkDrvTable& t, SURFOBJ* so, ZkEngDevice* dev) {
         auto p = rectPath();
         auto b = zk_eng_solid_brush(dev, 0);
         return t.FillPath(so, &p->po, nullptr, &b->bo, nullptr, 0x0D0D, FP_WINDINGMODE);
       }},
      {"DrvStrokePath", DDI_ERROR,
       [=](const ZkDrvTable& t, SURFOBJ* so, ZkEngDevice* dev) {
         auto p = rectPath();
         auto b = zk_eng_solid_brush(dev, 0);
         LINEATTRS line{};
         return t.StrokePath(so, &p->po, nullptr, nullptr, &b->bo, nullptr, &line, 0x0D0D);
       }},
      {"DrvStrokeAndFillPath", DDI_ERROR,
       [=](const ZkDrvTable& t, SURFOBJ* so, ZkEngDevice* dev) {
         auto p = rectPath();
         auto b = zk_eng_solid_brush(dev, 0);
         LINEATTRS line{};
         return t.StrokeAndFillPath(so, &p->po, nullptr, nullptr, &b->bo, &line, &b->bo, nullptr, 0x0D0D,
                                    FP_WINDINGMODE);
       }},
      {"DrvBitBlt", FALSE,
       [](const ZkDrvTable& t, SURFOBJ* so, ZkEngDevice*) {
         RECTL r{1, 1, 5, 5};
         // The raster operation 0xFFFF is WHITENESS in both bytes, which needs neither source nor
         // brush, so those arguments can be null.
         return t.BitBlt(so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xFFFF);
       }},
      {"DrvCopyBits", FALSE,
       [](const ZkDrvTable& t, SURFOBJ* so, ZkEngDevice*) {
         HBITMAP bmp = EngCreateBitmap({4, 4}, 0, BMF_24BPP, 0, nullptr);
         SURFOBJ* src = EngLockSurface(bmp);
         RECTL r{1, 1, 5, 5};
         POINTL at{0, 0};
         BOOL result = t.CopyBits(so, src, nullptr, nullptr, &r, &at);
         // The result is kept in a local because the bitmap must be unlocked and then deleted
         // before returning.
         EngUnlockSurface(src);
         EngDeleteSurface(bmp);
         return result;
       }},
      {"DrvStretchBlt", FALSE,
       [](const ZkDrvTable& t, SURFOBJ* so, ZkEngDevice*) {
         HBITMAP bmp = EngCreateBitmap({4, 4}, 0, BMF_24BPP, 0, nullptr);
         SURFOBJ* src = EngLockSurface(bmp);
         RECTL r{1, 1, 5, 5}, s{0, 0, 4, 4};
         COLORADJUSTMENT ca{};
         BOOL result = t.StretchBlt(so, src, nullptr, nullptr, nullptr, &ca, nullptr, &r, &s, nullptr, 3);
         EngUnlockSurface(src);
         EngDeleteSurface(bmp);
         return result;
       }},
  };
}

TEST_F(KvtDraw, EveryFrontDoorRefusesADeviceThatIsNotTheDrivers) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  // A surface whose device state has no signature words.
  std::vector<BYTE> stranger(64 * 1024, 0);
  // Only this copy of the surface gets the foreign state; the device's own surface stays intact,
  // so the page can be finished normally at the end.
  SURFOBJ so = *dev->so;
  so.dhpdev = reinterpret_cast<DHPDEV>(stranger.data());
  for (const FrontDoor& door : FrontDoors()) {
    // Clearing the error before each call keeps a code left by the previous entry from satisfying
    // the check.
    SetLastError(0);
    EXPECT_EQ(door.call(driver_.table, &so, dev.get()), door.failure) << door.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << door.name;
  }
  SetLastError(0);
  EXPECT_FALSE(driver_.table.StartPage(&so));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(driver_.table.SendPage(&so));
  EXPECT_FALSE(driver_.table.EndDoc(&so, 0));
  EXPECT_EQ(driver_.table.Escape(nullptr, 17, 0, nullptr, 0, nullptr), static_cast<ULONG>(-1));
  Finish(std::move(dev));
}

TEST_F(KvtDraw, EveryFrontDoorFailsOnceTheOutputIsBroken) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  // This fill has to succeed before the fault is set, which shows that the later failures come
  // from the output and not from the page.
  ASSERT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0), TRUE);
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT, -1);
  // Records fill the buffer until a flush fails.
  BOOL last = TRUE;
  // A fill only fails when its records no longer fit in the 4,096-byte buffer and the flush
  // breaks, so several may succeed first. The limit of 500 ends the loop even if no failure is
  // ever reported.
  for (int i = 0; i < 500 && last == TRUE; ++i) last = FillRect(dev.get(), {10, 10, 20 + i, 20}, 0);
  ASSERT_EQ(last, DDI_ERROR);
  for (const FrontDoor& door : FrontDoors()) {
    // No further flush is needed for these to fail: once the output is marked broken, each
    // buffered write is refused at once, however small.
    EXPECT_EQ(door.call(driver_.table, dev->so, dev.get()), door.failure) << door.name;
  }
  EXPECT_FALSE(driver_.table.StartPage(dev->so));
  // Clearing the fault does not repair this device, whose broken flag lasts as long as its PDEV.
  // The page, document and device are therefore closed without checking results.
  zk_fault_clear();
  zk_eng_send_page(dev.get());
  zk_eng_end_doc(dev.get(), true);
  zk_eng_delete_dc(std::move(dev));
}

}  // namespace
