/*
 * Moves a fax destination list between a flat stored block, a checked in-memory copy of it and the
 * fax sheet's chain list. Stored bytes enter through one checking copy routine, and the readers
 * then pick the header or an entry out of that copy by offset. Toward the sheet, entries are added
 * one by one to the head of the chain; toward the block, the chain is walked and written
 * backwards, so a round trip keeps the order. The chain's destination blocks belong to the sheet's
 * record and are released before the list itself.
 */
#include "core/stores/fax_list.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/stores/nondev.h"
#include "platform/base/memory.h"

namespace {

constexpr WCHAR kTag[8] = {u'T', u'F', u'A', u'X', u'0', u'0', u'1', 0};

// The keys a destination of the fax sheet is added with.
constexpr DWORD kEntryKey = 0;
constexpr DWORD kEntrySubKey = 65535;

// The size is tested in two steps: first for the header, so that tag and count can be read at all,
// then for the entries. A count of 3 needs 1,442 + 3 x 742 = 3,668 bytes. A larger size passes,
// and the surplus bytes are kept in the copy.
FaxAddressInfo* copyOf(DWORD size, const void* memory, WORD* count) {
  if (memory == nullptr || size < FAX_HEADER_BYTES) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  if (std::memcmp(bytes, kTag, sizeof kTag) != 0) return nullptr;
  WORD n = 0;
  std::memcpy(&n, bytes + offsetof(FaxListHeader, count), sizeof n);
  if (size < FAX_HEADER_BYTES + static_cast<std::size_t>(n) * FAX_ENTRY_BYTES) return nullptr;
  auto* info = new (std::nothrow) FaxAddressInfo;
  if (info == nullptr) return nullptr;
  // The vector throws when memory runs out; catching it here frees the half-built info and turns
  // the failure into the null the callers test for.
  try {
    info->bytes.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    delete info;
    return nullptr;
  }
  info->count = n;
  // Written only on success, so a refused list leaves the caller's count as it was.
  if (count != nullptr) *count = n;
  return info;
}

}  // namespace

// ---- list access ----

FaxAddressInfo* CreateFaxAddressInfoFromMem(HANDLE printer, void*, DWORD size, const void* memory, WORD* count) {
  if (memory != nullptr) return copyOf(size, memory, count);
  // The list saved in printer data, behind the printer's non-devmode data.
  BYTE* stored = nullptr;
  if (printer == nullptr ||
      !nonDev_LoadNonDevDat(printer, nullptr, nullptr, NONDEV_LOCATION_PRINTER, &stored, nullptr, nullptr, nullptr) ||
      stored == nullptr)
    return nullptr;
  // The load reports no size for the fax list, so it is taken from the allocation. GlobalSize may
  // give more than was asked for, which copyOf accepts.
  FaxAddressInfo* info = copyOf(static_cast<DWORD>(GlobalSize(stored)), stored, count);
  GlobalFree(stored);
  return info;
}

int GetFaxAddressHeaderInfo(const FaxAddressInfo* info, FaxListHeader* header) {
  if (info == nullptr || header == nullptr || info->bytes.size() < FAX_HEADER_BYTES) return 0;
  std::memcpy(header, info->bytes.data(), FAX_HEADER_BYTES);
  return 1;
}

int GetFaxAddressData(const FaxAddressInfo* info, int index, FaxEntry* entry) {
  if (info == nullptr || entry == nullptr || index < 0 || index >= info->count) return 0;
  // Index 2 lies at 1,442 + 2 x 742 = 2,926. The next check compares the entry's end with the
  // bytes held, because count and bytes are separate public fields.
  std::size_t at = FAX_HEADER_BYTES + static_cast<std::size_t>(index) * FAX_ENTRY_BYTES;
  if (at + FAX_ENTRY_BYTES > info->bytes.size()) return 0;
  std::memcpy(entry, info->bytes.data() + at, FAX_ENTRY_BYTES);
  return 1;
}

// The pointer leads into the info's own vector: it is not to be freed, and it ends with
// DeleteFaxAddressInfo or any resizing of the bytes. The index plays no part when which is 0.
int GetAddressDataPointer(int which, FaxAddressInfo* info, int index, void** pointer) {
  if (pointer != nullptr) *pointer = nullptr;
  if (info == nullptr || pointer == nullptr) return 0;
  if (which == 0) {
    *pointer = info->bytes.data();
    return 1;
  }
  if (which != 1 || index < 0 || index >= info->count) return 0;
  std::size_t at = FAX_HEADER_BYTES + static_cast<std::size_t>(index) * FAX_ENTRY_BYTES;
  if (at + FAX_ENTRY_BYTES > info->bytes.size()) return 0;
  *pointer = info->bytes.data() + at;
  return 1;
}

int DeleteFaxAddressInfo(FaxAddressInfo* info) {
  delete info;
  return 1;
}

// ---- the fax sheet's record ----

int FaxDialogData_AddEntry(FaxDialogData* dialog, const FaxEntry& entry) {
  if (dialog == nullptr) return 0;
  if (dialog->destinations == nullptr && (dialog->destinations = uiComChainListCreate()) == nullptr) return 0;
  auto* block = static_cast<FaxEntry*>(GlobalAlloc(GPTR, sizeof(FaxEntry)));
  if (block == nullptr) return 0;
  std::memcpy(block, &entry, sizeof entry);
  // Once added, the block belongs to the list and is freed by FaxDialogData_Free; until then a
  // failure must free it here.
  if (!uiComChainListAdd(dialog->destinations, kEntryKey, kEntrySubKey, block)) {
    GlobalFree(block);
    return 0;
  }
  return 1;
}

void FaxDialogData_Free(FaxDialogData* dialog) {
  if (dialog == nullptr || dialog->destinations == nullptr) return;
  UiComChainNode* cursor = nullptr;
  // The next step goes through the cursor, not through the destination block just freed.
  for (void* d = uiComChainListSeqSearchStart(dialog->destinations, &cursor); d != nullptr;
       d = uiComChainListSeqSearchNext(cursor, &cursor))
    GlobalFree(d);
  uiComChainListDestroy(&dialog->destinations);
}

// Destinations added as 111, 222, 333 are collected as 333, 222, 111. Slot 0 then takes entries[3
// - 1 - 0], which is 111. A missing chain list counts as 0 destinations and gives a bare header.
int local_ConvFaxDataListToArray(WORD count, const FaxDialogData& dialog, BYTE* block, std::size_t blockSize) {
  DWORD listed = dialog.destinations != nullptr ? uiComChainListGetTblNum(dialog.destinations) : 0;
  if (block == nullptr || count != listed || blockSize < FaxListBytes(count)) return 0;
  // Collected head first (newest first); a null destination fails.
  std::vector<const void*> entries;
  UiComChainNode* cursor = nullptr;
  const void* d = count > 0 ? uiComChainListSeqSearchStart(dialog.destinations, &cursor) : nullptr;
  for (WORD i = 0; i < count; ++i) {
    // All entries are collected before the block is touched, so this failure leaves its bytes
    // unchanged.
    if (d == nullptr) return 0;
    entries.push_back(d);
    d = uiComChainListSeqSearchNext(cursor, &cursor);
  }
  std::memset(block, 0, FaxListBytes(count));
  FaxListHeader header{};
  std::memcpy(header.tag, kTag, sizeof kTag);
  header.count = count;
  // Each text keeps its terminator within its field.
  std::memcpy(header.headerText1, dialog.headerText1, sizeof header.headerText1 - sizeof(WCHAR));
  std::memcpy(header.headerText2, dialog.headerText2, sizeof header.headerText2 - sizeof(WCHAR));
  std::memcpy(block, &header, sizeof header);
  // Written in the reverse order: the list keeps the order of adding.
  for (WORD i = 0; i < count; ++i)
    std::memcpy(block + FAX_HEADER_BYTES + static_cast<std::size_t>(i) * FAX_ENTRY_BYTES, entries[count - 1 - i],
                FAX_ENTRY_BYTES);
  return 1;
}

int local_ConvFaxDataArrayToList(const FaxAddressInfo* info, FaxDialogData* dialog) {
  FaxListHeader header{};
  if (dialog == nullptr || !GetFaxAddressHeaderInfo(info, &header)) return 0;
  // Built apart from the caller's record, so that a failure midway only has to free this partial
  // list.
  FaxDialogData result;
  // Copies 40 of the 41 characters; the last one stays zero from the initializer and ends the
  // text.
  std::memcpy(result.headerText1, header.headerText1, sizeof result.headerText1 - sizeof(WCHAR));
  std::memcpy(result.headerText2, header.headerText2, sizeof result.headerText2 - sizeof(WCHAR));
  if ((result.destinations = uiComChainListCreate()) == nullptr) return 0;
  for (int i = 0; i < info->count; ++i) {
    FaxEntry entry{};
    // Each entry goes in front of the ones before it, which restores the record's order.
    if (!GetFaxAddressData(info, i, &entry) || !FaxDialogData_AddEntry(&result, entry)) {
      FaxDialogData_Free(&result);
      return 0;
    }
  }
  // The old destinations go first, since the assignment overwrites the only pointer to them. It
  // copies the new list's pointer, so result must not be freed afterwards.
  FaxDialogData_Free(dialog);
  *dialog = result;
  return 1;
}
