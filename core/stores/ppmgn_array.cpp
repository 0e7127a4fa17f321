/*
 * Holds a printer's margins for all papers as one array in memory, loaded from and saved to the
 * printer's own data, not the user's key. Changes touch only the memory until
 * PpMgn_SaveMarginArray is called. Entries keep the stored order, and the Ui functions translate
 * to and from the caller's layout. The overloads at the end choose between the user's margins and
 * this array, with the default as the last resort.
 */
#include "core/stores/ppmgn_array.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/stores/pd_registry.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/transaction.h"

namespace {

// The ID takes two bytes, low byte first: the bytes 9 and 1 give 9 + 256 = 265.
WORD EntryPaper(const BYTE* entry) { return static_cast<WORD>(entry[0] | (entry[1] << 8)); }

// The first match wins. The pointer leads into the entries block and is void once
// PpMgn_SetMarginToArray replaces that block.
BYTE* FindEntry(const PpMgnArray* array, DWORD paperId) {
  if (array->entries == nullptr) return nullptr;
  for (DWORD i = 0; i < array->count; ++i) {
    BYTE* entry = array->entries + PPMGN_ENTRY_BYTES * i;
    if (EntryPaper(entry) == paperId) return entry;
  }
  return nullptr;
}

// Layout of an entry: ID in bytes 0 and 1, zeros in 2 and 3, the four sides from byte 4 on.
void PutEntry(BYTE* entry, DWORD paperId, const DWORD* stored) {
  entry[0] = static_cast<BYTE>(paperId);
  entry[1] = static_cast<BYTE>(paperId >> 8);
  entry[2] = 0;
  entry[3] = 0;
  std::memcpy(entry + 4, stored, sizeof(DWORD) * PPMGN_SIDES);
}

}  // namespace

// Null means only that the array itself could not be allocated. With no printer, no stored data or
// a failed read, the result is a valid empty array, since the zero-filled block already has no
// entries and count 0.
PpMgnArray* PpMgn_CreateMarginArray(HANDLE printer) {
  auto* array = static_cast<PpMgnArray*>(GlobalAlloc(GPTR, sizeof(PpMgnArray)));
  if (array == nullptr) return nullptr;
  DWORD size = 0;
  if (printer == nullptr || !qzGetPrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY, nullptr, &size)) {
    return array;
  }
  // The stored size is bounded by the chunked store (99 pieces); only whole entries count.
  const DWORD count = size / PPMGN_ENTRY_BYTES;
  // A trailing part of an entry is ignored: data of two and a half entries gives count 2.
  if (count == 0) return array;
  std::vector<BYTE> bytes(size);
  DWORD read = size;
  // A length that differs from the first answer means the data changed between the calls, so it is
  // not used.
  if (!qzGetPrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY, bytes.data(), &read) || read != size) {
    return array;
  }
  auto* entries = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, PPMGN_ENTRY_BYTES * count));
  if (entries == nullptr) return array;
  std::memcpy(entries, bytes.data(), PPMGN_ENTRY_BYTES * count);
  array->entries = entries;
  array->count = count;
  array->size = PPMGN_ENTRY_BYTES * count;
  return array;
}

// Accepts null, which callers rely on when they made no array of their own.
void PpMgn_FreeMarginArray(PpMgnArray* array) {
  if (array == nullptr) return;
  if (array->entries != nullptr) GlobalFree(array->entries);
  GlobalFree(array);
}

SHORT PpMgn_GetMarginFromArray(HANDLE, const PpMgnArray* array, DWORD paperId, DWORD* stored) {
  if (array == nullptr || stored == nullptr) return PPMGN_ERR_INPUT;
  const BYTE* entry = FindEntry(array, paperId);
  if (entry == nullptr) return PPMGN_ERR_NOT_FOUND;
  std::memcpy(stored, entry + 4, sizeof(DWORD) * PPMGN_SIDES);
  return PPMGN_OK;
}

// An entry already there is overwritten in place, otherwise one is added at the end.
// PPMGN_ERR_NOT_FOUND also reports a full array or a failed allocation.
SHORT PpMgn_SetMarginToArray(HANDLE, PpMgnArray* array, DWORD paperId, const DWORD* stored) {
  if (array == nullptr || stored == nullptr) return PPMGN_ERR_INPUT;
  if (BYTE* entry = FindEntry(array, paperId)) {
    std::memcpy(entry + 4, stored, sizeof(DWORD) * PPMGN_SIDES);
    return PPMGN_OK;
  }
  // The array must stay storable (99 pieces of 768 bytes).
  if (PPMGN_ENTRY_BYTES * (array->count + 1ull) > PD_CHUNKED_MAX_BYTES) return PPMGN_ERR_NOT_FOUND;
  auto* grown = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, PPMGN_ENTRY_BYTES * (array->count + 1)));
  if (grown == nullptr) return PPMGN_ERR_NOT_FOUND;
  if (array->count != 0) std::memcpy(grown, array->entries, PPMGN_ENTRY_BYTES * array->count);
  PutEntry(grown + PPMGN_ENTRY_BYTES * array->count, paperId, stored);
  // The old block is released only after its entries are copied, so the earlier failure exits
  // leave the array unchanged.
  if (array->entries != nullptr) GlobalFree(array->entries);
  array->entries = grown;
  array->count += 1;
  array->size += PPMGN_ENTRY_BYTES;
  return PPMGN_OK;
}

SHORT PpMgn_GetUiMarginFromArray(HANDLE printer, DWORD paperId, DWORD* caller, const PpMgnArray* array, int layout) {
  if (caller == nullptr) return PPMGN_ERR_INPUT;
  DWORD stored[PPMGN_SIDES];
  const SHORT r = PpMgn_GetMarginFromArray(printer, array, paperId, stored);
  return r == PPMGN_OK ? PpMgn_TranslateMargin(PPMGN_FROM_STORE, layout, stored, caller) : r;
}

SHORT PpMgn_SetUiMarginToArray(HANDLE printer, DWORD paperId, const DWORD* caller, PpMgnArray* array, int layout) {
  if (caller == nullptr) return PPMGN_ERR_INPUT;
  DWORD stored[PPMGN_SIDES];
  DWORD copy[PPMGN_SIDES];
  std::memcpy(copy, caller, sizeof copy);
  const SHORT r = PpMgn_TranslateMargin(PPMGN_TO_STORE, layout, stored, copy);
  return r == PPMGN_OK ? PpMgn_SetMarginToArray(printer, array, paperId, stored) : r;
}

SHORT PpMgn_SaveMarginArray(HANDLE printer, const PpMgnArray* array) {
  // An empty array is refused, so saving one does not clear the stored data;
  // qzDeletePrinterDataFromRegistry does that.
  if (array == nullptr || array->entries == nullptr || array->count == 0 || array->size == 0) return PPMGN_ERR_INPUT;
  return qzSavePrinterDataToRegistry(printer, array->entries, array->size, PD_KIND_PAPERMARGINARRAY, 0)
             ? PPMGN_OK
             : PPMGN_ERR_WRITE;
}

BOOL qzDeletePrinterDataFromRegistry(HANDLE printer, DWORD kind) {
  const PrinterRegInfo* info = nullptr;
  for (const PrinterRegInfo& row : printerRegInfo)
    if (row.kind == kind) info = &row;
  if (info == nullptr || printer == nullptr) return FALSE;
  // One unit: a deletion that fails part-way leaves the value as it was.
  const DWORD r = zk_transaction(true, [&]() -> DWORD {
    DWORD type = 0, needed = 0, size = 0;
    const DWORD e = GetPrinterDataW(printer, const_cast<LPWSTR>(info->sizeName), &type, reinterpret_cast<BYTE*>(&size),
                                    sizeof size, &needed);
    if (e != ERROR_SUCCESS) return ERROR_SUCCESS;  // nothing stored
    if (needed != sizeof size || size == 0) return ERROR_INVALID_DATA;
    // Rounds up, so a partly filled last piece counts too: with pieces of 768 bytes, 2,000 bytes
    // give (2000 + 767) / 768 = 3, stored under the value name followed by 1, 2 and 3.
    const DWORD pieces = (size + PD_PIECE_BYTES - 1) / PD_PIECE_BYTES;
    if (pieces > PD_PIECE_MAX) return ERROR_INVALID_DATA;
    for (DWORD k = 1; k <= pieces; ++k) {
      std::u16string name = std::u16string(u16_view(info->valueName)) + utf8_to_u16(std::to_string(k));
      const DWORD d = DeletePrinterDataW(printer, name.data());
      if (d != ERROR_SUCCESS) return d;
    }
    // The size value goes last because the number of pieces is worked out from it.
    return DeletePrinterDataW(printer, const_cast<LPWSTR>(info->sizeName));
  });
  return r == ERROR_SUCCESS;
}

// Tries the user's margin when perUser is set, then the array, then the default. With caller and
// layout checked first, the default cannot fail, so every call past that check returns PPMGN_OK.
SHORT PpMgn_GetUiMargin_Priority(HANDLE printer, Finfo* finfo, DWORD paperId, DWORD* caller, LPCWSTR olderLocation,
                                 const PpMgnArray* array, BOOL perUser, int layout) {
  if (caller == nullptr || (layout != 1 && layout != 2)) return PPMGN_ERR_INPUT;
  if (perUser && PpMgn_GetUiMargin(printer, finfo, paperId, caller, olderLocation, layout) == PPMGN_OK) return PPMGN_OK;
  // Without an array from the caller one is loaded for this call and released again; a caller's
  // array stays the caller's. Passing one in saves reading the printer data for each paper.
  PpMgnArray* own = array == nullptr ? PpMgn_CreateMarginArray(printer) : nullptr;
  const SHORT r = PpMgn_GetUiMarginFromArray(printer, paperId, caller, array != nullptr ? array : own, layout);
  PpMgn_FreeMarginArray(own);
  return r == PPMGN_OK ? r : PpMgn_GetDefaultUiMargin(caller, layout);
}

SHORT PpMgn_DeleteRegData(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, BOOL perUser) {
  if (perUser) return PpMgn_DeleteRegData(printer, finfo, olderLocation);
  // With nothing stored the deletion still succeeds, so the result is PPMGN_OK.
  return qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY) ? PPMGN_OK : PPMGN_ERR_NOT_FOUND;
}
