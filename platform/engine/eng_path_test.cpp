#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"

#include <gtest/gtest.h>

#include <vector>

bool operator==(const POINTFIX& a, const POINTFIX& b);

namespace {
struct Record {
  FLONG flags;
  std::vector<POINTFIX> points;
};

std::vector<Record> enumerate(PATHOBJ* ppo) {
  std::vector<Record> out;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count) out.push_back({pd.flags, std::vector<POINTFIX>(pd.pptfx, pd.pptfx + pd.count)});
  } while (more);
  return out;
}
}  // namespace

bool operator==(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

TEST(Path, RecordsOfARectangleAndOfLinesThenCurves) {
  auto path = zk_eng_path();
  zk_eng_path_rect(path.get(), {10, 20, 30, 40});
  PATHOBJ_bMoveTo(&path->po, {0, 0});
  POINTFIX line[] = {{16, 0}};
  POINTFIX curve[] = {{32, 8}, {40, 24}, {48, 48}};
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(&path->po, line, 1));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(&path->po, curve, 3));
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(&path->po, curve, 2));  // curves come in threes

  auto records = enumerate(&path->po);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].flags, PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  EXPECT_EQ(records[0].points, (std::vector<POINTFIX>{{160, 320}, {480, 320}, {480, 640}, {160, 640}}));
  EXPECT_EQ(records[1].flags, PD_BEGINSUBPATH | PD_RESETSTYLE);
  EXPECT_EQ(records[1].points, (std::vector<POINTFIX>{{0, 0}, {16, 0}}));
  EXPECT_EQ(records[2].flags, PD_BEZIERS | PD_ENDSUBPATH);
  EXPECT_EQ(records[2].points.size(), 3u);
  EXPECT_EQ(path->po.fl & (PO_BEZIERS | PO_ALL_INTEGERS), PO_BEZIERS);  // 8 and 24 are fractions
  EXPECT_EQ(path->po.cCurves, 3u + 1u + 1u);

  RECTFX b;
  PATHOBJ_vGetBounds(&path->po, &b);
  EXPECT_EQ(b.xLeft, 0);
  EXPECT_EQ(b.yTop, 0);
  EXPECT_EQ(b.xRight, 480);
  EXPECT_EQ(b.yBottom, 640);
  // Enumeration can start again.
  EXPECT_EQ(enumerate(&path->po).size(), 3u);
}

TEST(Path, EllipseIsFlaggedAndEmptyPathEnumeratesNothing) {
  auto path = zk_eng_path();
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(&path->po, nullptr, 0));  // no current point
  EXPECT_TRUE(enumerate(&path->po).empty());
  zk_eng_path_ellipse(path.get(), {0, 0, 100, 50});
  EXPECT_TRUE(path->po.fl & PO_ELLIPSE);
  auto records = enumerate(&path->po);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].points.size(), 13u);
  EXPECT_EQ(records[0].points.front(), (POINTFIX{1600, 400}));
  EXPECT_EQ(records[0].points.back(), records[0].points.front());
}

TEST(Region, PathScanConvertsByFillRule) {
  // Two overlapping squares drawn the same way round: winding fills the overlap, alternate leaves it out.
  auto path = zk_eng_path();
  zk_eng_path_rect(path.get(), {0, 0, 4, 4});
  zk_eng_path_rect(path.get(), {2, 2, 6, 6});
  RECTL limit{0, 0, 100, 100};
  ZkRegion winding = zk_region_from_path(*path, true, limit);
  ZkRegion alternate = zk_region_from_path(*path, false, limit);
  auto covers = [](const ZkRegion& r, LONG x, LONG y) {
    for (const RECTL& rc : r)
      if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return true;
    return false;
  };
  EXPECT_TRUE(covers(winding, 3, 3));
  EXPECT_FALSE(covers(alternate, 3, 3));
  EXPECT_TRUE(covers(alternate, 1, 1));
  EXPECT_TRUE(covers(alternate, 5, 5));
  EXPECT_FALSE(covers(winding, 6, 6));
  // Rows with the same spans are one band.
  EXPECT_EQ(winding.size(), 3u);
  RECTL b = zk_region_bounds(winding);
  EXPECT_EQ(b.right, 6);
  EXPECT_EQ(b.bottom, 6);
  // The limit cuts it.
  EXPECT_EQ(zk_region_bounds(zk_region_from_path(*path, true, {0, 0, 3, 3})).right, 3);
}

TEST(Clip, RectanglesEnumerateInPiecesAndAsAPath) {
  ZkClip clip;
  clip.co.iDComplexity = DC_COMPLEX;
  clip.region = {{0, 0, 10, 5}, {0, 5, 4, 9}, {6, 5, 10, 9}};
  EXPECT_EQ(CLIPOBJ_cEnumStart(&clip.co, FALSE, CT_RECTANGLES, CD_ANY, 0), 3u);
  EXPECT_EQ(CLIPOBJ_cEnumStart(&clip.co, FALSE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
  struct {
    ULONG c;
    RECTL arcl[2];
  } buf;
  EXPECT_TRUE(CLIPOBJ_bEnum(&clip.co, sizeof buf, reinterpret_cast<ULONG*>(&buf)));
  EXPECT_EQ(buf.c, 2u);
  EXPECT_EQ(buf.arcl[1].bottom, 9);
  EXPECT_FALSE(CLIPOBJ_bEnum(&clip.co, sizeof buf, reinterpret_cast<ULONG*>(&buf)));
  EXPECT_EQ(buf.c, 1u);
  EXPECT_EQ(buf.arcl[0].left, 6);

  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(&clip.co);
  ASSERT_NE(ppo, nullptr);
  auto records = enumerate(ppo);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[2].flags & PD_CLOSEFIGURE);
  EXPECT_EQ(records[2].points[0], (POINTFIX{96, 80}));
  EngDeletePath(ppo);

  ZkClip trivial;
  EXPECT_EQ(CLIPOBJ_ppoGetPath(&trivial.co), nullptr);
}
