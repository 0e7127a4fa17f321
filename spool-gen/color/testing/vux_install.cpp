// Installing the colour module's stand-in.
#include "spool-gen/color/testing/vux_install.h"

#include <filesystem>
#include <fstream>

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"

namespace {

// Puts a test build of the colour module where the driver looks for it, and lets tests steer it
// and read what it was asked. The registry key below carries the switches to the module, and a log
// file in the driver directory brings its calls back. Installing rewrites both switches and
// empties the log, so refusals have to be set after it and before the run.
constexpr WCHAR kKey[] = u"SOFTWARE\\ZekorTest\\ColourModule";
namespace fs = std::filesystem;

void SetString(const WCHAR* name, const std::u16string& value) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS) {
    return;
  }
  // REG_SZ data is stored with its terminator: 11 characters take (11 + 1) x 2 = 24 bytes.
  RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(k);
}

std::string LogPath() {
  std::string host;
  zk_path_to_host(zk_driver_directory() + u"\\vux_standin.log", &host);
  return host;
}

}  // namespace

bool zk_test_install_colour_module(const std::string& built, bool dataFile, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string dir;
  if (!zk_path_to_host(zk_driver_directory(), &dir)) return fail("no driver directory");
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path lib = fs::path(zk_test_build_lib_dir()) / ("lib" + built + ".so");
  if (!fs::exists(lib)) return fail(lib.string() + " is not built");
  // create_symlink fails when the name exists, so a link from an earlier install goes first.
  fs::remove(fs::path(dir) / "QRVZVUX.DLL", ec);
  fs::create_symlink(lib, fs::path(dir) / "QRVZVUX.DLL", ec);
  if (ec) return fail("cannot link " + lib.string());
  if (dataFile) {
    std::ofstream(fs::path(dir) / "QRVTWJCM.DAT") << "colour module data\n";
  } else {
    fs::remove(fs::path(dir) / "QRVTWJCM.DAT", ec);
  }
  SetString(u"Log", zk_driver_directory() + u"\\vux_standin.log");
  SetString(u"Refuse", u"");
  zk_test_colour_module_clear_log();
  return true;
}

void zk_test_colour_module_refuse(const std::u16string& entries) { SetString(u"Refuse", entries); }

std::vector<std::string> zk_test_colour_module_calls() {
  std::vector<std::string> lines;
  std::ifstream in(LogPath());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Opening with trunc empties or creates the file, and the temporary stream closes it at once.
void zk_test_colour_module_clear_log() { std::ofstream(LogPath(), std::ios::trunc); }
