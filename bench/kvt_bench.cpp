// Drawing calls and record bytes per second of the kernel-mode renderer: a
// page of fills and strokes (rectangles, polygons, polylines, ellipses, clips)
// through the entry points, the record writers and the emitter, into a
// printer that discards the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"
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

std::unique_ptr<ZkPath> Polygon(int seed, int points) {
  auto path = zk_eng_path();
  PATHOBJ_bMoveTo(&path->po, {ZK_LTOFX(100 + seed % 400), ZK_LTOFX(100 + seed % 300)});
  std::vector<POINTFIX> rest;
  for (int i = 1; i < points; ++i) {
    rest.push_back({ZK_LTOFX(100 + (seed * 7 + i * 13) % 4000), ZK_LTOFX(100 + (seed * 11 + i * 17) % 6000)});
  }
  PATHOBJ_bPolyLineTo(&path->po, rest.data(), static_cast<ULONG>(rest.size()));
  PATHOBJ_bCloseFigure(&path->po);
  return path;
}

void BM_PageOfPathsAndFills(benchmark::State& state) {
  Device dev;
  auto solid = zk_eng_solid_brush(nullptr, 0x336699);
  auto clip = std::make_unique<ZkClip>();
  clip->co.iDComplexity = DC_RECT;
  clip->co.rclBounds = {50, 50, 4500, 6500};
  LINEATTRS cosmetic{};
  cosmetic.elWidth.l = 1;
  FLOAT_LONG dashes[2];
  dashes[0].e = 12.5f;
  dashes[1].e = 4;
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  geometric.elWidth.e = 3.5f;
  geometric.eMiterLimit = 10;
  geometric.cstyle = 2;
  geometric.pstyle = dashes;
  auto identity = zk_eng_xform(1, 0, 0, 1, 0, 0);
  std::vector<std::unique_ptr<ZkPath>> rects, polys, ellipses;
  for (int i = 0; i < 40; ++i) {
    rects.push_back(zk_eng_path());
    zk_eng_path_rect(rects.back().get(), {10 * i, 20 * i, 10 * i + 300, 20 * i + 150});
    polys.push_back(Polygon(i, 24));
    ellipses.push_back(zk_eng_path());
    zk_eng_path_ellipse(ellipses.back().get(), {30 * i, 40 * i, 30 * i + 200, 40 * i + 120});
  }
  std::uint64_t calls = 0;
  g_sunk = 0;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      DDI_DrvFillPath(&dev.so, &rects[i]->po, nullptr, &solid->bo, nullptr, 0x0D0D, FP_WINDINGMODE);
      DDI_DrvFillPath(&dev.so, &polys[i]->po, &clip->co, &solid->bo, nullptr, 0x0D0D, FP_ALTERNATEMODE);
      DDI_DrvStrokePath(&dev.so, &polys[i]->po, nullptr, nullptr, &solid->bo, nullptr, &cosmetic, 0x0D0D);
      DDI_DrvStrokePath(&dev.so, &polys[i]->po, nullptr, &identity->xo, &solid->bo, nullptr, &geometric, 0x0D0D);
      DDI_DrvStrokePath(&dev.so, &ellipses[i]->po, nullptr, nullptr, &solid->bo, nullptr, &cosmetic, 0x0D0D);
      calls += 5;
    }
    init_cgs(dev.pdev.get());
  }
  psflush(dev.pdev.get());
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(g_sunk));
}
BENCHMARK(BM_PageOfPathsAndFills);

}  // namespace
