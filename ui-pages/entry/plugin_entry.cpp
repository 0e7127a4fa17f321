/*
 * Does the work behind the plug-in's load, printer data, devmode conversion and capability exports
 * for both builds, which the build argument tells apart. Conversion and capabilities open the
 * printer's device description, hand it to the common code and close it before they return.
 * Conversion reports failure through the last error, so it carries that value across the clean-up;
 * capabilities gathers what it can and tells the common table by state bits which inputs are
 * valid.
 */
#include "ui-pages/entry/plugin_entry.h"

#include <cstring>
#include <vector>

#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_module.h"
#include "core/devcaps/devcaps.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_modify.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/systtf_list.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "ui-pages/entry/plugin_private.h"

namespace {

constexpr int kNewerLocks = 7;

}  // namespace

BOOL plugin_DllInitialize(HINSTANCE module, DWORD reason, DmBuild build) {
  if (build == DmBuild::Older) return DllInitialize(module, reason, nullptr);
  if (reason == DLL_PROCESS_ATTACH) {
    // The locks have to exist before the one for the module handle is entered below.
    for (int i = 0; i < kNewerLocks; ++i) qzlib_InitializeCriticalSection(i);
    qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
    driver_set_hInstance(module);
    qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  }
  return TRUE;
}

BOOL plugin_GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size, DWORD reserved, DmBuild build) {
  return GetUpgradedPrinterData(printer, buffer, size, reserved, build);
}

BOOL plugin_ConvertDevMode(LPCWSTR printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode,
                           DmBuild build) {
  if (printerName == nullptr || size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The comparison is signed, so a negative size also counts as too small. As an unsigned number,
  // -1 would pass for a huge buffer.
  if (*size < static_cast<LONG>(KVTDM_APP_SIZE)) {
    *size = static_cast<LONG>(KVTDM_APP_SIZE);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Finfo* finfo = nullptr;
  {
    // The printer wrapper lives just for this block; the description found through it is used
    // after the block has ended.
    PluginPrinter printer(printerName, 0);
    if (printer.handle != nullptr) finfo = cddd_Open(printer.handle);
  }
  if (finfo == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD n = static_cast<DWORD>(*size);
  const int rc = CommonConvertDevmode(printerName, finfo, reinterpret_cast<const BYTE*>(in), KVTDM_SIZE_UNKNOWN,
                                      reinterpret_cast<BYTE*>(out), &n, mode, DmOrigin::Document, build);
  // Saved before the description is closed, because closing may change the last error the caller
  // is to see.
  const DWORD error = GetLastError();
  *size = static_cast<LONG>(n);
  cddd_Close(finfo);
  SetLastError(error);
  return (rc == CDM_CONVERT_SMALL || rc == CDM_CONVERT_FAILED) ? FALSE : TRUE;
}

DWORD plugin_DeviceCapabilities(HANDLE printer, LPCWSTR, WORD code, void* output, const DEVMODEW* devmode,
                                DmBuild build) {
  Finfo* finfo = printer != nullptr ? cddd_Open(printer) : nullptr;
  DWORD state = finfo != nullptr ? DEVCAPS_FINFO : 0;
  // Zeroed and allocated in every case, so the table gets valid buffers even when no description
  // was found.
  std::vector<BYTE> work(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE, 0);
  if (finfo != nullptr) {
    DWORD n = static_cast<DWORD>(KVTDM_APP_SIZE);
    BOOL made = FALSE;
    if (PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, work.data(), &n, &made, build)) GlobalFree(info);
    // The devmode and printer data bits are set together or not at all: if the merge fails, the
    // state stays at DEVCAPS_FINFO.
    if (made && pd_GetPrinterData(printer, printerData.data(), finfo, build)) {
      const bool merged =
          devmode == nullptr || cdm_ModifyDevmode(finfo, work.data(), work.size(), reinterpret_cast<const BYTE*>(devmode),
                                                  KVTDM_SIZE_UNKNOWN, printerData.data(), printer, CDM_MERGE_LENIENT, build) != 0;
      if (merged) state |= DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA;
    }
  }
  if (devmode != nullptr) {
    // The caller's paper is what is asked about, merged or not.
    auto* dm = reinterpret_cast<DEVMODEW*>(work.data());
    dm->dmPaperWidth = devmode->dmPaperWidth;
    dm->dmPaperLength = devmode->dmPaperLength;
    dm->dmPaperSize = devmode->dmPaperSize;
  }
  const DWORD answer = DeviceCapabilitiesCom(printer, code, output, state, work.data(), printerData.data(), finfo, build);
  if (finfo != nullptr) cddd_Close(finfo);
  return answer;
}
