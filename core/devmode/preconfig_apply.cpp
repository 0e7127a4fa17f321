// Applying the pre-configuration file's entries to the settings blocks.
#include "core/devmode/cdm_handler.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"

namespace {

// Writes one converted entry; failures are skipped.
void local_Apply(WORD id, DWORD fileValue, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  DWORD value = 0;
  // A value without a pair in the conversion table leaves the setting as it is.
  if (!PreConfig_ConvertToSetting(id, fileValue, &value)) return;
  // A null devmode is allowed and skips this size check.
  if (devmode != nullptr && !cdm_DevmodeHolds(id, devmodeBytes)) return;
  // One read tells the value's type and size; strings and fonts are never set.
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR current = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &current) != DDM_OK) return;
  if (type == CDM_TYPE_STRING || type == CDM_TYPE_LOGFONT) return;
  ddm_SetValue(id, devmode, printerData, type, size, &value);
}

}  // namespace

// Returns 0 for a null handle and otherwise 1, even if single entries were skipped.
int PreConfig_SetAllDataToDDM(const PreConfigHandle* handle, BYTE* devmode, std::size_t devmodeBytes,
                              BYTE* printerData, WORD mode) {
  if (handle == nullptr) return 0;
  // In any other mode, default entries are ignored.
  const WORD accepted = mode == PRECFG_APPLY_ALL ? (PRECFG_FLAG_DEFAULT | PRECFG_FLAG_ENFORCED) : PRECFG_FLAG_ENFORCED;
  for (WORD i = 0; i < handle->entryCount; ++i) {
    const PreConfigEntry& e = handle->entries[i];
    if ((e.flags & accepted) != 0) local_Apply(e.id, e.value, devmode, devmodeBytes, printerData);
  }
  // Macros run after the file entries, so a macro that is on overrides an entry for the same ID,
  // as in local_FindEntry.
  for (WORD i = 0; i < handle->macroCount; ++i) {
    const PreConfigMacroEntry& m = handle->macros[i];
    if (m.value != 1) continue;
    for (const PreConfigMacroSetting& s : PreConfig_MacroSettings())
      if (s.number == m.number && (s.flags & accepted) != 0) local_Apply(s.id, s.value, devmode, devmodeBytes, printerData);
  }
  return 1;
}
