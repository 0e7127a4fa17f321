// Delivery of a message to the control records: to the one control it
// names, or to every record in table order; and the slot handlers that need
// no page state of their own (dialog number, item height, help, the
// all-constraints messages, select-next, destroy).
#include "ui-framework/frame/uiframe_private.h"
#include "ui-framework/constraint/cnst_alldev.h"

const UiIdTbl* uiMsg_TargetById(const UiIdTbl* table, int count, int ctlId) {
  for (int r = 0; table != nullptr && r < count; ++r)
    if (table[r].ctlId == ctlId) return &table[r];
  for (const UiIdTbl& rec : UiIdTblComButton)
    if (rec.ctlId == ctlId) return &rec;
  return nullptr;
}

namespace {

const UiIdTbl* local_TargetByWindow(HWND dialog, const UiIdTbl* table, int count, HWND window) {
  if (window == nullptr) return nullptr;
  for (int r = 0; table != nullptr && r < count; ++r)
    if (table[r].ctlId != UI_NONE && GetDlgItem(dialog, table[r].ctlId) == window) return &table[r];
  return nullptr;
}

bool local_ById(UINT message) {
  return message == WM_COMMAND || message == WM_DRAWITEM || message == WM_MEASUREITEM ||
         (message >= UI_WM_CTL2530 && message <= UI_WM_CTL2533);
}

}  // namespace

LRESULT uiMsg_SndMsgTargetControl(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int, UiMsgContext* ctx) {
  const bool byWindow = message == WM_VKEYTOITEM || message == WM_HSCROLL || message == WM_VSCROLL;
  if (!local_ById(message) && !byWindow) return 1;
  if (ctx == nullptr || ctx->info == nullptr) return 1;
  const UiIdTbl* record = nullptr;
  if (byWindow) {
    record = local_TargetByWindow(dialog, ctx->table, ctx->count, reinterpret_cast<HWND>(lParam));
  } else {
    const int id = message == WM_COMMAND ? LOWORD(static_cast<DWORD>(wParam)) : static_cast<int>(wParam);
    record = uiMsg_TargetById(ctx->table, ctx->count, id);
  }
  if (record == nullptr) return 1;
  MsgInfo* info = ctx->info;
  info->message = message;
  const LRESULT result = uiCallRecord(info, message, wParam, lParam, record);
  uiFrame_RunUpdate(info);
  return result;
}

LRESULT uiMsg_CommandOnRoot(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  // The sheet's own Cancel is not a control of the page.
  if (wParam == IDCANCEL) return 0;
  return uiMsg_SndMsgTargetControl(dialog, message, wParam, lParam, dlgNo, ctx);
}

LRESULT uiAllControl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* table, int count,
                     LRESULT neutral) {
  LRESULT result = neutral;
  if (info == nullptr || table == nullptr) return result;
  for (int r = 0; r < count; ++r) {
    info->message = message;
    const LRESULT one = uiCallRecord(info, message, wParam, lParam, &table[r]);
    if (one == neutral) continue;
    result = one;
    if (message == UI_WM_VALIDATE) break;
  }
  return result;
}

LRESULT uiMsg_SndMsgAllControl(HWND, UINT message, WPARAM wParam, LPARAM lParam, int, UiMsgContext* ctx) {
  if (ctx == nullptr) return 0;
  return uiAllControl(ctx->info, message, wParam, lParam, ctx->table, ctx->count, 0);
}

LRESULT uiMsg_GetDlgNo(HWND, UINT, WPARAM, LPARAM lParam, int dlgNo, UiMsgContext*) {
  if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(dlgNo);
  return 0;
}

LRESULT uiMsg_MeasureItem(HWND dialog, UINT, WPARAM wParam, LPARAM lParam, int, UiMsgContext*) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (m != nullptr) m->itemHeight = static_cast<UINT>(uiLcbx_SetHeight(dialog, static_cast<int>(wParam)));
  return 0;
}

LRESULT uiMsg_Help(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext*) {
  if (dlgNo == -4) return 1;
  UiData* uiData = uiGetUiData(dialog);
  const uiControlInfo* ci = uiGetControlInfoByDlgNo(dialog, dlgNo);
  if (uiData == nullptr || uiData->helpFile == nullptr || ci == nullptr) return 1;
  auto helpListed = [ci](HWND window) {
    if (ci->help == nullptr || window == nullptr) return false;
    const int id = GetDlgCtrlID(window);
    for (const UiHelp* h = ci->help; h->ctlId != 0; ++h)
      if (static_cast<int>(h->ctlId) == id) return true;
    return false;
  };
  const auto pairs = reinterpret_cast<ULONG_PTR>(ci->help);
  if (message == WM_NOTIFY) {
    if (ci->helpContext != 0) WinHelpW(dialog, uiData->helpFile, HELP_CONTEXT, ci->helpContext);
  } else if (message == WM_HELP) {
    const auto* hi = reinterpret_cast<const HELPINFO*>(lParam);
    HWND item = hi != nullptr ? static_cast<HWND>(hi->hItemHandle) : nullptr;
    if (helpListed(item)) WinHelpW(item, uiData->helpFile, HELP_WM_HELP, pairs);
  } else if (message == WM_CONTEXTMENU) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(dialog, &pt);
    HWND child = ChildWindowFromPoint(dialog, pt);
    if (child != dialog && helpListed(child))
      WinHelpW(reinterpret_cast<HWND>(wParam), uiData->helpFile, HELP_CONTEXTMENU, pairs);
  }
  return 1;
}

LRESULT uiMsg_DisplayConstMsg(HWND dialog, UINT, WPARAM, LPARAM, int, UiMsgContext*) {
  UiData* uiData = uiGetUiData(dialog);
  if (uiData == nullptr || uiData->allConstCheck == nullptr) return 0;
  auto* check = static_cast<UiComAllConstCheck*>(uiData->allConstCheck);
  const std::u16string caption = uiFrame_String(265, 128);
  BOOL end = FALSE;
  for (int i = 0; !end; ++i) {
    const WCHAR* text = uiComAllConstCheckStrGet(check, i, &end);
    if (text != nullptr && *text != 0) MessageBoxW(dialog, text, caption.c_str(), MB_ICONEXCLAMATION);
  }
  uiComAllConstCheckDestroy(&check);
  uiData->allConstCheck = nullptr;
  return 0;
}

LRESULT uiMsg_SelNext(HWND, UINT message, WPARAM wParam, LPARAM lParam, int, UiMsgContext* ctx) {
  if (ctx == nullptr || ctx->info == nullptr) return 0;
  const UiIdTbl* record = uiMsg_TargetById(ctx->table, ctx->count, static_cast<int>(wParam));
  if (record == nullptr) return 0;
  MsgInfo* info = ctx->info;
  info->message = message;
  const BOOL moved = uiDocMng_SelNext(info, message, wParam, lParam, record);
  uiFrame_RunUpdate(info);
  return moved;
}

LRESULT uiMsg_Destroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int, UiMsgContext* ctx) {
  if (ctx != nullptr && ctx->windKind == UI_WND_ROOT) {
    UiData* uiData = uiGetUiData(dialog);
    if (uiData != nullptr && uiData->helpFile != nullptr && !WinHelpW(dialog, uiData->helpFile, HELP_QUIT, 0))
      return 1;
  }
  if (ctx != nullptr) uiAllControl(ctx->info, message, wParam, lParam, ctx->table, ctx->count, 0);
  return 0;
}
