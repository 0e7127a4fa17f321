/*
 * Gives a test its own ZEKOR_SYSROOT directory. The constructor saves the old variable, creates
 * the directory, points the variable at it and resets the platform state; the destructor undoes
 * this in reverse order.
 */
#include "platform/testing/temp_sysroot.h"

#include "platform/system/sysroot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

TempSysroot::TempSysroot() {
  const char* prev = std::getenv("ZEKOR_SYSROOT");
  if (prev) {
    had_previous_ = true;
    previous_ = prev;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zk-sysroot-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("TempSysroot: cannot create " + pattern);
  root_ = pattern;
  setenv("ZEKOR_SYSROOT", root_.c_str(), 1);
  zk_platform_reset();
}

TempSysroot::~TempSysroot() {
  // State is dropped before the files under it are deleted.
  zk_platform_reset();
  if (had_previous_) setenv("ZEKOR_SYSROOT", previous_.c_str(), 1);
  else unsetenv("ZEKOR_SYSROOT");
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

std::string TempSysroot::host(std::u16string_view windows_path) const {
  std::string out;
  zk_path_to_host(windows_path, &out);
  return out;
}

bool TempSysroot::write_file(std::u16string_view windows_path, std::string_view bytes) const {
  std::string path = host(windows_path);
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
