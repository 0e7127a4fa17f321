// The band rule of consecutive images, as a table of band sequences; the
// colour translation of 16-, 24- and 32-bit rows against a pixel-by-pixel
// reading of the translation.
#include "render-kernel/job/image_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/engine_internal.h"

namespace {

struct Band {
  DWORD width, height;
};

// Feeds the bands after the first and answers, for each, whether it continued the picture.
std::vector<bool> Judge(const std::vector<Band>& bands, bool linkAll = false) {
  KvtBandMemory m{bands[0].width, bands[0].height, bands[0].width, bands[0].height};
  std::vector<bool> out;
  for (std::size_t i = 1; i < bands.size(); ++i) {
    const bool goesOn = kvtBand_Continues(&m, bands[i].width, bands[i].height, linkAll);
    if (!goesOn) m = {bands[i].width, bands[i].height, bands[i].width, bands[i].height};
    out.push_back(goesOn);
  }
  return out;
}

TEST(ImageBands, ConsecutiveImagesAreBandsOfOnePictureByTheirSizes) {
  struct Case {
    const char* name;
    std::vector<Band> bands;
    std::vector<bool> continues;
  };
  const Case cases[] = {
      {"strips of one width", {{600, 20}, {600, 20}, {600, 20}, {600, 7}}, {true, true, true}},
      {"columns of one height", {{30, 400}, {30, 400}, {12, 400}}, {true, true}},
      {"a strip of another width after equal heights", {{30, 400}, {12, 400}, {40, 90}}, {true, false}},
      {"both sides differ on the second band", {{600, 20}, {300, 10}}, {false}},
      {"equal widths, then a band of the first height", {{600, 20}, {600, 30}, {200, 20}}, {true, true}},
      {"equal widths, then a band of another size", {{600, 20}, {600, 30}, {200, 25}}, {true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge(c.bands), c.continues) << c.name;
  EXPECT_EQ(Judge({{600, 20}, {10, 10}, {5, 5}}, true), (std::vector<bool>{true, true}));
}

// Rows of every width up to 41 pixels (the wide steps take 4 pixels and need
// 6), from an odd offset, through each kind of translation: the result is each
// pixel through XLATEOBJ_iXlate, low byte first, and nothing past the row is
// written.
TEST(ImagePixels, RowsThroughEveryKindOfTranslationMatchEachPixelsTranslation) {
  ZkPalette bgr, rgb, p565;
  rgb.mode = PAL_RGB;
  p565.mode = PAL_BITFIELDS;
  p565.masks[0] = 0xF800;
  p565.masks[1] = 0x07E0;
  p565.masks[2] = 0x001F;
  ZkXlate same, swap, from16;
  zk_xlate_init(&same, bgr, bgr);
  zk_xlate_init(&swap, rgb, bgr);
  zk_xlate_init(&from16, p565, bgr);
  struct Case {
    const char* name;
    XLATEOBJ* xlate;
    ULONG bits;
  };
  const Case cases[] = {
      {"none, 24", nullptr, 24},     {"trivial, 24", &same.xo, 24}, {"red-blue, 24", &swap.xo, 24},
      {"none, 32", nullptr, 32},     {"trivial, 32", &same.xo, 32}, {"red-blue, 32", &swap.xo, 32},
      {"bitfields, 16", &from16.xo, 16},
  };
  for (const Case& c : cases) {
    const DWORD flags = CheckXlateObj(c.xlate, c.bits);
    const DWORD step = c.bits / 8;
    for (DWORD count = 0; count <= 41; ++count) {
      std::vector<BYTE> source(1 + count * step + 16);
      for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<BYTE>(i * 37 + count);
      const BYTE* row = source.data() + 1;
      std::vector<BYTE> out(count * 3 + 16, 0xA5), want(out);
      for (DWORD x = 0; x < count; ++x) {
        ULONG pixel = 0;
        for (DWORD k = 0; k < step; ++k) pixel |= ULONG{row[x * step + k]} << (8 * k);
        const ULONG v = c.xlate != nullptr ? XLATEOBJ_iXlate(c.xlate, pixel) : pixel;
        for (int k = 0; k < 3; ++k) want[x * 3 + k] = static_cast<BYTE>(v >> (8 * k));
      }
      XlateColor(row, out.data(), c.xlate, flags, c.bits, count);
      EXPECT_EQ(out, want) << c.name << ", " << count << " pixels";
    }
  }
}

TEST(ImagePixels, RedAndBlueExchangeInPlaceAndIntoAnotherRow) {
  for (DWORD count = 0; count <= 41; ++count) {
    std::vector<BYTE> row(count * 3 + 16);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<BYTE>(i * 11 + 3);
    std::vector<BYTE> want(row);
    for (DWORD x = 0; x < count; ++x) std::swap(want[x * 3], want[x * 3 + 2]);
    std::vector<BYTE> other(row.size(), 0x5A), wantOther(other);
    std::copy(want.begin(), want.begin() + count * 3, wantOther.begin());
    kvtImage_SwapRedBlue(row.data(), other.data(), count);
    EXPECT_EQ(other, wantOther) << count << " pixels into another row";
    kvtImage_SwapRedBlue(row.data(), row.data(), count);
    EXPECT_EQ(row, want) << count << " pixels in place";
  }
}

}  // namespace
