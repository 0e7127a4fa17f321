// Paper margins: per paper size, the margins the application is told to keep
// free, kept per user and printer in the sub key "Paper Margin" of the
// printer's per-user key (one 20-byte value per paper), and a copy with each
// favourite in "Favorite\UserSel%02d\PaperMargin". A paper without a stored
// margin has the default, 46 on every side.
//
// A margin set is four unsigned 32-bit numbers. The store keeps them in its
// own order; callers see them in layout 1 or 2 (PpMgn_TranslateMargin).
#pragma once

#include "core/devmode/cddd.h"
#include "platform/system/registry.h"

inline constexpr int PPMGN_SIDES = 4;
inline constexpr DWORD PPMGN_DEFAULT = 46;
inline constexpr DWORD PPMGN_VALUE_BYTES = 20;      // paper ID, then the stored set
inline constexpr DWORD PPMGN_FAVORITE_BYTES = 16;   // the stored set
inline constexpr WCHAR PPMGN_SUBKEY[] = u"Paper Margin";

// Status numbers of the PpMgn_ functions.
inline constexpr SHORT PPMGN_OK = 1;
inline constexpr SHORT PPMGN_ERR_KEY = -1;          // the key cannot be created
inline constexpr SHORT PPMGN_ERR_NO_MARGIN = -2;    // no stored margin for the paper
inline constexpr SHORT PPMGN_ERR_WRITE = -3;
inline constexpr SHORT PPMGN_ERR_MEMORY = -4;
inline constexpr SHORT PPMGN_ERR_LAYOUT = -5;       // bad layout or direction
inline constexpr SHORT PPMGN_ERR_NAME = -100;       // a key name cannot be built

inline constexpr int PPMGN_TO_STORE = 1;
inline constexpr int PPMGN_FROM_STORE = 2;

// The older location is the device description's printer-information string
// 30: its key under HKEY_LOCAL_MACHINE followed by "Paper Margin" is copied
// into the user's key when that key is first made. Null: -100.

SHORT PpMgn_GetDefaultMargin(DWORD* stored);
SHORT PpMgn_GetDefaultUiMargin(DWORD* caller, int layout);
// Layout 1: caller {s0, s1, s3, s2}; layout 2: caller {s2, s3, s0, s1}.
SHORT PpMgn_TranslateMargin(int direction, int layout, DWORD* stored, DWORD* caller);
// The paper's stored set: 1, -2 when none (or a value of another form), -1, -100.
SHORT PpMgn_GetMargin(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, DWORD paperId, DWORD* stored);
SHORT PpMgn_SetMargin(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, DWORD paperId, const DWORD* stored);
SHORT PpMgn_GetUiMargin(HANDLE printer, Finfo* finfo, DWORD paperId, DWORD* caller, LPCWSTR olderLocation,
                        int layout);
SHORT PpMgn_SetUiMargin(HANDLE printer, Finfo* finfo, DWORD paperId, const DWORD* caller, LPCWSTR olderLocation,
                        int layout);
// The stored margin, or on any failure the default (and then the default's result).
SHORT PpMgn_GetUiMargin_Priority(HANDLE printer, Finfo* finfo, DWORD paperId, DWORD* caller, LPCWSTR olderLocation,
                                 int layout);
// Empties "Paper Margin": it is deleted with everything below it and made
// anew, empty (the older location is not copied again).
SHORT PpMgn_DeleteRegData(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation);
// Opens "Paper Margin", creating it (with the copy of the older location, in
// one unit) when missing; *name (when given) receives its full name in a new
// block (GlobalFree).
SHORT local_OpenSubkey(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, HKEY* key, WCHAR** name);

// ---- Favourites' margins -------------------------------------------------------------
// Rewrites the favourite's margins from the printer's: a value "%u" of 16
// bytes for each paper of the device description whose margin is not the
// default, then "Num", their count. 1 or 0. The margins in effect are the
// user's (the older plug-in, hostAnswer -1), or those the newer plug-in
// prints with: for a host answer of 0 the printer's margin array, for any
// other the user's first, then the array.
BOOL SaveCurrentUserUserSelPpMgn(HANDLE printer, Finfo* finfo, DWORD number, int layout, int hostAnswer = -1);
BOOL SaveCurrentUserUserSelPpMgnbyPaperID(HANDLE printer, Finfo* finfo, DWORD number, int layout, LPCWSTR valueName,
                                          const DWORD* caller);
BOOL SaveCurrentUserUserSelPpMgnNum(HANDLE printer, Finfo* finfo, DWORD number, DWORD count);
// Deletes the favourite's margin key (1 also when it was not there).
BOOL DeleteCurrentUserUserSelPpMgn(HANDLE printer, Finfo* finfo, DWORD number);
// "Num", or 0 when it cannot be read.
DWORD GetCurrentUserUserSelPpMgnNum(HANDLE printer, Finfo* finfo, DWORD number);
BOOL OpenCurrentUserUserSelPpMgn(HANDLE printer, Finfo* finfo, HKEY* key, DWORD number);
// One margin of an open favourite margin key, by enumeration index (its name,
// up to 256 characters, into name) or by name, in the caller's layout. 1 or 0
// (also for a value that is not a 16-byte margin, such as "Num").
BOOL GetCurrentUserUserSelPpMgnbyIndex(DWORD reserved, HKEY key, DWORD index, int layout, WCHAR* name,
                                       DWORD* caller);
BOOL GetCurrentUserUserSelPpMgnbyPaperID(DWORD reserved, HKEY key, LPCWSTR valueName, int layout, DWORD* caller);
// "Favorite\UserSel%02d\PaperMargin" of a favourite, for the favourites store.
bool ppmgn_FavoriteKeyName(DWORD number, WCHAR* out, DWORD outChars);
