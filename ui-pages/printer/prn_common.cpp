#include "ui-pages/printer/prn_common.h"

#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"

HANDLE prndlg_OpenAllAccess(HANDLE printer) {
  BYTE* info = printer != nullptr ? MyGetPrinter(printer, 2) : nullptr;
  if (info == nullptr) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  const BOOL ok = OpenPrinterW(reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrinterName, &handle, &defaults);
  GlobalFree(info);
  return ok ? handle : nullptr;
}
