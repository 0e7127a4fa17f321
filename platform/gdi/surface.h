// What the window area needs of raster GDI beyond the Windows calls: a window's
// pixels live in a surface that window DCs draw into, offset to the window's
// place and clipped to it.
#pragma once

#include "platform/gdi/gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Pixels of one bitmap, one 32-bit value each, rows top-down: 0 or 1 at 1 bit
// per pixel, a colour-table index at 8, a COLORREF (0x00BBGGRR) at 32.
struct ZkRaster {
  ZkRaster(int w, int h, int bits);
  int width;
  int height;
  int bpp;
  std::vector<std::uint32_t> px;
  std::array<RGBQUAD, 256> table{};  // 8 bits per pixel only

  std::uint32_t get(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  void set(int x, int y, std::uint32_t v) { px[static_cast<size_t>(y) * width + x] = v; }
  // The colour a stored value stands for.
  COLORREF colour_of(std::uint32_t v) const;
  // The stored value nearest a colour (exact matches first; 1 bit: by brightness).
  std::uint32_t value_of(COLORREF rgb) const;
};

// A DC over a part of a surface: device (0,0) is area's top-left corner and
// nothing outside area (and outside *visible, when given) is drawn. The DC
// keeps the surface alive.
HDC zk_gdi_surface_dc(std::shared_ptr<ZkRaster> surface, const RECT& area, const RECT* visible = nullptr);
// The surface of a bitmap (shared, not copied); null for a bad handle.
std::shared_ptr<ZkRaster> zk_gdi_bitmap_surface(HBITMAP hbm);
// A bitmap handle over a copy of a surface.
HBITMAP zk_gdi_bitmap_from_surface(const ZkRaster& surface);
// Pixels of a surface as colours.
void zk_gdi_surface_pixels(const ZkRaster& surface, const RECT* part, ZkPixels* out);
