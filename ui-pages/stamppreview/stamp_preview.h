// The stamp preview (Stamp tab control 1451, the new-stamp and edit-stamp
// dialogs' 1453 and 1470): a small sheet of paper with the stamp drawn on it
// as it will print, scaled from the printer's resolution to the picture,
// every copy placed by the printing path's layout and clipped to the paper.
//
// Two steps: stamp_PreviewBase (settings -> paper, palette, colour, font and
// pen) and stamp_PreviewCopies (the measured text box -> every copy's text
// point and frame), both pure; then the painter uiStampDraw.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "ui-framework/data/uidata.h"

// The settings the preview reads, by the types it requires.
struct StampPreviewSettings {
  SHORT orientation = 1;         // 7 (type 2): 1 portrait
  SHORT resolution = 600;        // 20 (type 2)
  const WCHAR* name = nullptr;   // 297 (type 6)
  const WCHAR* text = nullptr;   // 299 (type 6)
  COLORREF freeColour = 0;       // 301
  WORD frame = 0;                // 302 (type 3): 0 none, 1 rectangle, 2 circle
  WORD position = 0;             // 303 (type 3)
  DWORD height = 0;              // 306 (type 10), points
  DWORD weight = 400;            // 307 (type 10)
  BYTE italic = 0;               // 308 (type 8)
  LONG angle = 0;                // 311 (type 10), tenths of a degree
  DWORD width = 0;               // 319 (type 10), points
  BYTE light = 0;                // 1287 (type 1)
  BYTE tile = 0;                 // 1288 (type 1)
};

inline constexpr UINT STAMP_PAPER_LANDSCAPE = 529;
inline constexpr UINT STAMP_PAPER_PORTRAIT = 530;
inline constexpr int STAMP_PALETTE_SIZE = 16;
inline constexpr int STAMP_COLOUR_FREE = 7;
inline constexpr int STAMP_COLOUR_FREE_LIGHT = 15;
// The stamp colour names its palette entry (0x01000000 | index): a
// palette-relative RGB (0x02000000 | index) would name the colour nearest to
// RGB(index, 0, 0), i.e. black, whatever the stamp's colour.
inline constexpr COLORREF STAMP_PALETTE_ENTRY = 0x01000000;
// The picture shows 7.952756 inches of page width in 106 pixels.
inline constexpr double STAMP_PAGE_INCHES = 7.952756;
inline constexpr double STAMP_PAGE_PIXELS = 106.0;

struct StampPreviewBase {
  // The paper.
  UINT paperBitmap = 0;
  POINT bitmapAt{};
  float origin[2] = {};  // the paper rectangle the stamp is laid out on and clipped to
  float size[2] = {};
  // The palette (every entry PC_NOCOLLAPSE) and the stamp's entry.
  PALETTEENTRY palette[STAMP_PALETTE_SIZE] = {};
  int colourIndex = STAMP_COLOUR_FREE;
  COLORREF colour = 0;  // the palette entry
  double scale = 0;
  // The font (lfFaceName etc. from the stamp font) and the frame pen.
  LONG fontHeight = 0;  // negative: character height
  LONG fontWidth = 0;
  LONG escapement = 0;
  LONG weight = 0;
  BYTE italic = 0;
  LONG penWidth = 1;
};

// The seven standard stamp colours (the settings core's table).
bool stamp_StandardColours(COLORREF (&out)[7]);

// From the settings: false for a resolution that is not positive or a
// frame kind other than 0, 1 and 2. grey: the sheet shows colours as grey.
bool stamp_PreviewBase(const StampPreviewSettings& s, bool grey, StampPreviewBase* out);

// The font of the preview from the stamp font's LOGFONT.
LOGFONTW stamp_PreviewFont(const StampPreviewBase& base, const LOGFONTW& stampFont);

// Every copy of the stamp.
struct StampCopy {
  POINT text{};         // TextOutW's point (paper origin added, truncated)
  POINT corner[4] = {}; // rectangle frame: the four corners in order
  RECT ellipse{};       // circle frame: the bounding rectangle
};
struct StampLayout {
  float box[2] = {};       // the stamp box: the text box, or the frame
  float textOffset[2] = {};
  std::vector<StampCopy> copies;
};
// Copies above this are not drawn (a tiny stamp tiled over a huge page).
inline constexpr LONG STAMP_PREVIEW_MAX_COPIES = 65536;

// The frame box of a text box (pen width p): rectangle (w x 1.2 + p, h x 1.2 + p),
// circle both sides sqrt(w^2 + h^2) + 2p. False for another frame kind.
bool uiStamp_FrameBox(WORD frame, float textWidth, float textHeight, LONG pen, float* width, float* height);

// From the measured text box: false when the layout fails (also for more
// copies than STAMP_PREVIEW_MAX_COPIES). An empty layout (nothing to place) is true with no copies.
bool stamp_PreviewCopies(const StampPreviewBase& base, const StampPreviewSettings& s, float textWidth,
                         float textHeight, StampLayout* out);

// ---- In a sheet ------------------------------------------------------------------------

// The display procedure of 1451, 1453 and 1470 (WM_INITDIALOG subclasses the
// picture by uiStampDraw; activation, display updates and WM_PAINT of 1470
// invalidate it). Returns 0.
LRESULT uiStampPreview(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable);
// The previews' window procedure: paints at WM_PAINT, then hands every
// message on to the saved procedure (a failed paint is not handed on: 0).
LRESULT uiStampDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The settings of the dialog's current devmode with the types the preview
// requires: false when one has another type or cannot be read.
bool stamp_ReadSettings(const BYTE* devmode, const BYTE* printerData, StampPreviewSettings* out);
// The palette and the stamp colour of the devmode (grey when the sheet shows grey). 1 / 0.
BOOL uiStamp_GetColorPalette(const BYTE* devmode, UiData* uiData, COLORREF* colour, HPALETTE* palette);
// The button face, then the paper bitmap (buffered, with fill). 1 / 0.
BOOL uiStamp_DrawPaper(HINSTANCE instance, HWND window, HDC dc, const RECT* rect, SHORT orientation,
                       COLORREF background);
