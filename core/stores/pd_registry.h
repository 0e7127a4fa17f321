// Chunked printer-data values: a REG_DWORD size value (the value name followed
// by "Size") and REG_BINARY pieces of at most 768 bytes named by the value name
// followed by 1, 2, ... (at most 99 pieces). A value is written and read in one
// platform unit: a write that fails on any piece leaves the old value whole,
// and a read never mixes the pieces of two writes. A read whose pieces do not
// add up to the stored size fails.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

inline constexpr DWORD PD_PIECE_BYTES = 768;
inline constexpr DWORD PD_PIECE_MAX = 99;
inline constexpr DWORD PD_CHUNKED_MAX_BYTES = PD_PIECE_BYTES * PD_PIECE_MAX;

// Writes size bytes of data (null only with size 0). 1, or 0 for a null handle
// or name, more than 99 pieces, or any failed write (nothing changed then).
BOOL pdChunk_Write(HANDLE printer, const void* data, DWORD size, LPCWSTR valueName, LPCWSTR sizeName);

// The stored size: 1, or 0 when the size value is missing, is not 4 bytes or
// announces more than 99 pieces.
BOOL pdChunk_StoredSize(HANDLE printer, LPCWSTR sizeName, DWORD* size);

// Reads a whole value (size and pieces in one unit) into *data. A stored size of
// 0 gives an empty value. 0 on any failure, with *data empty.
BOOL pdChunk_ReadAll(HANDLE printer, LPCWSTR valueName, LPCWSTR sizeName, std::vector<BYTE>* data);

// ---- The driver's binary values by kind ----------------------------------------

inline constexpr DWORD PD_KIND_FONTSUBTABLE = 0;
inline constexpr DWORD PD_KIND_SYSTTFONTLIST = 1;
inline constexpr DWORD PD_KIND_PRINTERDATA = 2;
inline constexpr DWORD PD_KIND_USERSETTINGINFO = 3;
inline constexpr DWORD PD_KIND_PAPERMARGINARRAY = 4;

struct PrinterRegInfo {
  DWORD kind;
  const WCHAR* sizeName;
  const WCHAR* valueName;
};
inline constexpr PrinterRegInfo printerRegInfo[] = {
    {PD_KIND_FONTSUBTABLE, u"FontSubTableSize", u"FontSubTable"},
    {PD_KIND_SYSTTFONTLIST, u"SysTTFontListSize", u"SysTTFontList"},
    {PD_KIND_PRINTERDATA, u"PrinterDataSize", u"PrinterData"},
    {PD_KIND_USERSETTINGINFO, u"UserSettingInfoSize", u"UserSettingInfo"},
    {PD_KIND_PAPERMARGINARRAY, u"PaperMarginArraySize", u"PaperMarginArray"},
};

// Stores one kind. 1, or 0 for a kind above 4, a null handle or data, more than
// 99 pieces or a failed write.
BOOL qzSavePrinterDataToRegistry(HANDLE printer, const void* data, DWORD size, DWORD kind, DWORD reserved);
// With a null buffer: 1 and the stored size. With a buffer: reads the value when
// the stored size fits *size and gives 1 with the bytes read in *size. 0 for a
// kind above 4, a null handle or size pointer, a missing or zero size value, a
// stored size larger than the buffer (*size 0), more than 99 pieces or a piece
// that is missing or of the wrong length (*size then holds the bytes read so far).
BOOL qzGetPrinterDataFromRegistry(HANDLE printer, DWORD kind, void* buffer, DWORD* size);
