// The layout picture end to end over the placeholder pictures of the plug-ins:
// settings, parts list, the composed picture's probes, a PNG per row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/module.h"
#include "platform/system/resource_file.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/ui_resources.h"
#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/preview/preview_layout.h"

namespace {

// The window and target bitmap have this size, and ExpectProbes skips probes that fall outside it.
constexpr int kWidth = 220, kHeight = 150;
constexpr int kLayerSide = 40, kLayerFrame = 2;  // testdata/ui/pictures.txt: 7000-7818 40 40 frame 2

std::string SourceDir() {
  const char* s = std::getenv("ZK_SOURCE_DIR");
  return s ? s : ".";
}

// Compiles the resource text, writes it into a temporary system root and loads it as the plug-in
// module. When compiling fails, module stays null and error holds the reason, so each test that
// draws asserts module first.
struct PluginPictures {
  TempSysroot root;
  HMODULE module = nullptr;
  std::string error;
  explicit PluginPictures(const std::string& drop = "") {
    std::ifstream in(SourceDir() + "/testdata/ui/pictures.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    if (!drop.empty()) {
      // Leaves one picture out: the layer range is split around it.
      const std::string range = "placeholder bitmap 7000-7818 40 40 frame 2";
      // Dropping 7002, for example, replaces the range with 7000-7001 and 7003-7818. For 7000 the
      // first half is left out, as it would be an empty range.
      const auto at = source.find(range);
      const int id = std::stoi(drop);
      std::string split;
      if (id > 7000) split += "placeholder bitmap 7000-" + std::to_string(id - 1) + " 40 40 frame 2\n";
      split += "placeholder bitmap " + std::to_string(id + 1) + "-7818 40 40 frame 2";
      if (at != std::string::npos) source.replace(at, range.size(), split);
    }
    std::vector<std::uint8_t> bytes;
    if (!zk_res_compile_text(source, SourceDir() + "/testdata/ui", &bytes, &error, &zk_ui_res_items())) return;
    const std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qrvtwjhr.qrs";
    root.write_file(path, std::string(bytes.begin(), bytes.end()));
    // Loaded as data only: the module serves its resources and no code in it runs.
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  // The destructor body runs before the members are destroyed, so the module is released while
  // root, which holds its file, still exists.
  ~PluginPictures() {
    if (module) FreeLibrary(module);
  }
  HINSTANCE instance() const { return reinterpret_cast<HINSTANCE>(module); }
};

// The colour a pixel of an 8-bit display takes for a colour.
COLORREF OnDisplay(COLORREF c, int depth) {
  if (depth != 8) return c;
  const auto table = zk_gdi_system_colours();
  long best = -1;
  COLORREF out = c;
  for (const RGBQUAD& q : table) {
    const long dr = q.rgbRed - GetRValue(c), dg = q.rgbGreen - GetGValue(c), db = q.rgbBlue - GetBValue(c);
    const long d = dr * dr + dg * dg + db * db;
    // The distance is the sum of the squared channel differences. The strict comparison keeps the
    // first of several equally near table entries, so the order of the table decides ties.
    if (best < 0 || d < best) best = d, out = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return out;
}

// What the picture should show at a point: the top layer whose inside (the
// magenta frame apart) covers it, else the tiled background.
COLORREF Expected(const LayoutParts& parts, int x, int y) {
  // Parts are stored bottom first, so the search runs from the end. The decrement inside the
  // condition keeps the unsigned index from wrapping, and an empty list goes straight to the
  // background.
  for (std::size_t i = parts.count; i-- > 0;) {
    const LayoutPart& p = parts.part[i];
    if (p.id == 0) continue;
    // The bounds are half-open. A part at 104,24 covers x from 106 to 141 and y from 26 to 61; its
    // two-pixel border counts as see-through.
    if (x >= p.x + kLayerFrame && x < p.x + kLayerSide - kLayerFrame && y >= p.y + kLayerFrame &&
        y < p.y + kLayerSide - kLayerFrame)
      return zk_placeholder_colour(p.id);
  }
  return zk_placeholder_colour(BMP_PATTERN_BITMAP_ID);
}

struct Picture {
  WORD result = 9;
  ZkPixels px;
};

// Loads the parts, draws them into an off-screen bitmap and reads the pixels back. The loader's
// result is returned rather than checked here, because a partly failed load can still leave layers
// to draw.
Picture Compose(const PluginPictures& pictures, const LayoutParts& parts, int depth) {
  // Set before the window and its DC exist, because the compatible bitmap takes its format from
  // that DC. The depth is process-wide for the tests, hence the return to 32 at the end.
  zk_gdi_set_display_depth(depth);
  HWND w = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  Picture out;
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  out.result = bmp_LoadLayoutParts(pictures.instance(), pictures.instance(), w, parts, &layers, &palette);
  HDC wdc = GetDC(w);
  HDC dc = CreateCompatibleDC(wdc);
  // Made from the window's DC, not from the memory DC: a new memory DC holds a one-by-one
  // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
  HBITMAP target = CreateCompatibleBitmap(wdc, kWidth, kHeight);
  ReleaseDC(w, wdc);
  HGDIOBJ old = SelectObject(dc, target);
  const RECT rect{0, 0, kWidth, kHeight};
  if (layers != nullptr) {
    const WORD drawn =
        bmp_DrawLayerOnSpecifiedDC(pictures.instance(), w, dc, &rect, layers, palette, TRUE, TRUE, BMP_BACKGROUND_PATTERN);
    EXPECT_EQ(drawn, BMP_OK);
  }
  zk_bitmap_pixels(target, &out.px);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first. The
  // pixels have already been copied out by then.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  bmp_FreeBitmap(layers);
  if (palette) DeleteObject(palette);
  DestroyWindow(w);
  zk_gdi_set_display_depth(32);
  return out;
}

// Probes at the inside corners and the middle of every part, and at the background's corner.
void ExpectProbes(const Picture& pic, const LayoutParts& parts, int depth, const std::string& name) {
  std::vector<std::pair<int, int>> points = {{0, 0}, {kWidth - 1, kHeight - 1}};
  for (std::size_t i = 0; i < parts.count; ++i) {
    const int x = parts.part[i].x, y = parts.part[i].y;
    points.push_back({x + kLayerFrame, y + kLayerFrame});
    points.push_back({x + kLayerSide / 2, y + kLayerSide / 2});
    points.push_back({x + kLayerSide - kLayerFrame - 1, y + kLayerSide - kLayerFrame - 1});
    points.push_back({x + 1, y + 1});  // the frame: what lies under it
  }
  for (const auto& [x, y] : points) {
    // A part may reach past the picture's right or bottom edge, and there is no pixel to read
    // there.
    if (x >= kWidth || y >= kHeight) continue;
    EXPECT_EQ(pic.px.at(x, y), OnDisplay(Expected(parts, x, y), depth)) << name << " at " << x << "," << y;
  }
}

// Writes the picture under ZK_BUILD_DIR, or under the temporary directory when that is unset, so
// that it can be looked at. A failed write fails the test.
void Save(const ZkPixels& px, const std::string& name) {
  const char* build = std::getenv("ZK_BUILD_DIR");
  const std::string dir =
      (build ? std::string(build) : std::filesystem::temp_directory_path().string()) + "/pictures/layout";
  std::filesystem::create_directories(dir);
  std::string why;
  EXPECT_TRUE(zk_png_save(px, dir + "/" + name + ".png", &why)) << why;
}

// The edit runs before the paper orientation is derived, so a changed orientation or page count is
// taken into account. Two pages on a portrait document, for instance, give paper orientation 2.
LayoutOption Option(WORD orientation, WORD pages, WORD nupType, void (*edit)(LayoutOption&) = nullptr) {
  LayoutOption o;
  o.orientation = orientation;
  o.pagesPerSheet = pages;
  o.nupType = nupType;
  if (edit) edit(o);
  o.paperOrientation = bmp_DerivePaperOrientation(o.orientation, o.pagesPerSheet);
  return o;
}

struct Row {
  const char* name;
  LayoutOption option;
  WORD result;
  std::size_t parts;
};

TEST(LayoutPicture, EachSheetShowsItsLayersWhereTheyBelong) {
  PluginPictures pictures;
  ASSERT_NE(pictures.module, nullptr) << pictures.error;
  // The last number counts sequence layers and icons together. The landscape 2-up row in black and
  // white has 4: paper, page image, and the orientation and collate icons. Staple 12 fails the
  // sequence, so its 3 parts are paper, page image and colour, without icons.
  const Row rows[] = {
      {"2up-portrait-duplex-colour", Option(1, 2, 1, [](LayoutOption& o) { o.duplex = 2; }), 0, 8},
      {"2up-landscape-bw", Option(2, 2, 2, [](LayoutOption& o) { o.colorMode = 1; }), 0, 4},
      {"4up-portrait-duplex-bw", Option(1, 4, 3, [](LayoutOption& o) { o.colorMode = 1; o.duplex = 3; }), 0, 6},
      {"4up-landscape-colour", Option(2, 4, 5), 0, 5},
      {"32up-portrait-colour", Option(1, 32, 3), 0, 6},
      {"32up-landscape-duplex", Option(2, 32, 6, [](LayoutOption& o) { o.duplex = 2; }), 0, 9},
      {"staple9-punch5", Option(1, 1, 0, [](LayoutOption& o) { o.staple = 9; o.punch = 5; o.colorMode = 1; }), 0, 7},
      {"staple10-duplex", Option(1, 1, 0, [](LayoutOption& o) { o.staple = 10; o.duplex = 2; }), 0, 10},
      {"staple5-punch3", Option(2, 1, 0, [](LayoutOption& o) { o.staple = 5; o.punch = 3; }), 0, 7},
      {"poster-0x202-lines", Option(1, 1, 0, [](LayoutOption& o) { o.composition = 1; o.posterLines = 1; }), 0, 4},
      {"poster-0x103", Option(1, 1, 0, [](LayoutOption& o) { o.composition = 1; o.posterDivision = 0x103; }), 0, 6},
      {"poster-0x103-all-16-parts", Option(2, 32, 6, [](LayoutOption& o) {
         // Fills the list to LAYOUT_PARTS_MAX: ten layers of a long poster and six icons.
         o.composition = 1; o.posterDivision = 0x103; o.duplex = 3; o.staple = 8; o.punch = 4; o.rotation = 2;
         o.nupOrientation = 1; o.collate = 1; o.addedSheets = 1; o.ddm332 = 1; o.stamp = u"Draft";
         o.mixedSizes = 1; o.foldingKind = 2; }), 0, 16},
      {"booklet", Option(1, 1, 0, [](LayoutOption& o) { o.composition = 2; o.bookletDirection = 1; }), 0, 4},
      {"staple-outside-table", Option(1, 1, 0, [](LayoutOption& o) { o.staple = 12; }), 1, 3},
  };
  for (const Row& r : rows) {
    LayoutParts parts;
    EXPECT_EQ(bmp_MakeLayoutParts(r.option, LayoutIconFlags{}, &parts), r.result) << r.name;
    EXPECT_EQ(parts.count, r.parts) << r.name;
    // At depth 8 the probes expect the nearest system colour instead of the exact one.
    for (int depth : {32, 8}) {
      const Picture pic = Compose(pictures, parts, depth);
      EXPECT_EQ(pic.result, BMP_OK) << r.name;
      // Stops the test here if the size is wrong, since the probes index pixels by the expected
      // width and height.
      ASSERT_EQ(pic.px.width, kWidth) << r.name;
      ExpectProbes(pic, parts, depth, std::string(r.name) + " at depth " + std::to_string(depth));
      if (depth == 32) Save(pic.px, r.name);
    }
  }
}

TEST(LayoutPicture, AMissingBitmapDropsOnlyItsLayer) {
  LayoutParts parts;
  ASSERT_EQ(bmp_MakeLayoutSequence(Option(1, 1, 0), &parts), 0);
  ASSERT_EQ(parts.count, 3u);
  // The middle one of the three layers, so a layer below and one above must survive its loss.
  const DWORD missing = parts.part[1].id;
  PluginPictures pictures(std::to_string(missing));
  ASSERT_NE(pictures.module, nullptr) << pictures.error;
  const Picture pic = Compose(pictures, parts, 32);
  // The load reports the missing bitmap, yet the remaining layers are still in the list and get
  // drawn.
  EXPECT_EQ(pic.result, BMP_ERR_BITMAP);
  LayoutParts shown = parts;
  // Expected skips ID 0, so this describes the picture without the missing layer while the other
  // indexes stay put.
  shown.part[1].id = 0;
  ExpectProbes(pic, shown, 32, "without " + std::to_string(missing));
}

TEST(LayoutPicture, NoLayerAtAllGivesNoList) {
  PluginPictures pictures;
  LayoutParts parts;
  parts.part[0] = {6999, 0, 0, 2};  // no such picture
  parts.part[1] = {0, 0, 0, 2};
  parts.count = 2;
  // Starts as a non-null junk value, so the null check below proves that the loader writes the
  // pointer even when it fails.
  BmpLayer* layers = reinterpret_cast<BmpLayer*>(1);
  HPALETTE palette = nullptr;
  EXPECT_EQ(bmp_LoadLayoutParts(pictures.instance(), pictures.instance(), nullptr, parts, &layers, &palette),
            BMP_ERR_BITMAP);
  EXPECT_EQ(layers, nullptr);
  parts.count = 1;
  // A part with ID 0 is an empty entry, not a missing bitmap: the load succeeds and there is still
  // no list.
  parts.part[0].id = 0;
  EXPECT_EQ(bmp_LoadLayoutParts(pictures.instance(), pictures.instance(), nullptr, parts, &layers, &palette), BMP_OK);
  EXPECT_EQ(layers, nullptr);
}

}  // namespace
