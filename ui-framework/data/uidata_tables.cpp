// The constant tables' accessors and the per-sheet copy of the control infos.
#include "ui-framework/data/uidata.h"

#include "platform/base/memory.h"
#include "platform/window/window.h"

const WORD SubIdTbl_Admin = 1;
const WORD SubIdTbl_AdminDspByControl = 4;
const WORD ComSubIdTbl_Admin = 1;

const uiControlInfo* uiGetControlInfoByDlgNo(HWND dialog, int dlgNo) {
  return uiGetControlInfo(uiGetUiData(dialog), dlgNo);
}

// Fills both outputs or neither. The count is cut to its low 16 bits, as in uiGetControlInfoNum.
int uiGetControlTblPtrAndNum(const uiControlInfo* info, const UiIdTbl** table, int* count) {
  if (info == nullptr || table == nullptr || count == nullptr) return 0;
  *table = info->table;
  *count = static_cast<WORD>(info->count);
  return 1;
}

const UiIdTbl* uiGetControlTbl(const uiControlInfo* info) { return info != nullptr ? info->table : nullptr; }

// Returns -1 for a missing info, which keeps it distinct from a table with 0 records.
int uiGetControlInfoNum(const uiControlInfo* info) {
  return info != nullptr ? static_cast<WORD>(info->count) : -1;
}

// Only negative indexes are refused. The table carries no length here, so the caller must keep
// index below the count from uiGetControlInfoNum.
const UiIdTbl* uiGetControlTblByAppointTblPos(const UiIdTbl* table, int index) {
  if (table == nullptr || index < 0) return nullptr;
  return table + index;
}

INT uiGetControlResId(const UiIdTbl* record) { return record != nullptr ? record->ctlId : 0; }

int uiGetControlDspInfoNum(const UiIdTbl* record) {
  return record != nullptr ? static_cast<int>(record->dspCount) : -1;
}

const void* uiGetControllParam(const UiIdTbl* record) { return record != nullptr ? record->typeTable : nullptr; }

DWORD uiGetCtlType(const UiIdTbl* record) { return record != nullptr ? record->type : 0; }

const UiIdTbl* uiSameIdTbl(const UiIdTbl* table, int count, INT ctlId) {
  if (table == nullptr) return nullptr;
  for (int i = 0; i < count; ++i)
    if (table[i].ctlId == ctlId) return &table[i];
  return nullptr;
}

// Compares ids through UI_DSP_ID, so flag bits in an entry don't matter. The result 0 stands both
// for a match in the first entry and for no match; a caller that needs to know must look at entry
// 0 itself.
int uiSerchDispInfoNum(const UiIdTbl* record, WORD id) {
  if (record == nullptr || record->dspInfo == nullptr) return 0;
  for (DWORD i = 0; i < record->dspCount; ++i)
    if (UI_DSP_ID(record->dspInfo[i]) == id) return static_cast<int>(i);
  return 0;
}

// Finds the record of another control type that serves the same setting. Records are related by
// sharing the same dspInfo array: the pointers are compared, not the contents, so an equal array
// at another address doesn't match.
const UiIdTbl* uiGetSameControlTbl(const UiIdTbl* table, int count, const UiIdTbl* record, DWORD type) {
  if (table == nullptr || record == nullptr) return nullptr;
  for (int i = 0; i < count; ++i)
    if (table[i].dspInfo == record->dspInfo && table[i].type == type) return &table[i];
  return nullptr;
}

// An index outside 0 to dspCount - 1 gives 0.
DWORD uiGetDspInfoByTblPos(const UiIdTbl* record, int index) {
  if (record == nullptr || record->dspInfo == nullptr || index < 0 || static_cast<DWORD>(index) >= record->dspCount)
    return 0;
  return record->dspInfo[index];
}

DLGPROC uiGetDlgProc(const uiTabSheet* sheet) { return sheet != nullptr ? sheet->dlgProc : nullptr; }

// Walks record by record because the array's only length mark is a record with templateId 0. An
// index at or past that mark gives null.
const Dialog* uiGetDialogBoxByIndex(const Dialog* dialogs, int index) {
  if (dialogs == nullptr || index < 0) return nullptr;
  for (int i = 0; dialogs[i].templateId != 0; ++i)
    if (i == index) return &dialogs[i];
  return nullptr;
}

// Returns a new copy that the caller frees with GlobalFree. The first list entry with this number
// decides, even if it has no control info, in which case the result is null. The copy is shallow:
// the record table is still the shared constant one.
uiControlInfo* uiCreateControlInfo(int dlgNo, const uiWndInfo* const* list, int count) {
  if (list == nullptr || count <= 0 || dlgNo < 0 || dlgNo >= UI_DLG_COUNT) return nullptr;
  for (int i = 0; i < count; ++i) {
    const uiWndInfo* w = list[i];
    if (w == nullptr || w->dlgNo != static_cast<DWORD>(dlgNo)) continue;
    if (w->controlInfo == nullptr) return nullptr;
    auto* copy = static_cast<uiControlInfo*>(GlobalAlloc(GPTR, sizeof(uiControlInfo)));
    if (copy != nullptr) *copy = *w->controlInfo;
    return copy;
  }
  return nullptr;
}

// Resets each slot after freeing it, so it can run again on the same slots. That happens when
// uiTabCopyIdTblInfo fails inside uiData_CreateDrvUiDoc.
void uiTabFreeCopyIdTblInfo(uiControlInfo** slots) {
  if (slots == nullptr) return;
  for (int i = 0; i < UI_DLG_COUNT; ++i) {
    if (slots[i] != nullptr) GlobalFree(slots[i]);
    slots[i] = nullptr;
  }
}

int uiTabCopyIdTblInfo(uiControlInfo** slots, const uiWndInfo* const* list, int count) {
  if (slots == nullptr || list == nullptr) return 0;
  // The old slot values are overwritten without being freed, so slots must not own copies at this
  // point. Clearing them also lets a non-null slot mean "number already taken" below.
  for (int i = 0; i < UI_DLG_COUNT; ++i) slots[i] = nullptr;
  for (int i = 0; i < count; ++i) {
    const uiWndInfo* w = list[i];
    // Numbers outside the slot array and repeats of a number are skipped, not treated as errors.
    if (w == nullptr || w->dlgNo >= static_cast<DWORD>(UI_DLG_COUNT) || slots[w->dlgNo] != nullptr) continue;
    if (w->controlInfo == nullptr) continue;
    slots[w->dlgNo] = uiCreateControlInfo(static_cast<int>(w->dlgNo), list, count);
    if (slots[w->dlgNo] == nullptr) {
      // A failure part way frees the copies already made, so the caller gets either the complete
      // set or none.
      uiTabFreeCopyIdTblInfo(slots);
      return 0;
    }
  }
  return 1;
}

// The returned info is owned by the sheet's doc and ends with uiData_DestroyDrvUiDoc. Null means a
// number out of range or one that no listed dialog uses.
uiControlInfo* uiGetControlInfo(UiData* uiData, int dlgNo) {
  if (uiData == nullptr || uiData->doc == nullptr || dlgNo < 0 || dlgNo >= UI_DLG_COUNT) return nullptr;
  return uiData->doc->info[dlgNo];
}

UiComChainList* uiData_GetTabSelInfo(UiData* uiData) {
  return uiData != nullptr && uiData->doc != nullptr ? uiData->doc->selInfo : nullptr;
}

DrvUiDoc* uiData_CreateDrvUiDoc(const uiWndInfo* const* list, int count) {
  auto* doc = static_cast<DrvUiDoc*>(GlobalAlloc(GPTR, sizeof(DrvUiDoc)));
  if (doc == nullptr) return nullptr;
  doc->selInfo = uiComChainListCreate();
  if (doc->selInfo == nullptr || !uiTabCopyIdTblInfo(doc->info, list, count)) {
    // Works on a half-built doc because GPTR zeroed it: slots not yet filled are null and are
    // passed over.
    uiData_DestroyDrvUiDoc(&doc);
    return nullptr;
  }
  return doc;
}

// Releases the control info copies, then the selection items with their lists, then the chain and
// the doc. The caller's pointer is cleared, so a second call does nothing.
void uiData_DestroyDrvUiDoc(DrvUiDoc** doc) {
  if (doc == nullptr || *doc == nullptr) return;
  uiTabFreeCopyIdTblInfo((*doc)->info);
  if ((*doc)->selInfo != nullptr) {
    UiComChainNode* next = nullptr;
    // The items must be freed while the chain still exists, since it is the only way to reach
    // them. next is fetched along with each item, so the walk doesn't depend on the item just
    // freed.
    for (void* data = uiComChainListSeqSearchStart((*doc)->selInfo, &next); data != nullptr;
         data = uiComChainListSeqSearchNext(next, &next)) {
      auto* s = static_cast<SelInfo*>(data);
      if (s->list != nullptr) cdmSelectInfoFree(s->list);
      GlobalFree(s);
    }
  }
  uiComChainListDestroy(&(*doc)->selInfo);
  GlobalFree(*doc);
  *doc = nullptr;
}
