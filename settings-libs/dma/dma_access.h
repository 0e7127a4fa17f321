// The devmode-access operations over a build's layouts: each DMA_* export of
// a deliverable is one of these called with its build (dll/dma_exports.cpp).
// Results are the DMA_* codes of settings-libs/dma/dma_api.h. No call
// changes anything before its checks pass, except the ones that write a list
// of items one by one (DMA_SetUserSettingInfo, DMA_AccessibleData), which stop
// at the first failing item.
#pragma once

#include "platform/base/wintypes.h"
#include "settings-libs/dma/dma_build.h"

// ---- Numbers -----------------------------------------------------------------------
int dmaAccess_GetValue(const DmaBuild& b, void* handle, WORD id, DWORD* value);
int dmaAccess_SetValue(const DmaBuild& b, void* handle, WORD id, DWORD value);
// count added to the fax address count (DDM 0x017C) when relative, else
// replacing it; written there and into the fax header's count.
int dmaAccess_SetFaxAddressNum(const DmaBuild& b, void* handle, LONG count, BOOL relative);
int dmaAccess_GetFaxAddressNum(const DmaBuild& b, const void* faxHeader, WORD* count);

// ---- Strings and fonts, 8-bit on the caller's side -----------------------------
// No read of a write-only secure string answers its text, under any of its
// public IDs: a size query answers its size limit, a read -10.
int dmaAccess_GetStringData(const DmaBuild& b, void* handle, WORD id, char* buffer, DWORD* size);
int dmaAccess_SetStringData(const DmaBuild& b, void* handle, WORD id, const char* text, DWORD size);
int dmaAccess_GetStringDataStrLength(const DmaBuild& b, void* handle, WORD id, char* buffer, DWORD* size);
int dmaAccess_SetStringDataStrLength(const DmaBuild& b, void* handle, WORD id, const char* text, DWORD length);
int dmaAccess_GetLogFontData(const DmaBuild& b, void* handle, WORD id, void* buffer, DWORD* size);
int dmaAccess_SetLogFontData(const DmaBuild& b, void* handle, WORD id, const void* buffer, DWORD size);

// ---- User-setting block ----------------------------------------------------------
int dmaAccess_GetUserSettingInfo(const DmaBuild& b, void* handle, void* buffer, DWORD* size);
int dmaAccess_SetUserSettingInfo(const DmaBuild& b, void* handle, const void* block, DWORD size);

// ---- Data-set records ------------------------------------------------------------
DWORD dmaAccess_QueryStructSize(const DmaBuild& b, DWORD kind);
int dmaAccess_GetNameFromInfo(const DmaBuild& b, const void* record, DWORD kind, DWORD* size, char* name);
int dmaAccess_AccessibleData(const DmaBuild& b, void* handle, DWORD kind, const char* name);
int dmaAccess_ApplyData(const DmaBuild& b, void* handle, DWORD kind, DWORD mode, const char* name);
int dmaAccess_DeleteData(const DmaBuild& b, void* handle, DWORD kind, const char* name);
int dmaAccess_EnumDmaIdByTargetInfo(const DmaBuild& b, void* handle, DWORD kind, SHORT* count, DWORD* list);

// ---- Files -------------------------------------------------------------------------
// Blocks given as three {pointer, size} pairs: settings, marking data, fax.
struct DmaBlocks {
  const void* data[3];
  DWORD size[3];
};
// The pairs of a caller's descriptor in the build's layout.
DmaBlocks dmaAccess_ReadDescriptor(const DmaBuild& b, const void* descriptor);
int dmaAccess_ExtractDocProp(const DmaBuild& b, void* handle, const DmaBlocks& blocks);
int dmaAccess_ExtractOneTime(const DmaBuild& b, void* handle, const DmaBlocks& blocks);
int dmaAccess_ReplaceDocProp(const DmaBuild& b, void* handle, void* descriptor);

// ---- Document-properties file reader -------------------------------------------
// Where the three blocks of a file lie (with their heads): offset and size,
// size 0 for a block the file does not hold.
struct DmaDocPropSplit {
  DWORD offset[3];
  DWORD size[3];
};
// Checks and splits a file's bytes. DMA_OK, or DMA_ERR_FILE_FORMAT for a
// wrong tag or a length the file does not hold.
int dmaAccess_SplitDocProp(const DmaBuild& b, const BYTE* bytes, DWORD fileSize, DmaDocPropSplit* split);
