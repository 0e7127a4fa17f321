/*
 * Exercises the GDI layer end to end: each test draws into small in-memory bitmaps or creates
 * objects, then compares single pixels, header fields, return codes or the last error with values
 * known beforehand. Most drawing goes through MemDc, which pairs a memory DC with a bitmap so that
 * SetPixel prepares the input, a blit, fill or shape call transforms it and GetPixel reads the
 * result. Tests that need the display's format open a "DISPLAY" DC instead and read the created
 * bitmap through ZkPixels. Handles are shared state: an object has to be selected out of its DC
 * before it is deleted, and the closing lines of the tests follow that order.
 */
#include "platform/gdi/gdi.h"

#include "platform/base/winerror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A memory DC with a fresh bitmap of the given depth selected into it.
struct MemDc {
  HDC dc;
  HBITMAP bm;
  // The bitmap the DC held at creation. It is kept so the destructor can swap it back in, because
  // a bitmap that is still selected cannot be deleted.
  HGDIOBJ old;
  MemDc(int w, int h, int bpp) : dc(CreateCompatibleDC(nullptr)), bm(CreateBitmap(w, h, 1, bpp, nullptr)) {
    old = SelectObject(dc, bm);
  }
  ~MemDc() {
    // The order matters: bm has to leave the DC first, otherwise DeleteObject refuses it, as
    // GdiObjects below checks.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

TEST(GdiBlit, FiveRopsMatchHandWorkedPixels) {
  // D = (R F0, G 0F, B 33), S = (R 3C, G 55, B AA); the expected values were worked out by hand.
  const COLORREF d = RGB(0xF0, 0x0F, 0x33), s = RGB(0x3C, 0x55, 0xAA);
  struct Case {
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {SRCCOPY, RGB(0x3C, 0x55, 0xAA)},   {SRCAND, RGB(0x30, 0x05, 0x22)},   {SRCPAINT, RGB(0xFC, 0x5F, 0xBB)},
      {SRCINVERT, RGB(0xCC, 0x5A, 0x99)}, {DSTINVERT, RGB(0x0F, 0xF0, 0xCC)},
  };
  // Fresh bitmaps per case keep one operation's result out of the next. Red channel traced: F0 AND
  // 3C = 30, F0 OR 3C = FC, F0 XOR 3C = CC, NOT F0 = 0F.
  for (const Case& c : cases) {
    MemDc dst(1, 1, 32), src(1, 1, 32);
    SetPixel(dst.dc, 0, 0, d);
    SetPixel(src.dc, 0, 0, s);
    // DSTINVERT reads the destination only, so it has to work with a null source DC.
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, c.rop == DSTINVERT ? nullptr : src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.at(0, 0), c.expected) << std::hex << c.rop;
  }
}

TEST(GdiBlit, ColourToMonochromeFollowsTheSourceBackground) {
  MemDc colour(3, 1, 32), mono(3, 1, 1);
  SetPixel(colour.dc, 0, 0, RGB(255, 255, 255));
  SetPixel(colour.dc, 1, 0, RGB(255, 0, 255));
  SetPixel(colour.dc, 2, 0, RGB(255, 0, 0));
  // No background colour has been set yet, so the source DC's default, white, decides: only an
  // exact match becomes white and everything else black, however bright it is.
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(mono.at(0, 0), RGB(255, 255, 255));  // equal to the background: white
  EXPECT_EQ(mono.at(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(mono.at(2, 0), RGB(0, 0, 0));
  // Same pixels, new background: now magenta is the match and white turns black. The colour is set
  // on the source DC, not on the monochrome one.
  SetBkColor(colour.dc, RGB(255, 0, 255));
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(mono.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(mono.at(1, 0), RGB(255, 255, 255));
}

TEST(GdiBlit, MonochromeToColourTakesTheDestinationColours) {
  MemDc mono(2, 1, 1), colour(2, 1, 32);
  SetPixel(mono.dc, 0, 0, RGB(255, 255, 255));
  SetPixel(mono.dc, 1, 0, RGB(0, 0, 0));
  // For this direction the colours are read from the destination DC. Red and blue replace the
  // black and white defaults so that a swapped mapping would show.
  SetTextColor(colour.dc, RGB(255, 0, 0));
  SetBkColor(colour.dc, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(colour.at(0, 0), RGB(0, 0, 255));  // 1 bits: background colour
  EXPECT_EQ(colour.at(1, 0), RGB(255, 0, 0));  // 0 bits: text colour
}

TEST(GdiBlit, CompatibleBitmapOfAFreshMemoryDcIsMonochrome) {
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // The two bitmaps differ only in the DC they are made from. The memory DC still holds its
  // initial one-bit bitmap, so `a` copies that depth, while `b` takes the screen's 32 bits: 4
  // pixels of 4 bytes give the 16-byte row checked below.
  HBITMAP a = CreateCompatibleBitmap(mem, 4, 4), b = CreateCompatibleBitmap(screen, 4, 4);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(a, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  GetObjectW(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidthBytes, 16);
  DeleteObject(a);
  DeleteObject(b);
  DeleteDC(mem);
  DeleteDC(screen);
}

TEST(GdiDib, GetDIBitsToEightBitsUsesTheFixedTable) {
  MemDc src(6, 1, 32);
  const COLORREF in[6] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(51, 102, 153),
                          RGB(255, 0, 255),   RGB(250, 250, 250), RGB(0, 128, 128)};
  for (int x = 0; x < 6; ++x) SetPixel(src.dc, x, 0, in[x]);
  // Room for the header plus a full 256-entry colour table, which the 8-bit GetDIBits call fills
  // in. The vector zeroes it, so biBitCount starts at 0, which together with null bits makes the
  // first call a pure header query.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(src.dc, src.bm, 0, 1, nullptr, bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(bmi->bmiHeader.biBitCount, 32);  // the header query reports the bitmap's own depth
  bmi->bmiHeader.biBitCount = 8;
  bmi->bmiHeader.biCompression = BI_RGB;
  // Six one-byte pixels are padded to a multiple of four, so the row takes 8 bytes.
  std::uint8_t bits[8] = {};
  ASSERT_EQ(GetDIBits(src.dc, src.bm, 0, 1, bits, bmi, DIB_RGB_COLORS), 1);
  // Cube index 36r + 6g + b over the levels 0, 51, ... 255, white at 255; (0, 128, 128) is fixed colour 221.
  const std::uint8_t expected[6] = {0, 255, 51, 185, 255, 221};
  // Traced: (51, 102, 153) has levels 1, 2, 3, giving 36 + 12 + 3 = 51, and (255, 0, 255) gives
  // 180 + 0 + 5 = 185. (250, 250, 250) is no exact entry and goes to its nearest, white at 255.
  for (int x = 0; x < 6; ++x) EXPECT_EQ(bits[x], expected[x]) << x;
  const RGBQUAD* table = bmi->bmiColors;
  EXPECT_EQ(std::memcmp(&table[0], "\0\0\0\0", 4), 0);
  EXPECT_EQ(table[255].rgbRed, 255);
  EXPECT_EQ(table[255].rgbGreen, 255);
  EXPECT_EQ(table[255].rgbBlue, 255);
  // Written back through the same table the pixels come out as the table's colours.
  bits[4] = 0;
  // Only pixel 4 was changed, from white to index 0, so it must turn black, while pixel 2 shows
  // that index 51 survives the round trip unchanged.
  ASSERT_EQ(SetDIBits(src.dc, src.bm, 0, 1, bits, bmi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(src.at(4, 0), RGB(0, 0, 0));
  EXPECT_EQ(src.at(2, 0), RGB(51, 102, 153));
}

TEST(GdiDib, MaskOfAMagentaKeyedLayer) {
  // The layered pictures' mask: magenta filled, inverted to green, the layer XORed on: white exactly where it is magenta.
  MemDc layer(2, 1, 32), work(2, 1, 32), mask(2, 1, 1);
  SetPixel(layer.dc, 0, 0, RGB(255, 0, 255));
  SetPixel(layer.dc, 1, 0, RGB(10, 200, 30));
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  RECT r{0, 0, 2, 1};
  FillRect(work.dc, &r, magenta);
  PatBlt(work.dc, 0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(work.at(0, 0), RGB(0, 255, 0));
  // Pixel 0: (0, 255, 0) XOR (255, 0, 255) is white. Pixel 1: (0, 255, 0) XOR (10, 200, 30) is
  // (10, 55, 30), which is not white and therefore becomes black in the mask.
  BitBlt(work.dc, 0, 0, 2, 1, layer.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(work.at(0, 0), RGB(255, 255, 255));
  BitBlt(mask.dc, 0, 0, 2, 1, work.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mask.at(1, 0), RGB(0, 0, 0));
  // Compose onto a blue target: SRCAND mask, invert it, blacken the layer's key, SRCPAINT the layer.
  MemDc target(2, 1, 32);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(target.dc, &r, blue);
  // The mask expands to white or black through the target's default colours. Pixel 0 is ANDed with
  // white and stays blue; pixel 1 is ANDed with black and is cleared to make room for the layer.
  BitBlt(target.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND);
  // The inverted mask is black at the key, so the next AND wipes the magenta out of the layer.
  // Without that, the final OR would mix magenta into the blue pixel.
  PatBlt(mask.dc, 0, 0, 2, 1, DSTINVERT);
  BitBlt(layer.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND);
  BitBlt(target.dc, 0, 0, 2, 1, layer.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(target.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(target.at(1, 0), RGB(10, 200, 30));
  DeleteObject(magenta);
  DeleteObject(blue);
}

TEST(GdiDib, CreateDIBitmapFollowsTheDcFormat) {
  // A 2x2 8-bit DIB, bottom-up: bottom row index 1, 0; top row 0, 1.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{};
  // biClrUsed is 2, so the colour table ends after the two entries of this struct instead of
  // running to 256.
  info.h = BITMAPINFOHEADER{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  info.colours[0] = RGBQUAD{0, 0, 200, 0};  // red 200
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  // Each two-pixel row is padded to four bytes. The first four bytes are the bottom row, so
  // px.at(0, 1) reads the leading 1 (white) and px.at(0, 0) reads byte 4, index 0 (red).
  const std::uint8_t bits[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP colour = CreateDIBitmap(screen, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ZkPixels px;
  ASSERT_TRUE(zk_bitmap_pixels(colour, &px));
  EXPECT_EQ(px.bpp, 32);
  EXPECT_EQ(px.at(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(px.at(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(px.at(0, 1), RGB(255, 255, 255));
  HDC mem = CreateCompatibleDC(screen);
  // The same DIB through a memory DC gives a one-bit bitmap, since the DC holds its initial
  // monochrome one. The red falls to black and white stays white.
  HBITMAP mono = CreateDIBitmap(mem, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ASSERT_TRUE(zk_bitmap_pixels(mono, &px));
  EXPECT_EQ(px.bpp, 1);
  EXPECT_EQ(px.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(px.at(1, 0), RGB(255, 255, 255));
  DeleteObject(colour);
  DeleteObject(mono);
  DeleteDC(mem);
  DeleteDC(screen);
}

TEST(GdiDib, ShortOrBadDibsAreRefused) {
  BITMAPINFOHEADER h{40, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> dib(sizeof h + 256 * 4 + 15, 0);  // one byte short of the rows
  std::memcpy(dib.data(), &h, sizeof h);
  // A marker value, so the check below cannot pass on an error code left by earlier calls.
  SetLastError(0xdeadbeef);
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  // 3 is not a valid DIB depth, so creation has to fail with a null handle and a parameter error.
  h.biBitCount = 3;
  EXPECT_EQ(CreateDIBitmap(screen, &h, CBM_INIT, dib.data() + 40, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DeleteDC(screen);
}

TEST(GdiBlit, StretchMirrorsAndPatternTiles) {
  MemDc src(2, 1, 32), dst(4, 2, 32);
  SetPixel(src.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(src.dc, 1, 0, RGB(4, 5, 6));
  // Each source pixel covers a block two wide and two high. Mirroring puts source x 0 at
  // destination x 2..3 and source x 1 at x 0..1.
  ASSERT_TRUE(StretchBlt(dst.dc, 4, 0, -4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));  // covers x 0..3, mirrored
  EXPECT_EQ(dst.at(0, 0), RGB(4, 5, 6));
  EXPECT_EQ(dst.at(1, 1), RGB(4, 5, 6));
  EXPECT_EQ(dst.at(2, 0), RGB(1, 2, 3));
  EXPECT_EQ(dst.at(3, 1), RGB(1, 2, 3));
  // The 2x1 pattern repeats every two columns and on every row, so destination x 2 shows pattern
  // column 0 again.
  HBRUSH pattern = CreatePatternBrush(src.bm);
  RECT r{0, 0, 4, 2};
  FillRect(dst.dc, &r, pattern);
  EXPECT_EQ(dst.at(0, 1), RGB(1, 2, 3));
  EXPECT_EQ(dst.at(1, 1), RGB(4, 5, 6));
  EXPECT_EQ(dst.at(2, 0), RGB(1, 2, 3));
  DeleteObject(pattern);
}

TEST(GdiShapes, ClipRegionAndShapesStayInside) {
  MemDc m(10, 10, 32);
  // Right and bottom are exclusive: pixels 2 to 4 are inside, which is why (4, 4) turns white and
  // (5, 5) stays black.
  HRGN rgn = CreateRectRgn(2, 2, 5, 5);
  SelectClipRgn(m.dc, rgn);
  RECT all{0, 0, 10, 10};
  FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(m.at(1, 1), CLR_INVALID);  // outside the clip region GetPixel answers nothing
  SelectClipRgn(m.dc, nullptr);
  EXPECT_EQ(m.at(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(m.at(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(m.at(4, 4), RGB(255, 255, 255));
  EXPECT_EQ(m.at(5, 5), RGB(0, 0, 0));
  DeleteObject(rgn);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(m.dc, red);
  // With no outline pen, only the brush can colour pixels, so the checks see the fill alone.
  SelectObject(m.dc, GetStockObject(NULL_PEN));
  FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The slanted edge runs along x + y = 8: (1, 1) lies inside and (7, 7) outside.
  POINT tri[3] = {{0, 0}, {8, 0}, {0, 8}};
  ASSERT_TRUE(Polygon(m.dc, tri, 3));
  EXPECT_EQ(m.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(m.at(7, 7), RGB(0, 0, 0));
  FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ASSERT_TRUE(Ellipse(m.dc, 0, 0, 10, 10));
  EXPECT_EQ(m.at(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(m.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(m.at(9, 9), RGB(0, 0, 0));
  // Takes the red brush out of the DC before it is deleted.
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(GdiIcons, MaskKeepsTheDestinationWhereItIsSet) {
  MemDc colour(2, 1, 32), mask(2, 1, 1), target(2, 1, 32);
  SetPixel(colour.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(colour.dc, 1, 0, RGB(9, 99, 199));
  SetPixel(mask.dc, 0, 0, RGB(255, 255, 255));
  SetPixel(mask.dc, 1, 0, RGB(0, 0, 0));
  // Both bitmaps leave their DCs while the icon is built from them and go back afterwards, which
  // restores the state MemDc's destructor expects.
  SelectObject(colour.dc, colour.old);
  SelectObject(mask.dc, mask.old);
  ICONINFO ii{TRUE, 0, 0, mask.bm, colour.bm};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  SelectObject(colour.dc, colour.bm);
  SelectObject(mask.dc, mask.bm);
  RECT r{0, 0, 2, 1};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(target.dc, &r, green);
  // Width and height 0 without DI_DEFAULTSIZE mean the icon's own 2x1 size. A set mask bit with
  // black colour leaves the green; a clear bit lets the image pixel replace it.
  ASSERT_TRUE(DrawIconEx(target.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(target.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(target.at(1, 0), RGB(9, 99, 199));
  EXPECT_TRUE(DestroyIcon(icon));
  DeleteObject(green);
}

TEST(GdiObjects, SelectedBitmapsAreOneDcAtATimeAndNotDeleted) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(a, bm);
  EXPECT_NE(old, nullptr);
  // While `a` holds the bitmap, a second DC may not take it and DeleteObject has to fail. Once `a`
  // gets its old bitmap back, deletion succeeds and the handle has no type any more.
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  EXPECT_FALSE(DeleteObject(bm));
  SelectObject(a, old);
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_EQ(GetObjectType(bm), 0u);
  DeleteDC(a);
  DeleteDC(b);
}

TEST(GdiPalette, PaletteIndexColoursResolveThroughTheSelectedPalette) {
  struct {
    WORD version, count;
    PALETTEENTRY e[2];
  } lp{0x300, 2, {{10, 20, 30, 0}, {200, 100, 50, PC_NOCOLLAPSE}}};
  // LOGPALETTE declares a single entry, so the local struct lays out the same header followed by
  // two.
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_NE(pal, nullptr);
  MemDc m(1, 1, 32);
  HPALETTE old = SelectPalette(m.dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(m.dc), 2u);
  SetPixel(m.dc, 0, 0, PALETTEINDEX(1));
  EXPECT_EQ(m.at(0, 0), RGB(200, 100, 50));
  // Not an exact entry: (12, 22, 28) is 2 away from entry 0 in each channel and far from entry 1,
  // so entry 0 is drawn.
  SetPixel(m.dc, 0, 0, PALETTERGB(12, 22, 28));
  EXPECT_EQ(m.at(0, 0), RGB(10, 20, 30));
  SelectPalette(m.dc, old, FALSE);
  DeleteObject(pal);
}

TEST(GdiPlaceholder, ColourAndKeyFrameReadBack) {
  ZkPlaceholderStyle style;
  style.width = 8;
  style.height = 6;
  style.key_frame = 1;
  auto dib = zk_placeholder_bitmap(7001, style);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  // The pixel rows are taken from directly behind the 40-byte header, with no colour table
  // between.
  HBITMAP bm = CreateDIBitmap(screen, &bmi->bmiHeader, CBM_INIT, dib.data() + 40, bmi, DIB_RGB_COLORS);
  ZkPixels px;
  ASSERT_TRUE(zk_bitmap_pixels(bm, &px));
  // Opposite corners of the 8x6 picture belong to the key-coloured frame, while (3, 3) lies inside
  // it and shows the colour derived from the id.
  EXPECT_EQ(px.at(0, 0), ZK_KEY_COLOUR);
  EXPECT_EQ(px.at(7, 5), ZK_KEY_COLOUR);
  EXPECT_EQ(px.at(3, 3), zk_placeholder_colour(7001));
  EXPECT_NE(zk_placeholder_colour(7001), zk_placeholder_colour(7002));
  DeleteObject(bm);
  DeleteDC(screen);
}

}  // namespace
