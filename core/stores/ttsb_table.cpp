/*
 * Builds, checks, searches, edits and stores the table that maps TrueType faces to device fonts. A
 * table comes either from printer data, where ttsb_IsTable must accept the bytes before they are
 * walked, or from the font records of the device description. The walking functions take no size
 * and rely on the terminators, so they need a well-formed table. Functions that return a WCHAR*
 * hand over a new block, and changes go into a new table rather than the one passed in.
 */
#include "core/stores/ttsb_table.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/stores/pd_registry.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/transaction.h"

namespace {

constexpr WORD kFontCategory = 11;
// The default table grows in steps, as the block of the older build did.
constexpr std::size_t kFirstCapacity = 1279;
constexpr std::size_t kGrowth = 1280;

// A growable block of bytes for a table under construction.
class TableBuffer {
 public:
  // Keeps room for the final zero after every pair. With 24-byte pairs, 53 pairs need 1272 + 2
  // bytes and fit in 1279; the 54th needs 1298, so the capacity becomes 2559.
  void append(std::u16string_view face, std::u16string_view device) {
    std::size_t pair = (face.size() + 1 + device.size() + 1) * sizeof(WCHAR);
    while (bytes_.size() + pair + sizeof(WCHAR) > capacity_) capacity_ += kGrowth;
    for (std::u16string_view s : {face, device}) {
      for (char16_t c : s) put(c);
      put(0);
    }
  }
  // The table in a zero-filled block of the buffer's capacity, the final zero written.
  WCHAR* finish() {
    // The zero fill supplies the final zero, also for a table without pairs. The block is usually
    // longer than the table, so its length must come from ttsb_TableBytes.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, capacity_));
    if (block != nullptr && !bytes_.empty()) std::memcpy(block, bytes_.data(), bytes_.size());
    return reinterpret_cast<WCHAR*>(block);
  }

 private:
  // Low byte first, the order in which ttsb_IsTable reads the characters.
  void put(char16_t c) {
    bytes_.push_back(static_cast<BYTE>(c));
    bytes_.push_back(static_cast<BYTE>(c >> 8));
  }
  std::vector<BYTE> bytes_;
  std::size_t capacity_ = kFirstCapacity;
};

WCHAR* copyBytes(const BYTE* bytes, std::size_t size) {
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (block != nullptr) std::memcpy(block, bytes, size);
  return reinterpret_cast<WCHAR*>(block);
}

}  // namespace

// There is no bound on the walk. For the one pair A and x it passes four characters and adds the
// final zero: 5 x 2 = 10 bytes.
DWORD ttsb_TableBytes(const WCHAR* table) {
  if (table == nullptr) return 0;
  const WCHAR* p = table;
  while (*p != 0) {
    p += u16_len(p) + 1;  // the face
    p += u16_len(p) + 1;  // the device font
  }
  return static_cast<DWORD>((p - table + 1) * sizeof(WCHAR));
}

BOOL ttsb_IsTable(const BYTE* bytes, DWORD size) {
  if (bytes == nullptr || size < 2 || size % 2 != 0) return FALSE;
  std::size_t count = size / 2, i = 0;
  auto at = [&](std::size_t k) { return le_get16(bytes + 2 * k); };
  for (;;) {
    if (i >= count) return FALSE;
    if (at(i) == 0) return i + 1 == count;  // the final zero ends the bytes exactly
    // A device name may be empty, as its scan then stops at once. An empty face cannot occur,
    // because a zero in its place is the final zero.
    for (int s = 0; s < 2; ++s) {           // face, then device font, each terminated
      while (i < count && at(i) != 0) ++i;
      if (i >= count) return FALSE;
      ++i;
    }
  }
}

WCHAR* ttsb_DefaultTrueTypeSubstTable(Finfo* finfo) {
  if (finfo == nullptr || finfo->main == nullptr) return nullptr;
  TableBuffer buffer;
  for (WORD index = 1;; ++index) {
    void* record = nullptr;
    WORD status = ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, kFontCategory, index, &record);
    if (status == DDD_ERR_NOTFOUND) break;
    // Any other error gives up the whole table instead of returning a partial one.
    if (status != DDD_OK) return nullptr;
    const WCHAR* device = ddd_GetNameFromData(record);
    bool ok = device != nullptr;
    // Substitutes are numbered from 1 and end at the first call that does not succeed. A record
    // with none adds no pair.
    for (WORD n = 1; ok; ++n) {
      WCHAR* face = nullptr;
      if (ddd_GetSubstFontName(record, n, &face) != DDD_OK) break;
      buffer.append(u16_view(face), u16_view(device));
    }
    // Freed before the check so that the failure path releases it too; the buffer already has its
    // own copies of the names.
    ddd_Free(&record, DDD_KIND_FROM_HEADER);
    if (!ok) return nullptr;
  }
  return buffer.finish();
}

WCHAR* ttsb_CurrentTrueTypeSubstTableNODEFAULT(HANDLE printer, DWORD) {
  if (printer == nullptr) return nullptr;
  const PrinterRegInfo& info = printerRegInfo[PD_KIND_FONTSUBTABLE];
  std::vector<BYTE> bytes;
  if (!pdChunk_ReadAll(printer, info.valueName, info.sizeName, &bytes)) return nullptr;
  // Malformed bytes count as no table, which lets the callers fall back to the default.
  if (!ttsb_IsTable(bytes.data(), static_cast<DWORD>(bytes.size()))) return nullptr;
  return copyBytes(bytes.data(), bytes.size());
}

WCHAR* ttsb_CurrentTrueTypeSubstTable(HANDLE printer, DWORD reserved) {
  if (WCHAR* stored = ttsb_CurrentTrueTypeSubstTableNODEFAULT(printer, reserved)) return stored;
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return nullptr;
  WCHAR* table = ttsb_DefaultTrueTypeSubstTable(finfo);
  cddd_Close(finfo);
  return table;
}

// The first pair with the face wins. Device names are stepped over, so they never match as faces.
// The result is valid as long as the table is.
const WCHAR* ttsb_FindTrueTypeSubstTable(const WCHAR* table, const WCHAR* face) {
  if (table == nullptr || face == nullptr) return nullptr;
  std::u16string_view wanted = u16_view(face);
  for (const WCHAR* p = table; *p != 0;) {
    std::u16string_view key = u16_view(p);
    const WCHAR* device = p + key.size() + 1;
    if (key == wanted) return device;
    p = device + u16_len(device) + 1;
  }
  return nullptr;
}

// Pairs keep their order, and every pair with the face is changed or removed, not just the first.
WCHAR* ttsb_ModifyTrueTypeSubstTable(const WCHAR* table, const WCHAR* face, const WCHAR* deviceFont) {
  if (table == nullptr || face == nullptr) return nullptr;
  std::u16string_view wanted = u16_view(face);
  std::u16string out;
  bool found = false;
  for (const WCHAR* p = table; *p != 0;) {
    std::u16string_view key = u16_view(p);
    const WCHAR* device = p + key.size() + 1;
    std::u16string_view value = u16_view(device);
    // Moves on before the comparison, because the removal below skips the rest of the loop body.
    p = device + value.size() + 1;
    if (key == wanted) {
      found = true;
      if (deviceFont == nullptr) continue;  // the pair is removed
      value = u16_view(deviceFont);
    }
    out.append(key).push_back(0);
    out.append(value).push_back(0);
  }
  // An empty face is not appended: its zero would read as the end of the table.
  if (!found && deviceFont != nullptr && !wanted.empty()) {
    out.append(wanted).push_back(0);
    out.append(u16_view(deviceFont)).push_back(0);
  }
  out.push_back(0);
  return copyBytes(reinterpret_cast<const BYTE*>(out.data()), out.size() * sizeof(WCHAR));
}

BOOL ttsb_SetTrueTypeSubstTable(HANDLE printer, DWORD, const WCHAR* table) {
  if (printer == nullptr || table == nullptr) return FALSE;
  return qzSavePrinterDataToRegistry(printer, table, ttsb_TableBytes(table), PD_KIND_FONTSUBTABLE, 0);
}

void ttsb_FreeTrueTypeSubstTable(WCHAR* table) {
  if (table != nullptr) GlobalFree(table);
}

// A malformed stored table counts as none here, so the default replaces it.
BOOL UpgradeTrueTypeSubstTable(HANDLE printer, DWORD reserved, Finfo* finfo) {
  if (printer == nullptr || finfo == nullptr) return FALSE;
  // Checked and stored in one unit, so a table the user stores meanwhile is never replaced.
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    // The copy just answers whether a table is stored, so it is released at once.
    if (WCHAR* stored = ttsb_CurrentTrueTypeSubstTableNODEFAULT(printer, reserved)) {
      ttsb_FreeTrueTypeSubstTable(stored);
      return ERROR_SUCCESS;
    }
    WCHAR* table = ttsb_DefaultTrueTypeSubstTable(finfo);
    if (table == nullptr) return ERROR_INVALID_DATA;
    BOOL ok = ttsb_SetTrueTypeSubstTable(printer, reserved, table);
    ttsb_FreeTrueTypeSubstTable(table);
    return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  });
  return r == ERROR_SUCCESS;
}
