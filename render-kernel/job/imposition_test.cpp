// Booklet page order and partitions, poster tile order and windows, crop
// marks: tables of cases against what the pages and tiles must be.
#include "render-kernel/job/imposition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The surfaces of a part as "left|right" pairs ("-" for no page).
std::string Surfaces(int first, int last, DWORD binding, BOOL flip, BOOL cover) {
  std::string out;
  const int n = booklet_getNumOfPaperSurfaces(first, last, cover);
  for (int i = 0; i < n; ++i) {
    // Both sides of a surface go through the same call, so the string shows left and right exactly
    // as a caller would get them.
    auto page = [&](int side) {
      const int p = booklet_getLogicalPage(first, last, i, binding, side, flip, cover);
      return p == KVT_BOOKLET_NO_PAGE ? std::string("-") : std::to_string(p);
    };
    out += (out.empty() ? "" : " ") + page(0) + "|" + page(1);
  }
  return out;
}

}  // namespace

TEST(Booklet, PagesOfEachSurface) {
  struct Case {
    int first, last;
    DWORD binding;
    BOOL flip, cover;
    const char* surfaces;
  };
  // Pages 0 to 5 still take four surfaces, which have room for eight pages, so the places of pages
  // 6 and 7 must come out as "-". The 8 to 15 row proves that a later part is numbered from its
  // own first page.
  const Case cases[] = {
      {0, 7, 1, TRUE, FALSE, "7|0 1|6 5|2 3|4"},
      {0, 7, 2, TRUE, FALSE, "0|7 6|1 2|5 4|3"},
      {0, 5, 1, TRUE, FALSE, "-|0 1|- 5|2 3|4"},
      {0, 7, 1, FALSE, FALSE, "3|4 5|2 1|6 7|0"},
      {0, 5, 1, FALSE, FALSE, "3|4 5|2 1|- -|0"},
      {8, 15, 1, TRUE, FALSE, "15|8 9|14 13|10 11|12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Surfaces(c.first, c.last, c.binding, c.flip, c.cover), c.surfaces)
        << c.first << "-" << c.last << " binding " << c.binding << " flip " << c.flip;
}

TEST(Booklet, SurfacesAndSessions) {
  EXPECT_EQ(booklet_getNumOfPaperSurfaces(0, 7, FALSE), 4);
  // Six pages need two sheets, so they take as many surfaces as eight pages do.
  EXPECT_EQ(booklet_getNumOfPaperSurfaces(0, 5, FALSE), 4);
  EXPECT_EQ(booklet_getNumOfPaperSurfaces(0, 0, FALSE), 2);
  EXPECT_EQ(booklet_getNumOfPaperSurfaces(0, 5, TRUE), 3);
  EXPECT_EQ(booklet_checkSession(0, 7, 2, FALSE), 1);
  // Seven pages of a possible eight leave the part unfinished.
  EXPECT_EQ(booklet_checkSession(0, 6, 2, FALSE), 2);
  EXPECT_EQ(booklet_checkSession(0, 5, 2, TRUE), 1);  // the cover takes two pages less
  EXPECT_EQ(booklet_checkSession(0, 99, 0, FALSE), 2);
}

TEST(Booklet, Partitions) {
  struct Case {
    int pages;
    BOOL reverse;
    DWORD sheets;
    std::vector<KvtBookletPart> parts;
  };
  const Case cases[] = {
      {30, FALSE, 2, {{0, 7}, {8, 15}, {16, 23}, {24, 29}}},
      {30, TRUE, 2, {{24, 29}, {16, 23}, {8, 15}, {0, 7}}},
      {20, FALSE, 2, {{0, 7}, {8, 15}, {16, 19}}},  // 5 sheets in 3 parts: 2, 2 and 1
      {8, FALSE, 0, {{0, 7}}},              // no sheets per part: one part, never a division by 0
      {1, FALSE, 1, {{0, 0}}},
  };
  for (const Case& c : cases) {
    // The first call passes no list and only asks for the number of parts, which sizes the list
    // for the second call.
    const int n = booklet_getBookletPartitionList(c.pages, c.reverse, c.sheets, nullptr, 0);
    ASSERT_EQ(n, static_cast<int>(c.parts.size())) << c.pages;
    std::vector<KvtBookletPart> got(n);
    ASSERT_EQ(booklet_getBookletPartitionList(c.pages, c.reverse, c.sheets, got.data(), n), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(got[i].first, c.parts[i].first) << c.pages << " part " << i;
      EXPECT_EQ(got[i].last, c.parts[i].last) << c.pages << " part " << i;
    }
  }
  EXPECT_EQ(booklet_getBookletPartitionList(0, FALSE, 2, nullptr, 0), 0);
}

TEST(Poster, TileOrderAndWindows) {
  struct Case {
    float m[6];
    WORD columns, rows;
    const char* tiles;  // (column,row) in output order
  };
  // A plain scaling runs along the columns from the last row up. Two positive off-diagonal entries
  // run along the rows from row 0, and off-diagonal entries of opposite sign go back to the column
  // order.
  const Case cases[] = {
      {{2, 0, 0, -2, 0, 0}, 2, 2, "(0,1) (1,1) (0,0) (1,0)"},
      {{0, 2, 2, 0, 0, 0}, 2, 1, "(0,0) (1,0)"},
      {{0, -2, 2, 0, 0, 0}, 2, 2, "(0,1) (1,1) (0,0) (1,0)"},
      {{0, 2, 2, 0, 0, 0}, 2, 2, "(0,0) (0,1) (1,0) (1,1)"},
  };
  for (const Case& c : cases) {
    KvtPosterOrder o{};
    ASSERT_EQ(pstrJob_getDirection(c.m, c.columns, c.rows, &o), 0);
    std::string got;
    for (int k = 0; k < c.columns * c.rows; ++k) {
      int col = 0, row = 0;
      float t[6];
      ASSERT_EQ(pstrJob_getPageXform(c.m, o, 100, 200, k, &col, &row, t), 0);
      // Exact comparison of floats works here because the offsets are small whole numbers, which a
      // float holds without rounding.
      EXPECT_EQ(t[4], c.m[4] - 100.0f * col);
      EXPECT_EQ(t[5], c.m[5] - 200.0f * row);
      got += (got.empty() ? "" : " ") + ("(" + std::to_string(col) + "," + std::to_string(row) + ")");
    }
    EXPECT_EQ(got, c.tiles);
    float t[6];
    // The number just past the last tile must be refused, and the column and row pointers may be
    // null.
    EXPECT_EQ(pstrJob_getPageXform(c.m, o, 100, 200, c.columns * c.rows, nullptr, nullptr, t), -1);
  }
  // The first row of this matrix has two non-zero entries, so an axis would map onto both axes and
  // no tile order exists.
  const float skew[6] = {1, 1, 0, 1, 0, 0};
  KvtPosterOrder o{};
  EXPECT_EQ(pstrJob_getDirection(skew, 2, 2, &o), -1);
}

// At 600 per inch a quarter point is 2.08 units, cut to 2, and half of that is 1. Ten millimetres
// are 236.2 units, cut to 236.
TEST(Poster, CropMarks) {
  const KvtTonboPen p = pstr_selectTonboPen(600, 600);
  EXPECT_EQ(p.lineWidth, 2);
  EXPECT_EQ(p.dash, 40);
  EXPECT_EQ(p.gap, 10);
  EXPECT_EQ(p.halfX, 1);
  EXPECT_EQ(p.lengthX, 236);
  // A resolution of 0 or less never makes the dashes vanish or turn negative.
  for (LONG r : {0L, -300L}) {
    const KvtTonboPen q = pstr_selectTonboPen(r, r);
    EXPECT_EQ(q.dash, 40) << r;
    EXPECT_EQ(q.gap, 10) << r;
  }
  // The dash grows with the resolution: 1200 * 40 / 600 = 80.
  EXPECT_EQ(pstr_selectTonboPen(1200, 1200).dash, 80);
  KvtTonboLine lines[KVT_TONBO_LINES];
  pstr_tonboLines(4800, 6600, p, lines);
  EXPECT_EQ(lines[0].x0, 1);
  // The mark lies one half-width inside the edge, 6600 - 1.
  EXPECT_EQ(lines[0].y0, 6599);
  EXPECT_EQ(lines[0].x1, 237);
  EXPECT_EQ(lines[5].x0, 4799);
  EXPECT_EQ(lines[5].y1, 6599 - 236);
  EXPECT_EQ(lines[8].x0, 2400 - 118);
  EXPECT_EQ(lines[8].x1, 2400 + 118);
}
