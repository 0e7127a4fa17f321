// Radio buttons, check boxes, static and help texts, the subclassed icon and
// the dummy that only shows, dims or hides an item.
#include <string>

#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

// UI_WM_UPDATE counts whatever its lParam holds. WM_NOTIFY counts only when its NMHDR carries
// PSN_SETACTIVE, so lParam is tested for null before it is read as a pointer.
bool local_IsActivation(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  if (message != WM_NOTIFY || lParam == 0) return false;
  return reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}

// The record's index in its radio group, -1 when it is not listed.
int local_RadioIndex(const UiIdTbl* record, const UiRadioTable* table) {
  // The null test sits in the loop condition, so a null table runs no pass and ends in -1 like an
  // unlisted control.
  for (DWORD i = 0; table != nullptr && i < table->count; ++i)
    if (table->ids[i] == record->ctlId) return static_cast<int>(i);
  return -1;
}

// The index serves the radio table, the select list and the constraint items alike: button i
// stands for item i. With itemPos 2 the third button is checked and any other one passed in is
// cleared.
void local_RadioOne(MsgInfo* info, const UiIdTbl* record, DmData* d, CdmSelectInfo* list, int index, INT ctlId) {
  HWND button = GetDlgItem(info->dlg, ctlId);
  if (button == nullptr) return;
  SendMessageW(button, BM_SETCHECK, index == d->itemPos ? BST_CHECKED : BST_UNCHECKED, 0);
  WORD action = 0;
  uiTabGetFuncConstAction(info->dlg, d->id, &action);
  TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(info->dlg, d->id);
  // A button beyond either array still gets the action of the setting as a whole; only the part
  // for its own item is left out. The item's constraint data is refreshed before its action is
  // merged in.
  if (c != nullptr && index < c->count && index < list->count) {
    const_UpdateConstDataX(CNST_MODE_CHECK, uiFrame_Printer(info), info->finfo, info->devmode, info->printerData,
                           nullptr, d->id, list->type, uiFrame_ValuePtr(&list->items[index].value), c->items[index],
                           nullptr, 0);
    cnstUtil_UpdateAction(&action, c->items[index]->action);
  }
  (void)record;
  uiUpdateDisplayByConstAction(button, action);
}

// With group false only the record's own button is redrawn, which is enough on activation. With
// group true every button of the table is redrawn, because a click can move the check mark between
// buttons.
void local_RadioDspApply(MsgInfo* info, const UiIdTbl* record, const UiRadioTable* table, bool group) {
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  const int index = local_RadioIndex(record, table);
  if (d == nullptr || list == nullptr || index < 0) return;
  if (!group) {
    local_RadioOne(info, record, d, list, index, record->ctlId);
    return;
  }
  for (DWORD i = 0; i < table->count; ++i) local_RadioOne(info, record, d, list, static_cast<int>(i), table->ids[i]);
}

// Indexes the list without a check, so callers must pass an item below list->count. After a
// successful write the list of changed ids goes on to uiSetUpDateMsgInfo; on any other result a
// list that was handed back is freed here.
int local_Write(MsgInfo* info, const UiIdTbl* record, DmData* d, CdmSelectInfo* list, int item) {
  WORD* changed = nullptr;
  const int rc = uiSetRightData(info, record, d, list->type, list->items[item].value, &changed);
  if (rc == UI_SETDATA_WRITTEN)
    uiSetUpDateMsgInfo(info, 1, changed, record);
  else if (changed != nullptr)
    GlobalFree(changed);
  return rc;
}

}  // namespace

LRESULT uiRadio(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                const void* typeTable) {
  const auto* table = static_cast<const UiRadioTable*>(typeTable);
  if (info == nullptr || record == nullptr) return 0;
  if (local_IsActivation(message, lParam)) {
    local_RadioDspApply(info, record, table, false);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  HWND button = uiFrame_Item(info->dlg, record);
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  const int index = local_RadioIndex(record, table);
  (void)wParam;
  if (button == nullptr || d == nullptr || list == nullptr || index < 0 || index >= list->count) return 0;
  // Only a button that is checked after the command writes its item; a command from an unchecked
  // one is ignored.
  if (SendMessageW(button, BM_GETCHECK, 0, 0) != BST_CHECKED) return 0;
  // The refused click has already changed the buttons, so the whole group is drawn again from the
  // stored position.
  if (local_Write(info, record, d, list, index) == UI_SETDATA_REFUSED) local_RadioDspApply(info, record, table, true);
  return 0;
}

LRESULT uiCheckBox(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record, const void*) {
  if (info == nullptr || record == nullptr) return 0;
  HWND box = uiFrame_Item(info->dlg, record);
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  auto show = [&] {
    if (d == nullptr || box == nullptr) return;
    // Item 0 is the checked state and item 1 the unchecked one. Any other position leaves the
    // check mark as it is.
    if (d->itemPos == 0)
      SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    else if (d->itemPos == 1)
      SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    WORD action = 0;
    uiCheckFuncConst(info->dlg, record, &action);
  };
  if (local_IsActivation(message, lParam)) {
    show();
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  if (HIWORD(static_cast<DWORD>(wParam)) != BN_CLICKED) return 1;
  // Both items must exist, since the click below writes either 0 or 1 through local_Write.
  if (box == nullptr || d == nullptr || list == nullptr || list->count < 2) return 0;
  // The item number is the reverse of the button state: BST_CHECKED (1) gives item 0 and
  // BST_UNCHECKED (0) gives item 1.
  const int item = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
  const int rc = local_Write(info, record, d, list, item);
  // Only a refusal puts the old check mark back; an error is reported by returning 1.
  if (rc == UI_SETDATA_REFUSED) show();
  return rc == UI_SETDATA_ERROR ? 1 : 0;
}

BOOL uiStaticTextReMakeResIdTbl(const UiStaticTextTable* table, WORD stringId, UiStaticTextTable* out) {
  if (table == nullptr || out == nullptr) return FALSE;
  *out = *table;
  // Only the low word is replaced, the part uiStaticText reads as a string id in mode 2. A param
  // of 0x00010005 with stringId 0x0020 becomes 0x00010020.
  out->param = (table->param & 0xFFFF0000u) | stringId;
  return TRUE;
}

LRESULT uiStaticText(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record,
                     const void* typeTable) {
  const auto* table = static_cast<const UiStaticTextTable*>(typeTable);
  if (info == nullptr || record == nullptr || table == nullptr || !local_IsActivation(message, lParam)) return 0;
  HWND text = uiFrame_Item(info->dlg, record);
  // Mode 1 shows the name of the current item and mode 2 a string resource. In other modes, or
  // with a position outside the list, the text stays as it was; the constraint check at the end
  // runs in each case.
  if (table->mode == 1) {
    DmData* d = uiGetNowDmData(info->dlg, record);
    CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
    if (d != nullptr && list != nullptr && d->itemPos >= 0 && d->itemPos < list->count)
      SetWindowTextW(text, list->items[d->itemPos].name);
  } else if (table->mode == 2) {
    const WORD id = static_cast<WORD>(table->param & 0xFFFF);
    // The id is tested as a signed value, so 0 and everything from 0x8000 up (0xFFFF reads as -1)
    // load no string.
    if (static_cast<SHORT>(id) > 0) SetWindowTextW(text, uiFrame_String(id, 255).c_str());
  }
  WORD action = 0;
  uiCheckFuncConst(info->dlg, record, &action);
  return 0;
}

LRESULT uiHelpText(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record, const void* typeTable) {
  const auto* table = static_cast<const UiHelpTextTable*>(typeTable);
  if (info == nullptr || record == nullptr || !local_IsActivation(message, lParam)) return 0;
  // Must come before the setting and list are fetched below, so that they are read after the other
  // control has been taken into account.
  if (table != nullptr && table->otherId != UI_NONE)
    uiTabChangedDspInfoTblPosByOtherCtlId(info->dlg, info, record, info->dlgNo, table->otherId);
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  std::u16string help;
  if (d != nullptr && list != nullptr && list->count > 0) {
    // With method 6 the help comes from the first item, whatever the current position is.
    const int item = list->method == 6 ? 0 : d->itemPos;
    if (item >= 0 && item < list->count && list->items[item].name != nullptr) {
      const std::u16string name = list->items[item].name;
      // The help is the part of the item name after its last carriage return: "A3\rLarge sheet"
      // gives "Large sheet". A name without one gives no help.
      const size_t cr = name.rfind(u'\r');
      if (cr != std::u16string::npos) help = name.substr(cr + 1);
    }
  }
  // Set even when the help is empty, which clears the text left by an earlier item.
  SetWindowTextW(uiFrame_Item(info->dlg, record), help.c_str());
  WORD action = 0;
  uiCheckFuncConst(info->dlg, record, &action);
  return 0;
}

LRESULT uiCtDmy(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record, const void*) {
  if (info == nullptr || record == nullptr || !local_IsActivation(message, lParam)) return 0;
  uiButtonConstCheck(info, record);
  return 0;
}
