// Common-library services about the model and the user's locale: device
// type, the 64-bit capability set, the Letter-paper flag, the locale's paper
// defaults and the resource file's language. A "device" is the main file of
// an opened device-description pair.
#pragma once

#include "core/ddd/ddd_types.h"

// Printer-information item 23 mapped 0-3 to 1-4 (2 fax); 0 for any other value.
int qzLib_GetDeviceType(DddFile* device);

// Bits 0-31 from item 26, bits 32-63 from item 39 element 0 when the file's
// format version is 0x1600 or later and the item has an element. 1, or 0 for
// null arguments.
BOOL qzLib_GetDDDCapabilities(DddFile* device, ULONGLONG* capabilities);

// A code of the form 0xFFFFnnnn names one bit nnnn (0-63); a larger nnnn, or
// any other code, is a mask on bits 0-31.
BOOL qzLib_CheckCapability(ULONGLONG capabilities, DWORD code);
BOOL qzLib_CheckCapability_Indirect(DddFile* device, DWORD code);
inline constexpr DWORD qzLib_CapabilityBit(DWORD bit) { return 0xFFFF0000u | bit; }

// 1 when the user's country uses Letter paper (1, 2, 50-59, 500-599), else 2;
// 2 for a null device. Read once per process.
int driver_get_letter_flag(DddFile* device);

// The country's paper-size group (0 when not listed, 254 when the locale
// cannot be read); with remap, group 2 reads as 1 and group 3 as 0. The first
// call's remap decides the cached answer.
BYTE qzlib_GetPaperSizeGroupDefault(BOOL remap);
// The country's 8K/16K default (1 for 86 and 852), 254 when unreadable.
BYTE qzlib_Get8K16KDefault();

// String 5146 of the resource file (at most 4 characters) as a decimal number.
BOOL qzLib_GetLANGID(LANGID* langId);

// The locale caches start over (with each fresh system root).
void qzlib_ResetLocaleCaches();
