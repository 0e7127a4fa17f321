// The Graphics tab in its colour and monochrome forms, and the colour sheet
// its buttons open: colour adjustment, colour balance and ICC profiles.
#pragma once

#include "ui-framework/data/uidata.h"

inline constexpr DWORD GRP_DLGNO = 3;
inline constexpr DWORD GRP_LCC_DLGNO = 11;
inline constexpr DWORD GRP_BALANCE_DLGNO = 26;
inline constexpr DWORD GRP_ICC_DLGNO = 27;
inline constexpr DWORD GRP_TMPL_COLOUR = 505;
inline constexpr DWORD GRP_TMPL_MONO = 537;
inline constexpr DWORD GRP_TMPL_LCC = 506;
inline constexpr DWORD GRP_TMPL_BALANCE = 512;
inline constexpr DWORD GRP_TMPL_ICC = 507;

extern const uiWndInfo uiWndInfoGraphicsColor;
extern const uiWndInfo uiWndInfoGrpMono;
extern const uiWndInfo uiWndInfoLCCColor;
extern const uiWndInfo uiWndInfoBalance;
extern const uiWndInfo uiWndInfoICCProfile;
// The three pages of the colour sheet, ended by a template ID of 0.
extern const Dialog DialogGrpSetup[4];

// Puts both forms of the tab in the plug-in's tab list (the sheet picks the
// form by the model).
void grp_RegisterPages();

// The help record of control 1086 for a colour correction method: 0, 1 or
// 2, -1 for none.
int grp_HelpPosition(DWORD method);
// The parameter list's entry for a colour correction method (0 function
// 0x902B, 1 0x0017, 2 0x0186).
int grp_ParamPosition(DWORD method);
// The entry of a per-object control: the object type's own when adjusting
// per object, else the last (all objects); -1 to leave the position.
int grp_ObjectPosition(bool perObject, DWORD objectType, DWORD entries);

LRESULT uiGrpParamListCng(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiGrpHelpText(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspGrpGuaranteeHelp(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspGrpColor_Default(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspGrp_Default(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiHVC_ChangeDspInfoPos(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// The lightness, chroma and contrast pictures (controls 1100, 1102, 1110).
inline constexpr UINT GRP_BMP_LIGHTNESS = 5138;
inline constexpr UINT GRP_BMP_CHROMA = 5139;
inline constexpr UINT GRP_BMP_CONTRAST = 5140;
// Their window procedure: WM_PAINT stretches the control's bitmap over its
// client area, then hands the paint to the control's own procedure; other
// messages go to the picture controls' procedure.
LRESULT uiCustomProp_LCCBitmap(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record);

// "%1s is %2s now." with a setting's function name and the name of its
// current item (each up to its first line break); a new block (GlobalFree),
// or null when a name or the text cannot be had.
inline constexpr UINT GRP_MSG_NOW = 707;
WCHAR* grp_ConfirmNowText(MsgInfo* info, WORD id);
