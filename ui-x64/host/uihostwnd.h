// The newer plug-in's system-version answers and the classification of the
// window that hosts a property sheet, which decides where the sheet saves.
#pragma once

#include "platform/base/wintypes.h"

// Nonzero when the system is at least Windows XP (5.1), Vista (6.0), 8 (6.2).
BOOL osVer_IsXPOrLater();
BOOL osVer_IsVistaOrLater();
BOOL osVer_IsWin8OrLater();
BOOL osVer_VerifyVersion(DWORD major, DWORD minor);

// Classification results.
inline constexpr int UIHOST_NOT_CHECKED = 1;
inline constexpr int UIHOST_OWN_TITLE = 2;      // resource string 751
inline constexpr int UIHOST_BUILTIN_TITLE = 3;  // one of the built-in titles
inline constexpr int UIHOST_PRINTUI_TITLE = 4;  // the system's print-preferences title
inline constexpr int UIHOST_NO_MATCH = 0;
inline constexpr UINT UIHOST_TITLE_STRING = 751;
inline constexpr UINT UIHOST_PRINTUI_STRING = 15380;

// The built-in titles, in the order they are tried.
const WCHAR* const* uiHostWnd_BuiltinTitles(int* count);

// True when title holds pattern; when the printer name also holds it, the
// title must hold it a second time after the first (so a printer named after
// a title does not make every sheet match). An empty pattern matches nothing.
BOOL uiHostWnd_MatchTitle(LPCWSTR title, LPCWSTR pattern, LPCWSTR printerName);

// The user's interface language "MultiUILanguageID" as text; 0 when missing.
BOOL uiHostWnd_GetMUILangID(LPWSTR text, DWORD size);
// The system's print-preferences title (string 15380 of printui's resources,
// the language's .mui when the user has one), read from the file loaded as
// data only. 0 when the file cannot be loaded or holds no such string.
int uiHostWnd_LoadPrintUIString(LPWSTR text, int size);

// The classification of the window hosting a page or sheet (UIHOST_*);
// sheetMode is the sheet's mode (bit 0x10: the user-default document sheet
// and the printer sheet).
int uiHostWnd_Check(HWND window, LPCWSTR printerName, DWORD sheetMode);
