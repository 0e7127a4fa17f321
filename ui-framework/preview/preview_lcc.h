// The colour-adjustment preview (a 256-colour sample picture whose colour
// table is recoloured per object range with the printing path's lightness,
// chroma and contrast transform; the pixels never change) and the margin and
// booklet icons. Pure parts: the ranges and settings as data, the
// conversion of a colour table, the icon choice.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// Object kinds: 0 text, 1 graphics, 2 image, 3 all objects.
struct LccRange {
  WORD kind;
  WORD first;
  WORD last;  // 0 ends ObjectData
};
// Per object (DDM 1314 = 1): image 2-97, text 98-113, graphics 114-127, then the end entry.
extern const LccRange kLccObjectData[4];
extern const LccRange kLccAllData[1];

// The lightness, chroma and contrast settings of a kind.
struct LccIds {
  WORD lightness, chroma, contrast;
};
extern const LccIds kLccIds[4];  // by kind: text, graphics, image, all
inline constexpr WORD LCC_DDM_PER_OBJECT = 1314;
inline constexpr WORD LCC_DDM_COLOR_MODE = 270;
inline constexpr WORD LCC_DDM_271 = 271;
inline constexpr UINT LCC_BITMAP_ID = 373;

// Seven u16 fields in this order.
struct LccConvRecord {
  WORD first;
  WORD last;
  WORD lightness;  // signed values as u16
  WORD chroma;
  WORD contrast;
  WORD colorMode;  // 1: black and white
  WORD ddm271;
};

// A reader of one number setting (signed settings as their signed value): 0, or 3.
using LccReader = WORD (*)(void* context, WORD id, LONG* value);

// The kind's three settings, 270 and 271: 0, 6 (kind above 3), 3, 1.
WORD GetLCCValue(WORD kind, LccReader read, void* context, LccConvRecord* out);

// A bitmap's colour-table facts (from biClrUsed, or 2^bits when 0), checked
// against its length: false unless a whole 40-byte header and colour table lie inside.
struct LccTable {
  DWORD colours = 0;
  std::size_t headerBytes = 0;  // header + colour table
};
bool lcc_CheckHeader(const BYTE* dib, std::size_t size, LccTable* out);

// Converts the entries first..last of the resource's colour table into the
// working header's table (the fourth byte of each entry kept): from the
// resource's own colours every time. 0, 1 (argument missing, or the range
// outside either table), 2 (no memory).
WORD ChangeInfoHeaderLCC(const LccConvRecord* record, BYTE* working, std::size_t workingSize, const BYTE* resource,
                         std::size_t resourceSize);

// The ranges of the settings (DDM 1314 = 1: per object), each read and
// converted in order; the first failure is the result.
WORD lcc_ConvertAll(LccReader read, void* context, BYTE* working, std::size_t workingSize, const BYTE* resource,
                    std::size_t resourceSize);

// ---- Margin and booklet icons ----------------------------------------------------------

// The icon of the margin dialog's controls 1199 and 1205 for the rotation
// (437) and margin setting (267): 1 found, 0 not (another value or control).
int GetIconID(WORD rotation, WORD margin, int controlId, UINT* iconId);
// The poster/booklet dialog's icons (1531; every other control the 1508 column). 0 only without an out pointer.
int GetBookletIconID(DWORD bookletFlag, DWORD direction, int controlId, UINT* iconId);
