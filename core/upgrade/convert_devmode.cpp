// DrvConvertDevMode's common part and the printer's current devmode.
#include "core/upgrade/convert_devmode.h"

#include <cstring>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/preconfig_file.h"
#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"

int CommonConvertDevmode(LPCWSTR printerName, Finfo* finfo, const BYTE* input, std::size_t inputBytes, BYTE* output,
                         DWORD* size, DWORD mode, DmOrigin origin, DmBuild build) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return CDM_CONVERT_FAILED;
  }
  if (finfo == nullptr) return CDM_CONVERT_FAILED;
  if (mode != CDM_CONVERT_TO_CURRENT && mode != CDM_CONVERT_DEFAULT) return CDM_CONVERT_FAILED;
  // The output's size is known before anything is written into it.
  if (*size < KVTDM_APP_SIZE) {
    *size = KVTDM_APP_SIZE;
    // The caller finds the needed size in *size and can call again. This comes before the check
    // for a null output, so a call with size 0 and no buffer serves as a size query.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return CDM_CONVERT_SMALL;
  }
  *size = KVTDM_APP_SIZE;
  if (output == nullptr) return CDM_CONVERT_FAILED;
  if (mode == CDM_CONVERT_TO_CURRENT) {
    if (input == nullptr) return CDM_CONVERT_FAILED;
    switch (UpgradeDefaultDevmode(input, inputBytes, output, KVTDM_APP_SIZE, printerName, finfo, origin, build)) {
      case UPGRADE_UPGRADED: return CDM_CONVERT_UPGRADED;
      case UPGRADE_COPIED: return CDM_CONVERT_COPIED;
      case UPGRADE_DEFAULTS: return CDM_CONVERT_DEFAULTS;
      default: return CDM_CONVERT_FAILED;
    }
  }
  // The defaults are built in a buffer of the full size, and only the first KVTDM_APP_SIZE bytes
  // go to the caller, whose buffer need not be larger.
  std::vector<BYTE> full(KVTDM_FULL_SIZE, 0);
  if (cdm_SetDefaultDevmode(finfo, full.data(), full.size(), nullptr, printerName != nullptr ? printerName : u"DummyName",
                            build) != 1)
    return CDM_CONVERT_FAILED;
  std::memcpy(output, full.data(), KVTDM_APP_SIZE);
  return CDM_CONVERT_DEFAULTS;
}

// On success the caller owns the returned GetPrinter block and frees it with GlobalFree. Its
// pDevMode then points into output, so output must live as long as the block is used. On failure
// the block is freed here.
PRINTER_INFO_2W* wNTc_MakeEnvironment(HANDLE printer, Finfo* finfo, BYTE* output, DWORD* size, BOOL* success,
                                      DmBuild build) {
  if (success != nullptr) *success = FALSE;
  if (printer == nullptr || finfo == nullptr || output == nullptr || size == nullptr || success == nullptr)
    return nullptr;
  BYTE* block = MyGetPrinter(printer, 2);
  if (block == nullptr) return nullptr;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block);
  const BYTE* source = reinterpret_cast<const BYTE*>(info->pDevMode);
  std::size_t sourceBytes = 0;
  std::vector<BYTE> defaults;
  const std::size_t blockBytes = GlobalSize(block);
  // A devmode pointer that is null or lies outside the block is not read; built defaults take its
  // place as the source.
  if (source != nullptr && source >= block && source < block + blockBytes) {
    // The stored devmode lies inside the block: it is read no further than the block goes.
    sourceBytes = static_cast<std::size_t>(block + blockBytes - source);
  } else {
    defaults.assign(KVTDM_FULL_SIZE, 0);
    if (cdm_SetDefaultDevmode(finfo, defaults.data(), defaults.size(), nullptr, info->pPrinterName, build) != 1) {
      GlobalFree(block);
      return nullptr;
    }
    source = defaults.data();
    sourceBytes = defaults.size();
  }
  const int rc = CommonConvertDevmode(info->pPrinterName, finfo, source, sourceBytes, output, size,
                                      CDM_CONVERT_TO_CURRENT, DmOrigin::PrinterDefault, build);
  // A buffer that is too small also ends here; *size then holds the size needed.
  if (rc != CDM_CONVERT_UPGRADED && rc != CDM_CONVERT_COPIED && rc != CDM_CONVERT_DEFAULTS) {
    GlobalFree(block);
    return nullptr;
  }
  // Has to follow the conversion, which fills output and would overwrite values set earlier.
  PreConfig_SetAllDataToDDM(finfo->preConfig, output, KVTDM_APP_SIZE, nullptr, PRECFG_APPLY_ENFORCED);
  info->pDevMode = reinterpret_cast<LPDEVMODEW>(output);
  *success = TRUE;
  return info;
}
