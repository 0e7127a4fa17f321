// Arbitrary text as a pre-configuration section (lines split at 0, carriage
// return and newline characters): the entry, macro and extension-table readers must take what is
// sound and skip the rest without overrunning a buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/common/preconfig_cfg.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/preconfig_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes are characters (so that .cfg files serve as seeds); after a leading
  // 0xFF byte, pairs of bytes are UTF-16 code units.
  std::u16string lines;
  if (size > 0 && data[0] == 0xFF) {
    for (std::size_t i = 1; i + 1 < size; i += 2) lines.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  } else {
    for (std::size_t i = 0; i < size; ++i) lines.push_back(data[i]);
  }
  for (char16_t& c : lines)
    if (c == u'\n' || c == u'\r') c = 0;
  WCHAR* section = CFG_MakeSectionData(lines);
  if (section == nullptr) return 0;
  PreConfigHandle* h =
      PreConfig_OpenFromSection(section, PreConfig_NameTable(), PreConfig_ValueTable(), PreConfig_MacroTable());
  if (h != nullptr) {
    for (const PreConfigNameRow& row : PreConfig_NameTable()) {
      DWORD v = 0;
      WORD flags = 0;
      PreConfig_GetDefaultData(row.id, h, &v, 3);
      PreConfig_GetPropertyFlg(row.id, h, &flags);
    }
    PreConfig_CloseFile(h);
  }
  DmeHandle* dme = DMETbl_CreateFromSection(section);
  if (dme != nullptr) {
    DWORD out = 0;
    for (DWORD v = 0; v < 300; v += 7) {
      dme_ConvertToInternalValue(dme, DME_FEATURE_BIN, v, &out);
      dme_ConvertToInternalValue(dme, DME_FEATURE_MEDIA, v, &out);
      dme_GetMergedFields(dme, v * 0x1111, v & 1, &out);
    }
    DMETbl_DestroyDmeHandle(dme);
  }
  CFG_FreeSectionData(section);
  return 0;
}
