// Private pieces of the devmode-access library shared by its sources: the
// caller's handle as the build lays it out, item lookup and number access
// through the settings engine, and text conversion.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "settings-libs/dma/dma_build.h"

// The fields of a caller's handle that the library reads. The handle's
// pointers need not be aligned (the x86 layout packs them to 4 bytes), so
// they are copied out and the lists are read and written whole.
struct DmaView {
  const DmaBuild* build = nullptr;
  BYTE* handle = nullptr;
  BYTE* devmode = nullptr;
  BYTE* printerData = nullptr;
  BYTE* faxHeader = nullptr;
};

// False for a null handle.
bool dma_View(const DmaBuild& build, void* handle, DmaView* view);
// The list of a data-set kind 2 to 5 of the handle; false for another kind.
bool dma_GetList(const DmaView& view, DWORD kind, DmaDataList* list);
void dma_PutList(const DmaView& view, DWORD kind, const DmaDataList& list);
// The handle's 8-bit driver name, at most 260 bytes, up to its zero.
std::string dma_DriverName(const DmaView& view);

// One item as the build's engine finds it.
struct DmaItemInfo {
  WORD type = 0;
  WORD apiType = 0;
  DWORD typeSize = 0;
  DWORD capacity = 0;
  BYTE* at = nullptr;
  WORD kind = 0;
};
// The engine's status (0 found).
WORD dma_Info(const DmaView& view, WORD ddmId, DmaItemInfo* info);
// True for a string stored as 8-bit text: every string of the 8-bit build,
// and DDM 0x0149 of the wide builds.
bool dma_IsNarrowField(const DmaView& view, WORD ddmId);

// A number through the engine: read zero-extended with its width, written
// with the item's width from the low bytes. The engine's status.
WORD dma_ReadNumber(const DmaView& view, WORD ddmId, DWORD* value);
WORD dma_WriteNumber(const DmaView& view, WORD ddmId, DWORD value);

// The text of a wide field (at most maxChars characters up to the zero) in
// the process's 8-bit code page, and back. False when it cannot be converted.
bool dma_WideToAcp(const BYTE* field, DWORD maxChars, std::string* out);
bool dma_AcpToWide(const char* text, std::size_t bytes, std::u16string* out);
// The bytes of an 8-bit field up to its zero, at most maxBytes.
std::string dma_NarrowText(const BYTE* field, DWORD maxBytes);

// The text of a record's or block's string field in the caller's 8-bit
// form, for either kind of build.
bool dma_FieldToAcp(const DmaView& view, const BYTE* field, DWORD fieldBytes, std::string* out);
// Writes text (with its zero) into a string field of fieldBytes bytes, the
// rest of the field cleared; false when it does not fit or cannot be converted.
bool dma_AcpToField(const DmaView& view, const std::string& text, BYTE* field, DWORD fieldBytes);

// The 8-byte wide or 8-byte 8-bit tag of a block ("TFAX001", "NDEV001", ...):
// writes it into tagBytes bytes, or tells whether a block starts with it.
void dma_PutTag(const DmaView& view, BYTE* at, DWORD tagBytes, const char* tag);
bool dma_HasTag(const DmaBuild& build, const BYTE* at, DWORD tagBytes, const char* tag);

inline constexpr const char* DMA_TAG_FAX = "TFAX001";
inline constexpr const char* DMA_TAG_SETTINGS = "NDEV001";
inline constexpr const char* DMA_TAG_MARKING = "ORBINFO";
inline constexpr DWORD DMA_SETTINGS_VERSION = 0x5120;
