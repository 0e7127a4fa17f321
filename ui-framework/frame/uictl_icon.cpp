// The icon control: a static subclassed to paint the icon of the current
// item of its setting, with the item's palette realized.
#include "ui-framework/frame/uiframe_private.h"

namespace {

// The controls' previous window procedures are control data (keep list 0):
// the picture lists (1, 2) are emptied at every deactivation, while the
// subclass stays until Apply or Cancel.
constexpr DWORD kProcKey = 0x40000000;
constexpr int kProcList = 0;

// Looks the procedure up in the list directly, because a window procedure has no MsgInfo. The key
// must be built as in local_Init: control 1012 (0x3F4) gives 0x400003F4, with the dialog's window
// key as the second part. Null means that nothing is saved for this control.
WNDPROC local_Previous(HWND control) {
  HWND dialog = GetParent(control);
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  if (t == nullptr || t->keep[kProcList] == nullptr) return nullptr;
  return reinterpret_cast<WNDPROC>(uiComChainListSearch(
      t->keep[kProcList], kProcKey | static_cast<DWORD>(GetDlgCtrlID(control)), uiFrame_WindowKey(dialog)));
}

// Asks the dialog for its number and searches that dialog's table. The type is compared as well as
// the ID, so a record of another type with the same ID is passed over.
const UiIdTbl* local_Record(HWND dialog, int ctlId) {
  DWORD dlgNo = 0xFFFFFFFF;
  SendMessageW(dialog, UI_WM_GETDLGNO, 0, reinterpret_cast<LPARAM>(&dlgNo));
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(dialog, static_cast<int>(dlgNo), &count);
  for (int r = 0; table != nullptr && r < count; ++r)
    if (table[r].ctlId == ctlId && table[r].type == UI_CT_ICON) return &table[r];
  return nullptr;
}

// Puts the current item's icon into the static just before it paints, and leaves the painting to
// the previous procedure. The setting is read afresh at each WM_PAINT, so invalidating the control
// is enough to show a new choice.
LRESULT uiIconSelectDispProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = local_Previous(control);
  if (message == WM_PAINT) {
    HWND dialog = GetParent(control);
    const UiIdTbl* record = local_Record(dialog, GetDlgCtrlID(control));
    DmData* d = record != nullptr ? uiGetNowDmData(dialog, record) : nullptr;
    CdmSelectInfo* list = record != nullptr ? uiGetNowSelInfo(dialog, record) : nullptr;
    // A negative position means there is no current item; the static then keeps the icon it has.
    if (d != nullptr && list != nullptr && d->itemPos >= 0) {
      HICON icon = cdmGetIconHandle(list, d->itemPos);
      // Setting the same icon again would ask for another paint.
      if (icon != nullptr && CallWindowProcW(previous, control, STM_GETICON, 0, 0) != reinterpret_cast<LRESULT>(icon))
        CallWindowProcW(previous, control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
  } else if (message == WM_SHOWWINDOW) {
    DefWindowProcW(control, message, wParam, lParam);
  }
  return previous != nullptr ? CallWindowProcW(previous, control, message, wParam, lParam)
                             : DefWindowProcW(control, message, wParam, lParam);
}

// Realizes the palette of the current item and returns the number of entries the system mapped, or
// 0 when there is no control, item or palette. The count becomes the answer to the palette
// messages in uiIcon.
LRESULT local_Realize(MsgInfo* info, const UiIdTbl* record) {
  HWND control = uiFrame_Item(info->dlg, record);
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  if (control == nullptr || d == nullptr || list == nullptr || d->itemPos < 0) return 0;
  HPALETTE palette = cdmGetPaletteHandle(list, d->itemPos);
  if (palette == nullptr) return 0;
  HDC dc = GetDC(control);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  const UINT realized = RealizePalette(dc);
  // The old palette goes back in before the device context is released, so that the item's palette
  // does not stay selected in it.
  SelectPalette(dc, old, FALSE);
  ReleaseDC(control, dc);
  return static_cast<LRESULT>(realized);
}

void local_Update(MsgInfo* info, const UiIdTbl* record, const UiIconTable* table) {
  // The constraint is applied only when bit 0 of flags is set and bit 0 of cancelFlags is clear.
  // With flags 1 and cancelFlags 1 the control is repainted but keeps its display state.
  if (table != nullptr && (table->flags & 1) != 0 && (table->cancelFlags & 1) == 0) {
    WORD action = 0;
    uiCheckFuncConst(info->dlg, record, &action);
  }
  InvalidateRect(uiFrame_Item(info->dlg, record), nullptr, FALSE);
}

// Runs at each activation, but a saved procedure shows that the control is already set up and ends
// it early. In modes other than 1 nothing is saved, so the size is set again each time, with the
// same result.
void local_Init(MsgInfo* info, const UiIdTbl* record, const UiIconTable* table) {
  HWND control = uiFrame_Item(info->dlg, record);
  const DWORD key = kProcKey | static_cast<DWORD>(record->ctlId);
  if (control == nullptr || uiTabGetCtlKeepDataX(info, kProcList, key) != nullptr) return;
  // Never subclass twice: the saved procedure would be this one.
  if (GetWindowLongPtrW(control, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&uiIconSelectDispProc)) return;
  RECT w{}, c{};
  GetWindowRect(control, &w);
  GetClientRect(control, &c);
  // The frame is added to the icon size so that the client area holds exactly one icon. A control
  // 36 pixels wide with a client width of 32 has a border of 4, and a 48-pixel icon makes it 52
  // wide. The position arguments are ignored because of SWP_NOMOVE.
  const int borderX = (w.right - w.left) - (c.right - c.left);
  const int borderY = (w.bottom - w.top) - (c.bottom - c.top);
  SetWindowPos(control, nullptr, 0, 0, GetSystemMetrics(SM_CXICON) + borderX, GetSystemMetrics(SM_CYICON) + borderY,
               SWP_NOMOVE | SWP_NOZORDER);
  if (table == nullptr || table->mode != 1) return;
  const LONG_PTR previous =
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&uiIconSelectDispProc));
  // If the previous procedure cannot be saved, the subclass is taken back at once. Otherwise
  // local_Previous would find nothing, and the static's messages would end in DefWindowProcW.
  if (previous != 0 && uiTabAddCtlKeepDataX(info, kProcList, key, reinterpret_cast<void*>(previous)) != TRUE)
    SetWindowLongPtrW(control, GWLP_WNDPROC, previous);
}

// Undoes local_Init and does nothing for a control that was not subclassed. The procedure is put
// back before its entry is deleted, because uiIconSelectDispProc depends on that entry while it is
// installed. With the entry gone, a later activation can subclass the control again. The entry is
// deleted even if the window no longer exists.
void local_End(MsgInfo* info, const UiIdTbl* record) {
  HWND control = uiFrame_Item(info->dlg, record);
  const DWORD key = kProcKey | static_cast<DWORD>(record->ctlId);
  void* previous = uiTabGetCtlKeepDataX(info, kProcList, key);
  if (previous == nullptr) return;
  if (control != nullptr) SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  uiTabDelCtlKeepDataX(info, kProcList, key);
}

}  // namespace

LRESULT uiIcon(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
               const void* typeTable) {
  const auto* table = static_cast<const UiIconTable*>(typeTable);
  if (info == nullptr || record == nullptr) return 0;
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr) return 0;
      if (hdr->code == PSN_SETACTIVE) {
        // The control gets its size and subclass first, so that the repaint requested by
        // local_Update already goes through the icon procedure.
        local_Init(info, record, table);
        local_Realize(info, record);
        local_Update(info, record, table);
      } else if (hdr->code == PSN_RESET || hdr->code == PSN_APPLY) {
        local_End(info, record);
      }
      return 0;
    }
    case UI_WM_UPDATE:
    case WM_QUERYNEWPALETTE: {
      const LRESULT r = local_Realize(info, record);
      local_Update(info, record, table);
      // Both messages do the same work, but only the palette query passes on the number of
      // realized entries.
      return message == UI_WM_UPDATE ? 0 : r;
    }
    case WM_PALETTECHANGED: {
      // The control's own realization also raises this message. Answering it would realize the
      // palette again and could go on without end.
      if (reinterpret_cast<HWND>(wParam) == uiFrame_Item(info->dlg, record)) return 0;
      const LRESULT r = local_Realize(info, record);
      local_Update(info, record, table);
      return r;
    }
    case UI_WM_CTL2530:
      // Hands out the address of the record's type table. It is not a copy, and the receiver does
      // not own it.
      if (lParam != 0) *reinterpret_cast<const void**>(lParam) = typeTable;
      return 0;
    default: return 0;
  }
}
