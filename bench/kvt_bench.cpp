// Drawing calls and record bytes per second of the kernel-mode renderer: a
// page of fills and strokes (rectangles, polygons, polylines, ellipses, clips)
// through the entry points, the record writers and the emitter, into a
// printer that discards the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/page_of_paths.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_path.h"
#include "render-kernel/kvt_pdev.h"

namespace {
std::uint64_t g_sunk = 0;
}  // namespace

// The null printer: this program's WritePrinter only counts, so the spooler's
// file I/O stays out of the measurement.
BOOL WritePrinter(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten) {
  g_sunk += cbBuf;
  if (pcWritten) *pcWritten = cbBuf;
  return TRUE;
}

namespace {

// A device whose job has its page open, so that every drawing call draws.
struct Device {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  SURFOBJ so{};

  Device() {
    std::memset(pdev.get(), 0, sizeof(PDEV));
    PDEV* p = pdev.get();
    p->signature = p->signatureEnd = KVT_PDEV_SIGNATURE;
    p->job.writerContext = p;
    p->job.devmode.kvt.dm.dmPrintQuality = 600;
    p->job.pageCtrl.flags = KVT_PC_STARTED | KVT_PC_OPENED | KVT_PC_PHYSICAL | KVT_PC_LOGICAL;
    p->out.hPrinter = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(1));
    psinitbuf(p);
    init_cgs(p);
    so.dhpdev = reinterpret_cast<DHPDEV>(p);
    so.iType = STYPE_DEVICE;
  }
};

void BM_PageOfPathsAndFills(benchmark::State& state) {
  Device dev;
  PageOfPaths page;
  std::uint64_t calls = 0;
  g_sunk = 0;
  for (auto _ : state) {
    page.Draw(&dev.so, DDI_DrvFillPath, DDI_DrvStrokePath);
    calls += PageOfPaths::kShapes * PageOfPaths::kCallsPerShape;
    init_cgs(dev.pdev.get());
  }
  psflush(dev.pdev.get());
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(g_sunk));
}
BENCHMARK(BM_PageOfPathsAndFills);

}  // namespace
