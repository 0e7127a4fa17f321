// The stamp preview: paper, palette, font and pen from the settings; every
// copy's text and frame from the layout; and the painted picture in a test
// page (paper where it belongs, the stamp only inside the paper, tiled,
// rotated and framed, grey, a failed paint that leaves the window alone).
#include "ui-pages/stamppreview/stamp_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/selectitem/cdm_selectitem.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/testing/client_pixels.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

// A plain stamp the tests vary: one copy, no frame, no rotation, 72 points at 600 dpi so that the
// height is exactly 600 dots. The name and text are literals, so the pointers outlive the returned
// struct.
StampPreviewSettings Stamp(SHORT orientation = 1) {
  StampPreviewSettings s;
  s.orientation = orientation;
  s.resolution = 600;
  s.name = u"Draft";
  s.text = u"DRAFT";
  s.freeColour = RGB(200, 30, 40);
  s.height = 72;
  s.weight = 700;
  s.width = 0;
  s.position = 0x0202;
  return s;
}

// Goes through two opposite sets of settings, portrait in colour and landscape in light grey, then
// the two refusals.
TEST(StampPreview, PaperPaletteFontAndPenFollowTheSettings) {
  StampPreviewBase b;
  ASSERT_TRUE(stamp_PreviewBase(Stamp(1), false, &b));
  EXPECT_EQ(b.paperBitmap, STAMP_PAPER_PORTRAIT);
  EXPECT_EQ(b.bitmapAt.x, 40);
  EXPECT_EQ(b.bitmapAt.y, 5);
  EXPECT_EQ(b.origin[0], 42.0f);
  EXPECT_EQ(b.origin[1], 7.0f);
  EXPECT_EQ(b.size[0], 106.0f);
  EXPECT_EQ(b.size[1], 151.0f);
  // 72 points at 600 dpi are 600 dots; the picture shows 7.952756 inches in 106 pixels.
  const double scale = 106.0 / (600 * 7.952756);
  EXPECT_DOUBLE_EQ(b.scale, scale);
  // 600 dots x 0.0222 is 13.33, so the expected height is -13; the cast truncates as the code
  // does.
  EXPECT_EQ(b.fontHeight, -static_cast<LONG>(600 * scale));
  EXPECT_EQ(b.penWidth, 1);  // 13.3 x 0.06 is below 1
  EXPECT_EQ(b.weight, 700);
  EXPECT_EQ(b.colourIndex, STAMP_COLOUR_FREE);
  EXPECT_EQ(b.colour, PALETTEINDEX(7));
  // Entries 0-6 the standard colours, 7 the free one, 8-15 their light versions.
  for (int i = 0; i < 7; ++i) {
    COLORREF c = 0;
    ASSERT_EQ(cdmStampColorGet(0, &c, i), 1);
    EXPECT_EQ(RGB(b.palette[i].peRed, b.palette[i].peGreen, b.palette[i].peBlue), c) << i;
    EXPECT_EQ(b.palette[i].peFlags, PC_NOCOLLAPSE);
  }
  EXPECT_EQ(RGB(b.palette[7].peRed, b.palette[7].peGreen, b.palette[7].peBlue), RGB(200, 30, 40));
  // 100, 15 and 20 are the halves of 200, 30 and 40; with the top bit set the light colour is 228,
  // 143, 148.
  EXPECT_EQ(RGB(b.palette[15].peRed, b.palette[15].peGreen, b.palette[15].peBlue),
            RGB(0x80 | 100, 0x80 | 15, 0x80 | 20));

  StampPreviewSettings s = Stamp(2);
  // One point at 1200 dpi is 16.67 dots, rounded to 17, or about 0.19 pixels; truncation makes
  // that 0 before the minimum applies.
  s.height = 1;  // a 1-point stamp still gets 4 pixels
  s.width = 144;
  s.angle = 450;
  s.italic = 1;
  s.light = 1;
  s.resolution = 1200;
  ASSERT_TRUE(stamp_PreviewBase(s, true, &b));
  EXPECT_EQ(b.paperBitmap, STAMP_PAPER_LANDSCAPE);
  EXPECT_EQ(b.bitmapAt.x, 5);
  EXPECT_EQ(b.bitmapAt.y, 40);
  EXPECT_EQ(b.origin[0], 7.0f);
  EXPECT_EQ(b.origin[1], 42.0f);
  EXPECT_EQ(b.size[0], 151.0f);
  EXPECT_EQ(b.fontHeight, -4);
  // 144 points at 1200 dpi are 2400 dots, about 26.66 pixels, so the width is 26.
  EXPECT_EQ(b.fontWidth, static_cast<LONG>(2400 * (106.0 / (1200 * 7.952756))));
  EXPECT_EQ(b.escapement, 450);
  EXPECT_EQ(b.italic, 1);
  EXPECT_EQ(b.colour, PALETTEINDEX(15));
  // Grey: every entry its grey level; the stamp the grey of its light colour.
  const BYTE r = 0x80 | 100, g = 0x80 | 15, bl = 0x80 | 20;
  // (85 x 376 + 86 x 143) / 256 = 172. Averaging the free colour before lightening it would give
  // another level, so this also pins the order of the two steps.
  const BYTE level = static_cast<BYTE>((85 * (r + bl) + 86 * g) / 256);
  EXPECT_EQ(b.palette[15].peRed, level);
  EXPECT_EQ(b.palette[15].peGreen, level);
  EXPECT_EQ(b.palette[15].peBlue, level);
  for (const PALETTEENTRY& e : b.palette) EXPECT_TRUE(e.peRed == e.peGreen && e.peGreen == e.peBlue);

  s.resolution = 0;
  EXPECT_FALSE(stamp_PreviewBase(s, false, &b));
  // Starts again from valid settings, so that the frame kind alone causes the second refusal.
  s = Stamp();
  s.frame = 3;
  EXPECT_FALSE(stamp_PreviewBase(s, false, &b));
}

TEST(StampPreview, CopiesAreLaidOutOnThePaperOnceOrTiled) {
  StampPreviewBase b;
  StampPreviewSettings s = Stamp(1);
  ASSERT_TRUE(stamp_PreviewBase(s, false, &b));
  StampLayout once;
  // 40 x 12 stands in for a measured text box, which lets the layout be tested without a font or
  // device context.
  ASSERT_TRUE(stamp_PreviewCopies(b, s, 40, 12, &once));
  ASSERT_EQ(once.copies.size(), 1u);
  // Centred: the text box's middle is the paper's middle.
  EXPECT_NEAR(once.copies[0].text.x + 20, 42 + 53, 1);
  // The paper's middle is (95, 82.5) and half the box is 20 x 6, so the text point is expected
  // near (75, 76.5). The tolerance of 1 covers the truncation to whole pixels.
  EXPECT_NEAR(once.copies[0].text.y + 6, 7 + 75.5, 1);
  // Tiled: the position is ignored and every copy lies on the paper's tiles.
  s.tile = 1;
  // The base is not rebuilt after these changes: stamp_PreviewBase reads neither tile nor
  // position.
  s.position = 0x0303;
  StampLayout tiled;
  ASSERT_TRUE(stamp_PreviewCopies(b, s, 40, 12, &tiled));
  EXPECT_GT(tiled.copies.size(), 4u);
  // Each flag needs just one copy on its side, so the test asks for spread over the paper without
  // fixing the exact tile grid.
  bool left = false, right = false, top = false, bottom = false;
  for (const StampCopy& c : tiled.copies) {
    left |= c.text.x < 42 + 30;
    right |= c.text.x > 42 + 60;
    top |= c.text.y < 7 + 40;
    bottom |= c.text.y > 7 + 100;
  }
  EXPECT_TRUE(left && right && top && bottom);
}

TEST(StampPreview, FramesSurroundTheTextAndTurnWithIt) {
  StampPreviewBase b;
  StampPreviewSettings s = Stamp(1);
  s.frame = 1;
  s.angle = 900;  // a quarter turn
  ASSERT_TRUE(stamp_PreviewBase(s, false, &b));
  StampLayout l;
  ASSERT_TRUE(stamp_PreviewCopies(b, s, 40, 10, &l));
  ASSERT_EQ(l.copies.size(), 1u);
  // 40 x 1.2 + 1 = 49 and 10 x 1.2 + 1 = 13, the pen being 1 pixel at this height.
  EXPECT_FLOAT_EQ(l.box[0], 40 * 1.2f + 1);
  EXPECT_FLOAT_EQ(l.box[1], 10 * 1.2f + 1);
  EXPECT_FLOAT_EQ(l.textOffset[0], (l.box[0] - 40) * 0.5f);
  const StampCopy& c = l.copies[0];
  // Turned by 90 degrees the frame is tall: its corners span the box's height across and its width down.
  const LONG across = std::abs(c.corner[0].x - c.corner[2].x), down = std::abs(c.corner[0].y - c.corner[2].y);
  // Corners 0 and 2 are opposite. Unturned they differ by 48 across and 12 down, the box less half
  // a pen on each side; the quarter turn swaps the two.
  EXPECT_NEAR(across, l.box[1] - 1, 2);
  EXPECT_NEAR(down, l.box[0] - 1, 2);
  // Circle: both sides the diagonal plus twice the pen; only the centre moves.
  s.frame = 2;
  // The old base still serves, because the layout takes only the pen, paper size and origin from
  // it, and none of them depends on the frame kind or angle.
  s.angle = 300;
  ASSERT_TRUE(stamp_PreviewCopies(b, s, 30, 40, &l));
  // A 30 x 40 text box has a diagonal of exactly 50.
  EXPECT_FLOAT_EQ(l.box[0], 50 + 2);
  // The radius is (52 - 1) / 2 = 25.5. The two edges are a whole 51 apart, so truncation shifts
  // both alike and the width survives.
  EXPECT_EQ(l.copies[0].ellipse.right - l.copies[0].ellipse.left, 51);
  EXPECT_EQ(l.copies[0].ellipse.bottom - l.copies[0].ellipse.top, 51);
  float w = 0, h = 0;
  EXPECT_FALSE(uiStamp_FrameBox(0, 1, 1, 1, &w, &h));
}

// ---- In a sheet ---------------------------------------------------------------------------

constexpr int kPage = 1, kPreview = 1451;
constexpr UINT kTemplate = 9192;
// Binds the preview control to uiStampPreview. The structures below refer to one another by
// address, from the list through the page to this table, so they live at namespace scope.
const UiIdTbl kPageTable[] = {
    {kPreview, 0, nullptr, UI_CT_NONE, uiStampPreview, nullptr, UI_NONE, UI_NONE, nullptr},
};
const uiControlInfo kPageInfo{kPageTable, 1, 0, nullptr, nullptr, 0};
const uiTabSheet kTab{kTemplate, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, nullptr, 0, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kList[] = {&kPageWnd};

// Falls back to the current directory when the variable is not set; used both for the resource
// file and for the saved pictures.
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/stamppreview/" + name;
}

ZkPixels ClientPixels(HWND window) { return zkClientPixels(window); }

class StampPreviewSheet : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    // Releases the base fixture's resources before the new ones are made; a plain assignment would
    // build the new ones while the old still exist.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("stamppreview_test.qrs"));
    ASSERT_TRUE(resources->ok());
    u16_copy(font.lfFaceName, LF_FACESIZE, u"Arial");
    font.lfCharSet = ANSI_CHARSET;
    // The keys are the setting ids in hexadecimal: 0x0131 is 305, the font that Paint looks up and
    // that must match the face name above. 0x012D is 301, the free colour, stored blue first:
    // 0x281EC8 is RGB(200, 30, 40). Orientation is left to each test.
    Set({"0x0131=Arial", "0x0129=Draft", "0x012B=DRAFT", "0x012D=0x281EC8", "0x012E=0", "0x012F=0x0202",
         "0x0132=48", "0x0133=700", "0x0134=0", "0x0137=0", "0x013F=0", "0x0507=0", "0x0508=0", "0x0014=600"});
  }
  // Opens the sheet, gives it the stamp font list and paints the preview afresh.
  void Run(const std::function<void(ZkSheetDriver&, const ZkPixels&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kList;
    o.count = 1;
    zkTestSheetRun(o, [&](ZkSheetDriver& d) {
      UiData* ui = uiGetUiData(d.page());
      ui->stampFonts = &font;
      ui->stampFontCount = 1;
      // Paints again because the font list was missing when the sheet opened, and without it a
      // paint with a stamp text fails. The pump lets the repaint happen before the pixels are
      // read.
      bmp_SendWmPaintMsg(d.page(), kPreview);
      zk_pump();
      body(d, ClientPixels(d.item(kPreview)));
      // Taken back before the sheet closes: the font belongs to the fixture, not to the UiData.
      ui->stampFonts = nullptr;
      ui->stampFontCount = 0;
    });
  }
  LOGFONTW font{};
};

constexpr COLORREF kStampColour = RGB(200, 30, 40);

struct Count {
  int inside = 0, outside = 0;
  int quadrant[4] = {};
};
// Counts exact matches of the colour. Quadrants run top left, top right, bottom left, bottom
// right; for the portrait paper the split is at x = 95 and y = 82.
Count StampPixels(const ZkPixels& px, COLORREF colour, const RECT& paper) {
  Count c;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      if (px.at(x, y) != colour) continue;
      const bool in = x >= paper.left && x < paper.right && y >= paper.top && y < paper.bottom;
      (in ? c.inside : c.outside)++;
      if (in) c.quadrant[(x < (paper.left + paper.right) / 2 ? 0 : 1) + (y < (paper.top + paper.bottom) / 2 ? 0 : 2)]++;
    }
  return c;
}

void Save(const ZkPixels& px, const std::string& name) {
  std::string why;
  EXPECT_TRUE(zk_png_save(px, BuildFile("stamp-" + name + ".png"), &why)) << why;
}

TEST_F(StampPreviewSheet, EachRowShowsThePaperAndTheStampOnlyOnIt) {
  struct Row {
    const char* name;
    std::vector<std::string> settings;
    RECT paper;
    COLORREF colour;
    bool tiled;
  };
  const BYTE lr = 0x80 | 100, lg = 0x80 | 15, lb = 0x80 | 20;
  // The light free colour as grey, 172, the level stamp_PreviewBase computes for entry 15.
  const BYTE grey = static_cast<BYTE>((85 * (lr + lb) + 86 * lg) / 256);
  const Row rows[] = {
      {"portrait-centred", {"0x0007=1"}, {42, 7, 148, 158}, kStampColour, false},
      {"landscape-centred", {"0x0007=2"}, {7, 42, 158, 148}, kStampColour, false},
      {"portrait-tiled", {"0x0007=1", "0x0508=1", "0x0132=24"}, {42, 7, 148, 158}, kStampColour, true},
      {"landscape-rotated-framed", {"0x0007=2", "0x0508=0", "0x0132=48", "0x0137=300", "0x012E=1"},
       {7, 42, 158, 148}, kStampColour, false},
      {"portrait-circle-light-grey", {"0x0007=1", "0x0137=0", "0x012E=2", "0x0507=1", "0x010E=1"},
       {42, 7, 148, 158}, RGB(grey, grey, grey), false},
  };
  for (const Row& r : rows) {
    // Settings carry over from row to row, so a row must undo what an earlier one set: the fourth
    // turns tiling off again, and the last resets the angle. Reordering the rows changes what they
    // test.
    Set(r.settings);
    Run([&](ZkSheetDriver& d, const ZkPixels& shown) {
      // The paper reaches 158 pixels, so 160 keeps the reads below inside the picture. A failure
      // leaves only this lambda, and the remaining rows still run.
      ASSERT_GE(shown.width, 160) << r.name;
      ASSERT_GE(shown.height, 160) << r.name;
      // The paper inside its transparent edge; the button face around it.
      const COLORREF paper = zk_placeholder_colour(r.paper.right - r.paper.left == 106 ? 530 : 529);
      EXPECT_EQ(shown.at(r.paper.left, r.paper.top), paper) << r.name;
      EXPECT_EQ(shown.at(r.paper.right - 1, r.paper.bottom - 1), paper) << r.name;
      EXPECT_EQ(shown.at(r.paper.left - 1, r.paper.top - 1), GetSysColor(COLOR_BTNFACE)) << r.name;
      EXPECT_EQ(shown.at(2, 2), GetSysColor(COLOR_BTNFACE)) << r.name;
      const Count c = StampPixels(shown, r.colour, r.paper);
      EXPECT_GT(c.inside, 20) << r.name;
      EXPECT_EQ(c.outside, 0) << r.name;
      if (r.tiled) {
        for (int q = 0; q < 4; ++q) EXPECT_GT(c.quadrant[q], 0) << r.name << " quadrant " << q;
      }
      Save(shown, r.name);
      (void)d;
    });
  }
}

TEST_F(StampPreviewSheet, AnEmptyStampShowsThePaperAlone) {
  Set({"0x0007=1", "0x012B="});
  Run([&](ZkSheetDriver&, const ZkPixels& shown) {
    // The rectangle is the whole picture, so inside counts every matching pixel and a stray stamp
    // beside the paper would be noticed too.
    const Count c = StampPixels(shown, kStampColour, RECT{0, 0, shown.width, shown.height});
    EXPECT_EQ(c.inside, 0);
    EXPECT_EQ(shown.at(60, 60), zk_placeholder_colour(530));
  });
}

TEST_F(StampPreviewSheet, AFailedPaintLeavesTheWindowAsItWas) {
  Set({"0x0007=1"});
  Run([&](ZkSheetDriver& d, const ZkPixels& before) {
    // Makes sure the stamp was visible at first; otherwise two pictures without a stamp would
    // compare equal and prove nothing.
    ASSERT_GT(StampPixels(before, kStampColour, RECT{0, 0, before.width, before.height}).inside, 0);
    // Without the stamp font the paint stops: nothing is copied to the window.
    UiData* ui = uiGetUiData(d.page());
    ui->stampFonts = nullptr;
    ui->stampFontCount = 0;
    // The paper is drawn into the memory picture before the font lookup fails, so the comparison
    // below also shows that a half-finished picture never reaches the window.
    bmp_SendWmPaintMsg(d.page(), kPreview);
    zk_pump();
    const ZkPixels after = ClientPixels(d.item(kPreview));
    EXPECT_EQ(after.px, before.px);
    // The previews share one saved procedure.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(d.item(kPreview), GWLP_WNDPROC)), uiStampDraw);
    EXPECT_NE(ui->stampWndProc, nullptr);
    EXPECT_EQ(ui->stampReplaceProc, uiStampDraw);
  });
}

}  // namespace
