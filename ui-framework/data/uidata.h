// The property sheets' data model: the constant tables that describe every
// tab page and sub-dialog (controls, the settings each shows, its type and
// handler), and the run-time records that tie them to the settings being
// edited: the sheet-wide UiData, one LParamTbl per open page (the page's
// DWL_USER value) with three copies of the settings, and one MsgInfo per
// dispatched message. Accessors fail softly: 0, -1 or null on a missing record.
#pragma once

#include <cstddef>

#include "core/common/uicom_chainlist.h"
#include "core/constraint/cnst_engine.h"
#include "core/selectitem/cdm_selectitem.h"
#include "platform/base/wintypes.h"
#include "platform/window/propsheet.h"
#include "platform/window/window.h"

struct Finfo;
struct MsgInfo;
struct UiIdTbl;
struct UiComAllConstCheck;
struct FaxDialogData;

// A control's type handler or display procedure. The result is pointer-sized:
// some messages hand a pointer back, and results go to DWLP_MSGRESULT.
using UiCtlProc = LRESULT (*)(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable);

inline constexpr INT UI_NONE = -3;
inline constexpr int UI_DLG_COUNT = 56;
// Window kinds of a dialog.
inline constexpr WORD UI_WND_ROOT = 1;
inline constexpr WORD UI_WND_CHILDTAB = 3;
inline constexpr WORD UI_WND_CHILDDLG = 4;

// Control types.
inline constexpr DWORD UI_CT_NONE = 0;
inline constexpr DWORD UI_CT_COMBOBOX = 1;
inline constexpr DWORD UI_CT_LISTBOX = 2;
inline constexpr DWORD UI_CT_EDIT = 4;
inline constexpr DWORD UI_CT_RADIO = 5;
inline constexpr DWORD UI_CT_BUTTON = 6;
inline constexpr DWORD UI_CT_CHECKBOX = 7;
inline constexpr DWORD UI_CT_SCROLL = 8;
inline constexpr DWORD UI_CT_SPIN = 9;
inline constexpr DWORD UI_CT_STATICTEXT = 10;
inline constexpr DWORD UI_CT_HELPTEXT = 11;
inline constexpr DWORD UI_CT_SLIDER = 12;
inline constexpr DWORD UI_CT_ICON = 13;
inline constexpr DWORD UI_CT_BITMAPCTL = 14;
inline constexpr DWORD UI_CT_DUMMY = 15;

// DspInfo entry: DDM or function ID in the low word, flags in the high word.
inline constexpr DWORD UI_DSP_ALLITEMS = 0x10000;  // actions of every item at activation
inline constexpr DWORD UI_DSP_CURITEM = 0x20000;   // the current item's action at every update
inline constexpr DWORD UI_DSP(WORD id) { return id | UI_DSP_ALLITEMS | UI_DSP_CURITEM; }
inline constexpr WORD UI_DSP_ID(DWORD entry) { return static_cast<WORD>(entry & 0xFFFF); }
// IDs from here on stand for a button's function: never read or written as settings.
inline constexpr WORD UI_FUNC_FIRST = 0x9000;

// Permission word bits (users without change permission).
inline constexpr WORD UI_PERM_ENABLED = 1;
inline constexpr WORD UI_PERM_NODEFAULT = 2;
inline constexpr WORD UI_PERM_LABEL_FOLLOWS = 4;
extern const WORD SubIdTbl_Admin;
extern const WORD SubIdTbl_AdminDspByControl;
extern const WORD ComSubIdTbl_Admin;

// ---- Static tables ----------------------------------------------------------------------

struct UiHelp {
  DWORD ctlId;  // 0 ends the list
  DWORD context;
};

struct UiIdTbl {
  INT ctlId;  // UI_NONE: a record of the dialog itself
  DWORD dspCount;
  const DWORD* dspInfo;
  DWORD type;
  UiCtlProc dspProc;
  const void* typeTable;
  INT labelId;
  INT accessKeyId;
  const WORD* permission;
};

struct uiControlInfo {
  const UiIdTbl* table;
  DWORD count;
  DWORD helpContext;
  const UiHelp* help;
  const INT* dimOut;  // ended by UI_NONE
  DWORD runtimeFlag;  // per-sheet copy: 1 = rebuild the dialog's data at the next activation
};

struct uiTabSheet;
struct uiWndInfo {
  DWORD dlgNo;
  const uiControlInfo* controlInfo;
  const uiTabSheet* tabSheet;  // root tab pages only
};

struct uiTabSheet {
  DWORD templateId;
  DLGPROC dlgProc;
  DWORD dlgNo;
  INT titleStrId;    // UI_NONE: the title is the DDD item name of titleDdmId
  DWORD titleDdmId;  // 0: no title
  const uiWndInfo* const* subDialogs;
  DWORD subCount;
  DWORD reserved;
};

// Arrays of Dialog records end with a template ID of 0.
struct Dialog {
  DWORD templateId;
  DLGPROC dlgProc;
  DWORD dlgNo;
  INT titleStrId;
  DWORD titleDdmId;  // 0: keep the template's title
};

// ---- Run-time records ---------------------------------------------------------------------

struct SettingData {
  BYTE* devmode;      // 5,380-byte internal devmode
  BYTE* printerData;  // 4,744 bytes
  DWORD extraSize;
  BYTE* extra;  // the marking-tool settings record, or null
};

struct DdmPrtData {
  BYTE* devmode;
  BYTE* printerData;
};

struct DrvUiDoc {
  uiControlInfo* info[UI_DLG_COUNT];
  UiComChainList* selInfo;  // SelInfo records keyed by (DDM ID, 0xFFFF)
};

// A picture control's saved background (the newer build): a snapshot of
// what lay under the control before it first drew, copied where the older
// build fills with the button-face colour. One node per control.
struct UiCtlBackground {
  DWORD ctlId;
  HDC memDc;  // holds the bitmap selected
  HBITMAP bitmap;
  DWORD refreshRequested;
  DWORD refreshed;
  UiCtlBackground* next;
};

struct UiData {
  HANDLE printer;
  Finfo* finfo;
  DWORD applied;
  PFNCOMPROPSHEET libCallback;
  HANDLE sheetHandle;
  HANDLE* pageHandle;
  DWORD permission;  // 1: the user may change the settings
  HFONT previewFont[2];
  UiComAllConstCheck* allConstCheck;
  DWORD busy;
  WCHAR* portName;
  WORD sheetMode;  // bit 0: a document sheet
  DWORD capability[2];
  WORD dspUnit;      // 0 millimetres, 1 inches
  WORD defaultUnit;
  DWORD skipNullCheck;
  WCHAR* helpFile;
  DWORD endCopy;
  DWORD allConstCheckDone;
  DrvUiDoc* doc;
  void* userSelWorkArea;
  INT shownDlgNo;
  void* trayToolTip;
  WORD ownerNameBeforeSelection;
  WORD childDlgTitleId;
  WCHAR** rootTabTitles;  // ended by null
  HWND rootToolTip;
  HWND subToolTip;
  WCHAR* zoomToolTip;
  void* layoutToolTip;
  FaxDialogData* faxAddressList;  // GlobalAlloc'ed
  DWORD enableAltVRK;
  // The preview pictures: the colour-adjustment preview block (0 when not
  // loaded), the picture windows' previous procedure (saved from the first
  // window subclassed in the sheet) and their replacement procedure.
  void* lccPreview;
  WNDPROC pictureWndProc;
  WNDPROC pictureReplaceProc;
  // The stamp previews: their previous window procedure (saved at the
  // sheet's first subclassing) and the replacement; the stamp font list
  // (LOGFONTs of the fonts a stamp can use, owned by the Stamp tab).
  WNDPROC stampWndProc;
  WNDPROC stampReplaceProc;
  LOGFONTW* stampFonts;
  int stampFontCount;
  // The newer build's classification of the window hosting the sheet (set
  // by the plug-in; null in the older build, which never asks).
  int (*hostCheck)(const UiData* uiData, HWND window);
  UiCtlBackground* ctlBackgrounds;  // freed with the UiData
};

struct UiDialogState {
  UiComChainList* ctlState;   // CtlDspDataState keyed by (control ID, dialog window)
  UiComChainList* constInfo;  // TabConstInfo keyed by (DDM ID, 0xFFFF)
};

struct LParamTbl {
  UiData* uiData;
  SettingData* current;
  SettingData* cancel;
  SettingData* renewal;  // after the first Apply
  HWND parent;
  UiComChainList* keep[3];  // edit data, bitmaps, icons keyed by (ID, dialog window)
  UiDialogState* state;
};

struct MsgInfo {
  UINT message;
  LRESULT ctrRet;
  HWND dlg;
  HWND parent;
  DWORD enable;
  INT dlgNo;
  DWORD updateFlag;
  WORD* changedIds;  // GlobalAlloc'ed, ended by 0
  UiCtlProc typeHandler;
  const UiIdTbl* updatingRecord;
  INT buttonKind;
  Finfo* finfo;
  BYTE* devmode;
  BYTE* printerData;
  WORD windKind;
};

// ---- Per-dialog state records (built when a dialog is activated) ---------------------------

struct DmData {
  INT itemPos;  // the current value's index in the item list, -1 when not in it
  WORD id;
  WORD type;
  DWORD size;
  DWORD_PTR value;  // strings and blocks: a pointer owned by the settings core
};

struct CtlDspDataState {
  INT ctlId;
  INT pos;  // the DspInfo entry shown, -6 for none
  DWORD count;
  DmData* slots;
};

struct SelInfo {
  WORD id;
  LONG refs;
  CdmSelectInfo* list;
};

struct TabConstInfo {
  WORD id;
  int count;
  ConstData* func;
  ConstData** items;
  LONG refs;  // item-list references the dialog took for this setting
};

// ---- Control tables -----------------------------------------------------------------------

const uiControlInfo* uiGetControlInfoByDlgNo(HWND dialog, int dlgNo);
// The table and its record count (read as 16 bits). 1 or 0.
int uiGetControlTblPtrAndNum(const uiControlInfo* info, const UiIdTbl** table, int* count);
const UiIdTbl* uiGetControlTbl(const uiControlInfo* info);
int uiGetControlInfoNum(const uiControlInfo* info);  // -1 when missing
const UiIdTbl* uiGetControlTblByAppointTblPos(const UiIdTbl* table, int index);
INT uiGetControlResId(const UiIdTbl* record);
int uiGetControlDspInfoNum(const UiIdTbl* record);  // -1 when missing
const void* uiGetControllParam(const UiIdTbl* record);
DWORD uiGetCtlType(const UiIdTbl* record);
// The first record with that control ID among count records.
const UiIdTbl* uiSameIdTbl(const UiIdTbl* table, int count, INT ctlId);
// The index of a DDM ID among the record's DspInfo entries, 0 when absent.
int uiSerchDispInfoNum(const UiIdTbl* record, WORD id);
// The record with the same DspInfo array as `record` and the given type.
const UiIdTbl* uiGetSameControlTbl(const UiIdTbl* table, int count, const UiIdTbl* record, DWORD type);
DWORD uiGetDspInfoByTblPos(const UiIdTbl* record, int index);
DLGPROC uiGetDlgProc(const uiTabSheet* sheet);
const Dialog* uiGetDialogBoxByIndex(const Dialog* dialogs, int index);

// ---- Per-sheet copy -----------------------------------------------------------------------

// A copy of the control info of the first listed dialog with that number, or
// null (none, count 0, a number outside 0..55, no memory). GlobalFree.
uiControlInfo* uiCreateControlInfo(int dlgNo, const uiWndInfo* const* list, int count);
// Every dialog number's copy into the 56 slots. 1, or 0 (slots cleared) on failure.
int uiTabCopyIdTblInfo(uiControlInfo** slots, const uiWndInfo* const* list, int count);
void uiTabFreeCopyIdTblInfo(uiControlInfo** slots);
uiControlInfo* uiGetControlInfo(UiData* uiData, int dlgNo);
UiComChainList* uiData_GetTabSelInfo(UiData* uiData);
DrvUiDoc* uiData_CreateDrvUiDoc(const uiWndInfo* const* list, int count);
// Frees the copies and every SelInfo left with its list; clears *doc.
void uiData_DestroyDrvUiDoc(DrvUiDoc** doc);

// ---- Page table ---------------------------------------------------------------------------

LParamTbl* uiLParamMakeLParamTbl(HWND parent, UiData* uiData, const SettingData* current, const SettingData* renewal);
void uiLParamDeleteLParamTbl(LParamTbl** table);
// Frees one GlobalAlloc'ed SettingData with its blocks and clears *data.
void uiLParamDeleteSettingData(SettingData** data);
// current := renewal (when there is one and force is 0), else cancel. 1 or 0.
BOOL uiLParamCancelSettingData(LParamTbl* table, BOOL force);
// renewal := current, allocating the copy on first use. 1 or 0.
BOOL uiLParamRenewalSettingData(LParamTbl* table);
LParamTbl* uiTabGetUiLParamTblPtr(HWND dialog);
UiData* uiGetUiData(HWND dialog);
BOOL uiGetDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out);
BOOL uiGetCancelDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out);

// ---- Settings copies ----------------------------------------------------------------------

BOOL uiSetDat_AllocSettingData(SettingData* data);
void uiSetDat_FreeSettingData(SettingData* data);
// Devmode and printer data copied; the extra block replaced by a copy of the
// source's (none when it has none) with the source's size. 1 or 0.
BOOL uiSetDat_MemcpySettingData(SettingData* to, const SettingData* from);
BOOL uiSetDat_IsExistSettingData(const SettingData* data);

// ---- Message info -------------------------------------------------------------------------

// Zero-fills info and takes the page's settings, Finfo and permission. 1, or 0
// when the window has no page table (info is still initialised).
BOOL uiInitMsgInfo(MsgInfo* info, HWND dialog, HWND parent, int dlgNo, WORD windKind);
void uiMsgInf_SetMessage(MsgInfo* info, UINT message);
void uiMsgInf_SetCtrRet(MsgInfo* info, LRESULT result);
LRESULT uiMsgInf_GetCtrRet(const MsgInfo* info);
WORD uiMsgInf_GetWindKind(const MsgInfo* info);
// Replaces the update flag, the changed-ID list (an older one is freed) and the record.
void uiSetUpDateMsgInfo(MsgInfo* info, DWORD flag, WORD* changed, const UiIdTbl* record);
DWORD uiGetUpDateFlag(const MsgInfo* info);
void uiSetUpDateFlag(MsgInfo* info, DWORD flag);
WORD* uiGetChangedID(const MsgInfo* info);
void uiSetChangedID(MsgInfo* info, WORD* changed);
BOOL uiSearchChangedId(const WORD* list, WORD id);
// Appends the non-zero IDs of ids[0..count) to the message's list. 1 or 0.
BOOL uiAddChangedId(MsgInfo* info, const WORD* ids, int count);
const UiIdTbl* uiGetUpDateIdTblPtr(const MsgInfo* info);
UiCtlProc uiGetCommonFuncPtr(const MsgInfo* info);
INT uiGetDialogButtonKind(const MsgInfo* info);  // -1 when missing
void uiSetDialogButtonKind(MsgInfo* info, INT kind);
HWND uiGetDlgHWnd(const MsgInfo* info);
HWND uiGetDlgHWndParent(const MsgInfo* info);
// The resource file's module.
HINSTANCE uiGetDlgHInst(const MsgInfo* info = nullptr);
INT uiGetDlgNo(const MsgInfo* info);  // -1 when missing
Finfo* uiGetFileInfo(const MsgInfo* info);
BYTE* uiGetDevmodeData(const MsgInfo* info);
BYTE* uiGetPrinterData(const MsgInfo* info);
BOOL uiGetDdmPrtData(const MsgInfo* info, DdmPrtData* out);
// The page's current settings (devmode, printer data, extra size and block). 1 or 0.
BOOL uiGetSettingData(const MsgInfo* info, SettingData* out);
DWORD uiGetEnable(const MsgInfo* info);

// ---- Sheet root ---------------------------------------------------------------------------

Finfo* uiGetCFileInfoByHDlg(HWND dialog);
const WCHAR* uiGetHelpFileName(const UiData* uiData);
// The help file of the printer's driver information (level 3). 1 or 0.
int uiData_SetHelpFileName(UiData* uiData);
// The help file's name without its folder.
const WCHAR* uiGetHelpFileNameForReg(const UiData* uiData);
DWORD uiGetEndCopy(const UiData* uiData);
void uiSetEndCopy(UiData* uiData, DWORD flag);
INT uiData_GetDspDlgNo(const UiData* uiData);  // -1 when missing
void uiData_SetDspDlgNo(UiData* uiData, INT dlgNo);
// The port name from the printer information (level 2), once. 1 or 0.
int uiData_RegistPortName(UiData* uiData);
void uiData_ReleasePortName(UiData* uiData);
void* uiData_GetTrayToolTip(const UiData* uiData);
void uiData_SetTrayToolTip(UiData* uiData, void* data);
void uiSetUserSelWorkArea(UiData* uiData, void* area);
void* uiGetUserSelWorkAreabyHDlg(HWND dialog);
void* uiGetUserSelWorkAreabyUiData(const UiData* uiData);
// The locale's measurement system when the model has capability 0x800000, else millimetres.
int uiData_InitDefaultUnit(UiData* uiData);
WORD uiData_GetDefaultUnit(const UiData* uiData);
void uiData_InitDspUnit(UiData* uiData);
void uiData_SetDspUnit(UiData* uiData, WORD unit);
WORD uiData_GetOwnerNameBeforeSelection(const UiData* uiData);
void uiData_SetOwnerNameBeforeSelection(UiData* uiData, WORD choice);
WORD uiData_GetChildDlgTitleDdmId(const UiData* uiData);
void uiData_SetChildDlgTitleDdmId(UiData* uiData, WORD id);
void uiData_InitRootTabTitle(UiData* uiData);
// Adds an allocated title (the list takes it). 1 or 0.
BOOL uiData_AddRootTabTitle(UiData* uiData, WCHAR* title);
void uiData_FreeRootTabTitle(UiData* uiData);
DWORD uiData_GetSkipNULLCheck(const UiData* uiData);
void uiData_SetSkipNULLCheck(UiData* uiData, DWORD flag);
// Window kind 1 the root pages' tooltip, any other the sub-dialogs'.
HWND uiData_GetToolTip(UiData* uiData, WORD windKind);
void uiData_SetToolTip(UiData* uiData, WORD windKind, HWND tooltip);
const WCHAR* uiData_GetZoomToolTipString(const UiData* uiData);
// A copy of the text, taken only when its multibyte form is shorter than 128 bytes. 1 or 0.
int uiData_SetZoomToolTipString(UiData* uiData, const WCHAR* text);
void* uiData_GetLayoutToolTip(const UiData* uiData);
void uiData_SetLayoutToolTip(UiData* uiData, void* data);
void uiData_FreeFaxAdrListInfo(UiData* uiData);
int uiData_InitDDDCapabilities(UiData* uiData);
BOOL uiData_GetDDDCapabilities(const UiData* uiData, ULONGLONG* capabilities);
void uiData_InitAllConstCheckDone(UiData* uiData);
DWORD uiData_GetAllConstCheckDone(const UiData* uiData);
void uiData_SetAllConstCheckDone(UiData* uiData);
// What hosts the sheet of `window` (its page or a dialog of it): the newer
// build's classification (0..4), or UI_HOST_UNASKED in the older build.
inline constexpr int UI_HOST_UNASKED = -1;
int uiData_HostAnswer(const UiData* uiData, HWND window);
// The newer build is the one whose plug-in sets a host check.
BOOL uiData_IsNewerBuild(const UiData* uiData);

// The saved control backgrounds of the sheet of a control's dialog. Add takes
// the memory DC and bitmap (deleted with the node): 1, or 0 without UiData,
// control ID or memory (the caller keeps them then).
BOOL uiData_AddControlBackground(HWND control, HDC memDc, HBITMAP bitmap, DWORD refreshRequested, DWORD refreshed);
UiCtlBackground* uiData_FindControlBackground(const UiData* uiData, DWORD ctlId);
void uiData_DeleteControlBackground(UiData* uiData, DWORD ctlId);
void uiData_FreeControlBackgrounds(UiData* uiData);

DWORD uiData_GetEnableAltVRK(const UiData* uiData);
int uiData_InitEnableAltVRK(UiData* uiData);
