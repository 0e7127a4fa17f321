// Settings that only count when they apply: a setting unavailable under the
// current colour and print modes reads as its "unavailable" value.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr WORD COREDDM_OK = 0;
inline constexpr WORD COREDDM_FAILED = 3;

// What CoreDDM_GetValueEx returns when the setting cannot be read.
inline constexpr DWORD_PTR COREDDM_NO_VALUE = 0xFFFFFFFF;

// 0 with the value as ddm_GetValue gives it (strings as pointers), or the
// unavailable value when the setting's conditions do not hold; 3 on any
// failure (null outputs, a failed read of the setting or of a governing one).
WORD CoreDDM_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                      DWORD_PTR* value);

// CoreDDM_GetValue's value as a number (a pointer for strings), or
// COREDDM_NO_VALUE when it fails. typeHint is accepted and not used.
DWORD_PTR CoreDDM_GetValueEx(const void* devmode, const void* printerData, WORD id, WORD typeHint);

// Steps of CoreDDM_GetValue, exposed for tests.
inline constexpr WORD COREDDM_AVAILABLE = 1;
inline constexpr WORD COREDDM_UNAVAILABLE = 2;
inline constexpr WORD COREDDM_READ_FAILED = 3;
WORD CoreDDM_CheckCondition(WORD id, const void* devmode, const void* printerData);
// 0 and the value standing for "unavailable" with its size; 3 for an ID without one.
WORD CoreDDM_SetUnavailableValue(WORD id, DWORD_PTR* value, DWORD* size);
