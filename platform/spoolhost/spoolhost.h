// The spooler host: loads a spooler-side generator by its Windows name and
// hands it one job's bytes as the spooler would.
//
// A run opens the printer and starts the output job (StartDocPrinterW, the
// document name, data type "RAW"), then on a thread of its own calls
// DrvSplStartDoc(printer, job id), DrvSplStartPage, DrvSplWritePrinter for
// each chunk of the bytes, DrvSplEndPage, DrvSplEndDoc and DrvSplClose (or
// DrvSplAbort and DrvSplClose), and ends the output job. DllEntryPoint gets
// process attach after loading and process detach before unloading.
// Every spooler job opened on the printer during the run is reported apart,
// with its document name and data type: the output job first, then any job
// the generator opened itself (second fax destinations, marked outputs).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/spooler/spooler.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using PFN_DrvSplStartDoc = HANDLE (*)(HANDLE hPrinter, DWORD JobId);
using PFN_DrvSplWritePrinter = BOOL (*)(HANDLE hDriver, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
using PFN_DrvSplStartPage = BOOL (*)(HANDLE hDriver);
using PFN_DrvSplEndPage = BOOL (*)(HANDLE hDriver);
using PFN_DrvSplEndDoc = void (*)(HANDLE hDriver);
using PFN_DrvSplClose = void (*)(HANDLE hDriver);
using PFN_DrvSplAbort = void (*)(HANDLE hDriver);
using PFN_DllEntryPoint = BOOL (*)(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

struct ZkSplGenerator {
  std::u16string name;
  HMODULE module = nullptr;
  PFN_DrvSplStartDoc StartDoc = nullptr;
  PFN_DrvSplWritePrinter WritePrinter = nullptr;
  PFN_DrvSplStartPage StartPage = nullptr;
  PFN_DrvSplEndPage EndPage = nullptr;
  PFN_DrvSplEndDoc EndDoc = nullptr;
  PFN_DrvSplClose Close = nullptr;
  PFN_DrvSplAbort Abort = nullptr;
  PFN_DllEntryPoint EntryPoint = nullptr;
};

// Loads the library and binds its seven hooks (all required) and its
// DllEntryPoint (optional); false with a reason in *error.
bool zk_splhost_load(std::u16string_view windows_name, ZkSplGenerator* gen, std::string* error);
void zk_splhost_unload(ZkSplGenerator* gen);

// How the bytes are cut into DrvSplWritePrinter calls: at the given offsets
// when cuts is not empty, else in pieces of `fixed` bytes, else whole.
struct ZkSplChunking {
  std::size_t fixed = 0;
  std::vector<std::size_t> cuts;
};
// The pieces a chunking makes of size bytes (offset, length), none empty.
std::vector<std::pair<std::size_t, std::size_t>> zk_splhost_chunks(const ZkSplChunking& chunking, std::size_t size);

struct ZkSplRun {
  std::u16string printer;
  std::u16string document;
  std::span<const BYTE> bytes;
  ZkSplChunking chunking;
  bool abort = false;  // DrvSplAbort after feeding instead of DrvSplEndDoc
  // A job still being spooled: when set, the pieces come from next as they
  // arrive instead of from bytes (false: no more; a piece stays valid until
  // the next call), and aborted, asked once the input ended, says whether
  // the job was given up while it spooled.
  std::function<bool(std::span<const BYTE>*)> next;
  std::function<bool()> aborted;
};

struct ZkSplResult {
  bool started = false;        // DrvSplStartDoc gave a job context
  std::vector<BOOL> writes;    // each DrvSplWritePrinter answer, until the first failure
  std::uint64_t written = 0;   // bytes the generator reported taken
  DWORD job_id = 0;            // the output job
  std::vector<ZkSplJob> jobs;  // every job started on the printer during the run
};

// Runs one job; false with a reason in *error when the printer or the
// output job cannot be had. A generator that refuses the job or a write is
// reported in *result, not as an error.
bool zk_splhost_run(const ZkSplGenerator& gen, const ZkSplRun& run, ZkSplResult* result, std::string* error);
