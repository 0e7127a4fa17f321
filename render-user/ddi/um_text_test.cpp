// Text through the user-mode renderer: glyphs downloaded once into the
// printer's glyph memory and shown by offset, drawn inline without it, and
// the rectangles around the text.
#include "render-user/ddi/um_text.h"

#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/fonts/font_subst.h"
#include "core/kvtstream/kvt_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/font.h"
#include "platform/engine/host.h"
#include "platform/system/sysroot.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-user/ddi/testing/um_fixture.h"
#include "render-user/ddi/um_joboutput.h"
#include "render-user/ddi/um_pdev.h"
#include "render-user/testing/capture.h"
#include "render-user/zekor_cmd.h"
#include "tools/zekor-dump/zekor_decode.h"
#include "tools/zekor-render/zekor_paint.h"

namespace {

constexpr MIX kCopy = 0x0D0D;

std::size_t Count(const std::string& listing, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = listing.find(text); at != std::string::npos; at = listing.find(text, at + 1)) ++n;
  return n;
}

class UmText : public UmHostTest {
 protected:
  // Most tests read the bitmap form (setting 0x0537); the sample's outline
  // threshold of 0 points would send every glyph as an outline.
  void SetUp() override {
    UmHostTest::SetUp();
    Set(0x0537, 1);
  }
  // One page with the strings drawn in the box font at 50 pixels per em.
  std::string Page(const std::vector<std::u16string>& texts, RECTL* extra = nullptr, RECTL* opaque = nullptr,
                   ULONG batch = 0) {
    auto dev = StartedPage();
    if (dev == nullptr) return "no device";
    auto font = zk_font_realize(zk_font_face_box(), 50, 0, {600, 600});
    auto black = zk_eng_solid_brush(dev.get(), 0);
    auto white = zk_eng_solid_brush(dev.get(), 0xFFFFFF);
    LONG y = 300;
    for (const std::u16string& t : texts) {
      auto str = zk_string_build(font.get(), t, {200, y}, false, batch);
      EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, extra, opaque, black.get(),
                                  opaque ? white.get() : nullptr, nullptr, kCopy));
      y += 100;
    }
    Finish(std::move(dev));
    return PageCommands(LastListing());
  }
};

TEST_F(UmText, AGlyphIsDownloadedOnceAndShownWhereverItStands) {
  const std::string page = Page({u"ABA", u"BA"});
  // The box font's glyphs are 20 x 35 pixels: 3 bytes a row.
  EXPECT_EQ(Count(page, "\nDH "), 2u) << page;
  EXPECT_EQ(Count(page, "\nDI "), 5u) << page;
  EXPECT_EQ(Count(page, "glyphdata=[bitmap:"), 2u) << page;
  EXPECT_EQ(Count(page, "\nDE "), 0u) << page;
  // The first glyph A at the string's start: its glyph is shown there.
  EXPECT_NE(page.find("DI x=200 y=300 offset="), std::string::npos) << page;
}

TEST_F(UmText, OutlineGlyphsAreDownloadedOnceInTheirOwnForm) {
  Set(0x0537, 0);
  const std::string page = Page({u"ABA", u"BA"});
  EXPECT_EQ(Count(page, "\nDH "), 2u) << page;
  EXPECT_EQ(Count(page, "\nDI "), 5u) << page;
  EXPECT_EQ(Count(page, "glyphdata=[outline:"), 2u) << page;
  EXPECT_EQ(Count(page, "bitmap:"), 0u) << page;
}

// The same line as outlines, as bitmaps and as compressed bitmaps (the
// model's compressor, with a job version that has compressed bitmap fonts):
// the compressed glyphs carry bit 25, and the three pages paint alike (the
// bitmap forms pixel for pixel).
TEST_F(UmText, OutlinesBitmapsAndCompressedBitmapsPaintAlike) {
  std::string error;
  auto face = zk_font_face_load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error);
  if (!face) GTEST_SKIP() << error << " (scripts/setup installs fonts-dejavu-core)";
  std::vector<BYTE> pd;
  jobTest_ExtendedDevmode(handle_, DmBuild::Newer, &pd);
  ASSERT_TRUE(jobTest_SetPrinterSetting(&pd, 0x200D, 0x01020003));
  ASSERT_TRUE(jobTest_StorePrinterData(printer_.name, pd));
  struct Printed {
    std::string page;
    std::vector<bool> ink;
  };
  auto print = [&] {
    Printed out;
    auto dev = StartedPage();
    if (dev == nullptr) return out;
    auto font = zk_font_realize(face, 200, 0, {600, 600});
    auto black = zk_eng_solid_brush(dev.get(), 0);
    auto str = zk_string_build(font.get(), u"HOW", {300, 600}, false, 0);
    EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                                nullptr, kCopy));
    Finish(std::move(dev));
    out.page = PageCommands(LastListing());
    ZekorPaintOptions options;
    options.dpi = 300;
    ZekorDumpError failure;
    EXPECT_EQ(zekorPaint_job(LastJobBytes(), options,
                             [&](ZekorPage&& p) {
                               out.ink.assign(static_cast<std::size_t>(p.width) * p.height, false);
                               for (int y = 0; y < p.height; ++y)
                                 for (int x = 0; x < p.width; ++x)
                                   out.ink[static_cast<std::size_t>(y) * p.width + x] = p.pixel(x, y) == 0x000000;
                               return true;
                             },
                             &failure),
              0)
        << failure.message;
    return out;
  };
  Set(0x0537, 0);
  const Printed outline = print();
  Set(0x0537, 1);
  const Printed bitmap = print();
  // The stand-in compressor in the place of the one the model names.
  std::string host;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &host));
  std::error_code ec;
  std::filesystem::create_symlink(std::filesystem::path(zk_test_build_lib_dir()) / "libqzcmpsd.so",
                                  std::filesystem::path(host) / "libQRVZCMP.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  const Printed compressed = print();
  EXPECT_EQ(Count(outline.page, "glyphdata=[outline:"), 3u) << outline.page;
  EXPECT_EQ(Count(bitmap.page, "glyphdata=[bitmap:"), 3u) << bitmap.page;
  EXPECT_EQ(Count(bitmap.page, "z]"), 0u) << bitmap.page;
  EXPECT_EQ(Count(compressed.page, "z]"), 3u) << compressed.page;
  ASSERT_FALSE(bitmap.ink.empty());
  EXPECT_EQ(compressed.ink, bitmap.ink);
  ASSERT_EQ(outline.ink.size(), bitmap.ink.size());
  std::size_t ink = 0, differ = 0;
  for (std::size_t i = 0; i < bitmap.ink.size(); ++i) {
    ink += bitmap.ink[i];
    differ += outline.ink[i] != bitmap.ink[i];
  }
  EXPECT_GT(ink, 2000u);
  EXPECT_LT(differ, ink / 8) << differ << " of " << ink;
}

TEST_F(UmText, BatchesOfTheEngineGiveTheSameCommands) {
  const std::string whole = Page({u"ABCAB"});
  const std::string batched = Page({u"ABCAB"}, nullptr, nullptr, 2);
  EXPECT_EQ(batched, whole);
  EXPECT_EQ(Count(whole, "\nDH "), 3u) << whole;
}

TEST_F(UmText, RectanglesFrameTheText) {
  RECTL extra[2] = {{200, 310, 400, 315}, {}};
  RECTL opaque{400, 250, 200, 320};  // corners in any order
  const std::string page = Page({u"A A"}, extra, &opaque);
  EXPECT_EQ(Count(page, "\nDI "), 3u) << page;
  EXPECT_NE(page.find("CG left=200 top=250 right=400 bottom=320"), std::string::npos) << page;
  EXPECT_NE(page.find("CG left=200 top=310 right=400 bottom=315"), std::string::npos) << page;
  // The opaque box comes before the glyphs, the underline after them.
  EXPECT_LT(page.find("top=250"), page.find("\nDH "));
  EXPECT_GT(page.find("top=310"), page.rfind("\nDI "));
}

TEST_F(UmText, DeviceFontStringsGoAsThePrintersCodes) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->devinfo.cFonts, 4u);
  auto black = zk_eng_solid_brush(dev.get(), 0);
  struct Line {
    ULONG face;
    std::u16string text;
    LONG y;
  };
  // Face 1 the Latin font; face 4 the Shift-JIS one, with the yen sign; a
  // proportional face's unequal advances.
  for (const Line& l : {Line{1, u"AB", 300}, Line{4, u"A\u00A5\u3042", 400}, Line{2, u"Wil", 500}}) {
    auto font = zk_font_device(dev.get(), l.face, 50, 0);
    ASSERT_NE(font, nullptr) << l.face;
    auto str = zk_string_build_device(dev.get(), font.get(), l.text, {200, l.y}, 0);
    ASSERT_NE(str, nullptr);
    EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                                nullptr, kCopy));
  }
  Finish(std::move(dev));
  const std::string page = PageCommands(LastListing());
  // The same scale is not sent again for the second font.
  EXPECT_NE(page.find("DA font=257\n"
                      "Db a=50 b=0 c=0 d=-50 e=0 f=0\n"
                      "DC x=200 y=300 form=1 advance=30 bytes=4 codes=[65,66]\n"
                      "DA font=1025\n"
                      "DC x=200 y=400 form=1 advance=25 bytes=6 codes=[65,92,33440]\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(Count(page, "\nDD x=200 y=500 form=2 count=2 advances=["), 1u) << page;
  EXPECT_EQ(Count(page, "\nDH "), 0u) << page;
}

// TrueType text the job prints in a device font (setting 0x0011 = 3): by the
// scores (setting 0x0124 = 0) or only by the substitution table (2), which
// has no entry for the face, so its glyphs are drawn.
TEST_F(UmText, TrueTypeTextSubstitutedByADeviceFont) {
  const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string error;
  auto face = zk_font_face_load(kDejaVu, &error);
  if (!face) GTEST_SKIP() << error << " (scripts/setup installs fonts-dejavu-core)";
  for (DWORD mode : {0u, 2u}) {
    ASSERT_TRUE(Set(0x0011, 3));
    ASSERT_TRUE(Set(0x0124, mode));
    auto dev = StartedPage();
    ASSERT_NE(dev, nullptr);
    auto font = zk_font_realize(face, 50, 0, {600, 600});
    auto black = zk_eng_solid_brush(dev.get(), 0);
    // A hiragana no Latin device font holds, between two Latin letters.
    auto str = zk_string_build(font.get(), u"A\u3042B", {200, 300}, false, 0);
    EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                                nullptr, kCopy));
    Finish(std::move(dev));
    const std::string page = PageCommands(LastListing());
    if (mode == 0) {
      EXPECT_EQ(Count(page, "\nDA font="), 1u) << page;
      EXPECT_EQ(Count(page, "\nDC x=200 y=300 form=1 advance=0 bytes=2 codes=[65]"), 1u) << page;
      EXPECT_EQ(Count(page, "codes=[66]"), 1u) << page;
      EXPECT_LT(page.find("codes=[65]"), page.find("\nDH "));
      EXPECT_GT(page.find("codes=[66]"), page.find("\nDI ")) << page;
    } else {
      EXPECT_EQ(Count(page, "\nDA "), 0u) << page;
      EXPECT_EQ(Count(page, "\nDH "), 3u) << page;
    }
  }
}

// A glyph bitmap of w x h pixels, every row the same byte.
struct Bits {
  std::vector<BYTE> bytes;
  explicit Bits(LONG w, LONG h, LONG left = 1, LONG top = -7) {
    bytes.resize(sizeof(GLYPHBITS) + static_cast<std::size_t>((w + 7) / 8 * h), 0xA5);
    auto* gb = reinterpret_cast<GLYPHBITS*>(bytes.data());
    gb->ptlOrigin = {left, top};
    gb->sizlBitmap = {w, h};
  }
  const GLYPHBITS* get() const { return reinterpret_cast<const GLYPHBITS*>(bytes.data()); }
};

// A command writer with a glyph memory of the given size (0: none).
struct TextWriter {
  CaptureStream cap;
  KvtContext* ctx = nullptr;
  TextWriter(std::uint32_t memory, int use64) {
    KvtContextSetup setup{cap.stream, use64, 0, memory, 0x01020009};
    ctx = kvt_createContext(&setup);
    init_cgs(ctx);
    um_AttachGlyphMemory(ctx);
  }
  ~TextWriter() { kvt_deleteContext(ctx); }
  std::string listing() {
    std::string text;
    ZekorDumpError error;
    EXPECT_EQ(zekorDump_commands(cap.take(), ZekorWriter::newer, {}, &text, &error), 0) << error.message;
    return text;
  }
};

TEST(UmGlyphs, InlineWithoutMemoryAndForAGlyphTheMemoryCannotHold) {
  const Bits small(9, 5), large(40, 40);
  {
    TextWriter none(0, 0);
    ASSERT_TRUE(um_DrawGlyph(none.ctx, small.get(), 65, 1, {100, 200}));
    EXPECT_EQ(none.listing(), "DE x=100 y=200 flags=0 glyphs=1 glyphdata=[bitmap:28]\n");
  }
  // 256 bytes of memory: a 9 x 5 glyph takes 64 of them; a 40 x 40 one (220
  // bytes, 256 rounded up) would take all and is drawn where it stands.
  TextWriter w(256, 1);
  ASSERT_TRUE(um_DrawGlyph(w.ctx, small.get(), 65, 1, {100, 200}));
  ASSERT_TRUE(um_DrawGlyph(w.ctx, large.get(), 66, 1, {130, 200}));
  ASSERT_TRUE(um_DrawGlyph(w.ctx, small.get(), 65, 1, {160, 200}));
  // The same glyph number in another font is another glyph.
  ASSERT_TRUE(um_DrawGlyph(w.ctx, small.get(), 65, 2, {190, 200}));
  // A glyph number above 16 bits cannot key the memory.
  ASSERT_TRUE(um_DrawGlyph(w.ctx, small.get(), 0x10041, 1, {220, 200}));
  EXPECT_EQ(w.listing(),
            "DL offset64=3 glyphdata=[bitmap:28]\n"
            "DM x=100 y=200 offset64=3\n"
            "DE x=130 y=200 flags=0 glyphs=1 glyphdata=[bitmap:220]\n"
            "DM x=160 y=200 offset64=3\n"
            "DL offset64=2 glyphdata=[bitmap:28]\n"
            "DM x=190 y=200 offset64=2\n"
            "DE x=220 y=200 flags=0 glyphs=1 glyphdata=[bitmap:28]\n");
}

TEST(UmGlyphs, DownloadedBitmapHeaderAndRows) {
  const Bits small(9, 5, -2, -11);
  TextWriter w(4096, 0);
  ASSERT_TRUE(um_DrawGlyph(w.ctx, small.get(), 7, 1, {0, 0}));
  const std::vector<std::uint8_t> bytes = w.cap.take();
  // "DH", the offset, then the glyph: 28 bytes with bit 22, origin -2, -11,
  // height 5, width 9, 2 bytes a row, 1, ten bytes of rows, no filler.
  ASSERT_GE(bytes.size(), 6u + 28u);
  EXPECT_EQ(bytes_hex({bytes.begin(), bytes.begin() + 6 + 18}),
            bytes_hex(hex_bytes("4448 00000FC0 0040001C C0000000 C1300000 0005 0009 02 01")));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 24, bytes.begin() + 34), std::vector<std::uint8_t>(10, 0xA5));
}

// A square's outline (move, three lines, close, end): in 16-bit points each
// 28.4 value times 4; with floats each value over 16; the grey and bold bits.
TEST(UmGlyphs, DownloadedOutlineInBothPointForms) {
  const std::vector<POINTFIX> points = {{0, 0}, {160, 0}, {160, -160}, {0, -160}, {-8, 4}};
  const std::vector<BYTE> types = {KVT_PT_START, KVT_PT_LINE, KVT_PT_LINE, KVT_PT_LINE, KVT_PT_LINE,
                                   KVT_PT_CLOSE, KVT_PT_END};
  {
    TextWriter w(4096, 0);
    ASSERT_TRUE(um_DrawOutlineGlyph(w.ctx, points, types, {true, false, false}, 9, 1, {0, 0}));
    const std::vector<std::uint8_t> bytes = w.cap.take();
    // 8 + 20 + 4 code bytes = 32: no filler.
    EXPECT_EQ(bytes_hex({bytes.begin(), bytes.begin() + 6 + 32}),
              bytes_hex(hex_bytes("4448 00000FC0 00000020 0005 0007 0000 0000 0280 0000 0280 FD80 0000 FD80 "
                                  "FFE0 0010 1222 2560")));
  }
  {
    TextWriter w(4096, 0);
    ASSERT_TRUE(um_DrawOutlineGlyph(w.ctx, points, types, {false, true, true}, 9, 1, {0, 0}));
    const std::vector<std::uint8_t> bytes = w.cap.take();
    // 8 + 40 + 4 = 52, float bit, grey and bold bits.
    ASSERT_GE(bytes.size(), 6u + 52u);
    EXPECT_EQ(bytes_hex({bytes.begin() + 6, bytes.begin() + 6 + 16}),
              bytes_hex(hex_bytes("39200034 0005 0007 00000000 00000000")));
    EXPECT_EQ(bytes_hex({bytes.begin() + 6 + 8 + 8 * 4, bytes.begin() + 6 + 52}),
              bytes_hex(hex_bytes("BF000000 3E800000 1222 2560")));
  }
  EXPECT_EQ(um_OutlineGlyphSize(5, 7, true), 32u);
  EXPECT_EQ(um_OutlineGlyphSize(5, 8, false), 52u);
  EXPECT_EQ(um_OutlineGlyphSize(5, 9, false), 56u);  // 8 + 40 + 5 = 53, filled up to 56
  // An outline past the form's 18-bit size is refused with nothing written.
  TextWriter w(4096, 0);
  const std::vector<POINTFIX> many(40000);
  const std::vector<BYTE> lines(40000, KVT_PT_LINE);
  EXPECT_FALSE(um_DrawOutlineGlyph(w.ctx, many, lines, {false, false, false}, 10, 1, {0, 0}));
  EXPECT_TRUE(w.cap.take().empty());
}

// At job enable the model's capabilities choose the name-family table:
// bit 12 alone the short one of 7 groups, else the long one of 15.
TEST(UmJobEnable, TheCapabilitiesChooseTheNameFamilyTable) {
  auto pdev = std::make_unique<UmPdev>();
  pdev->job.writerContext = pdev.get();
  struct Case {
    ULONGLONG capabilities;
    DWORD groups;
  };
  for (const Case& c : {Case{4096, 7}, Case{2048 | 4096, 15}, Case{4096, 7}, Case{0, 15}}) {
    pdev->job.capabilities = c.capabilities;
    ASSERT_EQ(um_JobWriter()->enable(&pdev->job), 0);
    DWORD groups = 0;
    ASSERT_EQ(aliasTableFuncs(1, &groups, 0, 0, nullptr), 1);
    EXPECT_EQ(groups, c.groups) << c.capabilities;
    pdl_ctrl_disable(pdev.get());
  }
}

TEST(UmBitmapGlyph, SizesOfTheDownloadedForm) {
  struct Row {
    std::uint32_t width, height, size;
  };
  // 9 x 5: 2 bytes a row, 10 bytes of rows, 28 without filler; 9 x 4: 8
  // bytes of rows and two filler bytes, 28.
  const Row rows[] = {{9, 5, 28}, {9, 4, 28}, {8, 1, 20}, {0, 0, 20}, {65535, 65535, 0xFFFFFFFFu}};
  for (const Row& r : rows) EXPECT_EQ(um_BitmapGlyphSize(r.width, r.height), r.size) << r.width << "x" << r.height;
}

}  // namespace
