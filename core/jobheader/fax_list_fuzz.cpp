// Fax destination lists from outside memory: the copy must refuse what its
// size does not cover, and every entry it accepts must form a line (or fail)
// without reading or writing out of bounds. A line that is formed is one line
// of the header: it ends in CR LF and holds no other; its groups are closed,
// none inside another; in PJL framing its value is one quoted string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/jobheader/fax_address.h"

namespace {

// Turns the input into a list most of the time, so that the fuzzer reaches
// the entries: byte 0 chooses 0-3 entries (bit 7: keep the input's own tag,
// count and length), the rest is laid over the entries from their start.
std::vector<std::uint8_t> shape(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || (data[0] & 0x80)) return std::vector<std::uint8_t>(data, data + size);
  const std::size_t n = data[0] % 4;
  std::vector<std::uint8_t> list(FAX_HEADER_BYTES + n * FAX_ENTRY_BYTES, 0);
  static const char16_t tag[8] = u"TFAX001";
  std::memcpy(list.data(), tag, sizeof tag);
  const WORD count = static_cast<WORD>(n);
  std::memcpy(list.data() + 16, &count, sizeof count);
  std::size_t rest = size - 1;
  std::size_t at = n == 0 ? 18 : FAX_HEADER_BYTES;
  if (rest > list.size() - at) rest = list.size() - at;
  std::memcpy(list.data() + at, data + 1, rest);
  return list;
}

// Aborts unless buf[0, len) is one well-formed fax number line.
void checkLine(const char* buf, int len, bool pjl) {
  if (len < 2 || buf[len - 2] != '\r' || buf[len - 1] != '\n') std::abort();
  const std::string body(buf, static_cast<std::size_t>(len - 2));
  int depth = 0;
  for (char c : body) {
    if (c == '\r' || c == '\n' || c == '\0') std::abort();
    if (c == '{' && depth++ != 0) std::abort();
    if (c == '}' && --depth != 0) std::abort();
  }
  if (depth != 0) std::abort();
  if (pjl) {
    const std::string open = "@PJL SET JOBATTR=\"";
    if (body.compare(0, open.size(), open) != 0 || body.back() != '"') std::abort();
    if (body.find('"', open.size()) != body.size() - 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes = shape(data, size);
  WORD count = 0;
  FaxAddressInfo* info =
      CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(bytes.size()), bytes.data(), &count);
  if (info == nullptr) return 0;
  FaxListHeader header{};
  GetFaxAddressHeaderInfo(info, &header);
  FaxLineInfo line{};
  line.line1Prefix[0] = u'9';
  line.line2Prefix[0] = u'0';
  for (int i = 0; i < count && i < 64; ++i) {
    FaxEntry entry{};
    if (!GetFaxAddressData(info, i, &entry)) break;
    char buf[512];
    int len = 0;
    int need = 0;
    const bool pjl = (i & 1) != 0;
    if (GetFANUString(FAX_FORM_FANU, entry, line, sizeof buf, pjl, false, buf, &len) && len > 0) checkLine(buf, len, pjl);
    GetFANUString(FAX_FORM_FAEN, entry, line, 0, true, (i & 2) != 0, nullptr, &need);
    if (GetFANUString(FAX_FORM_FAEN, entry, line, sizeof buf, false, false, buf, &len) && len > 0) checkLine(buf, len, false);
  }
  DeleteFaxAddressInfo(info);
  return 0;
}
