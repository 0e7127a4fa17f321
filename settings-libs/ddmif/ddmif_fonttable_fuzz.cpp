// Arbitrary font tables in both forms: the 8-bit strings a caller hands in
// and the UTF-16 table the printer stores. What splits joins back to a table
// that splits the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings-libs/ddmif/ddmif_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> table(data, data + size);
  std::vector<std::string> narrow, again;
  if (ddmStr_SplitNarrow(table.data(), table.size(), &narrow)) {
    const std::vector<BYTE> joined = ddmStr_JoinNarrow(narrow);
    if (!ddmStr_SplitNarrow(joined.data(), joined.size(), &again) || again != narrow) __builtin_trap();
  }
  std::vector<std::u16string> wide, wideAgain;
  if (ddmStr_SplitWide(table.data(), table.size(), &wide)) {
    const std::vector<BYTE> joined = ddmStr_JoinWide(wide);
    if (!ddmStr_SplitWide(joined.data(), joined.size(), &wideAgain) || wideAgain != wide) __builtin_trap();
  }
  return 0;
}
