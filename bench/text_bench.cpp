// Glyphs per second through the kernel-mode renderer's DrvTextOut: a page of
// Latin text (DejaVu Sans, 10 points) and a page of Japanese text (IPA
// Gothic, 10.5 points) at 600 dpi, into a printer that discards the bytes;
// each as glyphs drawn inline and as glyphs downloaded into a 1 MiB
// character memory (the first page downloads, later pages show by address).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/font.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_fontcache.h"
#include "render-kernel/kvt_path.h"
#include "render-kernel/kvt_pdev.h"
#include "render-kernel/kvt_text.h"

namespace {
std::uint64_t g_sunk = 0;
}  // namespace

// The null printer: this program's WritePrinter only counts.
BOOL WritePrinter(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten) {
  g_sunk += cbBuf;
  if (pcWritten) *pcWritten = cbBuf;
  return TRUE;
}

namespace {

constexpr const char* kLatinFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kJapaneseFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// A device whose page is open, without device fonts or substitution.
struct Device {
  // On the heap, so the addresses kept in so.dhpdev and writerContext do not depend on where the
  // Device lies.
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  // The PDEV holds only a raw pointer into this vector, so the vector must not be resized after
  // construction.
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  SURFOBJ so{};

  explicit Device(DWORD charMemory) {
    // Must come before the assignments below, which it would otherwise wipe. It also leaves
    // fontCache null when charMemory is 0, the inline case.
    std::memset(pdev.get(), 0, sizeof(PDEV));
    PDEV* p = pdev.get();
    p->signature = p->signatureEnd = KVT_PDEV_SIGNATURE;
    p->job.writerContext = p;
    p->job.printerData = printerData.data();
    p->job.devmode.kvt.dm.dmPrintQuality = 600;
    p->job.devmode.kvt.dm.dmYResolution = 600;
    p->job.devmode.kvt.dm.dmTTOption = 1;  // no substitution
    p->job.pageCtrl.flags = KVT_PC_STARTED | KVT_PC_OPENED | KVT_PC_PHYSICAL | KVT_PC_LOGICAL;
    p->out.hPrinter = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(1));
    psinitbuf(p);
    init_cgs(p);
    if (charMemory > 0) {
      FtsCache* cache = nullptr;
      fts_init(&cache, charMemory);
      p->fontCache = cache;
      p->charMemorySize = charMemory;
    }
    so.dhpdev = reinterpret_cast<DHPDEV>(p);
    so.iType = STYPE_DEVICE;
  }
  // The destructor body runs before the members are destroyed, so pdev is still there to give up
  // its cache.
  ~Device() { fts_release(static_cast<FtsCache*>(pdev->fontCache)); }
};

// The strings are built from the font, so font is declared first: members are destroyed in reverse
// order and the lines go before it. A null font marks a face that could not be loaded.
struct Page {
  std::unique_ptr<ZkFont> font;
  std::vector<std::unique_ptr<ZkString>> lines;
  std::uint64_t glyphs = 0;
};

Page MakePage(const char* file, long double ppem, const std::u16string& line, int lines, LONG pitch) {
  Page page;
  std::string error;
  auto face = zk_font_face_load(file, &error);
  if (face == nullptr) return page;
  page.font = zk_font_realize(face, ppem, 0, {600, 600});
  for (int i = 0; i < lines; ++i) {
    page.lines.push_back(zk_string_build(page.font.get(), line, {300, 400 + pitch * i}, false, 0));
    // Counts UTF-16 units, spaces included. The Latin line has 85, so its 60 lines make 5,100
    // glyphs a page.
    page.glyphs += line.size();
  }
  return page;
}

void RunPage(benchmark::State& state, const Page& page, DWORD charMemory) {
  if (page.font == nullptr) {
    state.SkipWithError("the font is not installed");
    return;
  }
  // A new device for each run means an empty character memory, so every downloaded run pays for
  // its own first page.
  Device dev(charMemory);
  BRUSHOBJ black{0, nullptr, 0};
  std::uint64_t glyphs = 0;
  // Reset after the device is set up, so that only the output of the pages is counted.
  g_sunk = 0;
  for (auto _ : state) {
    for (const auto& s : page.lines) {
      DDI_DrvTextOut(&dev.so, &s->so, &page.font->fo, nullptr, nullptr, nullptr, &black, nullptr, nullptr, 0x0D0D);
    }
    glyphs += page.glyphs;
  }
  // Bytes still held in the device's buffer must reach WritePrinter before g_sunk is read below.
  // The total already spans all iterations, so it is not multiplied by their number.
  psflush(dev.pdev.get());
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(g_sunk));
}

const Page& LatinPage() {
  // Built on the first call and shared by the inline and downloaded benchmarks, so font loading
  // and layout stay out of the timed loop. The size is in pixels per em: 10 x 600 / 72 is about
  // 83.3. The last line starts at y = 400 + 59 x 100 = 6,300.
  static const Page page = MakePage(
      kLatinFace, 10.0L * 600 / 72,
      u"The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.", 60, 100);
  return page;
}

const Page& JapanesePage() {
  // 10.5 points give 87.5 pixels per em, and the wider pitch puts the last of the 45 lines at y =
  // 400 + 44 x 130 = 6,120.
  static const Page page = MakePage(kJapaneseFace, 10.5L * 600 / 72,
                                    u"日本語の文章を印刷します。東京都千代田区丸の内一丁目、漢字とひらがなとカタカナ。", 45,
                                    130);
  return page;
}

// The last argument is the character memory in bytes; 0 creates no cache.
void BM_LatinPageInline(benchmark::State& state) { RunPage(state, LatinPage(), 0); }
void BM_LatinPageDownloaded(benchmark::State& state) { RunPage(state, LatinPage(), 1 << 20); }
void BM_JapanesePageInline(benchmark::State& state) { RunPage(state, JapanesePage(), 0); }
void BM_JapanesePageDownloaded(benchmark::State& state) { RunPage(state, JapanesePage(), 1 << 20); }
BENCHMARK(BM_LatinPageInline);
BENCHMARK(BM_LatinPageDownloaded);
BENCHMARK(BM_JapanesePageInline);
BENCHMARK(BM_JapanesePageDownloaded);

}  // namespace
