// The comparison of printed pages with MuPDF's pictures of the same pages:
// zekor-render paints the ZEKOR job, MuPDF the PDF page at the same
// resolution, and the share of pixels that differ beyond a small tolerance
// must stay under a threshold.
//
// - On a PDF the test makes and the ZEKOR job a renderer writes for it
//   (here written with the user-mode encoder), the machinery itself: equal
//   pages compare under the threshold, a page with an object missing does not.
// - On pages of a real document printed through each build: runs once the
//   build's rendering libraries are built, and says so when they are not.
#include "platform/engine/font.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "render-user/testing/capture.h"
#include "render-user/zekor_enc.h"
#include "tools/pdf-bridge/pdf_bridge.h"
#include "tools/pdf-bridge/tests/make_pdf.h"
#include "tools/print-host/print_job.h"
#include "tools/zekor-render/zekor_compare.h"
#include "tools/zekor-render/zekor_paint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// At 72 dpi one pixel is one point, so a Letter page is 612 x 792 pixels and PDF coordinates can
// be read off as pixel distances.
constexpr double kDpi = 72;           // picture resolution of both sides
constexpr int kTolerance = 64;        // per channel
// Of the 612 x 792 = 484704 pixels of a Letter page this allows about 2423. The triangle of
// kContent covers 100 x 100 / 2 = 5000, so losing it exceeds the limit.
constexpr double kThreshold = 0.005;  // share of differing pixels
// Pages of the real document: rules, formulas, text in embedded fonts.
const char* kRealPdf = "/usr/share/doc/glpk-doc/graphs.pdf";

// The same page as a PDF (Letter, points) and as ZEKOR at 144 dots per inch.
const char* kContent =
    "0 0 1 rg 10 10 100 50 re f\n"
    "1 0 0 RG 4 w 10 200 m 150 200 l S\n"
    "q 200 300 100 100 re W n 0 1 0 rg 150 250 200 200 re f Q\n"
    "0 0 0 rg 400 300 m 500 300 l 450 400 l h f\n";

std::string make_pdf(const std::string& content) { return zk_test_make_pdf(content); }

// Writes by hand what kContent says, operator by operator, so the two must be changed together. A
// PDF point (x, y) becomes (2x, (792 - y) * 2) here: the rectangle "10 10 100 50 re" spans x 20 to
// 220 and y 1464 to 1564. Without the triangle the page is the same but for its last object.
std::vector<std::uint8_t> zekor_page(bool withTriangle) {
  CaptureStream cap;
  JobData* s = cap.stream;
  const std::string header = "%QZKVT-2.0.9%\n%WINNT-6.1,KVTDRV-1010.1%\n";
  OutBytes(s, header.data(), static_cast<std::uint32_t>(header.size()));
  OutStartJob(s, 2, 1, 0);
  // The page size is in tenths of a millimetre, the 215.9 x 279.4 mm that the test hands to
  // paint_job.
  OutPageInitF(s, 1, 0, 'Q', 2159, 2794);
  // For example (20, 1464) gives x = 20 * 0.5 = 10 and y = 792 - 1464 * 0.5 = 60, the top left
  // corner of the blue rectangle in points.
  const float m[6] = {0.5f, 0, 0, -0.5f, 0, 792};  // 144 dpi device units to points, y up
  OutCoordF(s, m);
  OutSolidColor(s, 2, ZK_VALUE_RGB, 0x0000FF);
  OutFillMode(s, 2);
  OutDrawMode(s, 2);
  OutDrawBox(s, 20, 1464, 220, 1564);
  OutSolidColor(s, 1, ZK_VALUE_RGB, 0xFF0000);
  // Widths are in device units too: 8 of them are the four points of "4 w".
  OutLineWidth(s, 8);
  OutLineCap(s, 1);
  OutNewPath(s);
  OutMoveTo(s, 20, 1184);
  const POINTL end{300, 1184};
  OutLineTo(s, 1, &end);
  // The box before left the mode for filling in force, so it is switched for the stroke here and
  // switched back before the green box.
  OutDrawMode(s, 1);
  OutDrawPath(s);
  // The clip is "200 300 100 100 re W n". The green box drawn next reaches 100 units beyond it on
  // each side, so a clip that is ignored shows up as extra green.
  OutClipBox(s, 400, 784, 600, 984);
  OutSolidColor(s, 2, ZK_VALUE_RGB, 0x00FF00);
  OutDrawMode(s, 2);
  OutDrawBox(s, 300, 684, 700, 1084);
  // Plays the part of Q in the PDF. With the clip still at x 400 to 600, the triangle at x 800 to
  // 1000 would vanish.
  OutInitClip(s);
  // Filled with the draw mode the green box left set; only the colour is new.
  if (withTriangle) {
    OutSolidColor(s, 2, ZK_VALUE_RGB, 0);
    OutNewPath(s);
    OutMoveTo(s, 800, 984);
    const POINTL t[2] = {{1000, 984}, {900, 784}};
    OutLineTo(s, 2, t);
    OutClosePath(s);
    OutDrawPath(s);
  }
  OutShowPage(s);
  OutPageEnd(s);
  OutEndJob(s);
  return cap.take();
}

// Pixels of either side in one form, three bytes each. view() lends a pointer into rgb, so the
// Picture has to outlive the view and rgb must not be resized meanwhile.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  ZekorPicture view() const { return {width, height, rgb.data()}; }
};

// Paints the pages of a ZEKOR job on paper of the given size in millimetres, at kDpi, and gathers
// them in the order they arrive. A failure is recorded without ending the test, and the pages
// painted so far are still returned, so callers assert the number of pages before they index.
std::vector<Picture> paint_job(const std::vector<std::uint8_t>& job, double wmm, double hmm) {
  std::vector<Picture> pages;
  ZekorPaintOptions o;
  o.dpi = kDpi;
  o.paperWidthMm = wmm;
  o.paperHeightMm = hmm;
  ZekorDumpError error;
  EXPECT_EQ(zekorPaint_job(
                job, o,
                [&](ZekorPage&& p) {
                  // The page is handed over as an rvalue, so its pixels are moved out and not
                  // copied.
                  pages.push_back({p.width, p.height, std::move(p.rgb)});
                  return true;
                },
                &error),
            0)
      << error.message;
  return pages;
}

// Pages count from 1. A failed rendering is recorded but does not stop the caller, which then gets
// the picture as the call left it.
Picture mupdf_page(const std::string& path, int page) {
  Picture p;
  std::string error;
  EXPECT_TRUE(zk_pdf_render(path, page, kDpi, false, &p.width, &p.height, &p.rgb, &error)) << error;
  return p;
}

TEST(PageComparison, EqualPagesCompareUnderTheThresholdAndAMissingObjectDoesNot) {
  const auto dir = std::filesystem::temp_directory_path() / ("pdf_compare_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "made.pdf").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before MuPDF opens it.
  std::ofstream(pdf, std::ios::binary) << make_pdf(kContent);
  const Picture reference = mupdf_page(pdf, 1);
  ASSERT_EQ(reference.width, 612);

  const std::vector<Picture> same = paint_job(zekor_page(true), 215.9, 279.4);
  ASSERT_EQ(same.size(), 1u);
  // The last argument is the slack that forgives edges which the two rasterizers place one pixel
  // apart.
  const ZekorComparison c = zekorCompare(same[0].view(), reference.view(), kTolerance, 1);
  // Pins the base of the share: with every pixel of the page counted, a low share cannot come from
  // comparing only part of it.
  EXPECT_EQ(c.compared, 612LL * 792);
  EXPECT_LT(c.share, kThreshold) << c.differing << " pixels differ";

  const std::vector<Picture> missing = paint_job(zekor_page(false), 215.9, 279.4);
  ASSERT_EQ(missing.size(), 1u);
  const ZekorComparison d = zekorCompare(missing[0].view(), reference.view(), kTolerance, 1);
  // The counterpart of the check above: it proves the threshold is tight enough to notice one lost
  // object, about 1% of the page against the 0.5% allowed.
  EXPECT_GT(d.share, kThreshold) << d.differing << " pixels differ";
  // Without slack the one-pixel edges of two rasterizers count too.
  EXPECT_GE(zekorCompare(same[0].view(), reference.view(), kTolerance, 0).differing, c.differing);
  std::filesystem::remove_all(dir);
}

TEST(PageComparison, NothingToCompareCountsAsAllDiffering) {
  const std::uint8_t px[3] = {0, 0, 0};
  // An empty picture has no pixels to differ, yet its share must be 1.0. Otherwise a page that was
  // never painted would pass the checks for a share below the threshold.
  EXPECT_EQ(zekorCompare({0, 0, px}, {1, 1, px}, 0, 0).share, 1.0);
  EXPECT_EQ(zekorCompare({1, 1, px}, {1, 1, px}, 0, 0).share, 0.0);
}

// The real document through each build: the rendering libraries write the
// ZEKOR job, zekor-render paints it, MuPDF paints the page.
struct Build {
  // Also the suffix of the generated test names, so it may hold only letters, digits and
  // underscores and must differ between builds.
  const char* name;
  // Chooses the rendering library to install and is passed on in the print options.
  bool newer;
  // Base names: "qrvtwjim" stands for libqrvtwjim.so in the build's library directory. The tests
  // look for each of them before installing the printer.
  std::vector<const char*> libraries;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Build.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }

class RealDocument : public ::testing::TestWithParam<Build> {};

TEST_P(RealDocument, PrintedPagesMatchMuPdfsPictures) {
  const Build& build = GetParam();
  const std::string lib_dir = zk_test_build_lib_dir();
  for (const char* lib : build.libraries) {
    // A missing library skips this suite, whereas the image and Japanese suites below fail on it.
    if (!std::filesystem::exists(lib_dir + "/lib" + lib + ".so"))
      GTEST_SKIP() << build.name << ": lib" << lib << ".so is not built yet; this comparison runs once it is";
  }
  ASSERT_TRUE(std::filesystem::exists(kRealPdf)) << "scripts/setup installs glpk-doc";
  TempSysroot root;
  // The environment must name the build directory, since the sample printer model is read from
  // below it.
  const std::string model = std::string(std::getenv("ZK_BUILD_DIR")) + "/testdata/models/sample";
  std::string error;
  ASSERT_TRUE(zk_print_install(u"Comparison Printer", model, lib_dir, build.newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll",
                               u"qrvtwjhm.dll", &error))
      << error;
  ZkPrintOptions options;
  options.printer = u"Comparison Printer";
  options.newer = build.newer;
  ZkPdfPrint pdf;
  pdf.path = kRealPdf;
  pdf.pages = {1, 2, 3};
  // Independent of kDpi: the driver renders at 600 dpi, and only the painting of the finished job
  // brings the page down to 72 dpi for the comparison.
  pdf.dpi = 600;
  ZkPrintReport report;
  std::vector<ZkPdfPageReport> pages;
  ASSERT_TRUE(zk_print_pdf(pdf, options, &report, &pages, &error)) << error;
  ASSERT_FALSE(report.jobs.empty());
  std::vector<BYTE> job;
  ASSERT_TRUE(zk_spl_job_bytes(options.printer, report.jobs.back().id, &job));
  const std::vector<Picture> printed = paint_job(job, 210, 297);
  ASSERT_EQ(printed.size(), pdf.pages.size());
  // The reports, the painted pages and pdf.pages are read with one index, so they must run in
  // step: entry 0 of each belongs to PDF page 1.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Picture reference = mupdf_page(kRealPdf, pdf.pages[i]);
    const ZekorComparison c = zekorCompare(printed[i].view(), reference.view(), kTolerance, 1);
    // Printed before any check, so that the figures also appear for pages that are not held to the
    // threshold.
    std::printf("%s page %d: %.4f of %lld pixels differ\n", build.name, pdf.pages[i], c.share, c.compared);
    std::printf("  refused %zu kinds, approximated %zu kinds\n", pages[i].failed.size(), pages[i].approximated.size());
    // The newer build draws every text call as glyphs.
    if (build.newer) {
      // Needed on its own, because a refused text call also exempts the page from the threshold
      // check below and would otherwise go unnoticed.
      EXPECT_EQ(pages[i].failed.count("text"), 0u) << build.name << " page " << pdf.pages[i];
    }
    // Pages the driver passed on whole must match; the others are reported.
    if (pages[i].failed.empty() && pages[i].approximated.empty()) {
      EXPECT_LT(c.share, kThreshold) << build.name;
    }
  }
}

// A page of images: a photo-like picture scaled up and one scaled down, an
// indexed image, a 1-bit image, a stencil mask painted red and a picture
// drawn as strips.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  // Writes the high half of each byte first and closes with the ">" that ends ASCIIHexDecode data:
  // the bytes F0 0F become "F00F>".
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + ">";
}

// Builds an image object whose data stays readable text. An empty colour space leaves the key out,
// as a stencil mask requires, and "more" adds further keys. The data must hold whole rows, each
// padded to a full byte: 16 pixels of 1 bit take 2 bytes.
std::string image_object(int w, int h, const std::string& space, int bits, const std::vector<std::uint8_t>& data,
                         const std::string& more = "") {
  const std::string body = hex(data);
  // The length is that of the hex text with its closing ">", not of the raw bytes: 2 bytes of data
  // give 5.
  return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
         (space.empty() ? "" : " /ColorSpace " + space) + " /BitsPerComponent " + std::to_string(bits) + more +
         " /Filter /ASCIIHexDecode /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream";
}

std::string image_pdf() {
  std::vector<std::uint8_t> photo, small, indexed, bilevel, stencil;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // The factors keep each channel inside a byte over 64 x 48 pixels: red ends at 252, green at
      // 235, and blue falls no lower than 255 - 126 - 47 = 82. A larger picture would wrap and
      // gain hard edges.
      photo.push_back(static_cast<std::uint8_t>(x * 4));
      photo.push_back(static_cast<std::uint8_t>(y * 5));
      photo.push_back(static_cast<std::uint8_t>(255 - x * 2 - y));
    }
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      small.push_back(static_cast<std::uint8_t>(x * 255 / 399));
      small.push_back(static_cast<std::uint8_t>(128));
      small.push_back(static_cast<std::uint8_t>(y * 255 / 299));
    }
  // Squares of 8 x 8 pixels that cycle through palette entries 0 to 3, the four colours the
  // image's Indexed space defines. At x = 24, y = 8 the sum is 3 + 1 = 4, which wraps to entry 0.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) indexed.push_back(static_cast<std::uint8_t>((x / 8 + y / 8) % 4));
  for (int y = 0; y < 16; ++y) {
    // Two bytes make a row of 16 pixels. F0 is four white and four black ones; every two rows the
    // order flips, which gives a checkerboard of cells 4 wide and 2 high.
    bilevel.push_back(y % 4 < 2 ? 0xF0 : 0x0F);
    bilevel.push_back(y % 4 < 2 ? 0xF0 : 0x0F);
  }
  for (int y = 0; y < 16; ++y) {
    // In an image mask a 0 bit paints and a 1 bit leaves the page alone, so the red lands in the
    // upper right and lower left quarters.
    stencil.push_back(y < 8 ? 0xFF : 0x00);
    stencil.push_back(y < 8 ? 0x00 : 0xFF);
  }
  // The order fixes the object numbers: the first is object 5, so /Im1 to /Im5 are 5 to 9 and the
  // strips 10 to 13. An entry inserted here shifts the references in the resources below.
  std::vector<std::string> objects = {
      image_object(64, 48, "/DeviceRGB", 8, photo),
      image_object(400, 300, "/DeviceRGB", 8, small),
      image_object(32, 16, "[/Indexed /DeviceRGB 3 <FF0000 00A000 0000FF FFFF00>]", 8, indexed),
      image_object(16, 16, "/DeviceGray", 1, bilevel),
      image_object(16, 16, "", 1, stencil, " /ImageMask true"),
  };
  // Four strips of one picture, 200 x 20 each.
  for (int strip = 0; strip < 4; ++strip) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x) {
        rows.push_back(static_cast<std::uint8_t>(x));
        // The row is counted through all four strips, 0 to 79, so green climbs on from one to the
        // next (at most 79 * 3 = 237). A strip out of place or out of order breaks the gradient.
        rows.push_back(static_cast<std::uint8_t>((strip * 20 + y) * 3));
        rows.push_back(static_cast<std::uint8_t>(200 - x / 2));
      }
    objects.push_back(image_object(200, 20, "/DeviceRGB", 8, rows));
  }
  // At 72 dpi /Im1 is enlarged threefold (64 pixels over 192) and /Im2 reduced fourfold (400 over
  // 100). The red set before /Im5 colours only the stencil, as the other images carry their own
  // colours. The strips stand at 500, 480, 460 and 440, each 20 points high, so they meet without
  // a gap.
  const std::string content =
      "q 192 0 0 144 50 600 cm /Im1 Do Q\n"
      "q 100 0 0 75 300 650 cm /Im2 Do Q\n"
      "q 128 0 0 64 450 650 cm /Im3 Do Q\n"
      "q 64 0 0 64 50 450 cm /Im4 Do Q\n"
      "1 0 0 rg q 64 0 0 64 200 450 cm /Im5 Do Q\n"
      "q 200 0 0 20 300 500 cm /Im6 Do Q\n"
      "q 200 0 0 20 300 480 cm /Im7 Do Q\n"
      "q 200 0 0 20 300 460 cm /Im8 Do Q\n"
      "q 200 0 0 20 300 440 cm /Im9 Do Q\n";
  return zk_test_make_pdf(
      content, "<< /XObject << /Im1 5 0 R /Im2 6 0 R /Im3 7 0 R /Im4 8 0 R /Im5 9 0 R /Im6 10 0 R /Im7 11 0 R "
               "/Im8 12 0 R /Im9 13 0 R >> >>",
      objects);
}

class ImagePages : public ::testing::TestWithParam<Build> {};

TEST_P(ImagePages, PrintedImagesMatchMuPdfsPicture) {
  const Build& build = GetParam();
  const std::string lib_dir = zk_test_build_lib_dir();
  for (const char* lib : build.libraries)
    ASSERT_TRUE(std::filesystem::exists(lib_dir + "/lib" + lib + ".so")) << lib;
  TempSysroot root;
  const auto dir = std::filesystem::temp_directory_path() / ("pdf_images_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "images.pdf").string();
  std::ofstream(path, std::ios::binary) << image_pdf();
  const std::string model = std::string(std::getenv("ZK_BUILD_DIR")) + "/testdata/models/sample";
  std::string error;
  ASSERT_TRUE(zk_print_install(u"Image Printer", model, lib_dir, build.newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll",
                               u"qrvtwjhm.dll", &error))
      << error;
  ZkPrintOptions options;
  options.printer = u"Image Printer";
  options.newer = build.newer;
  ZkPdfPrint pdf;
  pdf.path = path;
  pdf.pages = {1};
  pdf.paper = "Letter";
  pdf.dpi = 300;
  ZkPrintReport report;
  std::vector<ZkPdfPageReport> pages;
  ASSERT_TRUE(zk_print_pdf(pdf, options, &report, &pages, &error)) << error;
  ASSERT_FALSE(report.jobs.empty());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  std::vector<BYTE> job;
  ASSERT_TRUE(zk_spl_job_bytes(options.printer, report.jobs.back().id, &job));
  const std::vector<Picture> printed = paint_job(job, 215.9, 279.4);
  ASSERT_EQ(printed.size(), 1u);
  const Picture reference = mupdf_page(path, 1);
  const ZekorComparison c = zekorCompare(printed[0].view(), reference.view(), kTolerance, 1);
  std::printf("%s image page: %.4f of %lld pixels differ\n", build.name, c.share, c.compared);
  // Applied whatever the page report says, unlike for the real document: an image refused or
  // approximated has to stay within the threshold as well.
  EXPECT_LT(c.share, kThreshold) << build.name << ": " << c.differing << " pixels differ";
  std::filesystem::remove_all(dir);
}

// A page of Japanese text in the engine's Japanese face (IPA Gothic),
// embedded whole in a PDF the test makes: glyph numbers as the character
// identifiers of a Type 0 font.
std::string japanese_pdf(const std::string& face_path) {
  std::ifstream in(face_path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto face = zk_font_face_load(face_path, &error);
  // An empty result stands for a font file that is missing or cannot be loaded; the caller asserts
  // that it got something.
  if (bytes.empty() || face == nullptr) return "";
  // Hides the function hex above within this body. Under Identity-H each two-byte code is a
  // character identifier, and the identity map makes that the glyph number, so four hex digits a
  // character are what Tj needs. It goes by UTF-16 units, so a character outside the basic plane
  // would come out as two wrong glyphs.
  auto hex = [&](const std::u16string& text) {
    std::string h = "<";
    for (char16_t c : text) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(zk_font_face_glyph(*face, c)));
      h += buf;
    }
    return h + ">";
  };
  // With a width of one em a glyph, the widest line is 13 glyphs at 28 points, 364 points from x =
  // 72, well inside the 612 of the page.
  const std::string content = "BT /F1 28 Tf 72 680 Td " + hex(u"日本語の文章を印刷します。") + " Tj ET\n" +
                              "BT /F1 16 Tf 72 620 Td " + hex(u"東京都千代田区、漢字とひらがなとカタカナ。") + " Tj ET\n" +
                              "BT /F1 10 Tf 72 580 Td " + hex(u"小さな文字も紙の上に印刷されます。") + " Tj ET\n";
  // Numbered from 5 in this order: font file, descriptor, descendant font, Type 0 font. The
  // references 5 0 R to 8 0 R depend on it. The font goes in uncompressed, so /Length and /Length1
  // are equal.
  const std::vector<std::string> objects = {
      "<< /Length " + std::to_string(bytes.size()) + " /Length1 " + std::to_string(bytes.size()) + " >>\nstream\n" +
          bytes + "\nendstream",
      "<< /Type /FontDescriptor /FontName /IPAGothic /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
      "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 /FontFile2 5 0 R >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /IPAGothic /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R /DW 1000 /CIDToGIDMap /Identity >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /IPAGothic /Encoding /Identity-H /DescendantFonts [7 0 R] >>",
  };
  return zk_test_make_pdf(content, "<< /Font << /F1 8 0 R >> >>", objects);
}

class JapanesePage : public ::testing::TestWithParam<Build> {};

TEST_P(JapanesePage, PrintedTextMatchesMuPdfsPicture) {
  const Build& build = GetParam();
  const std::string lib_dir = zk_test_build_lib_dir();
  for (const char* lib : build.libraries)
    ASSERT_TRUE(std::filesystem::exists(lib_dir + "/lib" + lib + ".so")) << lib;
  const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  ASSERT_TRUE(std::filesystem::exists(kIpaGothic)) << "scripts/setup installs fonts-ipafont-gothic";
  TempSysroot root;
  const auto dir = std::filesystem::temp_directory_path() / ("pdf_japanese_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "japanese.pdf").string();
  const std::string made = japanese_pdf(kIpaGothic);
  ASSERT_FALSE(made.empty());
  std::ofstream(path, std::ios::binary) << made;
  const std::string model = std::string(std::getenv("ZK_BUILD_DIR")) + "/testdata/models/sample";
  std::string error;
  ASSERT_TRUE(zk_print_install(u"Japanese Printer", model, lib_dir,
                               build.newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll", u"qrvtwjhm.dll", &error))
      << error;
  ZkPrintOptions options;
  options.printer = u"Japanese Printer";
  options.newer = build.newer;
  options.settings = {{0x0011, 1}};  // glyphs: no substitution by device fonts
  ZkPdfPrint pdf;
  pdf.path = path;
  pdf.pages = {1};
  pdf.paper = "Letter";
  pdf.dpi = 300;
  ZkPrintReport report;
  std::vector<ZkPdfPageReport> pages;
  ASSERT_TRUE(zk_print_pdf(pdf, options, &report, &pages, &error)) << error;
  ASSERT_FALSE(report.jobs.empty());
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  std::vector<BYTE> job;
  ASSERT_TRUE(zk_spl_job_bytes(options.printer, report.jobs.back().id, &job));
  const std::vector<Picture> printed = paint_job(job, 215.9, 279.4);
  ASSERT_EQ(printed.size(), 1u);
  const Picture reference = mupdf_page(path, 1);
  // Both pictures carry the text: some thousands of dark pixels each.
  auto dark = [](const Picture& p) {
    std::size_t n = 0;
    // Adds 1 for a pixel whose channels sum to less than 192, an average below 64. Writing the
    // bound as i + 2 < size also copes with an empty picture, where size - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) n += p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2] < 192;
    return n;
  };
  // The threshold alone could miss lost text: 2000 pixels are only 0.41% of the page, less than
  // the 0.5% allowed. So each picture must first show that it has text at all.
  EXPECT_GT(dark(reference), 2000u);
  EXPECT_GT(dark(printed[0]), 2000u);
  const ZekorComparison c = zekorCompare(printed[0].view(), reference.view(), kTolerance, 1);
  std::printf("%s Japanese page: %.4f of %lld pixels differ (%zu and %zu dark)\n", build.name, c.share, c.compared,
              dark(printed[0]), dark(reference));
  EXPECT_LT(c.share, kThreshold) << build.name << ": " << c.differing << " pixels differ";
  std::filesystem::remove_all(dir);
}

// Runs the suite once per build, with the build's name ending the test name. The same two builds
// are spelled out for each of the three suites, so a changed library list has to be changed in all
// of them.
INSTANTIATE_TEST_SUITE_P(Builds, JapanesePage,
                         ::testing::Values(Build{"newer", true, {"qrvtwjim"}},
                                           Build{"older", false, {"qrvtwjhk", "qrvtwjhm"}}),
                         [](const ::testing::TestParamInfo<Build>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Builds, ImagePages,
                         ::testing::Values(Build{"newer", true, {"qrvtwjim"}},
                                           Build{"older", false, {"qrvtwjhk", "qrvtwjhm"}}),
                         [](const ::testing::TestParamInfo<Build>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Builds, RealDocument,
                         ::testing::Values(Build{"newer", true, {"qrvtwjim"}},
                                           Build{"older", false, {"qrvtwjhk", "qrvtwjhm"}}),
                         [](const ::testing::TestParamInfo<Build>& i) { return std::string(i.param.name); });

}  // namespace
