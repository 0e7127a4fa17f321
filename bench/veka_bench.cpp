// VEKA line encoder on A4 lines at 600 dpi (4,961 pixels), at 8, 24 and 32
// bits per pixel, for photo-like, text-like and flat content, each beside a
// peer on the same bytes: zlib at level 1 for photos, memcpy for text and
// flat lines. Speeds are source bytes per second; "ratio" is peer time / our
// time, "vs_zlib_size" our output size / zlib's. A whole image in one call
// is set beside the same image line by line.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "thunk-libs/veka_enc.h"

namespace {

constexpr unsigned kWidth = 4961;   // 210 mm at 600 dpi
constexpr unsigned kDistinctLines = 64;
constexpr unsigned kLinesPerRound = 256;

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
  const std::size_t lineBytes = std::size_t{kWidth} * p;
  std::vector<std::uint8_t> out(kWidth * 8 + 64);
  std::int64_t oursBytes = 0;
  std::int64_t zlibBytes = 0;

  auto ours = [&] {
    VekaEncoder* enc = vekaEncInit(kWidth, 0, bpp);
    std::int64_t n = 0;
    for (unsigned y = 0; y < kLinesPerRound; ++y)
      n += vekaEncLine(enc, lines[y % kDistinctLines].data(), out.data(), static_cast<UINT>(out.size()));
    n += vekaEncTerminate(enc, out.data(), static_cast<UINT>(out.size()));
    benchmark::DoNotOptimize(out.data());
    oursBytes = n;
  };
  // One deflate stream over the same lines, fed a line at a time.
  auto zlib = [&] {
    z_stream z{};
    deflateInit(&z, 1);
    std::int64_t n = 0;
    for (unsigned y = 0; y <= kLinesPerRound; ++y) {
      const bool last = y == kLinesPerRound;
      z.next_in = last ? nullptr : const_cast<Bytef*>(lines[y % kDistinctLines].data());
      z.avail_in = last ? 0 : static_cast<uInt>(lineBytes);
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        n += static_cast<std::int64_t>(out.size() - z.avail_out);
      } while (z.avail_out == 0 || (z.avail_in != 0));
    }
    deflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
    zlibBytes = n;
  };
  // The lines copied into a page buffer, as a raw page would be stored.
  std::vector<std::uint8_t> page(lineBytes * kLinesPerRound);
  auto copy = [&] {
    for (unsigned y = 0; y < kLinesPerRound; ++y)
      std::memcpy(page.data() + y * lineBytes, lines[y % kDistinctLines].data(), lineBytes);
    benchmark::DoNotOptimize(page.data());
  };

  const double source = static_cast<double>(lineBytes) * kLinesPerRound;
  if (content == kPhoto) bench::sideBySide(state, "zlib1", source, ours, zlib);
  else bench::sideBySide(state, "memcpy", source, ours, copy);
  if (content == kPhoto) {
    state.counters["out_MB"] = static_cast<double>(oursBytes) / 1e6;
    state.counters["vs_zlib_size"] = static_cast<double>(oursBytes) / static_cast<double>(zlibBytes);
  } else {
    state.counters["compression"] = source / static_cast<double>(oursBytes);
  }
}

// A photograph-sized image (4,961 x 1,024 pixels of photo-like lines) in one
// vekaEncLines call, beside the same lines one vekaEncLine call each: the
// peer here is the line-by-line encoder, "ratio" the speed-up of the whole
// image call (same stream).
void BM_VekaEncodeImage(benchmark::State& state) {
  const auto bpp = static_cast<unsigned>(state.range(0));
  const unsigned p = bpp / 8;
  constexpr unsigned kImageLines = 1024;
  const auto lines = makeLines(kPhoto, p);
  const std::size_t lineBytes = std::size_t{kWidth} * p;
  std::vector<std::uint8_t> image(lineBytes * kImageLines);
  for (unsigned y = 0; y < kImageLines; ++y)
    std::memcpy(image.data() + y * lineBytes, lines[y % kDistinctLines].data(), lineBytes);
  std::vector<std::uint8_t> out(image.size() * 2 + 64);
  auto whole = [&] {
    VekaEncoder* enc = vekaEncInit(kWidth, 0, bpp);
    const INT n = vekaEncLines(enc, image.data(), kImageLines, static_cast<std::ptrdiff_t>(lineBytes), out.data(),
                               static_cast<UINT>(out.size()));
    vekaEncTerminate(enc, out.data() + n, static_cast<UINT>(out.size() - static_cast<std::size_t>(n)));
    benchmark::DoNotOptimize(out.data());
  };
  auto byLine = [&] {
    VekaEncoder* enc = vekaEncInit(kWidth, 0, bpp);
    std::size_t used = 0;
    for (unsigned y = 0; y < kImageLines; ++y)
      used += static_cast<std::size_t>(vekaEncLine(enc, image.data() + y * lineBytes, out.data() + used,
                                                   static_cast<UINT>(out.size() - used)));
    vekaEncTerminate(enc, out.data() + used, static_cast<UINT>(out.size() - used));
    benchmark::DoNotOptimize(out.data());
  };
  bench::sideBySide(state, "by_line", static_cast<double>(image.size()), whole, byLine);
}

}  // namespace

BENCHMARK(BM_VekaEncode)
    ->ArgNames({"bpp", "content"})
    ->ArgsProduct({{8, 24, 32}, {kPhoto, kText, kFlat}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VekaEncodeImage)->ArgName("bpp")->Arg(8)->Arg(24)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);
