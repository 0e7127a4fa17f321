// Position, edge and margin translation.
#include <gtest/gtest.h>

#include "core/settings/ddm_margin_edge.h"

namespace {

constexpr WORD kStaple = 0x0140;
constexpr WORD kPunch = 0x0155;

// When status is 1, the edge column is not compared; the output must then keep its starting value.
struct PosCase {
  WORD id;
  WORD orientation;
  WORD pages;
  WORD position;
  WORD status;
  WORD edge;
};

// Each row is traced through position row, turn and edge row. Staple position 5 in landscape with
// 8 pages is row 2, whose class 2 entry has value1 4, and row 4 holds 0x0404.
TEST(TransEdge, PositionToEdge) {
  const PosCase cases[] = {
      {kStaple, 1, 2, 3, 0, 0x0303},   // row 1 turns into row 3
      {kStaple, 1, 1, 3, 0, 0x0101},   // upright pages keep row 1
      {kStaple, 2, 4, 3, 0, 0x0303},   // landscape, upright: row 3
      {kStaple, 2, 8, 5, 0, 0x0404},   // row 2 to row 4
      {kStaple, 1, 16, 4, 0, 0x0104},  // row 5 to row 6
      {kStaple, 2, 32, 8, 0, 0x0203},  // row 8 stays
      {kStaple, 1, 2, 0, 0, 0x0000},
      {kStaple, 2, 2, 11, 0, 0x0808},
      {kPunch, 1, 1, 5, 0, 0x0606},
      {kPunch, 2, 2, 5, 0, 0x0606},
      {kPunch, 2, 6, 5, 0, 0x0606},  // row 9 does not turn
      {kPunch, 1, 2, 2, 0, 0x0303},
      {kPunch, 1, 1, 6, 1, 0},       // no such punch row
      {kStaple, 1, 6, 3, 1, 0},      // six pages: no class
      {kStaple, 3, 1, 3, 1, 0},      // unknown orientation
      {kStaple, 1, 1, 12, 1, 0},
      {0x010B, 1, 1, 3, 1, 0},       // not a position setting
  };
  for (const PosCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " o" << c.orientation << " p" << c.pages << " pos"
                                    << c.position);
    const TransEdgeRecord rec = {c.orientation, c.pages, c.position, 0};
    // 0xBEEF is no edge code in the tables, so a write on a failed call would show.
    WORD edge = 0xBEEF;
    EXPECT_EQ(TransEdge_TranslatePosToEdge(c.id, &rec, &edge), c.status);
    EXPECT_EQ(edge, c.status == 0 ? c.edge : 0xBEEF);
  }
}

// Holds because value1 and value2 of the turn tables are inverse mappings for the same orientation
// and class. Changing one number in a turn row without its counterpart breaks this.
TEST(TransEdge, EdgeBackToPositionRoundTrips) {
  for (WORD id : {kStaple, kPunch}) {
    for (WORD orientation : {1, 2}) {
      for (WORD pages : {1, 2, 4, 8, 16, 32}) {
        for (WORD pos = 0; pos <= 11; ++pos) {
          TransEdgeRecord rec = {orientation, pages, pos, 0};
          WORD edge = 0;
          // The punch column has codes 0 to 5 only, so punch positions 6 to 11 are skipped here.
          if (TransEdge_TranslatePosToEdge(id, &rec, &edge) != 0) continue;
          rec.edge = edge;
          // Overwritten so that the position can come back only from the edge.
          rec.position = 0xFFFF;
          WORD back = 0xBEEF;
          ASSERT_EQ(TransEdge_TranslateOtherToPos(id, &rec, &back), 0);
          EXPECT_EQ(back, pos) << id << " " << orientation << " " << pages << " edge " << edge;
        }
      }
    }
  }
}

TEST(TransEdge, Margins) {
  const WORD edges[] = {0, 3, 4, 3, 2, 1, 1, 4, 2};
  for (WORD m = 0; m < 9; ++m) {
    WORD edge = 0xBEEF;
    ASSERT_EQ(TransEdge_TranslateMarginToEdge(m, &edge), 0);
    EXPECT_EQ(edge, edges[m]);
  }
  WORD edge = 0xBEEF;
  // 9 is the first index past the table.
  EXPECT_EQ(TransEdge_TranslateMarginToEdge(9, &edge), 1);
  EXPECT_EQ(edge, 0xBEEF);
  EXPECT_EQ(TransEdge_TranslateMarginToEdge(0, nullptr), 1);

  struct Back {
    WORD orientation, pages, edge, margin;
  };
  // Covers both classes in both orientations. Back{1, 2, 1, 5} is portrait with 2 pages, so edge 1
  // takes its {P, 2, 5, 1} row and gives margin 5. The last case shows edge 0 succeeding with 6
  // pages, which have no class.
  for (const Back& c : {Back{1, 1, 1, 6}, Back{1, 2, 1, 5}, Back{2, 4, 1, 5}, Back{2, 8, 1, 6}, Back{1, 16, 2, 8},
                        Back{1, 32, 2, 4}, Back{1, 1, 3, 1}, Back{2, 1, 3, 3}, Back{1, 2, 4, 7}, Back{2, 2, 4, 2},
                        Back{2, 6, 0, 0}}) {
    const TransEdgeRecord rec = {c.orientation, c.pages, 0, c.edge};
    WORD margin = 0xBEEF;
    ASSERT_EQ(TransEdge_TranslateOtherToMargin(&rec, &margin), 0) << c.edge;
    EXPECT_EQ(margin, c.margin);
  }
  // The three failures are a page count without a class, an edge above 4 and an orientation
  // without a row. Orientation 0 equals that of the END row, but the search stops there before
  // comparing it.
  for (const TransEdgeRecord& rec : {TransEdgeRecord{1, 6, 0, 1}, TransEdgeRecord{1, 1, 0, 5}, TransEdgeRecord{0, 1, 0, 2}}) {
    WORD margin = 0xBEEF;
    EXPECT_EQ(TransEdge_TranslateOtherToMargin(&rec, &margin), 1);
    EXPECT_EQ(margin, 0xBEEF);
  }
  EXPECT_EQ(TransEdge_TranslateOtherToMargin(nullptr, &edge), 1);
}

// The row after the end marker would match the upright record, so reaching it would turn the
// expected failure into a success. The first row also pins the field order: 20 is value2 and 10 is
// value1.
TEST(TransEdge, SearchTableEndsAtClass99) {
  const TransEdgeTurnRow rows[] = {{1, 2, 20, 10}, {0, TRANSEDGE_END_CLASS, 0, 0}, {1, 1, 99, 99}};
  const TransEdgeRecord upright = {1, 4, 0, 0};
  const TransEdgeRecord turned = {1, 8, 0, 0};
  WORD out = 0;
  EXPECT_EQ(local_TransEdge_SearchTable(TRANSEDGE_DIR_TO_EDGE, rows, &upright, &out), 1);
  ASSERT_EQ(local_TransEdge_SearchTable(TRANSEDGE_DIR_TO_EDGE, rows, &turned, &out), 0);
  EXPECT_EQ(out, 10);
  ASSERT_EQ(local_TransEdge_SearchTable(TRANSEDGE_DIR_TO_OTHER, rows, &turned, &out), 0);
  EXPECT_EQ(out, 20);
}

}  // namespace
