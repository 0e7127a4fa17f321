// The printer sheet's option tab (dialog number 6): the printer's installed
// options, each paper tray's size, orientation and paper kind (with the
// user's name of a paper kind), and a button that reads all of them from the
// device over the network.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int PRNDLG_OPT_DLGNO = 6;
inline constexpr UINT PRNDLG_OPT_TEMPLATE = 503;
inline constexpr int PRNDLG_OPT_OPTIONS = 1046;
inline constexpr int PRNDLG_OPT_VALUE = 3742;
inline constexpr int PRNDLG_OPT_TRAYS = 1739;
inline constexpr int PRNDLG_OPT_TRAYSIZE = 1743;
inline constexpr int PRNDLG_OPT_TRAYORIENT = 1744;
inline constexpr int PRNDLG_OPT_PAPERKIND = 1741;
inline constexpr int PRNDLG_OPT_KINDNAME = 1752;
inline constexpr int PRNDLG_OPT_KINDNAME_LABEL = 1748;
inline constexpr int PRNDLG_OPT_GETINFO = 1749;
inline constexpr int PRNDLG_OPT_ADDRESS = 1750;
inline constexpr int PRNDLG_OPT_BIDI = 1753;
inline constexpr int PRNDLG_OPT_PICTURE = 1310;  // the printer with its options

// The paper size a tray may not be set to by hand unless it already is (the
// user size the device reports).
inline constexpr WORD PRNOPT_USER_SIZE = 275;

INT_PTR uiDlgOption(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT uiOptConfigListShowChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOptTraySettingList(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOptSelChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOptPaperKindNameEditChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOptBtnGetInfoByADC(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOptDispNetworkAddress(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOptChkEnableBidi(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// The retrieval behind the button: 1 when the device's configuration was read
// and stored.
BOOL local_ADCProc(MsgInfo* info);

// The tab's wnd-info and the list a printer sheet registers with it.
extern const uiWndInfo uiWndInfo_Option;
extern const uiWndInfo* const uiWndInfoList_Option[1];
