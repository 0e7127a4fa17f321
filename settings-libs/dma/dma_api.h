// The interface of the devmode-access library as a program that loads it
// sees it: result codes, data-set kinds, and the signatures of the 23 DMA_*
// exports (found by name with GetProcAddress). Every call but
// DMA_QueryStructSize, DMA_GetFaxAddressNum and DMA_GetNameFromInfo takes the
// caller's DdmAccessHandle first (settings-libs/dma/dma_handle.h), laid out
// as the library's build expects it. Strings are 8-bit on the caller's side.
#pragma once

#include "platform/base/wintypes.h"

// Results.
inline constexpr int DMA_OK = 1;
inline constexpr int DMA_ERR_UNKNOWN_ID = -1;    // not in the public map; no fax header to read from
inline constexpr int DMA_ERR_STRING_ITEM = -2;   // a string asked for as a number or a font
inline constexpr int DMA_ERR_NOT_STRING = -3;    // not a string item
inline constexpr int DMA_ERR_BUFFER = -5;        // buffer missing or too small
inline constexpr int DMA_ERR_TOO_LONG = -6;      // text or record too long for its field
inline constexpr int DMA_ERR_LOGFONT_ITEM = -7;  // a LOGFONT asked for as a number or a string
inline constexpr int DMA_ERR_ARG = -10;          // bad argument, conversion or engine failure
inline constexpr int DMA_ERR_FILE_OPEN = -13;    // document-properties file cannot be created or opened
inline constexpr int DMA_ERR_FILE_WRITE = -14;
inline constexpr int DMA_ERR_FILE_READ = -15;
inline constexpr int DMA_ERR_FILE_FORMAT = -16;  // wrong tag or length in the document-properties file
inline constexpr int DMA_ERR_ONETIME_OPEN = -17;
inline constexpr int DMA_ERR_ONETIME_WRITE = -18;
inline constexpr int DMA_ERR_KIND = -19;  // bad data-set kind
inline constexpr int DMA_ERR_NO_FAX_ADDRESS = -20;
inline constexpr int DMA_ERR_NO_MARGIN = -21;
inline constexpr int DMA_ERR_NO_RECORD = -22;  // stamp or fax sender
inline constexpr int DMA_ERR_MODE = -23;

// Data-set kinds.
inline constexpr DWORD DMA_KIND_ALL = 1;
inline constexpr DWORD DMA_KIND_STAMP = 2;
inline constexpr DWORD DMA_KIND_FAX_SENDER = 3;
inline constexpr DWORD DMA_KIND_PAPER_MARGIN = 4;
inline constexpr DWORD DMA_KIND_FAX_ADDRESS = 5;
inline constexpr DWORD DMA_KIND_FAX_HEADER = 6;

// Flag byte of a record in a data-set list.
inline constexpr BYTE DMA_RECORD_IN_USE = 1;
inline constexpr BYTE DMA_RECORD_DELETED = 2;

// Modes of DMA_ApplyData.
inline constexpr DWORD DMA_APPLY_NAMED = 0;
inline constexpr DWORD DMA_APPLY_LAST = 1;

// Access flags of DMA_EnumDMAID_ByTargetInfo.
inline constexpr DWORD DMA_ACCESS_STRING = 1;
inline constexpr DWORD DMA_ACCESS_LOGFONT = 2;

// The caller's form of a LOGFONT: the stored record's first 28 bytes, then
// the face name as 32 8-bit bytes.
inline constexpr DWORD DMA_LOGFONT_CALLER_SIZE = 60;

// A fax address record of kind 5 is named by its 1-based index, passed in
// place of a name pointer.
inline const char* dma_IndexAsName(DWORD index) { return reinterpret_cast<const char*>(static_cast<UINT_PTR>(index)); }

using PFN_DMA_GetValue = int (*)(void* handle, WORD id, DWORD* value);
using PFN_DMA_GetStringData = int (*)(void* handle, WORD id, char* buffer, DWORD* size);
using PFN_DMA_GetLogFontData = int (*)(void* handle, WORD id, void* buffer, DWORD* size);
using PFN_DMA_SetValue = int (*)(void* handle, WORD id, DWORD value);
using PFN_DMA_SetStringData = int (*)(void* handle, WORD id, const char* text, DWORD size);
using PFN_DMA_SetLogFontData = int (*)(void* handle, WORD id, const void* buffer, DWORD size);
using PFN_DMA_GetUserSettingInfo = int (*)(void* handle, void* buffer, DWORD* size);
using PFN_DMA_SetUserSettingInfo = int (*)(void* handle, const void* block, DWORD size);
using PFN_DMA_ReplaceDocProp = int (*)(void* handle, void* descriptor);
using PFN_DMA_ExtractDocProp = int (*)(void* handle, const void* data1, DWORD size1, const void* data2, DWORD size2,
                                       const void* data3, DWORD size3);
using PFN_DMA_ExtractOneTime = PFN_DMA_ExtractDocProp;
using PFN_DMA_QueryStructSize = DWORD (*)(DWORD kind);
using PFN_DMA_GetNameFromInfo = int (*)(const void* record, DWORD kind, DWORD* size, char* name);
using PFN_DMA_AccessibleData = int (*)(void* handle, DWORD kind, const char* name);
using PFN_DMA_ApplyData = int (*)(void* handle, DWORD kind, DWORD mode, const char* name);
using PFN_DMA_DeleteData = int (*)(void* handle, DWORD kind, const char* name);
using PFN_DMA_SetFaxAddressNum = int (*)(void* handle, LONG count, BOOL relative);
using PFN_DMA_GetFaxAddressNum = int (*)(const void* faxHeader, WORD* count);
using PFN_DMA_EnumDMAID_ByTargetInfo = int (*)(void* handle, DWORD kind, SHORT* count, DWORD* list);
using PFN_DMA_GetStringData_StrLength = PFN_DMA_GetStringData;
using PFN_DMA_SetStringData_StrLength = int (*)(void* handle, WORD id, const char* text, DWORD length);
using PFN_DMA_ExtractDocPropEx = int (*)(void* handle, const void* descriptor);
using PFN_DMA_ExtractOneTimeEx = PFN_DMA_ExtractDocPropEx;

// The internal-ID exports: the settings engine over the caller's devmode
// and printer data, in the build's own layout.
using PFN_dma_GetValue = WORD (*)(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                                  DWORD* value, WORD* kind);
using PFN_dma_SetValue = WORD (*)(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data);

// The entry points in the order of a connection's function table.
struct DmaFuncTable {
  PFN_DMA_GetValue getValue;
  PFN_DMA_GetStringData getStringData;
  PFN_DMA_GetLogFontData getLogFontData;
  PFN_DMA_SetValue setValue;
  PFN_DMA_SetStringData setStringData;
  PFN_DMA_SetLogFontData setLogFontData;
  PFN_DMA_GetUserSettingInfo getUserSettingInfo;
  PFN_DMA_SetUserSettingInfo setUserSettingInfo;
  PFN_DMA_ReplaceDocProp replaceDocProp;
  PFN_DMA_ExtractDocProp extractDocProp;
  PFN_DMA_ExtractOneTime extractOneTime;
  PFN_DMA_QueryStructSize queryStructSize;
  PFN_DMA_GetNameFromInfo getNameFromInfo;
  PFN_DMA_AccessibleData accessibleData;
  PFN_DMA_ApplyData applyData;
  PFN_DMA_DeleteData deleteData;
  PFN_DMA_SetFaxAddressNum setFaxAddressNum;
  PFN_DMA_GetFaxAddressNum getFaxAddressNum;
  PFN_DMA_EnumDMAID_ByTargetInfo enumDmaIdByTargetInfo;
  PFN_DMA_GetStringData_StrLength getStringDataStrLength;
  PFN_DMA_SetStringData_StrLength setStringDataStrLength;
  PFN_DMA_ExtractDocPropEx extractDocPropEx;
  PFN_DMA_ExtractOneTimeEx extractOneTimeEx;
};
static_assert(sizeof(DmaFuncTable) == 23 * sizeof(void*));

// The export names in that order.
inline constexpr const char* DMA_EXPORT_NAMES[] = {
    "DMA_GetValue",
    "DMA_GetStringData",
    "DMA_GetLogFontData",
    "DMA_SetValue",
    "DMA_SetStringData",
    "DMA_SetLogFontData",
    "DMA_GetUserSettingInfo",
    "DMA_SetUserSettingInfo",
    "DMA_ReplaceDocProp",
    "DMA_ExtractDocProp",
    "DMA_ExtractOneTime",
    "DMA_QueryStructSize",
    "DMA_GetNameFromInfo",
    "DMA_AccessibleData",
    "DMA_ApplyData",
    "DMA_DeleteData",
    "DMA_SetFaxAddressNum",
    "DMA_GetFaxAddressNum",
    "DMA_EnumDMAID_ByTargetInfo",
    "DMA_GetStringData_StrLength",
    "DMA_SetStringData_StrLength",
    "DMA_ExtractDocPropEx",
    "DMA_ExtractOneTimeEx",
};
static_assert(sizeof(DMA_EXPORT_NAMES) / sizeof(DMA_EXPORT_NAMES[0]) == 23);
