// The edit dialog of the favourites (dialog number 36): the list of every
// favourite (1707) with the settings tree of the selected one (1759), its
// name (1705) and comment (1702) for the user's own favourites, up (1710),
// down (1709) and delete (1708), import (1715) and export (1716) through the
// favourites file, OK (1092) and Cancel (1091). Renames, comments and moves
// are stored on OK; a delete is stored at once.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int FAVDLG_EDIT_DLGNO = 36;
inline constexpr UINT FAVDLG_EDIT_TEMPLATE = 6136;
inline constexpr int FAVDLG_EDIT_LIST = 1707;
inline constexpr int FAVDLG_EDIT_UP = 1710;
inline constexpr int FAVDLG_EDIT_DOWN = 1709;
inline constexpr int FAVDLG_EDIT_DELETE = 1708;
inline constexpr int FAVDLG_EDIT_NAME = 1705;
inline constexpr int FAVDLG_EDIT_COMMENT = 1702;
inline constexpr int FAVDLG_EDIT_READ = 1715;
inline constexpr int FAVDLG_EDIT_WRITE = 1716;
inline constexpr int FAVDLG_EDIT_TREE = 1759;

LRESULT uiUedAllList(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedUpButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedDownButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedDeleteButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedNameEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedCommentEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedReadFileButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedWriteFileButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedOKButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiUedCancelButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

extern const uiWndInfo uiWndInfo_UserEdit;
extern const Dialog uiDlgUserEditDialogs[];
