// Windows paths come from device descriptions, settings and applications: any
// path either fails to map or maps to a host path under the root, on a drive
// directory, with no "." or ".." component and no empty one.
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string setup() {
  std::string root = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zk-path-fuzz-XXXXXX";
  if (!mkdtemp(root.data())) std::abort();
  setenv("ZEKOR_SYSROOT", root.c_str(), 1);
  zk_platform_reset();
  if (zk_sysroot() != root) std::abort();
  return root;
}

void check_host(const std::string& root, const std::string& host) {
  if (host.compare(0, root.size() + 1, root + "/") != 0) std::abort();
  std::string rest = host.substr(root.size() + 1);
  if (rest.empty() || rest[0] < 'a' || rest[0] > 'z' || (rest.size() > 1 && rest[1] != '/')) std::abort();
  for (std::size_t i = 1; i < rest.size();) {
    std::size_t next = rest.find('/', i + 1);
    if (next == std::string::npos) next = rest.size();
    std::string part = rest.substr(i + 1, next - i - 1);
    if (part.empty() || part == "." || part == "..") std::abort();
    i = next;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string root = setup();
  // Bytes 0x00-0x7F stand for themselves; others pick from the characters
  // that matter to paths, so that separators, dots and drives meet often.
  static const char16_t kPick[] = u"\\/.:?*\"<>|CcDdUNunc \xFF0E\xFF3C\xD800\xDC00";
  std::u16string path;
  for (std::size_t i = 0; i < size; ++i)
    path += data[i] < 0x80 ? static_cast<char16_t>(data[i]) : kPick[data[i] % (sizeof kPick / 2 - 1)];
  std::string host;
  DWORD error = 0;
  for (bool wildcards : {false, true}) {
    if (!zk_path_to_host(path, &host, &error, wildcards)) {
      if (error == 0) std::abort();  // a failure always says why
      continue;
    }
    check_host(root, host);
    std::u16string back;
    if (!zk_path_from_host(host, &back)) std::abort();
    std::string again;
    if (!zk_path_to_host(back, &again, &error, true)) std::abort();
    check_host(root, again);
  }
  zk_path_full(path);
  return 0;
}
