// The picture controls of the pages: control type 14 (uiBitmapCtl, with a
// UiBitmapTbl as the record's type table), the display procedure of the
// other picture controls (uiBitmap, by control ID) and the layout pictures'
// display procedure (uiBitmapLayout: creates the picture window at the
// placeholder control 3620, then runs as type 14). The pictures themselves
// are ui-framework/preview's (preview_sheet.h).
#pragma once

#include "ui-framework/data/uidata.h"
#include "ui-framework/preview/preview_sheet.h"

// The placeholder control of the layout pictures in the dialog templates.
inline constexpr int UI_LAYOUT_PLACEHOLDER = 3620;

LRESULT uiBitmapCtl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                    const void* typeTable);
LRESULT uiBitmap(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                 const void* typeTable);
LRESULT uiBitmapLayout(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable);
