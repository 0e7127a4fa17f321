/*
 * Applies setting rules to a driver devmode and publishes two printer properties to the spooler.
 * The rules read settings by number through Get, decide, and write back with cdm_PutNumber;
 * devmode and printer data belong to the caller and are changed in place. The conflict test only
 * reads, and __modifyDevmode1333 acts on its answer. Nothing is kept between calls.
 */
#include "ui-pages/entry/plugin_newer.h"

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/preconfig_file.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "ui-x64/host/uihostwnd.h"

namespace {

constexpr WORD kDdmPrintType = 0x014E, kDdmJobAccounting = 0x1453, kDdm0196 = 0x0196, kDdm011E = 0x011E,
               kDdm0534 = 0x0534, kDdmEmfWarning = 0x0150, kDdm0153 = 0x0153, kDdm141A = 0x141A;
constexpr WORD kDdmColorMode = 0x010E, kDdmDmColor = 0x000F, kDdmColorFollowsMode = 0x0159;
constexpr WORD kDdmDuplexUnit = 0x1007, kDdmStaple1 = 0x1005, kDdmStaple2 = 0x1014, kDdmFinisher = 0x1107,
               kDdmStapleModel = 0x140E;
constexpr short kDmColorMonochrome = 1;
constexpr DWORD kAppSizeWithColor = 212;

// A setting that cannot be read counts as 0.
DWORD Get(WORD id, const BYTE* devmode, const BYTE* printerData) {
  DWORD v = 0;
  if (!cdm_GetNumber(id, devmode, devmode != nullptr ? KVTDM_APP_SIZE : 0, printerData, &v)) return 0;
  return v;
}

bool Read(WORD id, const BYTE* printerData, DWORD* v) { return cdm_GetNumber(id, nullptr, 0, printerData, v) != 0; }

bool Enforced(const Finfo* finfo, WORD id) {
  // Without a device description no setting counts as enforced, so the rules are then free to
  // write.
  return finfo != nullptr && PreConfig_IsEnforcedProperty(id, finfo->preConfig);
}

bool WriteByte(HANDLE printer, LPCWSTR value, BYTE b) {
  return SetPrinterDataExW(printer, PLUGIN_DS_KEY, value, REG_BINARY, &b, 1) == 0;
}

}  // namespace

WORD plugin_Setting1333Conflict(const BYTE* devmode, const BYTE* printerData) {
  if (Get(kDdmPrintType, devmode, printerData) != 0) return kDdmPrintType;
  if (Get(kDdmJobAccounting, devmode, printerData) != 0) return kDdmJobAccounting;
  // The tests differ in what counts as a conflict: here only 1 does, so a value of 2 passes, while
  // 0x011E conflicts only at 2 and 0x014E at anything but 0.
  if (Get(kDdm0196, devmode, printerData) == 1) return kDdm0196;
  if (Get(kDdm011E, devmode, printerData) == 2) return kDdm011E;
  // The printer data is left out on purpose for this range, so just the devmode decides. The
  // lowest number wins: with 0x0511 and 0x0513 both 1 the answer is 0x0511.
  for (WORD id = 0x0510; id <= 0x0515; ++id)
    if (Get(id, devmode, nullptr) == 1) return id;
  if (Get(kDdm0534, devmode, printerData) == 1) return kDdm0534;
  if (Get(kDdmEmfWarning, devmode, printerData) != 0) return kDdmEmfWarning;
  if (Get(kDdm0153, devmode, printerData) != 0) return kDdm0153;
  return 0;
}

int __modifyDevmode1333(Finfo* finfo, BYTE* devmode, BYTE* printerData) {
  if (devmode == nullptr) return 1;
  const DWORD old = Get(PLUGIN_DDM_1333, devmode, printerData);
  if (old == 0) return 1;
  // Decided once, before either write, so that clearing 0x141A cannot influence the outcome for
  // 0x0535.
  const bool conflict = plugin_Setting1333Conflict(devmode, printerData) != 0;
  if (!conflict && Get(kDdm141A, devmode, printerData) == 1 && !Enforced(finfo, kDdm141A))
    cdm_PutNumber(kDdm141A, devmode, KVTDM_APP_SIZE, printerData, 0);
  if (!Enforced(finfo, PLUGIN_DDM_1333))
    cdm_PutNumber(PLUGIN_DDM_1333, devmode, KVTDM_APP_SIZE, printerData, conflict ? 0 : old);
  return 1;
}

int __modifyDevmodeColorForWin8(const DEVMODEW* app, BYTE* devmode, BYTE* printerData) {
  if (app == nullptr || devmode == nullptr || !osVer_IsWin8OrLater()) return 1;
  // A devmode already in monochrome is left alone entirely, its dmColor included.
  if (Get(kDdmColorMode, devmode, printerData) == 1) return 1;
  // dmFields and dmColor lie inside the public part an application's dmSize of 212 covers.
  if (app->dmSize < kAppSizeWithColor || (app->dmFields & DM_COLOR) == 0 || app->dmColor != kDmColorMonochrome)
    return 1;
  // The colour mode goes first; if it cannot be written, dmColor stays untouched and the two do
  // not drift apart.
  if (!cdm_PutNumber(kDdmColorMode, devmode, KVTDM_APP_SIZE, printerData, 1)) return 0;
  if (Get(kDdmColorFollowsMode, devmode, printerData) != 1) return 1;
  return cdm_PutNumber(kDdmDmColor, devmode, KVTDM_APP_SIZE, printerData, kDmColorMonochrome) ? 1 : 0;
}

int local_CopyAppColorForWin8(const DEVMODEW* app, BYTE* devmode, BYTE* printerData) {
  if (app == nullptr || devmode == nullptr || !osVer_IsWin8OrLater()) return 1;
  if (app->dmSize < kAppSizeWithColor || (app->dmFields & DM_COLOR) == 0) return 1;
  return cdm_PutNumber(kDdmDmColor, devmode, KVTDM_APP_SIZE, printerData, static_cast<WORD>(app->dmColor)) ? 1 : 0;
}

int ntif_updateDsDriverProperty(HANDLE printer, const BYTE* printerData) {
  if (printer == nullptr || printerData == nullptr) return 0;
  DWORD duplex = 0;
  Read(kDdmDuplexUnit, printerData, &duplex);
  const bool first = WriteByte(printer, u"printDuplexSupported", duplex != 0 ? 1 : 0);
  DWORD finisher = 0;
  // Unlike the other settings, which count as 0 when unreadable, a missing finisher setting ends
  // the call with 0; the duplex value has been written by then.
  if (!Read(kDdmFinisher, printerData, &finisher)) return 0;
  DWORD a = 0, b = 0, model = 0;
  Read(kDdmStaple1, printerData, &a);
  Read(kDdmStaple2, printerData, &b);
  Read(kDdmStapleModel, printerData, &model);
  // A stapling unit alone is not enough: 0x1005 = 1 with 0x140E = 2 gives 0, and with 0x140E = 1
  // it gives 1.
  const bool stapling = (a != 0 || b != 0 || finisher != 0) && model == 1;
  const bool second = WriteByte(printer, u"printStaplingSupported", stapling ? 1 : 0);
  // Both writes have already been tried here, so a failed duplex write does not keep the stapling
  // value from being stored.
  return first && second ? 1 : 0;
}
