// The picture controls of the pages: control type 14 (uiBitmapCtl, with a
// UiBitmapTbl as the record's type table), the display procedure of the
// other picture controls (uiBitmap, by control ID) and the layout pictures'
// display procedure (uiBitmapLayout: creates the picture window at the
// placeholder control 3620, then runs as type 14). The pictures themselves
// are ui-framework/preview's (preview_sheet.h).
#pragma once

#include "ui-framework/data/uidata.h"
#include "ui-framework/preview/preview_layout_tips.h"
#include "ui-framework/preview/preview_sheet.h"
#include "ui-framework/preview/preview_tray.h"

// The placeholder control of the layout pictures in the dialog templates.
inline constexpr int UI_LAYOUT_PLACEHOLDER = 3620;

LRESULT uiBitmapCtl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                    const void* typeTable);
LRESULT uiBitmap(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                 const void* typeTable);
LRESULT uiBitmapLayout(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable);

// The manual-tray orientation picture (3465): the bitmap of the control's
// current value (setting 438) from the model's list; 6 without arguments,
// for control ID -3 or a value without a bitmap.
WORD bmp_MakeLayerManualOrientation(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers,
                                    HPALETTE* palette);
// The bitmap of the control's current display entry, or BMP_NO_BITMAP.
DWORD local_GetNowBmp(HWND dialog, const BmpIdList& list, int controlId);
extern const UiBitmapTbl BitmapManualOrientationMnl;

// ---- The layout picture's icon tooltips ------------------------------------------------

inline constexpr UINT UI_STR_PIECE_NAME_SEP = 5314;  // between a function name and its item
inline constexpr UINT UI_STR_PIECE_SEP = 5315;       // between two pieces
inline constexpr UINT UI_STR_STAMP = 481;
inline constexpr UINT UI_STR_FORMS = 5122;
inline constexpr UINT UI_STR_FORMS_ON = 5316;

struct UiLayoutTipEntry {
  DWORD valid;
  WCHAR text[LAYOUT_TIP_TEXT_MAX + 1];
};
// The sheet's block (UiData's layout tooltip), tools 7000 to 7005.
struct UiLayoutTipBlock {
  UiLayoutTipEntry entry[LAYOUT_TIP_COUNT];
};

// The block (made once per sheet), the window kind's tooltip window (made
// when missing) and the six tools. 1, or 0 without memory or window.
BOOL uiBitmapLayoutTTInit(MsgInfo* info);
// The texts of the dialog's current settings, then every tool's rectangle
// and text. A text that cannot be made stops before any tool is changed (0);
// a tool that cannot be changed does not stop the others (0).
BOOL uiBitmapLayoutTTUpdate(MsgInfo* info, int pictureId);
BOOL uiBitmapLayoutTTDelete(UiData* uiData);
// The six texts in entry order; the first that fails leaves its entry empty
// and the later entries as they were (0).
BOOL local_MakeIconStrings(HWND dialog, const BYTE* devmode, UiLayoutTipBlock* block);
// Appends "function name" 5314 "item name" of the setting's item with that
// value (the name cut at its last carriage return). 1 when a piece was appended.
BOOL local_AddStringFromDDD(Finfo* finfo, WORD id, DWORD value, WCHAR (&text)[LAYOUT_TIP_TEXT_MAX + 1]);

// ---- The printer picture's paper-tray tooltips -----------------------------------------

// The sheet's block (UiData's tray tooltip): the root pages' tooltip window,
// the trays the device description defines, one text per listed tray.
struct UiTrayTipBlock {
  HWND tooltip;
  DWORD presence;
  WCHAR text[TRAY_TOOLTIP_COUNT][TRAY_TOOLTIP_TEXT_MAX + 1];
};
// The printer picture the tray tools lie on.
inline constexpr int UI_TRAY_PICTURE = 1187;

// Once per sheet (the Paper tab's WM_INITDIALOG): the block over the root
// pages' tooltip window. 1, or 0 (no trays, no tooltip window, no memory:
// only the block is freed, the window belongs to the root pages).
BOOL uiCreateToolTip(HWND dialog);
// One tool per present tray (tool ID = tray ID), empty text. 1 or 0.
BOOL uiAddtooltoToolTip(HWND dialog);
// Every present tray's rectangle and text from the current settings; an
// uninstalled tray gets an empty rectangle. The first failing step ends the
// update (0) and leaves the trays after it as they were.
BOOL uiSettooltoToolTip(MsgInfo* info, HWND dialog);
void uiFreeToolTip(UiData* uiData);
// The presence bits of the device description's trays. 1, or 0 (no tray records, or one unreadable).
BOOL local_SetdwTray(Finfo* finfo, DWORD* mask);
// The rectangle the tray's layout data names, moved by the picture's place. 1 or 0.
BOOL local_SetToolRect(Finfo* finfo, WORD trayDataId, LONG left, LONG top, RECT* out);
// The text kind of the paper and orientation for the tray (1, 2 or 3). 1, or 0 on a read failure.
BOOL local_TrayAblePaperOrient(MsgInfo* info, Finfo* finfo, WORD trayId, WORD paperId, WORD orientation, int* kind);
// The tray's text: kinds 2 and 3 the current paper size and orientation
// names, kind 1 the first paper of the size setting's list. 1 or 0.
BOOL local_SetToolText(MsgInfo* info, Finfo* finfo, WORD trayId, WORD sizeId, WORD orientationId,
                       WCHAR (&text)[TRAY_TOOLTIP_TEXT_MAX + 1]);
