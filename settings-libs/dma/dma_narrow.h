// The blocks of the build with 8-bit strings (qrvtwedm): byte-packed item
// tables derived from the driver's wide tables, and the engine layout over
// them.
//
// The derivation keeps every item of the wide tables in its range and order
// and moves only offsets and sizes:
// - the public devmode part is the 8-bit DEVMODE: each field keeps its place
//   and the bytes between fields, the two names shrink to 32 bytes and the
//   part ends at 148 (the panning fields of the wide form have no items);
// - the private devmode part, NonDevDat and the printer data are packed: the
//   fields follow each other in their wide order with no bytes between them.
//   The private part then ends at 929, where NonDevDat begins;
// - strings keep half their bytes (the one 8-bit string of the wide form,
//   DDM 0x0149, keeps its 49), a LOGFONT record becomes the 50-byte 16-bit
//   form (five 16-bit values, eight bytes, a 32-byte face name), a LOGFONT
//   member moves with it, type-10 values and type-1 values outside the
//   bit-flag ranges are 16 bits, everything else keeps its width;
// - fields that share bytes in the wide form (a value inside a wider one)
//   share them in the same way here.
#pragma once

#include <cstddef>

#include "core/settings/ddm_value.h"
#include "platform/base/wintypes.h"

#pragma pack(push, 1)
// One item: {ID, type, API type, offset, size}, 14 bytes.
struct DmaNarrowItem {
  WORD id;  // 0 ends a range's items
  WORD type;
  WORD apiType;
  DWORD offset;
  DWORD size;  // bytes of a string or LOGFONT field, else 0
};
// One range: {block kind, first ID, last ID, first item}, 10 bytes. The item
// table is named by the index of its first row in dmaNarrow_Items().
struct DmaNarrowRange {
  WORD kind;
  WORD firstId;
  WORD lastId;
  DWORD firstItem;
};
#pragma pack(pop)
static_assert(sizeof(DmaNarrowItem) == 14);
static_assert(offsetof(DmaNarrowItem, offset) == 6 && offsetof(DmaNarrowItem, size) == 10);
static_assert(sizeof(DmaNarrowRange) == 10);
static_assert(offsetof(DmaNarrowRange, firstItem) == 6);

inline constexpr DWORD DMA_NARROW_DEVMODE_PUBLIC_SIZE = 148;
inline constexpr DWORD DMA_NARROW_NONDEVDAT_OFFSET = 929;
inline constexpr DWORD DMA_NARROW_LOGFONT_SIZE = 50;

// The ranges (the last row has no items: firstItem is the item count) and
// every item row with the terminator of each range.
const DmaNarrowRange* dmaNarrow_Ranges(std::size_t* count);
const DmaNarrowItem* dmaNarrow_Items(std::size_t* count);

// Bytes of a block kind: NonDevDat and the printer data as packed; for the
// devmode the part before NonDevDat (929).
DWORD dmaNarrow_BlockSize(WORD kind);
// The full 8-bit devmode: its 929 bytes followed by NonDevDat.
DWORD dmaNarrow_FullDevmodeSize();

// Where a field at a wide offset of a block lies in the 8-bit block.
DWORD dmaNarrow_MapOffset(WORD kind, DWORD wideOffset);

// The engine's layout over the 8-bit blocks.
const DdmLayout& dmaNarrow_Layout();
