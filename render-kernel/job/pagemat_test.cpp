// Page matrices from the layout information: where the application's page
// lands on the output paper, in 1/72 inch with y up.
#include <gtest/gtest.h>

#include <cmath>

#include "render-kernel/job/kvt_blocks.h"
#include "render-kernel/job/pagemat.h"

namespace {

// A paper record of the layout block with centred equal margins.
KvtPaperRec Paper(WORD width, WORD height, WORD margin) {
  KvtPaperRec r{};
  r.width = width;
  r.height = height;
  r.printWidth = static_cast<WORD>(width - 2 * margin);
  r.printHeight = static_cast<WORD>(height - 2 * margin);
  r.xOffset = r.yOffset = margin;
  r.marginLeft = r.marginRight = r.marginTop = r.marginBottom = margin;
  r.duplexable = 1;
  return r;
}

KvtLayoutInfo Layout(KvtPaperRec in, KvtPaperRec out) {
  KvtLayoutInfo l{};
  l.inPaper = in;
  l.outPaper = out;
  l.zoomPercent = 100;
  l.nupNumber = 1;
  l.pagesAcross = l.pagesDown = 1;
  l.xResolution = l.yResolution = 600;
  l.posterColumns = l.posterRows = 1;
  return l;
}

struct Pt {
  long double x, y;
};

Pt Map(const FLOATOBJ_XFORM& m, long double x, long double y) {
  return {x * m.eM11.value + y * m.eM21.value + m.eDx.value, x * m.eM12.value + y * m.eM22.value + m.eDy.value};
}

FLOATOBJ_XFORM PageMatrix(const KvtLayoutInfo& l, int index = 0, int surface = 0) {
  FLOATOBJ_XFORM m{};
  EXPECT_EQ(pagemat_setPageMatrix_byLayoutInfo(&m, &l, index, surface), 0);
  return m;
}

// Device units of 0.1 mm at 600 dots per inch, and points of them.
long double Dev(long double tenths) { return tenths * 600 / 254; }
long double Points(long double tenths) { return tenths * 72 / 254; }

TEST(PageMatrix, APortraitPageWithoutLayoutIsDotsToPointsYUp) {
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2100, 2970, 50));
  FLOATOBJ_XFORM m = PageMatrix(l);
  EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&m.eM11), 0.12f);
  EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&m.eM22), -0.12f);
  EXPECT_EQ(FLOATOBJ_GetFloat(&m.eM12), 0.0f);
  EXPECT_EQ(FLOATOBJ_GetFloat(&m.eM21), 0.0f);
  // The printable area's top left corner lies a margin in from the paper's top left.
  Pt origin = Map(m, 0, 0);
  EXPECT_NEAR(static_cast<double>(origin.x), static_cast<double>(Points(50)), 1e-6);
  EXPECT_NEAR(static_cast<double>(origin.y), static_cast<double>(Points(2970 - 50)), 1e-6);
}

TEST(PageMatrix, ZoomScalesTheFourElements) {
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2100, 2970, 50));
  l.zoomOn = 1;
  l.zoomPercent = 50;
  FLOATOBJ_XFORM m = PageMatrix(l);
  EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&m.eM11), 0.06f);
  EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&m.eM22), -0.06f);
}

TEST(PageMatrix, TwoUpTurnsThePagesIntoTheirCells) {
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2100, 2970, 50));
  l.nupNumber = 2;
  l.nupTurn = 1;
  l.pagesAcross = 1;
  l.pagesDown = 2;
  l.nupOutputTurned = 1;
  const long double pw = Dev(2000), ph = Dev(2870);
  const long double top = Points(2970 - 50), bottom = Points(50), middle = (top + bottom) / 2;
  for (int page = 0; page < 2; ++page) {
    FLOATOBJ_XFORM m = PageMatrix(l, page);
    // A quarter turn: x runs up the sheet.
    EXPECT_EQ(FLOATOBJ_GetFloat(&m.eM11), 0.0f);
    EXPECT_EQ(FLOATOBJ_GetFloat(&m.eM22), 0.0f);
    EXPECT_GT(FLOATOBJ_GetFloat(&m.eM12), 0.0f);
    EXPECT_GT(FLOATOBJ_GetFloat(&m.eM21), 0.0f);
    // Every corner of the page lies in its half of the printable area: turned
    // a quarter to the left, the first page reads first from the bottom half.
    for (Pt c : {Map(m, 0, 0), Map(m, pw, 0), Map(m, 0, ph), Map(m, pw, ph)}) {
      long double lo = page == 0 ? bottom : middle, hi = page == 0 ? middle : top;
      EXPECT_GE(c.y, lo - 1e-6) << page;
      EXPECT_LE(c.y, hi + 1e-6) << page;
      EXPECT_GE(c.x, Points(50) - 1e-6);
      EXPECT_LE(c.x, Points(2100 - 50) + 1e-6);
    }
  }
}

TEST(PageMatrix, CentreAlignmentPutsThePageInTheMiddleOfItsCell) {
  // An A4 page on a Letter sheet leaves room along one side.
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2159, 2794, 50));
  const long double pw = Dev(2000), ph = Dev(2870);
  l.printOrigin = 4;
  FLOATOBJ_XFORM centre = PageMatrix(l);
  Pt a = Map(centre, 0, 0), b = Map(centre, pw, ph);
  EXPECT_NEAR(static_cast<double>((a.x + b.x) / 2), static_cast<double>(Points(2159) / 2), 1e-4);
  EXPECT_NEAR(static_cast<double>((a.y + b.y) / 2), static_cast<double>(Points(2794) / 2), 1e-4);
  l.printOrigin = 0;
  FLOATOBJ_XFORM topLeft = PageMatrix(l);
  EXPECT_NEAR(static_cast<double>(Map(topLeft, 0, 0).x), static_cast<double>(Points(50)), 1e-4);
  EXPECT_NEAR(static_cast<double>(Map(topLeft, 0, 0).y), static_cast<double>(Points(2794 - 50)), 1e-4);
}

TEST(PageMatrix, ARotatedPageTurnsHalfWayRound) {
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2100, 2970, 50));
  l.rotate180 = 3;
  FLOATOBJ_XFORM m = PageMatrix(l);
  EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&m.eM11), -0.12f);
  EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&m.eM22), 0.12f);
}

TEST(PageMatrix, IndexAndSurfaceOutOfRangeAreRefused) {
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2100, 2970, 50));
  FLOATOBJ_XFORM m{};
  EXPECT_EQ(pagemat_setPageMatrix_byLayoutInfo(&m, &l, 32, 0), -1);
  EXPECT_EQ(pagemat_setPageMatrix_byLayoutInfo(&m, &l, 0, 2), -1);
  EXPECT_EQ(pagemat_setPageMatrix_byLayoutInfo(nullptr, &l, 0, 0), -1);
  EXPECT_EQ(pagemat_setPageMatrix_byLayoutInfo(&m, &l, 31, 1), 0);
}

TEST(PageMatrix, ProductAppliesTheFirstMatrixFirst) {
  FLOATOBJ_XFORM shift{{1}, {0}, {0}, {1}, {10}, {0}};
  FLOATOBJ_XFORM twice{{2}, {0}, {0}, {2}, {0}, {0}};
  FLOATOBJ_XFORM out{};
  ASSERT_EQ(kvtxform_Concat(&out, &shift, &twice), 0);
  Pt p = Map(out, 1, 1);
  EXPECT_EQ(p.x, 22);  // (1 + 10) x 2
  EXPECT_EQ(p.y, 2);
}

TEST(PageMatrix, ALandscapePageTurnsOntoThePortraitSheetAtFullSize) {
  KvtLayoutInfo l = Layout(Paper(2100, 2970, 50), Paper(2100, 2970, 50));
  l.landscape = 1;
  l.orientation = 1;
  l.nupOutputTurned = 1;
  FLOATOBJ_XFORM m = PageMatrix(l);
  EXPECT_EQ(FLOATOBJ_GetFloat(&m.eM11), 0.0f);
  EXPECT_EQ(FLOATOBJ_GetFloat(&m.eM22), 0.0f);
  EXPECT_FLOAT_EQ(std::fabs(FLOATOBJ_GetFloat(&m.eM12)), 0.12f);
  EXPECT_FLOAT_EQ(std::fabs(FLOATOBJ_GetFloat(&m.eM21)), 0.12f);
  // The landscape page's printable area covers the sheet's printable area.
  const long double pw = Dev(2870), ph = Dev(2000);
  for (Pt c : {Map(m, 0, 0), Map(m, pw, 0), Map(m, 0, ph), Map(m, pw, ph)}) {
    EXPECT_GE(c.x, Points(50) - 1e-4);
    EXPECT_LE(c.x, Points(2050) + 1e-4);
    EXPECT_GE(c.y, Points(50) - 1e-4);
    EXPECT_LE(c.y, Points(2920) + 1e-4);
  }
}

}  // namespace
