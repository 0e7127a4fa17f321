// Translation between the finishing positions the user picks (relative to the
// document as read) and the paper edges the device needs (relative to the
// sheet as it leaves the printer), for binding margins, staples and punches.
// The result depends on the orientation and on whether N-up turns the pages.
#pragma once

#include "platform/base/wintypes.h"

// Finishing position record: four 16-bit fields in this order.
struct TransEdgeRecord {
  WORD orientation;    // dmOrientation: 1 portrait, 2 landscape
  WORD pagesPerSheet;  // setting 0x0127: 1, 4, 16 keep pages upright; 2, 8, 32 turn them
  WORD position;       // position code
  WORD edge;           // edge code
};
static_assert(sizeof(TransEdgeRecord) == 8);

// One row of a turn table; a class of TRANSEDGE_END_CLASS ends the table.
struct TransEdgeTurnRow {
  WORD orientation;
  WORD cls;     // 1 upright pages, 2 turned pages
  WORD value2;  // result for TRANSEDGE_DIR_TO_OTHER
  WORD value1;  // result for TRANSEDGE_DIR_TO_EDGE
};

inline constexpr WORD TRANSEDGE_DIR_TO_EDGE = 1;   // position row to edge row
inline constexpr WORD TRANSEDGE_DIR_TO_OTHER = 2;  // edge row back to position row or margin
inline constexpr WORD TRANSEDGE_END_CLASS = 99;

// Every function returns 0 on success and 1 on failure (a null argument, an
// unknown setting, a code in no row, an orientation or class without a row);
// the output is written only on success.

// Binding margin position (0x010B) to binding edge (0x0145).
WORD TransEdge_TranslateMarginToEdge(WORD marginPosition, WORD* edge);

// Position code of the record to its edge code; ddmId 0x0140 selects the
// staple column, 0x0155 the punch column.
WORD TransEdge_TranslatePosToEdge(WORD ddmId, const TransEdgeRecord* record, WORD* edge);

// Edge code of the record back to the position code of ddmId's column.
WORD TransEdge_TranslateOtherToPos(WORD ddmId, const TransEdgeRecord* record, WORD* position);

// Edge code of the record (a binding edge) back to the binding margin position.
WORD TransEdge_TranslateOtherToMargin(const TransEdgeRecord* record, WORD* marginPosition);

// The row search behind the turn tables: the row whose orientation is the
// record's and whose class holds the record's pages per sheet.
WORD local_TransEdge_SearchTable(WORD direction, const TransEdgeTurnRow* rows, const TransEdgeRecord* record,
                                 WORD* out);
