// Fixed tables for the position, edge and margin translations.
#include "core/settings/ddm_margin_edge.h"

#include <cstddef>
#include <iterator>

namespace {

// Marks a cell without a code. Test for it before casting a cell to WORD: as a WORD it becomes
// 0xFFFF, so a record holding 0xFFFF would match it.
constexpr SHORT NO_ROW = -1;
constexpr std::size_t ROWS = 12;

// Columns of the position and edge tables.
constexpr std::size_t COL_STAPLE = 0;
constexpr std::size_t COL_PUNCH = 1;

// The row number links this table to wTblTransEdge, so both must keep the same row order. Codes
// are unique within a column, which lets a search stop at its first match.
constexpr SHORT wTblTransPos[ROWS][2] = {
    {0, 0}, {3, 2}, {5, 3}, {7, 4}, {1, 1}, {4, NO_ROW}, {2, NO_ROW}, {6, NO_ROW},
    {8, NO_ROW}, {9, 5}, {10, NO_ROW}, {11, NO_ROW},
};

constexpr SHORT wTblTransEdge[ROWS][2] = {
    {0x0000, 0x0000}, {0x0101, 0x0101}, {0x0202, 0x0202}, {0x0303, 0x0303},
    {0x0404, 0x0404}, {0x0103, NO_ROW}, {0x0104, NO_ROW}, {0x0204, NO_ROW},
    {0x0203, NO_ROW}, {0x0606, 0x0606}, {0x0707, NO_ROW}, {0x0808, NO_ROW},
};

constexpr WORD P = 1;  // portrait
constexpr WORD L = 2;  // landscape
// A search stops on the class alone, so a table without this last row would be read past its end.
// In the rows below, value2 comes before value1: {P, 2, 2, 3} in row 1 sends position row 1 to
// edge row 3, and edge row 1 back to position row 2.
constexpr TransEdgeTurnRow END = {0, TRANSEDGE_END_CLASS, 0, 0};

// Turn tables of rows 1 to 8: for row r, value1 is the edge row that position
// row r turns into, value2 the position row that edge row r turns back into.
constexpr TransEdgeTurnRow wTblTurn[8][5] = {
    {{P, 1, 1, 1}, {P, 2, 2, 3}, {L, 1, 2, 3}, {L, 2, 1, 1}, END},  // row 1
    {{P, 1, 3, 4}, {P, 2, 4, 1}, {L, 1, 4, 1}, {L, 2, 3, 4}, END},  // row 2
    {{P, 1, 4, 2}, {P, 2, 1, 4}, {L, 1, 1, 4}, {L, 2, 4, 2}, END},  // row 3
    {{P, 1, 2, 3}, {P, 2, 3, 2}, {L, 1, 3, 2}, {L, 2, 2, 3}, END},  // row 4
    {{P, 1, 6, 6}, {P, 2, 5, 5}, {L, 1, 5, 5}, {L, 2, 6, 6}, END},  // row 5
    {{P, 1, 5, 5}, {P, 2, 7, 8}, {L, 1, 7, 8}, {L, 2, 5, 5}, END},  // row 6
    {{P, 1, 7, 7}, {P, 2, 8, 6}, {L, 1, 8, 6}, {L, 2, 7, 7}, END},  // row 7
    {{P, 1, 8, 8}, {P, 2, 6, 7}, {L, 1, 6, 7}, {L, 2, 8, 8}, END},  // row 8
};

// Binding margin position (index) to binding edge.
constexpr WORD wTblMarginToEdge[9] = {0, 3, 4, 3, 2, 1, 1, 4, 2};

// Binding edges 1 to 4 back to the margin position (value2).
constexpr TransEdgeTurnRow wTblEdgeToMargin[4][5] = {
    {{P, 1, 6, 1}, {P, 2, 5, 1}, {L, 1, 5, 1}, {L, 2, 6, 1}, END},  // edge 1
    {{P, 1, 8, 2}, {P, 2, 4, 2}, {L, 1, 4, 2}, {L, 2, 8, 2}, END},  // edge 2
    {{P, 1, 1, 3}, {P, 2, 3, 3}, {L, 1, 3, 3}, {L, 2, 1, 3}, END},  // edge 3
    {{P, 1, 2, 4}, {P, 2, 7, 4}, {L, 1, 7, 4}, {L, 2, 2, 4}, END},  // edge 4
};

// Class 0 means the count, such as 6, belongs to neither class.
WORD pageClass(WORD pagesPerSheet) {
  switch (pagesPerSheet) {
    case 1: case 4: case 16: return 1;
    case 2: case 8: case 32: return 2;
    default: return 0;
  }
}

bool columnOf(WORD ddmId, std::size_t* col) {
  if (ddmId == 0x0140) { *col = COL_STAPLE; return true; }
  if (ddmId == 0x0155) { *col = COL_PUNCH; return true; }
  return false;
}

// Rows 0, 9, 10 and 11 do not turn.
bool turnsWithPage(std::size_t row) { return row >= 1 && row <= 8; }

// Rows 1 to 4 turn only among themselves, as do rows 5 to 8, so a punch code in rows 1 to 4 cannot
// turn into a row without a punch code.
bool turnRow(WORD direction, std::size_t row, const TransEdgeRecord* record, std::size_t* out) {
  // These rows succeed before orientation and page count are looked at, so even 6 pages per sheet
  // is accepted for them.
  if (!turnsWithPage(row)) {
    *out = row;
    return true;
  }
  WORD turned = 0;
  if (local_TransEdge_SearchTable(direction, wTblTurn[row - 1], record, &turned) != 0) return false;
  *out = turned;
  return true;
}

}  // namespace

WORD local_TransEdge_SearchTable(WORD direction, const TransEdgeTurnRow* rows, const TransEdgeRecord* record,
                                 WORD* out) {
  if (rows == nullptr || record == nullptr || out == nullptr) return 1;
  // Needed because the choice of value below treats everything but TRANSEDGE_DIR_TO_EDGE as the
  // other direction.
  if (direction != TRANSEDGE_DIR_TO_EDGE && direction != TRANSEDGE_DIR_TO_OTHER) return 1;
  const WORD cls = pageClass(record->pagesPerSheet);
  for (const TransEdgeTurnRow* r = rows; r->cls != TRANSEDGE_END_CLASS; ++r) {
    // The test against 0 keeps an unlisted page count from matching a row whose class is 0.
    if (r->orientation == record->orientation && cls != 0 && r->cls == cls) {
      *out = direction == TRANSEDGE_DIR_TO_EDGE ? r->value1 : r->value2;
      return 0;
    }
  }
  return 1;
}

WORD TransEdge_TranslateMarginToEdge(WORD marginPosition, WORD* edge) {
  if (edge == nullptr || marginPosition >= std::size(wTblMarginToEdge)) return 1;
  *edge = wTblMarginToEdge[marginPosition];
  return 0;
}

// Finds the row of the position, turns it, then reads the edge from the turned row. Staple
// position 3 in portrait with 2 pages is row 1, turns into row 3 and gives 0x0303.
WORD TransEdge_TranslatePosToEdge(WORD ddmId, const TransEdgeRecord* record, WORD* edge) {
  std::size_t col = 0;
  if (record == nullptr || edge == nullptr || !columnOf(ddmId, &col)) return 1;
  for (std::size_t row = 0; row < ROWS; ++row) {
    if (wTblTransPos[row][col] == NO_ROW || static_cast<WORD>(wTblTransPos[row][col]) != record->position) continue;
    std::size_t turned = 0;
    if (!turnRow(TRANSEDGE_DIR_TO_EDGE, row, record, &turned)) return 1;
    if (wTblTransEdge[turned][col] == NO_ROW) return 1;
    *edge = static_cast<WORD>(wTblTransEdge[turned][col]);
    return 0;
  }
  return 1;
}

// Runs the same steps from the edge table, using value2. Staple edge 0x0303 in portrait with 2
// pages is row 3, turns back into row 1 and gives position 3.
WORD TransEdge_TranslateOtherToPos(WORD ddmId, const TransEdgeRecord* record, WORD* position) {
  std::size_t col = 0;
  if (record == nullptr || position == nullptr || !columnOf(ddmId, &col)) return 1;
  for (std::size_t row = 0; row < ROWS; ++row) {
    if (wTblTransEdge[row][col] == NO_ROW || static_cast<WORD>(wTblTransEdge[row][col]) != record->edge) continue;
    std::size_t turned = 0;
    if (!turnRow(TRANSEDGE_DIR_TO_OTHER, row, record, &turned)) return 1;
    if (wTblTransPos[turned][col] == NO_ROW) return 1;
    *position = static_cast<WORD>(wTblTransPos[turned][col]);
    return 0;
  }
  return 1;
}

// Two margin positions share each edge, and orientation and page class pick one. Edge 1 in
// portrait gives 6 with 1 page and 5 with 2 pages.
WORD TransEdge_TranslateOtherToMargin(const TransEdgeRecord* record, WORD* marginPosition) {
  if (record == nullptr || marginPosition == nullptr) return 1;
  // Edge 0 needs no orientation or page class, and must be handled before edge - 1 is used as an
  // index.
  if (record->edge == 0) {
    *marginPosition = 0;
    return 0;
  }
  if (record->edge > std::size(wTblEdgeToMargin)) return 1;
  return local_TransEdge_SearchTable(TRANSEDGE_DIR_TO_OTHER, wTblEdgeToMargin[record->edge - 1], record,
                                     marginPosition);
}
