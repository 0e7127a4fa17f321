// Fuzz target: arbitrary text through the insert-position parser (both
// kinds, any bounds) and, split at the first NUL, a largest-box name and a
// box number through the mailbox number check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui-framework/common/uicom_text.h"
#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper_printtype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int kind = data[0] % 3;
  const LONG maximum = static_cast<LONG>(data[1]) * 257;
  const LONG minimum = static_cast<LONG>(data[2] % 4);
  data += 3;
  size -= 3;
  std::vector<WCHAR> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, (size / 2) * 2);
  WORD out[DOCOUTPUT_POSITIONS];
  const int rc = local_CheckDispString(text.data(), kind, minimum, maximum, out);
  // Accepted positions always have a text; the tab cuts it to its field.
  if (rc == CVI_OK && out[0] != 0 && uiCom_MakePositionText(out, DOCOUTPUT_POSITIONS).empty()) __builtin_trap();
  // The wide text split at its first NUL: largest-box name, then a box number.
  const WCHAR* name = text.data();
  const WCHAR* number = name + std::char_traits<char16_t>::length(name);
  if (number < text.data() + text.size() - 1) ++number;
  const DWORD largest = docpaper_LargestBoxNumber(name);
  if (largest < 1 || largest > 65535) __builtin_trap();
  docpaper_BoxNumberValid(number, largest);
  return 0;
}
