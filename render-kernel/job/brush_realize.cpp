// Realized brushes.
#include "render-kernel/job/brush_realize.h"

#include <cstring>

#include "platform/engine/engine.h"

namespace {
// Turns the engine's pattern bitmap, colour translation and hatch index into one self-contained
// block, and reads that block back. kvtBrush_Realize sizes the block, has the engine allocate it,
// then fills in rows, colour table and header. The two readers find their data from the header
// alone, so kvtBrush_RowBytes must give the same row size when writing and reading. That holds
// because 16- and 32-bit formats count as 24 bits here, the size their pixels are stored in; 0
// marks a format that is refused.
DWORD bitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: return 24;
    default: return 0;
  }
}

// One 16- or 32-bit pixel through the translation, as blue, green, red.
void putTranslated(BYTE* out, ULONG pixel, XLATEOBJ* xlate) {
  const ULONG c = xlate != nullptr ? XLATEOBJ_iXlate(xlate, pixel) : pixel;
  out[0] = static_cast<BYTE>(c);
  out[1] = static_cast<BYTE>(c >> 8);
  out[2] = static_cast<BYTE>(c >> 16);
}
}  // namespace

DWORD kvtBrush_RowBytes(ULONG format, DWORD width) {
  // Rounded up to whole 32-bit words: 9 pixels of 24 bits are 216 bits, so 247 / 32 = 7 words, 28
  // bytes.
  const ULONGLONG bits = ULONGLONG{width} * bitsPerPixel(format);
  return static_cast<DWORD>((bits + 31) / 32 * 4);
}

BOOL kvtBrush_Realize(BRUSHOBJ* brush, SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch) {
  if (brush == nullptr) return FALSE;
  const bool isHatch = hatch < HS_DDI_MAX;
  DWORD rowBytes = 0, height = 0;
  if (!isHatch) {
    // Sizes must be positive before they are cast to DWORD below.
    if (pattern == nullptr || bitsPerPixel(pattern->iBitmapFormat) == 0 || pattern->sizlBitmap.cx <= 0 ||
        pattern->sizlBitmap.cy <= 0) {
      return FALSE;
    }
    rowBytes = kvtBrush_RowBytes(pattern->iBitmapFormat, static_cast<DWORD>(pattern->sizlBitmap.cx));
    height = static_cast<DWORD>(pattern->sizlBitmap.cy);
  }
  const ULONGLONG patternBytes = ULONGLONG{rowBytes} * height;
  // Without a translation table the count stays 0 and kvtBrush_Colors answers null.
  const DWORD colors = xlate != nullptr && (xlate->flXlate & XO_TABLE) ? xlate->cEntries : 0;
  const ULONGLONG total = patternBytes + ULONGLONG{colors} * 4 + KVT_RBRUSH_TABLE_BASE;
  if (total > 0x7FFFFFFF) return FALSE;
  auto* block = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(brush, static_cast<ULONG>(total)));
  if (block == nullptr) return FALSE;
  // Clears the row padding and the 8 bytes between the last row and the colour table.
  std::memset(block, 0, static_cast<std::size_t>(total));
  KvtRealizedBrush header{};
  header.colorCount = colors;
  // An 8 x 8 pattern of 1 bit has 8 rows of 4 bytes, so its table starts at 32 + 36 = 68.
  header.colorTable = static_cast<DWORD>(patternBytes + KVT_RBRUSH_TABLE_BASE);
  header.hatch = hatch;
  if (colors != 0) std::memcpy(block + header.colorTable, xlate->pulXlate, std::size_t{colors} * 4);
  if (!isHatch) {
    header.width = static_cast<DWORD>(pattern->sizlBitmap.cx);
    header.height = height;
    header.format = pattern->iBitmapFormat;
    header.flags = pattern->fjBitmap | BMF_TOPDOWN;
    BYTE* rows = block + KVT_RBRUSH_ROWS;
    const auto* source = static_cast<const BYTE*>(pattern->pvScan0);
    const ULONG format = pattern->iBitmapFormat;
    // lDelta is signed, so a bottom-up bitmap is also walked from its top row; hence BMF_TOPDOWN
    // in the flags.
    for (DWORD y = 0; y < height; ++y, rows += rowBytes, source += pattern->lDelta) {
      if (format == BMF_16BPP || format == BMF_32BPP || format == BMF_24BPP) {
        for (DWORD x = 0; x < header.width; ++x) {
          BYTE* out = rows + x * 3;
          if (format == BMF_24BPP) {
            std::memcpy(out, source + x * 3, 3);
          } else if (format == BMF_16BPP) {
            putTranslated(out, ULONG{source[x * 2]} | (ULONG{source[x * 2 + 1]} << 8), xlate);
          } else {
            ULONG pixel = 0;
            std::memcpy(&pixel, source + x * 4, 4);
            putTranslated(out, pixel, xlate);
          }
        }
      } else {
        // Indexed rows keep their pixel indexes; the translated colours are in the table.
        std::memcpy(rows, source, rowBytes);
      }
    }
    if (format == BMF_16BPP || format == BMF_32BPP) header.format = BMF_24BPP;
  }
  std::memcpy(block, &header, sizeof header);
  return TRUE;
}

const ULONG* kvtBrush_Colors(const KvtRealizedBrush* brush) {
  if (brush == nullptr || brush->colorCount == 0) return nullptr;
  return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(brush) + brush->colorTable);
}

const BYTE* kvtBrush_Row(const KvtRealizedBrush* brush, DWORD row) {
  // A hatch brush has height 0, so every row number gives null.
  if (brush == nullptr || row >= brush->height) return nullptr;
  return reinterpret_cast<const BYTE*>(brush) + KVT_RBRUSH_ROWS +
         std::size_t{row} * kvtBrush_RowBytes(brush->format, brush->width);
}
