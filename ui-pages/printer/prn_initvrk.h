// The job-accounting variant of the printer's initial-settings tab (dialog
// number 46) and its detail dialog (dialog number 47): the ask-at-print,
// owner, account and billing fields of configuration A or B, what a user
// without change permission may still touch, and the detail dialog's
// defaults that keep or reset the per-user settings by configuration.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int PRNDLG_INITVRK_DLGNO = 46;
inline constexpr UINT PRNDLG_INITVRK_TEMPLATE = 3580;
inline constexpr int PRNDLG_INITVRK_DETAIL = 3581;
inline constexpr int PRNDLG_VRKDETAIL_DLGNO = 47;
inline constexpr UINT PRNDLG_VRKDETAIL_TEMPLATE = 3590;
inline constexpr int PRNDLG_VRKDETAIL_ACCOUNT = 3523;
inline constexpr int PRNDLG_VRKDETAIL_BILLING_ID = 3531;
inline constexpr int PRNDLG_VRKDETAIL_BILLING_PASSWORD = 3532;
inline constexpr int PRNDLG_VRKDETAIL_OK = 3534;
inline constexpr int PRNDLG_VRKDETAIL_DEFAULT = 3533;

INT_PTR uiDlgInitVRK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDlgVRKDetail(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT uiInitBtnVRK(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiInitJbdDefaultButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDlgInitVRKDisplayInit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// The detail dialog's enabling for a user without change permission on
// configuration B of a job-accounting model.
void local_NoPermissionDimout(MsgInfo* info);
// The billing password is usable exactly when the billing user ID is not empty.
void local_ChargeUserIDPasswordDimout(MsgInfo* info);

// The variant's wnd-info, its detail dialog's, and the list of wnd-infos a
// printer sheet of a job-accounting model registers with it.
extern const uiWndInfo uiWndInfo_InitVRK;
extern const uiWndInfo uiWndInfo_VRKDetail;
extern const Dialog uiDlgVRKDetailDialogs[];
extern const uiWndInfo* const uiWndInfoList_InitVRK[4];
