// The printer's 20 user-defined papers (dialog number 24, opened from the
// printer's initial-settings tab): each a form of the print server with a
// size and a display name kept in printer data. Also the number texts and
// the size messages the document's user-defined size dialog shares.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int PRNDLG_USERPAPER_DLGNO = 24;
inline constexpr UINT PRNDLG_USERPAPER_TEMPLATE = 6124;
inline constexpr int PRNDLG_USERPAPER_COUNT = 20;

// A length text in the unit (0 millimetres, 1 inches): digits, optionally "."
// and at most one (mm) or two (inch) decimals; empty counts as 0. The value
// in 0.1 mm or 0.01 inch, or -1 for a malformed text or one that overflows.
LONG uiGetDefineValue(const WCHAR* text, WORD unit);
// The value with one decimal (mm) or two (inch) into out (at least 16 characters).
void uiSetDefineValue(LONG value, WCHAR* out, WORD unit);

// The size messages (warning boxes, caption 265), owned by `owner`, texts
// from `module`: the value outside its limits (string 700 with the edge's
// name 372 short edge / 373 long edge and the limits as shown values), the
// short edge longer than the long edge (379), the long edge shorter than
// the short edge (377). MessageBoxW's result, -1 when the text is missing.
int uiDisplayDefineValueMessage(HWND owner, HINSTANCE module, UINT edgeNameId, LONG minimum, LONG maximum,
                                WORD unit);
int uiDisplayDefineWidthMessage(HWND owner, HINSTANCE module);
int uiDisplayDefineLengthMessage(HWND owner, HINSTANCE module);

INT_PTR uiDlgUserDefine(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const uiWndInfo uiWndInfo_UserDefine;
extern const Dialog uiDlgUserDefineDialogs[];
