// The newer plug-in's printer-wide paper margins: one array for every user of
// the printer, kept in the printer data as the chunked value
// "PaperMarginArray" (kind 4). An entry is 20 bytes, also as stored:
// {u16 paper ID, u16 0, four margins in the store's order}; the first entry
// of a paper ID counts. A missing or unreadable array reads as empty.
#pragma once

#include "core/devmode/cddd.h"
#include "core/stores/ppmgn.h"
#include "platform/base/wintypes.h"

inline constexpr DWORD PPMGN_ENTRY_BYTES = 20;

// Status numbers of the array's functions (with PPMGN_OK and PPMGN_ERR_WRITE).
inline constexpr SHORT PPMGN_ERR_INPUT = -5;        // no array, no block, an empty array to store
inline constexpr SHORT PPMGN_ERR_NOT_FOUND = -100;  // also: no memory

struct PpMgnArray {
  BYTE* entries = nullptr;  // count x 20 bytes
  DWORD size = 0;           // bytes
  DWORD count = 0;
};

// The printer's array as stored, or an empty one when nothing (or nothing
// readable) is stored. Only whole entries are taken. Null only without memory.
PpMgnArray* PpMgn_CreateMarginArray(HANDLE printer);
void PpMgn_FreeMarginArray(PpMgnArray* array);
// The paper's stored block (store order): 1, -100 when the array has no entry for it, -5 for bad input.
SHORT PpMgn_GetMarginFromArray(HANDLE printer, const PpMgnArray* array, DWORD paperId, DWORD* stored);
// Replaces the paper's block or appends an entry: 1, -100 (no memory: the array is unchanged), -5.
SHORT PpMgn_SetMarginToArray(HANDLE printer, PpMgnArray* array, DWORD paperId, const DWORD* stored);
// The same in a dialog's order (layout 1 or 2, PpMgn_TranslateMargin).
SHORT PpMgn_GetUiMarginFromArray(HANDLE printer, DWORD paperId, DWORD* caller, const PpMgnArray* array, int layout);
SHORT PpMgn_SetUiMarginToArray(HANDLE printer, DWORD paperId, const DWORD* caller, PpMgnArray* array, int layout);
// Stores the array (kind 4): 1, -5 for an empty array (nothing stored), -3 when the store fails.
SHORT PpMgn_SaveMarginArray(HANDLE printer, const PpMgnArray* array);

// Deletes a chunked value of kind 0..4: the pieces in order, then its size value.
// 1 (also when nothing is stored); 0 for another kind, a stored size of 0 or
// beyond 99 pieces, or the first deletion that fails (the rest stays).
BOOL qzDeletePrinterDataFromRegistry(HANDLE printer, DWORD kind);

// ---- Which store: the sheet's host decides -------------------------------------------
// A sheet the host check answers 0 for keeps its margins in the printer's
// array; any other answer keeps them per user.
inline bool ppmgn_UsesPrinterArray(int hostAnswer) { return hostAnswer == 0; }

// The dialogs' margins: with perUser set and a margin in the user's store,
// that one; else the array's (read from the printer when array is null);
// else 46 on every side. Always in the dialog's layout; 1, or -5 for a bad layout.
SHORT PpMgn_GetUiMargin_Priority(HANDLE printer, Finfo* finfo, DWORD paperId, DWORD* caller, LPCWSTR olderLocation,
                                 const PpMgnArray* array, BOOL perUser, int layout);
// Deletes the stored margins: per user as the older form does, otherwise the
// printer's array (1, or -100 when that fails).
SHORT PpMgn_DeleteRegData(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, BOOL perUser);
