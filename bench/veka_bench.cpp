// VEKA line encoder throughput on A4 lines at 600 dpi (4,961 pixels), at 8,
// 24 and 32 bits per pixel, for photo-like, text-like and flat content.
// Reports source bytes per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "thunk-libs/veka_enc.h"

namespace {

constexpr unsigned kWidth = 4961;   // 210 mm at 600 dpi
constexpr unsigned kDistinctLines = 64;

enum Content { kPhoto, kText, kFlat };

// kDistinctLines lines of one kind; consecutive lines are related as on a page.
std::vector<std::vector<std::uint8_t>> makeLines(Content content, unsigned p) {
  std::mt19937 rng(1234);
  std::vector<std::vector<std::uint8_t>> lines(kDistinctLines, std::vector<std::uint8_t>(kWidth * p));
  for (unsigned y = 0; y < kDistinctLines; ++y) {
    auto& l = lines[y];
    for (unsigned x = 0; x < kWidth; ++x) {
      for (unsigned k = 0; k < p; ++k) {
        std::uint8_t v = 0xFF;
        switch (content) {
          case kPhoto: {
            // Smooth shading with sensor noise.
            const double s = 128 + 60 * std::sin(x * 0.004 + k) + 40 * std::cos(y * 0.05 + x * 0.001 * k);
            v = static_cast<std::uint8_t>(std::clamp(s + static_cast<int>(rng() % 7) - 3, 0.0, 255.0));
            break;
          }
          case kText: {
            // Dark strokes of glyph width on white, in lines of text.
            const bool inTextRow = (y % 32) < 20;
            const bool stroke = inTextRow && ((x / 3 + y / 4) % 11 < 2 || ((x * 7 + y) % 97) < 3);
            v = stroke ? (p == 1 ? 0xFF : 0x10) : (p == 1 ? 0x00 : 0xFF);
            break;
          }
          case kFlat: v = p == 1 ? 0x00 : 0xFF; break;
        }
        l[x * p + k] = v;
      }
    }
  }
  return lines;
}

void BM_VekaEncode(benchmark::State& state) {
  const auto bpp = static_cast<unsigned>(state.range(0));
  const auto content = static_cast<Content>(state.range(1));
  const unsigned p = bpp / 8;
  const auto lines = makeLines(content, p);
  std::vector<std::uint8_t> out(kWidth * 8 + 64);
  const unsigned linesPerIteration = 256;
  std::int64_t compressed = 0;
  for (auto _ : state) {
    VekaEncoder* enc = vekaEncInit(kWidth, 0, bpp);
    for (unsigned y = 0; y < linesPerIteration; ++y) {
      const int n = vekaEncLine(enc, lines[y % kDistinctLines].data(), out.data(), static_cast<UINT>(out.size()));
      compressed += n;
    }
    compressed += vekaEncTerminate(enc, out.data(), static_cast<UINT>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  const std::int64_t source = static_cast<std::int64_t>(state.iterations()) * linesPerIteration * kWidth * p;
  state.SetBytesProcessed(source);
  state.counters["ratio"] = compressed > 0 ? static_cast<double>(source) / static_cast<double>(compressed) : 0.0;
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * linesPerIteration, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_VekaEncode)
    ->ArgNames({"bpp", "content"})
    ->ArgsProduct({{8, 24, 32}, {kPhoto, kText, kFlat}})
    ->Unit(benchmark::kMillisecond);
