// The Detail tab (job-level details, the configuration list of further
// settings, the application zoom) and the header print dialog the Stamp tab
// opens, whose controls the administrator's header lock dims.
#pragma once

#include "ui-framework/data/uidata.h"
#include "ui-framework/frame/uiframe.h"

inline constexpr DWORD DTL_DLGNO = 13;
inline constexpr DWORD DTL_TMPL = 504;
inline constexpr DWORD HDR_DLGNO = 25;
inline constexpr DWORD HDR_TMPL = 536;

inline constexpr int DTL_CTL_REPORT = 3292;
inline constexpr int DTL_CTL_ADDRESS = 3294;
inline constexpr int DTL_CTL_ZOOM = 1010;
inline constexpr int DTL_CTL_FONT = 3311;
inline constexpr int DTL_CTL_VERSION = 3312;
inline constexpr int HDR_CTL_ITEMS = 1578;
inline constexpr int HDR_CTL_FONT = 1581;
inline constexpr WORD HDR_DDM_FONT_NAME = 0x0166;
// The pictures of the header dialog's position radios.
inline constexpr int HDR_POSITION_PICTURES[] = {1609, 1612, 1610, 1611, 1613};
inline constexpr int DTL_CTL_CONFIG_LABEL = 3304;
// "Cannot be selected" in the configuration value's label; "(none)" as the
// header list's only row.
inline constexpr UINT DTL_STR_NOT_SELECTABLE = 392;
inline constexpr UINT HDR_STR_NO_ROW = 391;
inline constexpr INT DTL_ACCESS_CONFIG = 9030;
inline constexpr UINT DTL_STR_LABEL_SUFFIX = 466;  // the ":" after a label's name
inline constexpr UINT DTL_MSG_RANGE = 700;
inline constexpr UINT DTL_MSG_NO_ADDRESS = 739;

extern const uiWndInfo uiWndInfoDetail;
extern const uiWndInfo uiWndInfoHeaderPrint;
// The button of another page that opens the header print dialog.
extern const UiButtonTable ButtonStpHeaderPrint;
// Puts the tab in the plug-in's tab list.
void dtl_RegisterPages();

// The message of a value outside its range: string 700 with the setting's
// name and the limits as decimal numbers. A new block (GlobalFree), or null.
WCHAR* dtl_RangeMessage(const WCHAR* name, LONG minimum, LONG maximum);

// 1 when the mail address edit is disabled or holds text, 0 when it is enabled and empty.
int local_MailAddressNULLCheck(const MsgInfo* info);
void local_DspMalAddressNULLErrMsg(const MsgInfo* info);
// Dims a control when the header lock answers 1; -1 (no lock known) returns 0.
int local_DimoutHeaderPrintSettingChange(const MsgInfo* info, HWND control);

LRESULT uiDspDtl_MailAddressEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspDtl_FontBtn(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspDtl_VersionBtn(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspDtl_AppZoomEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspDtl_ConfigList(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspDtl_ConfigSet(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspDtl_Default(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspHdr_PrintSettingList(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The header dialog's first record: at WM_INITDIALOG the header font becomes
// a listed one when no listed name begins with it.
LRESULT uiHdrDspInit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The header item list's rows: "function\titem\tposition" for each of the six
// item bits its constraint shows (the position only for a bit that is on),
// the row of the shown entry selected; string 391 alone when none is shown.
LRESULT uiDspHdr_HeaderListCustomDisp(MsgInfo* info, const UiIdTbl* record, const UiLbCbTable* table, int kind);
LRESULT uiDspHdr_PrintCheckShowChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The position radios (1603 to 1608): as the check box, and the position's
// constraint state goes to the position pictures.
LRESULT uiDspHdr_PosShowChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The font name (1581): a chosen face brings its listed font's settings.
LRESULT uiDspHdr_FontName(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspHdr_DimoutSettingChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
