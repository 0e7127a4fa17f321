// The PrinterData block (4,744 bytes) in the printer's printer data: loading
// it with the current user's settings merged in and the pre-configuration
// applied, storing it with the per-user settings left at their defaults, the
// export that hands it to settings programs, and the printer-data value
// "SPLUserModePrinterDriver" that names the spooler-side generator.
#pragma once

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"

// Header words of the block: 0x200A its length, 0x200C the writer's structure
// version, 0x200B the layout version.
inline constexpr WORD PD_STRUCTURE_VERSION = 0x5120;
inline constexpr WORD PD_LAYOUT_VERSION = 0x1006;

// Fills out (4,744 bytes) from the stored block (one of another layout
// converted by CommonConvertPrinterData), or with the defaults when none can be
// read; merges the user's settings record and applies the pre-configuration's
// enforced entries.
// 1 when out holds a block, 0 for a null argument or when not even the
// defaults could be built (out is then unchanged). The newer build loads the
// user's record with its printer-wide fallback and no account-mode reset.
BOOL pd_GetPrinterData(HANDLE printer, BYTE* out, Finfo* finfo, DmBuild build = kDmBuild);
// Writes "SPLUserModePrinterDriver" and, with save non-zero, stores the block
// with the device description's defaults in place of the per-user settings.
// The caller's block is never changed. 1 when stored; 0 without save or on failure.
BOOL pd_SetPrinterData(HANDLE printer, const BYTE* block, Finfo* finfo, BOOL save);

// The settings programs' export: with a null buffer and *size 0 gives 1 and
// 4,744 in *size; with a buffer of at least 4,744 bytes the printer's block
// (pd_GetPrinterData over the printer's device description); else 0.
BOOL GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size, DWORD reserved, DmBuild build = kDmBuild);

// The spooler-side generator's file name (library kind 2 of the device
// description) in a new block (release with GlobalFree), or null.
WCHAR* MakeUMDllName(HANDLE printer);
// Writes that name to "SPLUserModePrinterDriver" (REG_SZ) through a handle
// opened by the printer's name with all access. 1 when written.
BOOL SetSPLUMName(HANDLE printer);

inline constexpr DWORD PD_CHECK_SPLUMNAME = 8;
// With flag 8: tests that "SPLUserModePrinterDriver" exists and can be read;
// when it cannot, tells the user (two warnings from the resource module's
// strings 265 and 397/398, or 399/400 for an administrator) and returns 8.
// Else 0. The newer build checks nothing and answers 0.
DWORD CheckRegistryData(HANDLE printer, HINSTANCE resources, DWORD flags, DWORD reserved, DmBuild build = kDmBuild);
// With flag 8 rewrites "SPLUserModePrinterDriver" and returns that result;
// without it 1; 0 for a null handle. The newer build does nothing and answers 1.
BOOL ValidateRegistryData(HANDLE printer, DWORD flags, DmBuild build = kDmBuild);
