// Pixels per second of the core's BGR adjustment, beside the same integer
// maths in two other forms on the same pixels: the 9 x 256 table form (the
// products looked up) and the first form (three 64-bit products an output).
// "ratio" is their time / ours. And the grey reduction on its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/side_by_side.h"
#include "core/common/cil_color.h"

namespace {

BYTE toByte(long long v) { return v < 1 ? 0 : (v >= 255 ? 255 : static_cast<BYTE>(v)); }

// The first form, as the core had it.
void firstForm(const CIL_LCC_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  long long c[9];
  for (int i = 0; i < 9; ++i) c[i] = param->matrix[i] / 4;
  for (DWORD p = 0; p < count; ++p) {
    const BYTE* px = in + size_t{p} * 3;
    const long long rgb[3] = {px[2] * 257LL, px[1] * 257LL, px[0] * 257LL};
    BYTE result[3];
    for (int row = 0; row < 3; ++row) {
      const long long sum = c[row * 3] * rgb[0] + c[row * 3 + 1] * rgb[1] + c[row * 3 + 2] * rgb[2];
      result[row] = toByte((sum >> 22) + param->offset[row] / 65536);
    }
    BYTE* o = out + size_t{p} * 3;
    o[0] = result[2];
    o[1] = result[1];
    o[2] = result[0];
  }
}

// The table form: each coefficient's products with every byte value, made
// per call, so that an output is three lookups and two additions.
void tableForm(const CIL_LCC_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  static thread_local long long table[9][256];
  for (int i = 0; i < 9; ++i)
    for (int v = 0; v < 256; ++v) table[i][v] = (param->matrix[i] / 4) * (v * 257LL);
  long long offset[3];
  for (int row = 0; row < 3; ++row) offset[row] = param->offset[row] / 65536;
  for (DWORD p = 0; p < count; ++p) {
    const BYTE* px = in + size_t{p} * 3;
    const BYTE r = px[2], g = px[1], b = px[0];
    BYTE* o = out + size_t{p} * 3;
    for (int row = 0; row < 3; ++row)
      o[2 - row] = toByte(((table[row * 3][r] + table[row * 3 + 1][g] + table[row * 3 + 2][b]) >> 22) + offset[row]);
  }
}

using Conversion = void (*)(const CIL_LCC_PARAM*, const BYTE*, BYTE*, DWORD);

void BM_LccConvert(benchmark::State& state, Conversion peer, const char* peerName) {
  const DWORD pixels = static_cast<DWORD>(state.range(0));
  std::vector<BYTE> in(size_t{pixels} * 3), out(in.size()), peerOut(in.size());
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 37);
  CIL_LCC_PARAM p;
  cil_Create_LCC_Param_sBGR(&p, 20, -30, 40);
  bench::sideBySide(
      state, peerName, pixels,
      [&] {
        cil_LCC_Conv_sBGR(&p, in.data(), out.data(), pixels);
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        peer(&p, in.data(), peerOut.data(), pixels);
        benchmark::DoNotOptimize(peerOut.data());
      },
      "Mpixels");
  if (out != peerOut) state.SkipWithError("the forms disagree");
}
BENCHMARK_CAPTURE(BM_LccConvert, table, tableForm, "table")->Arg(4096)->Arg(1 << 20)->UseManualTime();
BENCHMARK_CAPTURE(BM_LccConvert, first, firstForm, "first")->Arg(4096)->Arg(1 << 20)->UseManualTime();

void BM_FlatGray(benchmark::State& state) {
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

}  // namespace
