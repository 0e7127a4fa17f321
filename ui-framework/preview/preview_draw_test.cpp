/*
 * Checks the preview layer stack by drawing small made-up pictures and reading single pixels back.
 * DIBs are built byte by byte, packed into a resource module in a temporary system root, loaded as
 * layers, composed onto a memory canvas and compared with colours worked out from the layout. The
 * composition tests cover buffered and unbuffered drawing, both background kinds, failure midway
 * and two display depths; the loading tests cover palettes, DIB checks and result codes. Order
 * matters: the resource module comes first because its system root resets the display settings,
 * then the depth and window, then the layers and canvas made for them.
 */
#include "ui-framework/preview/preview_draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/memory.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/system/resource_file.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/ui_resources.h"

namespace {

// Colours of the cube of the 8-bit system table, so that a picture at 8 bits
// per pixel must come out exactly as at 32.
constexpr COLORREF kA = RGB(0, 153, 51);
// Each channel of these colours is a multiple of 51, for example 204 = 4 * 51, so a new colour
// must keep to those steps or the 8-bit runs may round it.
constexpr COLORREF kB = RGB(204, 51, 0);
constexpr COLORREF kC = RGB(51, 51, 204);
constexpr COLORREF kD = RGB(0, 255, 255);
constexpr COLORREF kP1 = RGB(51, 102, 153);
constexpr COLORREF kP2 = RGB(153, 102, 51);
// What a canvas holds before drawing. It differs from the picture and pattern colours, so a pixel
// that still has it was not touched.
constexpr COLORREF kEarlier = RGB(102, 0, 102);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Writes the low 16 bits little-endian, so 300 becomes 2C 01. The vector must already reach past
// at + 1, because nothing is resized here.
void Put16(std::vector<BYTE>& b, std::size_t at, DWORD v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
// Little-endian like Put16. A negative height arrives cast to DWORD and keeps its two's complement
// bytes: -3 is stored as FD FF FF FF.
void Put32(std::vector<BYTE>& b, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// A 40-byte header followed by a black table of `colours` entries of 4 bytes. Fields not written
// stay 0, which means uncompressed at offset 16. With `colours` 0 no table is reserved even for 4
// or 8 bits, so the caller has to append it.
std::vector<BYTE> Header(int w, int h, int bpp, DWORD colours) {
  std::vector<BYTE> b(40 + 4 * std::size_t{colours}, 0);
  Put32(b, 0, 40);
  Put32(b, 4, static_cast<DWORD>(w));
  Put32(b, 8, static_cast<DWORD>(h));
  Put16(b, 12, 1);
  Put16(b, 14, static_cast<DWORD>(bpp));
  Put32(b, 32, colours);
  return b;
}

// A 24-bit packed DIB, rows bottom-up.
std::vector<BYTE> Dib24(int w, int h, const std::function<COLORREF(int, int)>& at) {
  std::vector<BYTE> b = Header(w, h, 24, 0);
  // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 + 3) /
  // 4 * 4 = 16.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
  const std::size_t base = b.size();
  b.resize(base + stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = at(x, y);
      // The callback counts y from the top while the rows are stored from the bottom, so with h =
      // 4 the picture's row 0 goes into stored row 3.
      BYTE* p = &b[base + stride * (h - 1 - y) + 3 * x];
      // DIB pixels are stored blue, green, red, the reverse of the RGB() argument order.
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return b;
}

// A 256-colour packed DIB of a table and an index per pixel.
std::vector<BYTE> Dib8(int w, int h, const std::vector<COLORREF>& table, const std::function<BYTE(int, int)>& at) {
  // The header always announces 256 colours, so the pixels start at 40 + 4 * 256 = 1064 however
  // short `table` is. Entries the table doesn't give stay black.
  std::vector<BYTE> b = Header(w, h, 8, 256);
  for (std::size_t i = 0; i < table.size() && i < 256; ++i) {
    b[40 + 4 * i] = GetBValue(table[i]);
    b[41 + 4 * i] = GetGValue(table[i]);
    b[42 + 4 * i] = GetRValue(table[i]);
  }
  // One byte per pixel, padded to 4: a width of 5 makes rows of 8 bytes.
  const std::size_t stride = (static_cast<std::size_t>(w) + 3) / 4 * 4;
  const std::size_t base = b.size();
  b.resize(base + stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[base + stride * (h - 1 - y) + x] = at(x, y);
  return b;
}

constexpr UINT kFramed = 100;    // 20 x 20 of A with a 2-pixel magenta frame
constexpr UINT kKeyed = 101;     // 10 x 10 of B with a magenta hole at 3..6
constexpr UINT kAllKey = 102;    // 16 x 16 magenta
constexpr UINT kIndexed = 103;   // 8 x 8, 256 colours: C, its first column magenta
constexpr UINT kIndexed2 = 104;  // 8 x 8, 256 colours of another table: D
// 4 x 4 at 8 bits, with a colour count of 300, more than 8 bits can index.
constexpr UINT kBadColours = 105;

// A resource file of the pictures above, loaded as a data-file module.
struct Pictures {
  // As a member it outlives the destructor's body, so the module is freed before its file and
  // system root go away.
  TempSysroot root;
  HMODULE module = nullptr;
  explicit Pictures(std::vector<ZkResEntry> extra = {}) {
    std::vector<ZkResEntry> e;
    // Resource type 2 is RT_BITMAP, whose data is a packed DIB without a file header, just what
    // the builders above return.
    auto add = [&](UINT id, std::vector<BYTE> dib) { e.push_back({2, id, std::move(dib)}); };
    // The two halves differ, so the tile's phase can be read from one pixel: x mod 8 below 4 gives
    // kP1, otherwise kP2.
    add(BMP_PATTERN_BITMAP_ID, Dib24(8, 8, [](int x, int) { return x < 4 ? kP1 : kP2; }));
    add(kFramed, Dib24(20, 20, [](int x, int y) { return x < 2 || y < 2 || x >= 18 || y >= 18 ? kMagenta : kA; }));
    add(kKeyed, Dib24(10, 10, [](int x, int y) { return x >= 3 && x < 7 && y >= 3 && y < 7 ? kMagenta : kB; }));
    add(kAllKey, Dib24(16, 16, [](int, int) { return kMagenta; }));
    // Index 1 is kC and index 2 the key colour. Index 0 is not used by a pixel, so black in the
    // result would point to a wrong table lookup.
    add(kIndexed, Dib8(8, 8, {RGB(0, 0, 0), kC, kMagenta}, [](int x, int) { return BYTE(x == 0 ? 2 : 1); }));
    add(kIndexed2, Dib8(8, 8, {RGB(0, 0, 0), kD}, [](int, int) { return BYTE{1}; }));
    std::vector<BYTE> bad = Dib8(4, 4, {}, [](int, int) { return BYTE{0}; });
    // Offset 32 is the header's colour count. Only the count changes; the table still has 256
    // entries.
    Put32(bad, 32, 300);
    add(kBadColours, bad);
    for (auto& x : extra) e.push_back(std::move(x));
    Load(zk_res_build({{1, u"pictures"}}, e));
  }
  explicit Pictures(const std::string& source) {
    std::vector<BYTE> bytes;
    std::string error;
    EXPECT_TRUE(zk_res_compile_text(source, ".", &bytes, &error, &zk_ui_res_items())) << error;
    Load(bytes);
  }
  // Writes the bytes into the temporary root and opens them through the library loader, so the
  // tests take the same resource path as the drawing code. As a data file the module only offers
  // its resources. `module` stays null if loading fails.
  void Load(const std::vector<BYTE>& bytes) {
    const std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\pictures.qrs";
    root.write_file(path, std::string(bytes.begin(), bytes.end()));
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~Pictures() {
    if (module) FreeLibrary(module);
  }
  HINSTANCE instance() const { return reinterpret_cast<HINSTANCE>(module); }
};

// A memory DC over a bitmap of the display's depth, filled with one colour.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // The bitmap the new DC came with. It has to be selected back before ours is deleted, since GDI
  // doesn't delete a bitmap that is selected into a DC.
  HGDIOBJ old = nullptr;
  RECT rect;
  Canvas(HWND window, int w, int h, COLORREF start = kEarlier) : rect{0, 0, w, h} {
    HDC screen = GetDC(window);
    dc = CreateCompatibleDC(screen);
    // Made from the window's DC, not from `dc`: a fresh memory DC holds a 1 x 1 monochrome bitmap,
    // and a bitmap compatible with it would be monochrome too.
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(window, screen);
    old = SelectObject(dc, bitmap);
    HBRUSH b = CreateSolidBrush(start);
    FillRect(dc, &rect, b);
    DeleteObject(b);
  }
  ~Canvas() {
    // Deselect, delete the bitmap, delete the DC: the order keeps the bitmap from being in use
    // when it is deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  ZkPixels Pixels() const {
    ZkPixels px;
    zk_bitmap_pixels(bitmap, &px);
    return px;
  }
};

// A layer list of resource bitmaps at their places.
struct Layers {
  BmpLayer* list = nullptr;
  // Null until the first 256-colour bitmap is loaded, then shared by the later ones and owned by
  // this struct.
  HPALETTE palette = nullptr;
  WORD Load(HINSTANCE instance, HWND window, const std::vector<std::tuple<UINT, int, int>>& parts) {
    // One entry more than the parts: the list comes zero-filled, so the unused last entry is the
    // terminator.
    list = bmp_AllocLayers(parts.size() + 1);
    std::size_t n = 0;
    for (const auto& [id, x, y] : parts) {
      HBITMAP b = nullptr;
      const WORD r = bmp_LoadBitmap(instance, window, id, &palette, &b);
      // The layers loaded so far stay in the list, still followed by zero entries, and the
      // destructor frees them.
      if (r != BMP_OK) return r;
      list[n++] = BmpLayer{b, x, y};
    }
    return BMP_OK;
  }
  ~Layers() {
    // Also reached with a null list, which bmp_FreeBitmap answers with 1 and leaves alone.
    bmp_FreeBitmap(list);
    if (palette) DeleteObject(palette);
  }
};

std::string PictureDir() {
  const char* build = std::getenv("ZK_BUILD_DIR");
  std::string dir = (build ? std::string(build) : std::filesystem::temp_directory_path().string()) + "/pictures/preview";
  std::filesystem::create_directories(dir);
  return dir;
}

void Save(const ZkPixels& px, const std::string& name) {
  std::string why;
  EXPECT_TRUE(zk_png_save(px, PictureDir() + "/" + name + ".png", &why)) << why;
}

// A picture window made at a display depth: its DC and the bitmaps
// compatible with it have that depth.
struct DepthGuard {
  HWND window = nullptr;
  explicit DepthGuard(int bits) {
    // The depth must be set before the window is created, because the window's DC and the bitmaps
    // made from it take their depth from it.
    zk_gdi_set_display_depth(bits);
    window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  }
  ~DepthGuard() {
    DestroyWindow(window);
    // Back to 32, the depth that tests without a guard expect.
    zk_gdi_set_display_depth(32);
  }
};

// The standard stack: a framed layer, a keyed one over it, a 256-colour one beside.
ZkPixels ComposeStandard(int depth, WORD* result, BOOL buffered = TRUE, BOOL fill = TRUE,
                         COLORREF background = BMP_BACKGROUND_PATTERN) {
  Pictures pictures;  // a fresh system root first: it resets the display settings
  DepthGuard guard(depth);
  // Declared after the guard and therefore destroyed before it, while the window the bitmaps were
  // made for still exists.
  Layers layers;
  // Places on the canvas: the framed layer covers 5..24 both ways with its frame at 5, 6, 23 and
  // 24; the keyed one covers 10..19 with its hole at 13..16; the 256-colour one covers x 30..37
  // and y 5..12 with its key column at x = 30.
  EXPECT_EQ(layers.Load(pictures.instance(), guard.window, {{kFramed, 5, 5}, {kKeyed, 10, 10}, {kIndexed, 30, 5}}),
            BMP_OK);
  Canvas canvas(guard.window, 48, 32);
  *result = bmp_DrawLayerOnSpecifiedDC(pictures.instance(), guard.window, canvas.dc, &canvas.rect, layers.list,
                                       layers.palette, buffered, fill, background);
  return canvas.Pixels();
}

struct Probe {
  int x, y;
  COLORREF colour;
  const char* what;
};

TEST(PreviewCompose, BufferedLayersShowTheirColoursAndThePatternUnderTheKey) {
  // Where the key is transparent, the expected colour is whatever lies below. At (6, 6) that is
  // the pattern, 6 mod 8 = 6, so kP2; at (14, 14) it is the framed layer's kA; at (30, 5) it is
  // the pattern again, 30 mod 8 = 6, so kP2.
  const std::vector<Probe> probes = {
      {0, 0, kP1, "pattern tile, left half"},   {4, 0, kP2, "pattern tile, right half"},
      {8, 1, kP1, "pattern repeats"},           {6, 6, kP2, "framed layer's key frame"},
      {8, 8, kA, "framed layer"},               {11, 11, kB, "keyed layer over it"},
      {14, 14, kA, "keyed layer's hole"},       {19, 19, kB, "keyed layer's corner"},
      {24, 24, kP1, "outside every layer"},     {30, 5, kP2, "256-colour layer's key column"},
      {31, 5, kC, "256-colour layer"},          {37, 12, kC, "256-colour layer's corner"},
  };
  for (int depth : {32, 8}) {
    SCOPED_TRACE(depth);
    // 9 is not one of the result codes, so a result that was never written can't pass for success.
    WORD result = 9;
    const ZkPixels px = ComposeStandard(depth, &result);
    EXPECT_EQ(result, BMP_OK);
    // Makes sure the picture really was composed at the depth asked for; otherwise the 8-bit round
    // would only repeat the 32-bit one.
    EXPECT_EQ(px.bpp, depth);
    for (const Probe& p : probes) EXPECT_EQ(px.at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    Save(px, "stack-buffered-" + std::to_string(depth));
  }
}

TEST(PreviewCompose, DepthEightAndThirtyTwoGiveTheSamePicture) {
  WORD r8 = 9, r32 = 9;
  const ZkPixels p8 = ComposeStandard(8, &r8), p32 = ComposeStandard(32, &r32);
  ASSERT_EQ(r8, BMP_OK);
  ASSERT_EQ(r32, BMP_OK);
  // Has to stop the test on a mismatch, as the loop below indexes both arrays by the first one's
  // size.
  ASSERT_EQ(p8.px.size(), p32.px.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < p8.px.size(); ++i) differ += p8.px[i] != p32.px[i];
  EXPECT_EQ(differ, 0u);
}

TEST(PreviewCompose, AnAllMagentaLayerChangesNothing) {
  for (int depth : {32, 8}) {
    SCOPED_TRACE(depth);
    Pictures pictures;
    DepthGuard guard(depth);
    // Loads the layers anew for each picture, because transparent drawing changes the layer
    // bitmaps and a second pass over the same list would start from altered pixels.
    auto compose = [&](const std::vector<std::tuple<UINT, int, int>>& parts) {
      Layers layers;
      EXPECT_EQ(layers.Load(pictures.instance(), guard.window, parts), BMP_OK);
      Canvas canvas(guard.window, 40, 30);
      EXPECT_EQ(bmp_DrawLayerOnSpecifiedDC(pictures.instance(), guard.window, canvas.dc, &canvas.rect, layers.list,
                                           layers.palette, TRUE, TRUE, BMP_BACKGROUND_PATTERN),
                BMP_OK);
      return canvas.Pixels().px;
    };
    // The all-key layers are put between and after the others, at (0, 0) and (20, 10), where they
    // overlap the framed layer, so any pixel they write would show as a difference.
    EXPECT_EQ(compose({{kFramed, 5, 5}, {kKeyed, 10, 10}}),
              compose({{kFramed, 5, 5}, {kAllKey, 0, 0}, {kKeyed, 10, 10}, {kAllKey, 20, 10}}));
  }
}

TEST(PreviewCompose, UnbufferedLayersShowMagentaAndKeepWhatWasThere) {
  WORD result = 9;
  // With fill off the background value 0 plays no part. Without the buffer the layers are copied
  // opaquely, key colour included.
  const ZkPixels px = ComposeStandard(32, &result, FALSE, FALSE, 0);
  EXPECT_EQ(result, BMP_OK);
  EXPECT_EQ(px.at(0, 0), kEarlier);    // no fill: the earlier contents stay
  EXPECT_EQ(px.at(24, 28), kEarlier);
  EXPECT_EQ(px.at(6, 6), kMagenta);    // the key is drawn as it is
  EXPECT_EQ(px.at(14, 14), kMagenta);  // and covers the layer below
  EXPECT_EQ(px.at(30, 5), kMagenta);
  EXPECT_EQ(px.at(8, 8), kA);
  Save(px, "stack-unbuffered");
}

TEST(PreviewCompose, BackgroundKindsFillWithTheButtonFaceOrThePattern) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    COLORREF value;
    COLORREF atOrigin;
    COLORREF atFour;
  } cases[] = {{0, face, face}, {1, face, face}, {2, face, face}, {BMP_BACKGROUND_PATTERN, kP1, kP2}};
  // The sampled points (0, 0) and (4, 0) lie outside the layers. They are equal on a plain face
  // and differ on the pattern, so the pair tells the two kinds apart, and buffering must not
  // change either.
  for (const Case& c : cases) {
    for (BOOL buffered : {TRUE, FALSE}) {
      WORD result = 9;
      const ZkPixels px = ComposeStandard(32, &result, buffered, TRUE, c.value);
      EXPECT_EQ(result, BMP_OK);
      EXPECT_EQ(px.at(0, 0), c.atOrigin) << c.value << " buffered " << buffered;
      EXPECT_EQ(px.at(4, 0), c.atFour) << c.value << " buffered " << buffered;
    }
  }
}

TEST(PreviewCompose, AFailedLayerStopsTheStackButTheBufferStillShows) {
  Pictures pictures;
  Layers layers;
  // The third layer covers x 25..34 and y 10..19, clear of the other two, so a pixel there shows
  // whether drawing went on after the failure.
  ASSERT_EQ(layers.Load(pictures.instance(), nullptr, {{kFramed, 5, 5}, {kKeyed, 10, 10}, {kKeyed, 25, 10}}), BMP_OK);
  // The middle layer's bitmap is gone (a stale handle: deleting it again at the end does nothing).
  DeleteObject(layers.list[1].bitmap);
  // A null window makes GetDC return the screen's DC, so the canvas takes the display depth.
  Canvas canvas(nullptr, 40, 30);
  EXPECT_EQ(bmp_DrawLayerOnSpecifiedDC(pictures.instance(), nullptr, canvas.dc, &canvas.rect, layers.list, nullptr,
                                       TRUE, TRUE, BMP_BACKGROUND_PATTERN),
            BMP_ERR_OTHER);
  const ZkPixels px = canvas.Pixels();
  EXPECT_EQ(px.at(0, 0), kP1);    // the fill
  EXPECT_EQ(px.at(8, 8), kA);     // the layer before the failure
  // (28, 12) is pixel (3, 2) of the third layer, just above its hole, and would be kB if drawn.
  // The pattern gives 28 mod 8 = 4, so kP2.
  EXPECT_EQ(px.at(28, 12), kP2);  // the layer after it is not drawn
}

TEST(PreviewCompose, ComposingLeavesNoGdiObjectBehind) {
  Pictures pictures;
  Layers layers;
  ASSERT_EQ(layers.Load(pictures.instance(), nullptr, {{kFramed, 5, 5}, {kKeyed, 10, 10}, {kIndexed, 30, 5}}), BMP_OK);
  Canvas canvas(nullptr, 48, 32);
  // Counted after the pictures, layers and canvas exist, so a difference can only come from the
  // drawing calls. The buffered and unbuffered paths are both run before the second count.
  const std::size_t before = zk_gdi_object_count();
  for (BOOL buffered : {TRUE, FALSE})
    EXPECT_EQ(bmp_DrawLayerOnSpecifiedDC(pictures.instance(), nullptr, canvas.dc, &canvas.rect, layers.list,
                                         layers.palette, buffered, TRUE, BMP_BACKGROUND_PATTERN),
              BMP_OK);
  EXPECT_EQ(zk_gdi_object_count(), before);
}

TEST(PreviewCompose, DrawLayerPaintsTheWindowsClientArea) {
  Pictures pictures;
  HWND w = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 48, 32, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  Layers layers;
  ASSERT_EQ(layers.Load(pictures.instance(), w, {{kFramed, 5, 5}}), BMP_OK);
  EXPECT_EQ(bmp_DrawLayer(pictures.instance(), w, layers.list, nullptr, TRUE, TRUE, BMP_BACKGROUND_PATTERN), BMP_OK);
  HDC dc = GetDC(w);
  EXPECT_EQ(GetPixel(dc, 0, 0), kP1);
  // Pixel (5, 5) of the layer placed at (5, 5), inside the 2-pixel key frame.
  EXPECT_EQ(GetPixel(dc, 10, 10), kA);
  ReleaseDC(w, dc);
  // Each of the three calls leaves out one required argument: the instance, the window, the list.
  EXPECT_EQ(bmp_DrawLayer(nullptr, w, layers.list, nullptr, TRUE, TRUE, 0), BMP_ERR_ARGUMENT);
  EXPECT_EQ(bmp_DrawLayer(pictures.instance(), nullptr, layers.list, nullptr, TRUE, TRUE, 0), BMP_ERR_ARGUMENT);
  EXPECT_EQ(bmp_DrawLayer(pictures.instance(), w, nullptr, nullptr, TRUE, TRUE, 0), BMP_ERR_ARGUMENT);
  DestroyWindow(w);
}

TEST(PreviewLoad, LaterPalettedBitmapsGoThroughTheFirstOnesPalette) {
  Pictures pictures;
  HPALETTE palette = nullptr;
  HBITMAP first = nullptr, second = nullptr;
  ASSERT_EQ(bmp_LoadBitmap(pictures.instance(), nullptr, kIndexed, &palette, &first), BMP_OK);
  ASSERT_NE(palette, nullptr);
  // The handle is compared after the second load: the first palette must be reused, not replaced,
  // or the earlier one would lose its owner.
  const HPALETTE kept = palette;
  ASSERT_EQ(bmp_LoadBitmap(pictures.instance(), nullptr, kIndexed2, &palette, &second), BMP_OK);
  EXPECT_EQ(palette, kept);
  PALETTEENTRY e[3] = {};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 3, e), 3u);
  EXPECT_EQ(RGB(e[1].peRed, e[1].peGreen, e[1].peBlue), kC);  // the first bitmap's table
  EXPECT_EQ(RGB(e[2].peRed, e[2].peGreen, e[2].peBlue), kMagenta);
  ZkPixels px;
  ASSERT_TRUE(zk_bitmap_pixels(second, &px));
  // Index 1 is kC in the shared palette but kD in this bitmap's own table, so kD here shows that
  // the pixels were looked up in their own table.
  EXPECT_EQ(px.at(3, 3), kD);  // its pixels keep their own colours
  DeleteObject(first);
  DeleteObject(second);
  DeleteObject(palette);
}

TEST(PreviewLoad, MissingAndUnreadableBitmapsAnswerFive) {
  Pictures pictures;
  HPALETTE palette = nullptr;
  // Starts as a non-null dummy so that the check for null below proves the failing call cleared
  // it.
  HBITMAP b = reinterpret_cast<HBITMAP>(1);
  EXPECT_EQ(bmp_LoadBitmap(pictures.instance(), nullptr, 999, &palette, &b), BMP_ERR_BITMAP);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(bmp_LoadBitmap(pictures.instance(), nullptr, kBadColours, &palette, &b), BMP_ERR_BITMAP);
  // The bad colour count is refused before a palette is made from the table, so there is nothing
  // to delete here.
  EXPECT_EQ(palette, nullptr);
  EXPECT_EQ(bmp_LoadBitmap(nullptr, nullptr, kFramed, &palette, &b), BMP_ERR_ARGUMENT);
  EXPECT_EQ(bmp_LoadBitmap(pictures.instance(), nullptr, kFramed, nullptr, &b), BMP_ERR_ARGUMENT);
}

TEST(PreviewLoad, DibChecksRefuseEverySizeOrFieldOutsideThePicture) {
  // 40 + 1024 + 3 rows of 8 bytes = 1088 bytes with nothing to spare, so taking one byte off the
  // end makes the last row incomplete.
  const std::vector<BYTE> good8 = Dib8(5, 3, {kA, kB}, [](int x, int) { return BYTE(x & 1); });
  const std::vector<BYTE> good24 = Dib24(5, 3, [](int, int) { return kA; });
  const std::vector<BYTE> good4 = [] {
    std::vector<BYTE> b = Header(5, 3, 4, 0);
    // The count in the header is 0, so the 16 default colours are appended by hand. Five 4-bit
    // pixels take 20 bits, padded to 4 bytes a row: 40 + 64 + 12 = 116 bytes.
    b.resize(b.size() + 16 * 4 + 4 * 3, 0x11);
    return b;
  }();
  struct Case {
    const char* name;
    std::vector<BYTE> dib;
    bool ok;
    DWORD colours = 0;
    bool palettePath = false;
  };
  // Takes the DIB by value, so the good samples stay unchanged. Planes and bit count are 2-byte
  // fields side by side and need `bytes` = 2; a 4-byte write at 12 would overwrite the bit count
  // too.
  auto with = [](std::vector<BYTE> b, std::size_t at, DWORD v, int bytes = 4) {
    if (bytes == 2) Put16(b, at, v);
    else Put32(b, at, v);
    return b;
  };
  auto cut = [](std::vector<BYTE> b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  // Each bad case changes one thing in a good DIB. The extreme sizes probe the arithmetic: a width
  // of 0x40000000 at 24 bits is 6 * 2^32 bits, which is 0 in 32 bits, and the height 0x80000000
  // has no positive counterpart in a LONG.
  std::vector<Case> cases = {
      {"256 colours", good8, true, 256, true},
      {"24 bits, no table", good24, true, 0, false},
      {"4 bits, 16 colours by default", good4, true, 16, false},
      {"8 bits, 2 colours used", [&] {
         std::vector<BYTE> b = Header(5, 3, 8, 2);
         b.resize(b.size() + 8 * 3, 1);
         return b;
       }(), true, 2, false},
      {"top-down rows", with(good24, 8, static_cast<DWORD>(-3)), true, 0, false},
      {"last row cut short", cut(good8, 1), false},
      {"colour table cut short", std::vector<BYTE>(good8.begin(), good8.begin() + 40 + 1000), false},
      {"header only", std::vector<BYTE>(good8.begin(), good8.begin() + 40), false},
      {"shorter than a header", std::vector<BYTE>(good8.begin(), good8.begin() + 39), false},
      {"header size past the bytes", with(good24, 0, 100000), false},
      {"header size below 40", with(good24, 0, 12), false},
      {"two planes", with(good24, 12, 2, 2), false},
      {"bit count 7", with(good24, 14, 7, 2), false},
      {"compressed", with(good8, 16, 1), false},
      {"more colours than 8 bits hold", with(good8, 32, 257), false},
      {"more colours than 4 bits hold", with(good4, 32, 17), false},
      {"width 0", with(good24, 4, 0), false},
      {"negative width", with(good24, 4, static_cast<DWORD>(-5)), false},
      {"height 0", with(good24, 8, 0), false},
      {"huge height", with(good24, 8, 0x7FFFFFFF), false},
      {"lowest height", with(good24, 8, 0x80000000), false},
      {"huge width", with(good24, 4, 0x40000000), false},
  };
  for (const Case& c : cases) {
    BmpDibInfo info;
    EXPECT_EQ(bmp_CheckDib(c.dib.data(), c.dib.size(), &info), c.ok) << c.name;
    // The details are compared only for accepted DIBs; nothing is expected of them after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(info.colours, c.colours) << c.name;
      EXPECT_EQ(info.palettePath, c.palettePath) << c.name;
      EXPECT_EQ(info.bitsOffset + info.bitsSize <= c.dib.size(), true) << c.name;
    }
    // The in-memory converter refuses exactly what the check refuses.
    Pictures pictures;
    HPALETTE palette = nullptr;
    HBITMAP b = nullptr;
    EXPECT_EQ(bmp_CreateDIBitmap(pictures.instance(), nullptr, c.dib.data(), c.dib.size(), &palette, &b),
              c.ok ? BMP_OK : BMP_ERR_BITMAP)
        << c.name;
    EXPECT_EQ(b != nullptr, c.ok) << c.name;
    if (b) DeleteObject(b);
    if (palette) DeleteObject(palette);
  }
  // No bytes at all must be refused whatever length is claimed.
  EXPECT_FALSE(bmp_CheckDib(nullptr, 100, nullptr));
  EXPECT_EQ(CreateDIBPalette(good24.data(), good24.size()), nullptr);  // no colour table, no palette
}

TEST(PreviewLoad, DeviceDescriptionPicturesConvertAtTheirOwnColours) {
  Pictures pictures;
  const std::vector<BYTE> dib24 = Dib24(6, 4, [](int x, int) { return x < 3 ? kA : kB; });
  HPALETTE palette = nullptr;
  HBITMAP b = nullptr;
  ASSERT_EQ(bmp_CreateDIBitmap(pictures.instance(), nullptr, dib24.data(), dib24.size(), &palette, &b), BMP_OK);
  EXPECT_EQ(palette, nullptr);  // only 256-colour pictures make a palette
  ZkPixels px;
  ASSERT_TRUE(zk_bitmap_pixels(b, &px));
  EXPECT_EQ(px.at(0, 0), kA);
  EXPECT_EQ(px.at(5, 3), kB);
  DeleteObject(b);
  // The upper two rows are kC and the lower two kD, so a picture converted upside down would swap
  // the two colours checked below.
  const std::vector<BYTE> dib8 = Dib8(4, 4, {kC, kD}, [](int, int y) { return BYTE(y < 2 ? 0 : 1); });
  ASSERT_EQ(bmp_CreateDIBitmap(pictures.instance(), nullptr, dib8.data(), dib8.size(), &palette, &b), BMP_OK);
  EXPECT_NE(palette, nullptr);
  ASSERT_TRUE(zk_bitmap_pixels(b, &px));
  EXPECT_EQ(px.at(0, 0), kC);
  EXPECT_EQ(px.at(0, 3), kD);
  DeleteObject(b);
  DeleteObject(palette);
}

TEST(PreviewLoad, SingleBitmapLayerNeedsTheControlAndAnId) {
  Pictures pictures;
  HWND dialog = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control ID, which is how the calls below find
  // it in the dialog.
  HWND control = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(1217)), nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  ASSERT_EQ(bmp_MakeLayerSingleBmp_BmpCtl(pictures.instance(), dialog, 1217, kFramed, &layers, &palette), BMP_OK);
  ASSERT_NE(layers, nullptr);
  EXPECT_NE(layers[0].bitmap, nullptr);
  EXPECT_EQ(layers[0].x, 0);
  // The entry after the only layer is the terminator.
  EXPECT_EQ(layers[1].bitmap, nullptr);
  // Frees the list but leaves the old address in `layers`, so the null check further down shows
  // that a failing call reset it.
  EXPECT_EQ(bmp_FreeBitmap(layers), 0);
  // No control has the ID 1218. The next call has the control but bitmap ID 0; the one after
  // passes both checks and fails only when the bitmap is looked up, hence the different code.
  EXPECT_EQ(bmp_MakeLayerSingleBmp_BmpCtl(pictures.instance(), dialog, 1218, kFramed, &layers, &palette), BMP_ERR_OTHER);
  EXPECT_EQ(bmp_MakeLayerSingleBmp_BmpCtl(pictures.instance(), dialog, 1217, 0, &layers, &palette), BMP_ERR_OTHER);
  EXPECT_EQ(bmp_MakeLayerSingleBmp_BmpCtl(pictures.instance(), dialog, 1217, 999, &layers, &palette), BMP_ERR_BITMAP);
  EXPECT_EQ(layers, nullptr);
  EXPECT_EQ(bmp_FreeBitmap(nullptr), 1);
  EXPECT_EQ(bmp_SendWmPaintMsg(dialog, 1217), BMP_OK);
  EXPECT_EQ(bmp_SendWmPaintMsg(dialog, 1218), BMP_ERR_OTHER);
  // Destroys the child control along with the dialog. The palette needs no cleanup, as the 24-bit
  // picture never made one.
  DestroyWindow(dialog);
}

}  // namespace
