// Profile writes over files of any content: a write either fails or leaves
// a file whose key reads back as written and whose other sections remain, and
// the readers keep their list forms afterwards.
#include "platform/base/unicode.h"
#include "platform/system/profile.h"
#include "platform/system/sysroot.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr const char16_t* kFile = u"C:\\w.ini";

std::string setup() {
  std::string root = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zk-profile-write-fuzz-XXXXXX";
  if (!mkdtemp(root.data())) std::abort();
  setenv("ZEKOR_SYSROOT", root.c_str(), 1);
  zk_platform_reset();
  std::string host;
  if (!zk_path_to_host(kFile, &host)) std::abort();
  return host;
}

// A short printable text from the input: what names and values hold.
std::u16string text(const std::uint8_t*& p, const std::uint8_t* end) {
  std::u16string s;
  std::size_t n = p < end ? *p++ % 12 : 0;
  for (; n > 0 && p < end; --n) s += static_cast<char16_t>(0x20 + *p++ % 0x5F);
  return s;
}

std::u16string trimmed(std::u16string s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.erase(0, 1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.pop_back();
  return s;
}

std::vector<std::u16string> sections() {
  std::vector<WCHAR> buf(65536);
  GetPrivateProfileSectionNamesW(buf.data(), static_cast<DWORD>(buf.size()), kFile);
  std::vector<std::u16string> out;
  for (const WCHAR* q = buf.data(); *q; q += u16_len(q) + 1) out.emplace_back(q);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string host = setup();
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const std::uint8_t mode = p < end ? *p++ : 0;
  std::u16string app = text(p, end), key = text(p, end), value = text(p, end);
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(p), end - p);
  }
  const std::vector<std::u16string> before = sections();
  const bool with_key = !(mode & 1), with_value = !(mode & 2);
  if (!WritePrivateProfileStringW(app.c_str(), with_key ? key.c_str() : nullptr, with_value ? value.c_str() : nullptr,
                                  kFile))
    return 0;
  const std::vector<std::u16string> after = sections();
  auto same = [](const std::u16string& a, const std::u16string& b) { return u16_ieq(a, b); };
  for (const auto& s : before) {
    if (same(s, trimmed(app))) continue;
    if (std::find_if(after.begin(), after.end(), [&](const std::u16string& t) { return same(s, t); }) == after.end())
      std::abort();  // another section was lost
  }
  if (with_key && with_value) {
    WCHAR got[64];
    GetPrivateProfileStringW(app.c_str(), key.c_str(), u"\x1", got, 64, kFile);
    std::u16string v = trimmed(value);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (std::u16string(got) != v) std::abort();  // the value written does not read back
  }
  return 0;
}
