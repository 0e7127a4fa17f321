#include "spool-gen/color/colorjudge_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "spool-gen/color/colorjudge.h"
#include "spool-gen/color/fewcolor.h"

namespace {

using Bytes = std::vector<BYTE>;

// A page whose colour is undecided until an object decides it.
struct Page {
  bool fixed = false;
  bool strict = false;
  bool refuseMark = false;
  int marks = 0;
  ColorJudgePage api{this, [](void* j) { return static_cast<Page*>(j)->fixed; },
                     [](void* j) { return static_cast<Page*>(j)->strict; },
                     [](void* j) {
                       Page* p = static_cast<Page*>(j);
                       if (p->refuseMark || p->fixed) return -1;
                       ++p->marks;
                       p->fixed = true;
                       return 0;
                     }};
};

TEST(ColorJudgeIndex, PaletteFirstThenPixels) {
  // Entry 0 black, 1 white, 2 red.
  const Bytes palette = {0, 0, 0, 255, 255, 255, 0, 0, 255};
  const Bytes greyPalette = {0, 0, 0, 255, 255, 255, 100, 104, 96};
  // 8 bits: the red entry unused, then used.
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0, 1, 1, 0}.data(), 2, 2, palette.data(), 3, 8, 1),
            COLORJUDGE_GRAY_STRICT);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0, 1, 2, 0}.data(), 2, 2, palette.data(), 3, 8, 1), COLORJUDGE_COLOR);
  // An all-grey palette decides without the pixels, even an index past it.
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{9, 9}.data(), 2, 1, greyPalette.data(), 3, 8, 2),
            COLORJUDGE_GRAY_VAGUE);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0, 2}.data(), 2, 1, greyPalette.data(), 3, 8, 1), COLORJUDGE_COLOR);
  // 4 bits high nibble first; 1 bit most significant first; lines padded to bytes.
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0x01, 0x10}.data(), 3, 1, palette.data(), 3, 4, 1),
            COLORJUDGE_GRAY_STRICT);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0x01, 0x20}.data(), 3, 1, palette.data(), 3, 4, 1), COLORJUDGE_COLOR);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0x01, 0x02}.data(), 3, 1, palette.data(), 3, 4, 1),
            COLORJUDGE_GRAY_STRICT);  // the nibble after the last pixel is padding
  const Bytes twoColour = {0, 0, 0, 0, 0, 255};
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0x00, 0x00}.data(), 9, 1, twoColour.data(), 2, 1, 1),
            COLORJUDGE_GRAY_STRICT);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0x00, 0x80}.data(), 9, 1, twoColour.data(), 2, 1, 1),
            COLORJUDGE_COLOR);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0x00, 0x40}.data(), 9, 1, twoColour.data(), 2, 1, 1),
            COLORJUDGE_GRAY_STRICT);
  // Other depths and test kinds; an index past the palette is not judged.
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0}.data(), 1, 1, palette.data(), 3, 2, 1), COLORJUDGE_NOT_JUDGED);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{0}.data(), 1, 1, palette.data(), 3, 8, 3), COLORJUDGE_NOT_JUDGED);
  EXPECT_EQ(_ColorJudge_JudgeIndexColorData(Bytes{3}.data(), 1, 1, palette.data(), 3, 8, 1), COLORJUDGE_NOT_JUDGED);
}

TEST(ColorJudgeObject, JudgesWhileThePageIsUndecided) {
  FewColorInfo few;
  fewColor_init(&few, 0, 0, 0);
  DWORD state = 0;
  const Bytes grey = {100, 104, 96, 7, 7, 7};
  {
    Page page;  // vague test
    EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, grey.data(), 2, 1, nullptr, 0, 4, 24), 0);
    EXPECT_EQ(state, COLORJUDGE_GRAY_VAGUE);
    EXPECT_EQ(page.marks, 0);
  }
  {
    Page page;
    page.strict = true;
    EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, grey.data(), 2, 1, nullptr, 0, 4, 24), 0);
    EXPECT_EQ(state, COLORJUDGE_COLOR);
    EXPECT_EQ(page.marks, 1);
    // Decided: nothing more is judged.
    EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, grey.data(), 2, 1, nullptr, 0, 3, 8), 0);
    EXPECT_EQ(state, COLORJUDGE_NOT_JUDGED);
  }
  {
    Page page;
    page.strict = true;
    page.refuseMark = true;
    EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, grey.data(), 2, 1, nullptr, 0, 4, 24), -1);
  }
  // What cannot be judged fails the record while the page is undecided.
  Page page;
  const Bytes palette = {0, 0, 0, 255, 255, 255};
  struct Case {
    DWORD space, bits;
    const BYTE* palette;
  } refused[] = {{3, 8, nullptr}, {4, 8, nullptr}, {11, 24, palette.data()}, {11, 8, nullptr}, {10, 8, palette.data()}};
  for (const Case& c : refused) {
    state = 0;
    EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, grey.data(), 2, 1, c.palette, 2, c.space, c.bits),
              -1)
        << c.space << "/" << c.bits;
    EXPECT_EQ(state, COLORJUDGE_NOT_JUDGED);
  }
  const Bytes colourPalette = {0, 0, 0, 0, 0, 255};
  EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, Bytes{5}.data(), 1, 1, colourPalette.data(), 2, 11, 8),
            -1);
  EXPECT_EQ(ColorJudge_JudgeObjectColor(nullptr, &few, &page.api, grey.data(), 2, 1, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(ColorJudge_JudgeObjectColor(&state, nullptr, &page.api, grey.data(), 2, 1, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(page.marks, 0);
}

TEST(ColorJudgeObject, CountsTheObjectsColours) {
  Page page;
  FewColorInfo few;
  fewColor_init(&few, 1, 5, FEWCOLOR_SKIP_WHITE);
  DWORD state = 0;
  const Bytes bgr = {0, 0, 255, 255, 255, 255, 0, 0, 255, 10, 20, 30};
  ASSERT_EQ(ColorJudge_JudgeObjectColor(&state, &few, &page.api, bgr.data(), 4, 1, nullptr, 0, 4, 24), 0);
  // Three bytes a pixel read as 0xRRGGBB from the first byte: white skipped.
  EXPECT_EQ(few.found, 2);
  EXPECT_EQ(few.colors[0], 0x0000FFu);
  EXPECT_EQ(few.colors[1], 0x0A141Eu);
}

TEST(FewColor, LimitModesAndReport) {
  FewColorInfo f;
  EXPECT_EQ(fewColor_init(&f, 1, 16, 0), -1);
  ASSERT_EQ(fewColor_init(&f, 1, 3, FEWCOLOR_SKIP_WHITE), 0);
  for (DWORD c : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0xFF0000u})
    EXPECT_EQ(fewColor_countColorsOnPixel(&f, c), 0);
  EXPECT_EQ(f.found, 3);
  EXPECT_EQ(f.on, 1u);
  BYTE out = 0;
  fewColor_addColorCountBits(&f, 2, &out);
  EXPECT_EQ(out, 0x32);
  fewColor_addColorCountBits(&f, 1, &out);
  EXPECT_EQ(out, 1);
  // A fourth colour passes the limit: counting off, the report unchanged.
  fewColor_countColorsOnPixel(&f, 0x123456);
  EXPECT_EQ(f.on, 0u);
  fewColor_addColorCountBits(&f, 2, &out);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(f.colors[3], 0xFFFFFFu);

  // Mode 2: greys count as black, white skipped; mode 1 counts white.
  fewColor_init(&f, 1, 15, FEWCOLOR_GREY_AS_BLACK);
  for (DWORD c : {0x808080u, 0x101010u, 0xFFFFFFu, 0x000000u}) fewColor_countColorsOnPixel(&f, c);
  EXPECT_EQ(f.found, 1);
  EXPECT_EQ(f.colors[0], 0u);
  fewColor_init(&f, 1, 15, FEWCOLOR_ALL);
  fewColor_countColorsOnPixel(&f, 0xFFFFFF);
  EXPECT_EQ(f.found, 1);
  fewColor_init(&f, 1, 15, 3);
  EXPECT_EQ(fewColor_countColorsOnPixel(&f, 0x1), -1);
  // Off: nothing counted.
  fewColor_init(&f, 0, 15, 0);
  fewColor_countColorsOnPixel(&f, 0x1);
  EXPECT_EQ(f.found, 0);
  fewColor_init(&f, 1, 15, 0);
  fewColor_giveup(&f);
  EXPECT_EQ(f.on, 0u);
}

TEST(FewColor, ScanningAndMerging) {
  FewColorInfo f;
  const Bytes rgbPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255};  // stored red first
  const Bytes greyPalette = {0, 128, 255};
  // 1 bit: both entries seen in the first pixels of each line.
  fewColor_init(&f, 1, 15, 0);
  EXPECT_EQ(fewColor_countColorsInDIB(&f, Bytes{0x40, 0x00}.data(), 8, 2, 1, TRUE, rgbPalette.data(), 2), 0);
  EXPECT_EQ(f.found, 2);
  EXPECT_EQ(f.colors[0], 0xFF0000u);
  EXPECT_EQ(f.colors[1], 0x00FF00u);
  // 4 bits high nibble first; grey palette entries as v x 0x010101.
  fewColor_init(&f, 1, 15, FEWCOLOR_ALL);
  EXPECT_EQ(fewColor_countColorsInDIB(&f, Bytes{0x21, 0x00}.data(), 3, 1, 4, FALSE, greyPalette.data(), 3), 0);
  EXPECT_EQ(f.found, 3);
  EXPECT_EQ(f.colors[0], 0xFFFFFFu);
  EXPECT_EQ(f.colors[1], 0x808080u);
  EXPECT_EQ(f.colors[2], 0u);
  // An index past the palette, another depth or no palette: -1.
  fewColor_init(&f, 1, 15, 0);
  EXPECT_EQ(fewColor_countColorsInDIB(&f, Bytes{3}.data(), 1, 1, 8, TRUE, rgbPalette.data(), 3), -1);
  EXPECT_EQ(fewColor_countColorsInDIB(&f, Bytes{0}.data(), 1, 1, 16, TRUE, rgbPalette.data(), 3), -1);
  EXPECT_EQ(fewColor_countColorsInDIB(&f, Bytes{0}.data(), 1, 1, 8, TRUE, nullptr, 3), -1);
  // Scanning stops once counting is off: the index past the palette is never read.
  fewColor_init(&f, 1, 1, 0);
  EXPECT_EQ(fewColor_countColorsInDIB(&f, Bytes{0, 1, 3}.data(), 3, 1, 8, TRUE, rgbPalette.data(), 3), 0);
  EXPECT_EQ(f.on, 0u);
  // Merging counts another record's colours, at most its limit of them.
  FewColorInfo a, b;
  fewColor_init(&a, 1, 15, 0);
  fewColor_init(&b, 1, 2, 0);
  for (DWORD c : {1u, 2u, 3u}) fewColor_countColorsOnPixel(&b, c);
  fewColor_countColorsOnPixel(&a, 2);
  EXPECT_EQ(fewColor_margeInfo(&a, &b), 0);
  EXPECT_EQ(a.found, 2);
  EXPECT_EQ(a.colors[1], 1u);
}

}  // namespace
