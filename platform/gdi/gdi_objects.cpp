// The GDI object table, stock objects, brushes, pens, palettes, regions,
// system colours and metrics, and the screen settings.
#include "platform/gdi/gdi_private.h"

#include "platform/base/reset.h"
#include "platform/base/winerror.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// Builds the table at compile time in three runs: the 6x6x6 cube at 0 to 215, sixteen extra
// colours at 216 to 231, and greys from 232 to the end. A cube colour sits at 36 * r + 6 * g + b,
// counted in levels, so pure red (5, 0, 0) is entry 180.
constexpr std::array<RGBQUAD, 256> make_system_colours() {
  std::array<RGBQUAD, 256> t{};
  constexpr BYTE levels[6] = {0, 51, 102, 153, 204, 255};
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) t[36 * r + 6 * g + b] = RGBQUAD{levels[b], levels[g], levels[r], 0};
  // Colours the property sheets and the standard controls use, then greys
  // between the cube's levels; none repeats a cube colour.
  constexpr BYTE extra[][3] = {{128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                               {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {128, 128, 128},
                               {240, 240, 240}, {160, 160, 160}, {109, 109, 109}, {227, 227, 227},
                               {105, 105, 105}, {0, 120, 215},   {255, 255, 225}, {212, 208, 200}};
  int i = 216;
  for (const auto& c : extra) t[i++] = RGBQUAD{c[2], c[1], c[0], 0};
  for (int k = 0; i < 256; ++k) {
    BYTE v = static_cast<BYTE>(8 + k * 10);  // 8, 18, ... 238: never a cube level
    if (v % 51 == 0) v = static_cast<BYTE>(v + 1);
    t[i++] = RGBQUAD{v, v, v, 0};
  }
  // White goes last, as on a palette display: with black at 0 and white at 255
  // the index raster operations of black-and-white masks (AND, OR, invert)
  // keep or clear whole pixels.
  std::swap(t[215], t[255]);
  return t;
}
constexpr std::array<RGBQUAD, 256> kSystemColours = make_system_colours();

constexpr COLORREF kDefaultSysColours[25] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225)};

// Everything shared by the functions here, guarded by one mutex. The mutex is not recursive, so
// code that holds it must not call gdi_insert, gdi_get or another function that locks it. The
// objects map owns the objects; stock and sys_brushes hold plain handles into it.
struct State {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, std::shared_ptr<GdiObject>> objects;
  ULONG_PTR next = 0x30000000;
  std::unordered_map<int, HGDIOBJ> stock;
  HGDIOBJ sys_brushes[25] = {};
  COLORREF sys_colours[25];
  int dpi = 96;
  int depth = 32;
  State() { std::memcpy(sys_colours, kDefaultSysColours, sizeof sys_colours); }
};

State& state() {
  // Allocated once and not deleted, so destructors of static data that run at exit can still use
  // the table.
  static State* s = new State;
  return *s;
}

void reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.dpi = 96;
  s.depth = 32;
  std::memcpy(s.sys_colours, kDefaultSysColours, sizeof s.sys_colours);
  // Objects stay: handles held by static data of other modules must stay valid.
}

// The comma expression calls the registration while static data is initialised and then yields
// true; the value itself carries no information.
const bool registered = (zk_platform_register_reset(reset), true);

// Counts the non-empty rectangles in the list, not the shape they form. Two touching rectangles
// that together make one larger rectangle still give COMPLEXREGION.
int region_complexity(const GdiRegion& r) {
  int n = 0;
  for (const RECT& q : r.rects)
    if (q.right > q.left && q.bottom > q.top) ++n;
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void normalise(RECT* r) {
  if (r->left > r->right) std::swap(r->left, r->right);
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
}

}  // namespace

// --- surfaces ----------------------------------------------------------------------
ZkRaster::ZkRaster(int w, int h, int bits)
    : width(w), height(h), bpp(bits), px(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {
  if (bits == 8) table = kSystemColours;
  if (bits == 32) std::fill(px.begin(), px.end(), 0);
}

// Turns a stored pixel into a colour by depth: at 1 bit a non-zero value is white, at 8 bits the
// low byte indexes the raster's own table, and otherwise the pixel already is a COLORREF.
COLORREF ZkRaster::colour_of(std::uint32_t v) const {
  if (bpp == 1) return v ? RGB(255, 255, 255) : RGB(0, 0, 0);
  if (bpp == 8) {
    const RGBQUAD& q = table[v & 0xFF];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return v & 0xFFFFFF;
}

// The inverse of colour_of, exact at 32 bits and nearest match at 8. An 8-bit raster searches its
// own table, so the result means something only together with that table.
std::uint32_t ZkRaster::value_of(COLORREF c) const {
  c &= 0xFFFFFF;
  if (bpp == 32) return c;
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  // The weights add up to 100, so the brightness is compared with 128 without dividing. Pure green
  // gives 255 * 59 = 15045, above 12800, and becomes 1; pure red gives 7650 and becomes 0.
  if (bpp == 1) return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1 : 0;
  std::uint32_t best = 0;
  long best_d = -1;
  for (int i = 0; i < 256; ++i) {
    long dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison lets the lowest index win a tie, and the -1 start makes entry 0 the
    // first candidate. An exact match ends the search, since no distance is below zero.
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

std::span<const RGBQUAD, 256> zk_gdi_system_colours() { return kSystemColours; }

// --- object table ------------------------------------------------------------------
HGDIOBJ gdi_insert(std::shared_ptr<GdiObject> object) {
  (void)registered;
  State& s = state();
  std::lock_guard lock(s.mutex);
  ULONG_PTR v = s.next;
  s.next += 4;
  s.objects.emplace(v, std::move(object));
  return reinterpret_cast<HGDIOBJ>(v);
}

// Returns a shared pointer copied under the lock, so the object outlives a gdi_remove on another
// thread for as long as the caller holds it. The lock covers the lookup, not later access to the
// object's fields.
std::shared_ptr<GdiObject> gdi_get(HGDIOBJ h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.objects.find(reinterpret_cast<ULONG_PTR>(h));
  return it == s.objects.end() ? nullptr : it->second;
}

bool gdi_remove(HGDIOBJ h) {
  // Declared before the lock so that it is destroyed after the lock is released. The object's
  // destructor, if this was the last reference, then runs without the mutex held.
  std::shared_ptr<GdiObject> doomed;
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.objects.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == s.objects.end()) return false;
  doomed = std::move(it->second);
  s.objects.erase(it);
  return true;
}

// Counts live objects of every kind except those marked stock, so the lazily made stock objects
// and system colour brushes do not alter the figure.
size_t zk_gdi_object_count() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  size_t n = 0;
  for (const auto& [h, o] : s.objects)
    if (!o->stock) ++n;
  return n;
}

// Makes each stock object on first request and returns the same handle from then on. The lock is
// dropped while the object is built because gdi_insert takes it too; the second look at the map
// settles a race. An unknown index gives a null handle and leaves the last error to the caller.
HGDIOBJ gdi_stock(int i) {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    auto it = s.stock.find(i);
    if (it != s.stock.end()) return it->second;
  }
  std::shared_ptr<GdiObject> o;
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_shared<GdiBrush>();
    b->style = style;
    b->colour = c;
    return b;
  };
  auto pen = [](UINT style, COLORREF c) {
    auto p = std::make_shared<GdiPen>();
    p->style = style;
    p->colour = c;
    return p;
  };
  switch (i) {
    case WHITE_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: o = brush(BS_NULL, 0); break;
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      auto f = std::make_shared<GdiFont>();
      // In a LOGFONT a positive height is the cell height and a negative one the character height,
      // so 16 and -11 are measured differently.
      f->lf.lfHeight = i == SYSTEM_FONT ? 16 : -11;
      f->lf.lfWeight = i == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      const char16_t* face = i == SYSTEM_FONT ? u"System" : u"MS Shell Dlg";
      for (int k = 0; face[k]; ++k) f->lf.lfFaceName[k] = face[k];
      o = f;
      break;
    }
    case DEFAULT_PALETTE: {
      auto p = std::make_shared<GdiPalette>();
      // The 20 colours Windows reserves: the corners and edge midpoints of the colour cube.
      constexpr BYTE c20[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                   {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                   {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (const auto& c : c20) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      o = p;
      break;
    }
    case 1000: {  // the stock 1x1 monochrome bitmap of fresh memory DCs
      auto b = std::make_shared<GdiBitmap>();
      b->surface = std::make_shared<ZkRaster>(1, 1, 1);
      o = b;
      break;
    }
    default: return nullptr;
  }
  // Must be set before the object enters the table: from then on zk_gdi_object_count may see it,
  // and the flag is what keeps it out of the count and stops DeleteObject from removing it.
  o->stock = true;
  HGDIOBJ h = gdi_insert(o);
  std::lock_guard lock(s.mutex);
  // emplace leaves an existing entry alone, so the first thread's handle stands and the object
  // inserted here is taken out again. The local pointer o keeps that object alive until the lock
  // is gone.
  auto [it, added] = s.stock.emplace(i, h);
  if (!added) {
    s.objects.erase(reinterpret_cast<ULONG_PTR>(h));  // another thread was first
    return it->second;
  }
  return h;
}

HGDIOBJ GetStockObject(int i) {
  // Index 1000 is internal to gdi_stock, so callers of the public function get the same error for
  // it as for an unknown index.
  HGDIOBJ h = i == 1000 ? nullptr : gdi_stock(i);
  if (!h) SetLastError(ERROR_INVALID_PARAMETER);
  return h;
}

// Removes the table's reference; code that still holds a shared pointer keeps the object itself
// alive. DCs and icons are refused as invalid handles, while a stock object reports success and
// stays.
BOOL DeleteObject(HGDIOBJ ho) {
  auto o = gdi_get(ho);
  if (!o || o->kind == GdiKind::dc || o->kind == GdiKind::icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;
  // An object still selected into a DC stays (Windows refuses to delete it too).
  if (o->kind == GdiKind::bitmap && static_cast<GdiBitmap&>(*o).selected_in) return FALSE;
  // The lookup and the removal lock separately, so another thread may delete the handle in
  // between; the loser of that race gets FALSE.
  return gdi_remove(ho) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ h) {
  auto o = gdi_get(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind) {
    case GdiKind::dc: return static_cast<GdiDc&>(*o).type == GdiDc::Type::memory ? OBJ_MEMDC : OBJ_DC;
    case GdiKind::bitmap: return OBJ_BITMAP;
    case GdiKind::brush: return OBJ_BRUSH;
    case GdiKind::pen: return OBJ_PEN;
    case GdiKind::font: return OBJ_FONT;
    case GdiKind::palette: return OBJ_PAL;
    case GdiKind::region: return OBJ_REGION;
    case GdiKind::icon: return 0;
  }
  return 0;
}

// Builds the Windows structure for the object's kind on the stack and passes it to give, which
// applies the buffer rules for all kinds. DCs, regions and icons end in the invalid handle error.
int GetObjectW(HANDLE h, int c, LPVOID pv) {
  auto o = gdi_get(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto give = [&](const void* data, int size) {
    // A null buffer asks for the size needed, whatever c holds.
    if (!pv) return size;
    if (c < size) {
      // A shorter buffer gets the leading part, as GetObject does for BITMAP.
      if (c <= 0) return 0;
      std::memcpy(pv, data, static_cast<size_t>(c));
      return c;
    }
    std::memcpy(pv, data, static_cast<size_t>(size));
    return size;
  };
  switch (o->kind) {
    case GdiKind::bitmap: {
      const ZkRaster& s = *static_cast<GdiBitmap&>(*o).surface;
      BITMAP bm{};
      bm.bmWidth = s.width;
      bm.bmHeight = s.height;
      // Rows are reported as padded to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16
      // = 2 words, or 4 bytes. This describes a Windows bitmap, not the raster's storage, which
      // keeps one element per pixel at every depth.
      bm.bmWidthBytes = ((s.width * s.bpp + 15) / 16) * 2;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(s.bpp);
      return give(&bm, static_cast<int>(sizeof bm));
    }
    case GdiKind::brush: {
      const GdiBrush& b = static_cast<GdiBrush&>(*o);
      // The last field stays 0 even for a pattern brush, since the brush holds a copied raster and
      // no bitmap handle.
      LOGBRUSH lb{b.style, b.colour, 0};
      return give(&lb, static_cast<int>(sizeof lb));
    }
    case GdiKind::pen: {
      const GdiPen& p = static_cast<GdiPen&>(*o);
      LOGPEN lp{p.style, POINT{p.width, 0}, p.colour};
      return give(&lp, static_cast<int>(sizeof lp));
    }
    case GdiKind::font: return give(&static_cast<GdiFont&>(*o).lf, static_cast<int>(sizeof(LOGFONTW)));
    case GdiKind::palette: {
      // A palette reports just its entry count as a 16-bit value; the colours come from
      // GetPaletteEntries.
      WORD n = static_cast<WORD>(static_cast<GdiPalette&>(*o).entries.size());
      return give(&n, 2);
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

// --- brushes and pens --------------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<GdiBrush>();
  b->colour = color;
  return static_cast<HBRUSH>(gdi_insert(b));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  auto bm = gdi_get_as<GdiBitmap>(hbm, GdiKind::bitmap);
  if (!bm) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto b = std::make_shared<GdiBrush>();
  b->style = BS_PATTERN;
  // Copies the whole raster, so drawing into the bitmap or deleting it later does not change the
  // brush.
  b->pattern = std::make_shared<ZkRaster>(*bm->surface);
  return static_cast<HBRUSH>(gdi_insert(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lb->lbStyle == BS_SOLID) return CreateSolidBrush(lb->lbColor);
  // Hands back the shared stock brush rather than a new object. A caller may still pass it to
  // DeleteObject, which returns TRUE and keeps it.
  if (lb->lbStyle == BS_NULL) return static_cast<HBRUSH>(gdi_stock(NULL_BRUSH));
  if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
  SetLastError(ERROR_INVALID_PARAMETER);  // hatched and DIB-pattern brushes are not offered
  return nullptr;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the low four bits select the line style; higher bits are dropped before the range check
  // and are not stored.
  UINT st = static_cast<UINT>(style) & 0x0F;
  if (st > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<GdiPen>();
  p->style = st;
  // Width 0 and negative widths become 1, so GetObjectW reports 1 for a pen created with 0.
  p->width = width < 1 ? 1 : width;
  p->colour = color;
  return static_cast<HPEN>(gdi_insert(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A LOGPEN stores its width in a POINT, of which only x counts.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

// --- palettes ----------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<GdiPalette>();
  // Reads palNumEntries entries from the end of the structure, so the caller's buffer must really
  // hold that many. They are copied, and the buffer may go afterwards.
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(gdi_insert(p));
}

// With a null out it returns the total count and ignores start and count; otherwise it returns how
// many entries were copied.
UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, PALETTEENTRY* out) {
  auto p = gdi_get_as<GdiPalette>(hpal, GdiKind::palette);
  if (!p) return 0;
  UINT n = static_cast<UINT>(p->entries.size());
  if (!out) return n;
  if (start >= n) return 0;
  // The check above guarantees start < n, so the subtraction cannot wrap, and start + count is
  // never formed. With 20 entries, start 18 and count 5, two entries are copied.
  UINT m = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, m, out);
  return m;
}

// Compares squared distances in RGB and keeps the lowest index on a tie. In the stock palette
// RGB(250, 0, 0) gives 13, the pure red entry, at distance 25. A bad handle gives CLR_INVALID.
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  auto p = gdi_get_as<GdiPalette>(h, GdiKind::palette);
  if (!p) return CLR_INVALID;
  UINT best = 0;
  long best_d = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const auto& e = p->entries[i];
    long dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) best_d = d, best = i;
  }
  return best;
}

// --- regions -----------------------------------------------------------------------
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto r = std::make_shared<GdiRegion>();
  RECT q{x1, y1, x2, y2};
  // Corners may come in any order: (10, 10, 0, 0) becomes (0, 0, 10, 10). A rectangle without area
  // is not stored, yet the caller still gets a valid handle to an empty region, usable as a
  // CombineRgn target.
  normalise(&q);
  if (q.right > q.left && q.bottom > q.top) r->rects.push_back(q);
  return static_cast<HRGN>(gdi_insert(r));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

namespace {
// Cuts rectangle a by b into at most four pieces of a outside b.
void subtract(const RECT& a, const RECT& b, std::vector<RECT>* out) {
  RECT i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (i.left >= i.right || i.top >= i.bottom) {
    out->push_back(a);
    return;
  }
  // The top and bottom pieces take a's full width and the side pieces only the rows of the
  // overlap, so pieces never overlap. Cutting (2, 3, 6, 7) out of (0, 0, 10, 10) leaves (0, 0, 10,
  // 3), (0, 7, 10, 10), (0, 3, 2, 7) and (6, 3, 10, 7). If b covers a, nothing is added.
  if (a.top < i.top) out->push_back(RECT{a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out->push_back(RECT{a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out->push_back(RECT{a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out->push_back(RECT{i.right, i.top, a.right, i.bottom});
}

// Cuts the rectangles of b away one after another, each pass working on what the previous one
// left. With an empty b the result is a itself.
std::vector<RECT> minus(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> cur = a;
  for (const RECT& q : b) {
    std::vector<RECT> next;
    for (const RECT& p : cur) subtract(p, q, &next);
    cur = std::move(next);
  }
  return cur;
}

// Tests each pair and keeps overlaps that have area. Rectangles that overlap within one input can
// give overlapping results.
std::vector<RECT> intersect(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out;
  for (const RECT& p : a)
    for (const RECT& q : b) {
      RECT i{std::max(p.left, q.left), std::max(p.top, q.top), std::min(p.right, q.right), std::min(p.bottom, q.bottom)};
      if (i.left < i.right && i.top < i.bottom) out.push_back(i);
    }
  return out;
}
}  // namespace

std::vector<RECT> gdi_rects_intersect(const std::vector<RECT>& a, const std::vector<RECT>& b) { return intersect(a, b); }

// Replaces the contents of dst, which must already be a region, and returns its complexity. For
// RGN_COPY src2 is not looked up, so it may be null. On an error dst keeps its old rectangles.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  auto d = gdi_get_as<GdiRegion>(dst, GdiKind::region);
  auto a = gdi_get_as<GdiRegion>(src1, GdiKind::region);
  auto b = mode == RGN_COPY ? a : gdi_get_as<GdiRegion>(src2, GdiKind::region);
  if (!d || !a || !b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  // The result is collected apart from the operands because dst may be the same region as src1 or
  // src2; writing into it directly would change an input in mid-calculation.
  std::vector<RECT> r;
  switch (mode) {
    case RGN_AND: r = intersect(a->rects, b->rects); break;
    // The lists are simply joined, so overlapping areas are held twice. Code that walks a region's
    // rectangles cannot assume they are disjoint.
    case RGN_OR: r = a->rects, r.insert(r.end(), b->rects.begin(), b->rects.end()); break;
    case RGN_XOR: {
      r = minus(a->rects, b->rects);
      auto other = minus(b->rects, a->rects);
      r.insert(r.end(), other.begin(), other.end());
      break;
    }
    case RGN_DIFF: r = minus(a->rects, b->rects); break;
    case RGN_COPY: r = a->rects; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  d->rects = std::move(r);
  return region_complexity(*d);
}

int GetRgnBox(HRGN h, RECT* out) {
  auto r = gdi_get_as<GdiRegion>(h, GdiKind::region);
  if (!r || !out) return ERROR;
  *out = RECT{0, 0, 0, 0};
  // The first real rectangle must replace the zero box rather than be merged with it: merging (5,
  // 5, 8, 8) would stretch the box to (0, 0, 8, 8). An empty region leaves all zeros and returns
  // NULLREGION.
  bool first = true;
  for (const RECT& q : r->rects) {
    if (q.right <= q.left || q.bottom <= q.top) continue;
    if (first) *out = q, first = false;
    else *out = RECT{std::min(out->left, q.left), std::min(out->top, q.top), std::max(out->right, q.right),
                     std::max(out->bottom, q.bottom)};
  }
  return region_complexity(*r);
}

// Left and top edges belong to a rectangle, right and bottom do not: (0, 0, 10, 10) contains (9,
// 9) but not (10, 10).
BOOL PtInRegion(HRGN h, int x, int y) {
  auto r = gdi_get_as<GdiRegion>(h, GdiKind::region);
  if (!r) return FALSE;
  for (const RECT& q : r->rects)
    if (x >= q.left && x < q.right && y >= q.top && y < q.bottom) return TRUE;
  return FALSE;
}

// --- system colours and metrics, screen settings ------------------------------------
DWORD GetSysColor(int i) {
  // An index out of range gives 0, which is also black, so the result alone does not reveal a bad
  // index.
  if (i < 0 || i >= 25) return 0;
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.sys_colours[i];
}

// Makes one brush per index on first use, with the same unlock, insert and recheck steps as
// gdi_stock.
HBRUSH GetSysColorBrush(int i) {
  if (i < 0 || i >= 25) return nullptr;
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (s.sys_brushes[i]) return static_cast<HBRUSH>(s.sys_brushes[i]);
  }
  auto b = std::make_shared<GdiBrush>();
  b->stock = true;
  // The brush records the index and not the current colour, so zk_gdi_set_sys_color and reset need
  // not touch the cached brushes.
  b->sys_colour = i;
  HGDIOBJ h = gdi_insert(b);
  std::lock_guard lock(s.mutex);
  if (s.sys_brushes[i]) {
    s.objects.erase(reinterpret_cast<ULONG_PTR>(h));
    return static_cast<HBRUSH>(s.sys_brushes[i]);
  }
  s.sys_brushes[i] = h;
  return static_cast<HBRUSH>(h);
}

void zk_gdi_set_sys_color(int i, COLORREF c) {
  if (i < 0 || i >= 25) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sys_colours[i] = c & 0xFFFFFF;
}

// Reads the DPI once, so one call works with one value, and scales some sizes from their 96 DPI
// figures. MulDiv rounds to the nearest integer: 17 at 120 DPI is 21.25 and gives 21. Screen size,
// borders and edges do not scale, and an index not listed gives 0.
int GetSystemMetrics(int i) {
  int dpi = zk_gdi_dpi();
  auto scaled = [&](int v) { return MulDiv(v, dpi, 96); };
  switch (i) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return scaled(17);
    case SM_CYCAPTION: return scaled(22);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return scaled(3);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return scaled(32);
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return scaled(16);
    default: return 0;
  }
}

void zk_gdi_set_dpi(int dpi) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.dpi = dpi > 0 ? dpi : 96;
}

int zk_gdi_dpi() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.dpi;
}

void zk_gdi_set_display_depth(int bits) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Any request other than 8 selects 32, so 16 or 24 also ends up as 32.
  s.depth = bits == 8 ? 8 : 32;
}

int zk_gdi_display_depth() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.depth;
}
