// The colour balance picture: levels from the density bits, every square's
// pixels in a bitmap of its own, and the dialog's picture in a running sheet
// (colour, switch, permission, a colour outside the list), with Cancel
// leaving the settings as they were.
#include "ui-pages/docgraphics/graphics_balance.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "ui-pages/docgraphics/graphics_test_support.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

// The level comes from the lowest set bit within the density's own seven, not from how many bits
// are set. 0x44 at density 0 holds 0x4 (index 2) and 0x40 (index 6), so the level is 3. 0x7F7F7F
// at density 1 meets 0x100 first and gives 1.
TEST(BalanceLevel, FirstSetBitOfTheDensityCounts) {
  struct Case {
    DWORD value;
    int density;
    int level;
  };
  const Case cases[] = {
      {0, 0, 0},          {0x1, 0, 1},        {0x4, 0, 3},         {0x44, 0, 3},  // the first set bit decides
      {0x40, 0, 7},       {0x80, 0, 0},       {0x100, 0, 0},        // other densities' bits do not count
      {0x400, 1, 3},      {0x4000, 1, 7},     {0x4, 1, 0},          {0x10000, 2, 1},
      {0x400000, 2, 7},   {0x800000, 2, 0},   {0x7F7F7F, 1, 1},     {0x4, 3, 0},   // no such density
  };
  for (const Case& c : cases) EXPECT_EQ(clb_Level(c.value, c.density), c.level) << std::hex << c.value << " " << c.density;
}

// Squares in a 3 x 7 grid of 10 x 8 pixels, 2 apart, from (4, 4).
std::vector<RECT> Grid() {
  // The index r * CLB_STEPS + k is the order clb_PaintPicture expects. The last square (r 2, k 6)
  // is {76, 24, 86, 32}, so a 92 x 36 picture keeps white between it and the border at x 91 and y
  // 35.
  std::vector<RECT> squares(CLB_SQUARES);
  for (int r = 0; r < CLB_DENSITIES; ++r)
    for (int k = 0; k < CLB_STEPS; ++k) {
      const int x = 4 + k * 12, y = 4 + r * 10;
      squares[r * CLB_STEPS + k] = RECT{x, y, x + 10, y + 8};
    }
  return squares;
}

ZkPixels Paint(const ClbPicture& picture, const std::vector<RECT>& squares, int width = 92, int height = 36) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome bitmap, and
  // one compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_TRUE(clb_PaintPicture(dc, width, height, squares.data(), picture));
  ZkPixels px;
  // The pixels have to be read while the bitmap is still selected. The old one goes back before
  // DeleteObject, since a bitmap cannot be deleted properly while a DC holds it.
  EXPECT_TRUE(zk_dc_pixels(dc, &px));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return px;
}

// Every pixel of the picture against what it must be: the black border,
// white inside, each square's black frame around its colour.
void ExpectPicture(const ZkPixels& px, const std::vector<RECT>& squares, const COLORREF (&colours)[CLB_SQUARES]) {
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      COLORREF want = (x == 0 || y == 0 || x == px.width - 1 || y == px.height - 1) ? kBlack : kWhite;
      for (int i = 0; i < CLB_SQUARES; ++i) {
        const RECT& s = squares[i];
        // RECT's right and bottom lie outside the square, so its last column is right - 1. Square
        // 0 of Grid, {4, 4, 14, 12}, has its frame at x 4 and 13 and y 4 and 11, with the colour
        // in between.
        if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) continue;
        const bool frame = x == s.left || y == s.top || x == s.right - 1 || y == s.bottom - 1;
        want = frame ? kBlack : colours[i];
      }
      // The mask leaves the 24 colour bits. ASSERT_EQ ends this helper at the first wrong pixel
      // instead of reporting thousands, but the calling test goes on.
      ASSERT_EQ(px.at(x, y) & 0xFFFFFF, want) << "pixel " << x << "," << y;
    }
}

TEST(BalancePicture, EachSquarePixelByPixel) {
  const std::vector<RECT> squares = Grid();
  ClbPicture p;
  p.on = true;
  p.colour = 2;                               // magenta
  p.values[0] = 0x4;                          // low: three squares
  p.values[1] = 0x100 | 0x1000;               // medium: one square
  // These bits belong to the low density. With none from 0x10000 to 0x400000 set, the high row has
  // level 0 and stays white.
  p.values[2] = 0x1 | 0x2;                    // high: no bit of its own
  COLORREF want[CLB_SQUARES];
  for (int i = 0; i < CLB_SQUARES; ++i) want[i] = kWhite;
  for (int k = 0; k < 3; ++k) want[k] = 0xF9A4F9;
  want[CLB_STEPS] = 0xFF00FF;
  ExpectPicture(Paint(p, squares), squares, want);

  p.colour = 0;                               // black's shades
  // values[1] is kept from the first picture, so the medium row still has one square, now in
  // 0x464646.
  p.values[0] = 0x40;
  p.values[2] = 0x400000;
  for (int i = 0; i < CLB_SQUARES; ++i) want[i] = kWhite;
  // The high shade of colour 0 equals the frame colour, so those seven squares come out solid
  // black.
  for (int k = 0; k < CLB_STEPS; ++k) want[k] = 0x787878, want[2 * CLB_STEPS + k] = 0x000000;
  want[CLB_STEPS] = 0x464646;
  ExpectPicture(Paint(p, squares), squares, want);
}

TEST(BalancePicture, OffNoPermissionOrAColourWithoutARowPaintWhite) {
  const std::vector<RECT> squares = Grid();
  COLORREF white[CLB_SQUARES];
  for (COLORREF& c : white) c = kWhite;
  ClbPicture base;
  base.on = true;
  base.colour = 1;
  // Every density is at level 7, so a condition that failed to switch the balance off would colour
  // whole rows.
  base.values[0] = 0x40, base.values[1] = 0x4000, base.values[2] = 0x400000;
  ClbPicture off = base;
  off.on = false;
  ExpectPicture(Paint(off, squares), squares, white);
  ClbPicture locked = base;
  locked.permission = false;
  ExpectPicture(Paint(locked, squares), squares, white);
  // 4 is the first value past the table's last row; the larger ones would index far beyond it.
  for (DWORD colour : {4u, 7u, 0xFFu, 0xFFFFu}) {
    ClbPicture outside = base;
    outside.colour = colour;
    ExpectPicture(Paint(outside, squares), squares, white);
  }
  EXPECT_FALSE(clb_PaintPicture(nullptr, 10, 10, squares.data(), base));
}

class BalanceDialog : public GraphicsSheet {
 protected:
  // The colour of every square as the dialog's picture shows it (its centre pixel).
  std::vector<COLORREF> Squares(HWND page) {
    HWND picture = GetDlgItem(page, CLB_CTL_PICTURE);
    const ZkPixels px = PagePixels(picture);
    RECT frame{};
    GetWindowRect(picture, &frame);
    std::vector<COLORREF> out;
    for (int r = 0; r < CLB_DENSITIES; ++r)
      for (int k = 0; k < CLB_STEPS; ++k) {
        RECT s{};
        GetWindowRect(GetDlgItem(page, iRangeToBitmapID[r][k]), &s);
        // Both rectangles are in screen coordinates. Taking off the picture's top left corner
        // turns the square's centre into a pixel position within px.
        const int x = (s.left + s.right) / 2 - frame.left, y = (s.top + s.bottom) / 2 - frame.top;
        // 0xFF000000 marks a centre outside the picture. A masked pixel has a zero top byte, so
        // the marker cannot match an expected colour.
        out.push_back(x >= 0 && y >= 0 && x < px.width && y < px.height ? px.at(x, y) & 0xFFFFFF : 0xFF000000);
        // The square's frame is black.
        const int fx = s.left - frame.left;
        if (fx >= 0 && fx < px.width && y < px.height) {
          EXPECT_EQ(px.at(fx, y) & 0xFFFFFF, kBlack);
        }
      }
    return out;
  }
  // Gives the squares in the order Squares returns them. Expected(1, 3, 2, 0) is three of 0xF9F9A4
  // and four white, two of 0xFFFF00 and five white, then seven white. A level above 0 needs a
  // colour of 0 to 3, as it indexes the table.
  static std::vector<COLORREF> Expected(DWORD colour, int low, int medium, int high) {
    std::vector<COLORREF> out;
    const int levels[] = {low, medium, high};
    for (int r = 0; r < CLB_DENSITIES; ++r)
      for (int k = 0; k < CLB_STEPS; ++k) out.push_back(k < levels[r] ? dwColorToDensity[colour][r] : kWhite);
    return out;
  }
};

TEST_F(BalanceDialog, PictureFollowsTheSettingsAndCancelKeepsThem) {
  // 4 is the third low bit, so level 3; 512 is 0x200, the second medium bit, so level 2.
  Set({"0x0523=1", "0x0187=1", "0x0188=4", "0x0189=512", "0x018A=0"});
  const std::vector<BYTE> before = devmode;
  RunPages([&](ZkSheetDriver& s) {
    // The handler is queued before the click on 1091 that opens the sheet, and it runs against
    // that inner sheet.
    zkExpectSheet([&](ZkSheetDriver& d) {
      ASSERT_NE(d.item(CLB_CTL_PICTURE), nullptr);
      EXPECT_EQ(d.value(CLB_DDM_COLOUR), 1u);
      EXPECT_EQ(Squares(d.page()), Expected(1, 3, 2, 0));
      SavePicture(d.page(), "balance-dialog.png");
      // Switching the balance off whitens every square.
      EXPECT_TRUE(d.click(CLB_CTL_ON));
      EXPECT_EQ(d.value(CLB_DDM_ON), 0u);
      EXPECT_EQ(Squares(d.page()), Expected(1, 0, 0, 0));
      // The balance goes back on, so that the white squares of the next colour come from its
      // levels and not from the switch.
      EXPECT_TRUE(d.click(CLB_CTL_ON));
      // Another colour shows its own settings.
      EXPECT_TRUE(d.select(CLB_CTL_COLOUR, 3));
      EXPECT_EQ(d.value(CLB_DDM_COLOUR), 3u);
      EXPECT_EQ(Squares(d.page()), Expected(3, 0, 0, 0));
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(s.click(1091));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

TEST_F(BalanceDialog, AColourOutsideTheListPaintsBalanceOff) {
  // 64, 16384 and 4194304 are the top bits 0x40, 0x4000 and 0x400000 of colour 1. Falling back to
  // that row for the unlisted colour 7 would fill all the squares.
  Set({"0x0523=1", "0x0187=7", "0x0188=64", "0x0189=16384", "0x018A=4194304"});
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      for (COLORREF c : Squares(d.page())) EXPECT_EQ(c, kWhite);
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(s.click(1091));
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(BalanceDialog, WithoutChangePermissionTheSquaresStayWhite) {
  // The low level of colour 2 is 7 and the switch is on, so only the missing permission can keep
  // that row white.
  Set({"0x0523=1", "0x0187=2", "0x018B=64"});
  permission = false;
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      for (COLORREF c : Squares(d.page())) EXPECT_EQ(c, kWhite);
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(s.click(1091));
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
