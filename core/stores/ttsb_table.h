// The TrueType substitution table: which printer-resident font replaces a
// TrueType face. Pairs of zero-terminated UTF-16 strings {TrueType face name,
// device font name}, ended by one more zero character (an empty table is that
// zero alone). Its default comes from the device description's font records;
// it is stored as the chunked printer-data value "FontSubTable". Tables are
// GlobalAlloc blocks released with ttsb_FreeTrueTypeSubstTable.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

// The default table: for each font record in index order, each of its
// substitute face names paired with the record's device font name. Null when
// the device description cannot be read or memory is short.
WCHAR* ttsb_DefaultTrueTypeSubstTable(Finfo* finfo);
// The stored table when "FontSubTable" can be read and is a well-formed table,
// else the default of the printer's device description; null on failure.
WCHAR* ttsb_CurrentTrueTypeSubstTable(HANDLE printer, DWORD reserved);
// The stored table or null.
WCHAR* ttsb_CurrentTrueTypeSubstTableNODEFAULT(HANDLE printer, DWORD reserved);
// The device font paired with face (exact, case-sensitive), a pointer into the
// table; null when the face has no pair.
const WCHAR* ttsb_FindTrueTypeSubstTable(const WCHAR* table, const WCHAR* face);
// A new table: with a device font the face's pair is replaced or appended;
// with null the face's pair is removed (the table is copied when it has none).
WCHAR* ttsb_ModifyTrueTypeSubstTable(const WCHAR* table, const WCHAR* face, const WCHAR* deviceFont);
// Stores the table as "FontSubTable" (its byte length up to and including the
// final zero). 1 on success.
BOOL ttsb_SetTrueTypeSubstTable(HANDLE printer, DWORD reserved, const WCHAR* table);
void ttsb_FreeTrueTypeSubstTable(WCHAR* table);
// When no table is stored, stores the default. 1 when a table is stored
// afterwards; 0 for a null argument or a failure.
BOOL UpgradeTrueTypeSubstTable(HANDLE printer, DWORD reserved, Finfo* finfo);

// The byte length of a table built by these functions, final zero included.
DWORD ttsb_TableBytes(const WCHAR* table);
// True when size bytes hold exactly one well-formed table: pairs with a
// non-empty face, then the final zero as the last character.
BOOL ttsb_IsTable(const BYTE* bytes, DWORD size);
