// Pixels per second of the core's BGR adjustment and grey reduction.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/common/cil_color.h"

static void BM_LccConvert(benchmark::State& state) {
  const DWORD pixels = static_cast<DWORD>(state.range(0));
  std::vector<BYTE> in(size_t{pixels} * 3), out(in.size());
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 37);
  CIL_LCC_PARAM p;
  cil_Create_LCC_Param_sBGR(&p, 20, -30, 40);
  for (auto _ : state) {
    cil_LCC_Conv_sBGR(&p, in.data(), out.data(), pixels);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
}
BENCHMARK(BM_LccConvert)->Arg(4096)->Arg(1 << 20);

static void BM_FlatGray(benchmark::State& state) {
  const DWORD width = static_cast<DWORD>(state.range(0));
  std::vector<BYTE> in(size_t{width} * 3 * 64), out(size_t{width} * 64);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 13);
  for (auto _ : state) {
    cil_ColorToFlatGray(in.data(), out.data(), width, 64);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * width * 64);
}
BENCHMARK(BM_FlatGray)->Arg(4960);
