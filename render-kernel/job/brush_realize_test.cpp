// Realized brushes: the block's header, rows and colour table for hatches,
// 1-bit, 8-bit and 16-bit patterns.
#include "render-kernel/job/brush_realize.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

namespace {

// Realizes brushes on the engine's own surfaces and translations, then reads the blocks back
// through the header and the kvtBrush_ readers. Pattern owns a locked bitmap for the length of a
// test, Xlate builds a translation to a PAL_BGR target, and Realized finds the block the engine
// allocated. The pattern test runs the same checks over three formats, so each expected size
// follows from the row bytes in its case.
struct Pattern {
  HSURF handle = nullptr;
  SURFOBJ* so = nullptr;
  Pattern(LONG w, LONG h, ULONG format) {
    handle = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(handle);
  }
  ~Pattern() {
    // The lock is released before the surface is deleted.
    EngUnlockSurface(so);
    EngDeleteSurface(handle);
  }
};

ZkXlate Xlate(ULONG srcMode, std::vector<ULONG> colors = {}) {
  ZkPalette src;
  src.mode = srcMode;
  src.colors = std::move(colors);
  if (srcMode == PAL_BITFIELDS) {
    // The 5-6-5 layout: five bits of red on top, six of green, five of blue.
    src.masks[0] = 0xF800;
    src.masks[1] = 0x07E0;
    src.masks[2] = 0x001F;
  }
  ZkPalette dst;
  dst.mode = PAL_BGR;
  ZkXlate x;
  zk_xlate_init(&x, src, dst);
  return x;
}

// Looks at the newest allocation, so it must follow a successful kvtBrush_Realize on the same
// brush; the brush keeps ownership.
const KvtRealizedBrush* Realized(ZkBrush& b) {
  return reinterpret_cast<const KvtRealizedBrush*>(b.allocations.back().get());
}

TEST(BrushRealize, HatchCarriesItsColoursOnly) {
  ZkBrush brush;
  brush.bo.iSolidColor = 0xFFFFFFFF;
  ZkXlate x = Xlate(PAL_INDEXED, {0x0000FF, 0xFFFFFF});
  ASSERT_TRUE(kvtBrush_Realize(&brush.bo, nullptr, &x.xo, HS_CROSS));
  const KvtRealizedBrush* rb = Realized(brush);
  EXPECT_EQ(rb->width, 0u);
  EXPECT_EQ(rb->height, 0u);
  EXPECT_EQ(rb->hatch, HS_CROSS);
  EXPECT_EQ(rb->colorCount, 2u);
  // No rows lie before the table, so its offset is the bare base.
  EXPECT_EQ(rb->colorTable, KVT_RBRUSH_TABLE_BASE);
  EXPECT_EQ(kvtBrush_Colors(rb)[0], 0x0000FFu);
  EXPECT_EQ(kvtBrush_Row(rb, 0), nullptr);
}

TEST(BrushRealize, PatternRowsByFormat) {
  struct Case {
    ULONG format;
    DWORD rowBytes;
    DWORD realizedFormat;
  };
  // Eight pixels take 8, 64 and, once converted to 24-bit, 192 bits: rows of 4, 8 and 24 bytes.
  for (const Case& c : {Case{BMF_1BPP, 4, BMF_1BPP}, Case{BMF_8BPP, 8, BMF_8BPP}, Case{BMF_16BPP, 24, BMF_24BPP}}) {
    Pattern p(8, 8, c.format);
    ASSERT_NE(p.so, nullptr);
    auto* top = static_cast<BYTE*>(p.so->pvScan0);
    if (c.format == BMF_1BPP) top[0] = 0xA5;
    if (c.format == BMF_8BPP) top[1] = 3;
    if (c.format == BMF_16BPP) {
      top[0] = 0x00;
      top[1] = 0xF8;  // pure red in 5-6-5
    }
    ZkXlate x = c.format == BMF_16BPP
                    ? Xlate(PAL_BITFIELDS)
                    : Xlate(PAL_INDEXED, std::vector<ULONG>(c.format == BMF_1BPP ? 2 : 256, 0x123456));
    ZkBrush brush;
    // HS_DDI_MAX is the first index that is no hatch, so the pattern is used.
    ASSERT_TRUE(kvtBrush_Realize(&brush.bo, p.so, &x.xo, HS_DDI_MAX));
    const KvtRealizedBrush* rb = Realized(brush);
    EXPECT_EQ(rb->width, 8u);
    EXPECT_EQ(rb->height, 8u);
    EXPECT_EQ(rb->format, c.realizedFormat);
    EXPECT_NE(rb->flags & BMF_TOPDOWN, 0u);
    EXPECT_EQ(kvtBrush_RowBytes(rb->format, rb->width), c.rowBytes);
    // Gives 68, 100 and 228 for the three cases.
    EXPECT_EQ(rb->colorTable, c.rowBytes * 8 + KVT_RBRUSH_TABLE_BASE);
    const BYTE* row = kvtBrush_Row(rb, 0);
    if (c.format == BMF_1BPP) {
      EXPECT_EQ(row[0], 0xA5);
    }
    if (c.format == BMF_8BPP) {
      EXPECT_EQ(row[1], 3);
    }
    if (c.format == BMF_16BPP) {
      // Blue, green, red of the translated colour.
      EXPECT_EQ(row[0], 0);
      EXPECT_EQ(row[1], 0);
      // Five bits of red may widen to 0xF8 or to 0xFF, so only the lower bound is checked.
      EXPECT_GE(row[2], 0xF8);
    }
  }
}

TEST(BrushRealize, RefusesFormatsItCannotTake) {
  ZkBrush brush;
  EXPECT_FALSE(kvtBrush_Realize(&brush.bo, nullptr, nullptr, HS_DDI_MAX));
  EXPECT_FALSE(kvtBrush_Realize(nullptr, nullptr, nullptr, HS_CROSS));
}

}  // namespace
