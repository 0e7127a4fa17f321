// One-line forms of the settings calls for the property-sheet controls:
// a setting as a number (a pointer for strings), written from a number.
#pragma once

#include "platform/base/wintypes.h"

// The value as a number, zero-extended from its size; for strings the pointer
// into the caller's block. 0 when the devmode is null, the read fails, the
// type is 0, 7, 9, 10 or above, or the value's size is not the type's (1, 4, 5:
// 4 bytes; 2, 3: 2 bytes; 8: 1 byte; strings any size). A stored 0 and a
// failure look alike.
DWORD_PTR ctl_GetDDMValue(const void* devmode, const void* printerData, WORD id, WORD type);

// Writes value (a number, or a string pointer for type 6) through
// ddm_SetValue. -1 when the devmode is null, else 0 whatever the write gives.
INT ctl_SetDDMValue(void* devmode, void* printerData, WORD id, WORD type, DWORD size, DWORD_PTR value);
