// The job header through the driver's own services: the built sample model's
// device description with bytes of the input laid over it (its command
// records, conditions, printer information and library names), read by the
// real reader, the settings taken from a devmode the input also changes, the
// command library loaded through the module loader. Whatever the description
// and the settings say, the build ends with a length or an error code, never
// writes past its buffer, and leaves no library loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/jobheader/qjcl_header.h"
#include "core/testing/fuzz_printer.h"
#include "platform/system/module.h"

#ifndef ZK_FUZZ_LIB_DIR
#define ZK_FUZZ_LIB_DIR "lib"
#endif

namespace {

struct Model {
  std::string driverDir;                // host path
  std::vector<std::uint8_t> main;       // the sample model's bytes
};

const Model& model() {
  static const Model* made = [] {
    namespace fs = std::filesystem;
    fuzz_SamplePrinter();  // the root, the model's files and a printer
    auto* m = new Model;
    if (!zk_path_to_host(zk_driver_directory(), &m->driverDir)) std::abort();
    std::error_code ec;
    fs::create_symlink(fs::path(ZK_FUZZ_LIB_DIR) / "libqrvzdocm.so", fs::path(m->driverDir) / "libqrvzdocm.so", ec);
    std::ifstream in(m->driverDir + "/QRVTWJ00.DDD", std::ios::binary);
    m->main.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (m->main.empty()) std::abort();
    return m;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Model& m = model();
  const FuzzPrinter& p = fuzz_SamplePrinter();
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t capacity = static_cast<std::size_t>(data[1]) * 8;
  // Then 4-byte changes: a 23-bit offset into the device description, or with
  // the top bit set into the devmode, and the byte to put there.
  std::vector<std::uint8_t> image = m.main;
  std::vector<BYTE> devmode = p.devmode, printerData = p.printerData;
  for (std::size_t i = 2; i + 4 <= size; i += 4) {
    const std::uint32_t at = data[i] | (data[i + 1] << 8) | (static_cast<std::uint32_t>(data[i + 2]) << 16);
    const bool toDevmode = (at & 0x800000) != 0;
    const std::size_t off = at & 0x7FFFFF;
    if (toDevmode) {
      if (off < devmode.size()) devmode[off] = data[i + 3];
    } else if (off < image.size()) {
      image[off] = data[i + 3];
    }
  }
  {
    std::ofstream out(m.driverDir + "/FUZZ.DDD", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  DddFile main{}, companion{};
  const std::u16string path = zk_driver_directory() + u"\\FUZZ.DDD";
  if (ddd_OpenFile(reinterpret_cast<LPCWSTR>(path.c_str()), 0, &main, &companion) != DDD_OK) return 0;

  QjclDevice device{&main, &companion, nullptr};
  QjclJobContext ctx;
  ctx.devmode = devmode.data();
  ctx.printerData = printerData.data();
  ctx.builtinOn = flags & 1;
  ctx.bktpValue = static_cast<WORD>(flags >> 4);
  const std::u16string doc = u"Doc \"name\"\r\n@PJL";
  ctx.documentName = (flags & 2) ? doc.c_str() : nullptr;
  std::vector<char> buf(capacity + 32, '#');
  const int n = qjcl_getQJCLCommandsHead(device, &ctx, buf.data(), capacity);
  for (std::size_t i = capacity; i < buf.size(); ++i)
    if (buf[i] != '#') std::abort();
  if (n > 0 && static_cast<std::size_t>(n) >= capacity) std::abort();
  if (n >= 0 && ctx.bktpOffset != 0 && ctx.bktpOffset >= static_cast<DWORD>(n)) std::abort();
  std::vector<char> tail(capacity + 32, '#');
  const int t = qjcl_getQJCLCommandsTail(device, tail.data(), capacity);
  for (std::size_t i = capacity; i < tail.size(); ++i)
    if (tail[i] != '#') std::abort();
  if (t > 0 && static_cast<std::size_t>(t) >= capacity) std::abort();
  // The builder unloads the library it loaded.
  if (GetModuleHandleW(u"qrvzdocm.dll") != nullptr) std::abort();
  ddd_CloseFile(&main, &companion);
  return 0;
}
