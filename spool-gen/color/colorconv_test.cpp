/*
 * Drives the colour conversion through real settings blocks: a test writes settings by ID into a
 * zeroed devmode and printer data, then asks for the flag set or converts a single pixel. The
 * parameter block is a snapshot of the settings, so it has to be built again after a setting
 * changes, which the pixel helper does on each call. The fixture holds the blocks and the current
 * parameter block, and googletest creates it anew for each test. The last test needs no settings
 * and calls the greyness judge directly.
 */
#include "spool-gen/color/colorconv.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "spool-gen/color/colorjudge.h"

namespace {

// Settings in zero-filled blocks; the colour items apply with ICM mode 2.
class ColorConvTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Set(0x0125, 2)); }
  // Also runs after tests that built no block, which is fine because disposal accepts null.
  void TearDown() override { ColorConv_DisposeParam(&param_); }

  // Looks up the setting's type, prefers the exposed type when there is one, and writes as many
  // bytes as that type takes. The bytes come from the DWORD itself, so use it only for numeric
  // settings of four bytes or fewer.
  bool Set(WORD id, DWORD value) {
    WORD type = 0, exposed = 0, kind = 0;
    DWORD typeSize = 0, capacity = 0, offset = 0, size = 0;
    BYTE* at = nullptr;
    if (dma_GetInfo(id, &type, &exposed, &typeSize, &capacity, devmode_.data(), pd_.data(), &at, &offset, &kind) !=
        DDM_OK) {
      return false;
    }
    if (exposed != 0) type = exposed;
    if (!dma_GetDataSize(id, type, &size)) return false;
    return ddm_SetValue(id, devmode_.data(), pd_.data(), type, size, &value) == DDM_OK;
  }
  WORD Flags() { return ColorConv_CheckConditionCreateParam(devmode_.data(), pd_.data()); }
  // One graphics colour (blue, green, red in) through a fresh parameter block.
  int Convert(std::array<BYTE, 3> bgr, std::array<BYTE, 3>* out, int kind = COLORCONV_GRAPHICS) {
    // Creation overwrites the pointer without freeing it, so the block of an earlier call must go
    // first.
    ColorConv_DisposeParam(&param_);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in
    // a function that returns int.
    EXPECT_EQ(ColorConv_CreateParam(&param_, devmode_.data(), pd_.data()), 0);
    return ColorConv_ConvertTextGraph(param_, &judge_, devmode_.data(), pd_.data(), bgr.data(), out->data(), 1, 1, kind,
                                      0);
  }

  std::vector<BYTE> devmode_ = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> pd_ = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  ColorConvParam* param_ = nullptr;
  DWORD judge_ = 0;
};

TEST_F(ColorConvTest, FlagSetFollowsTheSettings) {
  struct Row {
    std::vector<std::pair<WORD, DWORD>> settings;
    WORD flags;
  };
  // Neighbouring rows differ in little: the second and third adjusting rows change only setting
  // 270 from 2 to 1, which drops the grey flag. The row with 273 alone shows that a selected kind
  // without a value sets nothing.
  const Row rows[] = {
      {{}, 0},
      // Per-object adjustments: text needs bit 0 of 273 and one of its values.
      {{{1314, 1}, {273, 1}, {275, 5}}, COLORCONV_LCC_TEXT},
      {{{1314, 1}, {273, 1}, {275, 5}, {1326, 1}, {270, 2}}, COLORCONV_LCC_TEXT | COLORCONV_GRAY_TEXT},
      {{{1314, 1}, {273, 1}, {275, 5}, {1326, 1}, {270, 1}}, COLORCONV_LCC_TEXT},
      {{{1314, 1}, {273, 6}, {276, 5}, {285, 1}}, COLORCONV_LCC_GRAPH | COLORCONV_LCC_IMAGE},
      {{{1314, 1}, {273, 2}}, 0},
      // One shared adjustment.
      {{{273, 7}, {274, 3}, {1327, 1}, {270, 2}}, COLORCONV_LCC_SHARED | COLORCONV_GRAY_SHARED},
      // White point and gamma: the setting values must lie within the tables' counts.
      {{{286, 1}, {287, 5}, {288, 9}}, COLORCONV_WPGM},
      {{{286, 1}, {287, 6}}, 0},
      {{{291, 1}}, COLORCONV_MODULE},
  };
  for (const Row& r : rows) {
    // Clearing the devmode also clears the ICM mode from SetUp, so it is set again before the
    // row's own settings.
    devmode_.assign(KVTDM_FULL_SIZE, 0);
    ASSERT_TRUE(Set(0x0125, 2));
    for (const auto& [id, value] : r.settings) ASSERT_TRUE(Set(id, value)) << id;
    EXPECT_EQ(Flags(), r.flags) << r.settings.size();
  }
}

TEST_F(ColorConvTest, WhitePointsBeyondTheTableBuildNoTransform) {
  ASSERT_TRUE(Set(286, 1));
  ASSERT_TRUE(Set(288, 0));
  // All six values pass the flag's limit, but only 0 to 2 have a table entry. Gamma stays at a
  // valid index, so the white point alone decides whether a transform exists.
  for (DWORD wp : {0u, 1u, 2u, 3u, 4u, 5u}) {
    ASSERT_TRUE(Set(287, wp));
    ColorConv_DisposeParam(&param_);
    ASSERT_EQ(ColorConv_CreateParam(&param_, devmode_.data(), pd_.data()), 0);
    EXPECT_EQ(param_->flags & COLORCONV_WPGM, COLORCONV_WPGM) << wp;
    EXPECT_EQ(param_->wpGm != nullptr, wp <= 2) << wp;
  }
}

// With no settings the step bits are 0, which takes the plain copy path.
TEST_F(ColorConvTest, PlainSettingsCopyTheColour) {
  std::array<BYTE, 3> out{};
  EXPECT_EQ(Convert({10, 20, 30}, &out), COLORCONV_RESULT_COLOR);
  EXPECT_EQ(out, (std::array<BYTE, 3>{10, 20, 30}));
}

TEST_F(ColorConvTest, GreyOutputOnlyForGreyObjectsOfTheNamedKind) {
  ASSERT_TRUE(Set(270, 2));
  ASSERT_TRUE(Set(455, 2));  // graphics
  std::array<BYTE, 3> out{};
  // A grey graphics colour becomes one density byte.
  EXPECT_EQ(Convert({200, 200, 200}, &out), COLORCONV_RESULT_GRAY);
  // Density is the inverse of brightness: 255 - 200 = 55.
  EXPECT_EQ(out[0], 55);
  // A coloured one stays colour; text is not named.
  EXPECT_EQ(Convert({200, 100, 200}, &out), COLORCONV_RESULT_COLOR);
  EXPECT_EQ(Convert({200, 200, 200}, &out, COLORCONV_TEXT), COLORCONV_RESULT_COLOR);
  // In monochrome mode there is no grey output.
  ASSERT_TRUE(Set(270, 1));
  EXPECT_EQ(Convert({200, 200, 200}, &out), COLORCONV_RESULT_COLOR);
}

TEST_F(ColorConvTest, ColourToBlackForTheNamedKind) {
  ASSERT_TRUE(Set(270, 1));
  ASSERT_TRUE(Set(454, 3));
  std::array<BYTE, 3> out{};
  EXPECT_EQ(Convert({10, 20, 30}, &out), COLORCONV_RESULT_COLOR);
  // Only the black step runs here, as mode 1 with this setting leaves the colour steps out. White
  // is the exception below: it stays white and does not turn black.
  EXPECT_EQ(out, (std::array<BYTE, 3>{0, 0, 0}));
  EXPECT_EQ(Convert({255, 255, 255}, &out, COLORCONV_TEXT), COLORCONV_RESULT_COLOR);
  EXPECT_EQ(out, (std::array<BYTE, 3>{255, 255, 255}));
}

TEST_F(ColorConvTest, StagesRunInTheirFixedOrder) {
  // A lightness adjustment runs after the white point and gamma transform:
  // black through gamma stays black, then gains the lightness.
  ASSERT_TRUE(Set(273, 2));
  // Setting 1314 is still 0, so the shared adjustment applies, and selecting graphics in 273 is
  // enough to enable it.
  ASSERT_TRUE(Set(274, 100));  // shared lightness
  ASSERT_TRUE(Set(286, 1));
  ASSERT_TRUE(Set(287, 1));  // 6,500 K
  ASSERT_TRUE(Set(288, 0));  // gamma 1.0
  std::array<BYTE, 3> out{};
  EXPECT_EQ(Convert({0, 0, 0}, &out), COLORCONV_RESULT_COLOR);
  EXPECT_EQ(out, (std::array<BYTE, 3>{50, 50, 50}));
  // The bits are 0x08 and 0x02, together 0x0A. They only say which steps ran; the order shows in
  // the pixel value above.
  EXPECT_EQ(param_->graphBits, COLORCONV_STEP_WPGM | COLORCONV_STEP_LCC);
}

TEST_F(ColorConvTest, RefusalsAndSizes) {
  ASSERT_EQ(ColorConv_CreateParam(&param_, devmode_.data(), pd_.data()), 0);
  std::vector<BYTE> in(3), out(3);
  EXPECT_EQ(ColorConv_ConvertTextGraph(param_, &judge_, devmode_.data(), pd_.data(), in.data(), out.data(), 1, 1, 2, 0),
            COLORCONV_ERR_ARG);
  EXPECT_EQ(ColorConv_ConvertTextGraph(param_, &judge_, devmode_.data(), pd_.data(), in.data(), out.data(), 1, 1, 1, 2),
            COLORCONV_ERR_ARG);
  // One pixel over the limit. The size is refused before a pixel is read, so the three-byte
  // buffers are enough.
  EXPECT_EQ(
      ColorConv_ConvertTextGraph(param_, &judge_, devmode_.data(), pd_.data(), in.data(), out.data(), 65536, 1, 1, 0),
      COLORCONV_ERR_SIZE);
  // A null block is refused even with no step bits, when the copy would not have needed it.
  EXPECT_EQ(ColorConv_ConvertTextGraphObject(nullptr, 1, 0, in.data(), out.data(), 1, 1), COLORCONV_ERR_ARG);
  EXPECT_EQ(ColorConv_GetMode(param_), 3);
  EXPECT_EQ(ColorConv_GetMode(nullptr), -1);
  EXPECT_EQ(ColorConv_CreateParam(nullptr, devmode_.data(), pd_.data()), -1);
}

TEST(ColorJudge, GreyTests) {
  EXPECT_EQ(_ColoJudge_IsStrictGrayPixel(100, 104, 96), 0);
  EXPECT_EQ(_ColoJudge_IsVagueGrayPixel(100, 104, 96), 1);
  // A spread of 6 near white fails although a spread of 8 in the mid range passes, so the vague
  // test is not a fixed limit on the spread.
  EXPECT_EQ(_ColoJudge_IsVagueGrayPixel(250, 253, 247), 0);
  // The second colour pixel differs in one channel by 1, which is already enough for the result 1,
  // colour.
  const BYTE grey[6] = {7, 7, 7, 9, 9, 9}, colour[6] = {7, 7, 7, 9, 8, 9};
  EXPECT_EQ(ColorJudge_JudgeObjectColorForGrayH(nullptr, grey, 2, 1, 4, 24, 0), 2);
  EXPECT_EQ(ColorJudge_JudgeObjectColorForGrayH(nullptr, colour, 2, 1, 4, 24, 0), 1);
  EXPECT_EQ(ColorJudge_JudgeObjectColorForGrayH(nullptr, grey, 2, 1, 11, 8, 0), -1);
  // The last judgement decides when it was grey, or colour with the flag.
  DWORD last = COLORJUDGE_GRAY_STRICT;
  EXPECT_EQ(ColorJudge_JudgeObjectColorForGrayH(&last, colour, 2, 1, 4, 24, 0), 2);
  // An earlier colour judgement binds only with the flag set; with 0 the pixels are judged again
  // and found grey.
  last = COLORJUDGE_COLOR;
  EXPECT_EQ(ColorJudge_JudgeObjectColorForGrayH(&last, grey, 2, 1, 4, 24, 1), 1);
  EXPECT_EQ(ColorJudge_JudgeObjectColorForGrayH(&last, grey, 2, 1, 4, 24, 0), 2);
}

}  // namespace
