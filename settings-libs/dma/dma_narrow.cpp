// Derives the 8-bit build's packed item tables from the wide tables once, the
// first time they are asked for (see the header for the rules).
#include "settings-libs/dma/dma_narrow.h"

#include <algorithm>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_tables.h"

namespace {

// The one string that is 8-bit in the wide form as well.
constexpr WORD kWideNarrowString = 0x0149;
// LOGFONT members in the wide record: five 32-bit values, eight bytes, the face name.
constexpr DWORD kLfBytesAt = 20;
constexpr DWORD kLfFaceAt = 28;
constexpr DWORD kNarrowLfBytesAt = 10;
constexpr DWORD kNarrowLfFaceAt = 18;

// A field that no other field holds, and where it lies in both forms.
struct Cell {
  DWORD wideOffset;
  DWORD wideSize;
  DWORD narrowOffset;
  DWORD narrowSize;
  bool logFont;
};

struct Tables {
  std::vector<DmaNarrowRange> ranges;
  std::vector<DmaNarrowItem> items;
  std::vector<Cell> cells[3];  // by block kind, in wide order
  DWORD blockSize[3] = {};
};

DWORD wideSizeOf(const DdmItem& item) {
  if (item.type == DDM_TYPE_STRING || item.type == DDM_TYPE_LOGFONT) return item.capacity;
  DWORD size = 0;
  dma_GetDataSize(item.id, item.type, &size);
  return size;
}

DWORD narrowSizeOf(const DdmItem& item) {
  switch (item.type) {
    case DDM_TYPE_STRING: return item.id == kWideNarrowString ? item.capacity : item.capacity / 2;
    case DDM_TYPE_LOGFONT: return DMA_NARROW_LOGFONT_SIZE;
    case DDM_TYPE_LFLONG: return 2;
    case DDM_TYPE_FLAG: return ddm_IsBitFlagId(item.id) ? 4 : 2;
    default: return wideSizeOf(item);
  }
}

// Where a byte of a cell lies in the 8-bit form.
DWORD mapInCell(const Cell& cell, DWORD wideOffset) {
  const DWORD rel = wideOffset - cell.wideOffset;
  if (cell.logFont) {
    if (rel < kLfBytesAt) return cell.narrowOffset + rel / 2;
    if (rel < kLfFaceAt) return cell.narrowOffset + kNarrowLfBytesAt + (rel - kLfBytesAt);
    return cell.narrowOffset + kNarrowLfFaceAt + (rel - kLfFaceAt) / 2;
  }
  // A cell that shrinks holds nothing but itself (strings, plain flags).
  return cell.narrowOffset + (cell.narrowSize == cell.wideSize ? rel : 0);
}

struct Field {
  DWORD offset;
  DWORD size;
  const DdmItem* item;
};

// The cells of one block kind. In the public devmode part the bytes between
// fields are kept; everywhere else the fields are packed.
std::vector<Cell> buildCells(WORD kind) {
  std::vector<Field> fields;
  for (const DdmRange& range : ddm_Ranges()) {
    if (range.kind != kind) continue;
    for (const DdmItem& item : ddm_RangeItems(range)) fields.push_back({item.offset, wideSizeOf(item), &item});
  }
  std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.size > b.size;
  });
  std::vector<Cell> cells;
  DWORD narrowEnd = 0;
  DWORD wideEnd = 0;
  for (const Field& f : fields) {
    if (!cells.empty() && f.offset < wideEnd) continue;  // inside the cell before it
    const bool keepGap = kind == DDM_KIND_DEVMODE && f.offset < DDM_DEVMODE_PUBLIC_SIZE;
    DWORD at = narrowEnd + (keepGap ? f.offset - wideEnd : 0);
    if (kind == DDM_KIND_DEVMODE && !keepGap && at < DMA_NARROW_DEVMODE_PUBLIC_SIZE) {
      at = DMA_NARROW_DEVMODE_PUBLIC_SIZE;
    }
    const Cell cell{f.offset, f.size, at, narrowSizeOf(*f.item), f.item->type == DDM_TYPE_LOGFONT};
    cells.push_back(cell);
    narrowEnd = cell.narrowOffset + cell.narrowSize;
    wideEnd = f.offset + f.size;
  }
  return cells;
}

const Cell* cellOf(const std::vector<Cell>& cells, DWORD wideOffset) {
  auto it = std::upper_bound(cells.begin(), cells.end(), wideOffset,
                             [](DWORD offset, const Cell& c) { return offset < c.wideOffset; });
  if (it == cells.begin()) return nullptr;
  --it;
  return wideOffset < it->wideOffset + it->wideSize ? &*it : nullptr;
}

DWORD mapWith(const Tables& t, WORD kind, DWORD wideOffset) {
  if (kind > DDM_KIND_PRINTERDATA) return 0;
  const std::vector<Cell>& cells = t.cells[kind];
  if (const Cell* cell = cellOf(cells, wideOffset)) return mapInCell(*cell, wideOffset);
  // Between fields: the next field's place (bytes between public fields keep
  // their distance to the field before).
  auto next = std::upper_bound(cells.begin(), cells.end(), wideOffset,
                               [](DWORD offset, const Cell& c) { return offset < c.wideOffset; });
  if (next == cells.begin()) return wideOffset;
  const Cell& before = *(next - 1);
  const DWORD after = before.narrowOffset + before.narrowSize;
  if (kind == DDM_KIND_DEVMODE && wideOffset < DDM_DEVMODE_PUBLIC_SIZE) {
    return after + (wideOffset - before.wideOffset - before.wideSize);
  }
  return after;
}

Tables build() {
  Tables t;
  for (WORD kind = 0; kind <= DDM_KIND_PRINTERDATA; ++kind) {
    t.cells[kind] = buildCells(kind);
    const Cell& last = t.cells[kind].back();
    t.blockSize[kind] = last.narrowOffset + last.narrowSize;
  }
  t.blockSize[DDM_KIND_DEVMODE] = DMA_NARROW_NONDEVDAT_OFFSET;
  for (const DdmRange& range : ddm_Ranges()) {
    t.ranges.push_back({range.kind, range.firstId, range.lastId, static_cast<DWORD>(t.items.size())});
    for (const DdmItem& item : ddm_RangeItems(range)) {
      const Cell* cell = cellOf(t.cells[range.kind], item.offset);
      const DWORD offset = mapInCell(*cell, item.offset);
      const bool field = item.type == DDM_TYPE_STRING || item.type == DDM_TYPE_LOGFONT;
      t.items.push_back({item.id, item.type, item.exposedType, offset, field ? narrowSizeOf(item) : 0});
    }
    t.items.push_back({0, 0, 0, 0, 0});
  }
  t.ranges.push_back({0, 0, 0, static_cast<DWORD>(t.items.size())});
  return t;
}

const Tables& tables() {
  static const Tables t = build();
  return t;
}

WORD findNarrowItem(WORD id, DdmItem* item, WORD* kind) {
  const Tables& t = tables();
  for (std::size_t r = 0; r + 1 < t.ranges.size(); ++r) {
    const DmaNarrowRange& range = t.ranges[r];
    if (id < range.firstId || id > range.lastId) continue;
    for (std::size_t i = range.firstItem; t.items[i].id != 0; ++i) {
      const DmaNarrowItem& row = t.items[i];
      if (row.id != id) continue;
      *item = DdmItem{row.id, row.type, row.apiType, 0, row.offset, row.size};
      *kind = range.kind;
      return DDM_OK;
    }
    return DDM_ERR_ARG;
  }
  return DDM_ERR_NO_RANGE;
}

DWORD mapNarrowOffset(WORD kind, DWORD wideOffset) { return mapWith(tables(), kind, wideOffset); }

const DdmLayout kNarrowLayout = {
    findNarrowItem, mapNarrowOffset, DMA_NARROW_NONDEVDAT_OFFSET, 1, DMA_NARROW_LOGFONT_SIZE, 2, 2,
};

}  // namespace

const DmaNarrowRange* dmaNarrow_Ranges(std::size_t* count) {
  const Tables& t = tables();
  if (count != nullptr) *count = t.ranges.size();
  return t.ranges.data();
}

const DmaNarrowItem* dmaNarrow_Items(std::size_t* count) {
  const Tables& t = tables();
  if (count != nullptr) *count = t.items.size();
  return t.items.data();
}

DWORD dmaNarrow_BlockSize(WORD kind) { return kind <= DDM_KIND_PRINTERDATA ? tables().blockSize[kind] : 0; }

DWORD dmaNarrow_FullDevmodeSize() { return DMA_NARROW_NONDEVDAT_OFFSET + dmaNarrow_BlockSize(DDM_KIND_NONDEVDAT); }

DWORD dmaNarrow_MapOffset(WORD kind, DWORD wideOffset) { return mapNarrowOffset(kind, wideOffset); }

const DdmLayout& dmaNarrow_Layout() { return kNarrowLayout; }
