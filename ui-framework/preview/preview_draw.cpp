/*
 * Loads bitmap resources into zero-terminated layer lists and draws those lists onto a control or
 * a given DC. A resource's header is checked before its pixels are used; 256-colour pictures are
 * converted through one shared palette and the others are left to GDI. Drawing selects the
 * palette, optionally fills the background, then draws the layers in list order, so later ones lie
 * on top. With buffering this happens in a memory bitmap that is copied over at the end, and the
 * key colour is transparent. Callers own the returned lists and palettes.
 */
#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/preview/preview_background.h"

#include <cstring>
#include <limits>
#include <vector>

#include "platform/base/memory.h"
#include "platform/system/resource.h"

namespace {

// Built byte by byte, so p needs no alignment.
DWORD Read32(const BYTE* p) { return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24; }
WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// A DC with one object selected, put back and deleted on the way out.
struct MemDc {
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  explicit MemDc(HDC like) : dc(CreateCompatibleDC(like)) {}
  bool Select(HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) return false;
    HGDIOBJ was = SelectObject(dc, object);
    if (was == nullptr) return false;
    // Only the first object put out is the DC's own. A second Select gets back the object of the
    // first, which must not be restored at the end.
    if (old == nullptr) old = was;
    return true;
  }
  ~MemDc() {
    if (dc == nullptr) return;
    // The selected bitmap has to leave the DC before its owner can delete it.
    if (old != nullptr) SelectObject(dc, old);
    DeleteDC(dc);
  }
  MemDc(const MemDc&) = delete;
  MemDc& operator=(const MemDc&) = delete;
};

struct OwnedBitmap {
  HBITMAP bitmap = nullptr;
  explicit OwnedBitmap(HBITMAP b) : bitmap(b) {}
  ~OwnedBitmap() {
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
};

// Bytes per DIB row, rounded up to a multiple of four: 5 pixels at 24 bits are 120 bits, which
// gives 16 bytes.
std::size_t Stride(LONG width, WORD bits) {
  return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

// The 256-colour path and the other one share this: make the palette from
// the first 256-colour picture, convert the rest through it.
WORD ConvertThroughPalette(HWND window, const BYTE* dib, std::size_t size, HPALETTE* palette, HBITMAP* bitmap) {
  // A palette passed in is reused, so pictures loaded in turn share the first one's colours. A
  // palette made here goes to the caller, even if the conversion after it fails.
  if (*palette == nullptr) {
    *palette = CreateDIBPalette(dib, size);
    if (*palette == nullptr) return BMP_ERR_MEMORY;
  }
  *bitmap = ConvertDIBToDDB(window, dib, size, dib, size, *palette);
  return *bitmap != nullptr ? BMP_OK : BMP_ERR_OTHER;
}

}  // namespace

BmpLayer* bmp_AllocLayers(std::size_t entries) {
  // The division keeps the byte count below from overflowing.
  if (entries == 0 || entries > std::numeric_limits<std::size_t>::max() / sizeof(BmpLayer)) return nullptr;
  // GPTR zero-fills the block, so unused entries have a null bitmap and end the list. Callers ask
  // for one entry more than they have layers.
  return static_cast<BmpLayer*>(GlobalAlloc(GPTR, entries * sizeof(BmpLayer)));
}

WORD bmp_FreeBitmap(BmpLayer* layers) {
  if (layers == nullptr) return 1;
  // The list stores no count: the walk ends at the first null bitmap, so layers must be packed
  // without gaps.
  for (BmpLayer* l = layers; l->bitmap != nullptr; ++l) DeleteObject(l->bitmap);
  GlobalFree(layers);
  return 0;
}

bool bmp_CheckDib(const BYTE* dib, std::size_t size, BmpDibInfo* out) {
  BmpDibInfo info;
  if (!bmp_CheckDibHeader(dib, size, &info)) return false;
  // The header check has already ensured bitsOffset <= size, so the subtraction cannot wrap.
  if (info.bitsSize > size - info.bitsOffset) return false;
  if (out != nullptr) *out = info;
  return true;
}

// Accepts uncompressed single-plane DIBs whose header and colour table fit into size. It computes
// bitsSize but does not require the rows to be present; bmp_CheckDib adds that.
bool bmp_CheckDibHeader(const BYTE* dib, std::size_t size, BmpDibInfo* out) {
  if (dib == nullptr || size < 40) return false;
  const DWORD headerSize = Read32(dib);
  if (headerSize < 40 || headerSize > size) return false;
  BmpDibInfo info;
  info.width = static_cast<LONG>(Read32(dib + 4));
  info.height = static_cast<LONG>(Read32(dib + 8));
  const WORD planes = Read16(dib + 12);
  info.bitCount = Read16(dib + 14);
  const DWORD compression = Read32(dib + 16);
  const DWORD clrUsed = Read32(dib + 32);
  if (planes != 1 || compression != BI_RGB) return false;
  if (info.width <= 0 || info.width > BMP_DIB_MAX_SIDE) return false;
  // A negative height means rows stored top-down. The limits also keep the negation further down
  // within range.
  if (info.height == 0 || info.height < -BMP_DIB_MAX_SIDE || info.height > BMP_DIB_MAX_SIDE) return false;
  switch (info.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (clrUsed != 0) {
    // A table may not have more colours than the pixels can index: at most 16 for 4 bits and 256
    // for 8 bits.
    if (clrUsed > 256 || (info.bitCount <= 8 && clrUsed > (DWORD{1} << info.bitCount))) return false;
    info.colours = clrUsed;
  } else {
    // A count of zero means the full table for 1, 4 and 8 bits, and no table for deeper pixels.
    info.colours = info.bitCount == 1 ? 2 : info.bitCount == 4 ? 16 : info.bitCount == 8 ? 256 : 0;
  }
  // An 8-bit picture with a shorter table, such as 16 colours, does not take the palette path.
  info.palettePath = info.colours == 256 && info.bitCount == 8;
  info.tableOffset = headerSize;
  // A 40-byte header with 256 colours puts the pixels at 40 + 1024 = 1064.
  info.bitsOffset = info.tableOffset + std::size_t{info.colours} * 4;
  if (info.bitsOffset > size) return false;
  const std::size_t rows = static_cast<std::size_t>(info.height < 0 ? -info.height : info.height);
  info.bitsSize = Stride(info.width, info.bitCount) * rows;
  if (out != nullptr) *out = info;
  return true;
}

const BYTE* LoadBitmapResource(HINSTANCE instance, UINT bitmapId, HGLOBAL* resource, DWORD* size) {
  // Cleared first, so each failure return leaves null and 0 behind.
  if (resource != nullptr) *resource = nullptr;
  if (size != nullptr) *size = 0;
  HRSRC info = FindResourceW(instance, MAKEINTRESOURCEW(bitmapId), RT_BITMAP);
  if (info == nullptr) return nullptr;
  HGLOBAL data = LoadResource(instance, info);
  if (data == nullptr) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  if (bytes == nullptr) return nullptr;
  if (resource != nullptr) *resource = data;
  if (size != nullptr) *size = SizeofResource(instance, info);
  return bytes;
}

// Resources live as long as their module: nothing to give back.
void UnloadBitmapResource(HGLOBAL) {}

HPALETTE CreateDIBPalette(const BYTE* dib, std::size_t size) {
  BmpDibInfo info;
  if (!bmp_CheckDibHeader(dib, size, &info) || info.colours == 0) return nullptr;
  // LOGPALETTE declares a single entry, so the real number of colours needs a larger block.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * info.colours);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(info.colours);
  for (DWORD i = 0; i < info.colours; ++i) {
    const BYTE* q = dib + info.tableOffset + 4 * std::size_t{i};
    // The DIB table stores blue, green, red; PALETTEENTRY wants red first.
    lp->palPalEntry[i] = PALETTEENTRY{q[2], q[1], q[0], 0};
  }
  return CreatePalette(lp);
}

// Takes the size and colour table from header and the pixels from bits, which may be the same DIB.
// Returns a bitmap the caller owns, or null.
HBITMAP ConvertDIBToDDB(HWND window, const BYTE* header, std::size_t headerSize, const BYTE* bits,
                        std::size_t bitsSize, HPALETTE palette) {
  BmpDibInfo described, source;
  // The header needs only its header and colour table: the rows are the bits DIB's.
  if (!bmp_CheckDibHeader(header, headerSize, &described) || !bmp_CheckDib(bits, bitsSize, &source)) return nullptr;
  // The header's rows must be the pixels' rows.
  if (described.width != source.width || described.height != source.height || described.bitCount != source.bitCount)
    return nullptr;
  HDC windowDc = GetDC(window);
  if (windowDc == nullptr) return nullptr;
  HBITMAP result = nullptr;
  {
    // The inner scope deletes this DC before the window DC it was made from is released.
    MemDc mem(windowDc);
    HPALETTE oldPalette = nullptr;
    if (mem.dc != nullptr) {
      if (palette != nullptr) {
        // Selected and realized before SetDIBits, which maps the DIB's colours through the DC's
        // palette.
        oldPalette = SelectPalette(mem.dc, palette, FALSE);
        RealizePalette(mem.dc);
      }
      const LONG rows = described.height < 0 ? -described.height : described.height;
      HBITMAP b = CreateCompatibleBitmap(windowDc, described.width, rows);
      if (b != nullptr) {
        std::vector<BYTE> info(described.bitsOffset);
        std::memcpy(info.data(), header, described.bitsOffset);
        // SetDIBits returns the number of rows set; fewer than asked counts as failure and the
        // bitmap is dropped.
        if (SetDIBits(mem.dc, b, 0, static_cast<UINT>(rows), bits + source.bitsOffset,
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS) == rows)
          result = b;
        else
          DeleteObject(b);
      }
      // Takes the caller's palette out of the DC again, since a palette should not stay selected
      // when its owner deletes it.
      if (oldPalette != nullptr) SelectPalette(mem.dc, oldPalette, FALSE);
    }
  }
  ReleaseDC(window, windowDc);
  return result;
}

// Checks the resource first, then picks the route: 256-colour pictures go through the shared
// palette, the others through LoadBitmapW, which leaves *palette alone. On success the caller owns
// *bitmap.
WORD bmp_LoadBitmap(HINSTANCE instance, HWND window, UINT bitmapId, HPALETTE* palette, HBITMAP* bitmap) {
  if (instance == nullptr || palette == nullptr || bitmap == nullptr) return BMP_ERR_ARGUMENT;
  *bitmap = nullptr;
  HGLOBAL resource = nullptr;
  DWORD size = 0;
  const BYTE* dib = LoadBitmapResource(instance, bitmapId, &resource, &size);
  if (dib == nullptr) return BMP_ERR_BITMAP;
  BmpDibInfo info;
  WORD result;
  if (!bmp_CheckDib(dib, size, &info)) {
    result = BMP_ERR_BITMAP;
  } else if (info.palettePath) {
    result = ConvertThroughPalette(window, dib, size, palette, bitmap);
  } else {
    *bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(bitmapId));
    result = *bitmap != nullptr ? BMP_OK : BMP_ERR_OTHER;
  }
  UnloadBitmapResource(resource);
  return result;
}

// Does the same as bmp_LoadBitmap for a DIB already in memory. Here size limits all reads, so it
// must be the real length of the buffer.
WORD bmp_CreateDIBitmap(HINSTANCE instance, HWND window, const BYTE* dib, std::size_t size, HPALETTE* palette,
                        HBITMAP* bitmap) {
  if (instance == nullptr || dib == nullptr || palette == nullptr || bitmap == nullptr) return BMP_ERR_ARGUMENT;
  *bitmap = nullptr;
  BmpDibInfo info;
  if (!bmp_CheckDib(dib, size, &info)) return BMP_ERR_BITMAP;
  if (info.palettePath) return ConvertThroughPalette(window, dib, size, palette, bitmap);
  HDC dc = GetDC(window);
  if (dc == nullptr) return BMP_ERR_OTHER;
  std::vector<BYTE> header(info.bitsOffset);
  std::memcpy(header.data(), dib, info.bitsOffset);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(header.data());
  *bitmap = CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, dib + info.bitsOffset, bmi, DIB_RGB_COLORS);
  ReleaseDC(window, dc);
  return *bitmap != nullptr ? BMP_OK : BMP_ERR_OTHER;
}

WORD bmp_MakeLayerSingleBmp_BmpCtl(HINSTANCE instance, HWND dialog, int controlId, UINT bitmapId, BmpLayer** layers,
                                   HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  HWND control = GetDlgItem(dialog, controlId);
  if (control == nullptr || bitmapId == 0) return BMP_ERR_OTHER;
  // One entry for the picture and one that stays zero to end the list.
  BmpLayer* list = bmp_AllocLayers(2);
  if (list == nullptr) return BMP_ERR_MEMORY;
  HBITMAP bitmap = nullptr;
  const WORD result = bmp_LoadBitmap(instance, control, bitmapId, palette, &bitmap);
  if (result != BMP_OK) {
    // No bitmap has been stored yet, so this frees only the list's memory.
    bmp_FreeBitmap(list);
    return result;
  }
  list[0] = BmpLayer{bitmap, 0, 0};
  *layers = list;
  return BMP_OK;
}

// ---- Composition -------------------------------------------------------------------

BOOL bmp_IsSpecialBitCount(HDC dc, HBITMAP bitmap, const BITMAP*) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With no bit buffer and a zero bit count, GetDIBits only fills in the header, which tells the
  // bitmap's own depth.
  if (GetDIBits(dc, bitmap, 0, 1, nullptr, &info, DIB_RGB_COLORS) == 0) return FALSE;
  return info.bmiHeader.biBitCount == 16 || info.bmiHeader.biBitCount == 32;
}

// Reads colour as 8-bit indexes with their colour table, turns each pixel that is not the white
// index into black, and writes the rows to bitmap8.
BOOL bmp_ChangeToMonochrome(HDC workDc, HBITMAP bitmap8, const BITMAP* d, HDC, HBITMAP colour) {
  if (d == nullptr || d->bmWidth <= 0 || d->bmHeight <= 0) return FALSE;
  std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi->bmiHeader.biWidth = d->bmWidth;
  bmi->bmiHeader.biHeight = d->bmHeight;
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = 8;
  bmi->bmiHeader.biCompression = BI_RGB;
  const std::size_t stride = Stride(d->bmWidth, 8);
  std::vector<BYTE> pixels(stride * static_cast<std::size_t>(d->bmHeight));
  const UINT rows = static_cast<UINT>(d->bmHeight);
  if (GetDIBits(workDc, colour, 0, rows, pixels.data(), bmi, DIB_RGB_COLORS) != static_cast<int>(rows)) return FALSE;
  int white = -1, black = -1;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = bmi->bmiColors[i];
    const DWORD v = DWORD{q.rgbRed} << 16 | DWORD{q.rgbGreen} << 8 | q.rgbBlue;
    if (white < 0 && v == 0x00FFFFFF) white = i;
    if (black < 0 && v == 0) black = i;
  }
  // Needs exact white and black in the table; a near match is not accepted.
  if (white < 0 || black < 0) return FALSE;
  for (BYTE& p : pixels)
    if (p != white) p = static_cast<BYTE>(black);
  return SetDIBits(workDc, bitmap8, 0, rows, pixels.data(), bmi, DIB_RGB_COLORS) == static_cast<int>(rows);
}

// Fills maskDc with white where the layer has the key colour and black elsewhere. maskDc must
// already hold a colour bitmap of the layer's size, because the work bitmap is made compatible
// with it.
BOOL bmp_DrawMask(HDC maskDc, HBITMAP bitmap, const BITMAP* d) {
  if (maskDc == nullptr || bitmap == nullptr || d == nullptr) return FALSE;
  const RECT all{0, 0, d->bmWidth, d->bmHeight};
  // Bitmaps before their DCs: a DC gives its bitmap back before the bitmap is deleted.
  OwnedBitmap workBitmap(CreateCompatibleBitmap(maskDc, d->bmWidth, d->bmHeight));
  MemDc work(maskDc);
  if (!work.Select(workBitmap.bitmap)) return FALSE;
  HBRUSH magenta = CreateSolidBrush(BMP_KEY_COLOUR);
  if (magenta == nullptr) return FALSE;
  const bool filled = FillRect(work.dc, &all, magenta) != 0;
  DeleteObject(magenta);
  // Inverting the key first makes the XOR below give all ones on equal pixels. With a key of
  // FF00FF the work colour is 00FF00: a key pixel gives FFFFFF, a black pixel 00FF00.
  if (!filled || !PatBlt(work.dc, 0, 0, d->bmWidth, d->bmHeight, DSTINVERT)) return FALSE;
  {
    MemDc layer(maskDc);
    if (!layer.Select(bitmap)) return FALSE;
    if (!BitBlt(work.dc, 0, 0, d->bmWidth, d->bmHeight, layer.dc, 0, 0, SRCINVERT)) return FALSE;
  }
  // White exactly where the layer was magenta.
  if (bmp_IsSpecialBitCount(work.dc, workBitmap.bitmap, d)) {
    // A colour-to-monochrome copy of deep pixels is not exact on every
    // display: reduce them through 8 bits to pure black and white instead.
    OwnedBitmap bits8(CreateBitmap(d->bmWidth, d->bmHeight, 1, 8, nullptr));
    if (bits8.bitmap == nullptr) return FALSE;
    MemDc colour(maskDc);
    if (!bmp_ChangeToMonochrome(work.dc, bits8.bitmap, d, colour.dc, workBitmap.bitmap)) return FALSE;
    MemDc reduced(maskDc);
    if (!reduced.Select(bits8.bitmap)) return FALSE;
    return BitBlt(maskDc, 0, 0, d->bmWidth, d->bmHeight, reduced.dc, 0, 0, SRCCOPY);
  }
  HDC fresh = CreateCompatibleDC(nullptr);
  if (fresh == nullptr) return FALSE;
  // A new memory DC holds a monochrome 1x1 bitmap, so a bitmap compatible with it is monochrome
  // too.
  OwnedBitmap monoBitmap(CreateCompatibleBitmap(fresh, d->bmWidth, d->bmHeight));
  DeleteDC(fresh);
  MemDc mono(nullptr);
  if (!mono.Select(monoBitmap.bitmap)) return FALSE;
  // In a colour-to-monochrome copy, pixels of the source DC's background colour, white by default,
  // become white and the rest black.
  if (!BitBlt(mono.dc, 0, 0, d->bmWidth, d->bmHeight, work.dc, 0, 0, SRCCOPY)) return FALSE;
  return BitBlt(maskDc, 0, 0, d->bmWidth, d->bmHeight, mono.dc, 0, 0, SRCCOPY);
}

BOOL bmp_DrawParts(HINSTANCE, HDC dc, BmpLayer* layer, HPALETTE, BOOL transparent) {
  if (dc == nullptr || layer == nullptr || layer->bitmap == nullptr) return FALSE;
  BITMAP d{};
  if (GetObjectW(layer->bitmap, sizeof d, &d) == 0) return FALSE;
  // The opaque case copies the whole rectangle, key colour included.
  if (!transparent) {
    MemDc src(dc);
    if (!src.Select(layer->bitmap)) return FALSE;
    return BitBlt(dc, layer->x, layer->y, d.bmWidth, d.bmHeight, src.dc, 0, 0, SRCCOPY);
  }
  OwnedBitmap maskBitmap(CreateCompatibleBitmap(dc, d.bmWidth, d.bmHeight));
  MemDc mask(dc);
  if (!mask.Select(maskBitmap.bitmap)) return FALSE;
  if (!bmp_DrawMask(mask.dc, layer->bitmap, &d)) return FALSE;
  // White mask pixels keep the target and black ones clear it, leaving a black hole in the
  // picture's shape for the final OR to fill.
  if (!BitBlt(dc, layer->x, layer->y, d.bmWidth, d.bmHeight, mask.dc, 0, 0, SRCAND)) return FALSE;
  if (!PatBlt(mask.dc, 0, 0, d.bmWidth, d.bmHeight, DSTINVERT)) return FALSE;
  MemDc src(dc);
  if (!src.Select(layer->bitmap)) return FALSE;
  if (!BitBlt(src.dc, 0, 0, d.bmWidth, d.bmHeight, mask.dc, 0, 0, SRCAND)) return FALSE;
  return BitBlt(dc, layer->x, layer->y, d.bmWidth, d.bmHeight, src.dc, 0, 0, SRCPAINT);
}

// Fills rect with the pattern bitmap if background asks for it, otherwise with the control's saved
// background, or with the button face when there is none.
BOOL bmp_ClearWindow(HINSTANCE instance, HWND window, HDC dc, const RECT* rect, COLORREF background,
                     HPALETTE palette) {
  if (dc == nullptr || rect == nullptr) return FALSE;
  HBRUSH brush = nullptr;
  HBITMAP pattern = nullptr;
  if (background == BMP_BACKGROUND_PATTERN) {
    // A copy of the handle: if loading creates a palette for the pattern, it is deleted here and
    // the caller's stays untouched.
    HPALETTE own = palette;
    if (bmp_LoadBitmap(instance, window, BMP_PATTERN_BITMAP_ID, &own, &pattern) != BMP_OK) {
      if (own != palette && own != nullptr) DeleteObject(own);
      return FALSE;
    }
    if (own != palette && own != nullptr) DeleteObject(own);
    brush = CreatePatternBrush(pattern);
  } else if (bmp_CopyControlBackground(window, dc, rect)) {
    return TRUE;  // the newer build's saved background of the control
  } else {
    brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  }
  const BOOL ok = brush != nullptr && FillRect(dc, rect, brush) != 0;
  if (brush != nullptr) DeleteObject(brush);
  if (pattern != nullptr) DeleteObject(pattern);
  return ok;
}

// Draws a layer list into any DC. A null palette skips palette handling; otherwise it is selected
// for the drawing and the old one put back on the way out.
WORD bmp_DrawLayerOnSpecifiedDC(HINSTANCE instance, HWND window, HDC target, const RECT* rect, BmpLayer* layers,
                                HPALETTE palette, BOOL buffered, BOOL fill, COLORREF background) {
  if (instance == nullptr || target == nullptr || rect == nullptr || layers == nullptr) return BMP_ERR_ARGUMENT;
  HPALETTE oldPalette = nullptr;
  if (palette != nullptr) {
    oldPalette = SelectPalette(target, palette, FALSE);
    if (oldPalette == nullptr) return BMP_ERR_OTHER;
    RealizePalette(target);
  }
  WORD result = BMP_OK;
  HDC surface = target;
  HDC buffer = nullptr;
  HBITMAP bufferBitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  if (buffered) {
    buffer = CreateCompatibleDC(target);
    // Sized by right and bottom, not by width and height, so layers keep their target coordinates.
    // For a rect of 10,20 to 110,70 the buffer is 110 by 70, and the 100 by 50 part at 10,20 is
    // copied out.
    bufferBitmap = buffer != nullptr ? CreateCompatibleBitmap(target, rect->right, rect->bottom) : nullptr;
    oldBitmap = bufferBitmap != nullptr ? SelectObject(buffer, bufferBitmap) : nullptr;
    if (oldBitmap == nullptr) {
      if (bufferBitmap != nullptr) DeleteObject(bufferBitmap);
      if (buffer != nullptr) DeleteDC(buffer);
      if (oldPalette != nullptr) SelectPalette(target, oldPalette, FALSE);
      return BMP_ERR_OTHER;
    }
    surface = buffer;
  }
  if (fill && !bmp_ClearWindow(instance, window, surface, rect, background, palette)) result = BMP_ERR_OTHER;
  if (result == BMP_OK) {
    for (BmpLayer* l = layers; l->bitmap != nullptr; ++l) {
      // buffered doubles as the transparency flag: without a buffer each layer is copied opaque,
      // which avoids the mask steps on the visible surface.
      if (!bmp_DrawParts(instance, surface, l, palette, buffered)) {
        result = BMP_ERR_OTHER;
        break;
      }
    }
  }
  if (buffered) {
    // Copied even after a failure: what was drawn shows.
    if (!BitBlt(target, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, buffer, rect->left,
                rect->top, SRCCOPY))
      result = BMP_ERR_OTHER;
    // The order matters: the bitmap must be out of the DC before it can be deleted.
    SelectObject(buffer, oldBitmap);
    DeleteObject(bufferBitmap);
    DeleteDC(buffer);
  }
  if (oldPalette != nullptr) SelectPalette(target, oldPalette, FALSE);
  return result;
}

WORD bmp_DrawLayer(HINSTANCE instance, HWND window, BmpLayer* layers, HPALETTE palette, BOOL buffered, BOOL fill,
                   COLORREF background) {
  if (instance == nullptr || window == nullptr || layers == nullptr) return BMP_ERR_ARGUMENT;
  // The newer build keeps what lay under the picture before it first draws.
  if (uiData_IsNewerBuild(uiGetUiData(GetParent(window)))) bmp_SaveControlBackground(window, 0, 0);
  HDC dc = GetDC(window);
  if (dc == nullptr) return BMP_ERR_OTHER;
  RECT client{};
  // Starts as an error, so a failing GetClientRect is reported.
  WORD result = BMP_ERR_OTHER;
  if (GetClientRect(window, &client))
    result = bmp_DrawLayerOnSpecifiedDC(instance, window, dc, &client, layers, palette, buffered, fill, background);
  ReleaseDC(window, dc);
  return result;
}

WORD bmp_SendWmPaintMsg(HWND dialog, int controlId) {
  HWND control = GetDlgItem(dialog, controlId);
  if (control == nullptr) return BMP_ERR_OTHER;
  // Only marks the control for repainting; WM_PAINT comes later through the message loop, and
  // FALSE skips the background erase.
  InvalidateRect(control, nullptr, FALSE);
  return BMP_OK;
}

WORD bmp_LoadLayoutParts(HINSTANCE builder, HINSTANCE bitmaps, HWND window, const LayoutParts& parts,
                         BmpLayer** layers, HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  // Parts beyond LAYOUT_PARTS_MAX are ignored.
  const std::size_t count = parts.count < LAYOUT_PARTS_MAX ? parts.count : LAYOUT_PARTS_MAX;
  BmpLayer* list = bmp_AllocLayers(count + 1);
  if (list == nullptr) return BMP_ERR_MEMORY;
  WORD result = BMP_OK;
  std::size_t added = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const LayoutPart& p = parts.part[i];
    if (p.id == 0) continue;
    // Sources 1 and 3 load from builder, any other value from bitmaps.
    HINSTANCE from = p.source == 1 || p.source == 3 ? builder : bitmaps;
    HBITMAP bitmap = nullptr;
    // A resource ID has 16 bits, so a larger one would be cut to some other bitmap's ID. A failed
    // part is skipped and the rest still load, so the caller can get BMP_ERR_BITMAP together with
    // a usable list.
    if (p.id > 0xFFFF || bmp_LoadBitmap(from, window, p.id, palette, &bitmap) != BMP_OK) {
      result = BMP_ERR_BITMAP;
      continue;
    }
    // Packed by its own counter, since a gap would end the list early: with part IDs 5, 0, 7 the
    // layers land in entries 0 and 1.
    list[added++] = BmpLayer{bitmap, p.x, p.y};
  }
  // With no layers, *layers stays null; the result is still BMP_OK when all the part IDs were 0.
  if (added == 0) {
    bmp_FreeBitmap(list);
    return result;
  }
  *layers = list;
  return result;
}
