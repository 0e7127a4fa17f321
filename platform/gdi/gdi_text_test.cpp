/*
 * Checks text measuring and drawing, display settings, printer recording, PNG files and font
 * enumeration through the public GDI calls. The text tests compare measurements with each other
 * rather than with stored pixel widths, and the drawing test reads the pixels back from a white
 * memory bitmap. Printer output has no pixels, so it is checked through the log of the DC. DPI,
 * colour depth and the font list are set through global calls, and the device test puts its DPI
 * and depth back before it ends.
 */
#include "platform/gdi/gdi.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace {

LOGFONTW font(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  u16_copy(lf.lfFaceName, LF_FACESIZE, face);
  return lf;
}

// A memory DC with a 32-bit bitmap painted white, so that a test can treat any other colour as
// ink.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm;
  HGDIOBJ old;
  Canvas(int w, int h) : bm(CreateBitmap(w, h, 1, 32, nullptr)) {
    old = SelectObject(dc, bm);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

// Measures with a temporary font and restores the previous one before deleting it, so calls can
// follow each other on one DC.
SIZE extent(HDC dc, const LOGFONTW& lf, std::u16string_view text) {
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  SIZE s{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  DeleteObject(f);
  return s;
}

TEST(GdiText, MetricsAreFixedAndItalicDoesNotWiden) {
  Canvas c(10, 10);
  SIZE upright = extent(c.dc, font(u"Arial", -20), u"ZEKOR stamp");
  SIZE italic = extent(c.dc, font(u"Arial", -20, FW_NORMAL, 1), u"ZEKOR stamp");
  SIZE bold = extent(c.dc, font(u"Arial", -20, FW_BOLD), u"ZEKOR stamp");
  ASSERT_GT(upright.cx, 0);
  EXPECT_EQ(italic.cx, upright.cx);
  EXPECT_EQ(italic.cy, upright.cy);
  EXPECT_GT(bold.cx, upright.cx);
  // The extent of a text is the sum of its characters' advances.
  SIZE a = extent(c.dc, font(u"Arial", -20), u"ZEKOR"), b = extent(c.dc, font(u"Arial", -20), u" stamp");
  EXPECT_EQ(a.cx + b.cx, upright.cx);
  // A monospaced face: every character has the same advance.
  SIZE i = extent(c.dc, font(u"Courier New", -20), u"iiii"), w = extent(c.dc, font(u"Courier New", -20), u"WWWW");
  EXPECT_EQ(i.cx, w.cx);
  // Vertical-writing names measure as their plain face.
  EXPECT_EQ(extent(c.dc, font(u"@Arial", -20), u"abc").cx, extent(c.dc, font(u"Arial", -20), u"abc").cx);
}

TEST(GdiText, CellHeightAndCharacterHeight) {
  Canvas c(10, 10);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
  // The same face and number with opposite signs, to tell the em size apart from the cell height.
  LOGFONTW neg = font(u"Times New Roman", -30), pos = font(u"Times New Roman", 30);
  HFONT a = CreateFontIndirectW(&neg), b = CreateFontIndirectW(&pos);
  TEXTMETRICW ta{}, tb{};
  HGDIOBJ old = SelectObject(c.dc, a);
  ASSERT_TRUE(GetTextMetricsW(c.dc, &ta));
  SelectObject(c.dc, b);
  ASSERT_TRUE(GetTextMetricsW(c.dc, &tb));
  SelectObject(c.dc, old);
  // Height minus internal leading is the em size, which a negative height sets directly.
  EXPECT_EQ(ta.tmHeight - ta.tmInternalLeading, 30);  // negative height: the character height
  EXPECT_EQ(tb.tmHeight, 30);                         // positive height: the cell height
  EXPECT_EQ(ta.tmAscent + ta.tmDescent, ta.tmHeight);
  EXPECT_EQ(ta.tmOverhang, 0);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiText, TextOutDrawsInsideItsExtentInTheTextColour) {
  Canvas c(120, 40);
  LOGFONTW lf = font(u"Arial", -16);
  HFONT f = CreateFontIndirectW(&lf);
  SelectObject(c.dc, f);
  SetTextColor(c.dc, RGB(200, 0, 0));
  // With an opaque background the text box would be filled first, and a background colour other
  // than white would count as ink below.
  SetBkMode(c.dc, TRANSPARENT);
  ASSERT_TRUE(TextOutW(c.dc, 10, 5, u"Hello", 5));
  SIZE s{};
  GetTextExtentPoint32W(c.dc, u"Hello", 5, &s);
  ZkPixels px;
  ASSERT_TRUE(zk_dc_pixels(c.dc, &px));
  int inked = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      COLORREF p = px.at(x, y);
      if (p == RGB(255, 255, 255)) continue;
      EXPECT_EQ(p, RGB(200, 0, 0));
      EXPECT_GE(x, 10);
      // Allows one pixel beyond the measured width, since a glyph's outline may reach slightly
      // past its advance.
      EXPECT_LT(x, 10 + s.cx + 1);
      EXPECT_GE(y, 5);
      EXPECT_LT(y, 5 + s.cy);
      ++inked;
    }
  // Guards against a pass with nothing drawn, as the checks in the loop run for inked pixels only.
  EXPECT_GT(inked, 40);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, DrawTextMeasuresLinesAndPrefixes) {
  Canvas c(10, 10);
  LOGFONTW lf = font(u"Arial", -12);
  HFONT f = CreateFontIndirectW(&lf);
  SelectObject(c.dc, f);
  TEXTMETRICW tm{};
  GetTextMetricsW(c.dc, &tm);
  RECT r{0, 0, 0, 0};
  // The rectangle has no width, but without DT_WORDBREAK this does not matter: the line feed alone
  // makes two lines.
  EXPECT_EQ(DrawTextW(c.dc, u"one\ntwo lines", -1, &r, DT_CALCRECT | DT_NOCLIP), 2 * tm.tmHeight);
  SIZE wide{};
  GetTextExtentPoint32W(c.dc, u"two lines", 9, &wide);
  EXPECT_EQ(r.right, wide.cx);
  RECT p{0, 0, 0, 0};
  DrawTextW(c.dc, u"&Open", -1, &p, DT_CALCRECT | DT_SINGLELINE);
  SIZE open{};
  GetTextExtentPoint32W(c.dc, u"Open", 4, &open);
  EXPECT_EQ(p.right, open.cx);  // the prefix character takes no room
  RECT amp{0, 0, 0, 0};
  DrawTextW(c.dc, u"A&&B", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
  SIZE ab{};
  GetTextExtentPoint32W(c.dc, u"A&B", 3, &ab);
  EXPECT_EQ(amp.right, ab.cx);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiDevice, DpiAndSystemMetricsFollowTheSetting) {
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  zk_gdi_set_dpi(144);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 144);
  // The icon size scales with the DPI: 32 * 144 / 96 = 48.
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 48);
  // Back to the default, so that later tests in the same process see 96 DPI.
  zk_gdi_set_dpi(96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  zk_gdi_set_display_depth(8);
  HDC screen8 = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen8, 2, 2);
  DeleteDC(screen8);
  BITMAP bm{};
  GetObjectW(b, sizeof bm, &bm);
  // The bitmap keeps the depth of the DC it was made for, even after that DC is gone.
  EXPECT_EQ(bm.bmBitsPixel, 8);
  zk_gdi_set_display_depth(32);
  DeleteObject(b);
  DeleteDC(screen);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

TEST(GdiPrinter, RecordsDrawingAndRoutesEscapes) {
  std::vector<int> seen;
  ZkPrinterDcSetup setup;
  setup.dpi_x = setup.dpi_y = 600;
  // Captures seen by reference, so the DC that holds this function must be deleted before seen
  // goes out of scope.
  setup.receiver = [&](int escape, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    seen.push_back(escape);
    if (!out.empty()) out[0] = in.empty() ? 0 : in[0];
    return 7;
  };
  HDC dc = zk_printer_dc_create(setup);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  char in = 'x', out = 0;
  EXPECT_EQ(ExtEscape(dc, 0x5021, 1, &in, 1, &out), 7);
  EXPECT_EQ(out, 'x');
  EXPECT_EQ(seen, std::vector<int>{0x5021});
  LOGFONTW lf = font(u"Arial", -100, FW_BOLD);
  HFONT f = CreateFontIndirectW(&lf);
  SelectObject(dc, f);
  SetTextColor(dc, RGB(255, 0, 0));
  // The origin is added to logical points before logging: (100,200) is recorded as (110,220), and
  // the polygon's (0,0) as (10,20).
  SetViewportOrgEx(dc, 10, 20, nullptr);
  StartPage(dc);
  TextOutW(dc, 100, 200, u"CONFIDENTIAL", 12);
  POINT pts[3] = {{0, 0}, {10, 0}, {0, 10}};
  Polygon(dc, pts, 3);
  EndPage(dc);
  auto log = zk_printer_dc_log(dc);
  ASSERT_GE(log.size(), 5u);
  bool text = false, poly = false;
  for (const auto& line : log) {
    // rfind with position 0 is a prefix test, which leaves the rest of the line, such as the
    // measured width, unchecked.
    if (line.rfind("TextOutW (110,220) \"CONFIDENTIAL\" face=\"Arial\" h=-100", 0) == 0) text = true;
    if (line.rfind("Polygon n=3 (10,20) (20,20) (10,30)", 0) == 0) poly = true;
  }
  EXPECT_TRUE(text);
  EXPECT_TRUE(poly);
  EXPECT_EQ(log.back(), "EndPage");
  DeleteDC(dc);
  DeleteObject(f);
}

TEST(GdiPng, SavedPixelsReadBack) {
  Canvas c(3, 2);
  // Three different channel values, so that swapped red and blue would show up after the round
  // trip.
  SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(c.dc, 2, 1, RGB(250, 128, 7));
  ZkPixels px, back;
  ASSERT_TRUE(zk_dc_pixels(c.dc, &px));
  // The process ID keeps test runs at the same time from writing the same file.
  std::string path = (std::filesystem::temp_directory_path() / ("zk_png_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(zk_png_save(px, path));
  ASSERT_TRUE(zk_png_load(path, &back));
  std::remove(path.c_str());
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.px, px.px);
  std::string why;
  EXPECT_FALSE(zk_png_save(px, "/nonexistent-dir/x.png", &why));
  EXPECT_FALSE(why.empty());
}

TEST(Fonts, FamiliesThenFacesOfTheDesktop) {
  TempSysroot root;
  HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  struct Seen {
    std::vector<std::u16string> names;
    std::vector<DWORD> types;
  } seen;
  auto collect = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
    auto* s = reinterpret_cast<Seen*>(p);
    // The enumeration passes a pointer to the larger ENUMLOGFONTW, whose first member is the
    // LOGFONTW, so the cast reaches the full name.
    s->names.push_back(reinterpret_cast<const ENUMLOGFONTW*>(lf)->elfFullName);
    s->types.push_back(type);
    return 1;
  };
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, collect, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_EQ(seen.names, (std::vector<std::u16string>{u"Arial", u"Courier New", u"Times New Roman", u"System"}));
  EXPECT_EQ(seen.types.back(), RASTER_FONTTYPE);
  seen = {};
  EnumFontFamiliesW(dc, u"arial", collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.names, (std::vector<std::u16string>{u"Arial", u"Arial Bold", u"Arial Italic", u"Arial Bold Italic"}));
  EXPECT_EQ(seen.types[0] & TRUETYPE_FONTTYPE, TRUETYPE_FONTTYPE);
  zk_fonts_set({{u"MS Gothic", u"MS Gothic", u"Regular", true, SHIFTJIS_CHARSET, 400, false}});
  // Returning 0 ends the enumeration, and that value becomes the result of the call.
  auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) -> int { return 0; };
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, stop, 0), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // A marker value, so the check below proves that the failing call itself set the error.
  SetLastError(0xdeadbeef);
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, stop, 0), 0);  // a deleted DC
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
