/*
 * Loads and saves the printer's settings block in printer data and keeps the name of the user-mode
 * driver DLL recorded there. Loading reads the stored block, merges the current user's settings
 * into it, copies or converts it to the present layout, falls back on defaults and finally applies
 * the enforced preconfiguration. Saving replaces the user's settings with defaults in a copy
 * before that copy is stored. Writes of the printer ID and the DLL name try a second handle opened
 * with full access, since the caller's handle may lack the rights.
 */
#include "core/stores/pd_printerdata.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/preconfig_file.h"
#include "core/devmode/upgrade_printerdata.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/stores/pd_registry.h"
#include "core/stores/pd_system.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"

namespace {

constexpr const WCHAR* kSplUmName = u"SPLUserModePrinterDriver";
constexpr WORD kWriterWithPrnId = 0x4005;
constexpr WORD kAccountModeId = 0x142B;
constexpr DWORD kDllKindSpoolerSide = 2;

// A value that cannot be read counts as 0, so a block without a writer or layout number is handled
// like one from an old writer.
WORD readWord(const BYTE* block, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  return ddm_GetValue(id, nullptr, block, &type, &size, &value) == DDM_OK ? static_cast<WORD>(value) : 0;
}

// Opens the printer again by its name with all access, for the writes of the
// printer ID. Null when that fails; *readOnly tells a refusal for lack of rights.
HANDLE openAdministering(HANDLE printer, bool* readOnly) {
  *readOnly = false;
  BYTE* info = MyGetPrinter(printer, 2);
  if (info == nullptr) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  // The caller's handle keeps its own rights, hence a second one, which the receiver must close
  // with ClosePrinter.
  BOOL ok = OpenPrinterW(reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrinterName, &h, &defaults);
  *readOnly = !ok && GetLastError() == ERROR_ACCESS_DENIED;
  // Freed after the last error has been read above, because this call could change it.
  GlobalFree(info);
  return ok ? h : nullptr;
}

// Merges the current user's settings record into a stored block (the user
// side of loading), making the printer's ID first when it may.
void mergeUserSettings(HANDLE printer, Finfo* finfo, BYTE* block, DmBuild build) {
  bool readOnly = false;
  HANDLE admin = openAdministering(printer, &readOnly);
  // Without full access the merge still goes on with the caller's handle.
  HANDLE h = admin != nullptr ? admin : printer;
  WORD writer = readWord(block, 0x200C);
  BOOL accountMode = build == DmBuild::Older && writer == PD_STRUCTURE_VERSION && readWord(block, kAccountModeId) == 1;
  BYTE record[CURUSER_RECORD_BYTES];
  // Three cases: a writer from 0x4005 on has its user record loaded; an older one does too if a
  // record exists; otherwise the record is taken from the block and saved.
  if (writer >= kWriterWithPrnId) {
    BYTE id[PRNID_BYTES];
    // A new ID is made only when none can be read and the full-access open was not refused for
    // lack of rights.
    if (!getPRNID(h, id) && !readOnly && CreatePRNID(h, id)) setPRNID(h, id);
    if (LoadCurrentUserSettingInfo(h, finfo, record, CURUSER_PARTS_ALL, accountMode, build))
      SetCurrentUserSettingInfo(block, record, CURUSER_PARTS_ALL);
  } else if (CurrentUserSettingInfoRegCheck(h, finfo)) {
    if (LoadCurrentUserSettingInfo(h, finfo, record, CURUSER_PARTS_ALL, accountMode, build))
      SetCurrentUserSettingInfo(block, record, CURUSER_PARTS_ALL);
  } else if (GetCurrentUserSettingInfo(h, finfo, block, record)) {
    // An older writer kept the user's settings in the block: they become the user's record.
    SaveCurrentUserSettingInfo(h, finfo, record, CURUSER_PARTS_ALL, build);
  }
  // Closes the second handle only; the printer handle belongs to the caller.
  if (admin != nullptr) ClosePrinter(admin);
}

// The call fills a devmode and a printer-data block together. The devmode is needed just for the
// call, and out is written on success only.
bool defaultBlock(Finfo* finfo, BYTE* out) {
  BYTE* devmode = dmCreateKVTDEVMODE(KVTDM_FORM_FULL);
  if (devmode == nullptr) return false;
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE, 0);
  bool ok = cdm_SetDefaultDevmode(finfo, devmode, DDM_DEVMODE_FULL_SIZE, block.data(), u"DummyName") == 1;
  dmFreeKVTDEVMODE(devmode);
  if (ok) std::memcpy(out, block.data(), DDM_PRINTERDATA_SIZE);
  return ok;
}

std::u16string resourceString(HINSTANCE module, UINT id) {
  // Starts as zeros, so a null module or a missing string gives an empty text.
  WCHAR text[512] = {};
  if (module != nullptr) LoadStringW(module, id, text, 512);
  return text;
}

}  // namespace

BOOL pd_GetPrinterData(HANDLE printer, BYTE* out, Finfo* finfo, DmBuild build) {
  if (printer == nullptr || out == nullptr || finfo == nullptr) return FALSE;
  std::vector<BYTE> stored;
  bool have = pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &stored) && !stored.empty();
  bool copied = false;
  if (have) {
    DWORD storedBytes = static_cast<DWORD>(stored.size());
    // The true length is kept above for the conversion. The zero padding lets the merge and
    // readWord work on a full-sized block even when less was stored.
    if (stored.size() < DDM_PRINTERDATA_SIZE) stored.resize(DDM_PRINTERDATA_SIZE, 0);
    mergeUserSettings(printer, finfo, stored.data(), build);
    // A block of this layout must be stored whole; one of another layout is
    // converted, read within what was stored and what the block says it holds.
    if (readWord(stored.data(), 0x200B) == PD_LAYOUT_VERSION && storedBytes >= DDM_PRINTERDATA_SIZE) {
      std::memcpy(out, stored.data(), DDM_PRINTERDATA_SIZE);
      copied = true;
    } else {
      copied = CommonConvertPrinterData(stored.data(), storedBytes, out, finfo, build) != UPGRADE_FAILED;
    }
  }
  // Reached with nothing stored or after a failed conversion, so the caller gets a usable block
  // unless the defaults fail too.
  if (!copied && !defaultBlock(finfo, out)) return FALSE;
  // Applied last, so enforced values win over stored, converted and default ones alike.
  PreConfig_SetAllDataToDDM(finfo->preConfig, nullptr, 0, out, PRECFG_APPLY_ENFORCED);
  return TRUE;
}

BOOL pd_SetPrinterData(HANDLE printer, const BYTE* block, Finfo* finfo, BOOL save) {
  if (printer == nullptr || block == nullptr || finfo == nullptr) return FALSE;
  // The DLL name is renewed even when save is FALSE, and its failure does not stop the saving.
  SetSPLUMName(printer);
  if (!save) return FALSE;
  // The stored block holds the device description's defaults where the
  // settings are the user's; the caller's block is left as it is.
  std::vector<BYTE> copy(block, block + DDM_PRINTERDATA_SIZE);
  BYTE defaults[CURUSER_RECORD_BYTES];
  if (!SetDefaultCurrentUserSettingInfo(printer, finfo, defaults) ||
      !SetCurrentUserSettingInfo(copy.data(), defaults, CURUSER_PARTS_ALL))
    return FALSE;
  return qzSavePrinterDataToRegistry(printer, copy.data(), DDM_PRINTERDATA_SIZE, PD_KIND_PRINTERDATA, 0);
}

// Null buffer with *size 0 asks for the size needed. A null buffer with another size, or a buffer
// that is too small, returns FALSE and leaves *size unchanged. The single exit keeps the resource
// load and unload paired.
BOOL GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size, DWORD, DmBuild build) {
  resource_load();
  Logout_InDDIFunctionTraceLog(u"GetUpgradedPrinterData");
  BOOL result = FALSE;
  if (size != nullptr) {
    if (buffer == nullptr) {
      if (*size == 0) {
        *size = DDM_PRINTERDATA_SIZE;
        result = TRUE;
      }
    } else if (*size >= DDM_PRINTERDATA_SIZE) {
      if (Finfo* finfo = cddd_Open(printer)) {
        result = pd_GetPrinterData(printer, buffer, finfo, build);
        cddd_Close(finfo);
      }
    }
  }
  Logout_OutDDIFunctionTraceLog(u"GetUpgradedPrinterData RetValue = %d", result);
  resource_unload();
  return result;
}

WCHAR* MakeUMDllName(HANDLE printer) {
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return nullptr;
  WCHAR* name = nullptr;
  WCHAR* copy = nullptr;
  if (ddd_GetDLLName(finfo->main, kDllKindSpoolerSide, &name) == DDD_OK && name != nullptr) {
    std::size_t n = u16_len(name);
    // The zeroed block holds one character more than is copied, which becomes the terminator. A
    // copy is needed because name is freed below; the caller releases the copy with GlobalFree.
    copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
    if (copy != nullptr) std::memcpy(copy, name, n * sizeof(WCHAR));
  }
  dddFreeBlock(name);
  cddd_Close(finfo);
  return copy;
}

BOOL SetSPLUMName(HANDLE printer) {
  WCHAR* name = MakeUMDllName(printer);
  if (name == nullptr) return FALSE;
  BOOL ok = FALSE;
  bool readOnly = false;
  if (HANDLE admin = openAdministering(printer, &readOnly)) {
    // The size is in bytes and includes the terminator: a name of 10 characters gives 22.
    DWORD bytes = static_cast<DWORD>((u16_len(name) + 1) * sizeof(WCHAR));
    ok = SetPrinterDataW(admin, const_cast<LPWSTR>(kSplUmName), REG_SZ, reinterpret_cast<BYTE*>(name), bytes) ==
         ERROR_SUCCESS;
    ClosePrinter(admin);
  }
  GlobalFree(name);
  return ok;
}

// Returns 0 when the name is present or was not asked about. Otherwise it shows two messages,
// chosen by the user's rights, and returns the flag that ValidateRegistryData accepts for writing
// the name.
DWORD CheckRegistryData(HANDLE printer, HINSTANCE resources, DWORD flags, DWORD, DmBuild build) {
  if (build == DmBuild::Newer || (flags & PD_CHECK_SPLUMNAME) == 0) return 0;
  DWORD type = 0, needed = 0;
  DWORD e = GetPrinterDataW(printer, const_cast<LPWSTR>(kSplUmName), &type, nullptr, 0, &needed);
  bool present = false;
  // The first call passes no buffer, so ERROR_MORE_DATA with a length is the sign that a value
  // exists; the second call confirms that it can be read.
  if (e == ERROR_MORE_DATA && needed > 0) {
    std::vector<BYTE> value(needed);
    present =
        GetPrinterDataW(printer, const_cast<LPWSTR>(kSplUmName), &type, value.data(), needed, &needed) == ERROR_SUCCESS;
  }
  if (present) return 0;
  bool admin = uiGetUserPermission();
  std::u16string caption = resourceString(resources, 265);
  static constexpr UINT kUserTexts[] = {397, 398}, kAdminTexts[] = {399, 400};
  for (UINT id : admin ? kAdminTexts : kUserTexts)
    MessageBoxW(nullptr, resourceString(resources, id).c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  return PD_CHECK_SPLUMNAME;
}

BOOL ValidateRegistryData(HANDLE printer, DWORD flags, DmBuild build) {
  if (build == DmBuild::Newer) return TRUE;
  if (printer == nullptr) return FALSE;
  // Without the flag there is nothing to write, which counts as success.
  return (flags & PD_CHECK_SPLUMNAME) != 0 ? SetSPLUMName(printer) : TRUE;
}
