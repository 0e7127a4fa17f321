// Temporary: the sheet's data model (tables, UiData, LParamTbl, SettingData,
// MsgInfo) and the two common-library calls over UiData the frame needs,
// until the data-model area lands. Names and shapes follow theirs;
// this folder goes away then.
#pragma once

#include <cstddef>

#include "core/common/uicom_chainlist.h"
#include "core/constraint/cnst_engine.h"
#include "core/selectitem/cdm_selectitem.h"
#include "platform/base/wintypes.h"
#include "platform/window/propsheet.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"

struct Finfo;
struct MsgInfo;
struct UiIdTbl;

// A control's type handler or display procedure.
using UiCtlProc = LRESULT (*)(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable);

inline constexpr INT UI_NONE = -3;
inline constexpr int UI_DLG_COUNT = 56;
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
inline constexpr DWORD UI_DSP_ALLITEMS = 0x10000;
inline constexpr DWORD UI_DSP_CURITEM = 0x20000;
inline constexpr DWORD UI_DSP(WORD id) { return id | UI_DSP_ALLITEMS | UI_DSP_CURITEM; }
inline constexpr WORD UI_FUNC_FIRST = 0x9000;

// Permission word bits.
inline constexpr WORD UI_PERM_ENABLED = 1;
inline constexpr WORD UI_PERM_NODEFAULT = 2;
inline constexpr WORD UI_PERM_LABEL_FOLLOWS = 4;
extern const WORD SubIdTbl_Admin;
extern const WORD SubIdTbl_AdminDspByControl;
extern const WORD ComSubIdTbl_Admin;

struct UiHelp {
  DWORD ctlId;
  DWORD context;
};

struct UiIdTbl {
  INT ctlId;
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
  const INT* dimOut;
  DWORD runtimeFlag;
};

struct uiTabSheet;
struct uiWndInfo {
  DWORD dlgNo;
  const uiControlInfo* controlInfo;
  const uiTabSheet* tabSheet;
};

struct uiTabSheet {
  DWORD templateId;
  DLGPROC dlgProc;
  DWORD dlgNo;
  INT titleStrId;
  DWORD titleDdmId;
  const uiWndInfo* const* subDialogs;
  DWORD subCount;
  DWORD reserved;
};

struct Dialog {
  DWORD templateId;
  DLGPROC dlgProc;
  DWORD dlgNo;
  INT titleStrId;
  DWORD titleDdmId;
};

// ---- run-time records -------------------------------------------------------------

struct SettingData {
  BYTE* devmode;
  BYTE* printerData;
  DWORD extraSize;
  BYTE* extra;
};

struct DdmPrtData {
  BYTE* devmode;
  BYTE* printerData;
};

struct DrvUiDoc {
  uiControlInfo* info[UI_DLG_COUNT];
  UiComChainList* selInfo;
};

struct UiData {
  HANDLE printer;
  Finfo* finfo;
  DWORD applied;
  PFNCOMPROPSHEET libCallback;
  HANDLE sheetHandle;
  HANDLE* pageHandle;
  DWORD permission;
  HFONT previewFont[2];
  void* allConstCheck;
  DWORD busy;
  WCHAR* portName;
  WORD sheetMode;
  DWORD capability[2];
  WORD dspUnit;
  WORD defaultUnit;
  DWORD skipNullCheck;
  WCHAR* helpFile;
  DWORD endCopy;
  DWORD allConstCheckDone;
  DrvUiDoc* doc;
  INT shownDlgNo;
  WORD childDlgTitleId;
  WCHAR** rootTabTitles;
  HWND rootToolTip;
  HWND subToolTip;
};

struct UiDialogState {
  UiComChainList* ctlState;
  UiComChainList* constInfo;
};

struct LParamTbl {
  UiData* uiData;
  SettingData* current;
  SettingData* cancel;
  SettingData* renewal;
  HWND parent;
  UiComChainList* keep[3];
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
  WORD* changedIds;
  UiCtlProc typeHandler;
  const UiIdTbl* updatingRecord;
  INT buttonKind;
  Finfo* finfo;
  BYTE* devmode;
  BYTE* printerData;
  WORD windKind;
};

// ---- per-dialog state records (built by the frame) ----------------------------------

struct DmData {
  INT itemPos;  // the current value's index in the item list, -1 when not in it
  WORD id;
  WORD type;
  DWORD size;
  DWORD_PTR value;  // for strings and blocks a pointer into the settings
};

struct CtlDspDataState {
  INT ctlId;
  INT pos;  // the DspInfo entry shown, UI_POS_NONE for none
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

// ---- accessors -----------------------------------------------------------------------

LParamTbl* uiTabGetUiLParamTblPtr(HWND dialog);
UiData* uiGetUiData(HWND dialog);
const uiControlInfo* uiGetControlInfoByDlgNo(HWND dialog, int dlgNo);
uiControlInfo* uiGetControlInfo(UiData* uiData, int dlgNo);
BOOL uiGetDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out);
HINSTANCE uiGetDlgHInst();

BOOL uiInitMsgInfo(MsgInfo* info, HWND dialog, HWND parent, int dlgNo, WORD windKind);
void uiSetUpDateMsgInfo(MsgInfo* info, DWORD flag, WORD* changed, const UiIdTbl* record);
BOOL uiAddChangedId(MsgInfo* info, const WORD* ids, int count);
BOOL uiSearchChangedId(const WORD* list, WORD id);

LParamTbl* uiLParamMakeLParamTbl(HWND parent, UiData* uiData, const SettingData* current, const SettingData* renewal);
void uiLParamDeleteLParamTbl(LParamTbl** table);
BOOL uiLParamCancelSettingData(LParamTbl* table, BOOL force);
BOOL uiLParamRenewalSettingData(LParamTbl* table);
BOOL uiSetDat_AllocSettingData(SettingData* data);
void uiSetDat_FreeSettingData(SettingData* data);
BOOL uiSetDat_MemcpySettingData(SettingData* to, const SettingData* from);

DrvUiDoc* uiData_CreateDrvUiDoc(const uiWndInfo* const* list, int count);
void uiData_DestroyDrvUiDoc(DrvUiDoc** doc);
UiComChainList* uiData_GetTabSelInfo(UiData* uiData);
HWND uiData_GetToolTip(UiData* uiData, WORD windKind);
void uiData_SetToolTip(UiData* uiData, WORD windKind, HWND tooltip);
void uiData_FreeRootTabTitle(UiData* uiData);
BOOL uiData_AddRootTabTitle(UiData* uiData, WCHAR* title);

// ---- common library, the sheet's side ------------------------------------------------
// (the rest of the common library is ui-framework/common)

// The edit's text cut to byteLimit bytes of the input code page: 0 valid
// (*out a new copy), 2 cut (the control shows the cut text), -1 bad kind.
int uiCom_IsValidText(HWND dialog, int ctlId, int byteLimit, LPCWSTR restore, WCHAR** out, int kind);
struct UiPaperSizeUnit {
  DWORD inches;
  DWORD oneDecimal;
};
BOOL uiCom_GetPaperSizeUnit(const UiData* uiData, UiPaperSizeUnit* out);
