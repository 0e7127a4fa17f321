// Document and printer properties: the printer's driver user-interface library
// (its configuration file) answers through its own exports.
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"

#include <vector>

namespace {

using DrvDocumentPropertiesFn = LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
using DrvAdvancedDocumentPropertiesFn = LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*);
using PrinterPropertiesFn = BOOL (*)(HWND, HANDLE);

// The printer's handle for the call: the caller's, or one opened by name.
struct CallPrinter {
  HANDLE handle = nullptr;
  bool owned = false;
  CallPrinter(HANDLE given, LPWSTR name) : handle(given) {
    // The name is used only when no handle was given. Ownership is recorded only after a
    // successful open, so the destructor closes what was opened here and leaves a caller's handle
    // open.
    if (handle == nullptr && name != nullptr && OpenPrinterW(name, &handle, nullptr)) owned = true;
  }
  ~CallPrinter() {
    if (owned) ClosePrinter(handle);
  }
  // A copy would close the same handle a second time.
  CallPrinter(const CallPrinter&) = delete;
  CallPrinter& operator=(const CallPrinter&) = delete;
};

// The driver's configuration library, loaded for the length of a call.
struct ConfigLibrary {
  HMODULE module = nullptr;
  explicit ConfigLibrary(HANDLE printer) {
    DWORD needed = 0;
    if (printer == nullptr) return;
    // This first call has no buffer and only serves to fill in the size, so its result is ignored.
    // If it fails for another reason, needed is expected to stay too small and the next test ends
    // the lookup.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    // The path is a pointer inside the driver information, so the library must be loaded while
    // buffer is still alive.
    if (info->pConfigFile != nullptr && info->pConfigFile[0] != 0) module = LoadLibraryW(info->pConfigFile);
  }
  ~ConfigLibrary() {
    if (module != nullptr) FreeLibrary(module);
  }
  ConfigLibrary(const ConfigLibrary&) = delete;
  ConfigLibrary& operator=(const ConfigLibrary&) = delete;
  template <typename Fn>
  Fn entry(const char* name) const {
    // A library that did not load and an export that is not there both give null, so callers have
    // one case to test.
    return module != nullptr ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
  }
};

}  // namespace

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         DEVMODEW* pDevModeInput, DWORD fMode) {
  CallPrinter printer(hPrinter, pDeviceName);
  if (printer.handle == nullptr) return -1;
  // Declared after printer, so it is destroyed first: the library is unloaded while the printer
  // handle is still open, and only after the driver's function has returned.
  ConfigLibrary lib(printer.handle);
  auto fn = lib.entry<DrvDocumentPropertiesFn>("DrvDocumentProperties");
  if (fn == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return fn(hWnd, printer.handle, pDeviceName, pDevModeOutput, pDevModeInput, fMode);
}

LONG AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                 DEVMODEW* pDevModeInput) {
  CallPrinter printer(hPrinter, pDeviceName);
  // Failure is 0 here, where DocumentPropertiesW reports it as -1.
  if (printer.handle == nullptr) return 0;
  ConfigLibrary lib(printer.handle);
  auto fn = lib.entry<DrvAdvancedDocumentPropertiesFn>("DrvAdvancedDocumentProperties");
  if (fn == nullptr) return 0;
  return fn(hWnd, printer.handle, pDeviceName, pDevModeOutput, pDevModeInput);
}

BOOL zk_spl_printer_properties(HWND hWnd, HANDLE hPrinter) {
  if (hPrinter == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // There is no name to open a printer by, so the caller's handle is used directly and stays the
  // caller's to close.
  ConfigLibrary lib(hPrinter);
  auto fn = lib.entry<PrinterPropertiesFn>("PrinterProperties");
  if (fn == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return fn(hWnd, hPrinter);
}
