// The preview pictures in a property sheet: the picture windows' replacement
// procedure, the type tables of picture controls (control type 14), the
// dispatch of the other picture controls by ID, and the builders that read
// the dialog's current settings and build a picture's layers.
//
// How a page shows a picture:
// - Control type 14 (the frame's uiBitmapCtl): a record {ctlId, ..., type
//   UI_CT_BITMAPCTL, dspProc null (or uiBitmapLayout for the layout
//   pictures), typeTable = a UiBitmapTbl}. The picture window is subclassed
//   at WM_INITDIALOG; every WM_PAINT builds the layers with the table's
//   builder (or its single bitmap) and composes them.
// - The display procedure uiBitmap (frame) on a record of any type whose
//   control ID is one of bmp_IsBitmapSubclassId's: the picture is built by
//   the ID's entry of bmp_BitmapDispatch (printer 1187/1310, colour mode
//   1285, model logo 1217, fixed pictures).
// Bitmaps come from the resource file (resource_get_hInstance_forBitmap).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata.h"
#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/preview/preview_layout.h"
#include "ui-framework/preview/preview_lcc.h"
#include "ui-framework/preview/preview_mixsize.h"

// Window property of every type-14 picture: its control record.
inline constexpr const WCHAR* BMP_PROP_BITMAPTBL = u"KVT_BITMAPTBL";
// The hand cursor of clickable pictures, and the message a click posts to the
// dialog (select the next allowed item of control wParam).
inline constexpr UINT BMP_CURSOR_HAND = 3700;
inline constexpr UINT BMP_WM_SELNEXT = 2532;
inline constexpr UINT BMP_WM_GETDLGNO = 2529;

// A layer builder: (resource instance, dialog window, control ID, out layers, in/out palette).
using UiBmpBuilder = WORD (*)(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette);
// A picture window's own procedure: (picture window, message, wParam, lParam, control record).
using UiBmpWndProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record);

// The type table of control type 14.
struct UiBitmapTbl {
  UiBmpBuilder builder;  // null: the single bitmap below
  DWORD bitmapId;        // 0: none
  UiBmpWndProc wndProc;  // null: bmp_ControlPaintProc_BmpCtl
  DWORD clickValue;      // non-zero: clickable, a press posts 2532 with this wParam
  DWORD buffered;        // 1: magenta-transparent layers through a buffer
  DWORD background;      // 1, 2 button face; 3 the tiled bitmap 374; other: no fill
};

// The layout pictures' tables (Paper, Output, poster/booklet, OHP, cover-sheet dialogs).
extern const UiBitmapTbl BitmapLayoutImagePap;
extern const UiBitmapTbl BitmapLayoutImageOut;
extern const UiBitmapTbl BitmapLayoutImagePbo;
extern const UiBitmapTbl BitmapLayoutImageOhp;
extern const UiBitmapTbl BitmapLayoutImageCov;

// ---- Window procedures ----------------------------------------------------------------

// The replacement procedure of every picture window: type-14 pictures go to
// their table's procedure (or bmp_ControlPaintProc_BmpCtl); the others paint
// by bmp_BitmapDispatch at WM_PAINT, then every message goes on to the saved
// procedure.
LRESULT bmp_ControlPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Type-14 pictures: WM_DESTROY drops the property, WM_PAINT paints,
// WM_SETCURSOR / WM_LBUTTONDOWN of clickable pictures show the hand cursor /
// post 2532; then the saved procedure (a handled WM_SETCURSOR answers 1).
LRESULT bmp_ControlPaintProc_BmpCtl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record);
// BeginPaint, build, draw when the builder answered 0, free, EndPaint. 1 when it drew.
BOOL local_OnPaint_BmpCtl(HWND dialog, HWND picture, const UiBitmapTbl* table);
// Subclasses the dialog's control by bmp_ControlPaintProc; the sheet's first
// call keeps the control's procedure in UiData, later calls reuse it. 1, or 0
// without the control, the sheet data or the resource instance.
BOOL local_SetSubClass(HWND dialog, int controlId);
// Removes CS_DBLCLKS from the window's class, so fast clicks arrive as presses.
BOOL local_DoubleClickUnavailable(HWND window);

// ---- The other pictures, by control ID ------------------------------------------------

enum class BmpDispatchKind { None, Hardware, Graphics, ColourAdjustment, ModelLogo, SingleBitmap };
struct UiBitmapDispatch {
  BmpDispatchKind kind;
  BOOL buffered;
  BOOL fill;
  bool buttonFace;  // background the button face (else value 0, also the button face)
};
// The entry of a control ID (kind None for an ID without a picture).
UiBitmapDispatch bmp_BitmapDispatch(int controlId);
// The IDs uiBitmap subclasses at WM_INITDIALOG.
bool bmp_IsBitmapSubclassId(int controlId);

// ---- Builders -------------------------------------------------------------------------

// The layout picture of the dialog's current settings (tables above): 5 for
// models of tab design type 1; a failed read of the settings 1 / 3 / 6.
WORD bmp_MakeLayerLayout(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette);
// The printer with its installed options (1187, 1310): 1, 6 (no control,
// settings, device description or DC), 2, 3, 4.
WORD bmp_MakeLayerHardware(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette);
// The colour-mode picture (1285) of the devmode: 1, 3, 6 (no bitmap for the
// settings, or no item list of 270 when automatic), 2, or bmp_LoadBitmap's result.
WORD bmp_MakeLayerGraphics(HINSTANCE instance, HWND window, int controlId, const BYTE* devmode, BmpLayer** layers,
                           HPALETTE* palette);
// A fixed picture: the first word of the control record's type table is its
// bitmap ID (the dialog is asked for its number with 2529). 6 without the
// record or the table.
WORD local_MakeLayerSingleBmp(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette);
// Picture 1 of the device description (the model), one layer at (0, 0): 2, 6 (no DC or picture), 5 (bad picture).
WORD local_MakeLayerModelLogo(HINSTANCE instance, HWND dialog, HWND picture, int controlId, UiData* uiData,
                              BmpLayer** layers, HPALETTE* palette);

// The layout settings of the dialog's current pair: 0, 2 (an argument or the
// sheet data missing), 4 (a setting could not be read).
WORD bmp_GetLayoutOption(const BYTE* devmode, HWND dialog, LayoutOption* out);
// One number setting through the constraint check: 0 read, 1 not available
// now (dimmed, hidden, not available or the check failed), 2, 4.
WORD bmp_GetOptionValue(const BYTE* devmode, HWND dialog, WORD id, DWORD* value);
// The same without the check: 0, 2, 4.
WORD bmp_GetOptionValueNonCheck(const BYTE* devmode, HWND dialog, WORD id, DWORD* value);

// ---- Colour adjustment, margin icons, mixed sizes --------------------------------------

// The sheet's colour-adjustment block (UiData's lccPreview): bitmap 373 and a
// working copy of its header and colour table, rewritten at every paint.
struct LccPreviewBlock {
  HGLOBAL resource;
  const BYTE* bitmap;  // the locked resource: header, colour table, pixels
  DWORD bitmapSize;
  BYTE* working;       // header + colour table
  DWORD workingSize;
};
// Loads bitmap 373 into a new block: 0, 1, 6 (no sheet data), 5 (missing,
// unreadable or without the colour entries 0 to 127), 2; on 5 and 2 the block is released.
WORD bmp_InitLCC(HINSTANCE instance, HWND dialog);
void bmp_EndLCC(HWND dialog);
// The preview of the devmode's colour adjustment (control 1282), one layer
// at (0, 0) and its palette: 1, 3 (1314 unreadable), a range's result, 6 (no
// block, palette or bitmap), 2.
WORD bmp_MakeLayerLCC(HINSTANCE instance, HWND picture, HWND dialog, int controlId, const BYTE* devmode,
                      BmpLayer** layers, HPALETTE* palette);
// One range: its kind's settings read and its entries converted. 1, 6 (no sheet data or block), or the conversion's result.
WORD LCC_Conv(const LccRange* range, const BYTE* devmode, HWND dialog);
// The margin (1199, 1205) or booklet (1508, 1531) icon of the devmode set on
// the control: 0, 3 (a setting unreadable), 1 (no icon for the values), 5 (icon missing).
WORD bmp_DrawMarginIcon(HINSTANCE instance, HWND dialog, const BYTE* devmode, int controlId);

// The mixed-size staple picture (1527) of the dialog's current settings: 1,
// 6 (no control or settings), 3, 2, 5 (a bitmap failed to load; the others drawn).
WORD bmp_MakeLayerMixsizeLayout(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette);
extern const UiBitmapTbl BitmapMixsizeLayoutImage;
