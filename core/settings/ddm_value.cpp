// Table-driven access to one setting by DDM ID.
#include "core/settings/ddm_value.h"

#include <atomic>
#include <cstring>

#include "core/settings/ddm_margin_edge.h"

namespace {

// Where ddm_GetValue and ddm_SetValue send their calls in this copy of the
// code: its own tables, or a devmode-access library that the caller bound.
std::atomic<bool> g_routed{false};
// Null means unbound. ddm_GetValue then answers DDM_ERR_ARG when routed and does not fall back to
// this copy's tables.
std::atomic<DdmGetValueFn> g_libraryGet{nullptr};
std::atomic<DdmSetValueFn> g_librarySet{nullptr};

// deriveEdge reads this item and the pages-per-sheet item from the blocks, because a position
// translates to an edge only together with both.
constexpr WORD ID_ORIENTATION = 0x0007;
constexpr WORD ID_PAGES_PER_SHEET = 0x0127;

// Values in the blocks are little-endian like the host; fields may sit at
// odd offsets, so every access goes through memcpy.
DWORD loadU32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void storeU32(BYTE* p, DWORD v) { std::memcpy(p, &v, sizeof v); }
SHORT loadI16(const BYTE* p) {
  SHORT v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void storeU16(BYTE* p, WORD v) { std::memcpy(p, &v, sizeof v); }

// Characters before the terminator, counted over at most maxChars of
// charSize bytes; maxChars when none is found there.
DWORD boundedLength(const BYTE* p, DWORD maxChars, DWORD charSize) {
  for (DWORD i = 0; i < maxChars; ++i) {
    // A charSize other than 1 is treated as two bytes per character.
    if (charSize == 1) {
      if (p[i] == 0) return i;
      continue;
    }
    WCHAR c;
    // Wide text may start at an odd address, such as the string field at offset 693, so the
    // character is copied out and not read through a WCHAR pointer.
    std::memcpy(&c, p + 2 * i, sizeof c);
    if (c == 0) return i;
  }
  return maxChars;
}

// What lookup finds for one ID. base is the start of the block, not of the item, so users add
// item.offset themselves; the second field of a special row is reached from the same base.
struct ItemRef {
  DdmItem item{};
  WORD kind = 0;
  DWORD typeSize = 0;
  const BYTE* base = nullptr;  // the block's base for the kind
  BYTE* mutableBase = nullptr;
};

// Turns a block kind into an address, with null meaning that the caller did not supply the block
// the kind needs.
const BYTE* blockBase(const DdmLayout& layout, WORD kind, const void* devmode, const void* printerData) {
  switch (kind) {
    case DDM_KIND_DEVMODE: return static_cast<const BYTE*>(devmode);
    case DDM_KIND_NONDEVDAT:
      // NonDevDat lies inside the devmode allocation, so the null test has to come before the
      // addition. Null plus the offset would look like a valid base and pass the null check in
      // lookup.
      return devmode == nullptr ? nullptr : static_cast<const BYTE*>(devmode) + layout.nonDevDatOffset;
    case DDM_KIND_PRINTERDATA: return static_cast<const BYTE*>(printerData);
    default: return nullptr;
  }
}

// Searches in two steps: the first range that holds the ID, then the rows of that range. The range
// table ends at a row with null items and each item table at ID 0, so a new table must keep its
// end row. The two failures differ: 0x0300 lies in no range and gives 1, while 0x0121 lies in a
// range but has no row and gives 16.
WORD findWideItem(WORD id, DdmItem* item, WORD* kind) {
  const DdmRange* range = nullptr;
  for (const DdmRange* r = aId_FuncTbl; r->items != nullptr; ++r) {
    if (id >= r->firstId && id <= r->lastId) {
      range = r;
      break;
    }
  }
  if (range == nullptr) return DDM_ERR_NO_RANGE;
  const DdmItem* row = range->items;
  while (row->id != 0 && row->id != id) ++row;
  if (row->id == 0) return DDM_ERR_ARG;
  *item = *row;
  *kind = range->kind;
  return DDM_OK;
}

// The special rows already hold wide offsets, so the driver's own layout has nothing to convert.
DWORD sameOffset(WORD /*kind*/, DWORD wideOffset) { return wideOffset; }

// The width of a stored value of the type in the layout; false for a type
// without one.
bool typeSizeIn(const DdmLayout& layout, WORD id, WORD type, DWORD* size) {
  // The general size comes first and the layout then overrides it for the two types whose width
  // varies. Bit flags keep 4, since they are read and written as a whole 32-bit word.
  if (!dma_GetDataSize(id, type, size)) return false;
  if (type == DDM_TYPE_LFLONG) *size = layout.lfLongSize;
  if (type == DDM_TYPE_FLAG && !ddm_IsBitFlagId(id)) *size = layout.plainFlagSize;
  return true;
}

// Common first step of info, read and write. The ID is resolved before the block is tested, so an
// unknown ID with a null block reports the ID's status. ref is filled only on success.
WORD lookup(const DdmLayout& layout, WORD id, const void* devmode, const void* printerData, ItemRef* ref) {
  DdmItem item{};
  WORD kind = 0;
  const WORD st = layout.findItem(id, &item, &kind);
  if (st != DDM_OK) return st;
  const BYTE* base = blockBase(layout, kind, devmode, printerData);
  if (base == nullptr) return DDM_ERR_ARG;
  DWORD typeSize = 0;
  if (!typeSizeIn(layout, id, item.type, &typeSize)) return DDM_ERR_ARG;
  ref->item = item;
  ref->kind = kind;
  ref->typeSize = typeSize;
  ref->base = base;
  // Lookup takes const blocks because reads share it. The cast is written through only by
  // dma_SetValueIn, whose own block parameters are not const.
  ref->mutableBase = const_cast<BYTE*>(base);
  return DDM_OK;
}

// The size of a value as it is stored or copied: 4 for flags, strings and
// records (a word, an offset, a pointer), else the type's size.
DWORD reportedSizeOf(WORD type) {
  DWORD size = 0;
  dma_GetDataSize(0, type, &size);
  return size;
}

// Unsigned value of width bytes (1, 2 or 4).
DWORD loadWidth(const BYTE* p, DWORD width) {
  // The upper bytes must start as zero because only width bytes are copied. Small values are thus
  // zero-extended: a stored 16-bit 0xFFFE gives 0x0000FFFE.
  DWORD v = 0;
  std::memcpy(&v, p, width);
  return v;
}

// Decides whether a write may go ahead, without touching a block. The type is judged first, then
// null data, then the size. A byte item shown as a word takes either its stored type with size 1
// or the exposed type with size 2.
WORD checkTypeAndSize(const DdmLayout& layout, const void* data, WORD type, DWORD size, WORD storedType,
                      WORD exposedType, DWORD typeSize, DWORD capacity) {
  DWORD expectedSize = typeSize;
  if (type != storedType) {
    // The test for DDM_TYPE_NONE matters: without it a caller passing that type would match an
    // item that has no exposed type.
    if (exposedType == DDM_TYPE_NONE || type != exposedType) return DDM_ERR_TYPE;
    expectedSize = reportedSizeOf(exposedType);
  }
  if (data == nullptr) return DDM_ERR_ARG;
  if (storedType == DDM_TYPE_STRING) {
    const BYTE* text = nullptr;
    // For strings data is the address of a pointer, so there are two levels to test for null: data
    // itself and the pointer it holds.
    std::memcpy(&text, data, sizeof text);
    if (text == nullptr) return DDM_ERR_ARG;
    if (size > capacity) return DDM_ERR_TOO_LONG;
    // The scan stays within the caller's size: a string that does not end
    // there neither fits the field nor the caller's buffer.
    const DWORD maxChars = size / layout.charSize;
    // Reaching maxChars means no terminator was found. A size of 20 gives 10 characters to scan,
    // so a ten-character text is refused. A size of 0 scans nothing and is refused as well.
    if (boundedLength(text, maxChars, layout.charSize) == maxChars) return DDM_ERR_TOO_LONG;
    return DDM_OK;
  }
  if (storedType == DDM_TYPE_LOGFONT) {
    const BYTE* record = nullptr;
    std::memcpy(&record, data, sizeof record);
    if (record == nullptr) return DDM_ERR_ARG;
    if (size > capacity) return DDM_ERR_TOO_LONG;
    // The whole record is copied, so a shorter buffer would be overread.
    if (size < capacity) return DDM_ERR_SIZE;
    return DDM_OK;
  }
  if (size != expectedSize) return DDM_ERR_SIZE;
  return DDM_OK;
}

// Computes the edge code that belongs to a margin or position just written and stores it under
// special.edgeId. The caller has already stored the first value, so a failure here is reported
// with that value in place and the edge unchanged.
WORD deriveEdge(const DdmLayout& layout, const DdmSpecial& special, WORD newValue, void* devmode, void* printerData) {
  WORD edge = 0;
  if (special.kind == DdmSpecialKind::MarginEdge) {
    if (TransEdge_TranslateMarginToEdge(newValue, &edge) != 0) return DDM_ERR_ARG;
  } else {
    WORD type = 0;
    DWORD size = 0;
    DWORD pages = 0;
    DWORD orientation = 0;
    // A failed read of the pages item is reported as DDM_ERR_ARG whatever its cause, while the
    // orientation read below passes its own status on.
    if (dma_GetValueIn(layout, ID_PAGES_PER_SHEET, devmode, printerData, &type, &size, &pages, nullptr) != DDM_OK) {
      return DDM_ERR_ARG;
    }
    const WORD st = dma_GetValueIn(layout, ID_ORIENTATION, devmode, printerData, &type, &size, &orientation, nullptr);
    if (st != DDM_OK) return st;
    const TransEdgeRecord record = {static_cast<WORD>(orientation), static_cast<WORD>(pages), newValue, 0};
    if (TransEdge_TranslatePosToEdge(special.id, &record, &edge) != 0) return DDM_ERR_ARG;
  }
  // Storing through dma_SetValueIn gives the edge item the same lookup, type and size checks as a
  // caller's write.
  return dma_SetValueIn(layout, special.edgeId, devmode, printerData, DDM_TYPE_WORD, 2, &edge);
}

}  // namespace

// The initialisers follow the member order of DdmLayout: after the NonDevDat distance come the
// character size, the log-font size, the type-10 size and the plain-flag size. A member added in
// the middle shifts the rest.
const DdmLayout ddm_WideLayout = {findWideItem, sameOffset, DDM_NONDEVDAT_OFFSET, 2, DDM_LOGFONT_SIZE, 4, 4};

// The sizes hold whatever the ID, and size is left untouched when the answer is FALSE. The 4 for
// strings is not the size of a pointer in the process.
BOOL dma_GetDataSize(WORD /*id*/, WORD type, DWORD* size) {
  if (size == nullptr) return FALSE;
  switch (type) {
    case DDM_TYPE_FLAG:
    case DDM_TYPE_LONG:
    case DDM_TYPE_DWORD:
    case DDM_TYPE_STRING:
    case DDM_TYPE_LOGFONT:
    case DDM_TYPE_LFLONG: *size = 4; return TRUE;
    case DDM_TYPE_SHORT:
    case DDM_TYPE_WORD: *size = 2; return TRUE;
    case DDM_TYPE_BYTE: *size = 1; return TRUE;
    default: return FALSE;
  }
}

BOOL dma_GetBitFlagValue(WORD id, DWORD* mask) {
  if (mask == nullptr) return FALSE;
  // The first table that holds the ID wins, and each table must end with a row of ID 0.
  for (const DdmBitFlag* table : {DevmodeBitFlagTbl, OptionTbl, PrinterDataBitFlagTbl}) {
    for (const DdmBitFlag* row = table; row->id != 0; ++row) {
      if (row->id == id) {
        *mask = row->mask;
        return TRUE;
      }
    }
  }
  return FALSE;
}

WORD dma_GetInfoIn(const DdmLayout& layout, WORD id, WORD* type, WORD* exposedType, DWORD* typeSize, DWORD* capacity,
                   void* devmode, void* printerData, BYTE** location, DWORD* offset, WORD* kind) {
  ItemRef ref;
  const WORD st = lookup(layout, id, devmode, printerData, &ref);
  // Nothing is written to the caller's variables unless the lookup succeeded.
  if (st != DDM_OK) return st;
  if (type != nullptr) *type = ref.item.type;
  if (exposedType != nullptr) *exposedType = ref.item.exposedType;
  if (typeSize != nullptr) *typeSize = ref.typeSize;
  if (capacity != nullptr) *capacity = ref.item.capacity;
  if (location != nullptr) *location = ref.mutableBase + ref.item.offset;
  if (offset != nullptr) *offset = ref.item.offset;
  if (kind != nullptr) *kind = ref.kind;
  return DDM_OK;
}

WORD dma_GetInfo(WORD id, WORD* type, WORD* exposedType, DWORD* typeSize, DWORD* capacity, void* devmode,
                 void* printerData, BYTE** location, DWORD* offset, WORD* kind) {
  return dma_GetInfoIn(ddm_WideLayout, id, type, exposedType, typeSize, capacity, devmode, printerData, location,
                       offset, kind);
}

WORD dma_CheckTypeAndSize(WORD /*id*/, const void* data, WORD type, DWORD size, WORD storedType, WORD exposedType,
                          DWORD typeSize, DWORD capacity) {
  return checkTypeAndSize(ddm_WideLayout, data, type, size, storedType, exposedType, typeSize, capacity);
}

// The results are gathered in locals and handed over at the end, so a failed read leaves type,
// size, value and kind as the caller had them.
WORD dma_GetValueIn(const DdmLayout& layout, WORD id, const void* devmode, const void* printerData, WORD* type,
                    DWORD* size, DWORD* value, WORD* kind) {
  if (type == nullptr || size == nullptr || value == nullptr) return DDM_ERR_ARG;
  ItemRef ref;
  const WORD st = lookup(layout, id, devmode, printerData, &ref);
  if (st != DDM_OK) return st;
  const DdmItem& item = ref.item;
  const BYTE* at = ref.base + item.offset;
  const DdmSpecial* special = ddm_FindSpecial(id);

  // The angle is kept in two fields. When the row asks for the check, a block in which they differ
  // gives an error, since neither copy can be preferred. dma_SetValueIn keeps them equal by
  // copying one to the other.
  if (special != nullptr && special->kind == DdmSpecialKind::AnglePair && special->checkOnRead) {
    const BYTE* mirror = ref.base + layout.mapOffset(ref.kind, special->mirrorOffset);
    if (loadWidth(at, ref.typeSize) != loadWidth(mirror, ref.typeSize)) return DDM_ERR_ARG;
  }

  DWORD v = 0;
  if (special != nullptr && special->kind == DdmSpecialKind::ResolutionPair) {
    const BYTE* mirror = ref.base + layout.mapOffset(ref.kind, special->mirrorOffset);
    // The first field goes into the upper 16 bits and the second is added below it: 600 and 600
    // give 0x02580258. The 64-bit sum avoids signed overflow when both halves are negative.
    const LONGLONG pair = LONGLONG{loadI16(at)} * 65536 + loadI16(mirror);
    v = static_cast<DWORD>(pair);
  } else if (special != nullptr && special->kind == DdmSpecialKind::ByteLane) {
    // The lane stays at its place in the word and is not shifted down; the write expects it in the
    // same place.
    v = loadU32(at) & special->mask;
  } else if (ddm_IsBitFlagId(id)) {
    DWORD mask = 0;
    if (!dma_GetBitFlagValue(id, &mask)) return DDM_ERR_ARG;
    const bool set = (loadU32(at) & mask) != 0;
    const bool inverted = special != nullptr && special->kind == DdmSpecialKind::InvertedFlag;
    // A flag reads as 1 or 0, not as its mask. For an inverted flag a clear bit reads as 1.
    v = (set != inverted) ? 1 : 0;
  } else if (item.type == DDM_TYPE_STRING || item.type == DDM_TYPE_LOGFONT) {
    // The 32-bit result cannot hold a 64-bit pointer, so the offset is returned and ddm_GetValue
    // adds the block's base.
    v = item.offset;
  } else {
    v = loadWidth(at, ref.typeSize);
  }

  const WORD shownType = item.exposedType != DDM_TYPE_NONE ? item.exposedType : item.type;
  // An item with an exposed type reports that type's size: a stored byte shown as a word answers
  // 2.
  DWORD shownSize = item.exposedType != DDM_TYPE_NONE ? reportedSizeOf(shownType) : ref.typeSize;
  if (item.type == DDM_TYPE_STRING) {
    // Never more than the field, even when its text lacks a terminator.
    const DWORD chars = boundedLength(at, item.capacity / layout.charSize, layout.charSize);
    const DWORD bytes = (chars + 1) * layout.charSize;
    // "Tray A" gives (6 + 1) * 2 = 14 bytes. A full 49-byte field has room for 24 characters,
    // which would give 50, so the capacity limits the answer to 49.
    shownSize = bytes < item.capacity ? bytes : item.capacity;
  } else if (item.type == DDM_TYPE_LOGFONT) {
    shownSize = layout.logFontSize;
  }
  *type = shownType;
  *size = shownSize;
  *value = v;
  if (kind != nullptr) *kind = ref.kind;
  return DDM_OK;
}

WORD dma_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size, DWORD* value,
                  WORD* kind) {
  return dma_GetValueIn(ddm_WideLayout, id, devmode, printerData, type, size, value, kind);
}

// Works in three stages: look up and validate, store, then update the fields that depend on the
// value. The validation must stay ahead of the store, because the copies below rely on the sizes
// it has checked.
WORD dma_SetValueIn(const DdmLayout& layout, WORD id, void* devmode, void* printerData, WORD type, DWORD size,
                    const void* data) {
  if (data == nullptr) return DDM_ERR_ARG;
  ItemRef ref;
  WORD st = lookup(layout, id, devmode, printerData, &ref);
  if (st != DDM_OK) return st;
  const DdmItem& item = ref.item;
  const bool bitFlag = ddm_IsBitFlagId(id);
  // The caller's size is ignored for a bit flag without an exposed type, so type 1 with size 1 is
  // accepted. The bit-flag branch below reads just the first byte of data.
  if (bitFlag && item.exposedType == DDM_TYPE_NONE) size = 4;
  st = checkTypeAndSize(layout, data, type, size, item.type, item.exposedType, ref.typeSize, item.capacity);
  if (st != DDM_OK) return st;

  BYTE* at = ref.mutableBase + item.offset;
  const BYTE* src = static_cast<const BYTE*>(data);
  const DdmSpecial* special = ddm_FindSpecial(id);

  if (special != nullptr && special->kind == DdmSpecialKind::ResolutionPair) {
    // Reverse of the read: the upper half goes to the item's own field and the lower half to the
    // second field.
    const DWORD pair = loadU32(src);
    storeU16(at, static_cast<WORD>(pair >> 16));
    storeU16(ref.mutableBase + layout.mapOffset(ref.kind, special->mirrorOffset), static_cast<WORD>(pair & 0xFFFF));
  } else if (special != nullptr && special->kind == DdmSpecialKind::ByteLane) {
    // Bits outside the mask keep their value. With a mask of 0xFF00, writing 0xAB00 over
    // 0x11223344 leaves 0x1122AB44.
    storeU32(at, (loadU32(at) & ~special->mask) | (loadU32(src) & special->mask));
  } else if (bitFlag) {
    DWORD mask = 0;
    if (!dma_GetBitFlagValue(id, &mask)) return DDM_ERR_ARG;
    const bool inverted = special != nullptr && special->kind == DdmSpecialKind::InvertedFlag;
    // A normal flag is set by a nonzero first byte. For an inverted flag the lowest bit counts:
    // writing 1 clears the stored bit, which then reads as 1 again.
    const bool set = inverted ? (src[0] & 1) == 0 : src[0] != 0;
    const DWORD word = loadU32(at);
    // The word is shared with other flags, so it is read, changed in one mask and written back.
    storeU32(at, set ? (word | mask) : (word & ~mask));
  } else if (item.type == DDM_TYPE_STRING) {
    const BYTE* text = nullptr;
    std::memcpy(&text, src, sizeof text);
    // The check has found a terminator within size, and size is at most the capacity, so this
    // count fits the field. A short text in a large buffer copies just its own characters and
    // terminator.
    const DWORD bytes = (boundedLength(text, size / layout.charSize, layout.charSize) + 1) * layout.charSize;
    // The text may come from the same block, as ddm_GetValue hands out pointers into it, so
    // overlapping ranges must be allowed.
    std::memmove(at, text, bytes);
  } else if (item.type == DDM_TYPE_LOGFONT) {
    const BYTE* record = nullptr;
    std::memcpy(&record, src, sizeof record);
    // The check accepted only a size equal to the capacity, so this reads exactly the bytes the
    // caller declared.
    std::memmove(at, record, item.capacity);
  } else {
    // A byte shown as a 16-bit value keeps its low byte.
    std::memcpy(at, src, ref.typeSize);
  }

  if (special == nullptr) return DDM_OK;
  switch (special->kind) {
    case DdmSpecialKind::AnglePair:
      // The copy is taken from the field just stored, so both angles hold the same bytes.
      std::memcpy(ref.mutableBase + layout.mapOffset(ref.kind, special->mirrorOffset), at, ref.typeSize);
      return DDM_OK;
    case DdmSpecialKind::MarginEdge:
    // The edge is derived from the first byte of the stored field, so this must run after the
    // store.
    case DdmSpecialKind::PositionEdge: return deriveEdge(layout, *special, at[0], devmode, printerData);
    default: return DDM_OK;
  }
}

WORD dma_SetValue(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data) {
  return dma_SetValueIn(ddm_WideLayout, id, devmode, printerData, type, size, data);
}

WORD ddm_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size, DWORD_PTR* value) {
  if (type == nullptr || size == nullptr || value == nullptr) return DDM_ERR_ARG;
  // The fixed answers come before routing and lookup, so they hold with null blocks and with no
  // library bound.
  for (const DdmFixedAnswer& fixed : DdmFixedAnswerTbl) {
    if (fixed.id == id) {
      *type = fixed.type;
      *size = fixed.size;
      *value = fixed.value;
      return DDM_OK;
    }
  }
  DWORD v = 0;
  WORD kind = 0;
  DdmGetValueFn get = &dma_GetValue;
  // The acquire loads pair with the release stores in the routing and binding functions, so the
  // call sees what was written before them.
  if (g_routed.load(std::memory_order_acquire)) {
    get = g_libraryGet.load(std::memory_order_acquire);
    if (get == nullptr) return DDM_ERR_ARG;
  }
  const WORD st = get(id, devmode, printerData, type, size, &v, &kind);
  if (st != DDM_OK) return st;
  // v is an offset in the block that kind names. The base is taken from the wide layout even when
  // the library answered, so a bound entry point must return offsets of that layout.
  if (*type == DDM_TYPE_STRING || *type == DDM_TYPE_LOGFONT) {
    *value = reinterpret_cast<DWORD_PTR>(blockBase(ddm_WideLayout, kind, devmode, printerData) + v);
  } else {
    *value = v;
  }
  return DDM_OK;
}

WORD ddm_SetValue(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data) {
  if (!g_routed.load(std::memory_order_acquire)) return dma_SetValue(id, devmode, printerData, type, size, data);
  DdmSetValueFn set = g_librarySet.load(std::memory_order_acquire);
  // Routed but unbound is an error, as in ddm_GetValue; the write does not go to the local tables.
  return set != nullptr ? set(id, devmode, printerData, type, size, data) : DDM_ERR_ARG;
}

// Changes the switch alone. Binding first avoids a period in which calls answer DDM_ERR_ARG.
void ddm_RouteThroughAccessLibrary(BOOL on) { g_routed.store(on != FALSE, std::memory_order_release); }

void ddm_BindAccessLibrary(DdmGetValueFn get, DdmSetValueFn set) {
  // A half-bound library would let reads succeed while writes fail, so one null clears both.
  if (get == nullptr || set == nullptr) {
    get = nullptr;
    set = nullptr;
  }
  g_libraryGet.store(get, std::memory_order_release);
  g_librarySet.store(set, std::memory_order_release);
}

// Both ends of each range are included: 0x013F counts and 0x0140 does not.
BOOL ddm_IsStampDdmId(WORD id) { return (id >= 0x0129 && id <= 0x013F) || (id >= 0x0506 && id <= 0x0508); }
