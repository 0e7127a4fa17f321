// Resolution converter: source rows per second for A4 rows at 600 dpi
// (4,961 pixels) reduced to 300 and to 200 dpi, at 8 and 24 bits per pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "thunk-libs/resoconv.h"

namespace {

constexpr unsigned kWidth = 4961;
constexpr unsigned kRows = 1200;  // a strip of the page, reduced whole each iteration

void BM_ResoConv(benchmark::State& state) {
  const auto bpp = static_cast<unsigned>(state.range(0));
  const auto targetDpi = static_cast<unsigned>(state.range(1));
  const unsigned p = bpp / 8;
  std::mt19937 rng(9);
  std::vector<std::vector<std::uint8_t>> rows(16, std::vector<std::uint8_t>(kWidth * p));
  for (auto& r : rows)
    for (auto& b : r) b = static_cast<std::uint8_t>(rng());
  ResoConvState* h = ResoConv_GetHandle();
  ResoConv_Init(h, 1, 600, 600, targetDpi);
  UINT tw = 0, th = 0;
  ResoConv_GetNewSize(h, kWidth, kRows, kWidth, kRows, &tw, &th);
  std::vector<std::uint8_t> out(tw * p);
  for (auto _ : state) {
    ResoConv_CreateConvParam(h, kWidth, kRows, tw, th);
    for (unsigned y = 0; y < kRows; ++y) {
      const auto& r = rows[y % rows.size()];
      if (ResoConv_ConvertData(h, r.data(), static_cast<UINT>(r.size()), 0, bpp) > 0)
        ResoConv_GetLineData(h, out.data(), static_cast<UINT>(out.size()));
    }
    benchmark::DoNotOptimize(out.data());
  }
  ResoConv_FreeHandle(h);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ResoConv)->ArgNames({"bpp", "dpi"})->ArgsProduct({{8, 24}, {300, 200}})->Unit(benchmark::kMillisecond);
