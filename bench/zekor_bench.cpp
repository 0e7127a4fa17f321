// Commands per second of a realistic drawing mix (paths, colours, text runs,
// image headers) through the command writer, its cache, the encoder and the
// job-data stream, into a printer that discards the bytes: ours beside the
// first writer (kept with the tests as their reference) on the same calls in
// one run. "ratio" is the first writer's time / ours; the first writer's own
// figure on this machine was 42.5 M calls/s, unloaded.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/side_by_side.h"
#include "platform/spooler/spooler.h"
#include "render-user/testing/zekor_reference.h"
#include "render-user/zekor_cmd.h"

namespace {
std::uint64_t g_sunk = 0;
}  // namespace

// The null printer: the stand-in spooler's WritePrinter is replaced in this
// program by one that only counts, so the spooler's file I/O stays out of the
// measurement.
BOOL WritePrinter(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten)
{
  g_sunk += cbBuf;
  if (pcWritten) *pcWritten = cbBuf;
  return TRUE;
}

namespace {

namespace ref = zekor_reference;

// The calls of the mix, from either writer, as direct calls.
#define ZK_WRITER(Name, kvt, init)                                                                          \
  struct Name {                                                                                             \
    static constexpr auto createContext = kvt##createContext;                                               \
    static constexpr auto deleteContext = kvt##deleteContext;                                               \
    static constexpr auto initCgs = init;                                                                   \
    static constexpr auto setfillmode = kvt##setfillmode;                                                   \
    static constexpr auto setdrawmode = kvt##setdrawmode;                                                   \
    static constexpr auto setropmode = kvt##setropmode;                                                     \
    static constexpr auto setsolidcolor = kvt##setsolidcolor;                                               \
    static constexpr auto setlinewidth = kvt##setlinewidth;                                                 \
    static constexpr auto setlinejoin = kvt##setlinejoin;                                                   \
    static constexpr auto setlinecap = kvt##setlinecap;                                                     \
    static constexpr auto newpath = kvt##newpath;                                                           \
    static constexpr auto moveto = kvt##moveto;                                                             \
    static constexpr auto lineto = kvt##lineto;                                                             \
    static constexpr auto curveto = kvt##curveto;                                                           \
    static constexpr auto closepath = kvt##closepath;                                                       \
    static constexpr auto drawpath = kvt##drawpath;                                                         \
    static constexpr auto clipbox = kvt##clipbox;                                                           \
    static constexpr auto drawboxFX = kvt##drawboxFX;                                                       \
    static constexpr auto setfont = kvt##setfont;                                                           \
    static constexpr auto setfontscaleF = kvt##setfontscaleF;                                               \
    static constexpr auto drawstring = kvt##drawstring;                                                     \
    static constexpr auto drawimageF = kvt##drawimageF;                                                     \
    static constexpr auto writeimagedata = kvt##writeimagedata;                                             \
  }
ZK_WRITER(Ours, kvt_, init_cgs);
ZK_WRITER(First, ref::refkvt_, ref::ref_init_cgs);
#undef ZK_WRITER

template <typename W>
struct Mix {
  W api;
  JobData* stream;
  KvtContext* ctx;
  std::vector<std::uint8_t> imageBytes = std::vector<std::uint8_t>(3 * 64 * 16, 0x5A);
  std::uint64_t commands = 0;

  Mix()
  {
    stream = jobData_enable(nullptr);
    jobData_open(stream, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(1)), nullptr, 0);
    KvtContextSetup setup{stream, 1, 0, 1 << 20, 0x01020009};
    ctx = api.createContext(&setup);
    api.initCgs(ctx);
  }
  ~Mix()
  {
    api.deleteContext(ctx);
    jobData_disable(stream);
  }

  // One drawing object of each kind, as a page of office output mixes them.
  void page_slice(int i)
  {
    static const std::uint8_t colours[3][3] = {{0, 0, 0}, {0xC0, 0x20, 0x20}, {0x20, 0x40, 0xC0}};
    const std::uint8_t* colour = colours[i % 3];
    // A filled and stroked path of lines and curves.
    api.setfillmode(ctx, 1);
    api.setdrawmode(ctx, 2);
    api.setropmode(ctx, 1, 13);
    api.setsolidcolor(ctx, 2, 4, colour);
    api.setlinewidth(ctx, (i % 4) ? 2.0f : 1.5f);
    api.setlinejoin(ctx, 1);
    api.setlinecap(ctx, 0);
    api.newpath(ctx);
    const LONG x = (i % 50) * 16 * 80, y = (i % 70) * 16 * 60;
    api.moveto(ctx, POINTL{x, y});
    POINTL lines[8];
    for (int k = 0; k < 8; ++k) lines[k] = POINTL{x + 16 * (k * 37 % 200), y + 16 * (k * 53 % 150)};
    api.lineto(ctx, 8, lines);
    POINTL curve[6];
    for (int k = 0; k < 6; ++k) curve[k] = POINTL{x + 8 * k * 33 + 3, y - 8 * k * 21};
    api.curveto(ctx, 2, curve);
    api.closepath(ctx);
    api.drawpath(ctx);
    commands += 14;
    // A rectangle with its clip.
    const RECTL clip{0, 0, 4960, 7016};
    api.clipbox(ctx, &clip);
    const RECTL box{x, y, x + 16 * 300, y + 16 * 40};
    api.drawboxFX(ctx, &box);
    commands += 2;
    // A text run of 24 glyphs in a device font.
    static const float scale[6] = {42, 0, 0, -42, 0, 0};
    api.setfont(ctx, 3);
    api.setfontscaleF(ctx, scale);
    std::uint16_t codes[24];
    float advances[23];
    for (int k = 0; k < 24; ++k) codes[k] = static_cast<std::uint16_t>(0x41 + k);
    for (int k = 0; k < 23; ++k) advances[k] = (k % 5) ? 21.0f : 23.0f;
    api.drawstring(ctx, POINTL{x / 16, y / 16 + 50}, 24, codes, 1, advances);
    commands += 3;
    // Every eighth slice an image header and its data.
    if (i % 8 == 0) {
      KvtImageDesc d{};
      d.x = static_cast<float>(x / 16);
      d.y = static_cast<float>(y / 16);
      d.matrix[0] = 1.0f;
      d.matrix[3] = 1.0f;
      d.width = 64;
      d.height = 16;
      d.maskKind = 1;
      d.dataKind = 2;
      d.colorType = 4;
      d.bitsPerComponent = 8;
      d.compression = 1;
      d.dataLength = static_cast<std::uint32_t>(imageBytes.size());
      api.setropmode(ctx, 2, 204);
      api.drawimageF(ctx, &d);
      api.writeimagedata(ctx, imageBytes.data(), d.dataLength);
      commands += 3;
    }
  }
};

void BM_ZekorWriterMix(benchmark::State& state)
{
  // A round of 1,000 slices (about a page of office output) is 19,375 calls.
  constexpr int kSlices = 1000;
  Mix<Ours> ours;
  Mix<First> first;
  int i = 0, j = 0;
  auto runOurs = [&] {
    for (int k = 0; k < kSlices; ++k) ours.page_slice(i++);
  };
  auto runFirst = [&] {
    for (int k = 0; k < kSlices; ++k) first.page_slice(j++);
  };
  const double callsPerRound = 19375;
  bench::sideBySide(state, "first", callsPerRound, runOurs, runFirst, "Mcalls");
  _jobData_spool_flush(ours.stream);
  _jobData_spool_flush(first.stream);
  if (ours.commands != first.commands || ours.commands != callsPerRound * static_cast<double>(state.iterations()))
    state.SkipWithError("the mix made other calls than counted");
  state.counters["vs_42.5M"] = state.counters["ours_Mcalls/s"] / 42.5;
}
BENCHMARK(BM_ZekorWriterMix)->UseManualTime();

}  // namespace
