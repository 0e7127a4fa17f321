/*
 * Checks the layout picture's tooltip helpers in three steps: which pieces an entry yields for
 * given options and flags, where its tool rectangle lies, and how text is cut at the buffer's
 * limit. The piece lists are flattened to short strings, so a case can state both content and
 * order in one literal. The cases share no state.
 */
#include "ui-framework/preview/preview_layout_tips.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the pieces into words parted by spaces: a setting becomes id=value, so orientation 2 with
// rotation 2 reads "7=2 437=2". An entry without pieces gives an empty string.
std::string Text(std::size_t entry, const LayoutOption& o, LayoutIconFlags f = {}) {
  LayoutTipPiece p[8];
  const std::size_t n = bmp_LayoutTipPieces(entry, o, f, p, 8);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (!s.empty()) s += " ";
    if (p[i].kind == LayoutTipPiece::Kind::Stamp) s += "stamp";
    else if (p[i].kind == LayoutTipPiece::Kind::Forms) s += "forms";
    else s += std::to_string(p[i].id) + "=" + std::to_string(p[i].value);
  }
  return s;
}

template <typename F>
LayoutOption With(F edit) {
  LayoutOption o;
  edit(o);
  return o;
}

TEST(LayoutTips, PiecesOfEachText) {
  const struct {
    const char* name;
    std::size_t entry;
    LayoutOption option;
    LayoutIconFlags flags;
    const char* pieces;
  } cases[] = {
      {"rotation 0: the orientation only", 0, LayoutOption{}, {}, "7=1"},
      {"rotation 2", 0, With([](LayoutOption& o) { o.orientation = 2; o.rotation = 2; }), {}, "7=2 437=2"},
      {"collate off still names its item", 1, LayoutOption{}, {}, "18=0"},
      {"no collate text in fax mode", 1, With([](LayoutOption& o) { o.collate = 1; }), {true, false}, ""},
      {"added sheets, older model", 2, With([](LayoutOption& o) { o.addedSheets = 1; o.ddm332 = 2; o.ddm458 = 1;
         o.ddm404 = 1; }), {}, "1313=1 332=2 458=1"},
      {"added sheets, newer model", 2, With([](LayoutOption& o) { o.addedSheets = 1; o.ddm332 = 2; o.ddm404 = 1;
         o.ddm406 = 1; }), {false, true}, "1313=1 404=1 406=1"},
      {"458 = 2 gives no piece", 2, LayoutOption{}, {}, ""},
      {"stamp, forms and 339", 3, With([](LayoutOption& o) { o.stamp = u"Draft"; o.imageMerging = 3; o.ddm339 = 1; }),
       {}, "stamp forms 339=1"},
      {"an empty stamp and no forms: no text", 3, With([](LayoutOption& o) { o.stamp = u""; }), {}, ""},
      {"mixed sizes", 4, With([](LayoutOption& o) { o.staple = 10; o.punch = 5; o.mixedSizes = 1; }), {},
       "320=10 341=5 1330=1"},
      {"staple 2 is no mixed size", 4, With([](LayoutOption& o) { o.staple = 2; }), {}, ""},
      {"folding", 5, With([](LayoutOption& o) { o.foldingKind = 3; }), {}, "448=3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.entry, c.option, c.flags), c.pieces) << c.name;
  // Case 9 yields three pieces when there is room, so a room of 1 shows that the result counts
  // pieces written, not pieces wanted.
  LayoutTipPiece one[1];
  EXPECT_EQ(bmp_LayoutTipPieces(4, cases[9].option, {}, one, 1), 1u);  // never past the room given
}

TEST(LayoutTips, ToolRectanglesBesideTheIcons) {
  const RECT picture{100, 50, 320, 200};
  // Entries 0 to 3 run down a first column and 4 onwards down a second. Entry 3 starts at 50 + 3 x
  // 32 = 146; entry 4 is back at the top, 34 to the right of the first column.
  const struct {
    std::size_t entry;
    RECT r;
  } cases[] = {{0, {102, 50, 134, 82}}, {3, {102, 146, 134, 178}}, {4, {136, 50, 168, 82}}, {5, {136, 82, 168, 114}}};
  for (const auto& c : cases) {
    const RECT r = bmp_LayoutTipRect(c.entry, true, picture);
    EXPECT_EQ(r.left, c.r.left) << c.entry;
    EXPECT_EQ(r.top, c.r.top) << c.entry;
    EXPECT_EQ(r.right, c.r.right) << c.entry;
    EXPECT_EQ(r.bottom, c.r.bottom) << c.entry;
  }
  const RECT none = bmp_LayoutTipRect(2, false, picture);
  // The OR is 0 only when all four edges are 0.
  EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
}

TEST(LayoutTips, TextsStopAt255Characters) {
  WCHAR text[LAYOUT_TIP_TEXT_MAX + 1] = {};
  EXPECT_TRUE(bmp_LayoutTipAppend(text, u"Orientation: "));
  // The 13 characters already there leave room for 242 of these 300, so the piece is cut to fit,
  // not refused whole.
  const std::u16string longer(300, u'y');
  EXPECT_FALSE(bmp_LayoutTipAppend(text, longer.c_str()));
  EXPECT_EQ(std::u16string(text).size(), 255u);
  EXPECT_FALSE(bmp_LayoutTipAppend(text, u"z"));
  EXPECT_EQ(std::u16string(text).size(), 255u);
}

}  // namespace
