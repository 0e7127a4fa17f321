#include "core/settings/ctl_ddm.h"

#include "core/settings/ddm_value.h"

namespace {

// Size a read must report for the caller's type; 0 for types not read this
// way, DWORD(-1) for strings (any size).
constexpr DWORD ANY_SIZE = 0xFFFFFFFF;
DWORD expectedSize(WORD type) {
  switch (type) {
    case DDM_TYPE_FLAG:
    case DDM_TYPE_LONG:
    case DDM_TYPE_DWORD: return 4;
    case DDM_TYPE_SHORT:
    case DDM_TYPE_WORD: return 2;
    case DDM_TYPE_BYTE: return 1;
    case DDM_TYPE_STRING: return ANY_SIZE;
    default: return 0;
  }
}

}  // namespace

DWORD_PTR ctl_GetDDMValue(const void* devmode, const void* printerData, WORD id, WORD type) {
  if (devmode == nullptr) return 0;
  const DWORD want = expectedSize(type);
  if (want == 0) return 0;
  WORD gotType = 0;
  DWORD gotSize = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, devmode, printerData, &gotType, &gotSize, &value) != DDM_OK) return 0;
  if (want != ANY_SIZE && gotSize != want) return 0;
  return value;
}

INT ctl_SetDDMValue(void* devmode, void* printerData, WORD id, WORD type, DWORD size, DWORD_PTR value) {
  if (devmode == nullptr) return -1;
  // The host is little-endian: the low bytes of value are the 8-, 16- and
  // 32-bit forms of the number, and the whole of it is a string pointer.
  ddm_SetValue(id, devmode, printerData, type, size, &value);
  return 0;
}
