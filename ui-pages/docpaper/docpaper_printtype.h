// The print-type dialogs the Paper tab's print-type button opens: secure
// print (22), sample print (42), delayed print (43) and mailbox print (44),
// with the rules of their fields (lengths and characters of the user ID,
// password and document name, the box number's range, the time fields).
#pragma once

#include "ui-pages/docpaper/docpaper.h"

inline constexpr int DOCPAPER_DLG_SECURE = 22;
inline constexpr int DOCPAPER_DLG_SAMPLE = 42;
inline constexpr int DOCPAPER_DLG_DELAY = 43;
inline constexpr int DOCPAPER_DLG_MAILBOX = 44;
inline constexpr UINT DOCPAPER_TMPL_SECURE = 533;
inline constexpr UINT DOCPAPER_TMPL_SAMPLE = 3340;
inline constexpr UINT DOCPAPER_TMPL_DELAY = 3377;
inline constexpr UINT DOCPAPER_TMPL_MAILBOX = 3400;

extern const uiWndInfo uiWndInfoSecurityPrint;
extern const uiWndInfo uiWndInfoSamplePrint;
extern const uiWndInfo uiWndInfoDelayPrint;
extern const uiWndInfo uiWndInfoOstrelPrint;

// Controls.
inline constexpr int DOCPAPER_USERID = 1549;
inline constexpr int DOCPAPER_PASSWORD = 1550;
inline constexpr int DOCPAPER_PASSWORD_RULE = 1546;
inline constexpr int DOCPAPER_DOCNAME = 1552;
inline constexpr int DOCPAPER_DOCCHOICE = 1553;
inline constexpr int DOCPAPER_EXPLANATION = 1555;
inline constexpr int DOCPAPER_HOUR = 3371;
inline constexpr int DOCPAPER_HOUR_SPIN = 3372;
inline constexpr int DOCPAPER_MINUTE = 3374;
inline constexpr int DOCPAPER_MINUTE_SPIN = 3375;
inline constexpr int DOCPAPER_BOXNUMBER = 1557;
inline constexpr int DOCPAPER_BOXPASSWORD = 1558;
inline constexpr int DOCPAPER_BOX_OK = 1092;

// Strings of the dialogs' messages.
inline constexpr UINT DOCPAPER_MSG_CAPTION = 265;
inline constexpr UINT DOCPAPER_MSG_LENGTH = 743;
inline constexpr UINT DOCPAPER_MSG_BOXRANGE = 446;
inline constexpr UINT DOCPAPER_MSG_BOXDOCNAME = 4723;
inline constexpr UINT DOCPAPER_MSG_NO_BOX = 4726;
inline constexpr UINT DOCPAPER_MSG_NO_SECURE_ID = 4727;
inline constexpr UINT DOCPAPER_MSG_NO_SAMPLE_ID = 4728;

// Capability mask of the encoded passwords (0x1427, 0x0742).
inline constexpr DWORD DOCPAPER_CAP_ENCODED = 0x40000000;
// Capability mask of the long user ID and document name.
inline constexpr DWORD DOCPAPER_CAP_LONGNAMES = 0x2;

INT_PTR uiDlgSecurityPrint(HWND, UINT, WPARAM, LPARAM);
INT_PTR uiDlgSamplePrint(HWND, UINT, WPARAM, LPARAM);
INT_PTR uiDlgDelayPrint(HWND, UINT, WPARAM, LPARAM);
INT_PTR uiDlgOstrelPrint(HWND, UINT, WPARAM, LPARAM);

LRESULT uiSecDsp_UserNameEditBox(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspSec_PasswordEditBox(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspSec_ChangeSecurityDocNameEditTbl(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDlyDsp_TimeEditBox(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDlyDsp_TimeSpin(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiVestrafoldNumDsp_Proc(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiVestrafoldPasswordDsp_Proc(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiVsfDsp_OKButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// The edit parameter sets (chosen by capability at each call).
const EditInfo* docpaper_UserIdEdit(BOOL longNames);
const EditInfo* docpaper_DocNameEdit(BOOL longNames);
const EditInfo* docpaper_PasswordEdit(BOOL encoded);
const EditInfo* docpaper_BoxPasswordEdit(BOOL encoded);

// The largest box number: the number after the last carriage return of a
// select item's name. 1 .. 65535 only; anything else (no name, no digits,
// other characters, 0, a number past the range) gives 500.
inline constexpr DWORD DOCPAPER_BOX_DEFAULT_MAX = 500;
DWORD docpaper_LargestBoxNumber(const WCHAR* itemName);
// A box number text against the largest: 1 passes (also empty), 0 refused.
// Only the digits 0-9 (single-byte) pass; leading zeros count as the number.
int docpaper_BoxNumberValid(const WCHAR* text, DWORD largest);
