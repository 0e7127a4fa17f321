// The spooler host's loading, chunking and job runs.
#include "platform/spoolhost/spoolhost.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/module.h"

#include <algorithm>
#include <thread>

// gen must not hold a loaded module on entry, because it is cleared without a FreeLibrary, and
// windows_name must not view gen->name for the same reason.
bool zk_splhost_load(std::u16string_view windows_name, ZkSplGenerator* gen, std::string* error) {
  *gen = {};
  gen->name.assign(windows_name);
  // Each failure after this point leaves gen empty, so a later zk_splhost_unload on it does
  // nothing.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (gen->module) FreeLibrary(gen->module);
    *gen = {};
    return false;
  };
  gen->module = LoadLibraryW(gen->name.c_str());
  if (!gen->module)
    return fail("cannot load " + u16_to_utf8(windows_name) + " (last error " + std::to_string(GetLastError()) + ")");
  auto bind = [&](const char* name) { return GetProcAddress(gen->module, name); };
  gen->StartDoc = reinterpret_cast<PFN_DrvSplStartDoc>(bind("DrvSplStartDoc"));
  gen->WritePrinter = reinterpret_cast<PFN_DrvSplWritePrinter>(bind("DrvSplWritePrinter"));
  gen->StartPage = reinterpret_cast<PFN_DrvSplStartPage>(bind("DrvSplStartPage"));
  gen->EndPage = reinterpret_cast<PFN_DrvSplEndPage>(bind("DrvSplEndPage"));
  gen->EndDoc = reinterpret_cast<PFN_DrvSplEndDoc>(bind("DrvSplEndDoc"));
  gen->Close = reinterpret_cast<PFN_DrvSplClose>(bind("DrvSplClose"));
  gen->Abort = reinterpret_cast<PFN_DrvSplAbort>(bind("DrvSplAbort"));
  gen->EntryPoint = reinterpret_cast<PFN_DllEntryPoint>(bind("DllEntryPoint"));
  if (!gen->StartDoc || !gen->WritePrinter || !gen->StartPage || !gen->EndPage || !gen->EndDoc || !gen->Close ||
      !gen->Abort) {
    return fail(u16_to_utf8(windows_name) + " lacks a spooler hook");
  }
  // Attach is sent only once all seven hooks are bound, so a library that lacks one is freed
  // without its entry point having run.
  if (gen->EntryPoint && !gen->EntryPoint(reinterpret_cast<HINSTANCE>(gen->module), DLL_PROCESS_ATTACH, nullptr)) {
    return fail(u16_to_utf8(windows_name) + " refused process attach");
  }
  return true;
}

void zk_splhost_unload(ZkSplGenerator* gen) {
  if (!gen || !gen->module) return;
  // Detach must come before FreeLibrary, since the entry point's code lies in the library being
  // freed.
  if (gen->EntryPoint) gen->EntryPoint(reinterpret_cast<HINSTANCE>(gen->module), DLL_PROCESS_DETACH, nullptr);
  FreeLibrary(gen->module);
  *gen = {};
}

// Both ways of cutting end up as a list of offsets that one loop turns into pieces; with no
// offsets the whole input is one piece, and size 0 gives none.
std::vector<std::pair<std::size_t, std::size_t>> zk_splhost_chunks(const ZkSplChunking& chunking, std::size_t size) {
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  std::vector<std::size_t> cuts;
  if (!chunking.cuts.empty()) {
    cuts = chunking.cuts;
  } else if (chunking.fixed) {
    // Size 10 in pieces of 4 cuts at 4 and 8; size 8 cuts at 4 only, so no empty tail follows. A
    // fixed of 0 never gets here, where it would loop without end.
    for (std::size_t at = chunking.fixed; at < size; at += chunking.fixed) cuts.push_back(at);
  }
  std::sort(cuts.begin(), cuts.end());
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    // The sort lets this one test drop duplicates and cuts at or beyond the ends: for size 10, the
    // cuts 0, 3, 3, 7, 10, 12 give (0,3), (3,4) and the tail (7,3).
    if (cut <= from || cut >= size) continue;
    chunks.push_back({from, cut - from});
    from = cut;
  }
  if (from < size) chunks.push_back({from, size - from});
  return chunks;
}

bool zk_splhost_run(const ZkSplGenerator& gen, const ZkSplRun& run, ZkSplResult* result, std::string* error) {
  *result = {};
  auto fail = [&](const std::string& why) {
    if (error) *error = why + " (last error " + std::to_string(GetLastError()) + ")";
    return false;
  };
  if (!gen.module) return fail("no generator");

  // The spooler calls take pointers to writable text, so they get local copies of the run's
  // strings.
  std::u16string printer_name = run.printer;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printer_name.data(), &printer, nullptr)) return fail("cannot open " + u16_to_utf8(run.printer));
  std::u16string document = run.document;
  std::u16string datatype = u"RAW";
  DOC_INFO_1W di{document.data(), nullptr, datatype.data()};
  result->job_id = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&di));
  if (!result->job_id) {
    ClosePrinter(printer);
    return fail("cannot start the output job");
  }

  // The spooler calls a generator's hooks from its own thread, never the application's.
  bool fed_all = false;
  bool run_aborted = false;
  // The thread shares result and the two flags by reference without a lock; that holds because
  // this function reads them only after the join.
  std::thread spooler([&] {
    HANDLE ctx = gen.StartDoc(printer, result->job_id);
    // A refused job leaves started and fed_all false, which sends the output job to AbortPrinter
    // below.
    if (!ctx) return;
    result->started = true;
    gen.StartPage(ctx);
    fed_all = true;
    auto feed = [&](std::span<const BYTE> piece) {
      DWORD written = 0;
      BOOL ok = gen.WritePrinter(ctx, const_cast<BYTE*>(piece.data()), static_cast<DWORD>(piece.size()), &written);
      // The refusing answer is recorded too, so a failed run's writes end with FALSE.
      result->writes.push_back(ok);
      result->written += written;
      if (!ok) fed_all = false;
      return ok != FALSE;
    };
    if (run.next) {
      std::span<const BYTE> piece;
      while (run.next(&piece))
        if (!feed(piece)) break;
    } else {
      for (const auto& [offset, length] : zk_splhost_chunks(run.chunking, run.bytes.size()))
        if (!feed(run.bytes.subspan(offset, length))) break;
    }
    gen.EndPage(ctx);
    // Asked only after the last piece, when the source knows how its input ended.
    if (run.next && run.aborted && run.aborted()) run_aborted = true;
    if (run.abort || run_aborted || !fed_all) {
      gen.Abort(ctx);
    } else {
      gen.EndDoc(ctx);
    }
    // Close follows EndDoc and Abort alike, so a context that StartDoc gave is closed on both
    // paths.
    gen.Close(ctx);
  });
  spooler.join();

  const bool abort = run.abort || run_aborted;
  // The output job is ended only if the generator took everything and nobody gave the job up;
  // otherwise it is aborted.
  bool ended = result->started && fed_all && !abort ? EndDocPrinter(printer) : AbortPrinter(printer);
  ClosePrinter(printer);
  // The run's jobs: its output job and whatever the generator started after it (ids only grow).
  for (const ZkSplJob& job : zk_spl_jobs(run.printer, result->job_id)) result->jobs.push_back(job);
  // Only a failed EndDocPrinter is an error here; an aborted run still returns true, and the
  // caller reads the outcome from result.
  if (!ended && result->started && fed_all && !abort) return fail("cannot end the output job");
  return true;
}
