// Stamp values as the registry hands them back: any number of values of any
// type and length under "Stamps", then every reader of the collection. A
// value that is no whole record must be passed over, never read past. Input:
// chunks of {type byte, 16-bit length, bytes}; a chunk of 308 bytes is also
// handed over as a record to register and check.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/stores/curuser.h"
#include "core/stores/stamp_store.h"
#include "core/testing/fuzz_printer.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"

namespace {

struct Target {
  HANDLE printer = nullptr;
  std::u16string stamps;
};

const Target& target()
{
  static const Target* made = [] {
    const FuzzPrinter& p = fuzz_SamplePrinter();
    auto* t = new Target;
    std::u16string name = u"ZEKOR Fuzz Printer";
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &t->printer, &all)) std::abort();
    WCHAR key[CURUSER_KEY_CCH];
    if (!GetCurrentUserStampKey(t->printer, p.finfo, key, CURUSER_KEY_CCH, 0)) std::abort();
    t->stamps = key;
    return t;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const Target& t = target();
  Finfo* finfo = fuzz_SamplePrinter().finfo;
  RegDeleteKeyW(HKEY_CURRENT_USER, t.stamps.c_str());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, t.stamps.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return 0;
  }
  std::vector<std::vector<BYTE>> records;
  std::size_t at = 0;
  for (int n = 0; at + 3 <= size && n < 40; ++n) {
    const DWORD type = data[at] % 12;
    const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    const std::vector<BYTE> bytes(data + at + 3, data + at + 3 + length);
    at += 3 + length;
    const std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'A' + n));
    RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    if (bytes.size() == STAMP_RECORD_BYTES) records.push_back(bytes);
  }
  RegCloseKey(key);

  DWORD count = 0;
  qzStamp_GetEntryNum(t.printer, &count, finfo);
  DWORD bytes = 0;
  qzStamp_GetStampList(t.printer, nullptr, &count, &bytes, finfo);
  std::vector<WCHAR> list(bytes / 2 + 1);
  qzStamp_GetStampList(t.printer, list.data(), &count, &bytes, finfo);
  BYTE record[STAMP_RECORD_BYTES];
  for (const std::vector<BYTE>& r : records) {
    WCHAR name[STAMP_NAME_CHARS];
    if (local_MakeRegName(r.data(), name)) {
      qzStamp_GetStampInfo(t.printer, name, record, FALSE, finfo);
      qzStamp_EliminationCheck(t.printer, name, finfo);
    }
    qzStamp_AdjustmentCheck(t.printer, r.data(), finfo);
    qzStamp_Registration(t.printer, r.data(), finfo);
  }
  qzStamp_GetStampInfo(t.printer, u"vA", record, FALSE, finfo);
  return 0;
}
