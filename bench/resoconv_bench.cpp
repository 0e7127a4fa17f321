// Resolution converter on A4 rows at 600 dpi (4,961 pixels) reduced to 300
// and to 200 dpi, at 8 and 24 bits per pixel, beside a plain integer box
// reduction by the same whole factor on the same rows. Speeds are source
// bytes per second; "ratio" is box time / our time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "thunk-libs/resoconv.h"

namespace {

constexpr unsigned kWidth = 4961;
constexpr unsigned kRows = 1200;  // a strip of the page, reduced whole each round

// K x K source pixels to one, rounded, with K source rows summed as they
// come; the factor and the pixel size are constants so that the compiler can
// vectorise the loops.
template <unsigned K, unsigned P>
struct BoxReduction {
  static constexpr unsigned kTargetWidth = kWidth / K;
  std::vector<std::uint32_t> sums = std::vector<std::uint32_t>(kTargetWidth * P);
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kTargetWidth * P);
  unsigned rowsIn = 0;

  // True when a target row is ready in out.
  bool row(const std::uint8_t* src) {
    std::uint32_t* s = sums.data();
    for (unsigned t = 0; t < kTargetWidth; ++t)
      for (unsigned c = 0; c < P; ++c) {
        unsigned v = 0;
        for (unsigned i = 0; i < K; ++i) v += src[(t * K + i) * P + c];
        s[t * P + c] += v;
      }
    if (++rowsIn < K) return false;
    constexpr unsigned kArea = K * K;
    for (std::size_t i = 0; i < sums.size(); ++i) {
      out[i] = static_cast<std::uint8_t>((sums[i] + kArea / 2) / kArea);
      sums[i] = 0;
    }
    rowsIn = 0;
    return true;
  }
};

template <unsigned K, unsigned P>
void runBox(std::vector<std::vector<std::uint8_t>>& rows, BoxReduction<K, P>& box) {
  for (unsigned y = 0; y < kRows; ++y)
    if (box.row(rows[y % rows.size()].data())) benchmark::DoNotOptimize(box.out.data());
}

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

  auto ours = [&] {
    ResoConv_CreateConvParam(h, kWidth, kRows, tw, th);
    for (unsigned y = 0; y < kRows; ++y) {
      const auto& r = rows[y % rows.size()];
      if (ResoConv_ConvertData(h, r.data(), static_cast<UINT>(r.size()), 0, bpp) > 0)
        ResoConv_GetLineData(h, out.data(), static_cast<UINT>(out.size()));
    }
    benchmark::DoNotOptimize(out.data());
  };
  BoxReduction<2, 1> box21;
  BoxReduction<3, 1> box31;
  BoxReduction<2, 3> box23;
  BoxReduction<3, 3> box33;
  auto plain = [&] {
    const unsigned k = 600 / targetDpi;
    if (p == 1) k == 2 ? runBox(rows, box21) : runBox(rows, box31);
    else k == 2 ? runBox(rows, box23) : runBox(rows, box33);
  };
  bench::sideBySide(state, "box", static_cast<double>(kRows) * kWidth * p, ours, plain);
  ResoConv_FreeHandle(h);
}

}  // namespace

BENCHMARK(BM_ResoConv)
    ->ArgNames({"bpp", "dpi"})
    ->ArgsProduct({{8, 24}, {300, 200}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
