#include "core/common/cil_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::array<BYTE, 3> Convert(const CIL_CST_PARAM* t, BYTE b, BYTE g, BYTE r) {
  std::array<BYTE, 3> px{b, g, r};
  cil_CST_Conv_sBGR(t, px.data(), px.data(), 1);
  return px;
}

TEST(CilConvert, EncodingTableRunsFromBlackToWhite) {
  const BYTE* trc = cil_XYZ2sRGBTrc();
  EXPECT_EQ(trc[0], 0);
  EXPECT_EQ(trc[4095], 255);
  EXPECT_EQ(trc[2048], 188);  // linear 0.5 is sRGB 0.7354
  for (int v = 1; v < 4096; ++v) ASSERT_GE(trc[v], trc[v - 1]) << v;
}

TEST(CilConvert, WhitePointAndGammaTransforms) {
  CIL_CST_PARAM t{};
  // 6,500 K with gamma 1.0 is close to the identity.
  ASSERT_EQ(cil_Create_CST_Param_WpGm(&t, 6500, 10), 0);
  EXPECT_EQ(t.mode, CIL_CST_MATRIX);
  EXPECT_EQ(t.nearWhiteOn, 0u);
  EXPECT_EQ(Convert(&t, 255, 255, 255), (std::array<BYTE, 3>{255, 255, 255}));
  EXPECT_EQ(Convert(&t, 0, 0, 0), (std::array<BYTE, 3>{0, 0, 0}));
  // 5,000 K takes white exactly to white through the near-white table.
  ASSERT_EQ(cil_Create_CST_Param_WpGm(&t, 5000, 22), 0);
  EXPECT_EQ(t.nearWhiteOn, 1u);
  EXPECT_EQ(Convert(&t, 255, 255, 255), (std::array<BYTE, 3>{255, 255, 255}));
  // A warmer white point gives a grey more red than blue (bytes are blue, green, red).
  const std::array<BYTE, 3> grey = Convert(&t, 128, 128, 128);
  EXPECT_GT(grey[2], grey[0]);
  cil_Dispose_CST_Param(&t);
  EXPECT_EQ(t.mode, CIL_CST_UNUSABLE);
}

TEST(CilConvert, UnknownWhitePointOrGammaLeavesTheTransformUnusable) {
  for (const auto& [wp, gamma] : {std::pair{4000, 10}, std::pair{6500, 12}, std::pair{0, 0}}) {
    CIL_CST_PARAM t{};
    t.mode = CIL_CST_MATRIX;
    EXPECT_EQ(cil_Create_CST_Param_WpGm(&t, wp, gamma), -1) << wp << " " << gamma;
    EXPECT_EQ(t.mode, CIL_CST_UNUSABLE);
    // An unusable transform copies.
    EXPECT_EQ(Convert(&t, 10, 20, 30), (std::array<BYTE, 3>{10, 20, 30}));
  }
  EXPECT_EQ(cil_Create_CST_Param_WpGm(nullptr, 6500, 10), -1);
  EXPECT_EQ(Convert(nullptr, 1, 2, 3), (std::array<BYTE, 3>{1, 2, 3}));
}

TEST(CilConvert, GreyAdjustment) {
  CIL_LCC_GRAY g{};
  ASSERT_EQ(cil_Create_LCC_Param_sGray(&g, 0, 0), 0);
  EXPECT_EQ(g.gain, 65536);
  EXPECT_EQ(g.offset, 0);
  std::vector<BYTE> in{0, 1, 127, 128, 254, 255}, out(in.size());
  cil_LCC_Conv_sGray(&g, in.data(), out.data(), static_cast<DWORD>(in.size()));
  EXPECT_EQ(out, in);
  // Lightness adds half its value; the result is clamped.
  ASSERT_EQ(cil_Create_LCC_Param_sGray(&g, 100, 0), 0);
  cil_LCC_Conv_sGray(&g, in.data(), out.data(), static_cast<DWORD>(in.size()));
  EXPECT_EQ(out, (std::vector<BYTE>{50, 51, 177, 178, 255, 255}));
  // Out-of-range values are clamped to 100.
  CIL_LCC_GRAY clamped{};
  ASSERT_EQ(cil_Create_LCC_Param_sGray(&clamped, 500, 0), 0);
  EXPECT_EQ(clamped.offset, g.offset);
  // Without an adjustment the bytes are copied.
  cil_LCC_Conv_sGray(nullptr, in.data(), out.data(), static_cast<DWORD>(in.size()));
  EXPECT_EQ(out, in);
  EXPECT_EQ(cil_Create_LCC_Param_sGray(nullptr, 0, 0), -1);
}

TEST(CilConvert, ColourToBlackAndGreyToDensity) {
  std::vector<BYTE> px{255, 255, 255, 254, 255, 255, 0, 0, 0, 10, 20, 30};
  cil_ColorToBlack(px.data(), px.data(), 2, 2);
  EXPECT_EQ(px, (std::vector<BYTE>{255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  std::vector<BYTE> grey{0, 55, 255}, out(3);
  cil_SGrayToDGray(grey.data(), out.data(), 3, 1);
  EXPECT_EQ(out, (std::vector<BYTE>{255, 200, 0}));
}

}  // namespace
