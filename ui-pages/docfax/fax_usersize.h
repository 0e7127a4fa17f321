// The document's user-defined paper size dialog (opened from the Paper tab):
// width and length of the custom paper in 0.1 mm, shown in millimetres or
// inches. In inches, typing the size as shown keeps the stored millimetres.
#pragma once

#include "ui-framework/frame/uiframe.h"

inline constexpr int UPD_DLGNO = 55;
inline constexpr UINT UPD_TMPL = 3790;
inline constexpr int UPD_CTL_WIDTH = 3791;
inline constexpr int UPD_CTL_LENGTH = 3792;
inline constexpr WORD UPD_DDM_WIDTH = 0x0747;
inline constexpr WORD UPD_DDM_LENGTH = 0x0748;

extern const uiWndInfo uiWndInfo_UserDefineDocPrp;
// The dialog for a button of kind 4 (ended by a template ID of 0).
extern const Dialog uiDlgUserDefineDocPrpDialogs[];

// The inch correction: a typed value (0.1 mm) whose inch form equals the
// stored value's keeps the stored value; one inside the range as inches show
// it is held to the range in millimetres.
LONG upd_CorrectInputData(LONG typed, LONG stored, LONG minimum, LONG maximum);

// The edits' input check: 1 accepts, 2 refuses (a message was shown), -1 fails.
// A width over the length is refused, then a size the margins stored for the
// user-defined size leave nothing to print on (string 728).
int uiUpd_IsValidPaperSize(MsgInfo* info, UINT message, const UiIdTbl* record, const EditInfo* edit, DWORD checkFlag,
                           DWORD_PTR* value);
// OK: every edit checked again, then the paper-size rules for the new size;
// the dialog stays while an edit refuses or the user declines the rules' change.
LRESULT uiUpdOKButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
