// The per-dialog state of the settings the controls show: each control's
// values and shown position, the sheet-wide item lists, the constraint
// records of every setting, and their building, reading and release.
#include <cstring>

#include "core/common/qzlib_module.h"
#include "core/devmode/cddd.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uiframe_private.h"

// ---- shared helpers ---------------------------------------------------------------

UiData* uiFrame_UiData(const MsgInfo* info) { return info != nullptr ? uiGetUiData(info->dlg) : nullptr; }

HANDLE uiFrame_Printer(const MsgInfo* info) {
  UiData* d = uiFrame_UiData(info);
  return d != nullptr ? d->printer : nullptr;
}

DWORD uiFrame_WindowKey(HWND window) {
  return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window) & 0xFFFFFFFFu);
}

const UiIdTbl* uiFrame_Table(HWND dialog, int dlgNo, int* count) {
  const uiControlInfo* ci = uiGetControlInfoByDlgNo(dialog, dlgNo);
  if (ci == nullptr) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  if (count != nullptr) *count = static_cast<WORD>(ci->count);
  return ci->table;
}

HWND uiFrame_Item(HWND dialog, const UiIdTbl* record) {
  if (record == nullptr || record->ctlId == UI_NONE) return nullptr;
  return GetDlgItem(dialog, record->ctlId);
}

std::u16string uiFrame_String(UINT id, int maxChars) {
  std::u16string s(static_cast<size_t>(maxChars) + 1, u'\0');
  int n = LoadStringW(uiGetDlgHInst(), id, s.data(), maxChars + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

WCHAR* uiFrame_Dup(const std::u16string& text) {
  auto* p = static_cast<WCHAR*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR)));
  if (p != nullptr) std::memcpy(p, text.c_str(), text.size() * sizeof(WCHAR));
  return p;
}

bool uiFrame_Permitted(const MsgInfo* info) { return info != nullptr && info->enable != 0; }

CnsUnitInfo uiFrame_UnitInfo(const UiData* uiData) {
  CnsUnitInfo u{};
  uiCom_GetPaperSizeUnit(uiData, &u);
  return u;
}

namespace {

UiDialogState* local_State(HWND dialog) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  return t != nullptr ? t->state : nullptr;
}

// Records of the dialog itself (-3) have no control ID to tell them apart:
// their state is found by their DspInfo array as well.
CtlDspDataState* local_FindState(HWND dialog, INT ctlId, const DWORD* dspInfo, DWORD dspCount) {
  UiDialogState* st = local_State(dialog);
  if (st == nullptr || st->ctlState == nullptr) return nullptr;
  const DWORD key = static_cast<DWORD>(ctlId);
  const DWORD sub = uiFrame_WindowKey(dialog);
  for (UiComChainNode* n = st->ctlState->head; n != nullptr; n = n->next) {
    if (n->key != key || n->subKey != sub) continue;
    auto* s = static_cast<CtlDspDataState*>(n->data);
    if (ctlId != UI_NONE || dspInfo == nullptr) return s;
    if (s->count == dspCount && s->slots != nullptr) {
      bool same = true;
      for (DWORD i = 0; i < dspCount && same; ++i) same = s->slots[i].id == uiFrame_Id(dspInfo[i]);
      if (same) return s;
    }
  }
  return nullptr;
}

void local_FreeState(CtlDspDataState* s) {
  if (s == nullptr) return;
  if (s->slots != nullptr) GlobalFree(s->slots);
  GlobalFree(s);
}

void local_FreeConstInfo(TabConstInfo* c) {
  if (c == nullptr) return;
  if (c->func != nullptr) const_FreeConstData(c->func);
  if (c->items != nullptr) {
    for (int i = 0; i < c->count; ++i)
      if (c->items[i] != nullptr) const_FreeConstData(c->items[i]);
    GlobalFree(c->items);
  }
  GlobalFree(c);
}

TabConstInfo* local_MakeConstInfo(WORD id, int items) {
  auto* c = static_cast<TabConstInfo*>(GlobalAlloc(GPTR, sizeof(TabConstInfo)));
  if (c == nullptr) return nullptr;
  c->id = id;
  c->func = const_AllocConstData();
  if (items > 0) {
    c->items = static_cast<ConstData**>(GlobalAlloc(GPTR, sizeof(ConstData*) * items));
    if (c->items != nullptr) {
      c->count = items;
      for (int i = 0; i < items; ++i) {
        c->items[i] = const_AllocConstData();
        if (c->items[i] == nullptr) {
          local_FreeConstInfo(c);
          return nullptr;
        }
      }
    }
  }
  if (c->func == nullptr || (items > 0 && c->items == nullptr)) {
    local_FreeConstInfo(c);
    return nullptr;
  }
  return c;
}

// Drops one reference of a setting's item list; the last one frees it.
void local_ReleaseSelInfo(UiComChainList* list, WORD id) {
  auto* s = static_cast<SelInfo*>(uiComChainListSearch(list, id, UICOM_ANY_SUBKEY));
  if (s == nullptr) return;
  if (--s->refs > 0) return;
  uiComChainListDelete(list, id, UICOM_ANY_SUBKEY);
  if (s->list != nullptr) cdmSelectInfoFree(s->list);
  GlobalFree(s);
}

// Takes a reference, creating the list on the first one. Null when the
// setting has no item list (not a failure).
SelInfo* local_RefSelInfo(MsgInfo* info, UiData* uiData, WORD id, bool* failed) {
  UiComChainList* list = uiData_GetTabSelInfo(uiData);
  if (list == nullptr) {
    *failed = true;
    return nullptr;
  }
  auto* s = static_cast<SelInfo*>(uiComChainListSearch(list, id, UICOM_ANY_SUBKEY));
  if (s != nullptr) {
    ++s->refs;
    return s;
  }
  UiPaperSizeUnit unit{};
  uiCom_GetPaperSizeUnit(uiData, &unit);
  CdmSelectInfo* sel = cdmCreateSelectItemInfo(uiData->printer, uiData->finfo, id, uiGetDlgHInst(), unit.inches,
                                               unit.oneDecimal, info->devmode, info->printerData);
  if (sel == nullptr) return nullptr;
  s = static_cast<SelInfo*>(GlobalAlloc(GPTR, sizeof(SelInfo)));
  if (s == nullptr || !uiComChainListAdd(list, id, UICOM_ANY_SUBKEY, s)) {
    if (s != nullptr) GlobalFree(s);
    cdmSelectInfoFree(sel);
    *failed = true;
    return nullptr;
  }
  s->id = id;
  s->refs = 1;
  s->list = sel;
  return s;
}

}  // namespace

CtlDspDataState* uiFrame_State(HWND dialog, const UiIdTbl* record) {
  if (record == nullptr || record->dspCount == 0) return nullptr;
  return local_FindState(dialog, record->ctlId, record->dspInfo, record->dspCount);
}

CtlDspDataState* uiTabGetCtlDspDataState(HWND dialog, INT ctlId) {
  return local_FindState(dialog, ctlId, nullptr, 0);
}

BOOL uiTabFreeAllDataTbl(MsgInfo* info, const UiIdTbl* records, int count) {
  if (info == nullptr) return TRUE;
  UiDialogState* st = local_State(info->dlg);
  if (st == nullptr) return TRUE;
  if (records != nullptr) {
    for (int r = 0; r < count; ++r) {
      CtlDspDataState* s = uiFrame_State(info->dlg, &records[r]);
      if (s == nullptr) continue;
      // Records may share a control ID: the node is found by its data and
      // removed by its index (the head is the newest, count - 1).
      DWORD index = static_cast<DWORD>(st->ctlState->count);
      for (UiComChainNode* n = st->ctlState->head; n != nullptr; n = n->next) {
        --index;
        if (n->data != s) continue;
        uiComChainListDeleteByIndex(st->ctlState, index);
        break;
      }
      local_FreeState(s);
    }
  }
  // Each constraint record counts the item-list references this dialog took.
  UiComChainList* selList = uiData_GetTabSelInfo(uiFrame_UiData(info));
  while (st->constInfo != nullptr && st->constInfo->head != nullptr) {
    auto* c = static_cast<TabConstInfo*>(st->constInfo->head->data);
    uiComChainListDelete(st->constInfo, st->constInfo->head->key, st->constInfo->head->subKey);
    for (LONG i = 0; i < c->refs; ++i) local_ReleaseSelInfo(selList, c->id);
    local_FreeConstInfo(c);
  }
  return TRUE;
}

BOOL uiTabMakeAllDataTbl(HWND dialog, MsgInfo* info, LParamTbl* table, const UiIdTbl* records, int count) {
  if (info == nullptr || table == nullptr || table->state == nullptr || records == nullptr) return FALSE;
  UiData* uiData = table->uiData;
  UiDialogState* st = table->state;
  for (int r = 0; r < count; ++r) {
    const UiIdTbl& rec = records[r];
    if (rec.dspCount == 0 || rec.dspInfo == nullptr) continue;
    if (uiFrame_State(dialog, &rec) == nullptr) {
      auto* s = static_cast<CtlDspDataState*>(GlobalAlloc(GPTR, sizeof(CtlDspDataState)));
      if (s != nullptr) {
        s->ctlId = rec.ctlId;
        s->pos = UI_POS_NONE;
        s->count = rec.dspCount;
        s->slots = static_cast<DmData*>(GlobalAlloc(GPTR, sizeof(DmData) * rec.dspCount));
      }
      if (s == nullptr || s->slots == nullptr ||
          !uiComChainListAdd(st->ctlState, static_cast<DWORD>(rec.ctlId), uiFrame_WindowKey(dialog), s)) {
        local_FreeState(s);
        uiTabFreeAllDataTbl(info, records, count);
        return FALSE;
      }
      for (DWORD e = 0; e < rec.dspCount; ++e) {
        s->slots[e].id = uiFrame_Id(rec.dspInfo[e]);
        s->slots[e].itemPos = -1;
      }
    }
    for (DWORD e = 0; e < rec.dspCount; ++e) {
      const WORD id = uiFrame_Id(rec.dspInfo[e]);
      bool failed = false;
      SelInfo* sel = local_RefSelInfo(info, uiData, id, &failed);
      if (failed) {
        uiTabFreeAllDataTbl(info, records, count);
        return FALSE;
      }
      if (sel == nullptr) continue;
      auto* c = static_cast<TabConstInfo*>(uiComChainListSearch(st->constInfo, id, UICOM_ANY_SUBKEY));
      if (c == nullptr) {
        c = local_MakeConstInfo(id, sel->list->count > 0 ? sel->list->count : 0);
        if (c == nullptr || !uiComChainListAdd(st->constInfo, id, UICOM_ANY_SUBKEY, c)) {
          local_FreeConstInfo(c);
          local_ReleaseSelInfo(uiData_GetTabSelInfo(uiData), id);
          uiTabFreeAllDataTbl(info, records, count);
          return FALSE;
        }
      }
      ++c->refs;
    }
  }
  return TRUE;
}

// ---- values and positions ----------------------------------------------------------

BOOL uiGetDmIdData(MsgInfo* info, const UiIdTbl* record) {
  CtlDspDataState* s = uiFrame_State(info->dlg, record);
  if (s == nullptr) return TRUE;
  for (DWORD e = 0; e < s->count; ++e) {
    DmData& d = s->slots[e];
    if (d.id >= UI_FUNC_FIRST) continue;
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    if (ddm_GetValue(d.id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK) return FALSE;
    d.type = type;
    d.size = size;
    d.value = value;
  }
  return TRUE;
}

BOOL uiGetAllDmIdData(MsgInfo* info, const UiIdTbl* records, int count) {
  if (info == nullptr || records == nullptr) return FALSE;
  for (int r = 0; r < count; ++r)
    if (!uiGetDmIdData(info, &records[r])) return FALSE;
  return TRUE;
}

SelInfo* uiTabGetSelInfoTblPtr(HWND dialog, WORD id) {
  return static_cast<SelInfo*>(uiComChainListSearch(uiData_GetTabSelInfo(uiGetUiData(dialog)), id, UICOM_ANY_SUBKEY));
}

TabConstInfo* uiTabGetConstInfoByAppointDdmId(HWND dialog, WORD id) {
  UiDialogState* st = local_State(dialog);
  if (st == nullptr) return nullptr;
  return static_cast<TabConstInfo*>(uiComChainListSearch(st->constInfo, id, UICOM_ANY_SUBKEY));
}

BOOL uiTabGetFuncConstAction(HWND dialog, WORD id, WORD* action) {
  if (action == nullptr) return FALSE;
  UiData* uiData = uiGetUiData(dialog);
  WORD flags = 0;
  if (uiData != nullptr && uiData->finfo != nullptr && uiData->finfo->preConfig != nullptr &&
      PreConfig_GetPropertyFlg(id, uiData->finfo->preConfig, &flags)) {
    if ((flags & PRECFG_FLAG_HIDDEN) != 0) {
      *action = UI_ACT_HIDDEN;
      return TRUE;
    }
    if ((flags & PRECFG_FLAG_DIMMED) != 0) {
      *action = UI_ACT_DIMMED;
      return TRUE;
    }
    if ((flags & PRECFG_FLAG_SHOWN) != 0) {
      *action = UI_ACT_NORMAL;
      return TRUE;
    }
  }
  TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(dialog, id);
  if (c == nullptr || c->func == nullptr) return FALSE;
  *action = c->func->action;
  return TRUE;
}

BOOL uiTabGetItemConstAction(HWND dialog, WORD id, int item, WORD* action) {
  TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(dialog, id);
  if (c == nullptr || action == nullptr || item < 0 || item >= c->count) return FALSE;
  *action = c->items[item]->action;
  return TRUE;
}

BOOL uiTab_GetCnstRelationID(HWND dialog, WORD id, const WORD** list, WORD* count) {
  TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(dialog, id);
  if (c == nullptr || c->func == nullptr || list == nullptr || count == nullptr) return FALSE;
  *list = c->func->relationList;
  *count = c->func->relationCount;
  return TRUE;
}

INT uiSelectSearchSelPos(const CdmSelectInfo* list, WORD type, const void* value) {
  if (list == nullptr || list->items == nullptr || value == nullptr) return -1;
  for (int i = 0; i < list->count; ++i) {
    // Texts compare through their pointers; numbers by their stored type.
    const WORD t = type == CDM_TYPE_STRING ? CDM_TYPE_STRING : type;
    if (cdmCompare(t, &list->items[i].value, value) == 0) return i;
  }
  return -1;
}

namespace {
bool local_ShowsAction(WORD action) { return action == 0 || action == UI_ACT_READONLY || action == UI_ACT_DIMMED15; }
}  // namespace

BOOL uiTabDspTblPosChange(MsgInfo* info, const UiIdTbl* records, int count) {
  if (info == nullptr || records == nullptr) return FALSE;
  for (int r = 0; r < count; ++r) {
    CtlDspDataState* s = uiFrame_State(info->dlg, &records[r]);
    if (s == nullptr) continue;
    if (s->pos != UI_POS_NONE) {
      WORD act = 0;
      const bool keep = s->pos >= 0 && static_cast<DWORD>(s->pos) < s->count &&
                        uiTabGetSelInfoTblPtr(info->dlg, s->slots[s->pos].id) != nullptr &&
                        uiTabGetFuncConstAction(info->dlg, s->slots[s->pos].id, &act) && local_ShowsAction(act);
      if (!keep) s->pos = UI_POS_NONE;
    }
    for (DWORD e = 0; e < s->count; ++e) {
      DmData& d = s->slots[e];
      SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, d.id);
      if (sel == nullptr) continue;
      WORD act = 0;
      if (s->pos == UI_POS_NONE && uiTabGetFuncConstAction(info->dlg, d.id, &act) && local_ShowsAction(act))
        s->pos = static_cast<INT>(e);
      const WORD method = sel->list->method;
      if (method == 1 || method == 2) d.itemPos = uiSelectSearchSelPos(sel->list, d.type, &d.value);
    }
    if (s->count == 1 && s->pos == UI_POS_NONE) s->pos = 0;
  }
  return TRUE;
}

INT uiTabGetDspPos(HWND dialog, const UiIdTbl* record) {
  if (record != nullptr && record->dspCount == 1) return 0;
  CtlDspDataState* s = uiFrame_State(dialog, record);
  return s != nullptr ? s->pos : UI_POS_NONE;
}

BOOL uiTabSetDspPos(HWND dialog, const UiIdTbl* record, INT pos) {
  CtlDspDataState* s = uiFrame_State(dialog, record);
  if (s == nullptr || pos < UI_POS_NONE || (pos >= 0 && static_cast<DWORD>(pos) >= s->count)) return FALSE;
  s->pos = pos;
  return TRUE;
}

DmData* uiGetPosDmData(HWND dialog, const UiIdTbl* record, INT pos) {
  CtlDspDataState* s = uiFrame_State(dialog, record);
  if (s == nullptr || pos < 0 || static_cast<DWORD>(pos) >= s->count) return nullptr;
  return &s->slots[pos];
}

DmData* uiGetNowDmData(HWND dialog, const UiIdTbl* record) {
  CtlDspDataState* s = uiFrame_State(dialog, record);
  if (s == nullptr) return nullptr;
  return uiGetPosDmData(dialog, record, s->count == 1 ? 0 : s->pos);
}

WORD uiTab_GetNowFuncID(HWND dialog, const UiIdTbl* record) {
  DmData* d = uiGetNowDmData(dialog, record);
  if (d != nullptr) return d->id;
  if (record != nullptr && record->dspCount > 0) return uiFrame_Id(record->dspInfo[0]);
  return 0;
}

CdmSelectInfo* uiGetPosSelInfo(HWND dialog, const UiIdTbl* record, INT pos) {
  DmData* d = uiGetPosDmData(dialog, record, pos);
  if (d == nullptr) return nullptr;
  SelInfo* s = uiTabGetSelInfoTblPtr(dialog, d->id);
  return s != nullptr ? s->list : nullptr;
}

CdmSelectInfo* uiGetNowSelInfo(HWND dialog, const UiIdTbl* record) {
  DmData* d = uiGetNowDmData(dialog, record);
  if (d == nullptr) return nullptr;
  SelInfo* s = uiTabGetSelInfoTblPtr(dialog, d->id);
  return s != nullptr ? s->list : nullptr;
}

const WCHAR* uiGetPosFuncName(HWND dialog, const UiIdTbl* record, INT pos) {
  CdmSelectInfo* l = uiGetPosSelInfo(dialog, record, pos);
  return l != nullptr ? cdmGetSelectFuncName(l) : nullptr;
}

BOOL uiGetNowFuncConst(HWND dialog, const UiIdTbl* record, WORD* action) {
  DmData* d = uiGetNowDmData(dialog, record);
  if (d == nullptr) return FALSE;
  return uiTabGetFuncConstAction(dialog, d->id, action);
}

// ---- constraint actions --------------------------------------------------------------

BOOL uiConstraintsUpdate(MsgInfo* info, WORD id, int mode, const WORD* changed, INT currentItem) {
  TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(info->dlg, id);
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  if (c == nullptr || sel == nullptr) return FALSE;
  const HANDLE printer = uiFrame_Printer(info);
  if (const_UpdateConstDataX(CNST_MODE_CHECK, printer, info->finfo, info->devmode, info->printerData, changed, id, 0,
                             nullptr, c->func, nullptr, 0) > CNST_NOMEM)
    return FALSE;
  const WORD method = sel->list->method;
  if (method == 4 || method == 6) return TRUE;
  for (int i = 0; i < c->count && i < sel->list->count; ++i) {
    if (mode == 2 && i != currentItem) continue;
    const_UpdateConstDataX(CNST_MODE_CHECK, printer, info->finfo, info->devmode, info->printerData, nullptr, id,
                           sel->list->type, uiFrame_ValuePtr(&sel->list->items[i].value), c->items[i], nullptr, 0);
  }
  return TRUE;
}

BOOL uiGetAllConstraintsUpdate(MsgInfo* info, const UiIdTbl* records, int count, int mode, const WORD* changed) {
  if (info == nullptr || records == nullptr) return FALSE;
  const DWORD bit = mode == 1 ? UI_DSP_ALLITEMS : UI_DSP_CURITEM;
  for (int r = 0; r < count; ++r) {
    CtlDspDataState* s = uiFrame_State(info->dlg, &records[r]);
    if (s == nullptr) continue;
    for (DWORD e = 0; e < s->count && e < records[r].dspCount; ++e) {
      if ((records[r].dspInfo[e] & bit) == 0) continue;
      const DmData& d = s->slots[e];
      if (d.id >= UI_FUNC_FIRST || uiTabGetSelInfoTblPtr(info->dlg, d.id) == nullptr) continue;
      uiConstraintsUpdate(info, d.id, mode, changed, d.itemPos);
    }
  }
  return TRUE;
}

// ---- keep data --------------------------------------------------------------------

BOOL uiTabAddCtlKeepDataX(MsgInfo* info, int which, DWORD key, void* data) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(info != nullptr ? info->dlg : nullptr);
  if (t == nullptr || which < 0 || which > 2 || t->keep[which] == nullptr) return FALSE;
  if (uiComChainListSearch(t->keep[which], key, uiFrame_WindowKey(info->dlg)) != nullptr) return 2;
  return uiComChainListAdd(t->keep[which], key, uiFrame_WindowKey(info->dlg), data);
}

void* uiTabGetCtlKeepDataX(MsgInfo* info, int which, DWORD key) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(info != nullptr ? info->dlg : nullptr);
  if (t == nullptr || which < 0 || which > 2) return nullptr;
  return uiComChainListSearch(t->keep[which], key, uiFrame_WindowKey(info->dlg));
}

BOOL uiTabDelCtlKeepDataX(MsgInfo* info, int which, DWORD key) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(info != nullptr ? info->dlg : nullptr);
  if (t == nullptr || which < 0 || which > 2) return FALSE;
  return uiComChainListDelete(t->keep[which], key, uiFrame_WindowKey(info->dlg));
}
