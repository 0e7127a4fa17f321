/*
 * Decides step by step whether a job may go on, and returns as soon as one setting settles it. The
 * outside tool is tried before the driver's dialog and, where it is enabled, replaces it. A popup,
 * configuration or ask switch that cannot be read stops the job; an unreadable tool switch only
 * leads on to the dialog.
 */
#include "ui-pages/jobacct/vrk_popup.h"

#include "core/ddd/qzlib_jobowner.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/qzlib_settings.h"
#include "platform/window/window.h"
#include "ui-pages/jobacct/vrk_tool.h"

namespace {

bool local_Read(WORD id, const BYTE* devmode, const BYTE* printerData, DWORD* value) {
  return cdm_GetNumber(id, devmode, KVTDM_FULL_SIZE, printerData, value) == 1;
}

}  // namespace

BOOL PopupVRK(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo, BOOL faxCheck, VrkDialogFn dialog) {
  if (printer == nullptr || devmode == nullptr || printerData == nullptr || finfo == nullptr) return FALSE;
  DWORD inUse = 0, config = 0, ask = 0, useTool = 0;
  if (!local_Read(0x1453, devmode, printerData, &inUse)) return FALSE;
  if (inUse == 0) return TRUE;
  if (!local_Read(0x142B, devmode, printerData, &config)) return FALSE;
  const BOOL configA = config == 0 ? TRUE : FALSE;
  const WORD switchId = configA ? 0x142C : 0x142D;
  if (!local_Read(switchId, devmode, printerData, &ask)) return FALSE;
  // This comes before ask is looked at, so an enabled tool runs even when the ask switch is 0.
  if (local_Read(0x1442, devmode, printerData, &useTool) && useTool != 0) {
    DWORD enabled = 0;
    if (!qzLib_IsEnableAltVRK(finfo->main, &enabled)) return FALSE;
    if (enabled != 0) {
      if (!local_CallAltVRK(GetActiveWindow(), devmode, printerData, finfo)) return FALSE;
      return local_PrintSettingForAltVRK(devmode, printerData, switchId);
    }
  }
  if (ask == 0) return TRUE;
  DWORD faxSwitch = 0;
  // A 0x017D of 1 takes the fax treatment back; if it cannot be read, a fax job stays a fax job.
  const bool fax = faxCheck && qzLib_IsFaxMode(finfo->main, devmode) &&
                   !(local_Read(0x017D, devmode, printerData, &faxSwitch) && faxSwitch == 1);
  if (!qzLib_IsPopUpVRKDlg(devmode, printerData, fax ? TRUE : FALSE)) return TRUE;
  // Only a confirmation lets the job go on; a dialog that cannot run stops it.
  if (dialog == nullptr) return FALSE;
  return dialog(printer, devmode, printerData, finfo, fax ? TRUE : FALSE, configA, faxCheck) == 1 ? TRUE : FALSE;
}
