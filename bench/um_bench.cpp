// Drawing calls and ZEKOR bytes per second of the user-mode renderer: the same
// page as the kernel-mode renderer's benchmark (kvt_bench), through the
// drawing layer, the command writer, the encoder and the job-data stream,
// into a printer that discards the bytes. Also glyphs per second of a Latin
// and a Japanese page of text through DrvTextOut (glyphs downloaded once into
// the glyph memory, then shown by offset).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/page_of_paths.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/font.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/job/kvt_blocks.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_pdev.h"
#include "render-user/ddi/um_text.h"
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
    setup.glyphMemorySize = 1u << 20;  // the sample model's
    pdev.writer = kvt_createContext(&setup);
    um_AttachGlyphMemory(pdev.writer);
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

// A page of text: 60 lines of 80 characters in a font at 10 points, 600 dpi.
void local_TextPage(benchmark::State& state, const char* fontFile, char16_t first, char16_t count) {
  std::string error;
  auto face = zk_font_face_load(fontFile, &error);
  if (!face) {
    state.SkipWithError(("no font: " + error).c_str());
    return;
  }
  Device dev;
  auto font = zk_font_realize(face, 83, 0, {600, 600});
  std::vector<std::unique_ptr<ZkString>> lines;
  for (int line = 0; line < 60; ++line) {
    std::u16string text;
    for (int i = 0; i < 80; ++i) text += static_cast<char16_t>(first + (line * 7 + i * 13) % count);
    lines.push_back(zk_string_build(font.get(), text, {300, 300 + line * 100}, false, 0));
  }
  BRUSHOBJ black{};
  black.iSolidColor = 0;
  std::uint64_t glyphs = 0;
  g_sunk = 0;
  for (auto _ : state) {
    for (auto& l : lines) {
      um::DDI_DrvTextOut(&dev.so, &l->so, &font->fo, nullptr, nullptr, nullptr, &black, nullptr, nullptr, 0x0D0D);
      glyphs += l->positions.size();
    }
    init_cgs(dev.pdev.writer);  // a new page: the glyph memory starts over
  }
  _jobData_spool_flush(dev.pdev.stream);
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(g_sunk));
}

void BM_LatinTextPage(benchmark::State& state) {
  local_TextPage(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u'!', 94);
}
BENCHMARK(BM_LatinTextPage);

// Hiragana and the first kanji: far more distinct glyphs than a Latin page.
void BM_JapaneseTextPage(benchmark::State& state) {
  local_TextPage(state, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", u'\u3041', 600);
}
BENCHMARK(BM_JapaneseTextPage);

}  // namespace
