// The one path by which a control changes a setting, the display update
// after a change, the function labels, the Default values, select-next, the
// limits of a control and the settings shown on behalf of another control.
#include <cstring>

#include "core/constraint/cnst_solve.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "ui-framework/frame/uiframe_private.h"
#include "ui-framework/constraint/cnst_setdev.h"

namespace {

constexpr UINT kSuffixLabel = 466;
constexpr UINT kSuffixButton = 477;

// Clears the busy flag on every way out of the write path.
struct BusyGuard {
  UiData* d;
  ~BusyGuard() { d->busy = 0; }
};

// Without a list the method is 0, which matches no case in uiSetRightData, so the change ends
// there as an error.
WORD local_ListMethod(const CdmSelectInfo* list) { return list != nullptr ? list->method : 0; }

// The first edit control of the dialog that shows the setting: by its current
// setting (flag 0) or by any entry of its list. Its decimals (a length's in the
// unit the page shows, so that a range message reads as the edit does); range
// type bit 1 when it shows lengths in the sheet's unit, bit 0 when it converts
// values.
bool local_EditLookup(void* context, HWND window, WORD flag, WORD id, DWORD* decimals, WORD* rangeType) {
  // The context is the MsgInfo that uiFrame_CheckConstAndWrite put into the edit tables; a null
  // one finds no table and answers false.
  auto* info = static_cast<MsgInfo*>(context);
  int count = 0;
  const UiIdTbl* table = info != nullptr ? uiFrame_Table(window, info->dlgNo, &count) : nullptr;
  for (int r = 0; table != nullptr && r < count; ++r) {
    const UiIdTbl& rec = table[r];
    if (rec.type != UI_CT_EDIT || rec.typeTable == nullptr) continue;
    bool shows = false;
    if (flag == 0) {
      shows = uiTab_GetNowFuncID(window, &rec) == id;
    } else {
      for (DWORD e = 0; e < rec.dspCount && !shows; ++e) shows = uiFrame_Id(rec.dspInfo[e]) == id;
    }
    const EditInfo* edit = static_cast<const UiEditTable*>(rec.typeTable)->info;
    // A matching edit without number information does not end the search; a later record may still
    // serve.
    if (!shows || edit == nullptr) continue;
    *decimals = edit->number != nullptr ? edit->number->decimals : 0;
    // The probe value is thrown away; the call is made only for the decimals of the unit on
    // display. An edit that shows lengths and also has a scale reports range type 3, and one with
    // a scale alone reports 1.
    if ((edit->flags & UI_ED_MMINCH) != 0) {
      LONG probe = 0;
      uiEdit_ChangeMMorInch(info, id, 2, &probe, decimals, nullptr);
    }
    *rangeType = static_cast<WORD>(((edit->flags & UI_ED_MMINCH) != 0 ? 2 : 0) |
                                   (edit->number != nullptr && edit->number->scale != 0 ? 1 : 0));
    return true;
  }
  return false;
}

}  // namespace

// Both a user's change and the Default values end here. The settings to write are passed apart
// from info, so they need not be the ones the dialog works on, while window, unit and edit lookup
// still come from info. The answer is a CNST code that the callers translate.
WORD uiFrame_CheckConstAndWrite(MsgInfo* info, WORD editLookup, BYTE* devmode, BYTE* printerData, WORD id,
                                WORD type, const void* value, WORD** changed, ConstData* data) {
  UiData* uiData = uiFrame_UiData(info);
  if (uiData == nullptr) return CNST_FAIL;
  // Ranges read in the unit the page shows lengths in.
  CnsUnitInfo unit = uiFrame_UnitInfo(uiData);
  unit.inches = uiData->dspUnit == 1 ? 1 : 0;
  // Both the tables and the unit live on this stack frame, so they serve only for the length of
  // the call.
  const CnstEditTables tables{local_EditLookup, info};
  return const_CheckCnst_CnfmMsg_SetDev(info->dlg, uiData->printer, editLookup, info->finfo, devmode, printerData, id,
                                        type, value, changed, data, uiGetDlgHInst(), &unit, &tables);
}

// Takes a new value through compare, constraint check and write, and answers with a UI_SETDATA
// code. Only UI_SETDATA_WRITTEN can hand out a list of changed ids, which the caller then owns and
// frees with GlobalFree; in the other cases *changed is null. For a string setting, value holds
// the pointer to the text.
int uiSetRightData(MsgInfo* info, const UiIdTbl* record, const DmData* current, WORD type, DWORD_PTR value,
                   WORD** changed) {
  if (changed != nullptr) *changed = nullptr;
  UiData* uiData = uiFrame_UiData(info);
  if (uiData == nullptr || current == nullptr) return UI_SETDATA_ERROR;
  // The write may open a message box, whose message loop can bring a control back here. That inner
  // call is refused before a guard exists, so it does not clear the flag of the outer one.
  if (uiData->busy != 0) return UI_SETDATA_REFUSED;
  uiData->busy = 1;
  BusyGuard guard{uiData};
  (void)record;

  Finfo* finfo = info->finfo;
  const WORD id = current->id;
  // A setting enforced by the preconfiguration is refused before its current value is even read.
  if (finfo != nullptr && finfo->preConfig != nullptr && PreConfig_IsEnforcedProperty(id, finfo->preConfig))
    return UI_SETDATA_REFUSED;

  WORD curType = 0;
  DWORD curSize = 0;
  DWORD_PTR curValue = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &curType, &curSize, &curValue) != DDM_OK)
    return UI_SETDATA_ERROR;
  // An unchanged value stops here, so it causes no constraint work and no display update.
  if (cdmCompare(type, &value, &curValue) == 0) return UI_SETDATA_EQUAL;

  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  TabConstInfo* cinfo = uiTabGetConstInfoByAppointDdmId(info->dlg, id);
  if (sel == nullptr || cinfo == nullptr || finfo == nullptr) return UI_SETDATA_ERROR;
  ConstData* data = nullptr;
  const WORD method = local_ListMethod(sel->list);
  // Methods 4 and 6 have one constraint record for the whole setting. Methods 1 and 2 have one for
  // each item, found by the value's position in the list: the third item uses items[2] and needs a
  // count of at least 3. The two arrays must therefore stay parallel, as uiSelectinfoReMake keeps
  // them.
  if (method == 4 || method == 6) {
    data = cinfo->func;
  } else if (method == 1 || method == 2) {
    const INT item = uiSelectSearchSelPos(sel->list, type, &value);
    if (item < 0 || item >= cinfo->count) return UI_SETDATA_ERROR;
    data = cinfo->items[item];
  }
  if (data == nullptr) return UI_SETDATA_ERROR;

  const HANDLE printer = uiData->printer;
  // The record may date from the last display update, so it is worked out again for the wanted
  // value before the write relies on it.
  if (const_UpdateConstDataX(CNST_MODE_CHECK, printer, finfo, info->devmode, info->printerData, nullptr, id, type,
                             uiFrame_ValuePtr(&value), data, nullptr, 0) != CNST_OK)
    return UI_SETDATA_ERROR;
  WORD* list = nullptr;
  const WORD rc = uiFrame_CheckConstAndWrite(info, 0, info->devmode, info->printerData, id, type,
                                             uiFrame_ValuePtr(&value), &list, data);
  if (rc == CNST_APPLIED) {
    if (!const_UpdateOutputBin(finfo, info->devmode, info->printerData)) {
      if (list != nullptr) GlobalFree(list);
      return UI_SETDATA_ERROR;
    }
    // Solving the constraints can change other settings too, so the enforced values are put back
    // after the write.
    if (finfo->preConfig != nullptr)
      PreConfig_SetAllDataToDDM(finfo->preConfig, info->devmode, KVTDM_FULL_SIZE, info->printerData,
                                PRECFG_APPLY_ENFORCED);
    if (changed != nullptr)
      *changed = list;
    else if (list != nullptr)
      GlobalFree(list);
    return UI_SETDATA_WRITTEN;
  }
  if (list != nullptr) GlobalFree(list);
  // A technical failure becomes an error; any other result that was not applied counts as a
  // refusal.
  return rc == CNST_FAIL ? UI_SETDATA_ERROR : UI_SETDATA_REFUSED;
}

// ---- display update and labels --------------------------------------------------------

namespace {

// With permission the constraint action alone decides. Without it, a record that has no permission
// word gets a disabled label, hidden if the action says so. One with a word changes only if its
// label follows the control and the enabled bit is off; then the control's present state is
// copied, so controls have to be updated before labels.
void local_UpdateDisplyByConstAction(MsgInfo* info, HWND label, const UiIdTbl* record, WORD action) {
  if (uiFrame_Permitted(info)) {
    uiUpdateDisplayByConstAction(label, action);
    return;
  }
  const bool hide = action == UI_ACT_HIDDEN;
  if (record->permission == nullptr) {
    ShowWindow(label, hide ? SW_HIDE : SW_SHOW);
    EnableWindow(label, FALSE);
    return;
  }
  const WORD word = *record->permission;
  if ((word & UI_PERM_LABEL_FOLLOWS) != 0 && (word & UI_PERM_ENABLED) == 0) {
    HWND control = uiFrame_Item(info->dlg, record);
    ShowWindow(label, hide ? SW_HIDE : SW_SHOW);
    EnableWindow(label, control != nullptr && IsWindowEnabled(control));
  }
}

// Check boxes and URL buttons get no suffix, other buttons have their own, and the remaining types
// take the label suffix.
INT local_SuffixOf(const UiIdTbl* record) {
  if (record->type == UI_CT_CHECKBOX) return UI_NONE;
  if (record->type == UI_CT_BUTTON) {
    const auto* b = static_cast<const UiButtonTable*>(record->typeTable);
    return b != nullptr && b->kind == UI_BTN_URL ? UI_NONE : static_cast<INT>(kSuffixButton);
  }
  return static_cast<INT>(kSuffixLabel);
}

void local_LabelOf(MsgInfo* info, const UiIdTbl* record, const WORD* changed, BOOL onlyChanged) {
  HWND label = GetDlgItem(info->dlg, record->labelId);
  if (label == nullptr) return;
  const WORD id = uiTab_GetNowFuncID(info->dlg, record);
  // Skipping is limited to records with a single entry. A record with several entries may have
  // switched to another setting whose id is not among the changed ones, and its label would then
  // keep the old name.
  const bool skipText = onlyChanged && record->dspCount == 1 && !uiSearchChangedId(changed, id);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  TabConstInfo* cinfo = id != 0 ? uiTabGetConstInfoByAppointDdmId(info->dlg, id) : nullptr;
  WCHAR text[UI_TITLE_CHARS + 1] = {};
  WORD action = 0;
  if (list != nullptr && cinfo != nullptr) {
    uiTabGetFuncConstAction(info->dlg, id, &action);
    // During an update, a hidden label without an access key keeps its old text; one with an
    // access key is still written.
    const bool keepHidden = onlyChanged && action == UI_ACT_HIDDEN && record->accessKeyId == UI_NONE;
    if (!skipText && !keepHidden) {
      const INT suffix = record->type == UI_CT_CHECKBOX ? UI_NONE : static_cast<INT>(kSuffixLabel);
      if (uiDspCom_MakeTitle(uiGetDlgHInst(), text, cdmGetSelectFuncName(list), record->accessKeyId, suffix, nullptr))
        SetWindowTextW(label, text);
    }
  } else if (id == 0x902B) {
    if (!skipText) SetWindowTextW(label, u"");
  } else if (id >= UI_FUNC_FIRST && id < 0x902B) {
    // Functions are given a temporary constraint record here. It is freed as soon as its action
    // has been copied.
    ConstData* data = const_AllocConstData();
    if (data == nullptr) return;
    const_UpdateConstDataX(CNST_MODE_CHECK, uiFrame_Printer(info), info->finfo, info->devmode, info->printerData,
                           nullptr, id, 0, nullptr, data, nullptr, 0);
    action = data->action;
    const_FreeConstData(data);
    if (!skipText && action != UI_ACT_HIDDEN &&
        uiDspCom_MakeDDDTitle(uiGetDlgHInst(), info->finfo, text, id, record->accessKeyId, local_SuffixOf(record),
                              nullptr))
      SetWindowTextW(label, text);
  } else {
    // An id that fits no branch leaves the label's text and state alone.
    return;
  }
  // Reached even when the text was skipped, because an action can change while the name stays the
  // same.
  local_UpdateDisplyByConstAction(info, label, record, action);
}

}  // namespace

// The changed ids come from info, not from a parameter, and count only when onlyChanged is set.
// With FALSE, as on activation, each label gets its text afresh.
BOOL uiFuncNameSet(MsgInfo* info, const UiIdTbl* records, int count, BOOL onlyChanged) {
  if (info == nullptr || records == nullptr) return FALSE;
  for (int r = 0; r < count; ++r)
    if (records[r].labelId != UI_NONE) local_LabelOf(info, &records[r], info->changedIds, onlyChanged);
  return TRUE;
}

// Repeats the order of uiSetActive for a change on a page already shown, but limits the constraint
// update and the label texts to what changed. Labels read info->changedIds while the controls get
// the parameter, so a caller should pass that same list, as uiFrame_RunUpdate does.
BOOL uiUpdateDisplay(MsgInfo* info, const WORD* changed) {
  if (info == nullptr) return FALSE;
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(info->dlg, info->dlgNo, &count);
  if (table == nullptr) return FALSE;
  info->message = UI_WM_UPDATE;
  // PSM_CHANGED makes the sheet enable its Apply button; only a root page may send it this way, as
  // its parent is the sheet.
  if (info->windKind == UI_WND_ROOT && info->parent != nullptr)
    SendMessageW(info->parent, PSM_CHANGED, reinterpret_cast<WPARAM>(info->dlg), 0);
  uiGetAllDmIdData(info, table, count);
  uiTabDspTblPosChange(info, table, count);
  uiGetAllConstraintsUpdate(info, table, count, 2, changed);
  uiTabDspTblPosChange(info, table, count);
  uiAllControl(info, UI_WM_UPDATE, 0, reinterpret_cast<LPARAM>(changed), table, count, 0);
  uiFuncNameSet(info, table, count, TRUE);
  return TRUE;
}

// Carries out the update that uiSetUpDateMsgInfo noted. The list of changed ids belongs to info
// and is freed only after the display update, which still reads it.
void uiFrame_RunUpdate(MsgInfo* info) {
  if (info == nullptr || info->updateFlag != 1) return;
  uiUpdateDisplay(info, info->changedIds);
  info->updateFlag = 0;
  if (info->changedIds != nullptr) GlobalFree(info->changedIds);
  info->changedIds = nullptr;
}

// ---- Default values -----------------------------------------------------------------

namespace {

// Counts (list null) or applies the defaults of the dialog's settings.
int local_SetDefaultDdmIdValue(MsgInfo* info, BYTE* devmode, BYTE* printerData, WORD* list, int capacity) {
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(info->dlg, info->dlgNo, nullptr);
  int n = 0;
  uiFrame_Table(info->dlg, info->dlgNo, &n);
  if (table == nullptr) return -1;
  const HANDLE printer = uiFrame_Printer(info);
  for (int r = 0; r < n; ++r) {
    const UiIdTbl& rec = table[r];
    if (rec.ctlId == UI_NONE) continue;
    // Settings can be kept out of the defaults by their record's permission word.
    if (rec.permission != nullptr && (*rec.permission & UI_PERM_NODEFAULT) != 0) continue;
    // Goes through each entry a record can show, not just the present one. A setting found in two
    // records is counted and listed twice.
    for (DWORD e = 0; e < rec.dspCount; ++e) {
      const WORD id = uiFrame_Id(rec.dspInfo[e]);
      if (id >= UI_FUNC_FIRST) continue;
      // Counting happens before the cases below, so the result is an upper bound. Five counted
      // entries, one of them setting 12 and one without a default, give a list of three.
      if (list == nullptr) {
        ++count;
        continue;
      }
      // Setting 12 gets its default directly, without the constraint path, and does not appear in
      // the list.
      if (id == 12) {
        cdmSetDefaultData(info->finfo, devmode, KVTDM_FULL_SIZE, id, printerData);
        continue;
      }
      CdmValue def;
      const int got = cdmGetDefaultData(info->finfo, id, &def);
      // Answer 2 passes over the setting, while anything else but 1 ends the whole run with -1.
      if (got == 2) continue;
      if (got != 1) return -1;
      // A string default is used in place, inside def, so def may be freed only after the write.
      DWORD_PTR value = def.type == CDM_TYPE_STRING ? reinterpret_cast<DWORD_PTR>(def.block) : def.number;
      ConstData* data = const_AllocConstData();
      if (data != nullptr) {
        const_UpdateConstDataX(CNST_MODE_DEFAULT_CHANGE, printer, info->finfo, devmode, printerData, nullptr, id,
                               def.type, uiFrame_ValuePtr(&value), data, nullptr, 0);
        WORD* changed = nullptr;
        uiFrame_CheckConstAndWrite(info, 1, devmode, printerData, id, def.type, uiFrame_ValuePtr(&value), &changed,
                                   data);
        // The ids changed by the constraints are dropped here; the caller's list names the
        // settings that were set to their defaults.
        if (changed != nullptr) GlobalFree(changed);
        const_FreeConstData(data);
      }
      cdmDmIdDefaultDataFree(id, &def);
      if (count < capacity) list[count++] = id;
    }
  }
  return count;
}

}  // namespace

// A dry run: the null list selects counting, which does not touch the null settings. A dialog
// without a table gives 0 instead of -1.
int uiGetMaxNumOfDefaultDdmId(MsgInfo* info, int* count) {
  const int n = info != nullptr ? local_SetDefaultDdmIdValue(info, nullptr, nullptr, nullptr, 0) : -1;
  if (count != nullptr) *count = n < 0 ? 0 : n;
  return n < 0 ? 0 : n;
}

BOOL uiSetDefaultCurrentDialog(MsgInfo* info, BYTE* devmode, BYTE* printerData, int* count, WORD** list) {
  if (info == nullptr || devmode == nullptr || printerData == nullptr || count == nullptr || list == nullptr)
    return FALSE;
  *list = nullptr;
  *count = 0;
  const int max = uiGetMaxNumOfDefaultDdmId(info, nullptr);
  // One zeroed slot more than the upper bound, so the list always ends with a 0 and an empty
  // dialog still gets a valid block. On success the caller owns it.
  auto* ids = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (max + 1)));
  if (ids == nullptr) return FALSE;
  const int n = local_SetDefaultDdmIdValue(info, devmode, printerData, ids, max);
  if (n < 0) {
    GlobalFree(ids);
    return FALSE;
  }
  *list = ids;
  *count = n;
  return TRUE;
}

// ---- select next, limits, other controls ------------------------------------------------

BOOL uiDocMng_SelNext(MsgInfo* info, UINT, WPARAM, LPARAM, const UiIdTbl* record) {
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  if (d == nullptr || list == nullptr || (list->method != 1 && list->method != 2)) return FALSE;
  WORD action = 0;
  if (!uiTabGetFuncConstAction(info->dlg, d->id, &action) || action != 0) return FALSE;
  // A combo box has its item constraints refreshed first, as the loop below relies on the action
  // of each item.
  if (record->type == UI_CT_COMBOBOX) uiConstraintsUpdate(info, d->id, 1, nullptr, d->itemPos);
  const int n = list->count;
  for (int step = 1; step <= n; ++step) {
    // With 4 items and position 3, step 1 gives (3 + 1) % 4 = 0. With nothing selected, -1 + 1
    // also starts at item 0. The last step returns to the current item. An empty list never enters
    // the loop, so there is no division by 0.
    const int i = ((d->itemPos < 0 ? -1 : d->itemPos) + step) % n;
    WORD a = 0;
    if (!uiTabGetItemConstAction(info->dlg, d->id, i, &a) || (a != 0 && a != 4 && a != 9)) continue;
    // Back at the starting item: nothing else can be chosen, which is not a failure.
    if (i == d->itemPos) return TRUE;
    WORD* changed = nullptr;
    const int rc = uiSetRightData(info, record, d, list->type, list->items[i].value, &changed);
    // The list of changed ids passes to info here, and uiFrame_RunUpdate frees it after the
    // update.
    if (rc == UI_SETDATA_WRITTEN) {
      uiSetUpDateMsgInfo(info, 1, changed, record);
      return TRUE;
    }
    if (changed != nullptr) GlobalFree(changed);
    // Only the first selectable item is tried; if it is refused, the search does not go on to the
    // one after it.
    return FALSE;
  }
  return TRUE;
}

BOOL uiGetMinMax(MsgInfo* info, const UiIdTbl* record, LONG* minimum, LONG* maximum) {
  if (info == nullptr || record == nullptr || minimum == nullptr || maximum == nullptr) return FALSE;
  const WORD id = uiTab_GetNowFuncID(info->dlg, record);
  if (record->type == UI_CT_COMBOBOX) {
    // Editable combo boxes of these settings take numbers in fixed ranges;
    // for any other setting the limits are unknown.
    struct Fixed {
      WORD id;
      LONG lo, hi;
    };
    static constexpr Fixed kFixed[] = {{306, 7, 600}, {359, 5, 24}, {385, 50, 240}};
    for (const Fixed& f : kFixed) {
      if (f.id != id) continue;
      *minimum = f.lo;
      *maximum = f.hi;
      return TRUE;
    }
    return FALSE;
  }
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  if (list == nullptr) return FALSE;
  switch (list->method) {
    // The number stands for a position counted from 1, so a list of 12 items gives 1 to 12.
    case 2:
      *minimum = 1;
      *maximum = list->count;
      return TRUE;
    case 4:
    case 6: {
      // A range keeps its minimum in item 0 and its maximum in item 1, so fewer than two items
      // give no limits. Method 6 ignores the list's type and reads both as short.
      if (list->count < 2 || list->items == nullptr) return FALSE;
      const WORD type = list->method == 4 ? list->type : CDM_TYPE_SHORT;
      *minimum = cdmDmConvertINT(type, &list->items[0].value);
      *maximum = cdmDmConvertINT(type, &list->items[1].value);
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL uiTabChangedDspInfoTblPosByOtherCtlId(HWND dialog, MsgInfo* info, const UiIdTbl* record, int dlgNo,
                                           int otherCtlId) {
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(dialog, dlgNo, &count);
  if (table == nullptr || record == nullptr || info == nullptr) return FALSE;
  const UiIdTbl* other = nullptr;
  for (int r = 0; r < count && other == nullptr; ++r)
    if (table[r].ctlId == otherCtlId) other = &table[r];
  if (other == nullptr) return FALSE;
  const WORD shown = uiTab_GetNowFuncID(dialog, other);
  // Makes the record show the same setting as the other control, by the position of that setting
  // among its own entries. If it has no such entry, its position stays and the answer is FALSE.
  for (DWORD e = 0; e < record->dspCount; ++e)
    if (uiFrame_Id(record->dspInfo[e]) == shown) return uiTabSetDspPos(dialog, record, static_cast<INT>(e));
  return FALSE;
}

// Makes a setting's item list again when its items depend on settings that have changed. The new
// list and its constraint records are complete before the old ones are freed, so a failure leaves
// the dialog with its former data.
BOOL uiSelectinfoReMake(HWND dialog, int, WORD id) {
  UiData* uiData = uiGetUiData(dialog);
  SelInfo* sel = uiTabGetSelInfoTblPtr(dialog, id);
  TabConstInfo* cinfo = uiTabGetConstInfoByAppointDdmId(dialog, id);
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  if (uiData == nullptr || sel == nullptr || cinfo == nullptr || t == nullptr || t->current == nullptr) return FALSE;
  UiPaperSizeUnit unit{};
  uiCom_GetPaperSizeUnit(uiData, &unit);
  CdmSelectInfo* fresh = cdmCreateSelectItemInfo(uiData->printer, uiData->finfo, id, uiGetDlgHInst(), unit.inches,
                                                 unit.oneDecimal, t->current->devmode, t->current->printerData);
  if (fresh == nullptr) return FALSE;
  const int items = fresh->count > 0 ? fresh->count : 0;
  auto* records = static_cast<ConstData**>(items > 0 ? GlobalAlloc(GPTR, sizeof(ConstData*) * items) : nullptr);
  for (int i = 0; i < items && records != nullptr; ++i) {
    records[i] = const_AllocConstData();
    if (records[i] != nullptr) continue;
    // If the record for item 2 cannot be made, those for items 0 and 1 are freed and the null
    // array marks the failure. An empty list has a null array too, hence the test of items below.
    for (int j = 0; j < i; ++j) const_FreeConstData(records[j]);
    GlobalFree(records);
    records = nullptr;
  }
  if (items > 0 && records == nullptr) {
    cdmSelectInfoFree(fresh);
    return FALSE;
  }
  for (int i = 0; i < cinfo->count; ++i) const_FreeConstData(cinfo->items[i]);
  if (cinfo->items != nullptr) GlobalFree(cinfo->items);
  // List and records are exchanged together, because uiSetRightData uses a position in one as the
  // index into the other. Item and name pointers taken from the old list are no longer valid.
  cinfo->items = records;
  cinfo->count = items;
  cdmSelectInfoFree(sel->list);
  sel->list = fresh;
  return TRUE;
}

namespace {
// The item list of a setting, made on demand into the sheet's list.
CdmSelectInfo* local_ListOnDemand(MsgInfo* info, WORD id) {
  // A list already held for this setting is reused. A new one joins the sheet's chain, so later
  // calls find it; if it cannot be added, both blocks are freed here. No constraint record is
  // made, and uiSetRightData needs one as well as a list.
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  if (sel != nullptr) return sel->list;
  UiData* uiData = uiFrame_UiData(info);
  UiComChainList* list = uiData_GetTabSelInfo(uiData);
  if (list == nullptr) return nullptr;
  UiPaperSizeUnit unit{};
  uiCom_GetPaperSizeUnit(uiData, &unit);
  CdmSelectInfo* made = cdmCreateSelectItemInfo(uiData->printer, uiData->finfo, id, uiGetDlgHInst(), unit.inches,
                                                unit.oneDecimal, info->devmode, info->printerData);
  if (made == nullptr) return nullptr;
  sel = static_cast<SelInfo*>(GlobalAlloc(GPTR, sizeof(SelInfo)));
  if (sel == nullptr || !uiComChainListAdd(list, id, UICOM_ANY_SUBKEY, sel)) {
    if (sel != nullptr) GlobalFree(sel);
    cdmSelectInfoFree(made);
    return nullptr;
  }
  sel->id = id;
  sel->list = made;
  return made;
}
}  // namespace

// The item belongs to the sheet's list: callers do not free it and must not keep it across
// uiSelectinfoReMake. A current value that is not in the list gives null.
const CdmSelectItem* uiDoc_GetNowSelectItemByDdmID(MsgInfo* info, WORD id) {
  if (info == nullptr) return nullptr;
  CdmSelectInfo* list = local_ListOnDemand(info, id);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (list == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK)
    return nullptr;
  const INT i = uiSelectSearchSelPos(list, type, &value);
  return i >= 0 ? &list->items[i] : nullptr;
}

const WCHAR* uiDoc_GetNowSelectItemNameByDdmID(MsgInfo* info, WORD id) {
  const CdmSelectItem* it = uiDoc_GetNowSelectItemByDdmID(info, id);
  return it != nullptr ? it->name : nullptr;
}

// Gives the name of the setting itself, not of its chosen item, so it needs no current value.
const WCHAR* uiDoc_GetFuncNameByDdmID(MsgInfo* info, WORD id) {
  CdmSelectInfo* list = info != nullptr ? local_ListOnDemand(info, id) : nullptr;
  return list != nullptr ? cdmGetSelectFuncName(list) : nullptr;
}
