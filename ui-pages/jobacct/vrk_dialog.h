// The driver's own job-accounting dialog at print time (template 3550): user
// ID, password and account ID of an authenticated user, or billing user ID
// and billing password, each checked against its field's length and
// characters. It works on copies; only a confirmed dialog hands the values
// back to the job (and to the user's stored settings). Passwords are
// password-style edits and are kept encoded.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

inline constexpr UINT VRK_DIALOG_TEMPLATE = 3550;
inline constexpr int VRK_USERID = 1343, VRK_PASSWORD = 1347, VRK_ACCOUNT = 3523;
inline constexpr int VRK_BILLING_ID = 3531, VRK_BILLING_PASSWORD = 3532;
inline constexpr int VRK_KIND_USER = 3552, VRK_KIND_BILLING = 3553;
inline constexpr int VRK_HELP = 1341;
inline constexpr ULONG_PTR VRK_HELP_CONTEXT = 42730;  // the popup's topic in the driver's help file

// 1 confirmed (devmode and printer data updated), 2 cancelled, -1 for bad
// arguments, no memory, no resource file or a dialog that cannot be made.
// skipUserValues: the stored per-user values are not read in first.
int OpenVRKDialog(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo, BOOL fax, BOOL configA,
                  BOOL skipUserValues);

// The dialog procedure (its creation parameter is the dialog's context).
INT_PTR uiDlgVRKPopup(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
