// The colour profile the newer plug-in names for the system's colour
// management (its export DrvQueryColorProfile): the file name in the device
// description's printer information.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr WORD COLORPROFILE_INFO_ITEM = 13;
inline constexpr ULONG COLORPROFILE_FILENAME = 2;  // the profile data is a file name

// DrvQueryColorProfile's work: every pointer given and query mode 0, else
// FALSE with the size untouched. A buffer smaller than the name (UTF-16 with
// its terminator) gets FALSE, the needed size and last error 122; else the
// name is copied, *flags = 2 and the size stays as it was.
BOOL plugin_QueryColorProfile(HANDLE printer, const DEVMODEW* devmode, ULONG queryMode, void* buffer, ULONG* size,
                              ULONG* flags);
