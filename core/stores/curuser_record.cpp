#include "core/stores/curuser.h"

#include <cstring>
#include <vector>

#include "core/ddd/ddd_sys.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser_internal.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/transaction.h"

const CurUserField CurUser_HeaderDataTable[] = {
    {0x200B, DDM_TYPE_WORD, 2, 2},
    {0x200C, DDM_TYPE_WORD, 4, 2},
    {0x1411, DDM_TYPE_WORD, 6, 2},
    {0, 0, 0, 0},
};
const CurUserField CurUser_DocDataTable[] = {
    {0x1409, DDM_TYPE_STRING, 76, 50},   {0x140A, DDM_TYPE_STRING, 126, 10}, {0x141A, DDM_TYPE_WORD, 136, 2},
    {0x141B, DDM_TYPE_STRING, 138, 258}, {0x1427, DDM_TYPE_STRING, 396, 34}, {0, 0, 0, 0},
};
const CurUserField CurUser_PrnDataTable[] = {
    {0x141E, DDM_TYPE_STRING, 432, 66},
    {0x141C, DDM_TYPE_STRING, 498, 26},
    {0x1429, DDM_TYPE_STRING, 524, 34},
    {0x142F, DDM_TYPE_STRING, 558, 66},
    {0x142D, DDM_TYPE_BYTE, 624, 1},
    {0x1431, DDM_TYPE_FLAG, 628, 4},
    {0x1433, DDM_TYPE_FLAG, 632, 4},
    {0x1435, DDM_TYPE_FLAG, 636, 4},
    {0x143A, DDM_TYPE_WORD, 640, 2},
    {0x143C, DDM_TYPE_STRING, 642, 50},
    {0x143E, DDM_TYPE_STRING, 692, 34},
    {0x143F, DDM_TYPE_BYTE, 726, 1},
    {0, 0, 0, 0},
};
const CurUserField CurUser_PopupDataTable[] = {
    {0x1436, DDM_TYPE_STRING, 730, 66}, {0x1437, DDM_TYPE_STRING, 796, 34}, {0x1438, DDM_TYPE_STRING, 830, 66},
    {0x1440, DDM_TYPE_STRING, 896, 50}, {0x1441, DDM_TYPE_STRING, 946, 34}, {0, 0, 0, 0},
};

namespace {

constexpr const WCHAR* kUserSettingInfo = u"UserSettingInfo";

struct Part {
  DWORD bit;
  const CurUserField* fields;
  DWORD offset;
  DWORD size;
};
constexpr Part kParts[] = {
    {CURUSER_PART_PRINTER, CurUser_PrnDataTable, CURUSER_OFF_PRN, CURUSER_PRN_BYTES},
    {CURUSER_PART_DOCUMENT, CurUser_DocDataTable, CURUSER_OFF_DOC, CURUSER_DOC_BYTES},
    {CURUSER_PART_POPUP, CurUser_PopupDataTable, CURUSER_OFF_POPUP, CURUSER_POPUP_BYTES},
};

// Field moves of the older record versions: {old offset, new offset, bytes}.
struct Move {
  DWORD from;
  DWORD to;
  DWORD size;
};
constexpr Move kMovesV1[] = {{72, 432, 64}, {136, 496, 2}, {138, 498, 26}, {164, 76, 48},  {212, 124, 2},
                             {214, 126, 8}, {222, 134, 2}, {224, 136, 2},  {226, 138, 258}};
constexpr Move kMovesV2[] = {{74, 76, 354}, {430, 432, 126}};
constexpr Move kMovesV3[] = {{74, 76, 354},  {432, 432, 66}, {498, 498, 24}, {522, 522, 2},  {524, 524, 32},
                             {556, 556, 2},  {558, 558, 64}, {622, 622, 2},  {624, 624, 1},  {628, 628, 12},
                             {640, 640, 2},  {808, 642, 50}, {858, 692, 32}, {890, 724, 2},  {892, 726, 1},
                             {642, 730, 66}, {708, 796, 32}, {740, 828, 2},  {742, 830, 64}, {806, 894, 2},
                             {894, 896, 48}, {942, 944, 2},  {944, 946, 34}};
struct VersionMoves {
  WORD version;
  const Move* moves;
  std::size_t count;
};
constexpr VersionMoves kVersions[] = {
    {1, kMovesV1, std::size(kMovesV1)},
    {2, kMovesV2, std::size(kMovesV2)},
    {3, kMovesV3, std::size(kMovesV3)},
};

constexpr bool movesFit(const Move* moves, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (moves[i].to + moves[i].size > CURUSER_RECORD_BYTES) return false;
  return true;
}
static_assert(movesFit(kMovesV1, std::size(kMovesV1)) && movesFit(kMovesV2, std::size(kMovesV2)) &&
              movesFit(kMovesV3, std::size(kMovesV3)));

// The bytes a stored record of a version must hold: the end of its farthest field.
DWORD neededBytes(const VersionMoves& v) {
  DWORD end = 0;
  for (std::size_t i = 0; i < v.count; ++i) end = std::max(end, v.moves[i].from + v.moves[i].size);
  return end;
}

WORD getWord(const BYTE* record, DWORD offset) { return static_cast<WORD>(record[offset] | (record[offset + 1] << 8)); }
void putWord(BYTE* record, DWORD offset, WORD value) {
  record[offset] = static_cast<BYTE>(value);
  record[offset + 1] = static_cast<BYTE>(value >> 8);
}

// A number into a field of 1, 2 or 4 bytes (little-endian).
void putNumber(BYTE* record, const CurUserField& f, DWORD value) {
  for (DWORD i = 0; i < f.size && i < 4; ++i) record[f.offset + i] = static_cast<BYTE>(value >> (8 * i));
}
DWORD getNumber(const BYTE* record, const CurUserField& f) {
  DWORD value = 0;
  for (DWORD i = 0; i < f.size && i < 4; ++i) value |= static_cast<DWORD>(record[f.offset + i]) << (8 * i);
  return value;
}

// A string into its field: cut to the field and always terminated inside it.
void putString(BYTE* record, const CurUserField& f, const WCHAR* text) {
  std::memset(record + f.offset, 0, f.size);
  std::size_t cap = f.size / sizeof(WCHAR);
  std::size_t n = text != nullptr ? u16_nlen(text, cap - 1) : 0;
  std::memcpy(record + f.offset, text, n * sizeof(WCHAR));
}

// A string field as a terminated copy (a stored field need not end inside itself).
std::u16string getString(const BYTE* record, const CurUserField& f) {
  std::u16string text;
  for (DWORD i = 0; i + 2 < f.size; i += 2) {  // room for the terminator
    char16_t c = static_cast<char16_t>(record[f.offset + i] | (record[f.offset + i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

bool readFields(const CurUserField* fields, const BYTE* printerData, BYTE* record) {
  for (const CurUserField* f = fields; f->ddmId != 0; ++f) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    if (ddm_GetValue(f->ddmId, nullptr, printerData, &type, &size, &value) != DDM_OK) return false;
    if (f->type == DDM_TYPE_STRING) {
      // The string is a pointer into the block, at most its field's capacity.
      std::u16string text;
      const auto* p = reinterpret_cast<const BYTE*>(value);
      for (DWORD i = 0; i + 1 < size; i += 2) {
        char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
        if (c == 0) break;
        text += c;
      }
      putString(record, *f, text.c_str());
    } else {
      putNumber(record, *f, static_cast<DWORD>(value));
    }
  }
  return true;
}

bool writeFields(const CurUserField* fields, const BYTE* record, BYTE* printerData) {
  for (const CurUserField* f = fields; f->ddmId != 0; ++f) {
    WORD status;
    if (f->type == DDM_TYPE_STRING) {
      std::u16string text = getString(record, *f);
      const WCHAR* pointer = text.c_str();
      status = ddm_SetValue(f->ddmId, nullptr, printerData, f->type,
                            static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)), &pointer);
    } else if (f->type == DDM_TYPE_FLAG || f->type == DDM_TYPE_WORD || f->type == DDM_TYPE_BYTE) {
      DWORD value = getNumber(record, *f);
      WORD word = static_cast<WORD>(value);
      BYTE byte = static_cast<BYTE>(value);
      DWORD size = 0;
      dma_GetDataSize(f->ddmId, f->type, &size);
      const void* data = f->type == DDM_TYPE_WORD   ? static_cast<const void*>(&word)
                         : f->type == DDM_TYPE_BYTE ? static_cast<const void*>(&byte)
                                                    : static_cast<const void*>(&value);
      status = ddm_SetValue(f->ddmId, nullptr, printerData, f->type, size, data);
    } else {
      return false;
    }
    if (status != DDM_OK) return false;
  }
  return true;
}

// Copies the parts that mask does not name from source into record.
void restoreParts(BYTE* record, const BYTE* source, DWORD mask) {
  for (const Part& part : kParts)
    if ((mask & part.bit) == 0) std::memcpy(record + part.offset, source + part.offset, part.size);
}

void setLengthsAndMask(BYTE* record, WORD mask) {
  putWord(record, CURUSER_OFF_VERSION, CURUSER_RECORD_VERSION);
  putWord(record, CURUSER_OFF_PARTS, mask);
  putWord(record, CURUSER_OFF_DOC_LENGTH, CURUSER_DOC_BYTES);
  putWord(record, CURUSER_OFF_PRN_LENGTH, CURUSER_PRN_BYTES);
  putWord(record, CURUSER_OFF_POPUP_LENGTH, CURUSER_POPUP_BYTES);
}

// The user's stored record: 0 found, 1 none, -1 a read error.
int loadStored(HANDLE printer, Finfo* finfo, std::vector<BYTE>* stored) {
  BYTE* data = nullptr;
  DWORD size = 0;
  int r = local_LoadCurrentUserData(printer, finfo, &data, &size, nullptr, nullptr, kUserSettingInfo);
  if (r == 0) {
    stored->assign(data, data + size);
    GlobalFree(data);
  }
  return r;
}

// The printer-wide copy (newer build): true with its bytes when there is one.
bool loadPrinterWide(HANDLE printer, std::vector<BYTE>* stored) {
  DWORD size = 0;
  if (!qzGetPrinterDataFromRegistry(printer, PD_KIND_USERSETTINGINFO, nullptr, &size)) return false;
  std::vector<BYTE> bytes(std::max(size, CURUSER_RECORD_BYTES), 0);
  DWORD read = size;
  if (!qzGetPrinterDataFromRegistry(printer, PD_KIND_USERSETTINGINFO, bytes.data(), &read)) return false;
  bytes.resize(read);
  *stored = std::move(bytes);
  return true;
}

// Loads over the defaults. With printerWide (newer build), the printer-wide
// copy stands in for a missing record of the user, or replaces it with
// CURUSER_PRINTER_WIDE in flags.
BOOL loadRecord(HANDLE printer, Finfo* finfo, BYTE* record, DWORD flags, BOOL accountMode, bool printerWide) {
  if (finfo == nullptr || record == nullptr) return FALSE;
  std::vector<BYTE> stored;
  bool found = false, fromPrinter = false;
  if (!printerWide || (flags & CURUSER_PRINTER_WIDE) == 0) {
    int r = loadStored(printer, finfo, &stored);
    if (r < 0) return FALSE;
    found = r == 0;
  }
  if (!found && printerWide) found = fromPrinter = loadPrinterWide(printer, &stored);

  BYTE defaults[CURUSER_RECORD_BYTES];
  if (!SetDefaultCurrentUserSettingInfo(printer, finfo, defaults)) return FALSE;
  std::memcpy(record, defaults, CURUSER_RECORD_BYTES);
  if (!found) return TRUE;
  if (!VersionUpCurrentUserSettingInfo(stored.data(), static_cast<DWORD>(stored.size()), record, accountMode))
    std::memcpy(record, defaults, CURUSER_RECORD_BYTES);
  // The printer-wide copy serves the document part only.
  if (fromPrinter) putWord(record, CURUSER_OFF_PARTS, CURUSER_PART_DOCUMENT);
  restoreParts(record, defaults, getWord(record, CURUSER_OFF_PARTS));
  return TRUE;
}

}  // namespace

BOOL IsCurrentUserDdmId(WORD id) {
  for (const Part& part : kParts)
    for (const CurUserField* f = part.fields; f->ddmId != 0; ++f)
      if (f->ddmId == id) return TRUE;
  return FALSE;
}

BOOL GetCurrentUserSettingInfo(HANDLE, Finfo* finfo, const BYTE* printerData, BYTE* record) {
  if (printerData == nullptr || record == nullptr) return FALSE;
  std::memset(record, 0, CURUSER_RECORD_BYTES);
  setLengthsAndMask(record, CURUSER_PARTS_ALL);
  for (const CurUserField* table :
       {CurUser_HeaderDataTable, CurUser_DocDataTable, CurUser_PrnDataTable, CurUser_PopupDataTable})
    if (!readFields(table, printerData, record)) return FALSE;
  WCHAR* model = cdddGetModelName(finfo, nullptr);
  if (model == nullptr) return FALSE;
  putString(record, {0, DDM_TYPE_STRING, CURUSER_OFF_MODEL, CURUSER_MODEL_CCH * sizeof(WCHAR)}, model);
  dddFreeBlock(model);
  return TRUE;
}

BOOL SetCurrentUserSettingInfo(BYTE* printerData, const BYTE* record, DWORD mask) {
  if (printerData == nullptr || record == nullptr) return FALSE;
  for (const Part& part : kParts)
    if ((mask & part.bit) != 0 && !writeFields(part.fields, record, printerData)) return FALSE;
  return TRUE;
}

BOOL SetDefaultCurrentUserSettingInfo(HANDLE, Finfo* finfo, BYTE* record) {
  if (finfo == nullptr || record == nullptr) return FALSE;
  BYTE work[CURUSER_RECORD_BYTES] = {};
  setLengthsAndMask(work, CURUSER_PARTS_ALL);
  for (const Part& part : kParts) {
    for (const CurUserField* f = part.fields; f->ddmId != 0; ++f) {
      DWORD_PTR value = 0;
      WORD type = 0, error = 0;
      if (!cdddGetDefaultDataInfo(finfo, f->ddmId, &value, &type, &error)) {
        if (error == CDDD_ERR_NOTFOUND) continue;  // a setting without a default
        return FALSE;
      }
      bool ok = true;
      if (f->type == DDM_TYPE_STRING) {
        ok = type == DDD_VT_STRING;
        if (ok) putString(work, *f, reinterpret_cast<const WCHAR*>(value));
      } else if (type == DDD_VT_STRING) {
        ok = false;
      } else {
        putNumber(work, *f, static_cast<DWORD>(value));
      }
      cdddGetDefaultDataFree(value, type);
      if (!ok) return FALSE;
    }
  }
  std::memcpy(record, work, CURUSER_RECORD_BYTES);
  return TRUE;
}

BOOL VersionUpCurrentUserSettingInfo(const BYTE* stored, DWORD storedSize, BYTE* record, BOOL accountMode) {
  if (stored == nullptr || record == nullptr || storedSize < 2) return FALSE;
  WORD version = getWord(stored, CURUSER_OFF_VERSION);
  if (version == CURUSER_RECORD_VERSION) {
    if (storedSize < CURUSER_RECORD_BYTES) return FALSE;
    std::memcpy(record, stored, CURUSER_RECORD_BYTES);
    return TRUE;
  }
  for (const VersionMoves& v : kVersions) {
    if (v.version != version) continue;
    if (storedSize < neededBytes(v)) return FALSE;
    for (std::size_t i = 0; i < v.count; ++i)
      std::memcpy(record + v.moves[i].to, stored + v.moves[i].from, v.moves[i].size);
    if (accountMode && version <= 2) putWord(record, 640, 7);
    return TRUE;
  }
  return FALSE;
}

BOOL SaveCurrentUserSettingInfo(HANDLE printer, Finfo* finfo, const BYTE* record, DWORD mask, DmBuild build) {
  if (printer == nullptr || finfo == nullptr || record == nullptr) return FALSE;
  BYTE work[CURUSER_RECORD_BYTES];
  std::memcpy(work, record, CURUSER_RECORD_BYTES);
  if (build == DmBuild::Newer && (mask & CURUSER_PRINTER_WIDE) != 0) {
    putWord(work, CURUSER_OFF_PARTS, static_cast<WORD>(mask & 0xFF));
    return qzSavePrinterDataToRegistry(printer, work, CURUSER_RECORD_BYTES, PD_KIND_USERSETTINGINFO, 0);
  }
  if ((mask & CURUSER_PARTS_ALL) == CURUSER_PARTS_ALL)
    return SaveCurrentUserData(printer, finfo, work, CURUSER_RECORD_BYTES, REG_BINARY, nullptr, kUserSettingInfo);
  // Read, merge and write in one unit, so a save of another process between
  // the read and the write cannot be lost.
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    std::vector<BYTE> stored;
    int found = loadStored(printer, finfo, &stored);
    if (found < 0) return ERROR_READ_FAULT;
    if (found == 1) {
      putWord(work, CURUSER_OFF_PARTS, static_cast<WORD>(mask));
    } else {
      BYTE merged[CURUSER_RECORD_BYTES];
      const BYTE* from = stored.data();
      if (stored.size() < 2 || getWord(stored.data(), CURUSER_OFF_VERSION) != CURUSER_RECORD_VERSION ||
          stored.size() < CURUSER_RECORD_BYTES) {
        // An older record: its fields moved over the defaults.
        if (!SetDefaultCurrentUserSettingInfo(printer, finfo, merged)) return ERROR_INVALID_DATA;
        VersionUpCurrentUserSettingInfo(stored.data(), static_cast<DWORD>(stored.size()), merged, FALSE);
        from = merged;
      }
      restoreParts(work, from, mask);
      putWord(work, CURUSER_OFF_PARTS, static_cast<WORD>(mask | getWord(from, CURUSER_OFF_PARTS)));
    }
    return SaveCurrentUserData(printer, finfo, work, CURUSER_RECORD_BYTES, REG_BINARY, nullptr, kUserSettingInfo)
               ? ERROR_SUCCESS
               : ERROR_WRITE_FAULT;
  });
  return r == ERROR_SUCCESS;
}

BOOL LoadCurrentUserSettingInfo(HANDLE printer, Finfo* finfo, BYTE* record, DWORD mask, BOOL accountMode,
                                DmBuild build) {
  if (build != DmBuild::Newer) return loadRecord(printer, finfo, record, mask, accountMode, false);
  BOOL r = loadRecord(printer, finfo, record, mask, accountMode, true);
  if (!r || (mask & CURUSER_PART_DOCUMENT) == 0 || (getWord(record, CURUSER_OFF_PARTS) & CURUSER_PART_DOCUMENT) != 0)
    return r;
  // The user's record lacks the document part: take it from the printer-wide copy.
  BYTE second[CURUSER_RECORD_BYTES];
  r = loadRecord(printer, finfo, second, CURUSER_PRINTER_WIDE | CURUSER_PART_DOCUMENT, accountMode, true);
  if (r) {
    putWord(record, CURUSER_OFF_PARTS, getWord(record, CURUSER_OFF_PARTS) | CURUSER_PART_DOCUMENT);
    std::memcpy(record + CURUSER_OFF_DOC, second + CURUSER_OFF_DOC, CURUSER_DOC_BYTES);
  }
  return r;
}

BOOL ClearVRKSettingforPopup(HANDLE printer, Finfo* finfo, BYTE* printerData, BOOL* changed, DmBuild build) {
  if (printerData == nullptr || changed == nullptr) return FALSE;
  std::vector<BYTE> stored(DDM_PRINTERDATA_SIZE);
  if (!pd_GetPrinterData(printer, stored.data(), finfo, build)) return FALSE;
  bool differs = false;
  for (WORD id : {WORD{0x1430}, WORD{0x1431}}) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR mine = 0, theirs = 0;
    if (ddm_GetValue(id, nullptr, printerData, &type, &size, &mine) != DDM_OK ||
        ddm_GetValue(id, nullptr, stored.data(), &type, &size, &theirs) != DDM_OK)
      return FALSE;
    differs = differs || mine != theirs;
  }
  if (!differs) return TRUE;
  const WCHAR* empty = u"";
  for (const CurUserField* f = CurUser_PopupDataTable; f->ddmId != 0; ++f)
    if (ddm_SetValue(f->ddmId, nullptr, printerData, DDM_TYPE_STRING, sizeof(WCHAR), &empty) != DDM_OK) return FALSE;
  *changed = TRUE;
  return TRUE;
}
