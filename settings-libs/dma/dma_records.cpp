// Data-set records: named stamps, fax senders and paper margins, and fax
// addresses by index, moved between the caller's lists and the settings.
#include "settings-libs/dma/dma_access.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_tables.h"
#include "core/stores/ppmgn.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/dma_internal.h"
#include "settings-libs/dma/dma_narrow.h"

namespace {

// The devmode's margins d0 to d3.
constexpr WORD kMarginItems[4] = {DMA_DDM_MARGIN_D0, DMA_DDM_MARGIN_D1, DMA_DDM_MARGIN_D2, DMA_DDM_MARGIN_D3};
// 65535 has five digits, so the value built in marginId stays at or below 99999 and cannot
// overflow a DWORD.
constexpr DWORD kMaxMarginDigits = 5;

int notFound(DWORD kind) {
  switch (kind) {
    case DMA_KIND_FAX_ADDRESS: return DMA_ERR_NO_FAX_ADDRESS;
    case DMA_KIND_PAPER_MARGIN: return DMA_ERR_NO_MARGIN;
    default: return DMA_ERR_NO_RECORD;
  }
}

// Fax addresses are reached by index, so the calls that work on a record's name refuse them
// through this test.
bool namedKind(DWORD kind) {
  return kind == DMA_KIND_STAMP || kind == DMA_KIND_FAX_SENDER || kind == DMA_KIND_PAPER_MARGIN;
}

// The name text of a record in the caller's form: the stamp or sender name,
// or the margin ID in decimal.
bool recordName(const DmaView& view, DWORD kind, const BYTE* record, std::string* out) {
  const DmaBuild& b = *view.build;
  if (kind == DMA_KIND_PAPER_MARGIN) {
    WORD id = 0;
    // Copied out bytewise because the record need not be aligned. The decimal text has no leading
    // zeros: ID 7 gives "7", and findRecord compares it exactly.
    std::memcpy(&id, record + b.margin.idAt, sizeof id);
    *out = std::to_string(id);
    return true;
  }
  // Entry 0 of a named kind's layout is its name field; dmaAccess_ApplyData relies on the same
  // order when it writes the name.
  DmaRecordEntry name;
  if (!dma_RecordEntry(*dma_RecordLayout(b, kind), 0, &name)) return false;
  return dma_FieldToAcp(view, record + name.offset, name.size, out);
}

// A caller's list of a kind: its record size must be the kind's, and a list
// with records must have its arrays.
bool listOf(const DmaView& view, DWORD kind, DmaDataList* list) {
  if (!dma_GetList(view, kind, list)) return false;
  // An empty list may have null arrays and any record size, so callers must test the count or find
  // a record before they touch flags or records.
  if (list->count == 0) return true;
  return list->recordSize == dma_RecordSize(*view.build, kind) && list->flags != nullptr && list->records != nullptr;
}

// The record a name (or for kind 5 an index) names: DMA_OK and its index.
// With inUseOnly, records flagged deleted and nothing else are passed over.
int findRecord(const DmaView& view, DWORD kind, const char* name, bool inUseOnly, const DmaDataList& list,
               DWORD* index) {
  // The pointer itself carries the 1-based index: 3 gives index 2, and null counts as 0 and is not
  // found. The range is tested at full pointer width, before the cast to DWORD could turn a real
  // address into a small index. The flags are not looked at for this kind, whatever inUseOnly
  // says.
  if (kind == DMA_KIND_FAX_ADDRESS) {
    const UINT_PTR n = reinterpret_cast<UINT_PTR>(name);
    if (n < 1 || n > list.count) return notFound(kind);
    *index = static_cast<DWORD>(n - 1);
    return DMA_OK;
  }
  if (name == nullptr) return DMA_ERR_ARG;
  for (DWORD i = 0; i < list.count; ++i) {
    // A flag value of 0 is passed over too, since nothing remains after the mask; the deleted bit
    // together with another bit still counts as in use.
    if (inUseOnly && (list.flags[i] & ~DMA_RECORD_DELETED) == 0) continue;
    std::string text;
    // A record whose name cannot be converted is skipped and the search goes on. The first exact
    // match in list order wins.
    if (!recordName(view, kind, list.records + static_cast<std::size_t>(i) * list.recordSize, &text)) continue;
    if (text == name) {
      *index = i;
      return DMA_OK;
    }
  }
  return notFound(kind);
}

// Characters before a string's zero within bytes; bytes / charSize when none.
DWORD textChars(const BYTE* p, DWORD bytes, DWORD charSize) {
  // A trailing odd byte of a wide field is ignored: 7 bytes hold 3 characters.
  const DWORD chars = bytes / charSize;
  for (DWORD i = 0; i < chars; ++i) {
    // Both bytes of a wide character must be zero. U+0100 is stored as 00 01, so testing the low
    // byte alone would end the text too early.
    if (p[i * charSize] == 0 && (charSize == 1 || p[i * charSize + 1] == 0)) return i;
  }
  return chars;
}

// The DEVMODE orientation, 1 or 2; 0 for any other value.
int orientation(const DmaView& view) {
  DWORD v = 0;
  // A failed read gives 0 as well, which both margin functions refuse before they translate
  // anything.
  if (dma_ReadNumber(view, DMA_DDM_ORIENTATION, &v) != DDM_OK) return 0;
  return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

// A record's strings must end inside their fields and fit the settings'
// fields; checked before anything is written.
int checkRecord(const DmaView& view, const DmaRecordLayout& layout, const BYTE* record) {
  DmaRecordEntry e;
  for (std::size_t i = 0; dma_RecordEntry(layout, i, &e); ++i) {
    if (e.type != DDM_TYPE_STRING) continue;
    const DWORD charSize = view.build->charSize;
    const DWORD chars = textChars(record + e.offset, e.size, charSize);
    // A count equal to the field's whole length means that no zero was found. Passing this test is
    // what lets writeEntry add one character for the zero without reading past the field.
    if (chars == e.size / charSize) return DMA_ERR_ARG;
    DmaItemInfo info;
    if (dma_Info(view, e.ddmId, &info) != DDM_OK) return DMA_ERR_ARG;
    // The zero counts towards the capacity: 10 wide characters need 22 bytes.
    if ((chars + 1) * charSize > info.capacity) return DMA_ERR_TOO_LONG;
  }
  return DMA_OK;
}

bool writeEntry(const DmaView& view, const DmaRecordEntry& e, const BYTE* record) {
  const DdmLayout& engine = *view.build->engine;
  if (e.type == DDM_TYPE_STRING) {
    const DWORD charSize = view.build->charSize;
    // Only the text and its zero are handed over, not the whole field: "AB" in a wide build is (2
    // + 1) * 2 = 6 bytes.
    const DWORD bytes = (textChars(record + e.offset, e.size, charSize) + 1) * charSize;
    const BYTE* text = record + e.offset;
    return dma_SetValueIn(engine, e.ddmId, view.devmode, view.printerData, DDM_TYPE_STRING, bytes, &text) == DDM_OK;
  }
  if (e.type == DDM_TYPE_LOGFONT) {
    const BYTE* font = record + e.offset;
    return dma_SetValueIn(engine, e.ddmId, view.devmode, view.printerData, DDM_TYPE_LOGFONT, view.build->logFontSize,
                          &font) == DDM_OK;
  }
  // Starting from zero makes a narrow entry zero-extended: the two bytes FF FF become 0x0000FFFF,
  // and dma_WriteNumber then stores the low bytes in the item's own width.
  DWORD value = 0;
  std::memcpy(&value, record + e.offset, e.size < 4 ? e.size : 4);
  return dma_WriteNumber(view, e.ddmId, value) == DDM_OK;
}

bool readEntry(const DmaView& view, const DmaRecordEntry& e, BYTE* record) {
  if (e.type == DDM_TYPE_STRING || e.type == DDM_TYPE_LOGFONT) {
    DmaItemInfo info;
    if (dma_Info(view, e.ddmId, &info) != DDM_OK) return false;
    // A record field wider than the setting's gets zeros after it.
    std::memset(record + e.offset, 0, e.size);
    std::memcpy(record + e.offset, info.at, e.size < info.capacity ? e.size : info.capacity);
    return true;
  }
  DWORD value = 0;
  if (dma_ReadNumber(view, e.ddmId, &value) != DDM_OK) return false;
  // The low bytes come first, so a 2-byte entry receives the low half of the value.
  std::memcpy(record + e.offset, &value, e.size < 4 ? e.size : 4);
  return true;
}

// Margins do not go through the record layout: the stored values are turned into those for the
// devmode's current orientation, so the orientation must be set before this call.
int accessMargin(const DmaView& view, const BYTE* record) {
  const int layout = orientation(view);
  if (layout == 0) return DMA_ERR_ARG;
  const DmaMarginLayout& m = view.build->margin;
  DWORD stored[4], shown[4];
  std::memcpy(stored, record + m.marginsAt, sizeof stored);
  // Translated before the first write, so a refused translation leaves the settings unchanged.
  if (PpMgn_TranslateMargin(PPMGN_FROM_STORE, layout, stored, shown) != PPMGN_OK) return DMA_ERR_ARG;
  WORD id = 0;
  std::memcpy(&id, record + m.idAt, sizeof id);
  if (dma_WriteNumber(view, DMA_DDM_MARGIN_ID, id) != DDM_OK) return DMA_ERR_ARG;
  for (int i = 0; i < 4; ++i) {
    // The item table is in the order d0 to d3, matching the array index; the DDM IDs themselves do
    // not ascend in that order.
    if (dma_WriteNumber(view, kMarginItems[i], shown[i]) != DDM_OK) return DMA_ERR_ARG;
  }
  return DMA_OK;
}

// The margin ID a name gives: 1 to 5 digits, from 1 to 65535.
bool marginId(const char* name, WORD* id) {
  if (name == nullptr) return false;
  // The scan stops after six characters, enough to tell that a name is too long without reading to
  // its end.
  const std::size_t n = strnlen(name, kMaxMarginDigits + 1);
  if (n == 0 || n > kMaxMarginDigits) return false;
  DWORD v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    v = v * 10 + static_cast<DWORD>(name[i] - '0');
  }
  // Five digits can still exceed a WORD: "65536" is refused here, while "00120" passes as 120.
  if (v == 0 || v > 0xFFFF) return false;
  *id = static_cast<WORD>(v);
  return true;
}

// The ID stored in the record comes from the name, not from the margin ID in the settings, so a
// valid number is needed in both apply modes.
int applyMargin(const DmaView& view, const char* name, BYTE* record) {
  WORD id = 0;
  if (!marginId(name, &id)) return DMA_ERR_ARG;
  const int layout = orientation(view);
  if (layout == 0) return DMA_ERR_ARG;
  DWORD shown[4], stored[4];
  for (int i = 0; i < 4; ++i) {
    if (dma_ReadNumber(view, kMarginItems[i], &shown[i]) != DDM_OK) return DMA_ERR_ARG;
  }
  // The stored array comes before the shown one in both directions; the first argument alone
  // decides which of them is filled.
  if (PpMgn_TranslateMargin(PPMGN_TO_STORE, layout, stored, shown) != PPMGN_OK) return DMA_ERR_ARG;
  const DmaMarginLayout& m = view.build->margin;
  // Clears what the ID and the margins do not cover, so that no bytes of the record's earlier
  // content remain.
  std::memset(record, 0, m.size);
  std::memcpy(record + m.idAt, &id, sizeof id);
  std::memcpy(record + m.marginsAt, stored, sizeof stored);
  return DMA_OK;
}

// One {public ID, access flags} pair of an enumeration; false for a type
// that is no setting's.
bool addPair(WORD ddmId, WORD type, std::vector<DWORD>* pairs) {
  // False makes the whole enumeration fail, whereas an item without a public ID is left out and
  // the enumeration continues.
  if (type == DDM_TYPE_UNUSED) return false;
  const WORD publicId = dmaId_ToPublic(ddmId);
  if (publicId == 0) return true;
  const DWORD flags = type == DDM_TYPE_STRING ? DMA_ACCESS_STRING : type == DDM_TYPE_LOGFONT ? DMA_ACCESS_LOGFONT : 0;
  pairs->push_back(publicId);
  pairs->push_back(flags);
  return true;
}

bool enumerate(const DmaView& view, DWORD kind, std::vector<DWORD>* pairs) {
  if (kind == DMA_KIND_ALL) {
    if (view.build->charSize == 1) {
      std::size_t count = 0;
      const DmaNarrowItem* items = dmaNarrow_Items(&count);
      for (std::size_t i = 0; i < count; ++i) {
        // Rows with ID 0 are the terminators between ranges, so they are skipped and do not end
        // the walk.
        if (items[i].id != 0 && !addPair(items[i].id, items[i].type, pairs)) return false;
      }
      return true;
    }
    for (const DdmRange& range : ddm_Ranges()) {
      for (const DdmItem& item : ddm_RangeItems(range)) {
        if (!addPair(item.id, item.type, pairs)) return false;
      }
    }
    return true;
  }
  if (kind == DMA_KIND_PAPER_MARGIN) {
    // Only the four margins are listed; the margin ID item is not among them.
    for (const WORD id : kMarginItems) {
      DmaItemInfo info;
      if (dma_Info(view, id, &info) != DDM_OK || !addPair(id, info.type, pairs)) return false;
    }
    return true;
  }
  const DmaRecordLayout* layout = dma_RecordLayout(*view.build, kind);
  DmaRecordEntry e;
  for (std::size_t i = 0; dma_RecordEntry(*layout, i, &e); ++i) {
    if (!addPair(e.ddmId, e.type, pairs)) return false;
  }
  return true;
}

}  // namespace

DWORD dmaAccess_QueryStructSize(const DmaBuild& b, DWORD kind) { return dma_RecordSize(b, kind); }

int dmaAccess_GetNameFromInfo(const DmaBuild& b, const void* record, DWORD kind, DWORD* size, char* name) {
  if (!namedKind(kind)) return DMA_ERR_KIND;
  if (record == nullptr || size == nullptr) return DMA_ERR_ARG;
  DmaView view;
  // There is no handle in this call, so the view carries the build and its pointers stay null.
  view.build = &b;
  std::string text;
  if (!recordName(view, kind, static_cast<const BYTE*>(record), &text)) return DMA_ERR_ARG;
  const DWORD need = static_cast<DWORD>(text.size() + 1);
  // The size includes the zero: "Draft" needs 6. On success *size keeps the caller's value.
  if (name == nullptr || *size < need) {
    *size = need;
    return DMA_ERR_BUFFER;
  }
  std::memcpy(name, text.c_str(), need);
  return DMA_OK;
}

int dmaAccess_AccessibleData(const DmaBuild& b, void* handle, DWORD kind, const char* name) {
  if (kind < DMA_KIND_STAMP || kind > DMA_KIND_FAX_ADDRESS) return DMA_ERR_KIND;
  DmaView view;
  DmaDataList list;
  if (!dma_View(b, handle, &view) || !listOf(view, kind, &list)) return DMA_ERR_ARG;
  DWORD index = 0;
  const int found = findRecord(view, kind, name, true, list, &index);
  if (found != DMA_OK) return found;
  const BYTE* record = list.records + static_cast<std::size_t>(index) * list.recordSize;
  if (kind == DMA_KIND_PAPER_MARGIN) return accessMargin(view, record);
  const DmaRecordLayout& layout = *dma_RecordLayout(b, kind);
  // The entries below are written one by one with no undo, so bad strings have to be found before
  // the first write.
  const int checked = checkRecord(view, layout, record);
  if (checked != DMA_OK) return checked;
  DmaRecordEntry e;
  for (std::size_t i = 0; dma_RecordEntry(layout, i, &e); ++i) {
    if (!writeEntry(view, e, record)) return DMA_ERR_ARG;
  }
  return DMA_OK;
}

int dmaAccess_ApplyData(const DmaBuild& b, void* handle, DWORD kind, DWORD mode, const char* name) {
  if (kind < DMA_KIND_STAMP || kind > DMA_KIND_FAX_ADDRESS) return DMA_ERR_KIND;
  if (mode != DMA_APPLY_NAMED && mode != DMA_APPLY_LAST) return DMA_ERR_MODE;
  DmaView view;
  DmaDataList list;
  if (!dma_View(b, handle, &view) || !listOf(view, kind, &list)) return DMA_ERR_ARG;
  DWORD index = 0;
  if (mode == DMA_APPLY_LAST) {
    // This mode overwrites the last record without searching for the name, even if another record
    // already bears it.
    if (list.count == 0) return notFound(kind);
    index = list.count - 1;
  } else {
    // Deleted records are searched too, so applying to a deleted name reuses its record and marks
    // it in use again.
    const int found = findRecord(view, kind, name, false, list, &index);
    if (found != DMA_OK) return found;
  }
  BYTE* record = list.records + static_cast<std::size_t>(index) * list.recordSize;

  // The record is made whole in a copy and stored only when every part fits.
  std::vector<BYTE> work(record, record + list.recordSize);
  if (kind == DMA_KIND_PAPER_MARGIN) {
    const int r = applyMargin(view, name, work.data());
    if (r != DMA_OK) return r;
  } else {
    const DmaRecordLayout& layout = *dma_RecordLayout(b, kind);
    DmaRecordEntry e;
    for (std::size_t i = 0; dma_RecordEntry(layout, i, &e); ++i) {
      if (!readEntry(view, e, work.data())) return DMA_ERR_ARG;
    }
    // The loop above filled entry 0 with the name held in the settings; the caller's name replaces
    // it, so that later lookups by that name find the record.
    if (kind != DMA_KIND_FAX_ADDRESS) {
      DmaRecordEntry nameEntry;
      dma_RecordEntry(layout, 0, &nameEntry);
      if (name == nullptr || !dma_AcpToField(view, std::string(name), work.data() + nameEntry.offset, nameEntry.size)) {
        return DMA_ERR_ARG;
      }
    }
  }
  std::memcpy(record, work.data(), work.size());
  list.flags[index] = DMA_RECORD_IN_USE;
  if (kind == DMA_KIND_FAX_ADDRESS && view.faxHeader != nullptr) {
    // The header is tagged only once the address is stored, so a failed call leaves it as it was.
    dma_PutTag(view, view.faxHeader, b.faxHeader.tagBytes, DMA_TAG_FAX);
  }
  return DMA_OK;
}

int dmaAccess_DeleteData(const DmaBuild& b, void* handle, DWORD kind, const char* name) {
  if (!namedKind(kind)) return DMA_ERR_KIND;
  DmaView view;
  DmaDataList list;
  if (!dma_View(b, handle, &view) || !listOf(view, kind, &list)) return DMA_ERR_ARG;
  DWORD index = 0;
  const int found = findRecord(view, kind, name, false, list, &index);
  if (found != DMA_OK) return found;
  // Only the flag changes. The record's bytes and the list's count stay, so the indexes of other
  // records do not move, and deleting the same name again succeeds.
  list.flags[index] = DMA_RECORD_DELETED;
  return DMA_OK;
}

int dmaAccess_EnumDmaIdByTargetInfo(const DmaBuild& b, void* handle, DWORD kind, SHORT* count, DWORD* list) {
  if (kind < DMA_KIND_ALL || kind > DMA_KIND_FAX_ADDRESS) return DMA_ERR_KIND;
  DmaView view;
  if (!dma_View(b, handle, &view) || count == nullptr) return DMA_ERR_ARG;
  std::vector<DWORD> pairs;
  if (!enumerate(view, kind, &pairs)) return DMA_ERR_ARG;
  // Each item takes two DWORDs, and counts are given in pairs.
  const DWORD found = static_cast<DWORD>(pairs.size() / 2);
  if (list == nullptr) {
    *count = static_cast<SHORT>(found);
    return DMA_ERR_BUFFER;
  }
  // On entry *count is the room in pairs, and a negative value is taken as none. With 10 pairs
  // found and room for 4, the first 4 are copied, *count becomes 10 and the buffer error is
  // returned.
  const DWORD room = *count > 0 ? static_cast<DWORD>(*count) : 0;
  const DWORD filled = found < room ? found : room;
  std::memcpy(list, pairs.data(), static_cast<std::size_t>(filled) * 2 * sizeof(DWORD));
  *count = static_cast<SHORT>(filled < found ? found : filled);
  return filled < found ? DMA_ERR_BUFFER : DMA_OK;
}
