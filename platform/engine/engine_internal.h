// The engine's own side of its objects: what lies behind each public
// structure a driver sees, shared by the engine's modules and its host.
// Every public object is the first member of its engine object, so the
// engine turns the pointer a driver hands back into its own object.
#pragma once

#include "platform/engine/ddi.h"
#include "platform/engine/engine.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct ZkEngDevice;
struct ZkFontFace;

// --- paths ---------------------------------------------------------------------------
struct ZkPathRun {
  bool bezier = false;
  std::vector<POINTFIX> points;
};
struct ZkSubpath {
  POINTFIX start{};
  std::vector<ZkPathRun> runs;
  bool closed = false;
};
struct ZkPath {
  PATHOBJ po{};  // first member
  std::vector<ZkSubpath> subpaths;
  std::size_t enum_sub = 0;
  std::size_t enum_run = 0;
  std::vector<POINTFIX> enum_points;
};
// Recomputes fl (PO_BEZIERS, PO_ALL_INTEGERS; PO_ELLIPSE is kept) and cCurves.
void zk_path_update(ZkPath* path);
inline ZkPath* zk_path(PATHOBJ* ppo) { return reinterpret_cast<ZkPath*>(ppo); }
// A straight polygon of a path (curves flattened to within a quarter pixel), in device 28.4.
std::vector<std::vector<POINTFIX>> zk_path_flatten(const ZkPath& path);

// --- regions and clips -------------------------------------------------------------------
// A region as bands of rectangles, top to bottom, left to right, none overlapping.
using ZkRegion = std::vector<RECTL>;
// The pixels whose centres lie inside the path by the fill rule, within limit.
ZkRegion zk_region_from_path(const ZkPath& path, bool winding, const RECTL& limit);
ZkRegion zk_region_intersect(const ZkRegion& region, const RECTL& rect);
RECTL zk_region_bounds(const ZkRegion& region);

struct ZkClip {
  CLIPOBJ co{};  // first member
  ZkRegion region;
  std::unique_ptr<ZkPath> path;  // the path a complex clip was made from
  std::size_t enum_next = 0;
  std::size_t enum_limit = 0;
};
inline ZkClip* zk_clip(CLIPOBJ* pco) { return reinterpret_cast<ZkClip*>(pco); }

// --- palettes and colour translation -------------------------------------------------------
struct ZkPalette {
  ULONG mode = PAL_BGR;
  std::vector<ULONG> colors;   // PAL_INDEXED: 0x00RRGGBB, blue in the low byte
  ULONG masks[3] = {0, 0, 0};  // PAL_BITFIELDS: red, green, blue
};
// A palette by handle; null when there is none.
const ZkPalette* zk_palette_get(HPALETTE hpal);

struct ZkXlate {
  XLATEOBJ xo{};  // first member
  ZkPalette src;
  ZkPalette dst;
  std::vector<ULONG> table;
};
inline ZkXlate* zk_xlate(XLATEOBJ* pxlo) { return reinterpret_cast<ZkXlate*>(pxlo); }
// Sets flXlate, the table and the types from src and dst.
void zk_xlate_init(ZkXlate* xlate, const ZkPalette& src, const ZkPalette& dst);
// A colour of one palette as 0x00RRGGBB, and back.
ULONG zk_palette_to_rgb(const ZkPalette& pal, ULONG color);
ULONG zk_palette_from_rgb(const ZkPalette& pal, ULONG rgb);

// --- transforms --------------------------------------------------------------------------------
struct ZkXform {
  XFORMOBJ xo{};  // first member
  long double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
inline ZkXform* zk_xform(XFORMOBJ* pxo) { return reinterpret_cast<ZkXform*>(pxo); }

// --- surfaces ------------------------------------------------------------------------------------
struct ZkSurface {
  SURFOBJ so{};            // first member
  // Engine-owned bits (none for device surfaces and caller bits), from calloc:
  // a large bitmap's zero pages then cost nothing until they are written.
  struct FreeBits {
    void operator()(BYTE* p) const { std::free(p); }
  };
  std::unique_ptr<BYTE, FreeBits> bits;
  FLONG hooks = 0;
  ZkEngDevice* device = nullptr;
  HPALETTE palette = 0;  // of a bitmap whose colours are not the device's
};
inline ZkSurface* zk_surface(SURFOBJ* pso) { return reinterpret_cast<ZkSurface*>(pso); }
// Bits per pixel of BMF 1-6, 0 for another format.
ULONG zk_bmf_bits(ULONG format);
// A pixel's value (index or packed colour), and storing one.
ULONG zk_surface_get_pixel(const SURFOBJ* pso, LONG x, LONG y);
void zk_surface_put_pixel(SURFOBJ* pso, LONG x, LONG y, ULONG value);

// --- brushes -----------------------------------------------------------------------------------------
struct ZkBrush {
  BRUSHOBJ bo{};             // first member
  ULONG hatch = HS_DDI_MAX;  // below HS_DDI_MAX: a hatch brush
  ULONG fore_rgb = 0;        // hatch colour and background, 0x00RRGGBB
  ULONG back_rgb = 0xFFFFFF;
  HSURF pattern = nullptr;  // pattern surface handed to DrvRealizeBrush (owned)
  std::unique_ptr<ZkXlate> pattern_xlate;
  ZkEngDevice* device = nullptr;
  std::vector<std::unique_ptr<BYTE[]>> allocations;
  bool realize_tried = false;
  ZkBrush() = default;
  ZkBrush(const ZkBrush&) = delete;
  ZkBrush& operator=(const ZkBrush&) = delete;
  ~ZkBrush();  // deletes the pattern surface
};
inline ZkBrush* zk_brush(BRUSHOBJ* pbo) { return reinterpret_cast<ZkBrush*>(pbo); }

// --- fonts and strings ----------------------------------------------------------------------------------
struct ZkGlyphPoint {
  long double x, y;  // notional units, y up
  int kind;          // 0 on the curve, 1 quadratic control, 2 cubic control
};
struct ZkGlyphOutline {
  std::vector<std::vector<ZkGlyphPoint>> contours;
  long double advance = 0;  // notional units along the baseline
  long double lsb = 0;
};

struct ZkFont {
  FONTOBJ fo{};  // first member
  std::shared_ptr<ZkFontFace> face;
  ZkXform xform;  // notional (y down) to device
  std::vector<BYTE> glyph_bits;
  ZkPath glyph_path;
  GLYPHDATA glyph_data{};
};
inline ZkFont* zk_font(FONTOBJ* pfo) { return reinterpret_cast<ZkFont*>(pfo); }

struct ZkString {
  STROBJ so{};  // first member
  std::u16string chars;
  std::vector<GLYPHPOS> positions;
  ULONG batch = 0;  // glyphs per STROBJ_bEnum batch
  std::size_t enum_next = 0;
  DWORD code_page = 1252;
};
inline ZkString* zk_string(STROBJ* pstro) { return reinterpret_cast<ZkString*>(pstro); }
