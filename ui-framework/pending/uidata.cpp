// Temporary stand-in for the data-model and common-library areas (see uidata.h).
#include "ui-framework/pending/uidata.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/common/cpconv_codepage.h"
#include "core/common/qzlib_codepage.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/common/ordered_sprintf.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "platform/window/controls.h"

const WORD SubIdTbl_Admin = 1;
const WORD SubIdTbl_AdminDspByControl = 4;
const WORD ComSubIdTbl_Admin = 1;

// The table pointer sits in the dialog's DWL_USER slot. Until something is stored there the slot
// reads 0, so callers get null and have to test for it.
LParamTbl* uiTabGetUiLParamTblPtr(HWND dialog) {
  if (dialog == nullptr) return nullptr;
  return reinterpret_cast<LParamTbl*>(GetWindowLongPtrW(dialog, DWL_USER));
}

UiData* uiGetUiData(HWND dialog) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  return t != nullptr ? t->uiData : nullptr;
}

// dlgNo indexes a fixed array of UI_DLG_COUNT entries, hence the range test. A dialog number that
// had no window info when the document was built gives null.
uiControlInfo* uiGetControlInfo(UiData* uiData, int dlgNo) {
  if (uiData == nullptr || uiData->doc == nullptr || dlgNo < 0 || dlgNo >= UI_DLG_COUNT) return nullptr;
  return uiData->doc->info[dlgNo];
}

const uiControlInfo* uiGetControlInfoByDlgNo(HWND dialog, int dlgNo) { return uiGetControlInfo(uiGetUiData(dialog), dlgNo); }

// Hands out the table's own buffers, not copies. Cancelling copies into these same buffers, so the
// pointers hold until the table is deleted.
BOOL uiGetDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  if (t == nullptr || t->current == nullptr || out == nullptr) return FALSE;
  out->devmode = t->current->devmode;
  out->printerData = t->current->printerData;
  return TRUE;
}

HINSTANCE uiGetDlgHInst() { return resource_get_hInstance(); }

// Fills info from the dialog's table. On FALSE the arguments are already stored but there is no
// UiData behind them; on TRUE devmode and printerData can still be null, when the table has no
// current settings.
BOOL uiInitMsgInfo(MsgInfo* info, HWND dialog, HWND parent, int dlgNo, WORD windKind) {
  if (info == nullptr) return FALSE;
  // Overwrites changedIds without freeing it, so info must not own a list at this point.
  std::memset(info, 0, sizeof *info);
  info->dlg = dialog;
  info->parent = parent;
  info->dlgNo = dlgNo;
  info->windKind = windKind;
  info->buttonKind = -1;
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  if (t == nullptr || t->uiData == nullptr) return FALSE;
  info->enable = t->uiData->permission;
  info->finfo = t->uiData->finfo;
  if (t->current != nullptr) {
    info->devmode = t->current->devmode;
    info->printerData = t->current->printerData;
  }
  return TRUE;
}

// info takes over the changed list and frees the one it held, unless both are the same pointer,
// which would otherwise be stored after being freed. The list therefore has to come from
// GlobalAlloc. The record is only referenced.
void uiSetUpDateMsgInfo(MsgInfo* info, DWORD flag, WORD* changed, const UiIdTbl* record) {
  if (info == nullptr) return;
  if (info->changedIds != nullptr && info->changedIds != changed) GlobalFree(info->changedIds);
  info->updateFlag = flag;
  info->changedIds = changed;
  info->updatingRecord = record;
}

BOOL uiSearchChangedId(const WORD* list, WORD id) {
  if (list == nullptr) return FALSE;
  for (; *list != 0; ++list)
    if (*list == id) return TRUE;
  return FALSE;
}

// Appends ids by building a new 0-ended list and swapping it in. Duplicates are kept. If the
// allocation fails, the old list stays in place unchanged.
BOOL uiAddChangedId(MsgInfo* info, const WORD* ids, int count) {
  if (info == nullptr || ids == nullptr) return FALSE;
  int old = 0;
  if (info->changedIds != nullptr)
    while (info->changedIds[old] != 0) ++old;
  auto* list = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (old + count + 1)));
  if (list == nullptr) return FALSE;
  if (old > 0) std::memcpy(list, info->changedIds, sizeof(WORD) * old);
  int n = old;
  // A 0 would end the list early, so zeros are dropped. Old {5,9} with ids {0,7} allocates five
  // words and yields {5,9,7,0,0}; the unused tail stays 0 through GPTR.
  for (int i = 0; i < count; ++i)
    if (ids[i] != 0) list[n++] = ids[i];
  if (info->changedIds != nullptr) GlobalFree(info->changedIds);
  info->changedIds = list;
  return TRUE;
}

// Clears the structure first, so it must not own buffers yet. If one of the two allocations fails,
// the other is released and the structure is left zeroed.
BOOL uiSetDat_AllocSettingData(SettingData* data) {
  std::memset(data, 0, sizeof *data);
  data->devmode = dmCreateKVTDEVMODE(2);
  data->printerData = static_cast<BYTE*>(GlobalAlloc(GPTR, KVTDM_PRINTERDATA_SIZE));
  if (data->devmode == nullptr || data->printerData == nullptr) {
    uiSetDat_FreeSettingData(data);
    return FALSE;
  }
  return TRUE;
}

// Each buffer is tested on its own, so a half-built structure can be passed. The final clearing
// means a second call finds nothing to free. The structure itself belongs to the caller.
void uiSetDat_FreeSettingData(SettingData* data) {
  if (data == nullptr) return;
  if (data->devmode != nullptr) dmFreeKVTDEVMODE(data->devmode);
  if (data->printerData != nullptr) GlobalFree(data->printerData);
  if (data->extra != nullptr) GlobalFree(data->extra);
  std::memset(data, 0, sizeof *data);
}

// Copies contents into buffers the target already has, so pointers to its devmode and printer data
// stay valid. Only extra, whose size varies, is freed and allocated again; pointers to it do not
// survive the call.
BOOL uiSetDat_MemcpySettingData(SettingData* to, const SettingData* from) {
  if (to == nullptr || from == nullptr || to->devmode == nullptr || from->devmode == nullptr) return FALSE;
  dmCopyKVTDEVMODE(to->devmode, KVTDM_FULL_SIZE, from->devmode, KVTDM_FULL_SIZE, 2);
  std::memcpy(to->printerData, from->printerData, KVTDM_PRINTERDATA_SIZE);
  if (to->extra != nullptr) GlobalFree(to->extra);
  to->extra = nullptr;
  if (from->extra != nullptr && from->extraSize > 0) {
    to->extra = static_cast<BYTE*>(GlobalAlloc(GPTR, from->extraSize));
    if (to->extra == nullptr) return FALSE;
    std::memcpy(to->extra, from->extra, from->extraSize);
  }
  to->extraSize = from->extraSize;
  return TRUE;
}

namespace {
// Returns an independent deep copy, or null with everything released. Free it with local_FreeCopy,
// which also releases the structure.
SettingData* local_NewCopy(const SettingData* from) {
  auto* d = static_cast<SettingData*>(GlobalAlloc(GPTR, sizeof(SettingData)));
  if (d == nullptr) return nullptr;
  if (!uiSetDat_AllocSettingData(d) || !uiSetDat_MemcpySettingData(d, from)) {
    uiSetDat_FreeSettingData(d);
    GlobalFree(d);
    return nullptr;
  }
  return d;
}
void local_FreeCopy(SettingData** d) {
  if (*d == nullptr) return;
  uiSetDat_FreeSettingData(*d);
  GlobalFree(*d);
  *d = nullptr;
}
}  // namespace

// Builds a dialog's table with its own copies of the settings: current is the working set, cancel
// the state at opening, and renewal an optional later restore point. The caller's settings are not
// kept. uiData and parent are only referenced and must outlive the table.
LParamTbl* uiLParamMakeLParamTbl(HWND parent, UiData* uiData, const SettingData* current, const SettingData* renewal) {
  if (uiData == nullptr || current == nullptr || current->devmode == nullptr || current->printerData == nullptr)
    return nullptr;
  auto* t = static_cast<LParamTbl*>(GlobalAlloc(GPTR, sizeof(LParamTbl)));
  if (t == nullptr) return nullptr;
  t->uiData = uiData;
  t->parent = parent;
  t->current = local_NewCopy(current);
  t->cancel = local_NewCopy(current);
  if (renewal != nullptr && renewal->devmode != nullptr && renewal->printerData != nullptr)
    t->renewal = local_NewCopy(renewal);
  for (auto& k : t->keep) k = uiComChainListCreate();
  t->state = static_cast<UiDialogState*>(GlobalAlloc(GPTR, sizeof(UiDialogState)));
  if (t->state != nullptr) {
    t->state->ctlState = uiComChainListCreate();
    t->state->constInfo = uiComChainListCreate();
  }
  // Testing once after all allocations works because GPTR left missing members null, and the
  // delete function accepts a partly built table.
  if (t->current == nullptr || t->cancel == nullptr || t->keep[0] == nullptr || t->keep[1] == nullptr ||
      t->keep[2] == nullptr || t->state == nullptr || t->state->ctlState == nullptr || t->state->constInfo == nullptr) {
    uiLParamDeleteLParamTbl(&t);
    return nullptr;
  }
  return t;
}

// Releases what the table owns and nulls the caller's pointer. The DWL_USER slot of a dialog isn't
// cleared here, so it must not be read for this table afterwards.
void uiLParamDeleteLParamTbl(LParamTbl** table) {
  if (table == nullptr || *table == nullptr) return;
  LParamTbl* t = *table;
  local_FreeCopy(&t->current);
  local_FreeCopy(&t->cancel);
  local_FreeCopy(&t->renewal);
  if (t->state != nullptr) {
    uiComChainListDestroy(&t->state->ctlState);
    uiComChainListDestroy(&t->state->constInfo);
    GlobalFree(t->state);
  }
  for (auto& k : t->keep) uiComChainListDestroy(&k);
  GlobalFree(t);
  *table = nullptr;
}

// Restores the working settings from the renewal copy if there is one, else from the state at
// opening; force goes straight to the latter. Opened with A, renewed at B, then changed to C:
// cancelling gives B, with force A.
BOOL uiLParamCancelSettingData(LParamTbl* table, BOOL force) {
  if (table == nullptr || table->current == nullptr) return FALSE;
  if (table->renewal != nullptr && !force) return uiSetDat_MemcpySettingData(table->current, table->renewal);
  return uiSetDat_MemcpySettingData(table->current, table->cancel);
}

// Makes the working settings the new restore point for an unforced cancel. The first call creates
// the copy, later ones overwrite it; the cancel copy is never touched, so a forced cancel still
// reaches the opening state.
BOOL uiLParamRenewalSettingData(LParamTbl* table) {
  if (table == nullptr || table->current == nullptr) return FALSE;
  if (table->renewal == nullptr) {
    table->renewal = local_NewCopy(table->current);
    return table->renewal != nullptr;
  }
  return uiSetDat_MemcpySettingData(table->renewal, table->current);
}

// Gives the document its own copy of each window's control info, stored under its dialog number.
// Entries without control info or with a number out of range are skipped, and so is a control info
// that can't be allocated.
DrvUiDoc* uiData_CreateDrvUiDoc(const uiWndInfo* const* list, int count) {
  auto* doc = static_cast<DrvUiDoc*>(GlobalAlloc(GPTR, sizeof(DrvUiDoc)));
  if (doc == nullptr) return nullptr;
  doc->selInfo = uiComChainListCreate();
  for (int i = 0; i < count; ++i) {
    const uiWndInfo* w = list[i];
    if (w == nullptr || w->controlInfo == nullptr || w->dlgNo >= static_cast<DWORD>(UI_DLG_COUNT)) continue;
    // The first entry for a dialog number wins. Overwriting it would lose the copy already
    // allocated.
    if (doc->info[w->dlgNo] != nullptr) continue;
    auto* c = static_cast<uiControlInfo*>(GlobalAlloc(GPTR, sizeof(uiControlInfo)));
    if (c == nullptr) continue;
    *c = *w->controlInfo;
    doc->info[w->dlgNo] = c;
  }
  return doc;
}

void uiData_DestroyDrvUiDoc(DrvUiDoc** doc) {
  if (doc == nullptr || *doc == nullptr) return;
  for (auto* c : (*doc)->info)
    if (c != nullptr) GlobalFree(c);
  if ((*doc)->selInfo != nullptr) {
    // The nodes' data is released before the list is destroyed, because the walk still needs the
    // nodes to reach it.
    for (UiComChainNode* n = (*doc)->selInfo->head; n != nullptr; n = n->next) {
      auto* s = static_cast<SelInfo*>(n->data);
      if (s->list != nullptr) cdmSelectInfoFree(s->list);
      GlobalFree(s);
    }
  }
  uiComChainListDestroy(&(*doc)->selInfo);
  GlobalFree(*doc);
  *doc = nullptr;
}

UiComChainList* uiData_GetTabSelInfo(UiData* uiData) {
  return uiData != nullptr && uiData->doc != nullptr ? uiData->doc->selInfo : nullptr;
}

// Every kind other than UI_WND_ROOT shares the one sub tooltip; uiData_SetToolTip divides them the
// same way.
HWND uiData_GetToolTip(UiData* uiData, WORD windKind) {
  if (uiData == nullptr) return nullptr;
  return windKind == UI_WND_ROOT ? uiData->rootToolTip : uiData->subToolTip;
}

void uiData_SetToolTip(UiData* uiData, WORD windKind, HWND tooltip) {
  if (uiData == nullptr) return;
  (windKind == UI_WND_ROOT ? uiData->rootToolTip : uiData->subToolTip) = tooltip;
}

// On success the UiData owns title and later frees it with GlobalFree, so it must be allocated to
// match. On FALSE the caller still owns it.
BOOL uiData_AddRootTabTitle(UiData* uiData, WCHAR* title) {
  if (uiData == nullptr || title == nullptr) return FALSE;
  int n = 0;
  if (uiData->rootTabTitles != nullptr)
    while (uiData->rootTabTitles[n] != nullptr) ++n;
  // Two more than the present count: one for the new title and one for the null that ends the
  // list. With two titles stored, four slots are allocated.
  auto* list = static_cast<WCHAR**>(GlobalAlloc(GPTR, sizeof(WCHAR*) * (n + 2)));
  if (list == nullptr) return FALSE;
  for (int i = 0; i < n; ++i) list[i] = uiData->rootTabTitles[i];
  list[n] = title;
  if (uiData->rootTabTitles != nullptr) GlobalFree(uiData->rootTabTitles);
  uiData->rootTabTitles = list;
  return TRUE;
}

void uiData_FreeRootTabTitle(UiData* uiData) {
  if (uiData == nullptr || uiData->rootTabTitles == nullptr) return;
  for (int i = 0; uiData->rootTabTitles[i] != nullptr; ++i) GlobalFree(uiData->rootTabTitles[i]);
  GlobalFree(uiData->rootTabTitles);
  uiData->rootTabTitles = nullptr;
}

// ---- common library, the sheet's side -------------------------------------------------

namespace {
// Copies the terminator along with the text. The caller owns the result and frees it with
// GlobalFree.
WCHAR* local_Dup(const std::u16string& s) {
  auto* p = static_cast<WCHAR*>(GlobalAlloc(GPTR, (s.size() + 1) * sizeof(WCHAR)));
  if (p != nullptr) std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
  return p;
}
}  // namespace

// Checks a control's text against byteLimit. 0 means it fits, and *out receives a copy the caller
// frees; 2 means it was shortened in the control, with *out left unset; -1 means kind is neither 1
// nor 4.
int uiCom_IsValidText(HWND dialog, int ctlId, int byteLimit, LPCWSTR restore, WCHAR** out, int kind) {
  if (kind != 4 && kind != 1) return -1;
  HWND c = GetDlgItem(dialog, ctlId);
  // The count given to GetWindowTextW includes the terminator, so at most byteLimit + 1 characters
  // arrive: one more than the limit, enough to notice text that is too long.
  std::u16string text(static_cast<size_t>(byteLimit) + 2, u'\0');
  int n = GetWindowTextW(c, text.data(), byteLimit + 2);
  text.resize(n);
  bool cut = false;
  // Length is measured by uiCom_GetStringLength, not by character count, so it is measured again
  // after each character dropped from the end. If each character counts as one, limit 4 and
  // "abcdef" read "abcde" and leave "abcd".
  while (!text.empty() && uiCom_GetStringLength(text.c_str()) > byteLimit) {
    text.pop_back();
    cut = true;
  }
  (void)restore;
  if (!cut) {
    // For kind 4, emptying the undo buffer keeps the user from undoing back past the text just
    // accepted.
    if (kind == 4) SendMessageW(c, EM_EMPTYUNDOBUFFER, 0, 0);
    if (out != nullptr) *out = local_Dup(text);
    return 0;
  }
  SetWindowTextW(c, text.c_str());
  return 2;
}

BOOL uiCom_GetPaperSizeUnit(const UiData* uiData, UiPaperSizeUnit* out) {
  if (uiData == nullptr || out == nullptr) return FALSE;
  out->inches = uiData->dspUnit == 1;
  out->oneDecimal = 0;
  return TRUE;
}
