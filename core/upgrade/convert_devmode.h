// DrvConvertDevMode's common part and the printer's current devmode: the
// devmode size, a devmode of another version brought to the current
// application form, the driver's defaults; and for every entry point the
// printer's stored devmode in the current form (or the defaults when it has
// none), with the pre-configuration file's enforced values.
#pragma once

#include <cstddef>

#include "core/devmode/kvtdevmode.h"
#include "core/upgrade/upgrade_devmode.h"

struct Finfo;

// DrvConvertDevMode's modes.
inline constexpr DWORD CDM_CONVERT_TO_CURRENT = 1;
inline constexpr DWORD CDM_CONVERT_TO_351 = 2;  // not offered
inline constexpr DWORD CDM_CONVERT_DEFAULT = 4;

// Results.
inline constexpr int CDM_CONVERT_UPGRADED = 1;
inline constexpr int CDM_CONVERT_COPIED = 2;
inline constexpr int CDM_CONVERT_DEFAULTS = 3;
inline constexpr int CDM_CONVERT_SMALL = -1;   // *size set to 1,556, last error 122, output untouched
inline constexpr int CDM_CONVERT_FAILED = -2;  // last error 87 for a null size

// *size is the output buffer's size on entry and 1,556 whenever it is looked
// at (modes 1 and 4). input holds inputBytes bytes, or KVTDM_SIZE_UNKNOWN when
// only its own dmSize + dmDriverExtra say how long it is. Nothing is written
// unless the output holds 1,556 bytes.
int CommonConvertDevmode(LPCWSTR printerName, Finfo* finfo, const BYTE* input, std::size_t inputBytes, BYTE* output,
                         DWORD* size, DWORD mode, DmOrigin origin = DmOrigin::Document, DmBuild build = kDmBuild);

// The printer's level-2 information (GlobalAlloc, released by the caller)
// with its devmode pointer turned to output, which receives the printer's
// current devmode; null on failure (nothing to release). *success is 1 when
// the output holds the current devmode.
PRINTER_INFO_2W* wNTc_MakeEnvironment(HANDLE printer, Finfo* finfo, BYTE* output, DWORD* size, BOOL* success,
                                      DmBuild build = kDmBuild);
