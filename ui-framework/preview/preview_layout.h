// The layout picture's parts: from the layout settings to the list of bitmaps
// and their places, bottom layer first, before any bitmap is loaded. Each layer
// is a row {maker, condition, digits, table}: the first row of a maker whose
// condition holds computes an index digit by digit into its table.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// The layout settings, in the order they are read.
struct LayoutOption {
  WORD nupOrientation = 0;     // 294: 0 as the document, 1 portrait, 2 landscape
  WORD orientation = 1;        // 7
  WORD paperOrientation = 1;   // derived: bmp_DerivePaperOrientation
  DWORD collate = 0;           // 1 when 18 is 1
  WORD duplex = 1;             // 16: 1 simplex, 2, 3 the binding edges
  WORD colorMode = 0;          // 270: 1 black and white
  DWORD addedSheets = 0;       // 1313
  WORD pagesPerSheet = 1;      // 295
  WORD nupType = 0;            // 264
  DWORD ddm1337 = 0;
  WORD composition = 0;        // 321: 0 none, 1 poster, 2 booklet
  WORD posterDivision = 0x202; // 296
  DWORD posterLines = 0;       // 1285
  const WCHAR* stamp = nullptr;// 297
  WORD staple = 0;             // 320: 0 none, 1 to 11
  WORD punch = 0;              // 341: 0 none, 1 to 5
  WORD paperSize = 9;          // 8
  WORD bookletDirection = 0;   // 322
  BYTE bookletPartition = 0;   // 446
  BYTE rotation = 0;           // 437: 0 to 3
  BYTE addedSheetKind = 0;     // 441
  BYTE punchVariant = 0;       // 445: 0 to 2
  DWORD bookletStaple = 0;
  BYTE ddm332 = 0;
  BYTE ddm458 = 2;
  WORD ddm404 = 0;
  DWORD ddm1340 = 0;
  WORD ddm405 = 0;
  WORD ddm406 = 0;
  BYTE ddm339 = 0;
  DWORD mixedSizes = 0;        // 1330
  BYTE foldingKind = 0;        // 448
  BYTE foldingOption = 0;      // 449
  BYTE foldingOption2 = 0;     // 450
  DWORD imageMerging = 0;      // first non-zero of 1296..1301
};

// Portrait documents go on landscape paper at 2, 8 and 32 pages per sheet.
constexpr WORD bmp_DerivePaperOrientation(WORD orientation, WORD pagesPerSheet) {
  const bool square = pagesPerSheet == 1 || pagesPerSheet == 4 || pagesPerSheet == 16;
  if (orientation == 1) return square ? 1 : 2;
  return square ? 2 : 1;
}

// One part: a bitmap of the resource file at (x, y) of the picture control.
// Source 1 and 3 name the builder's instance, others the bitmap instance.
struct LayoutPart {
  DWORD id;
  BYTE x, y, source;
};

struct LayoutTable {
  const LayoutPart* entries;
  std::size_t count;
};

// Room for the longest picture: a long poster with every layer and icon.
inline constexpr std::size_t LAYOUT_PARTS_MAX = 16;
struct LayoutParts {
  LayoutPart part[LAYOUT_PARTS_MAX] = {};
  std::size_t count = 0;
};

enum class LayoutMaker : BYTE {
  Paper, PageImage, Color, ManyUpImage, BackPageImage, BackColor, Ground, Staple, Punch,
  PosterPages, PosterLines, PosterPages2,
  BookletPartition, BookletPartitionStaple, BookletPage, BookletReversePage, BookletColor, BookletStaple,
};

enum class LayoutRowKind : BYTE {
  Table,           // index into the table; ID 0 adds nothing
  OutsideTable,    // the settings have no entry: the maker answers 1
  NormalSequence,  // the whole normal sequence in this layer's place
};

struct LayoutRow {
  LayoutMaker maker;
  bool (*condition)(const LayoutOption&);
  // false when a digit's value is outside the listed ones.
  bool (*digits)(const LayoutOption&, DWORD* index);
  LayoutTable table;
  LayoutRowKind kind = LayoutRowKind::Table;
};

struct LayoutRows {
  const LayoutRow* rows;
  std::size_t count;
};

LayoutRows bmp_LayoutNormalRows();
LayoutRows bmp_LayoutPosterRows();
LayoutRows bmp_LayoutBookletRows();

// Runs one maker: its first row whose condition holds. 0, or 1 when a value
// is outside its table or the parts list is full (nothing added).
WORD bmp_RunLayoutMaker(const LayoutRows& rows, LayoutMaker maker, const LayoutOption& option, LayoutParts* parts);

// The page composition's sequence (icons apart): every maker runs even after
// an earlier one failed; the last non-zero result, 3 for an unknown
// composition.
WORD bmp_MakeLayoutSequence(const LayoutOption& option, LayoutParts* parts);

// The tables by name, for tests and the tooltips.
LayoutTable bmp_LayoutTable(const char* name);

// What the icon column needs beyond the settings: whether the settings make a
// fax job, and whether the model has capability bit 0x8000000 (the newer
// added-sheet icons).
struct LayoutIconFlags {
  bool fax = false;
  bool addPaperEx = false;
};

// The icon column after the sequence: all six icons run, the last non-zero
// result (1: a value outside its table, or the list full).
WORD bmp_MakeLayoutIcons(const LayoutOption& option, const LayoutIconFlags& flags, LayoutParts* parts);
// The whole picture's parts: the sequence, then, when it succeeded, the icons.
WORD bmp_MakeLayoutParts(const LayoutOption& option, const LayoutIconFlags& flags, LayoutParts* parts);
