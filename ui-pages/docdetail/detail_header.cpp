/*
 * Decides whether the header print settings are locked for the user of a sheet. The sheet's mode
 * or the host's answer is weighed first, then the user's rights on the printer, and only then the
 * lock setting stored in the printer data. Answers are 1 for locked, 0 for not locked and -1 where
 * no answer could be had or the user's rights lift the lock.
 */
#include "ui-pages/docdetail/detail_header.h"

#include "core/settings/ddm_value.h"
#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "ui-framework/data/uidata.h"

namespace {
constexpr ACCESS_MASK kFullAccess = 0xF000C;
constexpr WORD kDocumentSheet = 0x0001;
constexpr WORD kLockEveryone = 0x0020;  // the lock holds for administrators too
static_assert(UI_HOST_UNASKED == -1, "the header's default host answer");
}  // namespace

// Tests the rights by trying: 1 when the printer opens with full access, 0 when that open fails
// for whatever reason, -1 when its name can't be read.
INT local_CheckPermission(HANDLE printer) {
  if (printer == nullptr) return -1;
  BYTE* block = MyGetPrinter(printer, 2);
  if (block == nullptr) return -1;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
  INT ok = -1;
  if (info->pPrinterName != nullptr) {
    ok = 0;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, kFullAccess};
    HANDLE full = nullptr;
    if (OpenPrinterW(info->pPrinterName, &full, &defaults)) {
      ClosePrinter(full);
      ok = 1;
    }
  }
  // Freed only now, because pPrinterName points into this block.
  GlobalFree(block);
  return ok;
}

INT uiDspHdr_HeaderLock(const UiData* uiData, const BYTE* devmode, const BYTE* printerData, int hostAnswer) {
  if (uiData == nullptr) return -1;
  // An unasked host leaves the choice to the sheet's mode; an asked one overrides it, so answer 0
  // goes on to the lock even without the document bit.
  if (hostAnswer == UI_HOST_UNASKED ? (uiData->sheetMode & kDocumentSheet) == 0 : hostAnswer == 1) return 0;
  // Only a plain 0 goes on: both full access (1) and an unknown answer (-1) end here.
  if ((uiData->sheetMode & kLockEveryone) == 0 && local_CheckPermission(uiData->printer) != 0) return -1;
  if (printerData == nullptr) return -1;
  WORD type = 0;
  DWORD size = 0;
  DWORD value = 0;
  if (dma_GetValue(HDR_LOCK_DDM_ID, devmode, printerData, &type, &size, &value, nullptr) != DDM_OK) return -1;
  return value == 1 ? 1 : 0;
}

INT uiDspHdr_IsHeaderPrintSettingON(const MsgInfo* info) {
  if (info == nullptr) return -1;
  HWND dialog = uiGetDlgHWnd(info);
  const UiData* uiData = uiGetUiData(dialog);
  return uiDspHdr_HeaderLock(uiData, uiGetDevmodeData(info), uiGetPrinterData(info), uiData_HostAnswer(uiData, dialog));
}
