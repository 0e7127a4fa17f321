/*
 * Copies the pixels under a picture control into a memory DC, keeps them as a node in the sheet's
 * UiData, and later blits them back as the picture's background. Nodes are looked up by control
 * ID. A successful save leaves the DC and bitmap with the node, while a failed one deletes both
 * here. Refreshing takes two steps: a request sets a flag on the node, and the next update clears
 * it and invalidates the dialog under the control.
 */
#include "ui-framework/preview/preview_background.h"

#include "platform/system/timeutil.h"

namespace {

bool local_IsXPOrLater() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return false;
  return v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
}

UiData* local_UiData(HWND control) { return control != nullptr ? uiGetUiData(GetParent(control)) : nullptr; }

}  // namespace

UiCtlBackground* bmp_FindControlBackground(HWND control) {
  const int id = control != nullptr ? GetDlgCtrlID(control) : 0;
  // GetDlgCtrlID returns 0 on failure, and IDs of 0 or below are not looked up.
  return id > 0 ? uiData_FindControlBackground(local_UiData(control), static_cast<DWORD>(id)) : nullptr;
}

WORD bmp_SaveControlBackground(HWND control, DWORD refreshRequested, DWORD refreshed) {
  if (bmp_FindControlBackground(control) != nullptr) return 0;
  if (control == nullptr || !local_IsXPOrLater()) return 6;
  RECT client{};
  if (!GetClientRect(control, &client) || client.right <= 0 || client.bottom <= 0) return 6;
  HDC dc = GetDC(control);
  if (dc == nullptr) return 6;
  HDC memDc = CreateCompatibleDC(dc);
  HBITMAP bitmap = memDc != nullptr ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
  const bool made = bitmap != nullptr && SelectObject(memDc, bitmap) != nullptr &&
                    BitBlt(memDc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY) &&
                    uiData_AddControlBackground(control, memDc, bitmap, refreshRequested, refreshed);
  ReleaseDC(control, dc);
  if (made) return 0;
  // The DC goes first, because GDI does not delete a bitmap that is still selected into one.
  if (memDc != nullptr) DeleteDC(memDc);
  if (bitmap != nullptr) DeleteObject(bitmap);
  return 6;
}

BOOL bmp_ResetControlBackground(UiData* uiData, DWORD ctlId, HWND control, BOOL keepRefresh) {
  if (uiData == nullptr) return FALSE;
  const UiCtlBackground* old = uiData_FindControlBackground(uiData, ctlId);
  // Worked out before the delete below, which drops the node old points to. An old node with
  // refreshed 0 gives 1 under keepRefresh; a refreshed or absent one gives 0.
  const DWORD request = keepRefresh && old != nullptr && old->refreshed == 0 ? 1 : 0;
  uiData_DeleteControlBackground(uiData, ctlId);
  bmp_SaveControlBackground(control, request, 0);
  return TRUE;
}

BOOL bmp_CopyControlBackground(HWND control, HDC dc, const RECT* rect) {
  const UiCtlBackground* node = bmp_FindControlBackground(control);
  if (node == nullptr || node->memDc == nullptr || dc == nullptr || rect == nullptr) return FALSE;
  return BitBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, node->memDc, rect->left,
                rect->top, SRCCOPY);
}

void bmp_RequestBackgroundRefresh(HWND dialog, int ctlId) {
  UiCtlBackground* node = bmp_FindControlBackground(GetDlgItem(dialog, ctlId));
  if (node != nullptr) node->refreshRequested = 1;
}

void bmp_UpdateBackgroundRefresh(HWND dialog, int ctlId) {
  HWND control = GetDlgItem(dialog, ctlId);
  UiCtlBackground* node = bmp_FindControlBackground(control);
  if (node == nullptr || node->refreshRequested == 0) return;
  // Cleared first, so one request leads to one repaint.
  node->refreshRequested = 0;
  node->refreshed = 1;
  RECT r{};
  if (!GetWindowRect(control, &r)) return;
  // Screen to dialog coordinates, as InvalidateRect expects; the 2 is the RECT's two corner
  // points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(dialog, &r, TRUE);
}
