// Favourites: named, saved sets of document settings in the printer's
// per-user key. "Favorite" holds "UserIndex", the favourite numbers in
// display order ended by 0 (the caller's fixed length); each favourite n is
// "Favorite\UserSel%02d" with "DEVMODE" (the full 5,380-byte devmode),
// "Name", "Comment" and "Flag" (0 for a favourite made from the device
// description). The device description's built-in favourites are its
// favourite records (category 21), listed by the select item 0x9018.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

inline constexpr WCHAR FAVORITE_KEY[] = u"Favorite";
inline constexpr WCHAR FAVORITE_INDEX_VALUE[] = u"UserIndex";
inline constexpr DWORD FAVORITE_FLAG_BUILTIN = 0;
inline constexpr WORD FAVORITE_SELECT_ITEM = 0x9018;
inline constexpr DWORD FAVORITE_NO_NUMBER = 0xFFFFFFFF;

// "Favorite\UserSel%02d" of a number into out; false when it does not fit.
bool favorite_KeyName(DWORD number, WCHAR* out, DWORD outChars);

// Writes what is given, in the order "DEVMODE", "Name", "Comment", "Flag";
// 0 at the first failed write (the values written before stay), else 1.
BOOL SaveCurrentUserUserSel(HANDLE printer, Finfo* finfo, DWORD number, const BYTE* devmode, LPCWSTR name,
                            LPCWSTR comment, const DWORD* flag);
// Loads what is asked for (null outputs are not read). The devmode is brought
// to the current form (5,380 bytes into devmode); when the model it was saved
// for (0x0103 of the stored devmode) differs from the current devmode's, only
// a built-in favourite (flag 0) is
// offered, after the built-in favourites were made for the current model (the
// user's own favourites and their places in the index stay). Names and
// comments longer than their buffers (characters with the terminator) fail.
BOOL LoadCurrentUserUserSel(HANDLE printer, Finfo* finfo, const BYTE* currentDevmode, const BYTE* currentPrinterData,
                            DWORD number, BYTE* devmode, WCHAR* name, DWORD nameChars, WCHAR* comment,
                            DWORD commentChars, DWORD* flag, DWORD maxCount);
// "UserIndex" as maxCount 16-bit numbers; 1 for a null list.
BOOL SaveCurrentUserUserInfo(HANDLE printer, Finfo* finfo, const WORD* list, DWORD maxCount);
// Reads "UserIndex" into list (maxCount numbers; a shorter value is ended by
// zeros, a longer one cut). 1 on success or for a null list.
BOOL LoadCurrentUserUserInfo(HANDLE printer, Finfo* finfo, WORD* list, DWORD maxCount);
// The smallest number from 1 that the list (up to its first 0) lacks;
// FAVORITE_NO_NUMBER when 1 .. maxCount are all taken, for a null list or a
// maximum of 0.
DWORD CreateFavoriteIndex(const WORD* list, DWORD maxCount);
// The first listed favourite whose stored flag and name equal flag and name;
// -1 when none.
int local_SearchCurrentUserUserSel(HANDLE printer, Finfo* finfo, const BYTE* devmode, const WORD* list,
                                   DWORD maxCount, LPCWSTR name, DWORD flag);
// Makes a stored favourite (flag 0) of every built-in favourite of the device
// description, over the favourites of list (which keep their places; a
// built-in favourite of the same name is written again under its number),
// and saves the list. 1 on success; on failure the favourites saved so far
// stay.
BOOL CreateCurrentUserBaseSel(HANDLE printer, Finfo* finfo, LPCWSTR deviceName, WORD* list, DWORD maxCount);
