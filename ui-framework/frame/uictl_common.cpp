// What every control type shares: the table of type handlers, the common
// buttons a page's table may lack, calling a record, showing a control by a
// constraint action, and the pictures loaded once per dialog.
#include "core/common/qzlib_module.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/frame/uiframe_private.h"

// Brings a message to the code of one control record and applies the record's constraint to its
// window. uiCallRecord looks up the type handler in this table, keeps it in the MsgInfo and calls
// the record's display procedure, or the handler itself when there is none; a display procedure
// reaches the handler through uiCallTypeHandler. uiCheckFuncConst fetches the constraint action
// and shows, dims or hides the control in the way its type needs. The picture functions share keep
// lists 1 (bitmaps) and 2 (icons), keyed by resource ID and window. The entry with the null
// handler ends the search and must stay last.
const UiControlFuncEntry uiControlFunc[] = {
    {UI_CT_COMBOBOX, uiComboBox},   {UI_CT_LISTBOX, uiListBox},       {UI_CT_EDIT, uiEdit},
    {UI_CT_RADIO, uiRadio},         {UI_CT_BUTTON, uiButton},         {UI_CT_CHECKBOX, uiCheckBox},
    {UI_CT_SCROLL, uiScroll},       {UI_CT_SPIN, uiSpin},             {UI_CT_STATICTEXT, uiStaticText},
    {UI_CT_HELPTEXT, uiHelpText},   {UI_CT_SLIDER, uiSlider},         {UI_CT_ICON, uiIcon},
    {UI_CT_BITMAPCTL, uiBitmapCtl}, {UI_CT_DUMMY, uiCtDmy},         {0, nullptr},
};

namespace {
constexpr UiButtonTable kOk{UI_BTN_OK, nullptr, {0, 0}};
constexpr UiButtonTable kCancel{UI_BTN_CANCEL, nullptr, {0, 0}};
constexpr UiButtonTable kDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};
constexpr UiButtonTable kHelp{UI_BTN_HELP, nullptr, {0, 0}};
}  // namespace

// These records carry no settings: their count is 0 and their list null. 1091 and IDCANCEL share
// one button table, so both act as Cancel. 1090 is the only one with a display procedure of its
// own, which uiCallRecord calls in place of the button handler.
const UiIdTbl UiIdTblComButton[5] = {
    {1092, 0, nullptr, UI_CT_BUTTON, nullptr, &kOk, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
    {1091, 0, nullptr, UI_CT_BUTTON, nullptr, &kCancel, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
    {IDCANCEL, 0, nullptr, UI_CT_BUTTON, nullptr, &kCancel, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
    {1090, 0, nullptr, UI_CT_BUTTON, uiButtonDefault_NoPermission, &kDefault, UI_NONE, UI_NONE, nullptr},
    {1341, 0, nullptr, UI_CT_BUTTON, nullptr, &kHelp, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
};

// Gives null for a type that is not in the table. uiCallRecord then still runs a display
// procedure, and without one it does nothing and returns 0.
UiCtlProc uiSearchControlFunc(DWORD type) {
  for (const UiControlFuncEntry* e = uiControlFunc; e->handler != nullptr; ++e)
    if (e->type == type) return e->handler;
  return nullptr;
}

LRESULT uiCallRecord(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record) {
  if (info == nullptr || record == nullptr) return 0;
  // A display procedure may call another record before it forwards to its own
  // type handler: the caller's handler comes back when this record is done.
  const UiCtlProc outer = info->typeHandler;
  // Must be set before the display procedure runs, since uiCallTypeHandler takes the handler from
  // here. ReportedAtDeactivation in the button test relies on this: it forwards to the edit
  // handler first and then adds its own update.
  info->typeHandler = uiSearchControlFunc(record->type);
  LRESULT result = 0;
  if (record->dspProc != nullptr)
    result = record->dspProc(info, message, wParam, lParam, record, record->typeTable);
  else if (info->typeHandler != nullptr)
    result = info->typeHandler(info, message, wParam, lParam, record, record->typeTable);
  info->typeHandler = outer;
  return result;
}

// Uses the handler of the record that uiCallRecord is working on and does not look at the type of
// the record passed in. A display procedure that wants a record of another type handled has to go
// through uiCallRecord. With no handler set the result is 0.
LRESULT uiCallTypeHandler(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  if (info == nullptr || info->typeHandler == nullptr) return 0;
  return info->typeHandler(info, message, wParam, lParam, record, typeTable);
}

namespace {
// Sets visibility and enabling together, so no state is left over from the previous action: a
// hidden control that becomes dimmed is shown again. A null window is ignored, which lets callers
// pass on a failed lookup.
void local_Show(HWND window, bool visible, bool enabled) {
  if (window == nullptr) return;
  ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
  EnableWindow(window, enabled ? TRUE : FALSE);
}
}  // namespace

// Actions not named here, 0 and UI_ACT_READONLY among them, leave the control visible and enabled.
void uiUpdateDisplayByConstAction(HWND window, WORD action) {
  if (action == UI_ACT_DIMMED || action == UI_ACT_DIMMED15)
    local_Show(window, true, false);
  else if (action == UI_ACT_HIDDEN)
    local_Show(window, false, false);
  else
    local_Show(window, true, true);
}

// A combo box has no counterpart to EM_SETREADONLY, so read-only is shown by disabling it.
void uiUpdateDisplayByConstActionForCombo(HWND window, WORD action) {
  if (action == UI_ACT_READONLY)
    local_Show(window, true, false);
  else
    uiUpdateDisplayByConstAction(window, action);
}

// The read-only style outlives hiding and disabling, so each branch sets it explicitly. An edit
// that goes from read-only to dimmed and back to normal can therefore be typed in again.
void uiUpdateDisplayByConstActionForEdit(HWND dialog, int ctlId, WORD action) {
  HWND edit = GetDlgItem(dialog, ctlId);
  if (edit == nullptr) return;
  if (action == UI_ACT_DIMMED) {
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    local_Show(edit, true, false);
  } else if (action == UI_ACT_HIDDEN) {
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    local_Show(edit, false, false);
  } else {
    local_Show(edit, true, true);
    SendMessageW(edit, EM_SETREADONLY, action == UI_ACT_READONLY ? TRUE : FALSE, 0);
  }
}

// On FALSE neither the window nor *action has been touched, so a caller that reads the action must
// give it a start value. On TRUE the display has already been changed.
BOOL uiCheckFuncConst(HWND dialog, const UiIdTbl* record, WORD* action) {
  WORD a = 0;
  if (record == nullptr || !uiGetNowFuncConst(dialog, record, &a)) return FALSE;
  if (action != nullptr) *action = a;
  if (record->type == UI_CT_EDIT)
    uiUpdateDisplayByConstActionForEdit(dialog, record->ctlId, a);
  else if (record->type == UI_CT_COMBOBOX)
    uiUpdateDisplayByConstActionForCombo(uiFrame_Item(dialog, record), a);
  else
    uiUpdateDisplayByConstAction(uiFrame_Item(dialog, record), a);
  return TRUE;
}

// Both ID arrays end with -1, and a null array is skipped. IDs already kept for the window are
// passed over, so repeated calls load nothing twice. TRUE does not mean that every picture was
// loaded: one that fails is simply missing from the list.
BOOL uiCreatePicList(MsgInfo* info, const INT* bitmapIds, const INT* iconIds) {
  if (info == nullptr) return FALSE;
  HINSTANCE module = resource_get_hInstance();
  for (const INT* id = bitmapIds; id != nullptr && *id != -1; ++id) {
    if (uiTabGetCtlKeepDataX(info, 1, static_cast<DWORD>(*id)) != nullptr) continue;
    HBITMAP b = LoadBitmapW(module, MAKEINTRESOURCEW(static_cast<UINT_PTR>(*id)));
    // Once added, the bitmap belongs to the keep list and is deleted by uiDestroyPicList. If the
    // list does not take it, nobody else holds the handle and it must be deleted here.
    if (b != nullptr && !uiTabAddCtlKeepDataX(info, 1, static_cast<DWORD>(*id), b)) DeleteObject(b);
  }
  for (const INT* id = iconIds; id != nullptr && *id != -1; ++id) {
    if (uiTabGetCtlKeepDataX(info, 2, static_cast<DWORD>(*id)) != nullptr) continue;
    HICON i = LoadIconW(module, MAKEINTRESOURCEW(static_cast<UINT_PTR>(*id)));
    if (i != nullptr && !uiTabAddCtlKeepDataX(info, 2, static_cast<DWORD>(*id), i)) DestroyIcon(i);
  }
  return TRUE;
}

void uiDestroyPicList(MsgInfo* info) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(info != nullptr ? info->dlg : nullptr);
  if (t == nullptr) return;
  const DWORD sub = uiFrame_WindowKey(info->dlg);
  // Starts at 1 because list 0 holds no pictures: the icon control keeps its previous window
  // procedures there.
  for (int which = 1; which <= 2; ++which) {
    UiComChainList* list = t->keep[which];
    if (list == nullptr) continue;
    for (UiComChainNode* n = list->head; n != nullptr;) {
      // The successor is read first because the current node may be removed from the list below.
      UiComChainNode* next = n->next;
      // Nodes of other windows can share the list, and their pictures must survive.
      if (n->subKey == sub) {
        if (which == 1)
          DeleteObject(static_cast<HBITMAP>(n->data));
        else
          DestroyIcon(static_cast<HICON>(n->data));
        uiComChainListDelete(list, n->key, n->subKey);
      }
      n = next;
    }
  }
}

// The icon still belongs to the keep list: the caller must not destroy it or use it after
// uiDestroyPicList. The result is null when uiCreatePicList has not loaded this ID for the window.
HICON uiGetCommonIcon(MsgInfo* info, INT iconId) {
  return static_cast<HICON>(uiTabGetCtlKeepDataX(info, 2, static_cast<DWORD>(iconId)));
}
