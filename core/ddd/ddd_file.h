// Device description file pair: opening, version check, the printer
// information area, category and data tables, stored strings and values.
//
// Every function returns a DDD_* status unless said otherwise. Every offset,
// count and length taken from the file is checked against the file image
// before it is used.
#pragma once

#include "core/ddd/ddd_records.h"

// ---- File pair -------------------------------------------------------------

// Opens the main file at `path` (extension "DDD", any case) and, when its
// header names one, the companion file in the same directory. Both DddFile
// blocks come from the caller, zero-filled. On failure nothing stays open.
WORD ddd_OpenFile(LPCWSTR path, DWORD reserved, DddFile* mainFile, DddFile* companion);

// Closes the companion, then the main file; the two statuses ORed.
WORD ddd_CloseFile(DddFile* mainFile, DddFile* companion);

// Parses the version text and the format version into the file state.
WORD ddd_VersionCheck(DddFile* file);

// New file-information record (release with ddd_Free, kind 1). Reads the
// header from offset 0 and leaves the position behind it.
WORD ddd_GetFileInfo(DddFile* file, DddFileInfo** info);

// out = the DDD path cut after its last separator ("\" or "/") + companion.
// capacity in characters; FALSE when the result does not fit.
BOOL makeDDDFilePath(WCHAR* out, std::size_t capacity, LPCWSTR dddPath, LPCWSTR companionName);

// ---- Versions --------------------------------------------------------------

DWORD DFILE_PackVersion(WORD major, WORD minor, WORD build);
// "text:M.m.b": M and m at most 255, b at most 65535.
WORD DFILE_strToVersion(const char* text, WORD* major, WORD* minor, WORD* build);
// The four bytes of offset 92, each sign-extended, packed big-endian first.
LONG DFILE_strToDDDFormatVersion(const BYTE bytes[4]);

// ---- File primitives -------------------------------------------------------

WORD DFILE_OpenFileX(WORD mode, LPCWSTR path, DddFile* file, DddFile* mainFile);
WORD DFILE_CloseFileX(DddFile* file);
// mode 1 adds distance to the position; any other mode sets it.
WORD DFILE_Seek(DddFile* file, WORD mode, DWORD distance);
WORD DFILE_SeekBack(DddFile* file, DWORD distance);
WORD DFILE_ReadFile(DddFile* file, void* buffer, DWORD count);
WORD DFILE_ReadU8(DddFile* file, BYTE* value);
WORD DFILE_ReadU16(DddFile* file, WORD* value);
WORD DFILE_ReadU32(DddFile* file, DWORD* value);
// Pointer to `length` bytes at the position inside the image, then advances.
WORD LOCAL_ReferFile(DddFile* file, DWORD length, BYTE** data);

WORD DFILE_GotoPrinterInfo(DddFile* file, DWORD distance);
WORD DFILE_GotoCategoryOffset(DddFile* file);
WORD DFILE_GotoDataOffsetTable(DddFile* file, WORD category, DWORD distance);
WORD DFILE_GotoDataOffsetByID(DddFile* file, WORD category, WORD id);
WORD DFILE_GotoDataOffsetByIndex(DddFile* file, WORD category, WORD index);

// Finds the entry (by 1-based position or by ID) in the data table of the file
// named by tableFile (2 main, else companion), moves the file that holds the
// record to it and reports that file (2 or 1).
WORD DFILE_GotoData(BOOL byIndex, DddFile* mainFile, DddFile* companion, WORD tableFile, WORD category,
                    WORD idOrIndex, WORD* recordFile);
// As above by ID; with itemNumber > 0 (categories 3 and 4) moves on to the
// option item with that 1-based number in the option's item list.
WORD DFILE_GotoDataByID(DddFile* mainFile, DddFile* companion, WORD tableFile, WORD category, WORD id,
                        WORD itemNumber, WORD* recordFile);

// Entry count of a category's data table in `file` (0 on failure).
WORD DFILE_GetDataCount(DddFile* file, WORD category, WORD* count);
// Entry at a 1-based position: file byte, record ID, absolute offset.
WORD DFILE_GetDataEntry(DddFile* file, WORD category, WORD index, BYTE* fileByte, WORD* id, DWORD* offset);

// ---- Printer-information area ----------------------------------------------

inline constexpr WORD DDD_PI_COUNTED = 0;   // count column "n": a 16-bit count leads the item
inline constexpr WORD DDD_PI_STRING = 0;    // element column "string"

struct DddPrinterInfoDef {
  WORD count;        // fixed count, or DDD_PI_COUNTED
  WORD elementSize;  // bytes, or DDD_PI_STRING
};

// The item table (items 0-41).
const DddPrinterInfoDef* ddd_PrinterInfoDef(WORD item);

// Positions the file at item k (before its count, when it has one) and
// returns its row of the table; null for an item outside 0-41 or a short file.
const DddPrinterInfoDef* ddd_GotoPrinterInfoDef(DddFile* file, WORD item);
WORD ddd_GetPrinterInfo_numOfItem(DddFile* file, WORD item);
// Element `element` (0-based) of `elementSize` bytes. An element at or beyond
// the item's count gives 2; one that would run past the item gives 1.
WORD ddd_GetPrinterInfo_orderedItem(DddFile* file, WORD item, WORD elementSize, WORD element, void* buffer);
DWORD ddd_GetPrinterInfo_orderedItem_Indirect(DddFile* file, WORD item, WORD elementSize, WORD element);
// All elements in a new block (release with dddFreeBlock).
WORD ddd_GetPrinterInfo_allItems(DddFile* file, WORD item, WORD elementSize, WORD* count, void** block);
// String `number` (0-based) of a string item, new UTF-16 block.
WORD ddd_GetPrinterInfo_orderedString(DddFile* file, WORD item, WORD number, WCHAR** text);
WCHAR* ddd_GetPrinterInfo_orderedString_Indirect(DddFile* file, WORD item, WORD number);

// ---- Strings and values ----------------------------------------------------

// Reads the stored string of *length bytes at the position: inverted text, or
// a reference into a resource library of item 35. New UTF-16 block; *length
// becomes its byte size with the terminator.
WORD DFILE_ReadNegativeString(DddFile* file, WCHAR** text, WORD* length);
// A 16-bit length, then the stored string; a length of 0 gives a null name.
WORD DFILE_GetReadableString(DddFile* file, DddName* name);
WORD DFILE_GetString_fromExtResource(DddFile* file, WORD module, WORD stringId, WCHAR** text, WORD* size);
WORD DFILE_LoadString_fromResource(LPCWSTR library, WORD stringId, WCHAR** text, WORD* size, DddFile* file);

// Scratch buffers of the pair (at most four at once).
WORD DFILE_GetScratch(DddFile* file, WORD request, BYTE** buffer, int* slot);
void DFILE_ReleaseScratch(DddFile* file, int slot);

// A value as it stands: owned copies for types 1, 6 and 10, a pointer into
// the image for the others.
WORD LOCAL_ReadDEVValue_refer(DddFile* file, DddValue* value);
// A value as a new block owned by the caller (null data when absent).
WORD DFILE_ReadDEVValue(DddFile* file, WORD* type, WORD* size, void** data);
// A value in a 4-byte slot, or the string pointer for type 6.
WORD LOCAL_ReadDEVValue_toAnyType(DddFile* file, WORD* type, WORD* size, DddSlot* slot, BYTE* owned);
void DFREE_FreeDevmodeValue(DddValue* value);

// Expands a value of type 128 from its grouped-values record (category 20 of
// the file the value came from). Other values stay as they are.
WORD DFILE_ExpandGroupedDevmodeValues(DddFile* file, DddValue* value);
