// Whether two full devmodes hold the same favourite settings.
#include <cstring>

#include "core/settings/ddm_value.h"

namespace {

constexpr WORD ID_STAMP_TEXT = 0x0129;

// Items a favourite does not carry: names, sizes and versions, copies and
// resolution, file names, bookkeeping and per-paper margins.
constexpr DdmIdSpan FavoriteSkipTbl[] = {
    {0x0001, 0x0006}, {0x0009, 0x000E}, {0x0011, 0x0011}, {0x0013, 0x0016}, {0x0018, 0x0019},
    {0x0101, 0x0102}, {0x0104, 0x0105}, {0x010A, 0x010A}, {0x015D, 0x015D}, {0x016D, 0x0174},
    {0x0176, 0x0176}, {0x01B7, 0x01B7}, {0x01BA, 0x01BA}, {0x01CF, 0x01CF}, {0x050F, 0x050F},
    {0x053B, 0x053B}, {0x0701, 0x0701}, {0x0720, 0x0724}, {0x0740, 0x0741},
};

bool skippedForFavorite(WORD id) {
  for (const DdmIdSpan& s : FavoriteSkipTbl) {
    if (id >= s.firstId && id <= s.lastId) return true;
  }
  return false;
}

struct ReadValue {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
};

bool readItem(WORD id, const void* devmode, const void* printerData, ReadValue* out) {
  return ddm_GetValue(id, devmode, printerData, &out->type, &out->size, &out->value) == DDM_OK;
}

bool sameValue(const ReadValue& a, const ReadValue& b) {
  if (a.type == DDM_TYPE_STRING) {
    return a.size == b.size &&
           std::memcmp(reinterpret_cast<const void*>(a.value), reinterpret_cast<const void*>(b.value), a.size) == 0;
  }
  // Numbers arrive zero-extended from their stored size, so equal bits are
  // equal values for every signed and unsigned type.
  return a.value == b.value;
}

bool holdsStampText(const ReadValue& v) {
  WCHAR first = 0;
  std::memcpy(&first, reinterpret_cast<const void*>(v.value), sizeof first);
  return v.size > sizeof(WCHAR) && first != 0;
}

}  // namespace

BOOL ddm_CompFavoriteDevmode(const void* devmodeA, const void* devmodeB, const void* printerData) {
  ReadValue stampA, stampB;
  if (!readItem(ID_STAMP_TEXT, devmodeA, printerData, &stampA)) return FALSE;
  if (!readItem(ID_STAMP_TEXT, devmodeB, printerData, &stampB)) return FALSE;
  const bool withStamps = holdsStampText(stampA) || holdsStampText(stampB);

  for (const DdmRange& range : ddm_Ranges()) {
    if (range.kind == DDM_KIND_PRINTERDATA) continue;
    for (const DdmItem& item : ddm_RangeItems(range)) {
      if (skippedForFavorite(item.id)) continue;
      if (!withStamps && ddm_IsStampDdmId(item.id)) continue;
      if (item.type == DDM_TYPE_LOGFONT) continue;
      ReadValue a, b;
      if (!readItem(item.id, devmodeA, printerData, &a)) return FALSE;
      if (!readItem(item.id, devmodeB, printerData, &b)) return FALSE;
      if (!sameValue(a, b)) return FALSE;
    }
  }
  return TRUE;
}
