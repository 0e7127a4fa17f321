/*
 * Prepares a printer when the spooler reports it as added, upgraded or deleted. Initialising and
 * upgrading share one path: make sure the printer has its id, register the forms of the device's
 * papers, then read the stored settings and write them back in current form. Deletion clears the
 * current user's data instead. The printer event answers TRUE whatever happens, while the upgrade
 * call reports failure.
 */
#include "ui-pages/entry/plugin_events.h"

#include <cstring>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/ttsb_table.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "ui-pages/entry/plugin_private.h"

namespace {

constexpr ACCESS_MASK kAllAccess = 0xF000C;
constexpr ACCESS_MASK kUse = 8;
constexpr WORD kPaperCategory = 10;
constexpr WORD kCustomSize = 256;
constexpr DWORD kJobOwnerToolBit = 43;

// Asks with an empty buffer: for a known form the spooler reports the size it needs, for an
// unknown one needed stays 0. The call's own result says nothing here, as it fails either way.
bool formKnown(HANDLE printer, LPCWSTR name) {
  DWORD needed = 0;
  GetFormW(printer, const_cast<LPWSTR>(name), 1, nullptr, 0, &needed);
  return needed != 0;
}

// An id that is already there is kept. A new one is stored only if it could be created.
void ensurePrnid(HANDLE printer) {
  BYTE id[PRNID_BYTES] = {};
  if (getPRNID(printer, id)) return;
  if (CreatePRNID(printer, id)) setPRNID(printer, id);
}

// The fax list's size from its own count, in 32 bits (a 16-bit sum wraps from
// 87 destinations); 0 when the block does not hold what its count says.
DWORD faxListSize(const BYTE* list) {
  if (list == nullptr) return 0;
  const std::size_t block = GlobalSize(const_cast<BYTE*>(list));
  // The count lies inside the header, so a shorter block must be turned away before it is read.
  if (block < FAX_HEADER_BYTES) return 0;
  WORD count = 0;
  std::memcpy(&count, list + 16, sizeof count);
  const std::size_t bytes = FaxListBytes(count);
  return bytes <= block ? static_cast<DWORD>(bytes) : 0;
}

}  // namespace

// Spooler forms are measured in thousandths of a millimetre, the paper record in tenths, hence the
// factor 100: a width of 2100 becomes 210000. User-defined papers have no fixed size and are
// registered as 210 by 297 mm.
BOOL local_Regist_Form(HANDLE printer, const DddPaper* paper, LPCWSTR name) {
  if (printer == nullptr || paper == nullptr || name == nullptr) return FALSE;
  const bool user = qzLib_IsUsrDefPaper(paper->hdr.id) != FALSE;
  const LONG width = user ? 210000 : LONG{paper->paperLower.x} * 100;
  const LONG length = user ? 297000 : LONG{paper->paperLower.y} * 100;
  DddPoint lower{}, upper{};  // (left, bottom), (right, top)
  ddd_GetMarginDefault(const_cast<DddPaper*>(paper), &lower, &upper);
  FORM_INFO_1W form{};
  form.Flags = 2;
  form.pName = const_cast<LPWSTR>(name);
  form.Size = {width, length};
  // Right and bottom are edges measured from the top left corner, not margins. With margins of 50
  // on a 210000 by 297000 form the area runs from 5000, 5000 to 205000, 292000.
  form.ImageableArea = {LONG{lower.x} * 100, LONG{upper.y} * 100, width - LONG{upper.x} * 100,
                        length - LONG{lower.y} * 100};
  return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form));
}

// Walks the paper records from index 1 until a read fails, which is the normal end. Forms the
// spooler already knows are left as they are, so it can run again. FALSE means that at least one
// registration failed, but the rest are still tried.
BOOL AddPrinterForms(HANDLE printer, Finfo* finfo) {
  if (printer == nullptr || finfo == nullptr) return FALSE;
  BOOL all = TRUE;
  for (WORD i = 1;; ++i) {
    void* record = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, finfo->main, finfo->companion, kPaperCategory, i, &record) != DDD_OK ||
        record == nullptr)
      break;
    const auto* paper = static_cast<const DddPaper*>(record);
    if (paper->hdr.id != kCustomSize) {
      WCHAR userName[64] = {};
      LPCWSTR name = nullptr;
      const WORD userIndex = qzLib_GetUsrDefPapIndex(paper->hdr.id);
      // 0xFFFF marks a paper that is not user-defined; such a paper takes its name from the
      // record.
      if (userIndex != 0xFFFF) {
        if (qzLib_GetUsrDefPap_DefaultName(userIndex, userName)) name = userName;
      } else if (paper->name.text != nullptr && paper->name.text[0] != 0) {
        name = paper->name.text;
      }
      if (name != nullptr && !formKnown(printer, name) && !local_Regist_Form(printer, paper, name)) all = FALSE;
    }
    // The name may point into this record, so the record is freed after the form has been
    // registered.
    ddd_Free(&record, DDD_KIND_FROM_HEADER);
  }
  return all;
}

// With full set, the steps in the block are each tried even if an earlier one failed, so one bad
// store does not hold up the others. The font substitution table comes last and is skipped after a
// failure.
int UpgradePrinterProperties(HANDLE printer, Finfo* finfo, BOOL full, DmBuild build) {
  if (printer == nullptr || finfo == nullptr) return 0;
  bool ok = true;
  if (full) {
    std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE, 0);
    // Reading and writing back unchanged is the upgrade itself: the data is stored again as the
    // read for this build delivered it.
    ok = pd_GetPrinterData(printer, printerData.data(), finfo, build) && pd_SetPrinterData(printer, printerData.data(), finfo, TRUE);

    std::vector<BYTE> nonDev(KVTDM_NONDEVDAT_SIZE, 0);
    BYTE* faxList = nullptr;
    BYTE* marking = nullptr;
    DWORD markingSize = 0;
    // A failed load is made good by default data; it counts as a failure only if the defaults fail
    // too.
    if (!nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, &faxList, nonDev.data(), &marking,
                              &markingSize) &&
        !nonDev_SetDefaultData(printer, nonDev.data()))
      ok = false;
    const DWORD faxBytes = faxListSize(faxList);
    if (faxList != nullptr && faxBytes == 0) ok = false;  // a list the block does not hold is not written
    if (!nonDev_SaveNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, faxBytes != 0 ? faxList : nullptr,
                              faxBytes, nonDev.data(), marking, markingSize))
      ok = false;
    if (faxList != nullptr) GlobalFree(faxList);
    if (marking != nullptr) GlobalFree(marking);

    DWORD tool = qzLib_CheckCapability_Indirect(finfo->main, qzLib_CapabilityBit(kJobOwnerToolBit)) ? 1 : 0;
    if (SetPrinterDataW(printer, const_cast<LPWSTR>(u"SupportJobOwnerTool"), REG_DWORD, reinterpret_cast<LPBYTE>(&tool),
                        sizeof tool) != ERROR_SUCCESS)
      ok = false;
  }
  if (ok && !UpgradeTrueTypeSubstTable(printer, 0, finfo)) ok = false;
  return ok ? 1 : 0;
}

BOOL plugin_PrinterEvent(LPCWSTR printerName, int event, DWORD, LPARAM, DmBuild build) {
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: {
      PluginPrinter printer(printerName, kAllAccess);
      if (printer.handle != nullptr) SetSPLUMName(printer.handle);
      break;
    }
    case PRINTER_EVENT_INITIALIZE: {
      PluginPrinter printer(printerName, kAllAccess);
      if (printer.handle == nullptr) break;
      // Declared after the printer and therefore destroyed before it, while the printer wrapper
      // still exists.
      PluginDdd ddd(printer.handle);
      SetSPLUMName(printer.handle);
      ensurePrnid(printer.handle);
      // The name and the id above do not need the device description, so they are set even for a
      // printer without one.
      if (ddd.finfo != nullptr) {
        UpgradePrinterProperties(printer.handle, ddd.finfo, TRUE, build);
        AddPrinterForms(printer.handle, ddd.finfo);
      }
      break;
    }
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_DELETE: {
      PluginPrinter printer(printerName, kUse);
      if (printer.handle == nullptr) break;
      PluginDdd ddd(printer.handle);
      if (ddd.finfo != nullptr) purgeCurrentUserInfo(printer.handle, ddd.finfo);
      break;
    }
    default:
      break;
  }
  return TRUE;
}

BOOL plugin_UpgradePrinter(DWORD level, const BYTE* info, DmBuild build) {
  LPCWSTR name = nullptr;
  // The level 1 structure starts with the pointer to the printer name. It is copied bytewise
  // because info is a byte pointer with no promised alignment.
  if (info != nullptr) std::memcpy(&name, info, sizeof name);
  if (level != 1 || info == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PluginPrinter printer(name, kAllAccess);
  if (printer.handle == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PluginDdd ddd(printer.handle);
  ensurePrnid(printer.handle);
  AddPrinterForms(printer.handle, ddd.finfo);
  // A missing description is not checked here: both calls accept null, and this one then returns
  // 0, so the upgrade answers FALSE. The result of the forms step does not affect the answer.
  return UpgradePrinterProperties(printer.handle, ddd.finfo, TRUE, build) ? TRUE : FALSE;
}
