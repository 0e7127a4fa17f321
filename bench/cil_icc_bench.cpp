// Pixels per second of the colour-space transforms built from ICC profiles
// (matrix and curves; the 17 x 17 x 17 grid of a 16-bit table) and from a
// white point and gamma, each beside Little CMS's 8-bit transform of the same
// profile into its sRGB, with its default optimisations, on the same pixels.
// "ratio" is Little CMS's time / ours (above 1: ours is faster).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "core/common/cil_icc.h"
#include "core/testing/icc_writer.h"
// After the driver's headers: Little CMS defines TRUE and FALSE as macros.
#include <lcms2.h>

namespace {

std::vector<BYTE> Photo(DWORD pixels) {
  std::vector<BYTE> px(std::size_t{pixels} * 3);
  std::uint32_t s = 12345;
  for (DWORD i = 0; i < pixels; ++i) {
    // Smooth areas with noise, as in a photograph.
    s = s * 1103515245 + 12345;
    const int n = static_cast<int>((s >> 16) & 7) - 4;
    for (int k = 0; k < 3; ++k)
      px[i * 3 + k] = static_cast<BYTE>(((i / 97) * (k + 3) + (i % 640) / (k + 2) + n) & 0xFF);
  }
  return px;
}

void BM_IccTransform(benchmark::State& state, zk_icc::Bytes (*make)()) {
  const zk_icc::Bytes profile = make();
  CIL_CST_PARAM param{};
  if (cil_Create_CST_Param_ProfData(&param, profile.data(), profile.size()) != 0) {
    state.SkipWithError("profile refused");
    return;
  }
  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  const DWORD pixels = static_cast<DWORD>(state.range(0));
  const std::vector<BYTE> src = Photo(pixels);
  std::vector<BYTE> ours(src.size()), peer(src.size());
  bench::sideBySide(
      state, "lcms2", pixels,
      [&] {
        cil_CST_Conv_sBGR(&param, src.data(), ours.data(), pixels);
        benchmark::DoNotOptimize(ours.data());
      },
      [&] {
        cmsDoTransform(t, src.data(), peer.data(), pixels);
        benchmark::DoNotOptimize(peer.data());
      },
      "Mpixels");
  cmsDeleteTransform(t);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  cil_Dispose_CST_Param(&param);
}

zk_icc::Bytes MatrixProfile() { return zk_icc::srgbMatrixProfile(zk_icc::gammaTag(2.2)).bytes(); }
zk_icc::Bytes TableProfile() {
  return zk_icc::srgbTableProfile(zk_icc::mft2Tag(17, zk_icc::srgbGridLab(), 256, 256), "Lab ").bytes();
}
BENCHMARK_CAPTURE(BM_IccTransform, matrix, MatrixProfile)->Arg(1 << 20)->UseManualTime();
BENCHMARK_CAPTURE(BM_IccTransform, table, TableProfile)->Arg(1 << 20)->UseManualTime();

void BM_WhitePointGamma(benchmark::State& state) {
  CIL_CST_PARAM param{};
  cil_Create_CST_Param_WpGm(&param, 5000, 22);
  const DWORD pixels = static_cast<DWORD>(state.range(0));
  const std::vector<BYTE> src = Photo(pixels);
  std::vector<BYTE> out(src.size());
  for (auto _ : state) {
    cil_CST_Conv_sBGR(&param, src.data(), out.data(), pixels);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
}
BENCHMARK(BM_WhitePointGamma)->Arg(1 << 20);

}  // namespace
