// Fax destination lists from outside memory: the copy must refuse what its
// size does not cover, and every entry it accepts must form a line (or fail)
// without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/fax_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WORD count = 0;
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(size), data, &count);
  if (info == nullptr) return 0;
  FaxListHeader header{};
  GetFaxAddressHeaderInfo(info, &header);
  FaxLineInfo line{};
  std::memcpy(line.line1Prefix, header.headerText1, sizeof line.line1Prefix - sizeof(WCHAR));
  for (int i = 0; i < count && i < 64; ++i) {
    FaxEntry entry{};
    if (!GetFaxAddressData(info, i, &entry)) break;
    char buf[512];
    int len = 0;
    int need = 0;
    GetFANUString(FAX_FORM_FANU, entry, line, sizeof buf, (i & 1) != 0, false, buf, &len);
    GetFANUString(FAX_FORM_FAEN, entry, line, 0, true, true, nullptr, &need);
  }
  DeleteFaxAddressInfo(info);
  return 0;
}
