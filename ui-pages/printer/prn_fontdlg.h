// The two font sub-dialogs. The font dialog (dialog number 4, opened from the
// document's Detail tab) sets how TrueType text prints (0x0124, 0x0537) and
// the font and size that replace the printer's default font (0x0180,
// 0x0181). The font-substitution dialog (dialog number 23, opened from the
// printer's initial-settings tab) edits the printer's "FontSubTable": for
// each TrueType face of the system the device font printed instead, or none.
#pragma once

#include <string>

#include "ui-framework/frame/uiframe.h"

inline constexpr int PRNDLG_FONT_DLGNO = 4;
inline constexpr UINT PRNDLG_FONT_TEMPLATE = 6104;
inline constexpr int PRNDLG_FONTSUBST_DLGNO = 23;
inline constexpr UINT PRNDLG_FONTSUBST_TEMPLATE = 6123;

// Font-substitution controls.
inline constexpr int PRNDLG_FS_LIST = 1223;
inline constexpr int PRNDLG_FS_COMBO = 1268;
inline constexpr int PRNDLG_FS_OK = 1307;
inline constexpr int PRNDLG_FS_CANCEL = 1308;
inline constexpr int PRNDLG_FS_DEFAULT = 1309;

// The font dialog's explanation (control 1315): strings 9256, 9257, 9258
// joined by line feeds, each part only while the whole fits in 770 characters.
inline constexpr int PRNDLG_FONT_NOTE_CHARS = 770;
std::u16string uiFnt_ExplanationText(HINSTANCE module);

// Dialog procedures: the framework's, with their own WM_INITDIALOG (and, for
// the substitution dialog, WM_COMMAND).
INT_PTR uiDlgFont(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDlgFontSubst(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialogs' records: their wnd-info (for the sheet's list and a page's
// sub-dialog list) and the Dialog records a button of kind "open a dialog
// box" (UI_BTN_DIALOG) opens.
extern const uiWndInfo uiWndInfo_Font;
extern const Dialog uiDlgFontDialogs[];
extern const uiWndInfo uiWndInfo_FontSubst;
extern const Dialog uiDlgFontSubstDialogs[];
