/*
 * Works out which page falls on which side of a folded booklet, and how a poster is split into
 * tiles with crop marks. A book's page count is first cut into parts; a part's first and last
 * page, counted from 0, give its number of surfaces, and that number drives the page lookup for
 * each side. For a poster, the matrix is turned into a tile order once, and each tile number is
 * resolved through it into a column, a row and a shifted matrix. The pen, sized from the
 * resolution, supplies the insets and lengths of the crop lines.
 */
#include "render-kernel/job/imposition.h"

int booklet_checkSession(int first, int last, DWORD sheetsPerPart, BOOL cover) {
  if (sheetsPerPart == 0) return 2;
  long long pages = 4LL * sheetsPerPart;
  if (cover && first == 0) pages -= 2;
  return static_cast<long long>(last) - first + 1 >= pages ? 1 : 2;
}

int booklet_getBookletPartitionList(int pages, BOOL reverse, DWORD sheetsPerPart, KvtBookletPart* list, int capacity) {
  if (pages <= 0) return 0;
  const long long sheets = (pages + 3LL) / 4;
  // No sheet count per part: the whole book is one part.
  const long long s = sheetsPerPart == 0 ? sheets : sheetsPerPart;
  const long long parts = (sheets + s - 1) / s;
  if (list == nullptr) return static_cast<int>(parts);
  long long start = 0;
  for (long long i = 0; i < parts; ++i) {
    // Sheets that do not divide evenly go one each to the earliest parts. 20 pages at 2 sheets per
    // part are 5 sheets in 3 parts: 8, 8 and 4 pages.
    const long long count = (sheets / parts) * 4 + (i < sheets % parts ? 4 : 0);
    long long end = start + count - 1;
    if (end > pages - 1) end = pages - 1;
    const long long slot = reverse ? parts - 1 - i : i;
    // Parts beyond capacity are skipped, yet the return value still counts them. In reverse order
    // the skipped ones are the book's first parts.
    if (slot < capacity) list[slot] = {static_cast<int>(start), static_cast<int>(end)};
    start += count;
  }
  return static_cast<int>(parts);
}

// The page count is rounded up to whole sheets of two surfaces; a cover takes one surface away.
// Pages 0 to 5 give 4 surfaces, or 3 with a cover.
int booklet_getNumOfPaperSurfaces(int first, int last, BOOL cover) {
  if (cover && first == 0) return ((last + 6) / 4) * 2 - 1;
  return ((last - first + 4) / 4) * 2;
}

int booklet_getLogicalPage(int first, int last, int i, DWORD binding, int side, BOOL flip, BOOL cover) {
  const int num = booklet_getNumOfPaperSurfaces(first, last, cover);
  const bool right = side == 1;
  const bool bind1 = binding == 1;
  int page = 0;
  if (flip) {
    const bool turned = ((first == 0 && cover && i != 0) != ((i & 1) != 0)) != bind1;
    // Surfaces run from the outside in, pairing page i from the front with page i from the back.
    // For pages 0 to 7, surface 0 holds 7 and 0.
    page = turned != right ? first + 2 * num - i - 1 : first + i;
  } else {
    const int j = (first == 0 && cover && num == i + 1) ? i + 1 : i;
    // Without flip, surfaces run from the middle outwards: 3 and 4 first for pages 0 to 7.
    page = (((j & 1) != 0) != bind1) != right ? first + num - i - 1 : first + num + i;
  }
  return page > last ? KVT_BOOKLET_NO_PAGE : page;
}

int pstrJob_getDirection(const float m[6], WORD columns, WORD rows, KvtPosterOrder* out) {
  if (out == nullptr || columns == 0 || rows == 0) return -1;
  const bool a = m[0] != 0, b = m[1] != 0, c = m[2] != 0, d = m[3] != 0;
  if (a == b || c == d) return -1;
  KvtPosterOrder o{};
  o.columns = columns;
  o.rows = rows;
  o.columnFastest = TRUE;
  o.columnStep = 1;
  o.rowStep = -1;
  if ((m[1] > 0 && m[2] > 0) || (m[1] < 0 && m[2] < 0)) {
    o.columnFastest = FALSE;
    o.rowStep = 1;
  }
  o.startColumn = 0;
  o.endColumn = static_cast<SHORT>(columns - 1);
  o.startRow = o.rowStep < 0 ? static_cast<SHORT>(rows - 1) : 0;
  o.endRow = o.rowStep < 0 ? 0 : static_cast<SHORT>(rows - 1);
  *out = o;
  return 0;
}

int pstrJob_getPageXform(const float poster[6], const KvtPosterOrder& o, float tileWidth, float tileHeight, int k,
                         int* column, int* row, float out[6]) {
  if (k < 0 || k >= o.columns * o.rows || o.columns == 0 || o.rows == 0) return -1;
  // With 2 columns and 2 rows, column fastest from the last row, tile 3 has ci 1 and ri 1, hence
  // column 1, row 0.
  const int ci = o.columnFastest ? k % o.columns : k / o.rows;
  const int ri = o.columnFastest ? k / o.columns : k % o.rows;
  const int c = o.startColumn + o.columnStep * ci;
  const int r = o.startRow + o.rowStep * ri;
  if (column) *column = c;
  if (row) *row = r;
  for (int i = 0; i < 4; ++i) out[i] = poster[i];
  out[4] = poster[4] - static_cast<float>(c) * tileWidth;
  out[5] = poster[5] - static_cast<float>(r) * tileHeight;
  return 0;
}

KvtTonboPen pstr_selectTonboPen(LONG xResolution, LONG yResolution) {
  const LONG xr = xResolution > 0 ? xResolution : 600;
  const LONG yr = yResolution > 0 ? yResolution : 600;
  KvtTonboPen p{};
  // 0.25 point in whole device units each way.
  const LONG wx = static_cast<LONG>(25.0 / 100.0 * xr / 72.0);
  const LONG wy = static_cast<LONG>(25.0 / 100.0 * yr / 72.0);
  // Adding 1.999 before halving rounds half the width up: 1 and 2 both give 1, and 3 gives 2.
  p.halfX = static_cast<LONG>((wx + 1.999) / 2);
  p.halfY = static_cast<LONG>((wy + 1.999) / 2);
  p.lengthX = static_cast<LONG>(10.0 * xr / 25.4);
  p.lengthY = static_cast<LONG>(10.0 * yr / 25.4);
  p.lineWidth = (wx + wy + 1) / 2;
  // The dashes follow the layout's resolution, never a print quality of 0 or less.
  p.dash = xr * 40 / 600;
  p.gap = xr * 10 / 600;
  return p;
}

void pstr_tonboLines(LONG W, LONG H, const KvtTonboPen& p, KvtTonboLine out[KVT_TONBO_LINES]) {
  // Lines are inset by half the pen width so their full thickness stays inside the tile.
  const LONG kx = p.halfX, L = p.lengthX, Ly = p.lengthY;
  const LONG yb = H - p.halfY, yt = p.halfY;
  const KvtTonboLine lines[KVT_TONBO_LINES] = {
      {kx, yb, kx + L, yb},         {kx, yb, kx, yb - Ly},        {kx, yt, kx + L, yt},
      {kx, yt, kx, Ly + yt},        {W - kx, yb, W - kx - L, yb}, {W - kx, yb, W - kx, yb - Ly},
      {W - kx, yt, W - kx - L, yt}, {W - kx, yt, W - kx, Ly + yt}, {W / 2 - L / 2, yb, W / 2 + L / 2, yb},
      {W / 2 - L / 2, yt, W / 2 + L / 2, yt}, {kx, H / 2 + Ly / 2, kx, H / 2 - Ly / 2},
      {W - kx, H / 2 + Ly / 2, W - kx, H / 2 - Ly / 2},
  };
  for (int i = 0; i < KVT_TONBO_LINES; ++i) out[i] = lines[i];
}
