#include "platform/testing/printer_fixture.h"

#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/sysroot.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string zk_test_build_lib_dir() {
  const char* build = std::getenv("ZK_BUILD_DIR");
  // A variable that is set but empty counts as unset, so the result is never a bare "/lib".
  return build && *build ? std::string(build) + "/lib" : std::string();
}

bool zk_test_link_library(const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string lib_dir = zk_test_build_lib_dir();
  if (lib_dir.empty()) return fail("ZK_BUILD_DIR is not set");
  std::string host_dir;
  if (!zk_path_to_host(zk_driver_directory(), &host_dir)) return fail("driver directory does not map");
  std::error_code ec;
  fs::create_directories(host_dir, ec);
  std::string so = "lib" + name + ".so";
  fs::path target = fs::path(lib_dir) / so;
  // A symlink can be made to a missing target, so without this check the mistake would show only
  // when the library is loaded.
  if (!fs::exists(target)) return fail("no built library " + target.string());
  fs::path link = fs::path(host_dir) / so;
  // create_symlink fails if the name exists, so a link from an earlier install goes first. Having
  // nothing to remove is no error.
  fs::remove(link, ec);
  fs::create_symlink(target, link, ec);
  if (ec) return fail("cannot link " + link.string() + ": " + ec.message());
  return true;
}

bool zk_test_install_printer(const ZkTestPrinter& printer, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::u16string driver_dir = zk_driver_directory();
  std::string host_dir;
  if (!zk_path_to_host(driver_dir, &host_dir)) return fail("driver directory does not map");
  std::error_code ec;
  fs::create_directories(host_dir, ec);

  std::vector<std::string> files;
  if (!printer.data_file.empty()) files.push_back(printer.data_file);
  files.insert(files.end(), printer.extra_files.begin(), printer.extra_files.end());
  files.insert(files.end(), printer.dependent_files.begin(), printer.dependent_files.end());
  for (const auto& file : files) {
    // Only the file name is kept: /a/b/x.ddd lands as x.ddd in the driver directory.
    fs::copy_file(file, fs::path(host_dir) / fs::path(file).filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy " + file + ": " + ec.message());
  }
  for (const auto& name : printer.libraries)
    if (!zk_test_link_library(name, error)) return false;

  std::u16string data_file = printer.data_file.empty()
                                 ? std::u16string()
                                 : driver_dir + u"\\" + utf8_to_u16(fs::path(printer.data_file).filename().string());
  std::u16string driver_path = driver_dir + u"\\" + printer.driver_library;
  std::u16string config_path = driver_dir + u"\\" + printer.config_library;
  std::u16string driver_name = printer.driver_name;
  std::u16string environment = printer.environment;
  // A list of strings in one buffer: each path ends with a null and one more null ends the list,
  // as in path1, null, path2, null, null.
  std::u16string dependent;
  for (const auto& file : printer.dependent_files) {
    dependent += driver_dir + u"\\" + utf8_to_u16(fs::path(file).filename().string());
    dependent.push_back(u'\0');
  }
  dependent.push_back(u'\0');
  DRIVER_INFO_3W di{ZK_SPL_DRIVER_VERSION, driver_name.data(), environment.data(), driver_path.data(),
                    data_file.data(), config_path.data(), nullptr, dependent.data(), nullptr, nullptr};
  // The level 2 record has the same leading fields as level 3, so one structure serves both; level
  // 3 is needed only to pass the dependent files.
  if (!AddPrinterDriverW(nullptr, printer.dependent_files.empty() ? 2 : 3, reinterpret_cast<LPBYTE>(&di)))
    return fail("AddPrinterDriverW failed with " + std::to_string(GetLastError()));

  // The record takes writable pointers, so they point into local copies that outlive the call.
  std::u16string name = printer.name, port = printer.port;
  PRINTER_INFO_2W pi{};
  pi.pPrinterName = name.data();
  pi.pPortName = port.data();
  pi.pDriverName = driver_name.data();
  pi.Attributes = printer.attributes;
  std::vector<BYTE> devmode = printer.devmode;
  pi.pDevMode = devmode.empty() ? nullptr : reinterpret_cast<LPDEVMODEW>(devmode.data());
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
  if (!h) return fail("AddPrinterW failed with " + std::to_string(GetLastError()));
  // Closes only the handle; the printer stays installed.
  ClosePrinter(h);
  return true;
}
