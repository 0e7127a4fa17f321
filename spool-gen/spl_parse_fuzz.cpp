// Arbitrary record streams through the spooler hooks: a job on a printer of
// the sample model, the input cut into two writes, then the end of the job.
// The model's bitmap compressor is the stand-in, so a job that asks for it
// compresses its downloaded glyphs.
// Nothing may read or write outside its buffers, whatever the stream holds.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/reset.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/testing/kvt_stream.h"

namespace {

std::u16string g_printer = u"ZEKOR Fuzz Printer";
HANDLE g_handle = nullptr;

bool local_setup()
{
  std::string templ = (std::filesystem::temp_directory_path() / "zk-spl-fuzz-XXXXXX").string();
  if (!mkdtemp(templ.data())) return false;
  setenv("ZEKOR_SYSROOT", templ.c_str(), 1);
  zk_platform_reset();
  std::string error;
  if (!spl_test_install_model(g_printer, ZK_FUZZ_MODEL_DIR, &error)) return false;
  std::string drivers;
  if (!zk_path_to_host(zk_driver_directory(), &drivers)) return false;
  std::error_code ec;
  std::filesystem::create_symlink(ZK_FUZZ_COMPRESSOR, std::filesystem::path(drivers) / "libQRVZCMP.so", ec);
  if (ec) return false;
  // Held loaded for the whole run: the fuzzer keeps reading the coverage
  // counters of every library it has seen, so one must never be unmapped
  // when a job frees its compressor.
  if (!dlopen(ZK_FUZZ_COMPRESSOR, RTLD_NOW)) return false;
  return OpenPrinterW(g_printer.data(), &g_handle, nullptr) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool ready = local_setup();
  if (!ready) std::abort();
  std::u16string doc = u"fuzz", type = u"RAW";
  DOC_INFO_1W info{doc.data(), nullptr, type.data()};
  const DWORD job = StartDocPrinterW(g_handle, 1, reinterpret_cast<LPBYTE>(&info));
  HANDLE ctx = DDI_DrvSplStartDoc(g_handle, job);
  if (!ctx) std::abort();
  const std::size_t half = size / 2;
  DWORD written = 0;
  if (DDI_DrvSplWritePrinter(ctx, const_cast<std::uint8_t*>(data), static_cast<DWORD>(half), &written))
    DDI_DrvSplWritePrinter(ctx, const_cast<std::uint8_t*>(data + half), static_cast<DWORD>(size - half), &written);
  DDI_DrvSplStartPage(ctx);
  DDI_DrvSplEndDoc(ctx);
  DDI_DrvSplClose(ctx);
  EndDocPrinter(g_handle);
  zk_spl_purge_jobs(g_printer);
  return 0;
}
