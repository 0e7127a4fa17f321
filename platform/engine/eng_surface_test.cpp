/*
 * Checks surfaces through both the public calls and the engine's pixel helpers: memory layout,
 * raster operations on bitmaps, and refusals on a device surface without a driver. Bitmaps are
 * created, locked to reach their SURFOBJ, drawn on, read back pixel by pixel and deleted by
 * handle. The raster test is one sequence on a single destination, so each step's expected values
 * depend on the drawing before it.
 */
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Surface, BitmapLayoutsTopDownAndBottomUp) {
  HBITMAP up = EngCreateBitmap({5, 3}, 0, BMF_24BPP, 0, nullptr);
  HBITMAP down = EngCreateBitmap({5, 3}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  ASSERT_TRUE(up && down);
  SURFOBJ* a = EngLockSurface(up);
  SURFOBJ* b = EngLockSurface(down);
  EXPECT_EQ(a->lDelta, -16);  // 15 bytes rounded to 4
  EXPECT_EQ(a->cjBits, 48u);
  // The top row is the third in memory, at 2 x 16 bytes.
  EXPECT_EQ(static_cast<BYTE*>(a->pvScan0), static_cast<BYTE*>(a->pvBits) + 32);
  EXPECT_EQ(a->iType, STYPE_BITMAP);
  EXPECT_EQ(b->lDelta, 4);
  EXPECT_EQ(b->pvScan0, b->pvBits);
  EXPECT_EQ(b->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN);
  zk_surface_put_pixel(a, 1, 0, 0x112233);
  // Pixel 1 starts 3 bytes into the row.
  const BYTE* top = static_cast<const BYTE*>(a->pvScan0) + 3;
  EXPECT_EQ(top[0], 0x33);  // blue first
  EXPECT_EQ(top[2], 0x11);
  zk_surface_put_pixel(b, 1, 2, 1);
  // Row 2 starts at byte 2 x 4 = 8, and x = 1 is the second highest bit, 0x80 >> 1 = 0x40.
  EXPECT_EQ(static_cast<const BYTE*>(b->pvBits)[8], 0x40);
  EXPECT_EQ(zk_surface_get_pixel(b, 1, 2), 1u);
  EXPECT_EQ(zk_surface_get_pixel(b, 9, 2), 0u);                           // outside reads as 0
  EXPECT_EQ(EngCreateBitmap({5, 3}, 2, BMF_24BPP, 0, nullptr), nullptr);  // row too small
  EXPECT_EQ(EngCreateBitmap({5, 3}, 0, 7, 0, nullptr), nullptr);
  EXPECT_TRUE(EngDeleteSurface(up));
  EXPECT_FALSE(EngDeleteSurface(up));
  EXPECT_EQ(EngLockSurface(up), nullptr);
  EngDeleteSurface(down);
}

TEST(Surface, EngBitBltRasterOperationsOnBitmaps) {
  HBITMAP dst_h = EngCreateBitmap({4, 4}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  HBITMAP src_h = EngCreateBitmap({4, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
  HBITMAP mask_h = EngCreateBitmap({4, 4}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* dst = EngLockSurface(dst_h);
  SURFOBJ* src = EngLockSurface(src_h);
  SURFOBJ* mask = EngLockSurface(mask_h);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) zk_surface_put_pixel(src, x, y, static_cast<ULONG>(x % 2));
  ZkPalette two;
  two.mode = PAL_INDEXED;
  // The source holds x % 2, so even columns become 0x0000FF and odd ones 0xFFFF00.
  two.colors = {0x0000FF, 0xFFFF00};
  ZkXlate xlate;
  zk_xlate_init(&xlate, two, ZkPalette{});

  // White everywhere, then the source through its table into the middle 2 x 2, shifted by (1, 0).
  RECTL all{0, 0, 4, 4};
  ASSERT_TRUE(EngEraseSurface(dst, &all, 0xFFFFFF));
  RECTL mid{1, 1, 3, 3};
  // Target column 1 is the rectangle's left edge and reads source column 1; target column 2 reads
  // source column 2.
  POINTL from{1, 0};
  ASSERT_TRUE(EngBitBlt(dst, src, nullptr, nullptr, &xlate.xo, &mid, &from, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(zk_surface_get_pixel(dst, 1, 1), 0xFFFF00u);  // source x 1
  EXPECT_EQ(zk_surface_get_pixel(dst, 2, 1), 0x0000FFu);  // source x 2
  EXPECT_EQ(zk_surface_get_pixel(dst, 0, 0), 0xFFFFFFu);

  // Destination inverted inside a clip of one rectangle.
  ZkClip clip;
  clip.co.iDComplexity = DC_RECT;
  clip.region = {{0, 0, 1, 4}};
  // 0x55 is the inverted destination and needs neither source nor brush. Column 0 goes from white
  // to 0 once masked to 24 bits, while column 1 lies outside the clip and keeps its colour.
  ASSERT_TRUE(EngBitBlt(dst, nullptr, nullptr, &clip.co, nullptr, &all, nullptr, nullptr, nullptr, nullptr, 0x5555));
  EXPECT_EQ(zk_surface_get_pixel(dst, 0, 2), 0u);
  EXPECT_EQ(zk_surface_get_pixel(dst, 1, 2), 0xFFFF00u);

  // A solid brush through a mask: 1 bits take the foreground code, 0 bits the background one.
  zk_surface_put_pixel(mask, 3, 3, 1);
  ZkBrush red;
  red.bo.iSolidColor = 0xFF0000;
  POINTL m{0, 0};
  // The foreground code 0xF0 is the pattern and the background code 0xAA the unchanged
  // destination, so only pixel (3, 3) turns to the brush colour.
  ASSERT_TRUE(EngBitBlt(dst, nullptr, mask, nullptr, nullptr, &all, nullptr, &m, &red.bo, nullptr, 0xAAF0));
  EXPECT_EQ(zk_surface_get_pixel(dst, 3, 3), 0xFF0000u);
  EXPECT_EQ(zk_surface_get_pixel(dst, 3, 2), 0xFFFFFFu);  // destination kept
  // A source operation without a source is refused.
  EXPECT_FALSE(EngBitBlt(dst, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, nullptr, nullptr, 0xCCCC));
  EngDeleteSurface(dst_h);
  EngDeleteSurface(src_h);
  EngDeleteSurface(mask_h);
}

TEST(Surface, DeviceSurfaceWithoutADriverCannotBeErased) {
  HSURF h = EngCreateDeviceSurface(nullptr, {100, 200}, BMF_24BPP);
  SURFOBJ* so = EngLockSurface(h);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->pvBits, nullptr);
  RECTL r{0, 0, 10, 10};
  // No device has been associated, so there is no driver to pass the fill to.
  EXPECT_FALSE(EngEraseSurface(so, &r, 0xFFFFFF));
  // A null device handle is refused, and the surface stays without a device.
  EXPECT_FALSE(EngAssociateSurface(h, nullptr, HOOK_BITBLT));
  EngDeleteSurface(h);
}
