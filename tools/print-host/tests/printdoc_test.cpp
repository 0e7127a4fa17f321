/*
 * Calls the document parser, the PNG loader and the font lookup directly, without running
 * print-host. The parser tests feed in text and read back pages of drawing ops, or the exact error
 * string. The sample and picture tests find their input through ZK_SOURCE_DIR and ZK_BUILD_DIR, so
 * both must be set in the environment.
 */
#include "tools/print-host/printdoc.h"
#include "tools/print-host/docplay.h"
#include "tools/print-host/png_image.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(PrintDoc, ParsesCommandsIntoPagesInPoints) {
  Document doc;
  std::string error;
  ASSERT_TRUE(zk_doc_parse(R"(# a comment
document "Report \"Q3\""
paper Letter
resolution 300
units mm
colour #FF8000
rect 10 20 30 40 both   # trailing comment
page A4
pen 2 colour #000000 join bevel cap butt dash 1 0.5
path stroke M 0 0 C 1 1 2 2 3 3 L 4 4 Z
text 25.4 25.4 12 angle 90 "caf\u00e9"
clip none
)",
                           "/docs", &doc, &error))
      << error;
  EXPECT_EQ(doc.name, "Report \"Q3\"");
  EXPECT_EQ(doc.dpi, 300);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].paper, "Letter");  // drawing before the first page opens one
  EXPECT_EQ(doc.pages[1].paper, "A4");
  // Only the colour and the rect become ops; the document, paper, resolution and units lines leave
  // none. The # in #FF8000 must not start a comment, while the one after the rect does.
  ASSERT_EQ(doc.pages[0].ops.size(), 2u);
  EXPECT_EQ(doc.pages[0].ops[0].rgb, 0xFF8000u);
  const DocOp& rect = doc.pages[0].ops[1];
  EXPECT_EQ(rect.mode, DocFill::both);
  // With units mm, 10 mm is stored as 10 * 72 / 25.4, about 28.35 points; the resolution of 300
  // plays no part.
  EXPECT_NEAR(rect.nums[0], 10 * 72 / 25.4, 1e-9);
  const DocOp& pen = doc.pages[1].ops[0];
  EXPECT_EQ(pen.join, JOIN_BEVEL);
  EXPECT_EQ(pen.cap, ENDCAP_BUTT);
  ASSERT_EQ(pen.dashes.size(), 2u);
  const DocOp& path = doc.pages[1].ops[1];
  // M, C, L and Z give one segment each, and the curve keeps its three points as six numbers.
  ASSERT_EQ(path.segs.size(), 4u);
  EXPECT_EQ(path.segs[1].op, 'C');
  EXPECT_EQ(path.segs[1].pts.size(), 6u);
  const DocOp& text = doc.pages[1].ops[2];
  EXPECT_EQ(text.str, "caf\xc3\xa9");
  EXPECT_EQ(text.angle, 90);
  // 25.4 mm is one inch, so 72 points; the units set before the first page still hold on the
  // second.
  EXPECT_NEAR(text.nums[0], 72, 1e-9);
  EXPECT_EQ(text.nums[2], 12);  // sizes stay in points
  EXPECT_EQ(doc.pages[1].ops[3].str, "none");
}

TEST(PrintDoc, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"page\nrect 1 2 3 fill\n", "line 2: 'fill' is not a number"},
      {"page\nwobble 1\n", "line 2: unknown command 'wobble'"},
      {"colour #12345G\n", "line 1: '#12345G' is not a colour"},
      {"text 1 2 12 \"open\n", "line 1: unterminated string"},
      {"path fill L 1 2\n", "line 1: a path starts with M"},
      {"rect 1 2 3 4 fill extra\n", "line 1: 'extra' is left over"},
      {"resolution 10\n", "line 1: resolution is a whole number from 72 to 4800"},
      {"# nothing\n", "the document has no page"},
  };
  for (const Case& c : cases) {
    Document doc;
    std::string error;
    EXPECT_FALSE(zk_doc_parse(c.text, ".", &doc, &error)) << c.text;
    // The whole message is compared, line number included; a document without a page has no line
    // to blame, so its message carries none.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(PrintDoc, SampleDocumentsParse) {
  const char* src = std::getenv("ZK_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(src) + "/testdata/docs")) {
    // CMakeLists.txt shares the samples' extension but is no document.
    if (entry.path().extension() != ".txt" || entry.path().filename() == "CMakeLists.txt") continue;
    Document doc;
    std::string error;
    EXPECT_TRUE(zk_doc_load(entry.path().string(), &doc, &error)) << error;
    ++n;
  }
  // Without a minimum, an empty folder would pass with nothing parsed.
  EXPECT_GE(n, 4);
}

TEST(PngImage, PaletteAndColourPicturesBecomeBitmaps) {
  const char* build = std::getenv("ZK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  std::string dir = std::string(build) + "/testdata/docs/";
  ZkImage img;
  std::string error;
  ASSERT_TRUE(zk_png_load(dir + "palette.png", &img, &error)) << error;
  SURFOBJ* so = EngLockSurface(img.surface);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->iBitmapFormat, BMF_8BPP);
  EXPECT_EQ(img.width, 40);
  ASSERT_EQ(img.palette.mode, PAL_INDEXED);
  ASSERT_GE(img.palette.colors.size(), 4u);
  // The first stripe is red, the third blue.
  EXPECT_EQ(img.palette.colors[zk_surface_get_pixel(so, 0, 0)], 0xFF0000u);
  // At 8 bits a pixel holds a palette index, so its colour has to be looked up.
  EXPECT_EQ(img.palette.colors[zk_surface_get_pixel(so, 25, 19)], 0x0000FFu);
  EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, 0);
  // The caller deletes the surface, here before img is filled again.
  EngDeleteSurface(img.surface);

  ASSERT_TRUE(zk_png_load(dir + "alpha.png", &img, &error)) << error;
  so = EngLockSurface(img.surface);
  EXPECT_EQ(so->iBitmapFormat, BMF_24BPP);
  EXPECT_EQ(zk_surface_get_pixel(so, 0, 0), 0xFFFFFFu);    // transparent over white
  EXPECT_EQ(zk_surface_get_pixel(so, 12, 12), 0xDC1E1Eu);  // the disc
  EngDeleteSurface(img.surface);

  EXPECT_FALSE(zk_png_load(dir + "shapes.txt", &img, &error));
}

TEST(PrintDoc, FontsAreFoundBesideTheDocumentOrInTheSystemFolders) {
  // The folder given does not exist, so this match must come from the system folders; the machine
  // needs that font installed.
  EXPECT_NE(zk_doc_find_font("DejaVuSans.ttf", "/nonexistent"), "");
  EXPECT_EQ(zk_doc_find_font("NoSuchFont.ttf", "/nonexistent"), "");
}
