// The plug-in's exports below the deliverables: each takes the build the
// deliverable was compiled for, so one source serves qrvtwjhu and qrvtwjiu.
#pragma once

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"

// Module entry. Older build: keeps the module handle and writes the system
// TrueType font list at process attach. Newer build: creates its seven locks
// (0-6) at process attach, then keeps the module handle under lock 1; nothing
// else happens at load. Always 1.
BOOL plugin_DllInitialize(HINSTANCE module, DWORD reason, DmBuild build);

// The settings programs' printer-data export (size query with a null buffer).
BOOL plugin_GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size, DWORD reserved, DmBuild build);

// DrvConvertDevMode: no printer name or size: last error 87, FALSE; a size
// below 1,556: *size = 1,556, last error 122, FALSE; a printer that cannot be
// opened or has no device description: 87, FALSE; else the common conversion
// (its failures keep their last error). The last error survives the trace.
BOOL plugin_ConvertDevMode(LPCWSTR printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode,
                           DmBuild build);

// DrvDeviceCapabilities: the printer's current devmode, with the caller's
// devmode merged in (its paper size, length and width taken either way), and
// the printer data, answered by the common table. 0xFFFFFFFF for an unknown
// code or a failure.
DWORD plugin_DeviceCapabilities(HANDLE printer, LPCWSTR deviceName, WORD code, void* output, const DEVMODEW* devmode,
                                DmBuild build);
