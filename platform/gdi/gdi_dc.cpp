// Device contexts: creation, selected objects, attributes, saved states,
// clipping, device capabilities, and the recording printer DC.
#include "platform/gdi/gdi_private.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/base/codepage.h"
#include "platform/gdi/gdi_printer_open.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The raster shared by the display DCs that CreateDCW makes. The pointer lives on the heap and is
// never freed, so it stays usable while other static objects are being destroyed. Read or replace
// it only while holding screen_mutex().
std::shared_ptr<ZkRaster>& screen_surface() {
  static auto* s = new std::shared_ptr<ZkRaster>;
  return *s;
}
std::mutex& screen_mutex() {
  static auto* m = new std::mutex;
  return *m;
}

// Run by every function here that creates a DC. Stock handles fill the slots, so the first
// SelectObject of a brush, pen or font has a real old handle to return, and null can keep meaning
// failure.
void init_state(DcState* st) {
  *st = DcState{};
  st->brush = gdi_stock(WHITE_BRUSH);
  st->pen = gdi_stock(BLACK_PEN);
  st->font = gdi_stock(SYSTEM_FONT);
  st->palette = static_cast<HPALETTE>(gdi_stock(DEFAULT_PALETTE));
}

HDC insert_dc(std::shared_ptr<GdiDc> dc) { return static_cast<HDC>(gdi_insert(std::move(dc))); }

// The returned shared pointer keeps the DC alive for the length of the call, even if its handle is
// removed meanwhile. On a bad handle the last error is already set, so callers only choose their
// own failure value.
std::shared_ptr<GdiDc> dc_or_fail(HDC h) {
  auto dc = gdi_dc(h);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

bool is_display_name(LPCWSTR s) { return s && u16_ieq(u16_view(s), u"DISPLAY"); }

}  // namespace

// The top byte, which marks palette colours, is masked off. COLORREF holds red in the low byte, so
// pure red prints as 0x0000FF.
std::string gdi_hex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c & 0xFFFFFFu));
  return buf;
}

// Does nothing on screen and memory DCs, so callers may record without checking. Those that test
// dc.printer first only save themselves building the string.
void gdi_record(GdiDc& dc, std::string line) {
  if (dc.printer) dc.printer->log.push_back(std::move(line));
}

// A memory DC has no pixels of its own: they belong to the selected bitmap, looked up by handle on
// each call so that a new selection takes effect at once. Null means there is nothing to draw on.
std::shared_ptr<ZkRaster> gdi_dc_surface(const GdiDc& dc) {
  if (dc.type == GdiDc::Type::memory) {
    auto bm = gdi_get_as<GdiBitmap>(dc.bitmap, GdiKind::bitmap);
    return bm ? bm->surface : nullptr;
  }
  return dc.surface;
}

// Takes surface coordinates, with right and bottom exclusive. An empty clip list hides everything
// when has_clip is set, and nothing when it is not.
bool Target::visible(int x, int y) const {
  if (x < bound.left || x >= bound.right || y < bound.top || y >= bound.bottom) return false;
  if (!has_clip) return true;
  for (const RECT& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Trims the rectangle in place. When it returns false nothing is left, and the rectangle may be
// inverted, so it must not be used.
bool Target::clip_to_bound(RECT* r) const {
  r->left = std::max(r->left, bound.left);
  r->top = std::max(r->top, bound.top);
  r->right = std::min(r->right, bound.right);
  r->bottom = std::min(r->bottom, bound.bottom);
  return r->left < r->right && r->top < r->bottom;
}

// Translates a DC into surface terms for drawing: the raster, the DC's origin on it, the drawable
// bounds and the clip. It returns false for printers, whose calls are only recorded, and for DCs
// without a surface.
bool gdi_target(const GdiDc& dc, Target* t) {
  if (dc.type == GdiDc::Type::printer) return false;
  auto s = gdi_dc_surface(dc);
  if (!s) return false;
  // A plain pointer without ownership: it is valid only while the DC or its selected bitmap keeps
  // the raster alive.
  t->s = s.get();
  if (dc.type == GdiDc::Type::memory) {
    t->ox = t->oy = 0;
    t->bound = RECT{0, 0, s->width, s->height};
  } else {
    t->ox = dc.area.left;
    t->oy = dc.area.top;
    // The bounds are the overlap of surface, area and visible part, while the origin stays at the
    // area's corner. With area.left 100 and visible.left 120, drawing starts at 120 but x 0 still
    // means 100.
    t->bound = RECT{std::max<LONG>({0, dc.area.left, dc.visible.left}), std::max<LONG>({0, dc.area.top, dc.visible.top}),
                    std::min<LONG>({s->width, dc.area.right, dc.visible.right}),
                    std::min<LONG>({s->height, dc.area.bottom, dc.visible.bottom})};
  }
  t->has_clip = dc.st.has_clip;
  t->clip.clear();
  // The stored clip is relative to the DC's origin and is shifted here: a clip edge at 2 with ox
  // 100 becomes 102 on the surface.
  for (const RECT& r : dc.st.clip) t->clip.push_back(RECT{r.left + t->ox, r.top + t->oy, r.right + t->ox, r.bottom + t->oy});
  return true;
}

int gdi_dc_dpi_x(const GdiDc& dc) { return dc.printer ? dc.printer->setup.dpi_x : zk_gdi_dpi(); }
int gdi_dc_dpi_y(const GdiDc& dc) { return dc.printer ? dc.printer->setup.dpi_y : zk_gdi_dpi(); }

// Turns any COLORREF into plain RGB. The top byte selects the form: 1 is an index into the DC's
// palette, 2 asks for the nearest palette colour, and for anything else the byte is simply
// dropped.
COLORREF gdi_resolve(const GdiDc& dc, COLORREF c) {
  if ((c >> 24) == 0x01) {
    auto pal = gdi_get_as<GdiPalette>(dc.st.palette, GdiKind::palette);
    WORD i = static_cast<WORD>(c & 0xFFFF);
    if (pal && i < pal->entries.size()) {
      const auto& e = pal->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    // An index past the end, or a palette handle that no longer resolves, gives black.
    return 0;
  }
  if ((c >> 24) == 0x02) {
    // Palette-relative: the nearest colour of the DC's palette.
    auto pal = gdi_get_as<GdiPalette>(dc.st.palette, GdiKind::palette);
    // The default palette is left out, so without a palette of its own the DC keeps the exact
    // colour. The check for entries has to come first, because the index found below is used
    // without a further test.
    if (pal && !pal->entries.empty() && dc.st.palette != gdi_stock(DEFAULT_PALETTE)) {
      UINT i = GetNearestPaletteIndex(dc.st.palette, c & 0xFFFFFF);
      const auto& e = pal->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
  }
  return c & 0xFFFFFF;
}

// Wraps a part of an existing raster in a display DC. The DC shares ownership of the raster, and
// without a visible rectangle the whole area can be drawn on.
HDC zk_gdi_surface_dc(std::shared_ptr<ZkRaster> surface, const RECT& area, const RECT* visible) {
  auto dc = std::make_shared<GdiDc>();
  dc->type = GdiDc::Type::display;
  dc->surface = std::move(surface);
  dc->area = area;
  dc->visible = visible ? *visible : area;
  init_state(&dc->st);
  return insert_dc(dc);
}

namespace {
// Null until an opener is registered, and until then CreateDCW refuses printer names. Atomic, so
// registering and reading may happen on different threads.
std::atomic<ZkPrinterDcOpener> g_printer_opener{nullptr};
}  // namespace

void zk_gdi_set_printer_opener(ZkPrinterDcOpener opener) { g_printer_opener = opener; }

// "DISPLAY" is accepted as the driver, or as the device when the driver is null. Any other
// combination is treated as a request for a printer, which needs a null driver and a non-empty
// device name.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* pdm) {
  if (!is_display_name(driver) && !(driver == nullptr && is_display_name(device))) {
    // A printer by name (no driver name): its rendering library through the
    // registered opener, its escapes to that library.
    ZkPrinterDcOpener opener = g_printer_opener;
    ZkOpenedPrinterDc opened;
    if (driver != nullptr || device == nullptr || *device == 0 || opener == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // No error code is set at this point when the opener fails.
    if (!opener(u16_view(device), pdm, &opened)) return nullptr;
    ZkPrinterDcSetup setup;
    setup.receiver = std::move(opened.escape);
    HDC dc = zk_printer_dc_create(setup);
    // The owner moves into the DC's printer record, so what the opener returned lives as long as
    // that record. This can only follow creation, because the record does not exist earlier.
    if (auto made = gdi_dc(dc)) made->printer->owner = std::move(opened.owner);
    return dc;
  }
  std::shared_ptr<ZkRaster> s;
  {
    // The lock covers both the check and the replacement, so two threads cannot each create a
    // screen.
    std::lock_guard lock(screen_mutex());
    auto& screen = screen_surface();
    // A changed display depth starts a fresh raster. DCs made earlier share ownership of the old
    // one and go on drawing there.
    if (!screen || screen->bpp != zk_gdi_display_depth())
      screen = std::make_shared<ZkRaster>(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                           zk_gdi_display_depth());
    s = screen;
  }
  return zk_gdi_surface_dc(s, RECT{0, 0, s->width, s->height});
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void* pdm) {
  // Names in the process code page; an 8-bit devmode is not converted (no caller passes one).
  std::u16string d, v;
  if ((driver && !zk_acp_to_u16(driver, &d)) || (device && !zk_acp_to_u16(device, &v))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (pdm != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Null has to stay null. An empty driver string would count as a given driver, and CreateDCW
  // would then refuse a printer that is named by device alone.
  return CreateDCW(driver ? d.c_str() : nullptr, device ? v.c_str() : nullptr, nullptr, nullptr);
}

// The argument is only checked for validity; nothing is taken from it. The new DC starts with a
// stock bitmap, so callers select their own bitmap to get the size and depth they want.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc) {
    auto base = dc_or_fail(hdc);
    if (!base) return nullptr;
  }
  auto dc = std::make_shared<GdiDc>();
  dc->type = GdiDc::Type::memory;
  dc->bitmap = static_cast<HBITMAP>(gdi_stock(1000));
  init_state(&dc->st);
  return insert_dc(dc);
}

BOOL DeleteDC(HDC hdc) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  if (dc->type == GdiDc::Type::memory) {
    auto bm = gdi_get_as<GdiBitmap>(dc->bitmap, GdiKind::bitmap);
    // Releases the bitmap from this DC so that it can be selected elsewhere or deleted. Stock
    // bitmaps are skipped because their selection is not tracked.
    if (bm && !bm->stock) bm->selected_in = nullptr;
  }
  gdi_remove(hdc);
  return TRUE;
}

// A printer DC has no raster. The setup is copied into its record, and from then on drawing calls
// leave text lines in the log instead of pixels.
HDC zk_printer_dc_create(const ZkPrinterDcSetup& setup) {
  auto dc = std::make_shared<GdiDc>();
  dc->type = GdiDc::Type::printer;
  dc->printer = std::make_shared<PrinterRecord>();
  dc->printer->setup = setup;
  init_state(&dc->st);
  return insert_dc(dc);
}

// Returns a copy, so later drawing does not change it. A bad handle or a DC that is no printer
// gives an empty list and leaves the last error alone.
std::vector<std::string> zk_printer_dc_log(HDC hdc) {
  auto dc = gdi_dc(hdc);
  return dc && dc->printer ? dc->printer->log : std::vector<std::string>{};
}

// Dispatches on the object's kind and returns the handle it replaces, which the caller needs to
// restore the DC later. Regions are the exception: they yield a region type instead of a handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = dc_or_fail(hdc);
  auto o = gdi_get(h);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case GdiKind::bitmap: {
      if (dc->type != GdiDc::Type::memory) return nullptr;
      auto& bm = static_cast<GdiBitmap&>(*o);
      // Selecting a bitmap again into the DC that already holds it is allowed.
      if (!bm.stock && bm.selected_in && bm.selected_in != hdc) return nullptr;  // one DC at a time
      old = dc->bitmap;
      // The previous bitmap is released before the new one is marked. If both are the same, the
      // reverse order would clear the mark just set, and the bitmap would look free while still
      // selected.
      if (auto prev = gdi_get_as<GdiBitmap>(old, GdiKind::bitmap); prev && !prev->stock) prev->selected_in = nullptr;
      if (!bm.stock) bm.selected_in = hdc;
      dc->bitmap = static_cast<HBITMAP>(h);
      return old;
    }
    case GdiKind::brush: old = dc->st.brush, dc->st.brush = h; break;
    case GdiKind::pen: old = dc->st.pen, dc->st.pen = h; break;
    case GdiKind::font: {
      old = dc->st.font, dc->st.font = h;
      const LOGFONTW& lf = static_cast<GdiFont&>(*o).lf;
      // A face name may fill its array without a terminator, so its length is bounded by
      // LF_FACESIZE.
      if (dc->printer)
        gdi_record(*dc, "SelectFont face=\"" + u16_to_utf8(std::u16string_view(lf.lfFaceName, u16_nlen(lf.lfFaceName, LF_FACESIZE))) +
                            "\" h=" + std::to_string(lf.lfHeight) + " w=" + std::to_string(lf.lfWidth) +
                            " esc=" + std::to_string(lf.lfEscapement) + " weight=" + std::to_string(lf.lfWeight) +
                            " italic=" + std::to_string(lf.lfItalic));
      break;
    }
    case GdiKind::region: {
      int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(r));
    }
    // Palettes end up here as well: they go through SelectPalette.
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return dc->type == GdiDc::Type::memory ? dc->bitmap : nullptr;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_PEN: return dc->st.pen;
    case OBJ_FONT: return dc->st.font;
    case OBJ_PAL: return dc->st.palette;
    default: return nullptr;
  }
}

// Returns the new depth of the stack, which also serves as the absolute level for RestoreDC. Only
// the state block is saved; a memory DC's bitmap lies outside it and is not rolled back.
int SaveDC(HDC hdc) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  gdi_record(*dc, "SaveDC");
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int n) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // With three saved states, -1 gives index 2 and 1 gives index 0. Zero becomes -1 and is refused,
  // like anything beyond the stack.
  int index = n < 0 ? count + n : n - 1;  // -1 is the latest state
  if (index < 0 || index >= count) return FALSE;
  dc->st = dc->saved[static_cast<size_t>(index)];
  // Drops the restored state and all saved after it: restoring level 1 of 3 leaves the stack
  // empty.
  dc->saved.resize(static_cast<size_t>(index));
  gdi_record(*dc, "RestoreDC " + std::to_string(n));
  return TRUE;
}

// Generates a setter that returns the old value and its getter. Both answer `fail` on a bad
// handle, and the label has to be a std::string so that the number can be appended to it.
#define ZK_DC_ATTR(type, setter, getter, field, fail, label)   \
  type setter(HDC hdc, type v) {                                 \
    auto dc = dc_or_fail(hdc);                                   \
    if (!dc) return fail;                                        \
    type old = dc->st.field;                                     \
    dc->st.field = v;                                            \
    if (dc->printer) gdi_record(*dc, label + std::to_string(v)); \
    return old;                                                  \
  }                                                              \
  type getter(HDC hdc) {                                         \
    auto dc = dc_or_fail(hdc);                                   \
    return dc ? dc->st.field : fail;                             \
  }

// The failure value has to lie outside the valid settings. Zero serves for background mode and
// ROP2, but it is a real text alignment (left, top), hence GDI_ERROR there.
ZK_DC_ATTR(int, SetBkMode, GetBkMode, bk_mode, 0, std::string("SetBkMode "))
ZK_DC_ATTR(UINT, SetTextAlign, GetTextAlign, align, GDI_ERROR, std::string("SetTextAlign "))
ZK_DC_ATTR(int, SetROP2, GetROP2, rop2, 0, std::string("SetROP2 "))
#undef ZK_DC_ATTR

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.text;
  // Stored as given, palette marker included. It is turned into RGB only when gdi_resolve is
  // called, so a palette selected later still counts.
  dc->st.text = c;
  gdi_record(*dc, "SetTextColor " + gdi_hex(c));
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  auto dc = dc_or_fail(hdc);
  return dc ? dc->st.text : CLR_INVALID;
}
// Besides filling behind text, this colour decides which pixels turn white when the DC is the
// source of a copy to a monochrome bitmap.
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.bk;
  dc->st.bk = c;
  gdi_record(*dc, "SetBkColor " + gdi_hex(c));
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  auto dc = dc_or_fail(hdc);
  return dc ? dc->st.bk : CLR_INVALID;
}

int SetMapMode(HDC hdc, int mode) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return 0;
  // With MM_TEXT as the only mode, logical and device units differ by an offset alone, and
  // GetClipBox relies on that when it converts back.
  if (mode != MM_TEXT) {
    SetLastError(ERROR_INVALID_PARAMETER);  // scaled mapping modes are not offered
    return 0;
  }
  int old = dc->st.map_mode;
  dc->st.map_mode = mode;
  gdi_record(*dc, "SetMapMode " + std::to_string(mode));
  return old;
}
int GetMapMode(HDC hdc) {
  auto dc = dc_or_fail(hdc);
  return dc ? dc->st.map_mode : 0;
}

// An unknown mode returns 0 and leaves the setting unchanged. Unlike most setters here, this one
// adds nothing to the printer log.
int SetPolyFillMode(HDC hdc, int mode) {
  auto dc = dc_or_fail(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  int old = dc->st.fill_mode;
  dc->st.fill_mode = mode;
  return old;
}

int SetStretchBltMode(HDC hdc, int mode) {
  auto dc = dc_or_fail(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->st.stretch_mode;
  dc->st.stretch_mode = mode;
  return old;
}

namespace {
// Shared body of the origin and position setters; the member pointer picks the field. The old
// value is copied out before it is overwritten, and a null label, as for the brush origin, means
// the call is not recorded.
BOOL set_point(HDC hdc, POINT DcState::*field, int x, int y, POINT* old, const char* label) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.*field;
  dc->st.*field = POINT{x, y};
  if (label) gdi_record(*dc, std::string(label) + " " + std::to_string(x) + " " + std::to_string(y));
  return TRUE;
}
BOOL get_point(HDC hdc, POINT DcState::*field, POINT* out) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}
}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  return set_point(hdc, &DcState::viewport, x, y, old, "SetViewportOrgEx");
}
BOOL GetViewportOrgEx(HDC hdc, POINT* out) { return get_point(hdc, &DcState::viewport, out); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) { return set_point(hdc, &DcState::window, x, y, old, "SetWindowOrgEx"); }
BOOL GetWindowOrgEx(HDC hdc, POINT* out) { return get_point(hdc, &DcState::window, out); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) { return set_point(hdc, &DcState::brush_org, x, y, old, nullptr); }
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) { return set_point(hdc, &DcState::cur, x, y, old, "MoveToEx"); }

// --- clipping ----------------------------------------------------------------------
int SelectClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return ERROR;
  // A null region removes clipping altogether. That is the opposite of an empty region, which
  // keeps has_clip set and lets nothing through.
  if (!hrgn) {
    dc->st.has_clip = false;
    dc->st.clip.clear();
    gdi_record(*dc, "SelectClipRgn none");
    return SIMPLEREGION;
  }
  auto r = gdi_get_as<GdiRegion>(hrgn, GdiKind::region);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  dc->st.has_clip = true;
  // The rectangles are copied, so the caller may delete the region straight away. They are taken
  // as device coordinates, without applying the window or viewport origin.
  dc->st.clip = r->rects;
  if (dc->printer) {
    std::string line = "SelectClipRgn";
    for (const RECT& q : r->rects)
      line += " (" + std::to_string(q.left) + "," + std::to_string(q.top) + "," + std::to_string(q.right) + "," +
              std::to_string(q.bottom) + ")";
    gdi_record(*dc, line);
  }
  return r->rects.empty() ? NULLREGION : r->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return ERROR;
  // Unlike SelectClipRgn, this takes logical coordinates, so both corners are converted before
  // they meet the stored device clip.
  POINT a = gdi_to_device(*dc, left, top), b = gdi_to_device(*dc, right, bottom);
  std::vector<RECT> box{RECT{a.x, a.y, b.x, b.y}};
  if (!dc->st.has_clip) {
    Target t;
    // Without a clip, the DC's own bounds are the starting point, shifted back to its origin:
    // bound.left 120 with ox 100 is stored as 20. A DC without a target, such as a printer, takes
    // the box as it is.
    if (gdi_target(*dc, &t)) dc->st.clip = gdi_rects_intersect(box, {RECT{t.bound.left - t.ox, t.bound.top - t.oy, t.bound.right - t.ox, t.bound.bottom - t.oy}});
    else dc->st.clip = box;
  } else {
    dc->st.clip = gdi_rects_intersect(dc->st.clip, box);
  }
  // Set even when the result is empty. Otherwise an empty intersection would read as "no clip" and
  // open the whole DC.
  dc->st.has_clip = true;
  return dc->st.clip.empty() ? NULLREGION : dc->st.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Reports one rectangle around everything that can be drawn. Printers use their page size as the
// outer limit, and the result is SIMPLEREGION even when the clip has several parts.
int GetClipBox(HDC hdc, RECT* out) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !out) return ERROR;
  Target t;
  RECT box{0, 0, 0, 0};
  if (gdi_target(*dc, &t)) box = RECT{t.bound.left - t.ox, t.bound.top - t.oy, t.bound.right - t.ox, t.bound.bottom - t.oy};
  else if (dc->printer) box = RECT{0, 0, dc->printer->setup.width, dc->printer->setup.height};
  if (dc->st.has_clip) {
    auto in = gdi_rects_intersect(dc->st.clip, {box});
    if (in.empty()) {
      *out = RECT{0, 0, 0, 0};
      return NULLREGION;
    }
    // The first piece seeds the union. Starting from an empty rectangle would drag the box to the
    // origin.
    box = in[0];
    for (const RECT& q : in)
      box = RECT{std::min(box.left, q.left), std::min(box.top, q.top), std::max(box.right, q.right), std::max(box.bottom, q.bottom)};
  }
  // Back to logical units.
  box.left += dc->st.window.x - dc->st.viewport.x;
  // Logical is device plus window minus viewport: with a viewport origin of 10 and window 0,
  // device 10 becomes logical 0.
  box.right += dc->st.window.x - dc->st.viewport.x;
  box.top += dc->st.window.y - dc->st.viewport.y;
  box.bottom += dc->st.window.y - dc->st.viewport.y;
  *out = box;
  return SIMPLEREGION;
}

// --- palettes on a DC ----------------------------------------------------------------
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
  auto dc = dc_or_fail(hdc);
  // Null and non-palette handles are refused before anything changes. The third argument is
  // ignored, since there is no foreground or background distinction here.
  if (!dc || !gdi_get_as<GdiPalette>(pal, GdiKind::palette)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HPALETTE old = dc->st.palette;
  dc->st.palette = pal;
  return old;
}

UINT RealizePalette(HDC hdc) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return GDI_ERROR;
  auto pal = gdi_get_as<GdiPalette>(dc->st.palette, GdiKind::palette);
  // A true-colour screen has no system palette to map into: every entry counts as realised.
  return pal ? static_cast<UINT>(pal->entries.size()) : 0;
}

// --- device capabilities ---------------------------------------------------------------
int GetDeviceCaps(HDC hdc, int index) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return 0;
  // Printer values come from the setup given at creation; indexes that are not listed answer 0.
  if (dc->printer) {
    const ZkPrinterDcSetup& p = dc->printer->setup;
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZRES: return p.width;
      case VERTRES: return p.height;
      // Millimetres are pixels * 25.4 / dpi, scaled by ten to stay in integers: 4960 pixels at 600
      // dpi give 4960 * 254 / 6000, rounded to 210.
      case HORZSIZE: return MulDiv(p.width, 254, p.dpi_x * 10);
      case VERTSIZE: return MulDiv(p.height, 254, p.dpi_y * 10);
      case LOGPIXELSX: return p.dpi_x;
      case LOGPIXELSY: return p.dpi_y;
      case BITSPIXEL: return 24;
      case PLANES: return 1;
      case NUMCOLORS: return -1;
      case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
      // The full sheet is the printable width plus the unprintable margin on both sides, which are
      // taken to be equal.
      case PHYSICALWIDTH: return p.width + 2 * p.offset_x;
      case PHYSICALHEIGHT: return p.height + 2 * p.offset_y;
      case PHYSICALOFFSETX: return p.offset_x;
      case PHYSICALOFFSETY: return p.offset_y;
      default: return 0;
    }
  }
  // Screen and memory DCs share these answers, so a memory DC reports the display's depth even
  // when its own bitmap has another.
  int dpi = zk_gdi_dpi(), depth = zk_gdi_display_depth();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case HORZSIZE: return MulDiv(GetSystemMetrics(SM_CXSCREEN), 254, dpi * 10);
    case VERTSIZE: return MulDiv(GetSystemMetrics(SM_CYSCREEN), 254, dpi * 10);
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case BITSPIXEL: return depth;
    case PLANES: return 1;
    // Only an 8-bit display counts as a palette device, with 20 reserved colours out of 256.
    // Deeper ones report -1, meaning too many to count, and zero for the palette sizes.
    case NUMCOLORS: return depth == 8 ? 20 : -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | (depth == 8 ? RC_PALETTE : 0);
    case SIZEPALETTE: return depth == 8 ? 256 : 0;
    case NUMRESERVED: return depth == 8 ? 20 : 0;
    case COLORRES: return depth == 8 ? 18 : 24;
    default: return 0;
  }
}

// --- printing ------------------------------------------------------------------------
int ExtEscape(HDC hdc, int escape, int cb_in, LPCSTR in, int cb_out, LPSTR out) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return -1;
  // A null buffer is fine only with length 0. Negative lengths have to be stopped here, because
  // the casts to size_t below would turn them into huge spans.
  if (cb_in < 0 || cb_out < 0 || (cb_in > 0 && !in) || (cb_out > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!dc->printer) return 0;  // the screen supports no escape
  int answer = 0;
  // Without a receiver the answer stays 0, which means the escape is not supported.
  if (dc->printer->setup.receiver)
    answer = dc->printer->setup.receiver(
        escape, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(in), static_cast<size_t>(cb_in)),
        std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out), static_cast<size_t>(cb_out)));
  char buf[96];
  // At their longest the texts and numbers take well under 96 characters. The line is written
  // after the receiver has run, so that it can include the answer.
  std::snprintf(buf, sizeof buf, "ExtEscape 0x%04X in=%d out=%d -> %d", static_cast<unsigned>(escape), cb_in, cb_out,
                answer);
  gdi_record(*dc, buf);
  return answer;
}

namespace {
// Common body of the document and page calls: it records the line and returns 1 for success. It
// keeps no job state, so the order of StartDoc, StartPage, EndPage and EndDoc is up to the caller
// and shows only in the log.
int printer_call(HDC hdc, const std::string& what) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return -1;
  if (!dc->printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  gdi_record(*dc, what);
  return 1;
}
}  // namespace

int StartDocW(HDC hdc, const DOCINFOW* di) {
  // A missing DOCINFO or document name is logged as an empty pair of quotes.
  return printer_call(hdc, "StartDoc \"" + (di && di->lpszDocName ? u16_to_utf8(di->lpszDocName) : std::string()) + "\"");
}
int EndDoc(HDC hdc) { return printer_call(hdc, "EndDoc"); }
int StartPage(HDC hdc) { return printer_call(hdc, "StartPage"); }
int EndPage(HDC hdc) { return printer_call(hdc, "EndPage"); }
int AbortDoc(HDC hdc) { return printer_call(hdc, "AbortDoc"); }
