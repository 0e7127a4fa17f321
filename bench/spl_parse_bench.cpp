// Records and ZEKOR bytes per second of a page of paths and fills through the
// spooler side's parser, attribute cache and writer, into a printer that
// discards the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sync.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/spl_parse.h"
#include "spool-gen/testing/kvt_stream.h"

namespace {
std::uint64_t g_sunk = 0;
}  // namespace

// The null printer: this program's WritePrinter only counts, so the stand-in
// spooler's file I/O stays out of the measurement.
BOOL WritePrinter(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten)
{
  g_sunk += cbBuf;
  if (pcWritten) *pcWritten = cbBuf;
  return TRUE;
}

namespace {

// A page as office output draws it: per object a colour, draw mode, a path
// of lines and curves, and every few objects a new line width and a box.
SplStream page(int objects, std::uint64_t* records)
{
  SplStream s;
  std::uint64_t n = 0;
  auto rec = [&](std::uint16_t code, const SplPayload& p = {}) {
    s.rec(code, p);
    ++n;
  };
  for (int i = 0; i < objects; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(i % 3) * 0x40;
    rec(KVT_AM, SplPayload().u8(1).u8(2).u8(4).u8(c).u8(0x20).u8(0x80).u8(0));
    rec(KVT_AK, SplPayload().u8(i % 2 ? 2 : 3));
    if (i % 4 == 0) rec(KVT_AD, SplPayload().u16(static_cast<std::uint32_t>(1 + i % 3)));
    rec(KVT_BA);
    rec(KVT_BB, SplPayload().u16(static_cast<std::uint32_t>(100 + i)).u16(200));
    SplPayload lines;
    lines.u16(8).u32(6);
    for (int k = 0; k < 8; ++k) lines.u16(static_cast<std::uint32_t>(110 + i + k * 7)).u16(static_cast<std::uint32_t>(200 + k * 3));
    rec(KVT_BP, lines);
    SplPayload curves;
    curves.u16(2).u32(6);
    for (int k = 0; k < 6; ++k) curves.f32(150.5f + static_cast<float>(k)).f32(220.25f + static_cast<float>(i));
    rec(KVT_Bu, curves);
    rec(KVT_BC);
    rec(KVT_BD);
    if (i % 5 == 0) rec(KVT_CG, SplPayload().u16(10).u16(10).u16(static_cast<std::uint32_t>(50 + i)).u16(80));
  }
  *records = n;
  return s;
}

void BM_ParsePageOfPathsAndFills(benchmark::State& state)
{
  std::uint64_t records = 0;
  const SplStream stream = page(static_cast<int>(state.range(0)), &records);
  auto* job = new SplJob;
  job->heap = HeapCreate(0, 1, 0);
  job->dataReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  job->consumed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  spl_set_word(job->jobInfo, 0, 0x01020009);
  job->sink = jobData_enable(nullptr);
  jobData_open(job->sink, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(1)), nullptr, 0);
  spl_set_word(job->pageCtrl, SPL_PC_OUTPUT_STATE, SPL_OUTPUT_OPEN);
  qjclcmnt_initQJCLComment(job);
  g_sunk = 0;
  for (auto _ : state) {
    // Each pass is a new page: every attribute is written again.
    cgs_init_atPage(job);
    job->buffer = stream.bytes.data();
    job->remaining = static_cast<LONG>(stream.bytes.size());
    job->bufferTaken = 1;
    while (job->remaining > 0)
      if (!spl_parse_one(job)) state.SkipWithError("the parser stopped");
  }
  _jobData_spool_flush(job->sink);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records * state.iterations()),
                                                   benchmark::Counter::kIsRate);
  state.counters["zekor_bytes/s"] = benchmark::Counter(static_cast<double>(g_sunk), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.bytes.size() * state.iterations()));
  cgs_dispose_atPage(job);
  qjclcmnt_endQJCLComment(job);
  jobData_disable(job->sink);
  HeapDestroy(job->heap);
  CloseHandle(job->dataReady);
  CloseHandle(job->consumed);
  delete job;
}
BENCHMARK(BM_ParsePageOfPathsAndFills)->Arg(200)->Arg(2000);

}  // namespace
