// Realized brushes, as both renderers keep them: the block DrvRealizeBrush
// asks the engine for and the drawing calls read back. A header of seven
// 32-bit words, the pattern rows from byte 28 (top row first, each padded to
// four bytes; 16- and 32-bit patterns made 24-bit), the colour table of the
// brush's translation at pattern size + 36. A hatch brush (index below 6)
// carries only its colour table and hatch index.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"

struct KvtRealizedBrush {
  DWORD width;
  DWORD height;
  DWORD format;      // BMF_*, BMF_24BPP after conversion
  DWORD flags;       // the pattern's bitmap flags with BMF_TOPDOWN
  DWORD colorCount;  // entries of the colour table
  DWORD colorTable;  // offset of the colour table from the block's start
  DWORD hatch;
  // The pattern rows follow.
};
static_assert(sizeof(KvtRealizedBrush) == 28);
inline constexpr DWORD KVT_RBRUSH_ROWS = 28;
inline constexpr DWORD KVT_RBRUSH_TABLE_BASE = 36;

// Bytes of one pattern row of a format (0 for a format without one).
DWORD kvtBrush_RowBytes(ULONG format, DWORD width);
// Realizes the brush into a block from the engine; FALSE for a pattern
// format the renderers do not take or when the engine has no memory.
BOOL kvtBrush_Realize(BRUSHOBJ* brush, SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch);
// The brush's colour table and pattern rows.
const ULONG* kvtBrush_Colors(const KvtRealizedBrush* brush);
const BYTE* kvtBrush_Row(const KvtRealizedBrush* brush, DWORD row);
