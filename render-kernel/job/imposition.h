// Page order of booklets and tile order of posters: which stored page goes
// on which side of which surface, how a long booklet is cut into parts, in
// which order a poster's tiles come and where each tile's window lies, and
// the crop marks drawn around a tile. Pure functions of their arguments.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr int KVT_BOOKLET_NO_PAGE = -100;

// 1 when the part from first to last holds all its pages (4 per sheet, two
// fewer when a cover that cannot take two sides starts the book), 2 when the
// parts have no fixed size (sheets 0) or the part is not full yet.
int booklet_checkSession(int first, int last, DWORD sheetsPerPart, BOOL cover);

struct KvtBookletPart {
  int first;
  int last;
};
// Parts of a book of n pages cut into equal runs of sheets, at most
// sheetsPerPart each (0: the whole book is one part). Fills at most capacity
// entries when a list is given (from its end in reverse order); the number of
// parts.
int booklet_getBookletPartitionList(int pages, BOOL reverse, DWORD sheetsPerPart, KvtBookletPart* list, int capacity);
int booklet_getNumOfPaperSurfaces(int first, int last, BOOL cover);
// The page on a side (0 left, 1 right) of surface i of the part, or
// KVT_BOOKLET_NO_PAGE past the part's last page.
int booklet_getLogicalPage(int first, int last, int surface, DWORD binding, int side, BOOL flip, BOOL cover);

// Tile order of a poster, from its matrix (m11, m12, m21, m22, dx, dy).
struct KvtPosterOrder {
  WORD columns;
  WORD rows;
  BOOL columnFastest;
  SHORT startColumn;
  SHORT endColumn;
  SHORT columnStep;
  SHORT startRow;
  SHORT endRow;
  SHORT rowStep;
};
// -1 unless the matrix maps each axis onto exactly one axis.
int pstrJob_getDirection(const float matrix[6], WORD columns, WORD rows, KvtPosterOrder* out);
// The column and row of tile k, and its matrix: the poster matrix moved by
// the tile's window (tile sizes in the matrix's units). -1 for k past the tiles.
int pstrJob_getPageXform(const float poster[6], const KvtPosterOrder& order, float tileWidth, float tileHeight, int k,
                         int* column, int* row, float out[6]);

// Crop marks of a tile W x H device units at the layout's resolutions.
struct KvtTonboPen {
  LONG lineWidth;
  LONG dash;
  LONG gap;
  LONG halfX;
  LONG halfY;
  LONG lengthX;  // 10 mm
  LONG lengthY;
};
// Resolutions of 0 or less count as 600.
KvtTonboPen pstr_selectTonboPen(LONG xResolution, LONG yResolution);
struct KvtTonboLine {
  LONG x0, y0, x1, y1;
};
inline constexpr int KVT_TONBO_LINES = 12;
void pstr_tonboLines(LONG width, LONG height, const KvtTonboPen& pen, KvtTonboLine out[KVT_TONBO_LINES]);
