// What the favourites dialogs do to the store, apart from their windows: the
// favourites work area a sheet shares between the Paper tab and the add and
// edit dialogs, the add dialog's OK, the import of a favourites file (the
// edit dialog's read-file check), the default folder of favourites files,
// and the favourite the sheet leaves behind when it closes (number 2).
#pragma once

#include <string>

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/data/uidata.h"
#include "ui-pages/favorites/favorite_order.h"

inline constexpr DWORD FAVDLG_NAME_CHARS = 34;  // an entry's name room
inline constexpr DWORD FAVDLG_ADD_NAME_CHARS = 33;
inline constexpr DWORD FAVDLG_ADD_COMMENT_CHARS = 256;
inline constexpr DWORD FAVDLG_FLAG_PRESET = 0;  // made from the device description: not editable
inline constexpr DWORD FAVDLG_FLAG_USER = 1;
inline constexpr WORD FAVDLG_SELECTED_ID = 0x01BA;  // the Paper tab's selected favourite (a position)
inline constexpr WORD FAVDLG_FOLDER_ID = 0x9016;     // default folder of favourites files
inline constexpr UINT FAVDLG_FOLDER_STRING = 9377;   // folder under the system drive (second tab design)
inline constexpr WCHAR FAVDLG_FALLBACK_FOLDER[] = u"C:\\Quenby Talvoro\\Form";

// Strings of the dialogs' messages.
inline constexpr UINT FAVDLG_MSG_CAPTION = 265;
inline constexpr UINT FAVDLG_MSG_BAD_TEXT = 425;
inline constexpr UINT FAVDLG_MSG_FULL = 482;
inline constexpr UINT FAVDLG_MSG_DELETE = 484;
inline constexpr UINT FAVDLG_MSG_BAD_FILE = 4716;
inline constexpr UINT FAVDLG_MSG_NAME_USED = 4717;
inline constexpr UINT FAVDLG_MSG_CONFLICT = 4720;
inline constexpr UINT FAVDLG_STR_NAME = 4712;
inline constexpr UINT FAVDLG_STR_COMMENT = 4713;
inline constexpr UINT FAVDLG_STR_FAVOURITE = 4714;

// One favourite as the Paper tab offers it.
struct FavEntry {
  WCHAR name[FAVDLG_NAME_CHARS];
  WCHAR* comment;  // own copy (GlobalAlloc), may be null
  DWORD flag;      // FAVDLG_FLAG_*
  DWORD number;    // favourite number, 1 .. maxCount
  DWORD builtin;   // item of the favourites list (0x9018) whose icon is drawn
};

// The favourites work area of one sheet.
struct UserSelWorkArea {
  BYTE* devmode;  // the favourite the edit dialog shows (full size)
  FavEntry* entries;  // in offer order, room for maxCount
  DWORD count;
  WCHAR name[FAVDLG_ADD_NAME_CHARS];        // being added
  WCHAR comment[FAVDLG_ADD_COMMENT_CHARS];  // being added
  int selected;   // position of the Paper tab's favourite
  BOOL modified;  // the Paper tab's modified flag
  HWND toolTip;
  DWORD maxCount;  // capacity of the order list and of entries
  FavDeleted deleted;
};

// A zeroed area with room for maxCount favourites (null on failure or for 0),
// and its release with every entry (null is ignored).
UserSelWorkArea* uiUedAllocUserSelWorkArea(DWORD maxCount);
void uiUedFreeUserSelWorkArea(UserSelWorkArea* area);
// Entries: insert at position (0 = front; count = end), remove by position.
// 1, or 0 when full, out of range or out of memory (the list unchanged).
BOOL favdlg_InsertEntry(UserSelWorkArea* area, DWORD position, LPCWSTR name, LPCWSTR comment, DWORD flag,
                        DWORD number, DWORD builtin);
BOOL favdlg_RemoveEntry(UserSelWorkArea* area, DWORD position);
// Position of the entry with that name (and flag when flag != 0xFFFFFFFF), -1 none.
int favdlg_FindEntryByName(const UserSelWorkArea* area, LPCWSTR name, DWORD flag = 0xFFFFFFFF);
// The smallest favourite number from 1 to maxCount that no entry uses; 0 when all are used.
DWORD local_GetNoUseUserSelIndex(const UserSelWorkArea* area);
// The entries' numbers in order, ended by 0 (room maxCount).
void favdlg_UsedNumbers(const UserSelWorkArea* area, WORD* list);
// The built-in number of a new favourite: the first item of the favourites
// list (0x9018), whose icon is that of the user's favourites.
inline constexpr DWORD FAVDLG_FIRST_BUILTIN = 0;

// Saves the favourite's paper margins when its paper-margin switch (0x0183)
// is 1, for its orientation (0x0007), else deletes them. 1 or 0. The margins
// saved are those in effect for the sheet's host answer (-1: the user's).
BOOL favdlg_SaveOrDeleteMargins(HANDLE printer, Finfo* finfo, DWORD number, const BYTE* devmode, int hostAnswer = -1);

// What the sheet's owner needs for the dialogs' boxes and checks.
struct FavSheet {
  HANDLE printer;
  Finfo* finfo;
  HINSTANCE module;    // resource module of the messages
  BYTE* devmode;       // the sheet's current settings
  BYTE* printerData;
  UiPaperSizeUnit unit;
  WORD formConversion;  // a document sheet converts forms
  int hostAnswer = -1;  // the newer build's host answer: where the margins in effect are
};

// The add dialog's OK once its name and comment were checked.
enum class FavAddResult {
  Added,       // saved, first entry, 0x01BA set to 0
  PresetName,  // a preset has the name: the dialog stays, no message
  Full,        // message 482 was shown: the dialog stays
  Failed,      // a store failure: the dialog stays, no message
};
FavAddResult favdlg_AddFavorite(HWND owner, const FavSheet& sheet, UserSelWorkArea* area, LPCWSTR name,
                                LPCWSTR comment);

// The edit dialog's read-file check: reads the file into a new favourite,
// checks it against every rule and appends its entry. A refused file shows
// message 4716 with the path; a file whose settings break a rule shows 4720
// (OK keeps the favourite as the check left it, Cancel drops the import).
// 1 accepted (the new entry is the last), else 0.
BOOL uiDspUed_CheckFile(HWND owner, const FavSheet& sheet, UserSelWorkArea* area, LPCWSTR path);

// The default folder of favourites files, created level by level: the
// device description's default of 0x9016; on the second tab design the
// system drive followed by string 9377 (FAVDLG_FALLBACK_FOLDER when the
// Windows directory cannot be read or is too long). 1 when the folder
// exists afterwards; *folder gets the path when given.
BOOL local_CreateFavoriteDir(const FavSheet& sheet, std::u16string* folder = nullptr);

// When the sheet closes: with save, the devmode's forms become paper IDs and
// it is saved as favourite 2 with its margins (or their deletion); then the
// work area is freed and forgotten. 1, or 0 when saving failed (the area is
// freed all the same).
BOOL uiUedCloseUserSel(UiData* uiData, BYTE* devmode, BYTE* printerData, BOOL save);
