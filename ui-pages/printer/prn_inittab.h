// The printer sheet's initial-settings tab (dialog number 5): the job-owner
// name and password sent with every job, by configuration (0x142B) and
// owner-name mode, the buttons to the font-substitution and user-defined
// papers dialogs, and the model's switches.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int PRNDLG_INIT_DLGNO = 5;
inline constexpr UINT PRNDLG_INIT_TEMPLATE = 501;
inline constexpr int PRNDLG_INIT_MODE = 1061;
inline constexpr int PRNDLG_INIT_OWNER = 1343;
inline constexpr int PRNDLG_INIT_PASSWORD = 1347;
inline constexpr int PRNDLG_INIT_FONTSUBST = 1064;
inline constexpr int PRNDLG_INIT_PAPERS = 1065;

INT_PTR uiDlgInit(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT uiInitChangeDdmIDProc(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiInitConstDetailSetForEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiInitJobOwnerPasswordProc(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// Check box 3480 (0x1451): hidden unless the pre-configuration file enables
// its devmode-extension section.
LRESULT uiInitEnableDMEmulate(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiIntDefaultButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// The tab's wnd-info (root page with the two sub-dialogs) and the list of
// wnd-infos a printer sheet registers with it.
extern const uiWndInfo uiWndInfo_Init;
extern const uiWndInfo* const uiWndInfoList_Init[3];
