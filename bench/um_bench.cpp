// Drawing calls and ZEKOR bytes per second of the user-mode renderer: the same
// page as the kernel-mode renderer's benchmark (kvt_bench), through the
// drawing layer, the command writer, the encoder and the job-data stream,
// into a printer that discards the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/page_of_paths.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/job/kvt_blocks.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_pdev.h"
#include "render-user/zekor_cmd.h"
#include "spool-gen/color/colorconv.h"
#include "spool-gen/jobdata.h"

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
  UmPdev pdev{};
  SURFOBJ so{};
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);

  Device() {
    pdev.signature = pdev.signatureEnd = UM_PDEV_SIGNATURE;
    pdev.job.writerContext = &pdev;
    pdev.job.printerData = printerData.data();
    pdev.job.devmode.kvt.dm.dmPrintQuality = 600;
    pdev.job.pageCtrl.flags = KVT_PC_STARTED | KVT_PC_OPENED | KVT_PC_PHYSICAL | KVT_PC_LOGICAL;
    pdev.stream = jobData_enable(nullptr);
    jobData_open(pdev.stream, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(1)), nullptr, 0);
    KvtContextSetup setup{};
    setup.stream = pdev.stream;
    pdev.writer = kvt_createContext(&setup);
    init_cgs(pdev.writer);
    ColorConv_CreateParam(&pdev.color, &pdev.job.devmode, printerData.data());
    pdev.clip.kind = UM_CLIP_UNKNOWN;
    so.dhpdev = reinterpret_cast<DHPDEV>(&pdev);
    so.iType = STYPE_DEVICE;
  }
  ~Device() {
    ColorConv_DisposeParam(&pdev.color);
    kvt_deleteContext(pdev.writer);
    jobData_disable(pdev.stream);
  }
};

void BM_PageOfPathsAndFills(benchmark::State& state) {
  Device dev;
  PageOfPaths page;
  std::uint64_t calls = 0;
  g_sunk = 0;
  for (auto _ : state) {
    page.Draw(&dev.so, um::DDI_DrvFillPath, um::DDI_DrvStrokePath);
    calls += PageOfPaths::kShapes * PageOfPaths::kCallsPerShape;
    init_cgs(dev.pdev.writer);
  }
  _jobData_spool_flush(dev.pdev.stream);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(g_sunk));
}
BENCHMARK(BM_PageOfPathsAndFills);

}  // namespace
