// The add dialog of the favourites (dialog number 35): a name combo box
// listing the user's favourites (1698), a comment edit (1700) and OK (1092),
// each with its handler over the framework's sub-dialog. OK saves the sub-
// dialog's current settings as a new favourite, first in the list and
// selected (favdlg_AddFavorite); the sheet's favourites work area
// (UiData::userSelWorkArea) holds the entries and the texts being added.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int FAVDLG_ADD_DLGNO = 35;
inline constexpr UINT FAVDLG_ADD_TEMPLATE = 6135;
inline constexpr int FAVDLG_ADD_NAME = 1698;
inline constexpr int FAVDLG_ADD_COMMENT = 1700;

LRESULT uiUadNameEditComb(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable);
LRESULT uiUadCommentEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable);
LRESULT uiUadOKButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable);

// The dialog's records: its wnd-info (for the sheet's list) and the Dialog
// records a button of kind "open a dialog box" opens.
extern const uiWndInfo uiWndInfo_UserAdd;
extern const Dialog uiDlgUserAddDialogs[];
