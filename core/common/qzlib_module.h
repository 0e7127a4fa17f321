// Common library: the driver module, the resource file and the driver
// directory. Per-process state, kept under lock 1 (resource file and module
// handle).
#pragma once

#include "platform/base/wintypes.h"

// String of the driver module's own table that names the resource file.
inline constexpr UINT QZLIB_IDS_RESOURCE_FILE = 32767;

// The driver module, set when the module is loaded.
void driver_set_hInstance(HINSTANCE instance);
HINSTANCE driver_get_hInstance();

// Loads the resource file (string 32767 of the driver module, in the driver
// directory) when it is not loaded yet, and counts one more user. A file that
// cannot be loaded leaves the handle null and the count unchanged.
void resource_load();
// One user less; the last one releases the file.
void resource_unload();
// The resource file's handle, loading it first when none is loaded; null when
// it cannot be loaded.
HINSTANCE resource_get_hInstance();
HINSTANCE resource_get_hInstance_forBitmap();
// The current load count (for diagnostics and tests).
DWORD resource_get_load_count();

// The directory of the driver module with its final backslash. sizeBytes must
// hold MAX_PATH wide characters or more; the copy is always terminated.
BOOL qzlib_GetDriverDirectory(WCHAR* buffer, DWORD sizeBytes);

// Capacity (characters) of a user-defined paper's default name.
inline constexpr int QZLIB_USRDEF_NAME_CCH = 48;
// The default name of user-defined paper index (0-19): string 16 of the
// resource file (at most 32 characters; a built-in text when it is missing)
// followed by index + 1. name holds QZLIB_USRDEF_NAME_CCH characters.
BOOL qzLib_GetUsrDefPap_DefaultName(WORD index, WCHAR* name);
