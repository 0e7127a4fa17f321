// Value helpers over the settings value types: compare, widen and copy one value.
#pragma once

#include "platform/base/wintypes.h"

// Settings value types.
inline constexpr WORD CDM_TYPE_FLAG = 1;
inline constexpr WORD CDM_TYPE_SHORT = 2;
inline constexpr WORD CDM_TYPE_WORD = 3;
inline constexpr WORD CDM_TYPE_LONG = 4;
inline constexpr WORD CDM_TYPE_DWORD = 5;
inline constexpr WORD CDM_TYPE_STRING = 6;
inline constexpr WORD CDM_TYPE_BYTE = 8;
inline constexpr WORD CDM_TYPE_LOGFONT = 9;
inline constexpr WORD CDM_TYPE_FONTMEMBER = 10;

// The size a value of the type occupies when passed (-1 replaced by this); 0 for
// unknown types. Strings (6) have no fixed size.
DWORD cdm_TypeSize(WORD type);

// 0 equal, 1 a greater, -1 a smaller, 2 when either address is null or the type
// is not comparable. For type 6, a and b point at the string pointers.
int cdmCompare(WORD type, const void* a, const void* b);

// Widen a stored value to 32 bits by its type (0 for a null address or an unknown type).
INT cdmDmConvertINT(WORD type, const void* value);
WORD cdmDmConvertWORD(WORD type, const void* value);
DWORD cdmDmConvertDWORD(WORD type, const void* value);

// Clears the 32-bit destination, then copies one value of the type into it; for
// type 6 the source address itself is stored (strings travel by pointer), so the
// destination must be pointer-sized. 1, or 0 for other types.
int cdmSetData(WORD type, void* destination, const void* source);
