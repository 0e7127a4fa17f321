// The page table of each open page or sub-dialog, its three copies of the
// settings, and the message info of one dispatched message.
#include <cstring>

#include "core/devmode/dm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata.h"

// ---- Settings copies ----------------------------------------------------------------------

BOOL uiSetDat_AllocSettingData(SettingData* data) {
  if (data == nullptr) return FALSE;
  // Clearing first lets the failure path below free a half-built record. Blocks the record already
  // held would be lost, so pass an empty or freed one.
  std::memset(data, 0, sizeof *data);
  data->devmode = dmCreateKVTDEVMODE(2);
  data->printerData = static_cast<BYTE*>(GlobalAlloc(GPTR, KVTDM_PRINTERDATA_SIZE));
  if (data->devmode == nullptr || data->printerData == nullptr) {
    uiSetDat_FreeSettingData(data);
    return FALSE;
  }
  return TRUE;
}

void uiSetDat_FreeSettingData(SettingData* data) {
  if (data == nullptr) return;
  if (data->devmode != nullptr) dmFreeKVTDEVMODE(data->devmode);
  if (data->printerData != nullptr) GlobalFree(data->printerData);
  if (data->extra != nullptr) GlobalFree(data->extra);
  // The record itself stays with the caller. Clearing its pointers makes a second call harmless
  // and lets the record be allocated again.
  std::memset(data, 0, sizeof *data);
}

BOOL uiSetDat_IsExistSettingData(const SettingData* data) {
  return data != nullptr && data->devmode != nullptr && data->printerData != nullptr;
}

BOOL uiSetDat_MemcpySettingData(SettingData* to, const SettingData* from) {
  if (!uiSetDat_IsExistSettingData(to) || !uiSetDat_IsExistSettingData(from)) return FALSE;
  // Copying a record onto itself would hand memcpy overlapping blocks.
  if (to == from) return TRUE;
  // The extra block first: when it cannot be had, the destination stays as it was.
  BYTE* extra = nullptr;
  if (from->extra != nullptr && from->extraSize > 0) {
    extra = static_cast<BYTE*>(GlobalAlloc(GPTR, from->extraSize));
    if (extra == nullptr) return FALSE;
    std::memcpy(extra, from->extra, from->extraSize);
  }
  // This is the last step that can fail, so the destination's old extra block is still in place if
  // it does.
  if (!dmCopyKVTDEVMODE(to->devmode, KVTDM_FULL_SIZE, from->devmode, KVTDM_FULL_SIZE, 2)) {
    if (extra != nullptr) GlobalFree(extra);
    return FALSE;
  }
  // The contents are replaced inside the existing blocks, so devmode and printer data pointers
  // held elsewhere, as in a MsgInfo, stay valid. The extra block is exchanged for a new one, and
  // pointers to the old one go stale.
  std::memcpy(to->printerData, from->printerData, KVTDM_PRINTERDATA_SIZE);
  if (to->extra != nullptr) GlobalFree(to->extra);
  to->extra = extra;
  // The size is taken over even when the source has no block, so test extra, not extraSize, to see
  // whether there is one.
  to->extraSize = from->extraSize;
  return TRUE;
}

// ---- Page table ---------------------------------------------------------------------------

namespace {

SettingData* NewCopy(const SettingData* from) {
  auto* d = static_cast<SettingData*>(GlobalAlloc(GPTR, sizeof(SettingData)));
  if (d == nullptr) return nullptr;
  // The blocks must exist before the copy, which refuses an incomplete destination. If either step
  // fails, the delete also clears d, so the caller gets null and not a partial copy.
  if (!uiSetDat_AllocSettingData(d) || !uiSetDat_MemcpySettingData(d, from)) uiLParamDeleteSettingData(&d);
  return d;
}

}  // namespace

void uiLParamDeleteSettingData(SettingData** data) {
  if (data == nullptr || *data == nullptr) return;
  uiSetDat_FreeSettingData(*data);
  GlobalFree(*data);
  *data = nullptr;
}

// The table borrows uiData and parent but owns deep copies of the settings. The current and cancel
// copies both start from the same source, so editing one leaves the other as the state to return
// to.
LParamTbl* uiLParamMakeLParamTbl(HWND parent, UiData* uiData, const SettingData* current, const SettingData* renewal) {
  if (uiData == nullptr || !uiSetDat_IsExistSettingData(current)) return nullptr;
  auto* t = static_cast<LParamTbl*>(GlobalAlloc(GPTR, sizeof(LParamTbl)));
  if (t == nullptr) return nullptr;
  t->uiData = uiData;
  t->parent = parent;
  bool ok = (t->current = NewCopy(current)) != nullptr && (t->cancel = NewCopy(current)) != nullptr;
  // A null renewal records that nothing has been applied yet, and cancelling then falls back to
  // the cancel copy.
  if (ok && uiSetDat_IsExistSettingData(renewal)) ok = (t->renewal = NewCopy(renewal)) != nullptr;
  // After the first failure ok stops the remaining allocations. The table was zero-filled, so
  // members not reached are null when it is deleted below.
  for (auto& k : t->keep) ok = ok && (k = uiComChainListCreate()) != nullptr;
  ok = ok && (t->state = static_cast<UiDialogState*>(GlobalAlloc(GPTR, sizeof(UiDialogState)))) != nullptr;
  ok = ok && (t->state->ctlState = uiComChainListCreate()) != nullptr &&
       (t->state->constInfo = uiComChainListCreate()) != nullptr;
  if (!ok) uiLParamDeleteLParamTbl(&t);
  return t;
}

// The lists never own their records: the per-dialog state is released by
// the dialog's deactivation, edit data and pictures by their controls.
void uiLParamDeleteLParamTbl(LParamTbl** table) {
  if (table == nullptr || *table == nullptr) return;
  LParamTbl* t = *table;
  uiLParamDeleteSettingData(&t->current);
  uiLParamDeleteSettingData(&t->cancel);
  uiLParamDeleteSettingData(&t->renewal);
  // The state is null when building the table stopped before reaching it.
  if (t->state != nullptr) {
    uiComChainListDestroy(&t->state->ctlState);
    uiComChainListDestroy(&t->state->constInfo);
    GlobalFree(t->state);
  }
  for (auto& k : t->keep) uiComChainListDestroy(&k);
  // The caller's pointer is cleared, but a window's DWL_USER value holding the same address is
  // not.
  GlobalFree(t);
  *table = nullptr;
}

BOOL uiLParamCancelSettingData(LParamTbl* table, BOOL force) {
  if (table == nullptr || table->current == nullptr) return FALSE;
  // With a width of 1500 at opening, 1800 at the last Apply and 2000 edited since, a plain cancel
  // restores 1800 and a forced one 1500.
  if (table->renewal != nullptr && !force) return uiSetDat_MemcpySettingData(table->current, table->renewal);
  return uiSetDat_MemcpySettingData(table->current, table->cancel);
}

BOOL uiLParamRenewalSettingData(LParamTbl* table) {
  if (table == nullptr || table->current == nullptr) return FALSE;
  // If the first copy cannot be made, renewal stays null and cancelling still goes back to the
  // opening state.
  if (table->renewal == nullptr) {
    table->renewal = NewCopy(table->current);
    return table->renewal != nullptr;
  }
  return uiSetDat_MemcpySettingData(table->renewal, table->current);
}

LParamTbl* uiTabGetUiLParamTblPtr(HWND dialog) {
  if (dialog == nullptr) return nullptr;
  // The value is taken as a table address without a check, so pass only windows that keep an
  // LParamTbl there. A window that has not stored one yet gives null.
  return reinterpret_cast<LParamTbl*>(GetWindowLongPtrW(dialog, DWL_USER));
}

UiData* uiGetUiData(HWND dialog) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  return t != nullptr ? t->uiData : nullptr;
}

namespace {
// Lends the record's own pointers and copies nothing, so the caller must not free them. On failure
// out is left untouched.
BOOL PairOf(const SettingData* data, DdmPrtData* out) {
  if (out == nullptr || !uiSetDat_IsExistSettingData(data)) return FALSE;
  out->devmode = data->devmode;
  out->printerData = data->printerData;
  return TRUE;
}
}  // namespace

BOOL uiGetDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  return t != nullptr ? PairOf(t->current, out) : FALSE;
}

BOOL uiGetCancelDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  // Writing through this pair would change what a later cancel restores.
  return t != nullptr ? PairOf(t->cancel, out) : FALSE;
}

// ---- Message info -------------------------------------------------------------------------

BOOL uiInitMsgInfo(MsgInfo* info, HWND dialog, HWND parent, int dlgNo, WORD windKind) {
  if (info == nullptr) return FALSE;
  // The old contents are not looked at, so info may be uninitialised. A record being reused must
  // give up its changed-ID list first, or the list is lost.
  std::memset(info, 0, sizeof *info);
  info->dlg = dialog;
  info->parent = parent;
  info->dlgNo = dlgNo;
  info->windKind = windKind;
  // Zero-filling would leave 0 here, so "no button" is set explicitly, matching what the getter
  // returns for a null info.
  info->buttonKind = -1;
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  // The window, number and kind are already set at this point. Settings, Finfo and permission stay
  // zero, so the user counts as not permitted.
  if (t == nullptr || t->uiData == nullptr) return FALSE;
  info->enable = t->uiData->permission;
  info->finfo = t->uiData->finfo;
  // Without a current copy the result is still TRUE, with null settings, which is why the readers
  // test both pointers.
  if (t->current != nullptr) {
    info->devmode = t->current->devmode;
    info->printerData = t->current->printerData;
  }
  return TRUE;
}

void uiMsgInf_SetMessage(MsgInfo* info, UINT message) {
  if (info != nullptr) info->message = message;
}
void uiMsgInf_SetCtrRet(MsgInfo* info, LRESULT result) {
  if (info != nullptr) info->ctrRet = result;
}
LRESULT uiMsgInf_GetCtrRet(const MsgInfo* info) { return info != nullptr ? info->ctrRet : 0; }
WORD uiMsgInf_GetWindKind(const MsgInfo* info) { return info != nullptr ? info->windKind : 0; }

void uiSetUpDateMsgInfo(MsgInfo* info, DWORD flag, WORD* changed, const UiIdTbl* record) {
  if (info == nullptr) return;
  // The message takes over the new list, which must come from GlobalAlloc. Passing the present
  // list back is allowed: without the second test it would be freed and then stored.
  if (info->changedIds != nullptr && info->changedIds != changed) GlobalFree(info->changedIds);
  info->updateFlag = flag;
  info->changedIds = changed;
  info->updatingRecord = record;
}

DWORD uiGetUpDateFlag(const MsgInfo* info) { return info != nullptr ? info->updateFlag : 0; }
void uiSetUpDateFlag(MsgInfo* info, DWORD flag) {
  if (info != nullptr) info->updateFlag = flag;
}
WORD* uiGetChangedID(const MsgInfo* info) { return info != nullptr ? info->changedIds : nullptr; }
void uiSetChangedID(MsgInfo* info, WORD* changed) {
  if (info == nullptr) return;
  // Passing null releases the list.
  if (info->changedIds != nullptr && info->changedIds != changed) GlobalFree(info->changedIds);
  info->changedIds = changed;
}

BOOL uiSearchChangedId(const WORD* list, WORD id) {
  if (list == nullptr) return FALSE;
  // The list ends at 0, so an ID of 0 is not found: in {8, 0x0106, 0} the search for 0x0106
  // succeeds and the search for 0 fails.
  for (; *list != 0; ++list)
    if (*list == id) return TRUE;
  return FALSE;
}

BOOL uiAddChangedId(MsgInfo* info, const WORD* ids, int count) {
  if (info == nullptr || ids == nullptr || count < 0) return FALSE;
  std::size_t old = 0;
  if (info->changedIds != nullptr)
    while (info->changedIds[old] != 0) ++old;
  // The room is for the case that no ID is zero: 2 old and 3 new IDs take 6 words. If one of the
  // new ones is 0, four IDs are stored, and the zero fill ends the list. Duplicates are kept.
  auto* list = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (old + static_cast<std::size_t>(count) + 1)));
  if (list == nullptr) return FALSE;
  if (old > 0) std::memcpy(list, info->changedIds, sizeof(WORD) * old);
  std::size_t n = old;
  for (int i = 0; i < count; ++i)
    if (ids[i] != 0) list[n++] = ids[i];
  // The old list is freed after both copies, so ids may point into it and a failed allocation
  // loses nothing. A pointer got earlier from uiGetChangedID is stale from here on.
  if (info->changedIds != nullptr) GlobalFree(info->changedIds);
  info->changedIds = list;
  return TRUE;
}

const UiIdTbl* uiGetUpDateIdTblPtr(const MsgInfo* info) { return info != nullptr ? info->updatingRecord : nullptr; }
UiCtlProc uiGetCommonFuncPtr(const MsgInfo* info) { return info != nullptr ? info->typeHandler : nullptr; }
INT uiGetDialogButtonKind(const MsgInfo* info) { return info != nullptr ? info->buttonKind : -1; }
void uiSetDialogButtonKind(MsgInfo* info, INT kind) {
  if (info != nullptr) info->buttonKind = kind;
}
HWND uiGetDlgHWnd(const MsgInfo* info) { return info != nullptr ? info->dlg : nullptr; }
HWND uiGetDlgHWndParent(const MsgInfo* info) { return info != nullptr ? info->parent : nullptr; }
INT uiGetDlgNo(const MsgInfo* info) { return info != nullptr ? info->dlgNo : -1; }
Finfo* uiGetFileInfo(const MsgInfo* info) { return info != nullptr ? info->finfo : nullptr; }
BYTE* uiGetDevmodeData(const MsgInfo* info) { return info != nullptr ? info->devmode : nullptr; }
BYTE* uiGetPrinterData(const MsgInfo* info) { return info != nullptr ? info->printerData : nullptr; }
DWORD uiGetEnable(const MsgInfo* info) { return info != nullptr ? info->enable : 0; }

BOOL uiGetDdmPrtData(const MsgInfo* info, DdmPrtData* out) {
  if (info == nullptr || out == nullptr || info->devmode == nullptr || info->printerData == nullptr) return FALSE;
  out->devmode = info->devmode;
  out->printerData = info->printerData;
  return TRUE;
}

BOOL uiGetSettingData(const MsgInfo* info, SettingData* out) {
  if (info == nullptr || out == nullptr) return FALSE;
  // MsgInfo carries no extra block, so the settings come from the page's table through the window.
  // The result is a shallow copy whose blocks still belong to the table: do not free them, and
  // fetch the record again after a cancel, which replaces the extra block.
  LParamTbl* t = uiTabGetUiLParamTblPtr(info->dlg);
  if (t == nullptr || !uiSetDat_IsExistSettingData(t->current)) return FALSE;
  *out = *t->current;
  return TRUE;
}
