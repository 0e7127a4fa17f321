// Any bytes as the job-owner tool's output buffer. An accepted output gives
// three values that each fit their field and came from strings ending inside
// the buffer; a refused one leaves the values as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource_file.h"
#include "platform/system/sysroot.h"
#include "ui-pages/jobacct/vrk_tool.h"

namespace {

std::string& local_Root() {
  static std::string root;
  return root;
}

bool local_Write(const std::u16string& path, const std::map<UINT, std::u16string>& strings) {
  std::string host;
  if (!zk_path_to_host(path, &host)) return false;
  const std::vector<std::uint8_t> bytes = zk_res_build(strings);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A system root of its own with the character tables the values are checked
// against, as the driver's resource file holds them, announced through a
// stand-in driver module.
bool local_Setup() {
  static const bool ready = [] {
    namespace fs = std::filesystem;
    std::string& root = local_Root();
    root = (fs::temp_directory_path() / "zk-fuzz-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr) return false;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(local_Root(), ec);
    });
    setenv("ZEKOR_SYSROOT", root.c_str(), 1);
    const std::u16string dir = zk_driver_directory();
    std::string host;
    if (!zk_path_to_host(dir, &host)) return false;
    fs::create_directories(host);
    const std::u16string resources = dir + u"\\zkvrkres.qrs", driver = dir + u"\\zkvrkdrv.qrs";
    if (!local_Write(resources, {{9235, u"30, 39, 41, 5A, 61, 7A"},
                                 {9220, u"20, 2F, 3A, 40, 5B, 60, 7B, 7E"},
                                 {9221, u"A1, DF"},
                                 {9222, u"81, 40, 9F, FC, E0, 40, EF, FC"},
                                 {9233, u"82, 4F, 82, 58"}}) ||
        !local_Write(driver, {{QZLIB_IDS_RESOURCE_FILE, u"zkvrkres.qrs"}}))
      return false;
    HINSTANCE module = LoadLibraryExW(driver.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return false;
    driver_set_hInstance(module);
    return true;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!local_Setup()) std::abort();
  if (size > 4 * VRK_TOOL_OUTPUT_BYTES) return 0;
  std::u16string values[VRK_TOOL_ITEMS] = {u"\x1", u"\x1", u"\x1"};
  const bool ok = vrk_ParseToolOutput(reinterpret_cast<const char*>(data), size, values);
  for (int k = 0; k < VRK_TOOL_ITEMS; ++k) {
    if (!ok && values[k] != u"\x1") std::abort();
    if (ok && values[k].size() > kVrkToolItems[k].maxChars) std::abort();
  }
  return 0;
}
