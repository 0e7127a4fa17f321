#include "core/settings/cdm_value.h"

#include <cstring>

namespace {

template <typename T>
T local_Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
int local_Cmp(T a, T b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

int local_CompareWide(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a > *b ? 1 : -1;
    if (*a == 0) return 0;
  }
}

}  // namespace

DWORD cdm_TypeSize(WORD type) {
  switch (type) {
    case CDM_TYPE_FLAG:
    case CDM_TYPE_LONG:
    case CDM_TYPE_DWORD:
    case CDM_TYPE_FONTMEMBER:
      return 4;
    case CDM_TYPE_SHORT:
    case CDM_TYPE_WORD:
      return 2;
    case CDM_TYPE_BYTE:
      return 1;
    case CDM_TYPE_LOGFONT:
      return sizeof(LOGFONTW);
    default:
      return 0;
  }
}

int cdmCompare(WORD type, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 2;
  switch (type) {
    case CDM_TYPE_FLAG:
    case CDM_TYPE_LONG:
    case CDM_TYPE_FONTMEMBER:
      return local_Cmp(local_Load<INT>(a), local_Load<INT>(b));
    case CDM_TYPE_SHORT:
      return local_Cmp(local_Load<SHORT>(a), local_Load<SHORT>(b));
    case CDM_TYPE_WORD:
      return local_Cmp(local_Load<WORD>(a), local_Load<WORD>(b));
    case CDM_TYPE_DWORD:
      return local_Cmp(local_Load<DWORD>(a), local_Load<DWORD>(b));
    case CDM_TYPE_BYTE:
      return local_Cmp(local_Load<BYTE>(a), local_Load<BYTE>(b));
    case CDM_TYPE_STRING: {
      const auto* sa = local_Load<const WCHAR*>(a);
      const auto* sb = local_Load<const WCHAR*>(b);
      if (sa == nullptr || sb == nullptr) return 2;
      return local_CompareWide(sa, sb);
    }
    default:
      return 2;
  }
}

INT cdmDmConvertINT(WORD type, const void* value) { return static_cast<INT>(cdmDmConvertDWORD(type, value)); }

WORD cdmDmConvertWORD(WORD type, const void* value) { return static_cast<WORD>(cdmDmConvertDWORD(type, value)); }

DWORD cdmDmConvertDWORD(WORD type, const void* value) {
  if (value == nullptr) return 0;
  switch (type) {
    case CDM_TYPE_FLAG:
    case CDM_TYPE_LONG:
    case CDM_TYPE_DWORD:
    case CDM_TYPE_FONTMEMBER:
      return local_Load<DWORD>(value);
    case CDM_TYPE_SHORT:
      return static_cast<DWORD>(static_cast<INT>(local_Load<SHORT>(value)));
    case CDM_TYPE_WORD:
      return local_Load<WORD>(value);
    case CDM_TYPE_BYTE:
      return local_Load<BYTE>(value);
    default:
      return 0;
  }
}

int cdmSetData(WORD type, void* destination, const void* source) {
  if (destination == nullptr) return 0;
  switch (type) {
    case CDM_TYPE_FLAG:
    case CDM_TYPE_LONG:
    case CDM_TYPE_DWORD:
    case CDM_TYPE_FONTMEMBER:
      if (source == nullptr) return 0;
      std::memset(destination, 0, 4);
      std::memcpy(destination, source, 4);
      return 1;
    case CDM_TYPE_SHORT:
    case CDM_TYPE_WORD:
      if (source == nullptr) return 0;
      std::memset(destination, 0, 4);
      std::memcpy(destination, source, 2);
      return 1;
    case CDM_TYPE_BYTE:
      if (source == nullptr) return 0;
      std::memset(destination, 0, 4);
      std::memcpy(destination, source, 1);
      return 1;
    case CDM_TYPE_STRING:
      std::memcpy(destination, &source, sizeof source);
      return 1;
    default:
      return 0;
  }
}
