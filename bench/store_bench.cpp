// Page-store bytes per second: a 100-page collated job's pages written into
// the store with their page commands as blocks, then read back twice (two
// copies) into a printer that discards the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/spooler/spooler.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/pagestore.h"

namespace {
std::uint64_t g_sunk = 0;
}  // namespace

// The null printer: this program's WritePrinter only counts.
BOOL WritePrinter(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten)
{
  g_sunk += cbBuf;
  if (pcWritten) *pcWritten = cbBuf;
  return TRUE;
}

namespace {

// Both benchmarks abort on a failed store call instead of skipping, so a reported speed covers
// pages that were all stored and opened.
constexpr int kPages = 100;
constexpr std::uint32_t kPageBytes = 64 * 1024;
constexpr std::uint32_t kPiece = 400;  // the size of a typical drawing command run

// Runs during static initialisation, before the benchmarks start. mkdtemp replaces the X's inside
// dir itself, so setenv must come after it to pass on the finished name. A false result makes both
// benchmarks abort.
bool g_ready = [] {
  std::string dir = (std::filesystem::temp_directory_path() / "zk-store-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return false;
  setenv("ZEKOR_SYSROOT", dir.c_str(), 1);
  zk_platform_reset();
  return true;
}();

JobData* open_sink()
{
  JobData* sink = jobData_enable(nullptr);
  // The handle 1 is just a non-null value; this program's WritePrinter ignores it.
  if (!sink || jobData_open(sink, reinterpret_cast<HANDLE>(1), nullptr, 0) != 0) std::abort();
  return sink;
}

// Needs a sink fresh from open_sink. It leaves the page store in use, so the caller can replay the
// pages before calling jobData_page_endToUse and then jobData_disable.
void store_pages(JobData* sink, const std::vector<std::uint8_t>& bytes)
{
  std::uint8_t params[60] = {};
  if (jobData_page_startToUse(sink, 0, 116, 80) != 0) std::abort();
  for (int page = 0; page < kPages; ++page) {
    if (jobData_page_startToStore(sink, static_cast<std::uint32_t>(page)) != 0) std::abort();
    jobData_page_writeCmdBlock(sink, CMDBLOCK_STARTPAGE, 60, params);
    jobData_page_writeCmdBlock(sink, CMDBLOCK_SETCOORDINATE, 28, params);
    // 65,536 is not a multiple of 400: the 164th and last write starts at 65,200 and ends at
    // 65,600, which is why page_bytes makes the buffer one piece longer than a page.
    for (std::uint32_t at = 0; at < kPageBytes; at += kPiece) jobData_spool_write(sink, kPiece, bytes.data() + at);
    jobData_page_writeCmdBlock(sink, CMDBLOCK_SHOWPAGE, 0, nullptr);
    jobData_page_writeCmdBlock(sink, CMDBLOCK_ENDPAGE, 0, nullptr);
    if (jobData_page_endToStore(sink) != 0) std::abort();
  }
}

void replay_pages(JobData* sink)
{
  std::uint8_t piece[1024];
  std::uint8_t params[60];
  for (int page = 0; page < kPages; ++page) {
    if (jobData_page_startToRead(sink, static_cast<std::uint32_t>(page)) != 0) std::abort();
    for (;;) {
      int n;
      // Drawing bytes come in pieces of up to 1,024 until the next command block, where the result
      // is no longer positive. The block is then read and dropped, and a failed header read ends
      // the page. params holds 60 bytes, the longest parameter block store_pages writes.
      while ((n = jobData_page_readToNextCmdBlock(sink, sizeof piece, piece)) > 0)
        jobData_spool_write(sink, static_cast<std::uint32_t>(n), piece);
      CmdBlockHeader h{};
      if (jobData_page_readCmdBlockHeader(sink, &h) != 0) break;
      jobData_page_readCmdBlockParam(sink, h.length, params);
    }
  }
}

std::vector<std::uint8_t> page_bytes()
{
  std::vector<std::uint8_t> v(kPageBytes + kPiece);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 131);
  return v;
}

void BM_StoreWrite(benchmark::State& state)
{
  if (!g_ready) std::abort();
  const auto bytes = page_bytes();
  for (auto _ : state) {
    // Opening and disabling the sink lie inside the timed loop, so their cost counts towards the
    // write speed.
    JobData* sink = open_sink();
    store_pages(sink, bytes);
    jobData_page_endToUse(sink);
    jobData_disable(sink);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPages * kPageBytes);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMillisecond);

// Two collated copies of the stored job.
void BM_StoreReplayTwoCopies(benchmark::State& state)
{
  if (!g_ready) std::abort();
  const auto bytes = page_bytes();
  JobData* sink = open_sink();
  // Stored once, outside the timed loop; every iteration reads the same pages again.
  store_pages(sink, bytes);
  for (auto _ : state) {
    replay_pages(sink);
    replay_pages(sink);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kPages * kPageBytes);
  jobData_page_endToUse(sink);
  jobData_disable(sink);
}
BENCHMARK(BM_StoreReplayTwoCopies)->Unit(benchmark::kMillisecond);

}  // namespace
