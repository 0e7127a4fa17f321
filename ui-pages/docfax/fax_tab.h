// The Fax tab (fax resolution and options of the document, in a full and a
// simple form) and its button that opens the outside phone book: a library
// named by the device description, loaded from the plug-in's own folder.
#pragma once

#include <string>

#include "ui-framework/data/uidata.h"

struct Finfo;

inline constexpr DWORD FAX_DLGNO = 52;
inline constexpr DWORD FAX_TMPL = 517;
inline constexpr DWORD FAX_TMPL_SIMPLE = 6011;
inline constexpr int FAX_CTL_PHONEBOOK = 6010;
inline constexpr WORD FAX_DLL_KIND = 21;  // the device description's phone-book library
inline constexpr UINT FAX_STR_FOLDER = 9366;
inline constexpr UINT FAX_STR_SUBFOLDER = 9367;
inline constexpr UINT FAX_STR_SUBKEY = 9368;

extern const uiWndInfo uiWndInfoFax;
extern const uiWndInfo uiWndInfoFaxSimple;
// Puts the tab in the plug-in's tab list.
void fax_RegisterPages();

// A folder exists when the system holds a directory of that path (the
// process's current directory is never changed to find out).
bool fax_FolderExists(const std::u16string& path);
// The phone book's data folder: the Windows drive, string 9366, string
// 9367, each level made when missing. Empty when it cannot be made.
std::u16string fax_MakePhonebookFolder();
// The library to load: the plug-in's folder and the device description's
// library name, only when that is a plain file name. Empty otherwise.
std::u16string fax_PhonebookLibrary(Finfo* finfo);
// Opens the phone book for the tab's window: folder, registry key, library
// call. 1 after a call, 0 when nothing was called.
int fax_OpenPhonebook(HWND dialog, Finfo* finfo);

LRESULT uiShowWindowPhonebookButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiBtnFaxPhonebook(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
