// The item tables behind the settings layer: for every DDM ID the block that
// holds it, the byte offset, the value type and the capacity; the range table
// that picks an item table by ID; the masks of the bit-flag IDs and the rows
// whose reading or writing differs from the plain table rule.
//
// One set of tables serves every module that reads settings by DDM ID.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>

#include "core/settings/ddm_blocks.h"
#include "platform/base/wintypes.h"

// Value types of an item.
inline constexpr WORD DDM_TYPE_NONE = 0;     // no exposed type
inline constexpr WORD DDM_TYPE_FLAG = 1;     // a bit of a flag word, or a whole 32-bit boolean
inline constexpr WORD DDM_TYPE_SHORT = 2;    // signed 16-bit
inline constexpr WORD DDM_TYPE_WORD = 3;     // unsigned 16-bit
inline constexpr WORD DDM_TYPE_LONG = 4;     // signed 32-bit
inline constexpr WORD DDM_TYPE_DWORD = 5;    // unsigned 32-bit
inline constexpr WORD DDM_TYPE_STRING = 6;   // zero-terminated UTF-16 in a field of fixed capacity
inline constexpr WORD DDM_TYPE_UNUSED = 7;   // never valid
inline constexpr WORD DDM_TYPE_BYTE = 8;     // unsigned 8-bit
inline constexpr WORD DDM_TYPE_LOGFONT = 9;  // LOGFONTW record, 92 bytes
inline constexpr WORD DDM_TYPE_LFLONG = 10;  // signed 32-bit member of a LOGFONTW record

inline constexpr DWORD DDM_LOGFONT_SIZE = 92;

// One item: 16 bytes, the layout every copy of the tables has always had.
struct DdmItem {
  WORD id;           // DDM ID; 0 ends a table
  WORD type;         // value type as stored
  WORD exposedType;  // type under which callers see and pass the value, or DDM_TYPE_NONE
  WORD reserved;
  DWORD offset;      // byte offset from the block's base
  DWORD capacity;    // field size in bytes for strings and log-font records, else 0
};
static_assert(sizeof(DdmItem) == 16);
static_assert(offsetof(DdmItem, exposedType) == 4 && offsetof(DdmItem, offset) == 8 &&
              offsetof(DdmItem, capacity) == 12);

// One row of the range table. The item-table pointer has native width; a row
// with a null pointer ends the table.
struct DdmRange {
  WORD kind;  // DDM_KIND_*
  WORD firstId;
  WORD lastId;
  WORD reserved;
  const DdmItem* items;
};

// Mask of one bit-flag ID; a zero ID ends a table.
struct DdmBitFlag {
  WORD id;
  WORD reserved;
  DWORD mask;
};
static_assert(sizeof(DdmBitFlag) == 8);

extern const DdmItem DevmodeTblPublic[];
extern const DdmItem DevmodeTblPrivate1[];
extern const DdmItem DevmodeTblPrivate2[];
extern const DdmItem DevmodeTblPrivate3[];
extern const DdmItem DevmodeTblPrivate4[];
extern const DdmItem DevmodeTblPrivate5[];
extern const DdmItem DevmodeTblBitFlag[];
extern const DdmItem NonDevDatTbl[];
extern const DdmItem PrtDataTblOption[];
extern const DdmItem PrtDataTblBitFlag[];
extern const DdmItem PrtDataTblInit[];
extern const DdmItem PrtDataTblOther[];

// Searched in order; the first row whose bounds hold the ID is used.
extern const DdmRange aId_FuncTbl[];

extern const DdmBitFlag DevmodeBitFlagTbl[];
extern const DdmBitFlag OptionTbl[];
extern const DdmBitFlag PrinterDataBitFlagTbl[];

// The three ID ranges whose type-1 items are bits of a shared 32-bit word.
struct DdmIdSpan {
  WORD firstId;
  WORD lastId;
};
inline constexpr DdmIdSpan DDM_BITFLAG_RANGES[] = {{0x0501, 0x0560}, {0x1001, 0x1040}, {0x1201, 0x1220}};

inline constexpr bool ddm_IsBitFlagId(WORD id) {
  for (const DdmIdSpan& r : DDM_BITFLAG_RANGES) {
    if (id >= r.firstId && id <= r.lastId) return true;
  }
  return false;
}

// Rows whose reading or writing differs from the plain table rule.
enum class DdmSpecialKind : WORD {
  ResolutionPair,  // dmPrintQuality in the high half, dmYResolution in the low half
  ByteLane,        // masked bits of the word at the item's offset, kept in place
  InvertedFlag,    // the flag reads 1 when its bit is clear
  AnglePair,       // written at the offset and at a mirror offset
  MarginEdge,      // after a write, the binding edge follows the margin position
  PositionEdge,    // after a write, the finishing edge follows the position
};

struct DdmSpecial {
  WORD id;
  DdmSpecialKind kind;
  DWORD mask;           // ByteLane: the lane's bits
  DWORD mirrorOffset;   // AnglePair: second copy; ResolutionPair: dmYResolution
  WORD edgeId;          // MarginEdge, PositionEdge: the derived item
  bool checkOnRead;     // AnglePair: reading fails when the copies differ
};

extern const DdmSpecial DdmSpecialTbl[];
extern const std::size_t DdmSpecialCount;

// Answers of ddm_GetValue that do not read a block.
struct DdmFixedAnswer {
  WORD id;
  WORD type;
  DWORD size;
  DWORD value;
};
inline constexpr DdmFixedAnswer DdmFixedAnswerTbl[] = {
    {0x2009, DDM_TYPE_FLAG, 4, 1},  // always present
    {0x9029, DDM_TYPE_FLAG, 4, 0},  // in no range; always off
};

// nullptr when the ID has no special row.
const DdmSpecial* ddm_FindSpecial(WORD id);

// The tables as spans without their terminators, for walks and tests.
std::span<const DdmRange> ddm_Ranges();
std::span<const DdmItem> ddm_RangeItems(const DdmRange& range);
