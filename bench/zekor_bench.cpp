// Commands and bytes per second of a realistic drawing mix (paths, colours,
// text runs, image headers) through the command writer, its cache, the
// encoder and the job-data stream, into a printer that discards the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/spooler/spooler.h"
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

struct Mix {
  JobData* stream;
  KvtContext* ctx;
  std::vector<std::uint8_t> imageBytes = std::vector<std::uint8_t>(3 * 64 * 16, 0x5A);
  std::uint64_t commands = 0;

  Mix()
  {
    stream = jobData_enable(nullptr);
    jobData_open(stream, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(1)), nullptr, 0);
    KvtContextSetup setup{stream, 1, 0, 1 << 20, 0x01020009};
    ctx = kvt_createContext(&setup);
    init_cgs(ctx);
  }
  ~Mix()
  {
    kvt_deleteContext(ctx);
    jobData_disable(stream);
  }

  // One drawing object of each kind, as a page of office output mixes them.
  void page_slice(int i)
  {
    static const std::uint8_t colours[3][3] = {{0, 0, 0}, {0xC0, 0x20, 0x20}, {0x20, 0x40, 0xC0}};
    const std::uint8_t* colour = colours[i % 3];
    // A filled and stroked path of lines and curves.
    kvt_setfillmode(ctx, 1);
    kvt_setdrawmode(ctx, 2);
    kvt_setropmode(ctx, 1, 13);
    kvt_setsolidcolor(ctx, 2, 4, colour);
    kvt_setlinewidth(ctx, (i % 4) ? 2.0f : 1.5f);
    kvt_setlinejoin(ctx, 1);
    kvt_setlinecap(ctx, 0);
    kvt_newpath(ctx);
    const LONG x = (i % 50) * 16 * 80, y = (i % 70) * 16 * 60;
    kvt_moveto(ctx, POINTL{x, y});
    POINTL lines[8];
    for (int k = 0; k < 8; ++k) lines[k] = POINTL{x + 16 * (k * 37 % 200), y + 16 * (k * 53 % 150)};
    kvt_lineto(ctx, 8, lines);
    POINTL curve[6];
    for (int k = 0; k < 6; ++k) curve[k] = POINTL{x + 8 * k * 33 + 3, y - 8 * k * 21};
    kvt_curveto(ctx, 2, curve);
    kvt_closepath(ctx);
    kvt_drawpath(ctx);
    commands += 14;
    // A rectangle with its clip.
    const RECTL clip{0, 0, 4960, 7016};
    kvt_clipbox(ctx, &clip);
    const RECTL box{x, y, x + 16 * 300, y + 16 * 40};
    kvt_drawboxFX(ctx, &box);
    commands += 2;
    // A text run of 24 glyphs in a device font.
    static const float scale[6] = {42, 0, 0, -42, 0, 0};
    kvt_setfont(ctx, 3);
    kvt_setfontscaleF(ctx, scale);
    std::uint16_t codes[24];
    float advances[23];
    for (int k = 0; k < 24; ++k) codes[k] = static_cast<std::uint16_t>(0x41 + k);
    for (int k = 0; k < 23; ++k) advances[k] = (k % 5) ? 21.0f : 23.0f;
    kvt_drawstring(ctx, POINTL{x / 16, y / 16 + 50}, 24, codes, 1, advances);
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
      kvt_setropmode(ctx, 2, 204);
      kvt_drawimageF(ctx, &d);
      kvt_writeimagedata(ctx, imageBytes.data(), d.dataLength);
      commands += 3;
    }
  }
};

void BM_ZekorWriterMix(benchmark::State& state)
{
  Mix mix;
  const std::uint64_t sunkBefore = g_sunk;
  int i = 0;
  for (auto _ : state) mix.page_slice(i++);
  _jobData_spool_flush(mix.stream);
  state.SetItemsProcessed(static_cast<std::int64_t>(mix.commands));
  state.SetBytesProcessed(static_cast<std::int64_t>(g_sunk - sunkBefore));
  state.counters["commands/s"] = benchmark::Counter(static_cast<double>(mix.commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZekorWriterMix);

}  // namespace
