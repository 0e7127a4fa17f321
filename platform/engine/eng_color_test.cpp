#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"

#include <gtest/gtest.h>

TEST(Xlate, TranslationsBetweenPalettes) {
  ZkPalette bgr;  // the device: blue in the low byte
  ZkPalette rgb;
  rgb.mode = PAL_RGB;
  ZkPalette p565;
  p565.mode = PAL_BITFIELDS;
  p565.masks[0] = 0xF800;
  p565.masks[1] = 0x07E0;
  p565.masks[2] = 0x001F;
  ZkPalette indexed;
  indexed.mode = PAL_INDEXED;
  indexed.colors = {0x000000, 0xFF0000, 0x00FF00};

  ZkXlate same;
  zk_xlate_init(&same, bgr, bgr);
  EXPECT_EQ(same.xo.flXlate, XO_TRIVIAL);
  EXPECT_EQ(XLATEOBJ_iXlate(&same.xo, 0x123456), 0x123456u);

  // The checks a renderer makes on a 24-bit translation: red and blue exchanged.
  ZkXlate swap;
  zk_xlate_init(&swap, rgb, bgr);
  EXPECT_EQ(swap.xo.flXlate, 0u);
  EXPECT_EQ(XLATEOBJ_iXlate(&swap.xo, 0x0000FF), 0xFF0000u);
  EXPECT_EQ(XLATEOBJ_iXlate(&swap.xo, 0x00FF00), 0x00FF00u);
  EXPECT_EQ(XLATEOBJ_iXlate(&swap.xo, 0xFF0000), 0x0000FFu);
  EXPECT_EQ(XLATEOBJ_iXlate(&swap.xo, 0xFF000000), 0u);

  ZkXlate from16;
  zk_xlate_init(&from16, p565, bgr);
  EXPECT_EQ(XLATEOBJ_iXlate(&from16.xo, 0xF800), 0xFF0000u);
  EXPECT_EQ(XLATEOBJ_iXlate(&from16.xo, 0x07E0), 0x00FF00u);
  EXPECT_EQ(XLATEOBJ_iXlate(&from16.xo, 0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(XLATEOBJ_iXlate(&from16.xo, 0x8410), 0x848284u);  // 16/31, 32/63, 16/31 scaled

  ZkXlate table;
  zk_xlate_init(&table, indexed, rgb);
  EXPECT_EQ(table.xo.flXlate, XO_TABLE);
  ASSERT_EQ(table.xo.cEntries, 3u);
  EXPECT_EQ(table.xo.pulXlate[1], 0x0000FFu);  // red, in the red-low order
  EXPECT_EQ(XLATEOBJ_iXlate(&table.xo, 2), 0x00FF00u);
  EXPECT_EQ(XLATEOBJ_iXlate(&table.xo, 7), 0u);  // beyond the table
  ULONG pal[4];
  EXPECT_EQ(XLATEOBJ_cGetPalette(&table.xo, XO_SRCPALETTE, 0, nullptr), 3u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(&table.xo, XO_SRCPALETTE, 2, pal), 2u);
  EXPECT_EQ(pal[1], 0xFF0000u);
}

TEST(Xlate, PalettesByHandle) {
  ULONG colors[2] = {0, 0xFFFFFF};
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, colors, 0, 0, 0), 0u);
  EXPECT_EQ(EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0, 0x1F), 0u);
  HPALETTE h = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  ASSERT_NE(h, 0u);
  ASSERT_NE(zk_palette_get(h), nullptr);
  EXPECT_EQ(zk_palette_get(h)->colors[1], 0xFFFFFFu);
  HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  EXPECT_NE(bgr, h);
  EXPECT_TRUE(EngDeletePalette(h));
  EXPECT_FALSE(EngDeletePalette(h));
  EXPECT_EQ(zk_palette_get(h), nullptr);
  EXPECT_TRUE(EngDeletePalette(bgr));
}

TEST(Xform, KindsAndApplication) {
  auto identity = zk_eng_xform(1, 0, 0, 1, 0, 0);
  auto offset = zk_eng_xform(1, 0, 0, 1, 5, 0);
  auto scale = zk_eng_xform(2, 0, 0, -3, 0, 0);
  auto turn = zk_eng_xform(0, -1, 1, 0, 0, 0);
  XFORML f;
  EXPECT_EQ(XFORMOBJ_iGetXform(&identity->xo, &f), GX_IDENTITY);
  EXPECT_EQ(XFORMOBJ_iGetXform(&offset->xo, &f), GX_OFFSET);
  EXPECT_EQ(XFORMOBJ_iGetXform(&scale->xo, &f), GX_SCALE);
  EXPECT_EQ(f.eM22, -3.0f);
  EXPECT_EQ(XFORMOBJ_iGetXform(&turn->xo, &f), GX_GENERAL);
  FLOATOBJ_XFORM fo;
  XFORMOBJ_iGetFloatObjXform(&scale->xo, &fo);
  EXPECT_EQ(FLOATOBJ_GetLong(&fo.eM11), 2);

  POINTL in[2] = {{4096, 0}, {3, 5}};
  POINTL out[2];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&turn->xo, XF_LTOL, 2, in, out));
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[0].y, -4096);
  EXPECT_EQ(out[1].x, 5);
  EXPECT_EQ(out[1].y, -3);
  POINTL back[2];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&turn->xo, XF_INV_LTOL, 2, out, back));
  EXPECT_EQ(back[1].x, 3);
  EXPECT_EQ(back[1].y, 5);
  // To 28.4, rounded half away from zero.
  auto half = zk_eng_xform(0.5L, 0, 0, 0.5L, 0, 0);
  POINTL odd[1] = {{-1, 1}};
  POINTL fx[1];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&half->xo, XF_LTOFX, 1, odd, fx));
  EXPECT_EQ(fx[0].x, -8);
  EXPECT_EQ(fx[0].y, 8);
  POINTL l[1];
  POINTL fxin[1] = {{24, -24}};  // 1.5 and -1.5 device units
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&identity->xo, XF_INV_FXTOL, 1, fxin, l));
  EXPECT_EQ(l[0].x, 2);
  EXPECT_EQ(l[0].y, -2);
  auto flat = zk_eng_xform(1, 2, 2, 4, 0, 0);
  EXPECT_FALSE(XFORMOBJ_bApplyXform(&flat->xo, XF_INV_LTOL, 1, in, out));
}
