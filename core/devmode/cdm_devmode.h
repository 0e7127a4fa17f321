// Default filling of the private devmode and the printer-data block, defaults
// of single settings, writing one value, and the tests that recognise the
// driver's own devmode. Every devmode argument comes with the number of bytes
// the caller really has; nothing is read or written past it.
#pragma once

#include <cstddef>

#include "core/devmode/cdm_services.h"
#include "core/devmode/kvtdevmode.h"

// The private part (devmode + 220), or null for a null devmode.
BYTE* cdm_GetPrivateDataAddr(BYTE* devmode);
// The private part's size: 1,336.
DWORD cdm_GetExtraSize();

// Writes one value with the settings layer. A size of 0xFFFFFFFF is replaced by
// the type's size; for type 6 valueAddress points at a string pointer and the
// size becomes its length * 2 + 2 (0 for a null string). 1 on success, else 0.
int cdm_SetValue(WORD id, BYTE* devmode, BYTE* printerData, DWORD size, WORD type, const void* valueAddress);

// One number of a setting in the caller's blocks, by the setting's stored
// type; the devmode of devmodeBytes bytes must hold the setting (public part
// 220, private 1,556, NonDevDat 5,380 bytes). Numbers read zero-extended; read
// a signed 16-bit setting through static_cast<SHORT>; any non-zero number sets
// a flag. 1, or 0 (nothing written).
int cdm_GetNumber(WORD id, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData, DWORD* value);
int cdm_PutNumber(WORD id, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData, DWORD value);

// The default of one ID: 1 found (release with cdmDmIdDefaultDataFree), 2 the ID
// has no default, -1 failure. deviceName is what 0x0001 defaults to.
int cdmGetDefaultData(Finfo* finfo, WORD id, CdmValue* out, LPCWSTR deviceName = nullptr, DmBuild build = kDmBuild);
// Writes the ID's default into the blocks; 1 also when the ID has no default.
int cdmSetDefaultData(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, WORD id, BYTE* printerData,
                      DmBuild build = kDmBuild);
void cdmDmIdDefaultDataFree(WORD id, CdmValue* value);
// Puts the ID back to what default filling gives it: its default, or zero (an
// empty string) when it has none. 1, or 0 on failure.
int cdmResetToDefault(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, WORD id, BYTE* printerData,
                      DmBuild build = kDmBuild);

// Fills the full-form devmode (devmodeBytes must be at least 5,380) and/or the
// 4,744-byte printer data with defaults; either may be null. 1 when every list
// was filled, 0 when any list failed (the blocks then hold zeros where no
// default was written).
int cdm_SetDefaultDevmode(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData,
                          LPCWSTR deviceName, DmBuild build = kDmBuild);

// 1 when the devmode is the driver's own: it holds at least the application
// form, claims no more than devmodeBytes, and its identity fields check out.
int cdm_IsDevmode(Finfo* finfo, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                  DmBuild build = kDmBuild);
