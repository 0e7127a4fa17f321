// Font metric records come from device description files: any bytes must be
// read inside the record, and every width look-up must stay inside it too.
#include "core/fonts/xfm_metrics.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // An exact copy, so that the sanitizer sees a read one past the record.
  std::vector<BYTE> record(data, data + size);
  KvtFontInfo info{};
  if (setKvtFontInfo(record.data(), &info, static_cast<DWORD>(size)) != 0) return 0;
  const auto* begin = reinterpret_cast<const char*>(record.data());
  for (const char* name : {info.faceName, info.familyName}) {
    if (name == nullptr) continue;
    if (name < begin || name >= begin + size) __builtin_trap();
    if (std::memchr(name, 0, static_cast<size_t>(begin + size - name)) == nullptr) __builtin_trap();
  }
  static const DWORD codes[] = {0, 0x20, 0x41, 0xFF, 0x8140, 0x8741, 0x889F, 0xE040, 0xF040, 0xFFFF};
  for (DWORD code : codes) {
    xfm_getCharWidth(&info, code);
    xfmSearchCharWidth(&info, code);
    xfmSearchDefaultWidth(&info, code);
    xfmSearchAreaWidth(&info, code);
  }
  return 0;
}
