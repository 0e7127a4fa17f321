// A tray's layout record is outside bytes: its rectangle is read only from
// fields inside it, whatever its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ui-framework/preview/preview_tray.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> record(data, data + size);  // an exact copy, so reads past it are caught
  const auto r = bmp_TrayRectFromRecord(record.data(), record.size(), 7, 9);
  if (r.has_value() != (size >= 44)) std::abort();
  if (r && (r->left < 7 || r->top < 9 || r->right > 0xFFFF + 7 || r->bottom > 0xFFFF + 9)) std::abort();
  WCHAR slot[TRAY_TOOLTIP_TEXT_MAX + 1];
  std::vector<WCHAR> text(size / 2 + 1, 0);
  for (std::size_t i = 0; i + 1 < size; i += 2) text[i / 2] = static_cast<WCHAR>(data[i] | data[i + 1] << 8);
  bmp_TrayCopyText(slot, text.data());
  return 0;
}
