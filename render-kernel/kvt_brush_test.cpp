// Brushes of the deliverable through the engine host: DrvRealizeBrush's
// block and refusals, and the colour and pattern records a hatch, a one-bit
// pattern and the colour patterns (4, 8, 16, 24 and 32 bits) become.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"
#include "render-kernel/job/brush_realize.h"
#include "render-kernel/kvt_ddi.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

class KvtBrush : public KvtHostTest {
 protected:
  // Finish has to come before LastJob, because the job is read back from the printer once its
  // document has ended. Each call makes a document of its own, so the records hold just what draw
  // put on the page.
  std::string Page(const std::function<void(ZkEngDevice*)>& draw) {
    auto dev = StartedPage();
    if (dev == nullptr) return "<no device>";
    draw(dev.get());
    Finish(std::move(dev));
    KvtDumpResult job = LastJob();
    EXPECT_TRUE(job.ok) << job.error;
    return DrawingRecords(job, false);
  }

  // The same rectangle and copy mix serve every brush, so differences between the records come
  // from the brush and its origin.
  static BOOL FillWith(ZkEngDevice* dev, ZkBrush* brush, const POINTL* origin = nullptr) {
    auto path = zk_eng_path();
    zk_eng_path_rect(path.get(), {100, 100, 300, 200});
    return zk_eng_fill_path(dev, path.get(), nullptr, brush, origin, 0x0D0D, FP_ALTERNATEMODE);
  }

  // An 8 x 8 pattern bitmap whose pixel (x, y) is pixel(x, y), in the format's bytes.
  static HSURF Pattern(ULONG format, const std::function<ULONG(int, int)>& pixel) {
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 0, format, BMF_TOPDOWN, nullptr));
    // The pixels are written through the locked surface object, and the lock is given back before
    // the handle is passed on. Going pixel by pixel lets one helper serve every format.
    SURFOBJ* so = EngLockSurface(h);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) zk_surface_put_pixel(so, x, y, pixel(x, y));
    EngUnlockSurface(so);
    return h;
  }

  // Returns the first record with that code, or an empty string, in which the callers' searches
  // then fail. A last line without a newline works too, since the length wraps to a huge count
  // that substr cuts at the end.
  static std::string Line(const std::string& records, const std::string& code) {
    const std::size_t at = records.find(code + " ");
    if (at == std::string::npos) return "";
    return records.substr(at, records.find('\n', at) - at);
  }
};

TEST_F(KvtBrush, HatchGoesOutAsItsBackgroundAndItsHatchInTheHatchColour) {
  const std::string records = Page([&](ZkEngDevice* dev) {
    auto brush = zk_eng_hatch_brush(dev, HS_CROSS, 0x0000FF, 0x00FF00);
    const POINTL origin{3, 4};
    EXPECT_EQ(FillWith(dev, brush.get(), &origin), TRUE);
  });
  EXPECT_NE(records.find("AQ "), std::string::npos) << records;
  // The background must be laid down before the hatch, or it would cover it. A missing "AN" would
  // pass this comparison, as npos is the largest value; the last expectation catches that.
  EXPECT_LT(records.find("AQ "), records.find("AN ")) << records;
  // Colours are the device's (blue low): the hatch blue, the background green.
  EXPECT_NE(Line(records, "AQ").find("color=0x00FF00"), std::string::npos) << records;
  // The brush origin (3, 4) arrives as x and y, and HS_CROSS, which is 4, as code 6.
  EXPECT_NE(Line(records, "AN").find("x=3 y=4 object=2 color=0x0000FF hatch=6"), std::string::npos) << records;
}

TEST_F(KvtBrush, EveryHatchStyleHasItsCode) {
  const std::string records = Page([&](ZkEngDevice* dev) {
    for (ULONG h = HS_HORIZONTAL; h < HS_DDI_MAX; ++h) {
      auto brush = zk_eng_hatch_brush(dev, h, 0, 0xFFFFFF);
      EXPECT_EQ(FillWith(dev, brush.get()), TRUE) << h;
    }
  });
  std::string codes;
  // Reads the single digit behind the six characters of "hatch=" for each record in turn, which
  // keeps the order of drawing.
  for (std::size_t at = records.find("hatch="); at != std::string::npos; at = records.find("hatch=", at + 1))
    codes += records.substr(at + 6, 1);
  // The styles 0 to 5 go out as style + 2, in the order they were drawn. One string checks the
  // values, their order and that no hatch is missing or doubled.
  EXPECT_EQ(codes, "234567") << records;
}

TEST_F(KvtBrush, OneBitPatternIsAMaskInColourZeroOverColourOne) {
  const std::string records = Page([&](ZkEngDevice* dev) {
    ZkPalette two;
    two.mode = PAL_INDEXED;
    two.colors = {0xFF0000, 0xFFFFFF};
    auto brush = zk_eng_pattern_brush(dev, Pattern(BMF_1BPP, [](int x, int y) { return (x + y) % 2; }), two);
    EXPECT_EQ(FillWith(dev, brush.get()), TRUE);
  });
  // Palette entry 1, white, fills the background, while entry 0 is the colour of the mask record.
  EXPECT_NE(Line(records, "AQ").find("color=0xFFFFFF"), std::string::npos) << records;
  const std::string ao = Line(records, "AO");
  EXPECT_NE(ao.find("color=0xFF0000"), std::string::npos) << records;
  EXPECT_NE(ao.find("width=8 height=8"), std::string::npos) << records;
  // Row 0 holds the pixels 01010101, which is 0x55, and row 1 the reverse, 0xAA. Finding the eight
  // bytes side by side also shows that the rows are sent without the padding to 4 bytes they have
  // in the bitmap.
  EXPECT_NE(ao.find("55AA55AA55AA55AA"), std::string::npos) << records;
}

// Each colour depth gives one "AP" of 8 x 8 pixels in the device's colours,
// 16 and 32 bits through the brush's translation.
TEST_F(KvtBrush, ColourPatternsOfEveryDepthAreRasterPatterns) {
  // The two pixel values differ from format to format but mean the same red and white, which lets
  // all cases share one expected row.
  struct Case {
    const char* name;
    ULONG format;
    ZkPalette palette;
    ULONG stored;  // the pixel value of the pattern's red pixels
    ULONG other;   // of the others (white)
  };
  ZkPalette indexed;
  indexed.mode = PAL_INDEXED;
  indexed.colors = {0xFFFFFF, 0xFF0000};
  ZkPalette rgb565;
  rgb565.mode = PAL_BITFIELDS;
  rgb565.masks[0] = 0xF800;
  rgb565.masks[1] = 0x07E0;
  rgb565.masks[2] = 0x001F;
  ZkPalette bgr;
  bgr.mode = PAL_BGR;
  const Case cases[] = {
      {"4 bits", BMF_4BPP, indexed, 1, 0},
      {"8 bits", BMF_8BPP, indexed, 1, 0},
      {"16 bits", BMF_16BPP, rgb565, 0xF800, 0xFFFF},
      {"24 bits", BMF_24BPP, bgr, 0xFF0000, 0xFFFFFF},
      {"32 bits", BMF_32BPP, bgr, 0xFF0000, 0xFFFFFF},
  };
  // All patterns go on one page, so their records come back in the order of the cases and can be
  // matched by index.
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  for (const Case& c : cases) {
    // Only column 0 is red, so a mirrored row or an exchange of red and blue would show in the
    // bytes.
    auto brush = zk_eng_pattern_brush(
        dev.get(), Pattern(c.format, [&](int x, int) { return x == 0 ? c.stored : c.other; }), c.palette);
    EXPECT_EQ(FillWith(dev.get(), brush.get()), TRUE) << c.name;
  }
  Finish(std::move(dev));
  // The spans collected below do not own their data, so the job and its bytes stay in local
  // variables until the last check.
  const std::vector<BYTE> bytes = kvtTest_LastJobBytes(printer_.name);
  const KvtDumpResult job = kvtDump_parse(bytes);
  ASSERT_TRUE(job.ok) << job.error;
  std::vector<std::span<const std::uint8_t>> patterns;
  for (const KvtDumpRecord& r : job.records) {
    EXPECT_NE(r.codeText, "AO");
    if (r.codeText == "AP") patterns.push_back(r.payload);
  }
  // Must stop the test on a mismatch, because the loop below uses the same index for patterns and
  // cases.
  ASSERT_EQ(patterns.size(), std::size(cases));
  // Each row: the red pixel's device bytes (blue, green, red), then seven white ones.
  std::vector<BYTE> row = {0x00, 0x00, 0xFF};
  row.resize(24, 0xFF);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const auto& p = patterns[i];
    // The payload is 20 bytes of fields and eight rows of 8 x 3 bytes, 212 in all. The size is
    // asserted before the fixed offsets are read.
    ASSERT_EQ(p.size(), 20u + 8 * 24) << cases[i].name;
    // Width and height are 16-bit numbers, low byte first, at the odd offsets 7 and 9, so they are
    // put together from single bytes.
    EXPECT_EQ(p[7] | (p[8] << 8), 8) << cases[i].name;
    EXPECT_EQ(p[9] | (p[10] << 8), 8) << cases[i].name;
    for (int y = 0; y < 8; ++y)
      EXPECT_TRUE(std::equal(row.begin(), row.end(), p.begin() + 20 + y * 24)) << cases[i].name << " row " << y;
  }
}

TEST_F(KvtBrush, RealizeBrushRefusesMissingObjectsAndFormatsItCannotTake) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  ZkBrush brush;
  // 0xFFFFFFFF marks a brush that is not a solid colour, the kind the engine asks a driver to
  // realize.
  brush.bo.iSolidColor = 0xFFFFFFFF;
  ZkPalette two;
  two.mode = PAL_INDEXED;
  two.colors = {0, 0xFFFFFF};
  auto xlate = zk_eng_xlate(dev.get(), two);
  HSURF pattern = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = EngLockSurface(pattern);
  SURFOBJ other{};  // a surface that is not the driver's device
  // Each row spoils exactly one argument and keeps the others valid, so a refusal can be traced to
  // that argument.
  struct Case {
    const char* name;
    BRUSHOBJ* bo;
    SURFOBJ* target;
    SURFOBJ* pattern;
    XLATEOBJ* xlate;
  };
  const Case cases[] = {
      {"no brush", nullptr, dev->so, so, &xlate->xo},
      {"no target", &brush.bo, nullptr, so, &xlate->xo},
      {"no pattern", &brush.bo, dev->so, nullptr, &xlate->xo},
      {"no translation", &brush.bo, dev->so, so, nullptr},
      {"not the driver's device", &brush.bo, &other, so, &xlate->xo},
  };
  for (const Case& c : cases) {
    // Clears the error left by the row before, which would otherwise satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(DDI_DrvRealizeBrush(c.bo, c.target, c.pattern, nullptr, c.xlate, HS_DDI_MAX), FALSE) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
  }
  // A refusal has to come before any memory is requested from the engine for the realized brush.
  EXPECT_TRUE(brush.allocations.empty());
  // A pattern format the renderer does not take asks the engine for nothing.
  SURFOBJ odd = *so;
  odd.iBitmapFormat = 7;
  EXPECT_EQ(DDI_DrvRealizeBrush(&brush.bo, dev->so, &odd, nullptr, &xlate->xo, HS_DDI_MAX), FALSE);
  EXPECT_TRUE(brush.allocations.empty());
  // The block: an 8 x 8 one-bit pattern of 4-byte rows, the two colours at 8 x 4 + 36.
  ASSERT_EQ(DDI_DrvRealizeBrush(&brush.bo, dev->so, so, nullptr, &xlate->xo, HS_DDI_MAX), TRUE);
  // Asserted because the next line takes the last allocation, which an empty list does not have.
  ASSERT_EQ(brush.allocations.size(), 1u);
  const auto* rb = reinterpret_cast<const KvtRealizedBrush*>(brush.allocations.back().get());
  EXPECT_EQ(rb->width, 8u);
  EXPECT_EQ(rb->height, 8u);
  EXPECT_EQ(rb->format, static_cast<DWORD>(BMF_1BPP));
  // Only the top-down bit is compared, which leaves the other flags open.
  EXPECT_EQ(rb->flags & BMF_TOPDOWN, static_cast<DWORD>(BMF_TOPDOWN));
  EXPECT_EQ(rb->colorCount, 2u);
  EXPECT_EQ(rb->colorTable, 8u * 4 + 36);
  // HS_DDI_MAX lies one past the last hatch style, so it says that the brush is a pattern and not
  // a hatch.
  EXPECT_EQ(rb->hatch, static_cast<DWORD>(HS_DDI_MAX));
  // The pattern stayed locked for all the calls above, as they use its surface object; it is
  // unlocked before its handle is deleted.
  EngUnlockSurface(so);
  EngDeleteSurface(pattern);
  Finish(std::move(dev));
}

}  // namespace
