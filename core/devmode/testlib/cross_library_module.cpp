// A small deliverable for the cross-library tests: core code linked in as the
// driver's libraries link it, reading a printer through a handle its caller
// opened. Only the exports and DllMain leave the library.
#include <cstring>
#include <vector>

#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/timeutil.h"

#define ZKX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int g_attached = 0;

BOOL local_Copy(const WCHAR* text, WCHAR* out, DWORD chars) {
  if (text == nullptr || out == nullptr || u16_len(text) + 1 > chars) return FALSE;
  std::memcpy(out, text, (u16_len(text) + 1) * sizeof(WCHAR));
  return TRUE;
}

}  // namespace

// The model name of the printer's device description, opened through the handle.
ZKX_EXPORT BOOL zkx_ModelName(HANDLE printer, WCHAR* out, DWORD chars) {
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return FALSE;
  WORD error = 0;
  WCHAR* model = cdddGetModelName(finfo, &error);
  const BOOL ok = local_Copy(model, out, chars);
  dddFreeBlock(model);
  cddd_Close(finfo);
  return ok;
}

// The printer's name as the spooler gives it for the handle.
ZKX_EXPORT BOOL zkx_PrinterName(HANDLE printer, WCHAR* out, DWORD chars) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return FALSE;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) return FALSE;
  return local_Copy(reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPrinterName, out, chars);
}

ZKX_EXPORT DWORD zkx_TickCount() { return GetTickCount(); }

// How many times DllMain attached this copy of the library.
ZKX_EXPORT int zkx_Attached() { return g_attached; }

ZKX_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++g_attached;
  return TRUE;
}
