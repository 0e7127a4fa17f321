// The document sheet's Output tab and its finishing dialogs: the tables, the
// paper-source question of the manual tray, the automatic opening of the
// mixed-size staple dialog, the cover-dialog choice, the cover help text, the
// mixed-size staple help, the insert-position list of the cover/insert
// dialogs and the folding direction.
#pragma once

#include "ui-pages/docpaper/docpaper.h"

inline constexpr int DOCOUTPUT_DLG_OUTPUT = 2;
inline constexpr UINT DOCOUTPUT_TMPL_OUTPUT = 521;

extern const uiWndInfo uiWndInfoOutput;
// The folding dialog (38) and the button record that opens it. No record of
// the tab opens it (the folding type is chosen on the tab itself); a page
// that offers the dialog lists it and uses the button.
extern const uiWndInfo uiWndInfoFoldPaper;
extern const UiButtonTable ButtonFoldPaper;
// Registers the Output tab in the plug-in's tab list (its Output slot).
void docoutput_RegisterPages();
const DocPageTable* docoutput_PageTables(int* count);

// Controls.
inline constexpr int DOCOUTPUT_SOURCE = 1016;
inline constexpr int DOCOUTPUT_MANUAL_BTN = 2832;
inline constexpr int DOCOUTPUT_COVER_BTN = 1004;
inline constexpr int DOCOUTPUT_MIXSTAPLE_BTN = 1003;
inline constexpr int DOCOUTPUT_STAPLE = 1018;
inline constexpr int DOCOUTPUT_PUNCH = 1019;
inline constexpr int DOCOUTPUT_INSERT_POSITIONS = 1632;
inline constexpr int DOCOUTPUT_COVER_HELP = 1572;

// Dialogs.
inline constexpr int DOCOUTPUT_DLG_OHP = 10;
inline constexpr int DOCOUTPUT_DLG_MIXSTAPLE = 20;
inline constexpr int DOCOUTPUT_DLG_COVER = 21;
inline constexpr int DOCOUTPUT_DLG_COVERINSERT = 37;
inline constexpr int DOCOUTPUT_DLG_FOLD = 38;
inline constexpr int DOCOUTPUT_DLG_APSTYPE = 41;
inline constexpr int DOCOUTPUT_DLG_MANUAL = 40;
inline constexpr int DOCOUTPUT_DLG_COVERINSERT_D = 48;
inline constexpr UINT DOCOUTPUT_TMPL_OHP = 509;
inline constexpr UINT DOCOUTPUT_TMPL_MIXSTAPLE = 532;
inline constexpr UINT DOCOUTPUT_TMPL_COVER = 534;
inline constexpr UINT DOCOUTPUT_TMPL_COVERINSERT = 867;
inline constexpr UINT DOCOUTPUT_TMPL_COVERINSERT_D = 3670;
inline constexpr UINT DOCOUTPUT_TMPL_FOLD = 934;
inline constexpr UINT DOCOUTPUT_TMPL_APSTYPE = 3490;
inline constexpr UINT DOCOUTPUT_TMPL_MANUAL = 3460;

// Strings.
inline constexpr UINT DOCOUTPUT_MSG_MANUAL = 5189;
inline constexpr UINT DOCOUTPUT_MSG_POSITIONS = 4730;
inline constexpr UINT DOCOUTPUT_MSG_TWICE = 4731;
inline constexpr UINT DOCOUTPUT_MSG_TOO_MANY = 4732;

INT_PTR uiDlgOutput(HWND, UINT, WPARAM, LPARAM);

LRESULT uiOutPprSource(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOutManualTray(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOutCoverSheet(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiOutMixStaple(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspCovHelp(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiMixStapleHelp(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The mixed-size dialog's paper sizes: only those the device description lets
// be mixed (its printer information item 34) stay available.
LRESULT uiMixPaperSize(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The mixed-size dialog's picture (1527): made at the placeholder 3620 when
// the template has no such control, then a picture control like the others.
LRESULT uiMixLayoutImage(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspCvi_InsertPositionEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiFprDirectionFrame(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiFprDirection(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// ---- pure rules ------------------------------------------------------------------

// The cover button's record for a cover dialog kind (0 cover sheet, 1
// cover/insert, 2 cover/insert of the D finisher); any other kind is 0.
const UiIdTbl* docoutput_CoverButtonRecord(WORD kind);
// The combo-box line of item `item` when hidden items (action 6) have no line.
int docoutput_VisiblePosition(const WORD* actions, int count, int item);
// The folding direction setting of a folding type: 0x01C1, 0x01C2 or 0 (none).
WORD local_DecideDirectionID(DWORD foldType);
// The mixed-size staple help string of paper P, orientation O, mixed
// orientation M and rotation R (capability mask 0x20 in c); UI_NONE for none.
INT docoutput_MixStapleHelpString(DWORD paper, DWORD orient, DWORD mixedOrient, DWORD rotation, BOOL c);

// The insert-position list: twenty page numbers in the settings 0x072A ..
inline constexpr int DOCOUTPUT_POSITIONS = 20;
inline constexpr WORD DOCOUTPUT_POSITION_FIRST = 0x072A;
inline constexpr int DOCOUTPUT_POSITION_CHARS = 99;
// Results of the parser.
inline constexpr int CVI_OK = 0;
inline constexpr int CVI_NOT_NUMBER = -1;
inline constexpr int CVI_BAD_TEXT = -10;
inline constexpr int CVI_OUT_OF_RANGE = -20;
inline constexpr int CVI_TWICE = -30;
inline constexpr int CVI_TOO_MANY = -40;
// Kind 1 refuses a number given twice; kind 2 sorts the numbers. An empty
// text gives twenty zeros. Only the digits and "," are allowed characters.
int local_CheckDispString(const WCHAR* text, int kind, LONG minimum, LONG maximum, WORD out[DOCOUTPUT_POSITIONS]);
// The text of a list of 16-bit settings: the non-zero values in order, in
// decimal, joined by "," (cut to the buffer). 1, or 0 for a bad argument.
BOOL uiCvi_MakeDispPosStrByDmValue(WCHAR* buffer, int bufferChars, HWND dialog, const BYTE* devmode,
                                   const WORD* ids, int count);
