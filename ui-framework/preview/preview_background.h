// The newer build's saved backgrounds of the picture controls: before a
// picture first draws, what lies under it is copied into a memory bitmap,
// and the picture's background is that copy instead of the button face.
// Before Windows XP nothing is saved. The nodes live in the sheet's UiData.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata.h"

// 0 when the control already has a snapshot or one was made; 6 when it could
// not be made (nothing is kept then).
WORD bmp_SaveControlBackground(HWND control, DWORD refreshRequested, DWORD refreshed);
// The control's node, or null.
UiCtlBackground* bmp_FindControlBackground(HWND control);
// Drops the control's snapshot and takes a new one. With keepRefresh the new
// node asks for a refresh when the old one existed and was not refreshed yet.
// 1, or 0 without UiData.
BOOL bmp_ResetControlBackground(UiData* uiData, DWORD ctlId, HWND control, BOOL keepRefresh);
// Copies the control's snapshot into dc's rectangle: FALSE when it has none.
BOOL bmp_CopyControlBackground(HWND control, HDC dc, const RECT* rect);

// The preview pictures 1187 and 1310: a page's activation asks for a
// refresh; the picture's next update then lets the dialog paint its own
// background under it (its rectangle invalidated with erasing).
void bmp_RequestBackgroundRefresh(HWND dialog, int ctlId);
void bmp_UpdateBackgroundRefresh(HWND dialog, int ctlId);
