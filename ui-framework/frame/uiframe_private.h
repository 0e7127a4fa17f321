// Helpers shared by the frame's sources.
#pragma once

#include <string>

#include "ui-framework/common/uicom_text.h"
#include "ui-framework/constraint/cnsmsg.h"
#include "ui-framework/frame/uiframe.h"

// The sheet's root record of the dialog the message is for.
UiData* uiFrame_UiData(const MsgInfo* info);
HANDLE uiFrame_Printer(const MsgInfo* info);
// The chain-list sub-key of a window.
DWORD uiFrame_WindowKey(HWND window);
// The dialog's control table from the sheet's copy; null when missing.
const UiIdTbl* uiFrame_Table(HWND dialog, int dlgNo, int* count);
// The dialog item of a record (null for -3 records).
HWND uiFrame_Item(HWND dialog, const UiIdTbl* record);
// A string resource of the resource file ("" when missing).
std::u16string uiFrame_String(UINT id, int maxChars = 255);
// A new GlobalAlloc'ed copy of a text.
WCHAR* uiFrame_Dup(const std::u16string& text);
// The function ID (low word) of a DspInfo entry.
inline WORD uiFrame_Id(DWORD entry) { return static_cast<WORD>(entry & 0xFFFF); }
// The value address the constraint engine takes for an item or slot value
// (the number's bytes, or for texts the address of the text pointer).
inline const void* uiFrame_ValuePtr(const DWORD_PTR* value) { return value; }

// The display update after a handler set the update flag (the dispatcher's step).
void uiFrame_RunUpdate(MsgInfo* info);
// The state of one record: its CtlDspDataState (built when missing is not done here).
CtlDspDataState* uiFrame_State(HWND dialog, const UiIdTbl* record);
// The sheet's length unit as the constraint messages take it.
CnsUnitInfo uiFrame_UnitInfo(const UiData* uiData);
// The constraint procedure of a changed setting (the write path's check)
// with the sheet's resource module, unit and the dialog's edit controls.
WORD uiFrame_CheckConstAndWrite(MsgInfo* info, WORD editLookup, BYTE* devmode, BYTE* printerData, WORD id,
                                WORD type, const void* value, WORD** changed, ConstData* data);
// Whether the user may change settings on this sheet.
bool uiFrame_Permitted(const MsgInfo* info);
// Tooltip window kind handling of sub-dialogs at their end.
void uiFrame_ForgetToolTip(MsgInfo* info);
// The button kind running now (2 while Cancel runs).
inline INT uiFrame_ButtonKind(const MsgInfo* info) { return info != nullptr ? info->buttonKind : -1; }

// Edit data of an edit or editable combo box (kind 4 edit, 1 combo box).
void uiEdit_SetUpKeep(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, int kind);
void uiEdit_FreeKeep(MsgInfo* info, const UiIdTbl* record);
// Shows the current value as text (edits and editable combo boxes).
LRESULT uiEditSetNowDataToControl(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, int kind);
// The focus-loss step of an editable combo box: 0 valid, 1 refused.
int uiLbCbKillFocus(MsgInfo* info, const UiIdTbl* record, const UiLbCbTable* table);
// Recomputes the constraint record of every item of the shown setting.
BOOL uiLbCbConstUpDate(MsgInfo* info, const UiIdTbl* record);
// Reads the stored value of a record's current setting into a write-path value.
bool uiFrame_CurrentValue(MsgInfo* info, const DmData* slot, WORD* type, DWORD_PTR* value);
// The built-in owner drawing of a list or combo box line.
LRESULT uiLbCbDrawItem(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record, const UiLbCbTable* table,
                       int kind);
// The file dialog of a button of kind 8 or 9: 1 accepted, 2 cancelled, -1 error.
int uiButtonOpenFileDialog(MsgInfo* info, const UiButtonTable* table);
