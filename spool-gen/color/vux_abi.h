// The entries of the outside colour module, as the driver binds them by name.
// The module's handle is a 32-bit number; 0 means success for every call
// but VUX_LoadVUX32, whose 0 means that the module could not start.
#pragma once

#include "platform/base/wintypes.h"

using VUX_LoadVUX32_Fn = DWORD (*)(const WCHAR* dataFile);
using VUX_FreeVUX32_Fn = int (*)(DWORD handle);
using VUX_CreateParam_Begin32_Fn = int (*)(DWORD handle, BYTE value);
using VUX_CreateParam32_Fn = int (*)(DWORD handle, const BYTE* pixels, DWORD width, DWORD height);
using VUX_CreateParam_End32_Fn = int (*)(DWORD handle);
using VUX_DeleteParam32_Fn = int (*)(DWORD handle);
using VUX_ColorConvert32_Fn = int (*)(DWORD handle, const BYTE* pixels, BYTE* out, DWORD width, DWORD height);

// Entry names in the order the parameter block keeps them.
inline constexpr const char* VUX_ENTRY_NAMES[7] = {
    "VUX_LoadVUX32",         "VUX_FreeVUX32",     "VUX_CreateParam_Begin32", "VUX_CreateParam32",
    "VUX_CreateParam_End32", "VUX_DeleteParam32", "VUX_ColorConvert32"};
