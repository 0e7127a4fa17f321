// The settings-data interface library (qrxddmif) as a program that loads it
// sees it: result codes and the signatures of its 30 exports, found by name.
// Strings are 8-bit in the process code page. Every call but the two
// initialize calls and DdmDLL_EncryptString takes the connection handle.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr DWORD DDMIF_LIBRARY_VERSION = 0x1010003;

// Results: the devmode-access library's (settings-libs/dma/dma_api.h) and these.
inline constexpr int DDMIF_OK = 1;
inline constexpr int DDMIF_ERR_NOT_FOUND = -1;
inline constexpr int DDMIF_ERR_STRING_ITEM = -2;
inline constexpr int DDMIF_ERR_NOT_STRING = -3;
inline constexpr int DDMIF_ERR_BUFFER = -5;
inline constexpr int DDMIF_ERR_TOO_LONG = -6;
inline constexpr int DDMIF_ERR_LOGFONT_ITEM = -7;
inline constexpr int DDMIF_ERR_SIZE = -8;      // a devmode or handle image of the wrong size
inline constexpr int DDMIF_ERR_OTHER = -9;     // of another driver, printer, version or connection
inline constexpr int DDMIF_ERR_ARG = -10;
inline constexpr int DDMIF_ERR_NO_MARKING = -11;
inline constexpr int DDMIF_ERR_ABSENT = -12;   // not offered by this back end or library
inline constexpr int DDMIF_ERR_KIND = -19;
inline constexpr int DDMIF_ERR_NO_MARGIN = -21;
inline constexpr int DDMIF_ERR_NO_RECORD = -22;
inline constexpr int DDMIF_ERR_BLOB = -24;     // a settings blob of another driver or version, or a wrong head

// Public IDs the library answers itself.
inline constexpr WORD DDMIF_ID_LIBRARY_VERSION = 40963;

// Data-set kinds of the record calls and the blob.
inline constexpr DWORD DDMIF_KIND_ALL = 1;
inline constexpr DWORD DDMIF_KIND_STAMP = 2;
inline constexpr DWORD DDMIF_KIND_FAX_SENDER = 3;
inline constexpr DWORD DDMIF_KIND_PAPER_MARGIN = 4;
inline constexpr DWORD DDMIF_KIND_FAX_ADDRESS = 5;
inline constexpr DWORD DDMIF_KIND_FAX_SENDER2 = 7;
inline constexpr DWORD DDMIF_KIND_MARKING = 100;
inline constexpr DWORD DDMIF_KIND_SECURE_PRINT = 101;

// Flags of the Ex devmode calls.
inline constexpr DWORD DDMIF_DEVMODE_NARROW = 1;   // the caller's devmode is a DEVMODEA
inline constexpr DWORD DDMIF_DEVMODE_DOCPROP = 2;  // also the non-devmode blocks, through a file

using PFN_DdmDLL_InitializeEx = void* (*)(const char* printer, DWORD mode);
using PFN_DdmDLL_Initialize = void* (*)(const char* printer);
using PFN_DdmDLL_Termination = int (*)(void* handle);
using PFN_DdmDLL_SaveData = int (*)(void* handle);
using PFN_DdmDLL_GetValue = int (*)(void* handle, WORD id, DWORD* value);
using PFN_DdmDLL_SetValue = int (*)(void* handle, WORD id, DWORD value);
using PFN_DdmDLL_GetData = int (*)(void* handle, WORD id, void* buffer, DWORD* size);
using PFN_DdmDLL_SetData = int (*)(void* handle, WORD id, const void* buffer, DWORD size);
using PFN_DdmDLL_Extract = int (*)(void* handle, DWORD* size, void* buffer);
using PFN_DdmDLL_ExtractEx = int (*)(void* handle, DWORD* size, void* buffer, DWORD flags, DWORD reserved);
using PFN_DdmDLL_Replace = int (*)(void* handle, DWORD size, const void* data);
using PFN_DdmDLL_ReplaceEx = int (*)(void* handle, DWORD size, const void* data, DWORD flags, DWORD reserved);
using PFN_DdmDLL_DeleteAllData = int (*)(void* handle, DWORD kind);
using PFN_DdmDLL_GetSupportIDList = int (*)(void* handle, DWORD kind, DWORD* size, WORD* count, WORD* ids);
using PFN_DdmDLL_GetSupportNameList = int (*)(void* handle, DWORD kind, DWORD* size, char* names);
using PFN_DdmDLL_Record = int (*)(void* handle, DWORD kind, const char* name, DWORD reserved);
using PFN_DdmDLL_EncryptString = int (*)(void* handle, WORD scheme, DWORD reserved, const char* text, WORD textSize,
                                         char* output, WORD* outputSize);

// The exports' names, for a program that binds them all.
inline constexpr const char* DDMIF_EXPORT_NAMES[] = {
    "DdmDLL_InitializeEx",     "DdmDLL_Initialize",      "DdmDLL_Termination",     "DdmDLL_SaveData",
    "DdmDLL_SaveDataForUser",  "DdmDLL_GetValue",        "DdmDLL_SetValue",        "DdmDLL_GetStringData",
    "DdmDLL_SetStringData",    "DdmDLL_GetLogFontData",  "DdmDLL_SetLogFontData",  "DdmDLL_ExtractDevmode",
    "DdmDLL_ExtractDevmodeEx", "DdmDLL_ReplaceDevmode",  "DdmDLL_ReplaceDevmodeEx", "DdmDLL_ExtractData",
    "DdmDLL_ReplaceData",      "DdmDLL_GetORBData",      "DdmDLL_SetORBData",      "DdmDLL_DeleteAllData",
    "DdmDLL_GetFontTable",     "DdmDLL_SetFontTable",    "DdmDLL_GetSupportIDList", "DdmDLL_GetSupportNameList",
    "DdmDLL_AccessibleData",   "DdmDLL_ApplyData",       "DdmDLL_DeleteData",      "DdmDLL_GetDDMSetting",
    "DdmDLL_SetDDMSetting",    "DdmDLL_EncryptString",
};
static_assert(sizeof(DDMIF_EXPORT_NAMES) / sizeof(DDMIF_EXPORT_NAMES[0]) == 30);
