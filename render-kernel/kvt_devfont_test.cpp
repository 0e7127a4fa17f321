// The device fonts as the engine sees them through the deliverable: what the
// device information offers and the glyph sets of a Latin and a Shift-JIS
// device font, the latter from the driver's resource file.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ddi.h"
#include "platform/engine/host.h"
#include "render-kernel/testing/kvt_fixture.h"

namespace {

// The handle of a character in a glyph set, or 0xFFFFFFFF.
HGLYPH HandleOf(const FD_GLYPHSET* set, WCHAR c) {
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    if (c >= run.wcLow && c < run.wcLow + run.cGlyphs) return run.phg[c - run.wcLow];
  }
  return 0xFFFFFFFF;
}

class KvtDeviceFonts : public KvtHostTest {};

}  // namespace

TEST_F(KvtDeviceFonts, TheDeviceOffersTheModelsFontsWithTheirGlyphSets) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->devinfo.cFonts, 4u);
  ULONG_PTR id = 1;
  const auto* latin = static_cast<const FD_GLYPHSET*>(driver_.table.QueryFontTree(dev->pdev, 0, 1, QFT_GLYPHSET, &id));
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(latin->cGlyphsSupported, 256u);
  const auto* sjis = static_cast<const FD_GLYPHSET*>(driver_.table.QueryFontTree(dev->pdev, 0, 4, QFT_GLYPHSET, &id));
  ASSERT_NE(sjis, nullptr);
  // Handles are the printer's codes: single bytes, or lead << 8 | trail.
  struct Case {
    WCHAR c;
    HGLYPH code;
  };
  for (const Case k : {Case{u'A', 0x41}, Case{0xFF65, 0xA5}, Case{0x3042, 0x82A0}, Case{0x4E9C, 0x889F},
                       Case{0x3000, 0x8140}}) {
    EXPECT_EQ(HandleOf(sjis, k.c), k.code) << std::hex << unsigned{k.c};
  }
  EXPECT_EQ(HandleOf(sjis, 0x0100), 0xFFFFFFFFu);  // no character of the code page
  EXPECT_GT(sjis->cGlyphsSupported, 7000u);
  // Another device of the driver shares the set.
  auto second = CreateDc();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(driver_.table.QueryFontTree(second->pdev, 0, 4, QFT_GLYPHSET, &id), sjis);
  zk_eng_delete_dc(std::move(second));
  zk_eng_delete_dc(std::move(dev));
}
