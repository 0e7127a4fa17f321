// Profile files are outside bytes: every read of a file of any content must
// stay inside its buffers and keep the double-terminated list form.
#include "platform/base/unicode.h"
#include "platform/system/profile.h"
#include "platform/system/sysroot.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
// A returned list ends in two terminators: either the whole list fitted, or it
// was cut and the count is the buffer size less two.
bool list_ok(const WCHAR* b, DWORD n, DWORD cap) {
  if (n > cap - 1 || b[n] != 0) return false;
  return n == 0 || b[n - 1] == 0 || (n == cap - 2 && b[n + 1] == 0);
}

std::string setup() {
  std::string root = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zk-profile-fuzz-XXXXXX";
  if (!mkdtemp(root.data())) std::abort();
  setenv("ZEKOR_SYSROOT", root.c_str(), 1);
  zk_platform_reset();
  std::string host;
  zk_path_to_host(u"C:\\f.ini", &host);
  return host;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string host = setup();
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  WCHAR names[64], section[64], value[16];
  DWORD n = GetPrivateProfileSectionNamesW(names, 64, u"C:\\f.ini");
  if (!list_ok(names, n, 64)) std::abort();
  const WCHAR* first = names[0] ? names : u"S";
  n = GetPrivateProfileSectionW(first, section, 64, u"C:\\f.ini");
  if (!list_ok(section, n, 64)) std::abort();
  const WCHAR* key = section[0] ? section : u"k";
  std::u16string k(u16_view(key));
  k = k.substr(0, k.find(u'='));
  n = GetPrivateProfileStringW(first, k.c_str(), u"d", value, 16, u"C:\\f.ini");
  if (n > 15 || value[n] != 0) std::abort();
  GetPrivateProfileIntW(first, k.c_str(), 7, u"C:\\f.ini");
  return 0;
}
