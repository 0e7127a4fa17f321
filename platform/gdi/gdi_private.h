// Inside the gdi area: the objects behind GDI handles and the drawing target
// of a DC.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

#include <memory>
#include <string>
#include <vector>

enum class GdiKind { dc, bitmap, brush, pen, font, palette, region, icon };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;
};

struct GdiBitmap : GdiObject {
  GdiBitmap() : GdiObject(GdiKind::bitmap) {}
  std::shared_ptr<ZkRaster> surface;
  HDC selected_in = nullptr;
};

struct GdiBrush : GdiObject {
  GdiBrush() : GdiObject(GdiKind::brush) {}
  UINT style = BS_SOLID;
  COLORREF colour = 0;
  std::shared_ptr<ZkRaster> pattern;
  int sys_colour = -1;  // a system-colour brush follows the colour setting
};

struct GdiPen : GdiObject {
  GdiPen() : GdiObject(GdiKind::pen) {}
  UINT style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};

struct GdiFont : GdiObject {
  GdiFont() : GdiObject(GdiKind::font) {}
  LOGFONTW lf{};
};

struct GdiPalette : GdiObject {
  GdiPalette() : GdiObject(GdiKind::palette) {}
  std::vector<PALETTEENTRY> entries;
};

// A region is a union of rectangles (they may overlap).
struct GdiRegion : GdiObject {
  GdiRegion() : GdiObject(GdiKind::region) {}
  std::vector<RECT> rects;
};

struct GdiIcon : GdiObject {
  GdiIcon() : GdiObject(GdiKind::icon) {}
  std::shared_ptr<ZkRaster> colour;  // may be null for a mask-only icon
  std::shared_ptr<ZkRaster> mask;    // 1 bit: 1 keeps the destination
  BOOL is_icon = TRUE;
  DWORD hot_x = 0;
  DWORD hot_y = 0;
  UINT resource_id = 0;  // cursors: the resource or stock ID
  bool cursor_only = false;
};

struct DcState {
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bk_mode = OPAQUE;
  UINT align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int map_mode = MM_TEXT;
  int fill_mode = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  POINT viewport{};
  POINT window{};
  POINT brush_org{};
  POINT cur{};
  bool has_clip = false;
  std::vector<RECT> clip;  // device units
};

struct PrinterRecord {
  ZkPrinterDcSetup setup;
  std::vector<std::string> log;
  std::shared_ptr<void> owner;  // an installed printer's opened device (CreateDCW)
};

struct GdiDc : GdiObject {
  enum class Type { memory, display, printer };
  GdiDc() : GdiObject(GdiKind::dc) {}
  Type type = Type::memory;
  HBITMAP bitmap = nullptr;             // memory DCs
  std::shared_ptr<ZkRaster> surface;   // display DCs
  RECT area{};                          // display DCs: the part of the surface
  RECT visible{};                       // display DCs: what may be drawn (within area)
  DcState st;
  std::vector<DcState> saved;
  std::shared_ptr<PrinterRecord> printer;
};

// --- object table ---
HGDIOBJ gdi_insert(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> gdi_get(HGDIOBJ h);
template <class T>
std::shared_ptr<T> gdi_get_as(HGDIOBJ h, GdiKind kind) {
  auto o = gdi_get(h);
  return o && o->kind == kind ? std::static_pointer_cast<T>(o) : nullptr;
}
inline std::shared_ptr<GdiDc> gdi_dc(HDC h) { return gdi_get_as<GdiDc>(h, GdiKind::dc); }
bool gdi_remove(HGDIOBJ h);
HGDIOBJ gdi_stock(int i);

std::vector<RECT> gdi_rects_intersect(const std::vector<RECT>& a, const std::vector<RECT>& b);

// --- drawing target of a DC ---
struct Target {
  ZkRaster* s = nullptr;
  int ox = 0;  // device (0,0) in surface coordinates
  int oy = 0;
  RECT bound{};                // surface coordinates
  std::vector<RECT> clip;      // surface coordinates; empty with has_clip = nothing visible
  bool has_clip = false;
  bool visible(int x, int y) const;
  // Clips a surface-coordinate rectangle to bound (not to the clip list).
  bool clip_to_bound(RECT* r) const;
};
// False for printer DCs (they record instead) and bad handles.
bool gdi_target(const GdiDc& dc, Target* t);
std::shared_ptr<ZkRaster> gdi_dc_surface(const GdiDc& dc);
// Logical to device coordinates.
inline POINT gdi_to_device(const GdiDc& dc, int x, int y) {
  return POINT{x - dc.st.window.x + dc.st.viewport.x, y - dc.st.window.y + dc.st.viewport.y};
}
// A COLORREF (palette-relative forms included) as plain RGB for this DC.
COLORREF gdi_resolve(const GdiDc& dc, COLORREF c);
int gdi_dc_dpi_x(const GdiDc& dc);
int gdi_dc_dpi_y(const GdiDc& dc);
void gdi_record(GdiDc& dc, std::string line);
std::string gdi_hex(COLORREF c);

// --- raster operations ---
std::uint32_t gdi_rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d);
std::uint32_t gdi_rop2(int code, std::uint32_t p, std::uint32_t d);
std::uint32_t gdi_value_mask(int bpp);
// Fills a device rectangle of a DC with a brush under a ROP3 (PATCOPY for FillRect).
bool gdi_fill_device_rect(GdiDc& dc, RECT r, HGDIOBJ brush, std::uint8_t rop3);
// The brush's value at a surface pixel (pattern brushes tile from the brush origin).
struct BrushPaint {
  bool null = true;
  std::uint32_t solid = 0;
  std::shared_ptr<ZkRaster> pattern;  // converted to the target's format
  int org_x = 0;                       // surface coordinates of the pattern origin
  int org_y = 0;
  std::uint32_t at(int x, int y) const;
};
BrushPaint gdi_brush_paint(const GdiDc& dc, const Target& t, HGDIOBJ brush);
// Plots one device pixel with a pen colour under the DC's ROP2.
void gdi_plot(const GdiDc& dc, const Target& t, int dx, int dy, std::uint32_t value);

// --- fonts (gdi_text.cpp) ---
LOGFONTW gdi_dc_font(const GdiDc& dc);
std::shared_ptr<ZkRaster> gdi_dib_to_surface(const BITMAPINFO* bmi, const void* bits, UINT usage, const GdiDc* dc,
                                             int target_bpp, std::string* why);
// A packed DIB (header, colour table, bits) in memory of the given size.
bool gdi_packed_dib(std::span<const std::uint8_t> dib, const BITMAPINFO** bmi, const void** bits);
