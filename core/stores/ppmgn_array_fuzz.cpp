// The printer-wide margin array as the printer data hands it back: a size
// value and pieces of any type and length. Input: {u8 type, u16 length,
// bytes} chunks; the first is the size value "PaperMarginArraySize", the rest
// the pieces "PaperMarginArray1", 2, ... Then every reader and writer of the
// array: a broken store reads as empty, never past what is there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/stores/pd_registry.h"
#include "core/stores/ppmgn_array.h"
#include "core/testing/fuzz_printer.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HANDLE printer = fuzz_SamplePrinterAllAccess();
  qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY);
  for (int k = 0; k <= 100; ++k) {
    std::u16string name =
        k == 0 ? std::u16string(u"PaperMarginArraySize") : u"PaperMarginArray" + utf8_to_u16(std::to_string(k));
    DeletePrinterDataW(printer, name.data());
  }
  std::size_t at = 0;
  for (int n = 0; at + 3 <= size && n < 101; ++n) {
    const DWORD type = data[at] % 5;
    const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    std::vector<BYTE> bytes(data + at + 3, data + at + 3 + length);
    at += 3 + length;
    std::u16string name =
        n == 0 ? std::u16string(u"PaperMarginArraySize") : u"PaperMarginArray" + utf8_to_u16(std::to_string(n));
    SetPrinterDataW(printer, name.data(), type, bytes.data(), static_cast<DWORD>(bytes.size()));
  }

  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  if (array == nullptr) return 0;
  if (array->size != array->count * PPMGN_ENTRY_BYTES) std::abort();
  DWORD stored[PPMGN_SIDES] = {};
  DWORD caller[PPMGN_SIDES] = {};
  for (DWORD i = 0; i < array->count && i < 64; ++i) {
    const BYTE* e = array->entries + PPMGN_ENTRY_BYTES * i;
    const DWORD paper = static_cast<DWORD>(e[0] | (e[1] << 8));
    if (PpMgn_GetMarginFromArray(printer, array, paper, stored) != PPMGN_OK) std::abort();
    PpMgn_GetUiMarginFromArray(printer, paper, caller, array, 1 + (i & 1));
  }
  const DWORD paper = size > 0 ? data[0] : 1;
  PpMgn_SetUiMarginToArray(printer, paper, caller, array, 2);
  PpMgn_GetUiMargin_Priority(printer, fuzz_SamplePrinter().finfo, paper, caller, nullptr, nullptr, FALSE, 1);
  PpMgn_SaveMarginArray(printer, array);
  PpMgn_FreeMarginArray(array);
  PpMgnArray* back = PpMgn_CreateMarginArray(printer);
  if (back != nullptr && back->count == 0 && back->size != 0) std::abort();
  PpMgn_FreeMarginArray(back);
  qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY);
  return 0;
}
