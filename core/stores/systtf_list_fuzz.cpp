// The system font list file and the substitution table as they come from a
// file or printer data: the readers must accept only whole lists and tables,
// and what they accept must be walkable to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/stores/systtf_list.h"
#include "core/stores/ttsb_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x110000) return 0;
  const DWORD n = static_cast<DWORD>(size);
  DWORD length = 0;
  if (const WCHAR* list = SysTTFList_Parse(data, n, &length)) {
    if (length + 4 != n) std::abort();
    std::vector<WCHAR> copy(length / 2);
    std::memcpy(copy.data(), list, length);
    SysTTFList_Contains(copy.data(), length, u"Arial", 5);
    SysTTFList_Contains(copy.data(), length, u"", 0);
  }
  if (ttsb_IsTable(data, n)) {
    std::vector<WCHAR> table(n / 2);
    std::memcpy(table.data(), data, n);
    if (ttsb_TableBytes(table.data()) != n) std::abort();
    ttsb_FindTrueTypeSubstTable(table.data(), u"Arial");
    WCHAR* changed = ttsb_ModifyTrueTypeSubstTable(table.data(), u"Arial", nullptr);
    ttsb_FreeTrueTypeSubstTable(changed);
  }
  return 0;
}
