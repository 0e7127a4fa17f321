// The property-sheet frame: the message layer every page and sub-dialog runs
// through (27 handler slots in three tables by window kind), the per-dialog
// state of the settings the controls show and the one path by which a control
// changes a setting, the control types (list and combo boxes, edits, spins,
// sliders, scroll bars, buttons, radio buttons, check boxes, texts, icons and
// dummies), tooltips, the millimetre/inch display and the decorated titles.
//
// A page is a table of control records (UiIdTbl); its dialog procedure maps
// each message to a slot and calls the slot's handler, which forwards to the
// records. Handlers return LRESULT: 0 is the neutral result.
#pragma once

#include "core/constraint/cnst_engine.h"
#include "core/selectitem/cdm_selectitem.h"
#include "platform/window/commdlg.h"
#include "platform/window/controls.h"
#include "platform/window/propsheet.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-framework/data/uidata.h"

// ---- private messages --------------------------------------------------------------
inline constexpr UINT UI_WM_UPDATE = 2524;    // every record: show the current values again
inline constexpr UINT UI_WM_VALIDATE = 2526;  // every record: check pending input before a sub-dialog's OK
inline constexpr UINT UI_WM_CANCEL = 2527;    // every record: the dialog is being cancelled
inline constexpr UINT UI_WM_CONSTMSG = 2528;  // posted: show the all-constraints check's messages
inline constexpr UINT UI_WM_GETDLGNO = 2529;  // sent: lParam points to a DWORD for the dialog number
inline constexpr UINT UI_WM_CTL2530 = 2530;   // to the control whose ID is wParam
inline constexpr UINT UI_WM_CTL2531 = 2531;
inline constexpr UINT UI_WM_SELNEXT = 2532;   // posted: select the next allowed item of control wParam
inline constexpr UINT UI_WM_CTL2533 = 2533;

// wParam of a PSN_SETACTIVE that re-activates a page after a refused deactivation.
inline constexpr WPARAM UI_REACTIVATE = static_cast<WPARAM>(static_cast<UINT>(-201));

// Position of a control with no setting shown.
inline constexpr INT UI_POS_NONE = -6;

// Constraint actions the frame tells apart.
inline constexpr WORD UI_ACT_NORMAL = 0;
inline constexpr WORD UI_ACT_DIMMED = 1;
inline constexpr WORD UI_ACT_HIDDEN = 6;
inline constexpr WORD UI_ACT_READONLY = 14;
inline constexpr WORD UI_ACT_DIMMED15 = 15;

// ---- message layer ---------------------------------------------------------------

inline constexpr int UI_SLOT_COUNT = 27;

struct UiMsgContext {
  MsgInfo* info;
  const UiIdTbl* table;
  WORD count;
  WORD windKind;
};
using UiMsgFnc = LRESULT (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx);

struct MessageIndexEntry {
  WORD message;
  WORD code;  // WM_NOTIFY entries: the notification code's low 16 bits
  WORD slot;
};
extern const MessageIndexEntry MessageIndex[UI_SLOT_COUNT + 1];
extern const UiMsgFnc FncTbl_Root[UI_SLOT_COUNT];
extern const UiMsgFnc FncTbl_ChildTab[UI_SLOT_COUNT];
extern const UiMsgFnc FncTbl_ChildDlg[UI_SLOT_COUNT];

// The slot of a message (WM_NOTIFY by its code) and the kind's default
// handler (null for slots without one). 0 for an unknown message or a window
// kind other than 1, 3, 4.
BOOL uiMsg_GetMsgFncTemplete(UINT message, WPARAM wParam, LPARAM lParam, WORD windKind, UiMsgFnc* handler,
                             int* slot);
// Replaces *handler by fn when found equals slotNumber; slot numbers of 27 or
// more are refused (0).
BOOL uiMsg_ReplaceMsgFnc(UiMsgFnc fn, int slotNumber, UiMsgFnc* handler, int found);
// Builds the message context (control table of the dialog number, a fresh
// MsgInfo), calls the handler and frees the MsgInfo. 0 without a handler.
LRESULT uiMsg_CallMsgFnc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, WORD windKind,
                         UiMsgFnc handler);

// The dialog procedure of a page or sub-dialog that takes every default.
template <int DlgNo, WORD WindKind>
INT_PTR uiDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, WindKind, &handler, &slot)) return FALSE;
  return static_cast<INT_PTR>(uiMsg_CallMsgFnc(dialog, message, wParam, lParam, DlgNo, WindKind, handler));
}

// Default handlers of the slots.
LRESULT uiMsg_CommandOnRoot(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_SndMsgTargetControl(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_SndMsgAllControl(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_InitDialogRoot(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_InitDialogChildTab(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_InitDialogChildDlg(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_SetActive(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_KillActive(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_Reset(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_Apply(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_Help(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_MeasureItem(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_Destroy(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_GetDlgNo(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_DisplayConstMsg(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiMsg_SelNext(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);

// The steps the slot handlers run; pages that replace a slot call them too.
LRESULT uiInitDialog(HWND dialog, LPARAM lParam, int dlgNo, UiMsgContext* ctx, LParamTbl* table);
LRESULT uiSetActive(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx);
LRESULT uiKillActive(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx);
LRESULT uiApply(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx);
LRESULT uiReset(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx);
// Every record in table order; the first result other than neutral is the
// round's result (for 2526 it ends the round at once).
LRESULT uiAllControl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* table, int count,
                     LRESULT neutral);
// The record of the control (by ID, falling back to the common buttons).
const UiIdTbl* uiMsg_TargetById(const UiIdTbl* table, int count, int ctlId);

// The PROPSHEETPAGE records of the sheet's root pages (GlobalAlloc'ed, in list
// order); the caller fills hInstance and lParam. Null on failure.
PROPSHEETPAGEW* ui_PropSheetInit(const uiWndInfo* const* list, UiData* uiData, int count, int* pageCount);
// Reports CPSUI_OK for the sheet to the common property-sheet library.
BOOL uiApplyMsgSend(UiData* uiData);

// ---- control dispatch ------------------------------------------------------------

struct UiControlFuncEntry {
  DWORD type;
  UiCtlProc handler;
};
extern const UiControlFuncEntry uiControlFunc[];
extern const UiIdTbl UiIdTblComButton[5];
UiCtlProc uiSearchControlFunc(DWORD type);
// Calls the record's display procedure, else its type handler (0 with neither);
// the MsgInfo's type handler is the caller's again afterwards.
LRESULT uiCallRecord(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record);
// The type handler stored in MsgInfo for a display procedure to forward to.
LRESULT uiCallTypeHandler(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable);

void uiUpdateDisplayByConstAction(HWND window, WORD action);
void uiUpdateDisplayByConstActionForCombo(HWND window, WORD action);
void uiUpdateDisplayByConstActionForEdit(HWND dialog, int ctlId, WORD action);
// The function action of the record's shown setting applied to its control; 0
// when the action is unknown.
BOOL uiCheckFuncConst(HWND dialog, const UiIdTbl* record, WORD* action);

// Pictures loaded once per dialog (keep data 1 bitmaps, 2 icons).
BOOL uiCreatePicList(MsgInfo* info, const INT* bitmapIds, const INT* iconIds);
void uiDestroyPicList(MsgInfo* info);
HICON uiGetCommonIcon(MsgInfo* info, INT iconId);

// ---- setting state of a dialog and the change path -------------------------------

BOOL uiTabMakeAllDataTbl(HWND dialog, MsgInfo* info, LParamTbl* table, const UiIdTbl* records, int count);
BOOL uiTabFreeAllDataTbl(MsgInfo* info, const UiIdTbl* records, int count);
BOOL uiGetAllDmIdData(MsgInfo* info, const UiIdTbl* records, int count);
BOOL uiGetDmIdData(MsgInfo* info, const UiIdTbl* record);
BOOL uiTabDspTblPosChange(MsgInfo* info, const UiIdTbl* records, int count);
BOOL uiGetAllConstraintsUpdate(MsgInfo* info, const UiIdTbl* records, int count, int mode, const WORD* changed);
inline constexpr int UI_SETDATA_WRITTEN = 1;
inline constexpr int UI_SETDATA_REFUSED = 2;
inline constexpr int UI_SETDATA_EQUAL = 3;
inline constexpr int UI_SETDATA_ERROR = -1;
// The write path. value: a number, or for text settings the text pointer.
int uiSetRightData(MsgInfo* info, const UiIdTbl* record, const DmData* current, WORD type, DWORD_PTR value,
                   WORD** changed);
BOOL uiUpdateDisplay(MsgInfo* info, const WORD* changed);
BOOL uiFuncNameSet(MsgInfo* info, const UiIdTbl* records, int count, BOOL onlyChanged);
BOOL uiSetDefaultCurrentDialog(MsgInfo* info, BYTE* devmode, BYTE* printerData, int* count, WORD** list);
int uiGetMaxNumOfDefaultDdmId(MsgInfo* info, int* count);
BOOL uiDocMng_SelNext(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record);
BOOL uiGetMinMax(MsgInfo* info, const UiIdTbl* record, LONG* minimum, LONG* maximum);
BOOL uiTabChangedDspInfoTblPosByOtherCtlId(HWND dialog, MsgInfo* info, const UiIdTbl* record, int dlgNo,
                                           int otherCtlId);
BOOL uiSelectinfoReMake(HWND dialog, int dlgNo, WORD id);
const CdmSelectItem* uiDoc_GetNowSelectItemByDdmID(MsgInfo* info, WORD id);
const WCHAR* uiDoc_GetNowSelectItemNameByDdmID(MsgInfo* info, WORD id);
const WCHAR* uiDoc_GetFuncNameByDdmID(MsgInfo* info, WORD id);

// Accessors over the state.
CtlDspDataState* uiTabGetCtlDspDataState(HWND dialog, INT ctlId);
INT uiTabGetDspPos(HWND dialog, const UiIdTbl* record);
BOOL uiTabSetDspPos(HWND dialog, const UiIdTbl* record, INT pos);
DmData* uiGetPosDmData(HWND dialog, const UiIdTbl* record, INT pos);
DmData* uiGetNowDmData(HWND dialog, const UiIdTbl* record);
WORD uiTab_GetNowFuncID(HWND dialog, const UiIdTbl* record);
SelInfo* uiTabGetSelInfoTblPtr(HWND dialog, WORD id);
CdmSelectInfo* uiGetPosSelInfo(HWND dialog, const UiIdTbl* record, INT pos);
CdmSelectInfo* uiGetNowSelInfo(HWND dialog, const UiIdTbl* record);
const WCHAR* uiGetPosFuncName(HWND dialog, const UiIdTbl* record, INT pos);
// The index of the first item whose value equals value, -1 when none.
INT uiSelectSearchSelPos(const CdmSelectInfo* list, WORD type, const void* value);
TabConstInfo* uiTabGetConstInfoByAppointDdmId(HWND dialog, WORD id);
// The function action of a setting (pre-configuration flags first).
BOOL uiTabGetFuncConstAction(HWND dialog, WORD id, WORD* action);
BOOL uiTabGetItemConstAction(HWND dialog, WORD id, int item, WORD* action);
BOOL uiGetNowFuncConst(HWND dialog, const UiIdTbl* record, WORD* action);
// The related settings of the function's constraint record.
BOOL uiTab_GetCnstRelationID(HWND dialog, WORD id, const WORD** list, WORD* count);
// Recomputes a setting's records: the function, then every item (mode 1) or
// the current item (mode 2).
BOOL uiConstraintsUpdate(MsgInfo* info, WORD id, int mode, const WORD* changed, INT currentItem);
BOOL uiTabAddCtlKeepDataX(MsgInfo* info, int which, DWORD key, void* data);
void* uiTabGetCtlKeepDataX(MsgInfo* info, int which, DWORD key);
BOOL uiTabDelCtlKeepDataX(MsgInfo* info, int which, DWORD key);

// ---- list and combo boxes --------------------------------------------------------

struct EditInfo;
struct UiLbCbTable;
using UiLbCbDispProc = LRESULT (*)(MsgInfo* info, const UiIdTbl* record, const UiLbCbTable* table, int kind);
using UiLbCbDrawProc = LRESULT (*)(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record,
                                   const UiLbCbTable* table, int kind);
// The icon resource ID of an item (0 = none).
using UiItemIconProc = int (*)(INT ctlId, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData);

struct UiLbCbTable {
  WORD method;   // 1 the items of the shown setting, 2 one line per DspInfo entry
  WORD columns;  // method 2: bit 0 function name, bit 1 item name
  WORD tabStop;
  WORD flags;
  const EditInfo* edit;  // editable combo box
  UiLbCbDispProc display;  // flag 0x10
  UiLbCbDrawProc draw;     // flag 0x20
  UiItemIconProc itemIcon;  // flag 0x200
};
inline constexpr WORD UI_LB_TOGGLE = 0x001;
inline constexpr WORD UI_LB_ONOFF = 0x002;
inline constexpr WORD UI_LB_CONSTICON = 0x004;
inline constexpr WORD UI_LB_EDITCOMBO = 0x008;
inline constexpr WORD UI_LB_OWNDISPLAY = 0x010;
inline constexpr WORD UI_LB_OWNDRAW = 0x020;
inline constexpr WORD UI_LB_NOREBUILD = 0x040;
inline constexpr WORD UI_LB_INPLACE = 0x080;
inline constexpr WORD UI_LB_SWATCH = 0x100;
inline constexpr WORD UI_LB_ITEMICON = 0x200;

// The message of each purpose for list boxes (kind 0) and combo boxes (kind 1).
struct UiLbCbCmdRow {
  UINT selectString, addString, setItemData, getItemData, getText, getCurSel, getTextLen, reset, setCurSel,
      setTabStops;
  WORD selNotify, killFocusNotify, closeUpNotify;
  UINT deleteString, insertString;
  DWORD sortStyle;
};
extern const UiLbCbCmdRow UiLbCbCmd[2];
// Characters a list line is read into for drawing (the terminating NUL apart).
inline constexpr int UI_LBCB_DRAW_CHARS = 127;

LRESULT uiComboBox(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiListBox(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiLbCbMessage(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const UiLbCbTable* table, int kind);
// Item height of the list or combo box (26 with item pictures, else 15).
int uiLcbx_SetHeight(HWND dialog, int ctlId);
// The text of a name up to its last carriage return (a new block, GlobalFree).
WCHAR* uiLbCbCutStr(const WCHAR* name);
// Copies a list line into a drawing buffer of UI_LBCB_DRAW_CHARS + 1
// characters: the line is cut to fit, never written past the buffer.
int uiLbCbReadDrawText(HWND control, UINT getText, UINT getTextLen, int item, WCHAR* buffer);
// Fills an owner-drawn line's background by its state (disabled, selected or
// plain; a disabled combo box line, kind 1, on the button face) and answers
// the system colour index its text is drawn in.
int uiLbCbFillItemBackground(const DRAWITEMSTRUCT* draw, int kind);

// ---- edit, spin, slider, scroll --------------------------------------------------

// Character rules of a text edit: 0-ended lists of string IDs of code tables.
struct UiCharCheck {
  const UINT* sbAllowed;
  const UINT* dbAllowed;
  const UINT* sbForbidden;
  const UINT* dbForbidden;
  INT msgId;  // UI_NONE: no message
};
struct EditNum {
  DWORD decimals;
  DWORD scale;  // non-zero: values pass through uiCalcSetData
};
using UiEditCheckProc = int (*)(MsgInfo* info, UINT message, const UiIdTbl* record, const EditInfo* edit,
                                DWORD checkFlag, DWORD_PTR* value);
struct EditInfo {
  WORD flags;
  WORD reserved;
  DWORD maxLength;
  const UiCharCheck* chars;
  const EditNum* number;
  DWORD checkFlags;
  UiEditCheckProc check;
};
inline constexpr WORD UI_ED_NUMERIC = 0x0001;
inline constexpr WORD UI_ED_TEXT = 0x0002;
inline constexpr WORD UI_ED_SIGNED = 0x0010;
inline constexpr WORD UI_ED_DECIMAL = 0x0040;
inline constexpr WORD UI_ED_CUT = 0x0200;       // decimals cut; texts: empty is valid
inline constexpr WORD UI_ED_MMINCH = 0x0400;    // numbers: mm/inch; texts: written at every change
inline constexpr WORD UI_ED_HALFSTEP = 0x1000;
inline constexpr WORD UI_ED_ENCODED = 0x2000;
inline constexpr DWORD UI_CHK_KILLACTIVE = 0x04;
inline constexpr DWORD UI_CHK_KILLFOCUS = 0x08;
inline constexpr DWORD UI_CHK_VALIDATE = 0x10;

struct UiEditTable {
  const EditInfo* info;
};
struct UiSpinTable {
  DWORD scale;
};
struct UiSliderTable {
  WORD pageSize;
  SHORT tickFreq;
  DWORD scale;
};
struct UiScrollTable {
  DWORD orientation;  // 0: up/top is larger
  DWORD pageStep;
};

LRESULT uiEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiSpin(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiSlider(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiScroll(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The check-and-write step of an edit (1 written or nothing to do, 2
// rejected, 3 not checked, 0 stopped).
int uiEditKillChange(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, DWORD checkFlag);
// Fixed-point text to a value scaled by 10^decimals. 1, or 0 when invalid.
BOOL uiEditGetFloatData(const char* text, DWORD decimals, WORD flags, LONG* value);
// The input reading: 1 valid (value set), -2 invalid text, 0 no limits.
// Invalid numbers come back valid as the maximum + 1 in display units.
int uiEditGetInputData(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, DWORD checkFlag, LONG* value,
                       WCHAR** text);
// mm/inch conversion of an edit's value (direction 1 to the devmode, 2 to the display).
BOOL uiEdit_ChangeMMorInch(MsgInfo* info, WORD id, int direction, LONG* value, DWORD* decimals, WORD* flags);
bool uiEdit_IsMMInchId(WORD id);

// ---- buttons --------------------------------------------------------------------

inline constexpr DWORD UI_BTN_NONE = 0;
inline constexpr DWORD UI_BTN_OK = 1;
inline constexpr DWORD UI_BTN_CANCEL = 2;
inline constexpr DWORD UI_BTN_DEFAULT = 3;
inline constexpr DWORD UI_BTN_DIALOG = 4;
inline constexpr DWORD UI_BTN_SHEET = 5;
inline constexpr DWORD UI_BTN_HELP = 6;
inline constexpr DWORD UI_BTN_OPENFILE = 8;
inline constexpr DWORD UI_BTN_SAVEFILE = 9;
inline constexpr DWORD UI_BTN_URL = 10;

struct UiButtonTable {
  DWORD kind;
  const void* param;
  DWORD reserved[2];
};
struct UiButtonDialogParam {
  const Dialog* dialogs;
  DWORD checkFlag;
  DWORD funcId;
  DWORD reserved;
};
struct UiButtonSheetParam {
  const Dialog* pages;
  WORD count;
  INT startTemplate;
  DWORD unused[2];
  INT captionId;
  WORD captionDdm;
};
using UiFileCheckProc = int (*)(MsgInfo* info, const WCHAR* path, int fileOffset, int extOffset);
struct UiFileDialogTable {
  INT filterNameId;
  DWORD filterPatternId;
  DWORD filterIndex;
  INT fileLimit;
  INT folderLimit;
  INT pathLimit;
  INT lengthMsgId;
  INT procMsgId;
  DWORD initialNameId;
  INT folderStringId;
  DWORD folderDefaultId;
  INT titleId;
  INT flags;
  INT defExtId;
  UiFileCheckProc check;
  WORD folderId;
  WORD fileNameId;
  WORD pathId;
  BYTE checkFlags;
  const UiCharCheck* folderChars;
  const UiCharCheck* fileChars;
};
inline constexpr BYTE UI_FILE_FOLDERCHARS = 0x01;
inline constexpr BYTE UI_FILE_FILECHARS = 0x02;
inline constexpr BYTE UI_FILE_FOLDERLEN = 0x04;
inline constexpr BYTE UI_FILE_FILELEN = 0x08;
inline constexpr BYTE UI_FILE_PATHLEN = 0x10;
inline constexpr BYTE UI_FILE_NOEXT = 0x20;
struct UiUrlParam {
  INT urlId;  // UI_NONE: the device description's printer-information string 29
};

LRESULT uiButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiButtonDefault_NoPermission(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// Shows a button (or dummy) by its function constraint.
void uiButtonConstCheck(MsgInfo* info, const UiIdTbl* record);
// The most passes the Default step runs over the all-settings update.
inline constexpr int UI_DEFAULT_MAX_PASSES = 100;
// 1 when the text is an http or https address with a host.
bool uiButton_IsOpenableUrl(const WCHAR* url);
// Replaces one %SYSTEM%, %ICM% or %DRIVER% macro; null for an empty or unknown
// one. The newer build's colour and driver folders are those of the x64 system.
WCHAR* uiButtonParseDirString(const WCHAR* text, DmBuild build = DmBuild::Older);

// ---- simple controls -------------------------------------------------------------

struct UiRadioTable {
  DWORD count;
  const INT* ids;
};
struct UiStaticTextTable {
  WORD mode;  // 1 item name, 2 string resource, 3 state only
  DWORD param;
};
struct UiHelpTextTable {
  INT otherId;
};
struct UiIconTable {
  WORD mode;
  WORD flags;
  WORD cancelFlags;
};

LRESULT uiRadio(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiCheckBox(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStaticText(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiHelpText(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiIcon(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiCtDmy(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
BOOL uiStaticTextReMakeResIdTbl(const UiStaticTextTable* table, WORD stringId, UiStaticTextTable* out);

// ---- tooltips, units, titles, item icons ------------------------------------------

HWND uiTltp_InitToolTip(HWND dialog, int maxWidth);
BOOL uiTltp_AddTool(HWND dialog, HWND tooltip, UINT_PTR toolId, UINT flags, LPCWSTR text);
BOOL uiTltp_UpdateText(HWND dialog, HWND tooltip, UINT_PTR toolId, UINT flags, LPCWSTR text);
BOOL uiTltp_NewToolRect(HWND dialog, HWND tooltip, UINT_PTR toolId, UINT flags, const RECT* rect);

struct UiShowCondition {
  INT decider;
  WORD ddmId;
  DWORD mode;  // 1: the decider's value must equal value
  DWORD value;
  INT partner;
};
BOOL uiShowWindowStatus(MsgInfo* info, HWND dialog, const UiIdTbl* record, const UiShowCondition* cond,
                        BOOL* visible);
BOOL uiShowWindow(MsgInfo* info, HWND dialog, const UiIdTbl* record, const UiShowCondition* cond);

struct UiUnitRadioTable {
  DWORD count;
  const INT* ids;  // millimetre button, inch button
};
LRESULT uiMMInchLimitTxtCtr(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiMmInchUnitTxtCtr(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiMmInchUnitRadioCtr(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
BOOL uiMakeMMInchLimitTxt(HWND dialog, const UiIdTbl* record, WORD id, LONG maximum, LONG minimum, WORD unit,
                          WCHAR** out);
BOOL uiMmInchUpdateUnitTxt(HWND dialog, WORD unit, const INT* ids);

// Characters of a decorated title's buffer (the terminating NUL apart).
inline constexpr int UI_TITLE_CHARS = 256;
// The decorated title into out (UI_TITLE_CHARS + 1 characters): the name with
// "&" doubled and the access key marked, the extra text, the access-key
// string when no key was marked, the suffix; cut to fit. 1 or 0.
BOOL uiDspCom_MakeTitle(HINSTANCE module, WCHAR* out, const WCHAR* name, INT accessKeyId, INT suffixId,
                        const WCHAR* extra);
BOOL uiDspCom_MakeResTitle(HINSTANCE module, WCHAR* out, INT nameId, INT accessKeyId, INT suffixId,
                           const WCHAR* extra);
BOOL uiDspCom_MakeDDDTitle(HINSTANCE module, Finfo* finfo, WCHAR* out, WORD id, INT accessKeyId, INT suffixId,
                           const WCHAR* extra);
BOOL uiDspCom_uiDispFontSize(HWND dialog, const UiIdTbl* record, INT firstId, INT secondId);

extern const INT LcbxWithItemIcon[];
BOOL Lcbx_IsItemIconCtr(INT ctlId);
int ItemIcon_SelectIconResID_Duplex(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_Nup(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_NupOrient(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_Staple(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_ColorMode(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_PboDivision(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_FoldPaper(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_VUX(INT, DWORD_PTR, const BYTE*, const BYTE*);
int ItemIcon_SelectIconResID_Punch(INT, DWORD_PTR, const BYTE*, const BYTE*);
