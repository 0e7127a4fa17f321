// The painter on small jobs written with the user-mode encoder (and, for the
// older writer's forms, by hand), checked pixel by pixel: fills by their
// rule, strokes with widths, caps and dashes, clip boxes and clip paths,
// the coordinate matrix, raster operations, images, glyphs and what is
// listed as not painted. Pages are 100 x 100 mm at 25.4 dots per inch, so a
// picture pixel is a millimetre and, without "Aa", a device unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/byteorder.h"
#include "render-user/testing/capture.h"
#include "render-user/zekor_enc.h"
#include "tools/zekor-render/zekor_paint.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0;

std::vector<std::uint8_t> newer_job(const std::function<void(JobData*)>& page) {
  CaptureStream cap;
  const std::string header = "%QZKVT-2.0.9%\n%WINNT-6.1,KVTDRV-1010.1%\n";
  OutBytes(cap.stream, header.data(), static_cast<std::uint32_t>(header.size()));
  OutStartJob(cap.stream, 2, 1, 0);
  OutPageInitF(cap.stream, 1, 0, 'Q', 1000, 1000);
  page(cap.stream);
  OutShowPage(cap.stream);
  OutPageEnd(cap.stream);
  OutEndJob(cap.stream);
  return cap.take();
}

std::vector<ZekorPage> paint(const std::vector<std::uint8_t>& job, double dpi = 25.4) {
  std::vector<ZekorPage> pages;
  ZekorPaintOptions options;
  options.dpi = dpi;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(
                job, options,
                [&](ZekorPage&& p) {
                  pages.push_back(std::move(p));
                  return true;
                },
                &error),
            0)
      << error.message;
  return pages;
}

ZekorPage one_page(const std::function<void(JobData*)>& body, double dpi = 25.4) {
  std::vector<ZekorPage> pages = paint(newer_job(body), dpi);
  EXPECT_EQ(pages.size(), 1u);
  return pages.empty() ? ZekorPage{} : std::move(pages[0]);
}

void fill_box(JobData* s, std::uint32_t rgb, int l, int t, int r, int b) {
  OutSolidColor(s, 2, ZK_VALUE_RGB, rgb);
  OutFillMode(s, 1);
  OutDrawMode(s, 2);
  OutDrawBox(s, l, t, r, b);
}

void square(JobData* s, int l, int t, int r, int b) {
  const POINTL p[3] = {{r, t}, {r, b}, {l, b}};
  OutMoveTo(s, l, t);
  OutLineTo(s, 3, p);
  OutClosePath(s);
}

struct PixelCheck {
  int x, y;
  std::uint32_t rgb;
};

void expect_pixels(const ZekorPage& page, std::initializer_list<PixelCheck> checks) {
  for (const PixelCheck& c : checks) {
    ASSERT_LT(c.x, page.width);
    ASSERT_LT(c.y, page.height);
    EXPECT_EQ(page.pixel(c.x, c.y), c.rgb) << "pixel (" << c.x << "," << c.y << ")";
  }
}

TEST(ZekorPaint, PageSizeComesFromThePageStart) {
  const ZekorPage page = one_page([](JobData*) {});
  EXPECT_EQ(page.width, 100);
  EXPECT_EQ(page.height, 100);
  EXPECT_EQ(page.number, 1);
  EXPECT_EQ(page.pixel(50, 50), kWhite);
  EXPECT_TRUE(page.notes.empty());
}

TEST(ZekorPaint, BoxFillCoversThePixelsInsideItsEdges) {
  const ZekorPage page = one_page([](JobData* s) { fill_box(s, kRed, 10, 10, 20, 20); });
  expect_pixels(page, {{10, 10, kRed}, {19, 19, kRed}, {20, 20, kWhite}, {9, 10, kWhite}, {10, 9, kWhite}});
}

TEST(ZekorPaint, FillRulesDecideTheHoleOfNestedSquares) {
  for (int mode : {1, 2}) {
    const ZekorPage page = one_page([&](JobData* s) {
      OutSolidColor(s, 2, ZK_VALUE_RGB, kBlue);
      OutFillMode(s, mode);
      OutNewPath(s);
      square(s, 10, 10, 90, 90);
      square(s, 30, 30, 70, 70);
      OutDrawMode(s, 2);
      OutDrawPath(s);
    });
    // Alternate leaves the inner square empty, winding fills it.
    expect_pixels(page, {{20, 20, kBlue}, {50, 50, mode == 1 ? kWhite : kBlue}, {95, 95, kWhite}});
  }
}

TEST(ZekorPaint, StrokeWidthCapsAndDashes) {
  auto line = [](int cap, bool dashed) {
    return one_page([=](JobData* s) {
      OutSolidColor(s, 1, ZK_VALUE_RGB, kBlue);
      OutLineWidth(s, 4);
      OutLineCap(s, cap);
      if (dashed) {
        const std::int16_t dashes[2] = {10, 10};
        OutLineStyle(s, 6, 0, 2, dashes);
      }
      OutNewPath(s);
      OutMoveTo(s, 10, 50);
      const POINTL end{90, 50};
      OutLineTo(s, 1, &end);
      OutDrawMode(s, 1);
      OutDrawPath(s);
    });
  };
  // Four pixels wide around y = 50; a flat cap ends at the end point, a
  // square one half the width beyond it.
  expect_pixels(line(1, false), {{50, 48, kBlue},
                                 {50, 51, kBlue},
                                 {50, 47, kWhite},
                                 {50, 52, kWhite},
                                 {10, 50, kBlue},
                                 {9, 50, kWhite},
                                 {89, 50, kBlue},
                                 {90, 50, kWhite}});
  expect_pixels(line(3, false), {{8, 50, kBlue}, {7, 50, kWhite}, {91, 50, kBlue}, {92, 50, kWhite}});
  // Dashes of 10 on, 10 off from the start point.
  expect_pixels(line(1, true), {{15, 50, kBlue}, {25, 50, kWhite}, {35, 50, kBlue}, {45, 50, kWhite}});
}

TEST(ZekorPaint, FillAndStrokeTogetherTakeBrushAndPen) {
  const ZekorPage page = one_page([](JobData* s) {
    OutSolidColor(s, 1, ZK_VALUE_RGB, kBlue);
    OutSolidColor(s, 2, ZK_VALUE_RGB, kRed);
    OutLineWidth(s, 2);
    OutNewPath(s);
    square(s, 20, 20, 80, 80);
    OutDrawMode(s, 3);
    OutDrawPath(s);
  });
  expect_pixels(page, {{50, 50, kRed}, {50, 20, kBlue}, {19, 50, kBlue}, {50, 17, kWhite}});
}

TEST(ZekorPaint, ClipBoxLimitsDrawingUntilTheClipIsReset) {
  const ZekorPage page = one_page([](JobData* s) {
    OutClipBox(s, 0, 0, 50, 100);
    fill_box(s, kRed, 10, 10, 90, 30);
    OutInitClip(s);
    fill_box(s, kBlue, 10, 60, 90, 80);
  });
  expect_pixels(page, {{49, 20, kRed}, {50, 20, kWhite}, {89, 70, kBlue}});
}

TEST(ZekorPaint, ClipBoxesIntersect) {
  const ZekorPage page = one_page([](JobData* s) {
    OutClipBox(s, 0, 0, 50, 100);
    OutClipBox(s, 30, 0, 100, 100);
    fill_box(s, kRed, 0, 0, 100, 100);
  });
  expect_pixels(page, {{29, 50, kWhite}, {30, 50, kRed}, {49, 50, kRed}, {50, 50, kWhite}});
}

TEST(ZekorPaint, PathClipKeepsTheInsideOfItsPath) {
  const ZekorPage page = one_page([](JobData* s) {
    // A triangle with its right angle at the top left.
    OutNewPath(s);
    OutMoveTo(s, 0, 0);
    const POINTL p[2] = {{100, 0}, {0, 100}};
    OutLineTo(s, 2, p);
    OutClosePath(s);
    OutDrawMode(s, 2);
    OutClip(s);
    fill_box(s, kRed, 0, 0, 100, 100);
  });
  expect_pixels(page, {{10, 10, kRed}, {40, 40, kRed}, {60, 60, kWhite}, {90, 90, kWhite}});
}

TEST(ZekorPaint, CoordinateMatrixMapsDeviceUnitsToThePaper) {
  // Device units of 1/25.4 inch on a picture of 50.8 dots per inch: two
  // pixels a unit, y down from the top of a 100 mm page.
  const ZekorPage page = one_page(
      [](JobData* s) {
        const float k = 72.0f / 25.4f;
        const float m[6] = {k, 0, 0, -k, 0, 1000.0f / 254.0f * 72.0f};
        OutCoordF(s, m);
        fill_box(s, kRed, 10, 10, 20, 20);
      },
      50.8);
  EXPECT_EQ(page.width, 200);
  expect_pixels(page, {{20, 20, kRed}, {39, 39, kRed}, {40, 40, kWhite}, {19, 20, kWhite}});
}

TEST(ZekorPaint, RasterOperationsCombineWithThePage) {
  const ZekorPage page = one_page([](JobData* s) {
    fill_box(s, kBlack, 10, 10, 30, 30);
    OutRopMode(s, 1, 7);  // exclusive or with the pen
    fill_box(s, kWhite, 20, 20, 40, 40);
    OutRopMode(s, 1, 11);  // leaves the page as it is
    fill_box(s, kRed, 0, 0, 100, 100);
  });
  expect_pixels(page, {{15, 15, kBlack}, {25, 25, kWhite}, {35, 35, kBlack}, {50, 50, kWhite}});
}

TEST(ZekorPaint, HatchBrushPaintsItsLinesOnTheBackground) {
  // At the picture's resolution a pattern pixel is a picture pixel: the
  // line is row 4 of each 8 x 8 tile, the rest the opaque background.
  const ZekorPage page = one_page(
      [](JobData* s) {
        OutPatternRes(s, 1, 50);
        OutBackColor(s, 2, 1, ZK_VALUE_RGB, kBlue);
        OutHatchPattern(s, 0, 0, 2, ZK_VALUE_RGB, kRed, 2);
        OutFillMode(s, 1);
        OutDrawMode(s, 2);
        OutDrawBox(s, 0, 0, 16, 16);
      },
      50);
  expect_pixels(page, {{5, 4, kRed}, {5, 12, kRed}, {5, 3, kBlue}, {5, 5, kBlue}, {5, 16, kWhite}});
}

TEST(ZekorPaint, ImagesScaleByTheirMatrix) {
  const ZekorPage page = one_page([](JobData* s) {
    const std::uint8_t pixels[12] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255};
    KvtImageDesc d{};
    d.x = 10;
    d.y = 10;
    d.matrix[0] = 0.5f;  // two device units a source pixel
    d.matrix[3] = 0.5f;
    d.width = 2;
    d.height = 2;
    d.maskKind = 1;
    d.dataKind = 2;
    d.colorType = 4;
    d.bitsPerComponent = 8;
    d.compression = 1;
    d.dataLength = 12;
    OutRopMode(s, 2, 0xCC);
    OutDrawImageF(s, &d);
    OutBytes(s, pixels, 12);
  });
  expect_pixels(page, {{10, 10, kRed},
                       {11, 11, kRed},
                       {12, 10, kBlue},
                       {10, 12, kBlack},
                       {13, 13, kWhite},
                       {14, 14, kWhite},
                       {9, 9, kWhite}});
}

TEST(ZekorPaint, IndexImageTakesItsTableOrTheLastColourTable) {
  for (bool separate : {false, true}) {
    const ZekorPage page = one_page([&](JobData* s) {
      const std::uint8_t table[6] = {0, 0, 255, 255, 0, 0};
      const std::uint8_t bits[1] = {0x40};  // one row of 2 pixels at 1 bit: 0, 1
      KvtImageDesc d{};
      d.x = 0;
      d.y = 0;
      d.matrix[0] = 1;
      d.matrix[3] = 1;
      d.width = 2;
      d.height = 1;
      d.maskKind = 1;
      d.dataKind = 2;
      d.colorType = separate ? 15 : 11;
      d.tableKind = 8;
      d.entryCount = 2;
      d.tableBytes = 6;
      d.table = table;
      d.bitsPerComponent = 1;
      d.compression = 1;
      d.dataLength = 1;
      if (separate) OutColorTable(s, 11, 8, 2, 6, table);
      OutDrawImageF(s, &d);
      OutBytes(s, bits, 1);
    });
    expect_pixels(page, {{0, 0, kBlue}, {1, 0, kRed}});
  }
}

TEST(ZekorPaint, ImageMaskPaintsTheBrushWhereItsBitsSaySo) {
  for (int kind : {0, 1}) {
    const ZekorPage page = one_page([&](JobData* s) {
      OutSolidColor(s, 2, ZK_VALUE_RGB, kRed);
      const float m[6] = {1, 0, 0, 1, 0, 0};
      const std::uint8_t row[1] = {0xF0};
      OutDrawImageMaskF(s, 0, 0, 8, 1, kind, m, 1);
      OutBytes(s, row, 1);
    });
    // Kind 1 paints the clear bits, kind 0 the set ones.
    expect_pixels(page, {{0, 0, kind == 1 ? kWhite : kRed}, {7, 0, kind == 1 ? kRed : kWhite}});
  }
}

// Glyph data as the renderers write it: a 9 x 2 bitmap and a square outline
// in the 16-bit form (units of 1/64 pixel).
std::vector<std::uint8_t> bitmap_glyph() {
  std::vector<std::uint8_t> g(24, 0x11);
  be_put32(g.data(), 24 | 0x400000);
  be_putf32(g.data() + 4, 0.0f);
  be_putf32(g.data() + 8, -2.0f);  // top left two rows above the baseline
  be_put16(g.data() + 12, 2);
  be_put16(g.data() + 14, 9);
  g[16] = 2;
  g[17] = 1;
  g[18] = 0xFF, g[19] = 0x80;  // row 0: nine pixels
  g[20] = 0x80, g[21] = 0x00;  // row 1: the first pixel
  return g;
}

std::vector<std::uint8_t> outline_glyph() {
  // move (0,0), lines (4,0), (4,-4), (0,-4), close, end.
  std::vector<std::uint8_t> g(8 + 16 + 3, 0x22);
  g.resize((g.size() + 3) / 4 * 4, 0x22);
  be_put32(g.data(), static_cast<std::uint32_t>(g.size()));
  be_put16(g.data() + 4, 4);
  be_put16(g.data() + 6, 6);
  const int pts[8] = {0, 0, 4, 0, 4, -4, 0, -4};
  for (int i = 0; i < 8; ++i) be_put16(g.data() + 8 + 2 * i, static_cast<std::uint16_t>(pts[i] * 64));
  g[24] = 0x12, g[25] = 0x22, g[26] = 0x56;
  return g;
}

TEST(ZekorPaint, GlyphsInlineAndFromGlyphMemory) {
  const ZekorPage page = one_page([](JobData* s) {
    OutSolidColor(s, 2, ZK_VALUE_RGB, kRed);
    const std::vector<std::uint8_t> b = bitmap_glyph(), o = outline_glyph();
    OutDrawData(s, false, 10, 20, 0, 0, nullptr, nullptr, 1);
    OutBytes(s, b.data(), static_cast<std::uint32_t>(b.size()));
    OutDownLoadFont(s, 128);
    OutBytes(s, o.data(), static_cast<std::uint32_t>(o.size()));
    OutShowFont(s, 50, 50, 128);
    OutShowFontF(s, 60.0f, 50.0f, 128);
  });
  expect_pixels(page, {{10, 18, kRed},
                       {18, 18, kRed},
                       {19, 18, kWhite},
                       {10, 19, kRed},
                       {11, 19, kWhite},
                       {10, 20, kWhite},
                       {50, 46, kRed},
                       {53, 49, kRed},
                       {54, 49, kWhite},
                       {50, 50, kWhite},
                       {61, 47, kRed}});
}

// A 32 x 4 glyph of solid rows, as it comes and compressed by the stand-in
// compressor's run lengths (two bytes a row) with bit 25 set.
std::vector<std::uint8_t> solid_glyph(bool compressed) {
  std::vector<std::uint8_t> g(compressed ? 28 : 36, 0x11);
  be_put32(g.data(), static_cast<std::uint32_t>(g.size()) | 0x400000 | (compressed ? 0x2000000 : 0));
  be_putf32(g.data() + 4, 0.0f);
  be_putf32(g.data() + 8, -4.0f);
  be_put16(g.data() + 12, 4);
  be_put16(g.data() + 14, 32);
  g[16] = 4;
  g[17] = 1;
  for (int r = 0; r < 4; ++r) {
    if (compressed) {
      g[18 + 2 * r] = 129;  // four times
      g[19 + 2 * r] = 0xFF;
    } else {
      for (int x = 0; x < 4; ++x) g[18 + 4 * r + x] = 0xFF;
    }
  }
  return g;
}

TEST(ZekorPaint, CompressedGlyphsPaintLikeTheirRows) {
  const ZekorPage page = one_page([](JobData* s) {
    OutSolidColor(s, 2, ZK_VALUE_RGB, kRed);
    for (bool compressed : {false, true}) {
      const std::vector<std::uint8_t> g = solid_glyph(compressed);
      OutDrawData(s, false, 10, compressed ? 50 : 20, 0, 0, nullptr, nullptr, 1);
      OutBytes(s, g.data(), static_cast<std::uint32_t>(g.size()));
    }
    // A code that stops before its last row is listed, not painted.
    std::vector<std::uint8_t> bad = solid_glyph(true);
    bad[24] = bad[25] = 0x11;
    bad[18 + 6] = 0x7F;  // a literal run longer than the row
    OutDrawData(s, false, 10, 80, 0, 0, nullptr, nullptr, 1);
    OutBytes(s, bad.data(), static_cast<std::uint32_t>(bad.size()));
  });
  for (int y = 14; y < 22; ++y)
    for (int x = 8; x < 44; ++x) EXPECT_EQ(page.pixel(x, y + 30), page.pixel(x, y)) << x << "," << y;
  expect_pixels(page, {{10, 46, kRed}, {41, 49, kRed}, {42, 49, kWhite}, {10, 50, kWhite}, {10, 76, kWhite}});
  EXPECT_EQ(page.notes.count("compressed glyph bitmap that does not decode"), 1u);
}

TEST(ZekorPaint, OlderWriterFormsPaintAlike) {
  // The older writer's page start always carries the size, its ellipse
  // comes as whole numbers, its colours blue first.
  const std::string text = "%QZKVT-1.2.9%\n%WINNT-4.0,KVTDRV-1006.1%\n";
  std::vector<std::uint8_t> job(text.begin(), text.end());
  const std::vector<std::uint8_t> cmds = hex_bytes(
      "4541 90 4563 01 00 41 42C80000 42C80000"
      "414D 02 04 0000FF 414A 01 414B 02 4347 000A 000A 0014 0014"
      "4343 0032 0032 000A 000A 0000 0168"
      "4642 4544 4542");
  job.insert(job.end(), cmds.begin(), cmds.end());
  const std::vector<ZekorPage> pages = paint(job);
  ASSERT_EQ(pages.size(), 1u);
  expect_pixels(pages[0], {{15, 15, kRed}, {50, 50, kRed}, {50, 42, kRed}, {50, 38, kWhite}, {25, 25, kWhite}});
}

TEST(ZekorPaint, WhatCannotBePaintedIsListedPerPage) {
  std::vector<std::uint8_t> job = newer_job([](JobData* s) {
    const std::uint16_t codes[2] = {0x41, 0x42};
    const float adv[1] = {10};
    OutFont(s, 1);
    OutDrawString(s, 10, 10, 2, codes, 0, adv);
    OutDrawString(s, 10, 30, 2, codes, 0, adv);
    KvtFormOverlayDesc form{};
    form.name = "F";
    form.nameLength = 1;
    form.matrix[0] = form.matrix[3] = 1;
    OutFormOverlayF(s, &form);
  });
  // A second page with nothing to list.
  CaptureStream cap;
  OutPageInitF(cap.stream, 1, 0, 'Q', 1000, 1000);
  OutPageEnd(cap.stream);
  OutEndJob(cap.stream);
  const std::vector<std::uint8_t> more = cap.take();
  job.resize(job.size() - 2);  // drop the first "EB"
  job.insert(job.end(), more.begin(), more.end());
  const std::vector<ZekorPage> pages = paint(job);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].notes.at("device-font text"), 2);
  EXPECT_TRUE(pages[1].notes.empty());
}

TEST(ZekorPaint, ValuesThatAreNotNumbersAreListedNotPainted) {
  const ZekorPage page = one_page([](JobData* s) {
    const float nan = std::nanf("");
    const float bad[6] = {nan, 0, 0, 1, 0, 0};
    OutCoordF(s, bad);
    OutSolidColor(s, 2, ZK_VALUE_RGB, kRed);
    OutDrawMode(s, 2);
    OutDrawBoxF(s, 0, 0, nan, 10);
  });
  EXPECT_EQ(page.notes.at("command with a value that is not a finite number (Aa)"), 1);
  EXPECT_EQ(page.notes.at("command with a value that is not a finite number (Cg)"), 1);
  EXPECT_EQ(page.pixel(0, 0), kWhite);
}

TEST(ZekorPaint, AMatrixThatFlattensThePageIsIgnored) {
  // A determinant of about 1e-38 against entries near 50: before, one dashed
  // box under it kept the stroker busy for minutes.
  const ZekorPage page = one_page([](JobData* s) {
    const float flat[6] = {2.83f, 48.5f, 4.8e-40f, 1.8e-40f, 0, 0};
    OutCoordF(s, flat);
    OutLineWidth(s, 2);
    const std::int16_t dashes[2] = {3, 2};
    OutLineStyle(s, 6, 0, 2, dashes);
    OutSolidColor(s, 1, ZK_VALUE_RGB, kRed);
    OutDrawMode(s, 1);
    OutDrawBox(s, 10, 10, 20, 20);
  });
  EXPECT_EQ(page.notes.at("singular coordinate matrix (ignored)"), 1);
}

TEST(ZekorPaint, UndecodableJobKeepsThePagesBeforeTheFault) {
  std::vector<std::uint8_t> job = newer_job([](JobData* s) { fill_box(s, kRed, 0, 0, 10, 10); });
  job.resize(job.size() - 2);
  job.push_back('Z');
  job.push_back('Z');
  std::vector<ZekorPage> pages;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(
                job, {},
                [&](ZekorPage&& p) {
                  pages.push_back(std::move(p));
                  return true;
                },
                &error),
            -1);
  EXPECT_EQ(pages.size(), 1u);
  EXPECT_NE(error.message.find("unknown opcode"), std::string::npos);
}

TEST(ZekorRenderTool, WritesOnePngPerPageAndListsWhatItSkipped) {
  // A folder of this process: test runs of other build trees share the temp folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zekor_render_tool_test." + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::vector<std::uint8_t> job = newer_job([](JobData* s) {
    fill_box(s, kRed, 0, 0, 10, 10);
    const std::uint16_t codes[1] = {0x41};
    OutDrawString(s, 10, 10, 1, codes, 0, nullptr);
  });
  std::ofstream(dir / "job.prn", std::ios::binary)
      .write(reinterpret_cast<const char*>(job.data()), static_cast<std::streamsize>(job.size()));
  const char* build = std::getenv("ZK_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "run through ctest, which names the build folder";
  const std::string tool = std::string(build) + "/bin/zekor-render";
  const std::string cmd = tool + " " + (dir / "job.prn").string() + " --dpi 50 --out " + (dir / "out").string() +
                          " > " + (dir / "listing.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "page-001.png"));
  std::ifstream listing(dir / "listing.txt");
  const std::string text((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("page 1: not painted: device-font text (1)"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace
