// DrvEscape of the older build's renderer with any code, sizes and bytes, before
// and after the document starts: what an application hands over must be
// answered or refused inside the sizes given, and leave a device that still
// ends its document. Codes are mostly taken from the ones the renderers know
// (the private escapes, the outside applications' gate and its direct-image
// pieces), so the fuzzer reaches their readers.
//
// The renderer is linked in and driven through the engine host as a loaded
// one would be; the source builds for the user-mode renderer with
// ZK_FUZZ_NEWER (drvescape_newer_fuzz), whose devmode-access library is
// installed in the driver directory and held loaded.
// Input: byte 0 bit 1 the escape goes after StartDoc, bit 2 a second escape
// follows on the same device (its input half as long); byte 1
// picks the code (below 0xC0: from the table, else bytes 2-5 give it); bytes
// 6-7 the output size (at most 4 KiB); the rest is the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/testing/fuzz_printer.h"
#include "platform/base/byteorder.h"
#include "platform/engine/host.h"
#include "platform/system/module.h"
#include "tools/print-host/print_job.h"
#ifdef ZK_FUZZ_NEWER
#include <dlfcn.h>

#include "core/common/qzlib_lock.h"
#include "render-user/ddi/um_ddi.h"
#include "render-user/ddi/um_process.h"
#else
#include "render-kernel/kvt_ddi.h"
#endif

#ifdef ZK_FUZZ_NEWER
// This program keeps the renderer's eight sections, as the deliverable does.
QZLIB_USE_CRITICAL_SECTIONS(UM_CS_SLOTS, UM_CS_SPIN_COUNT)
#endif

namespace {
constexpr ULONG kCodes[] = {8,      17,     20,     4209,   4210,   4211,   4212,   4216,   0x5001,
                            0x5002, 0x5003, 0x5004, 0x5005, 0x5006, 0x5007, 0x5008, 0x5009, 0x500A,
                            0x500B, 0x5010, 0x5020, 0x5021, 0x5023, 0x5024, 0x5025, 0x5028, 0x5029,
                            0x502A, 0x502B, 0x502C, 0x502D, 0x502E, 0x502F, 0x5030, 0x5031, 0x5100};
constexpr char16_t kPrinter[] = u"ZEKOR Fuzz Printer";
#ifdef ZK_FUZZ_NEWER
constexpr bool kNewer = true;
#else
constexpr bool kNewer = false;
#endif

// The renderer linked into the target, driven through the engine host as a loaded one would be.
ZkEngDriver* driver() {
  static ZkEngDriver* made = [] {
    fuzz_SamplePrinter();
    // The renderers' resource file beside the model, as an installed driver has it.
    std::string driverDir;
    if (!zk_path_to_host(zk_driver_directory(), &driverDir)) std::abort();
    std::filesystem::copy_file(std::filesystem::path(ZK_FUZZ_MODEL_DIR) / "qrvtwjhr.qrs",
                               std::filesystem::path(driverDir) / "qrvtwjhr.qrs",
                               std::filesystem::copy_options::overwrite_existing);
    // The printer's driver file only has to exist: the renderer is linked into this program.
    for (const char* name : {"qrvtwjhk.dll", "qrvtwjim.dll"}) {
      FILE* f = std::fopen((std::filesystem::path(driverDir) / name).c_str(), "wb");
      if (f == nullptr) std::abort();
      std::fputs("linked in", f);
      std::fclose(f);
    }
#ifdef ZK_FUZZ_NEWER
    // The devmode-access library the renderer loads at each device, held loaded: an
    // instrumented library unloaded under the fuzzer takes its coverage counters along.
    const std::filesystem::path access = std::filesystem::path(driverDir) / "libqrvtwjdm.so";
    std::filesystem::copy_file(ZK_FUZZ_DMA_LIB, access, std::filesystem::copy_options::overwrite_existing);
    if (dlopen(access.c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr) std::abort();
    // The renderer's own strings are embedded in this program, whose handle stands for its module.
    um_ProcessAttach(GetModuleHandleW(nullptr));
#else
    // The renderer's own strings are embedded in this program, whose handle stands for its module.
    driver_set_hInstance(GetModuleHandleW(nullptr));
#endif
    auto* d = new ZkEngDriver;
    d->name = kNewer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll";
    d->module = GetModuleHandleW(nullptr);  // the renderer is part of this program
#ifdef ZK_FUZZ_NEWER
    const bool enabled = um_DrvEnableDriver(ZK_ENGINE_VERSION, sizeof d->data, &d->data);
#else
    const bool enabled = kvt_DrvEnableDriver(ZK_ENGINE_VERSION, sizeof d->data, &d->data);
#endif
    if (!enabled || !zk_drv_resolve_table(d->data.pdrvfn, d->data.c, &d->table)) std::abort();
    return d;
  }();
  return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8 || size > (1u << 16)) return 0;
  ZkEngDriver* d = driver();
  const bool started = data[0] & 2, twice = data[0] & 4;
  const ULONG code = data[1] < 0xC0 ? kCodes[data[1] % (sizeof kCodes / sizeof kCodes[0])] : le_get32(data + 2);
  const std::size_t outSize = le_get16(data + 6) & 0x0FFF;
  // Exact copies: a read or write past what was given is seen.
  const std::vector<BYTE> in(data + 8, data + size);
  std::vector<BYTE> out(outSize);
  std::string error;
  auto dev = zk_eng_create_dc(d, kPrinter, zk_print_devmode(kPrinter, "A4", false, 600, kNewer), &error);
  if (!dev) return 0;
  bool inDoc = started && zk_eng_start_doc(dev.get(), u"escape", nullptr, &error);
  zk_eng_escape(dev.get(), code, in, out);
  if (twice) zk_eng_escape(dev.get(), code, std::span<const BYTE>(in).first(in.size() / 2), out);
  if (inDoc) zk_eng_end_doc(dev.get(), true);
  zk_eng_delete_dc(std::move(dev));
  return 0;
}
