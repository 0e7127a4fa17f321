// The layer stack of the preview pictures: a list of bitmaps with their
// places, composed bottom-up into a picture control, optionally through an
// off-screen buffer in which magenta (255, 0, 255) is transparent; and the
// loading of layers from the resource file and from the device description's
// packed DIBs.
//
// Result codes of every builder and drawing call of the pictures:
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "ui-framework/preview/preview_layout.h"

inline constexpr WORD BMP_OK = 0;
inline constexpr WORD BMP_ERR_ARGUMENT = 1;
inline constexpr WORD BMP_ERR_MEMORY = 2;
inline constexpr WORD BMP_ERR_SETTING = 3;
inline constexpr WORD BMP_ERR_DDD = 4;
inline constexpr WORD BMP_ERR_BITMAP = 5;
inline constexpr WORD BMP_ERR_OTHER = 6;

// Background value of kind 3: the tiled pattern bitmap instead of the button face.
inline constexpr COLORREF BMP_BACKGROUND_PATTERN = 0x808000;
inline constexpr UINT BMP_PATTERN_BITMAP_ID = 374;
inline constexpr COLORREF BMP_KEY_COLOUR = RGB(255, 0, 255);

// One layer; a list ends with an entry whose bitmap is 0. The list owns its bitmaps.
struct BmpLayer {
  HBITMAP bitmap;
  std::int32_t x;
  std::int32_t y;
};

// A zero-filled list with room for `entries` entries (the terminator included); null without memory.
BmpLayer* bmp_AllocLayers(std::size_t entries);
// Deletes every bitmap up to the terminator and frees the list: 0, 1 without a list.
WORD bmp_FreeBitmap(BmpLayer* layers);

// ---- Packed DIBs (outside bytes: every size and offset is checked) -------------------
struct BmpDibInfo {
  LONG width = 0;
  LONG height = 0;          // as stored (negative: top-down)
  WORD bitCount = 0;
  DWORD colours = 0;        // colour-table entries: biClrUsed, or 2/16/256 for 1/4/8 bits when 0
  std::size_t tableOffset = 0;
  std::size_t bitsOffset = 0;
  std::size_t bitsSize = 0;
  bool palettePath = false; // 256 colours: converted through the picture's palette
};
// Largest picture side the previews take.
inline constexpr LONG BMP_DIB_MAX_SIDE = 4096;
// False unless the bytes hold a whole uncompressed DIB: a 40-byte or longer
// header inside the bytes, 1 plane, 1/4/8/16/24/32 bits, at most 2^bits (and
// 256) colours, the table and every row inside the bytes.
bool bmp_CheckDib(const BYTE* dib, std::size_t size, BmpDibInfo* out);
// The same for the header and colour table alone (a working copy whose rows are another DIB's).
bool bmp_CheckDibHeader(const BYTE* dib, std::size_t size, BmpDibInfo* out);

// The locked RT_BITMAP resource (null when missing) and its length.
const BYTE* LoadBitmapResource(HINSTANCE instance, UINT bitmapId, HGLOBAL* resource, DWORD* size);
void UnloadBitmapResource(HGLOBAL resource);

// A palette of the DIB's colour table (version 0x300, flags 0); 0 for a DIB without one.
HPALETTE CreateDIBPalette(const BYTE* dib, std::size_t size);
// A bitmap compatible with the window's DC, of the pixels of `bits` (after its
// own header and table) described by the header and table of `header`.
HBITMAP ConvertDIBToDDB(HWND window, const BYTE* header, std::size_t headerSize, const BYTE* bits,
                        std::size_t bitsSize, HPALETTE palette);

// A resource bitmap: 0 / 2 / 5 (missing or unreadable) / 6 / 1. 256-colour
// bitmaps go through *palette, made from the first one's colour table.
WORD bmp_LoadBitmap(HINSTANCE instance, HWND window, UINT bitmapId, HPALETTE* palette, HBITMAP* bitmap);
// The same for a DIB in memory (pictures of the device description): 0 / 2 / 5 (bad DIB) / 6 / 1.
WORD bmp_CreateDIBitmap(HINSTANCE instance, HWND window, const BYTE* dib, std::size_t size, HPALETTE* palette,
                        HBITMAP* bitmap);

// A one-layer list at (0, 0) of a resource bitmap: 6 without the control or
// the ID, 2 without memory, else bmp_LoadBitmap's result.
WORD bmp_MakeLayerSingleBmp_BmpCtl(HINSTANCE instance, HWND dialog, int controlId, UINT bitmapId, BmpLayer** layers,
                                   HPALETTE* palette);

// ---- Composition -------------------------------------------------------------------
// Into the window's client area: 0, 6, or 1 without instance, window or list.
WORD bmp_DrawLayer(HINSTANCE instance, HWND window, BmpLayer* layers, HPALETTE palette, BOOL buffered, BOOL fill,
                   COLORREF background);
// Into any DC's rectangle (the stamp preview draws into a bitmap). The buffer
// is copied to the target even after a failed fill or layer.
WORD bmp_DrawLayerOnSpecifiedDC(HINSTANCE instance, HWND window, HDC target, const RECT* rect, BmpLayer* layers,
                                HPALETTE palette, BOOL buffered, BOOL fill, COLORREF background);
// One layer: opaque SRCCOPY, or with magenta transparent (mask AND, the layer
// cleared under the mask, OR). The transparent path changes the layer bitmap.
BOOL bmp_DrawParts(HINSTANCE instance, HDC dc, BmpLayer* layer, HPALETTE palette, BOOL transparent);
// The mask of a layer into maskDc: white where the layer is magenta, black elsewhere.
BOOL bmp_DrawMask(HDC maskDc, HBITMAP bitmap, const BITMAP* description);
// 1 for a bitmap of 16 or 32 bits per pixel.
BOOL bmp_IsSpecialBitCount(HDC dc, HBITMAP bitmap, const BITMAP* description);
// The colour bitmap's pixels, read as 8 bits, into the 8-bit bitmap as pure
// white where they are white and black elsewhere.
BOOL bmp_ChangeToMonochrome(HDC workDc, HBITMAP bitmap8, const BITMAP* description, HDC colourDc, HBITMAP colour);
// The background: the tiled bitmap 374 for BMP_BACKGROUND_PATTERN, the button face for any other value.
BOOL bmp_ClearWindow(HINSTANCE instance, HWND window, HDC dc, const RECT* rect, COLORREF background,
                     HPALETTE palette);
// Invalidates the control without erasing: 0, 6 when the control is missing.
WORD bmp_SendWmPaintMsg(HWND dialog, int controlId);

// The layers of a parts list, in order: parts with bitmap ID 0 add nothing;
// source 1 and 3 load from `builder`, others from `bitmaps`. A part whose
// bitmap fails to load is left out and the result becomes 5. *layers is 0
// when no layer was added (the result tells why).
WORD bmp_LoadLayoutParts(HINSTANCE builder, HINSTANCE bitmaps, HWND window, const LayoutParts& parts,
                         BmpLayer** layers, HPALETTE* palette);
