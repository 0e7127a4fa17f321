// PDF pages through the bridge into the test rendering library, which
// records every call with what its objects held; the records are held
// against MuPDF's own description of the same page (its trace device).
#include "tools/pdf-bridge/pdf_bridge.h"
#include "tools/pdf-bridge/tests/make_pdf.h"

#include "platform/engine/host.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::u16string kPrinter = u"PDF Bridge Printer";
constexpr int kDpi = 144;  // two pixels a point
// A real document a Debian documentation package installs (scripts/setup):
// text in embedded Type 1 fonts, formulas, rules.
const char* kRealPdf = "/usr/share/doc/glpk-doc/cnfsat.pdf";

std::vector<BYTE> devmode(const char16_t* form) {
  std::vector<BYTE> dm(5404, 0);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmSize = 220;
  d->dmDriverExtra = 5184;
  d->dmPrintQuality = kDpi;
  d->dmFields = DM_FORMNAME | DM_PRINTQUALITY;
  std::memcpy(d->dmFormName, form, std::char_traits<char16_t>::length(form) * 2);
  dm[5380] = 24;
  return dm;
}

// A one-page PDF of the given content stream with a 2 x 2 RGB image
// resource /Im1 (red, green / blue, white).
std::string make_pdf(const std::string& content) {
  return zk_test_make_pdf(content, "<< /XObject << /Im1 5 0 R >> >>",
                          {std::string("<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                       "/BitsPerComponent 8 /Length 12 >>\nstream\n") +
                           std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12) + "\nendstream"});
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> lines_starting(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.compare(at, prefix.size(), prefix) == 0) out.push_back(log.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

class PdfBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.write_file(u"C:\\model\\TEST.DDD", "not read by the test library"));
    ZkTestPrinter p;
    p.name = kPrinter;
    p.data_file = root_.host(u"C:\\model\\TEST.DDD");
    p.driver_library = u"zktestrender.dll";
    p.libraries = {"zktestrender"};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    ASSERT_TRUE(zk_eng_load_driver(u"zktestrender.dll", ZK_ENGINE_VERSION, &driver_, &error)) << error;
    keep_ = LoadLibraryW(u"zktestrender.dll");
    clear_ = reinterpret_cast<void (*)()>(GetProcAddress(driver_.module, "zk_test_render_clear"));
    log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(driver_.module, "zk_test_render_log"));
    ASSERT_TRUE(clear_ && log_);
    dir_ = std::filesystem::temp_directory_path() / ("pdf_bridge_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (driver_.module) zk_eng_unload_driver(&driver_);
    if (keep_) FreeLibrary(keep_);
    std::filesystem::remove_all(dir_);
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Plays the pages and answers the calls the driver recorded.
  std::string play(const std::string& path, const std::vector<int>& pages, std::vector<ZkPdfPageReport>* reports,
                   const char16_t* form = u"Letter", int image_readers = kZkPdfImageReaders) {
    std::string error;
    auto dev = zk_eng_create_dc(&driver_, kPrinter, devmode(form), &error);
    EXPECT_NE(dev, nullptr) << error;
    if (!dev) return {};
    offset_ = dev->gdi.ptlPhysOffset;
    EXPECT_TRUE(zk_eng_start_doc(dev.get(), u"pdf", nullptr, &error)) << error;
    clear_();
    EXPECT_TRUE(zk_pdf_play(dev.get(), path, pages, reports, &error, image_readers)) << error;
    std::string log = log_();
    EXPECT_TRUE(zk_eng_end_doc(dev.get(), false));
    zk_eng_delete_dc(std::move(dev));
    return log;
  }

  // A point of MuPDF's trace as the driver sees it: device 28.4, written as
  // the test library writes it.
  std::string device_point(double x, double y) const {
    auto fx = [](double v) {
      const long long f = std::llround(v * 16);
      char b[32];
      if (f % 16 == 0)
        std::snprintf(b, sizeof b, "%lld", f / 16);
      else
        std::snprintf(b, sizeof b, "%s%lld.%04d", f < 0 && f / 16 == 0 ? "-" : "", f / 16,
                      static_cast<int>((f < 0 ? -f : f) % 16) * 625);
      return std::string(b);
    };
    return "(" + fx(x - offset_.x) + "," + fx(y - offset_.y) + ")";
  }

  TempSysroot root_;
  ZkEngDriver driver_;
  HMODULE keep_ = nullptr;
  void (*clear_)() = nullptr;
  const char* (*log_)() = nullptr;
  std::filesystem::path dir_;
  POINTL offset_{};
};

TEST_F(PdfBridge, PathsClipsAndImagesArriveAsMuPdfDescribesThem) {
  const std::string path = write("shapes.pdf", make_pdf(
                                                   // A filled rectangle.
                                                   "0 0 1 rg 10 10 100 50 re f\n"
                                                   // A dashed stroke, four points wide, round caps.
                                                   "1 0 0 RG 4 w 1 J [6 3] 0 d 10 200 m 150 200 l S\n"
                                                   // Filled and stroked at once, by the even-odd rule.
                                                   "[] 0 d 1 w 0 1 0 rg 300 100 m 400 100 l 350 180 l h B*\n"
                                                   // A fill inside a clip rectangle, then one in a triangle clip.
                                                   "q 200 300 100 100 re W n 0 1 0 rg 150 250 200 200 re f Q\n"
                                                   "q 400 300 m 500 300 l 450 400 l h W n 0 0 0 rg 380 280 150 150 "
                                                   "re f Q\n"
                                                   // The image, 100 x 100 points, under a clip.
                                                   "q 50 400 100 100 re W n 100 0 0 100 50 400 cm /Im1 Do Q\n"));
  std::vector<ZkPdfPageReport> reports;
  const std::string log = play(path, {1}, &reports);
  ASSERT_EQ(reports.size(), 1u);
  const ZkPdfPageReport& r = reports[0];
  EXPECT_TRUE(r.failed.empty());
  EXPECT_TRUE(r.approximated.empty()) << r.approximated.begin()->first;
  std::string trace, error;
  ASSERT_TRUE(zk_pdf_trace(path, 1, kDpi, &trace, &error)) << error;

  // As many calls of each kind as MuPDF reports operations.
  const auto fills = lines_starting(log, "DrvFillPath ");
  const auto strokes = lines_starting(log, "DrvStrokePath ");
  const auto both = lines_starting(log, "DrvStrokeAndFillPath ");
  const auto images = lines_starting(log, "DrvStretchBlt ");
  ASSERT_EQ(fills.size(), 3u) << log;
  ASSERT_EQ(strokes.size(), 1u) << log;
  ASSERT_EQ(both.size(), 1u) << log;
  ASSERT_EQ(images.size(), 1u) << log;
  EXPECT_EQ(count(trace, "<fill_path"), 4);  // the fill of B* is one of them
  EXPECT_EQ(count(trace, "<stroke_path"), 2);
  EXPECT_EQ(count(trace, "<fill_image"), 1);

  // Every moveto of MuPDF's description of a drawn path (in path space,
  // under the element's transform) is where a driver path begins.
  const std::regex element("<(fill_path|stroke_path)[^>]*transform=\"([^\"]*)\"[^>]*>([^]*?)</\\1>");
  const std::regex move("<moveto x=\"([-0-9.e]+)\" y=\"([-0-9.e]+)\"/>");
  int moves = 0;
  for (auto e = std::sregex_iterator(trace.begin(), trace.end(), element); e != std::sregex_iterator(); ++e) {
    double m[6];
    std::istringstream in((*e)[2].str());
    for (double& v : m) in >> v;
    const std::string body = (*e)[3].str();
    for (auto it = std::sregex_iterator(body.begin(), body.end(), move); it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
      const std::string at = " M" + device_point(x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]);
      EXPECT_NE(log.find(at), std::string::npos) << at << "\n" << log;
      ++moves;
    }
  }
  EXPECT_EQ(moves, 6);

  // Brushes, fill rules and line attributes.
  EXPECT_NE(fills[0].find("brush=solid(0xFF)"), std::string::npos) << fills[0];
  EXPECT_NE(fills[0].find("clip=none"), std::string::npos) << fills[0];
  EXPECT_NE(fills[0].find("fill=2"), std::string::npos) << fills[0];  // winding
  EXPECT_NE(strokes[0].find("line=(fl=0x9 join=2 cap=0 width=4 miter=10 styles=2) 6.000000 3.000000"),
            std::string::npos)
      << strokes[0];
  EXPECT_NE(strokes[0].find("brush=solid(0xFF0000)"), std::string::npos) << strokes[0];
  EXPECT_NE(both[0].find("stroke=solid(0xFF0000) fill=solid(0xFF00)"), std::string::npos) << both[0];
  EXPECT_NE(both[0].find("mode=1"), std::string::npos) << both[0];  // even-odd

  // The clip rectangle and the clip path.
  const std::string rect = "clip=rect(" + std::to_string(400 - offset_.x) + "," + std::to_string(784 - offset_.y) +
                           "," + std::to_string(600 - offset_.x) + "," + std::to_string(984 - offset_.y) + ")";
  EXPECT_NE(fills[1].find(rect), std::string::npos) << fills[1] << "\n" << rect;
  EXPECT_NE(fills[2].find("clip=complex"), std::string::npos) << fills[2];
  EXPECT_NE(fills[2].find("path=[ M" + device_point(800, 984)), std::string::npos) << fills[2];

  // The image: its 2 x 2 pixels over 200 x 200 device pixels, clipped to itself.
  EXPECT_NE(images[0].find("dest=(" + std::to_string(100 - offset_.x) + "," + std::to_string(584 - offset_.y) + "," +
                           std::to_string(300 - offset_.x) + "," + std::to_string(784 - offset_.y) + ")"),
            std::string::npos)
      << images[0];
  EXPECT_NE(images[0].find("from=(0,0,2,2)"), std::string::npos) << images[0];
  EXPECT_NE(images[0].find("src=bmf5 2x2 top-down"), std::string::npos) << images[0];
  EXPECT_EQ(r.passed.at("image"), 1);
  EXPECT_EQ(r.passed.at("fill path"), 3);
}

TEST_F(PdfBridge, ShadingsMasksAndTransparencyAreImagesOrReported) {
  const std::string path = write(
      "more.pdf",
      zk_test_make_pdf(
          // An axial shading clipped to a square; a stencil mask in red; a
          // half-transparent fill.
          "q 100 100 50 50 re W n /Sh1 sh Q\n"
          "q 1 0 0 rg 80 0 0 10 300 600 cm BI /IM true /W 8 /H 1 /BPC 1 ID \xF0 EI Q\n"
          "q /GS1 gs 0 0 1 rg 400 400 20 20 re f Q\n",
          "<< /Shading << /Sh1 5 0 R >> /ExtGState << /GS1 6 0 R >> >>",
          {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 150 0] /Function << /FunctionType 2 /Domain [0 "
           "1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
           "<< /Type /ExtGState /ca 0.5 >>"}));
  std::vector<ZkPdfPageReport> reports;
  const std::string log = play(path, {1}, &reports);
  ASSERT_EQ(reports.size(), 1u);
  const ZkPdfPageReport& r = reports[0];
  EXPECT_TRUE(r.failed.empty());
  // The shading as an image of the clip's 100 x 100 device pixels, 1:1 (with
  // a mask of the pixels it leaves uncovered, if any).
  EXPECT_EQ(r.passed.at("shading (as an image)"), 1);
  const auto blits = lines_starting(log, "DrvBitBlt ");
  ASSERT_EQ(blits.size(), 2u) << log;
  EXPECT_NE(blits[0].find(" dest=(" + std::to_string(200 - offset_.x) + "," + std::to_string(1284 - offset_.y) + "," +
                          std::to_string(300 - offset_.x) + "," + std::to_string(1384 - offset_.y) + ")"),
            std::string::npos)
      << blits[0];
  EXPECT_NE(blits[0].find("src=bmf5 100x100"), std::string::npos) << blits[0];
  // The stencil: a 1-bit source painted with the red brush where it is black.
  EXPECT_EQ(r.passed.at("image mask"), 1);
  EXPECT_NE(log.find("DrvBitBlt rop=0xB8B8"), std::string::npos) << log;
  EXPECT_NE(log.find("src=bmf1 160x20"), std::string::npos) << log;
  EXPECT_NE(log.find("brush=solid(0xFF0000)"), std::string::npos) << log;
  // The transparent fill goes out opaque, and the page says so.
  EXPECT_EQ(r.approximated.at("transparency drawn opaque"), 1);
  EXPECT_EQ(r.passed.at("fill path"), 1);
}

TEST_F(PdfBridge, TilingPatternsGoOutTileByTile) {
  // A 10 x 10 square every 20 points over a 100 x 100 rectangle: 25 tiles.
  const std::string tile = "0 0 1 rg 0 0 10 10 re f";
  const std::string path = write(
      "tiles.pdf", zk_test_make_pdf("/Pattern cs /P1 scn 100 100 100 100 re f\n", "<< /Pattern << /P1 5 0 R >> >>",
                                    {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 20 /YStep "
                                     "20 /Resources << >> /Length " +
                                     std::to_string(tile.size()) + " >>\nstream\n" + tile + "\nendstream"}));
  std::vector<ZkPdfPageReport> reports;
  const std::string log = play(path, {1}, &reports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].approximated.empty());
  EXPECT_EQ(reports[0].passed.at("tiling pattern (tile by tile)"), 1);
  const auto fills = lines_starting(log, "DrvFillPath ");
  ASSERT_EQ(fills.size(), 25u) << log;
  // The first tile at the rectangle's corner, the last one 80 points on, each
  // inside the rectangle's clip.
  EXPECT_NE(fills[0].find("path=[ M" + device_point(200, 1384)), std::string::npos) << fills[0];
  EXPECT_NE(fills[24].find("path=[ M" + device_point(360, 1224)), std::string::npos) << fills[24];
  EXPECT_NE(fills[24].find("clip=rect(" + std::to_string(200 - offset_.x) + "," + std::to_string(1184 - offset_.y)),
            std::string::npos)
      << fills[24];
}

// A JPEG of w x h pixels of a photo-like picture (gradients and a texture).
std::string jpeg(int w, int h, int seed) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / w);
      p[1] = static_cast<unsigned char>(y * 255 / h + seed);
      p[2] = static_cast<unsigned char>((x * 7 + y * 13 + seed * 31) ^ (x * y));
    }
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &rgb[static_cast<std::size_t>(c.next_scanline) * w * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

std::string image_object(int w, int h, const std::string& filter, const std::string& extra, const std::string& data) {
  return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
         " /ColorSpace /DeviceRGB /BitsPerComponent 8 " + filter + extra + " /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream";
}

// A page report as text, without the count of images decoded ahead.
std::string report_text(const std::vector<ZkPdfPageReport>& reports) {
  std::ostringstream out;
  for (const ZkPdfPageReport& r : reports) {
    out << "page " << r.page << ":";
    for (const auto* kinds : {&r.passed, &r.failed, &r.approximated})
      for (const auto& [kind, n] : *kinds) out << " " << kind << "=" << n;
    out << "\n";
  }
  return out.str();
}

// The images of the next pages are decoded on other threads while a page is
// drawn; the driver gets the same calls with the same pixels as when each
// image is decoded as it is drawn: upright, turned and mirrored images, a
// colour-keyed one (its mask), an image in a tiling pattern's tile (decoded
// at each tile), one off the page, a page without images first, and pages
// printed out of order and again.
TEST_F(PdfBridge, ImagesDecodedAheadGiveTheCallsOfImagesDecodedInPlace) {
  // Objects: pages 3-7, their contents 8-12, then the images and the pattern.
  const std::string tile = "q 10 0 0 10 0 0 cm /Im2 Do Q";
  std::string raw;
  for (int i = 0; i < 8 * 6; ++i) raw += i % 5 ? std::string("\x20\x80\xC0", 3) : std::string("\0\0\0", 3);
  const std::string path = write(
      "images.pdf",
      zk_test_make_pdf_pages(
          {
              // Upright, turned a quarter, mirrored with a colour key.
              "q 200 0 0 150 50 500 cm /Im1 Do Q q 0 -100 100 0 300 300 cm /Im2 Do Q "
              "q -80 0 0 60 500 100 cm /Im3 Do Q",
              // A tiling pattern of an image, then an image upside down.
              "/Pattern cs /P1 scn 100 100 60 60 re f q 100 0 0 -100 50 700 cm /Im2 Do Q",
              // Off the page, then on it twice.
              "q 200 0 0 150 5000 5000 cm /Im1 Do Q q 200 0 0 150 50 50 cm /Im1 Do Q "
              "q 120 0 0 90 300 400 cm /Im4 Do Q",
              "q 300 0 0 200 100 300 cm /Im4 Do Q",
              // No image: the reading ahead starts at the next page with one.
              "0 0 1 rg 10 10 100 50 re f",
          },
          "<< /XObject << /Im1 13 0 R /Im2 14 0 R /Im3 15 0 R /Im4 17 0 R >> /Pattern << /P1 16 0 R >> >>",
          {image_object(64, 48, "/Filter /DCTDecode", "", jpeg(64, 48, 1)),
           image_object(32, 32, "/Filter /DCTDecode", "", jpeg(32, 32, 2)),
           image_object(8, 6, "", " /Mask [0 0 0 0 0 0]", raw),
           "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 20 /YStep 20 /Resources << "
           "/XObject << /Im2 14 0 R >> >> /Length " +
               std::to_string(tile.size()) + " >>\nstream\n" + tile + "\nendstream",
           image_object(300, 200, "/Filter /DCTDecode", "", jpeg(300, 200, 3))}));
  const std::vector<int> pages = {5, 1, 2, 3, 4, 2, 5, 1, 3};
  std::vector<ZkPdfPageReport> in_place;
  const std::string expected = play(path, pages, &in_place, u"Letter", 0);
  ASSERT_EQ(in_place.size(), pages.size());
  EXPECT_NE(expected.find("src=bmf5 300x200"), std::string::npos) << expected;
  for (const ZkPdfPageReport& r : in_place) EXPECT_EQ(r.images_read_ahead, 0);
  // The images each page draws as they come (not those of tiles, nor the one off the page).
  const std::map<int, int> ahead = {{1, 3}, {2, 1}, {3, 2}, {4, 1}, {5, 0}};
  for (int readers : {1, 2, 3}) {
    std::vector<ZkPdfPageReport> reports;
    EXPECT_EQ(play(path, pages, &reports, u"Letter", readers), expected) << readers << " readers";
    ASSERT_EQ(reports.size(), pages.size());
    EXPECT_EQ(report_text(reports), report_text(in_place));
    for (const ZkPdfPageReport& r : reports) EXPECT_EQ(r.images_read_ahead, ahead.at(r.page)) << "page " << r.page;
  }
}

TEST_F(PdfBridge, TextOfARealDocumentGoesOutInItsEmbeddedFonts) {
  ASSERT_TRUE(std::filesystem::exists(kRealPdf)) << "scripts/setup installs glpk-doc";
  std::vector<ZkPdfPageReport> reports;
  const std::string log = play(kRealPdf, {1}, &reports, u"A4");
  ASSERT_EQ(reports.size(), 1u);
  const ZkPdfPageReport& r = reports[0];
  EXPECT_TRUE(r.failed.empty());
  std::string trace, error;
  ASSERT_TRUE(zk_pdf_trace(kRealPdf, 1, kDpi, &trace, &error)) << error;
  // One DrvTextOut per span MuPDF reports, each glyph at its place.
  const auto texts = lines_starting(log, "DrvTextOut ");
  EXPECT_EQ(static_cast<int>(texts.size()), count(trace, "<span "));
  EXPECT_EQ(r.passed.at("text"), static_cast<int>(texts.size()));
  // Glyph handles are written as characters, so a record may run over
  // lines: count over the whole log.
  ASSERT_FALSE(texts.empty());
  // The document's own faces: Computer Modern, which no system font folder holds.
  EXPECT_EQ(count(log, "font='Computer Modern'"), static_cast<int>(texts.size()));
  const std::regex position("(^| )[0-9]+@\\(");
  EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), position), std::sregex_iterator()),
            count(trace, "<g "));
  // The first glyph's position from the trace (user space under the text's
  // transform) is the first position the driver gets.
  const std::regex first("<fill_text[^>]*transform=\"([^\"]*)\"[^]*?<g [^>]*x=\"([-0-9.e]+)\" y=\"([-0-9.e]+)\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(trace, m, first));
  double t[6];
  std::istringstream in(m[1].str());
  for (double& v : t) in >> v;
  const double x = std::stod(m[2]), y = std::stod(m[3]);
  const std::string pos = "@(" + std::to_string(std::lround(x * t[0] + y * t[2] + t[4]) - offset_.x) + "," +
                          std::to_string(std::lround(x * t[1] + y * t[3] + t[5]) - offset_.y) + ")";
  EXPECT_NE(log.find(pos), std::string::npos) << pos;
  EXPECT_EQ(count(log, "DrvStartPage"), 1);
  EXPECT_EQ(count(log, "DrvSendPage"), 1);
}

// The device keeps each realized font: text in the same font, size and
// transform, on one page or the next, reaches the driver as one font object
// (one iUniq, which a driver's glyph memory is keyed by).
TEST_F(PdfBridge, TextInTheSameFontAndSizeSharesOneRealizationAcrossPages) {
  ASSERT_TRUE(std::filesystem::exists(kRealPdf)) << "scripts/setup installs glpk-doc";
  std::vector<ZkPdfPageReport> reports;
  const std::string log = play(kRealPdf, {1, 2, 1}, &reports, u"A4");
  ASSERT_EQ(reports.size(), 3u);
  const std::regex font("(font='[^']*' em=[0-9]+ type=[0-9A-Fa-fx]+ size=[0-9]+pt xform=\\([^)]*\\)) uniq=([0-9]+)");
  // Faces of one family (a document's subsets) share a description, so go
  // from the iUniq: each names one description.
  std::map<std::string, std::set<std::string>> descriptions;  // iUniq -> font descriptions
  std::vector<std::set<std::string>> per_page(3);
  // Glyph handles are written as characters, so a record may run over lines: search the whole log.
  std::vector<std::size_t> page_ends;
  for (std::size_t at = log.find("DrvSendPage"); at != std::string::npos; at = log.find("DrvSendPage", at + 1))
    page_ends.push_back(at);
  ASSERT_EQ(page_ends.size(), 3u);
  int texts = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), font); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    ++texts;
    descriptions[m[2].str()].insert(m[1].str());
    const auto page = std::upper_bound(page_ends.begin(), page_ends.end(), static_cast<std::size_t>(m.position(0))) -
                      page_ends.begin();
    ASSERT_LT(page, 3);
    per_page[page].insert(m[2].str());
  }
  EXPECT_EQ(texts, static_cast<int>(lines_starting(log, "DrvTextOut ").size()));
  ASSERT_GT(texts, 20);
  for (const auto& [uniq, d] : descriptions) EXPECT_EQ(d.size(), 1u) << uniq;
  // Realized once per font and size, not once per call.
  EXPECT_LT(descriptions.size() * 4, static_cast<std::size_t>(texts)) << descriptions.size() << " fonts";
  // Page 1 printed again uses the fonts it had the first time.
  EXPECT_EQ(per_page[2], per_page[0]);
}

TEST(PdfPages, ListsAndRanges) {
  struct Case {
    const char* list;
    int count;
    std::vector<int> pages;
    bool ok;
  };
  const Case cases[] = {
      {"", 3, {1, 2, 3}, true}, {"2", 3, {2}, true},    {"1,3-4", 5, {1, 3, 4}, true}, {"3-3", 3, {3}, true},
      {"0", 3, {}, false},      {"4", 3, {}, false},    {"2-1", 3, {}, false},         {"1,", 3, {}, false},
      {"a", 3, {}, false},      {"1-2x", 3, {}, false},
  };
  for (const Case& c : cases) {
    std::vector<int> pages;
    std::string error;
    EXPECT_EQ(zk_pdf_parse_pages(c.list, c.count, &pages, &error), c.ok) << c.list;
    EXPECT_EQ(pages, c.pages) << c.list;
  }
}

TEST(PdfInfo, ABrokenFileIsRefusedWithItsName) {
  const std::string path = (std::filesystem::temp_directory_path() / "not_a_pdf.pdf").string();
  std::ofstream(path) << "not a PDF at all";
  ZkPdfDocumentInfo info;
  std::string error;
  EXPECT_FALSE(zk_pdf_info(path, &info, &error));
  EXPECT_NE(error.find("not_a_pdf.pdf"), std::string::npos) << error;
  int count = 0;
  error.clear();
  EXPECT_FALSE(zk_pdf_page_count(path, &count, &error));
  EXPECT_NE(error.find("not_a_pdf.pdf"), std::string::npos) << error;
  std::filesystem::remove(path);
}

}  // namespace
