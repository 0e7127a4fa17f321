// qrvtwjhu and qrvtwjiu: the user-interface plug-in of the older and of the
// newer build, from this one source. Every export loads the resource file on
// entry and releases it before its exit trace line.
#include "core/common/qzlib_module.h"
#include "core/trace/logout_trace.h"
#include "platform/base/winerror.h"
#include "platform/base/wintypes.h"
#include "platform/system/module.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-pages/docdetail/detail_tab.h"
#include "ui-pages/docfax/fax_tab.h"
#include "ui-pages/docgraphics/graphics_tab.h"
#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docstamp/stamp_page.h"
#include "ui-pages/entry/plugin_devquery.h"
#include "ui-pages/entry/plugin_docevent.h"
#include "ui-pages/entry/plugin_entry.h"
#include "ui-pages/entry/plugin_events.h"
#include "ui-pages/entry/plugin_sheet.h"
#include "ui-pages/printer/prn_inittab.h"
#include "ui-pages/printer/prn_initvrk.h"
#include "ui-pages/printer/prn_opttab.h"
#include "ui-pages/printer/prn_version.h"

// C linkage keeps each name unmangled so that it can be looked up by its plain name, and default
// visibility keeps it exported even when the rest is built hidden.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#if PLUGIN_NEWER_BUILD
#include "core/common/qzlib_lock.h"
#include "ui-pages/entry/plugin_colorprofile.h"
QZLIB_USE_CRITICAL_SECTIONS(7, 4000)
constexpr DmBuild kBuild = DmBuild::Newer;
#else
// Passed to nearly every plugin_ function below, so one implementation serves both builds and
// picks its behaviour at run time.
constexpr DmBuild kBuild = DmBuild::Older;
#endif

namespace {

// The frame of every export: resource file held for the call, entry and exit lines.
struct ExportFrame {
  // The load comes first, so the resource file is already held when the entry line is written.
  // There is no destructor: whoever builds a frame must call exit() once on every path, or the
  // load is left without its release.
  explicit ExportFrame(const WCHAR* name) {
    resource_load();
    Logout_InDDIFunctionTraceLog(name);
  }
  // A frame stands for one load, so a copy would invite a second release of it.
  ExportFrame(const ExportFrame&) = delete;
  ExportFrame& operator=(const ExportFrame&) = delete;
  // The values go to the trace unchecked against the format, so each caller must match its
  // conversion to the result's type: %ld for LONG, %d for BOOL and int.
  template <typename... A>
  void exit(const WCHAR* format, A... values) {
    // Taken before the release and the trace, since either may call system functions that
    // overwrite the thread's last error.
    const DWORD error = GetLastError();
    resource_unload();
    Logout_OutDDIFunctionTraceLog(format, values...);
    // Put back last, so the export's caller reads the error that the plugin_ function left.
    SetLastError(error);
  }
};

}  // namespace

// The tabs and the version dialog's build are set up on process attach only, before
// plugin_DllInitialize runs; other reasons go straight to it. Its result is the module's answer to
// the loader.
PLUGIN_EXPORT BOOL DllInitialize(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // The document sheet's tabs, in the plug-in's own tab list.
    grp_RegisterPages();
    stp_RegisterPages();
    dtl_RegisterPages();
    fax_RegisterPages();
    docpaper_RegisterPages();
    docoutput_RegisterPages();
    // The printer sheet's tabs: initial settings (its job-accounting variant
    // on models with job accounting) and the option tab.
    uiTabDef_SetPage(UiTabPage::Init, &uiWndInfo_Init);
    uiTabDef_SetPage(UiTabPage::InitVRK, &uiWndInfo_InitVRK);
    uiTabDef_SetPage(UiTabPage::Option, &uiWndInfo_Option);
  }
  // The version dialog shows this build's own file version.
  if (reason == DLL_PROCESS_ATTACH) uiDlgVersion_SetBuild(kBuild);
  return plugin_DllInitialize(module, reason, kBuild);
}

// The loader's entry is DllMain; the module entry the package names is DllInitialize.
PLUGIN_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return DllInitialize(module, reason, reserved);
}

// Runs without an ExportFrame: this call neither loads the resource file nor writes entry and exit
// lines here.
PLUGIN_EXPORT BOOL GetUpgradedPrinterData(HANDLE printer, BYTE* buffer, DWORD* size, DWORD reserved) {
  return plugin_GetUpgradedPrinterData(printer, buffer, size, reserved, kBuild);
}

// Besides being an export, this is the callback that DrvDocumentProperties and
// DrvAdvancedDocumentProperties hand on. It can therefore run while their frame is still open, and
// then loads and releases the resource file a second time inside it, so those calls have to nest.
PLUGIN_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM param) {
  ExportFrame frame(u"DrvDocumentPropertySheets");
  const LONG result = plugin_DocumentPropertySheets(info, param, kBuild);
  frame.exit(u"DrvDocumentPropertySheets RetValue = %ld", result);
  return result;
}

// Also the callback that PrinterProperties hands on, with the same nesting of frames.
PLUGIN_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM param) {
  ExportFrame frame(u"DrvDevicePropertySheets");
  const LONG result = plugin_DevicePropertySheets(info, param, kBuild);
  frame.exit(u"DrvDevicePropertySheets RetValue = %ld", result);
  return result;
}

// No build is passed here; it comes in through DrvDevicePropertySheets, which adds kBuild itself
// when the sheet calls it.
PLUGIN_EXPORT BOOL PrinterProperties(HWND owner, HANDLE printer) {
  ExportFrame frame(u"PrinterProperties");
  const BOOL result = plugin_PrinterProperties(owner, printer, DrvDevicePropertySheets);
  frame.exit(u"PrinterProperties RetValue = %d", result);
  return result;
}

// The sheet callback goes along with the request, for the modes that show the sheet. The result is
// signed and traced with %ld, so a negative answer stays readable as such.
PLUGIN_EXPORT LONG DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                         DEVMODEW* input, DWORD mode) {
  ExportFrame frame(u"DrvDocumentProperties");
  const LONG result =
      plugin_DocumentProperties(owner, printer, deviceName, output, input, mode, DrvDocumentPropertySheets, kBuild);
  frame.exit(u"DrvDocumentProperties RetValue = %ld", result);
  return result;
}

// Takes the same callback as DrvDocumentProperties but has no mode to choose between actions.
PLUGIN_EXPORT LONG DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                                 DEVMODEW* input) {
  ExportFrame frame(u"DrvAdvancedDocumentProperties");
  const LONG result =
      plugin_AdvancedDocumentProperties(owner, printer, deviceName, output, input, DrvDocumentPropertySheets, kBuild);
  frame.exit(u"DrvAdvancedDocumentProperties RetValue = %ld", result);
  return result;
}

PLUGIN_EXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
  ExportFrame frame(u"DrvConvertDevMode");
  const BOOL result = plugin_ConvertDevMode(printerName, in, out, size, mode, kBuild);
  frame.exit(u"DrvConvertDevMode RetValue = %d", result);
  return result;
}

// The result is unsigned and traced in hex: a failure of -1 held in the DWORD shows as 0xFFFFFFFF
// rather than as a large count.
PLUGIN_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD code, void* output,
                                          DEVMODEW* devmode) {
  ExportFrame frame(u"DrvDeviceCapabilities");
  const DWORD result = plugin_DeviceCapabilities(printer, deviceName, code, output, devmode, kBuild);
  frame.exit(u"DrvDeviceCapabilities RetValue = 0x%08lX", result);
  return result;
}

PLUGIN_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM param) {
  ExportFrame frame(u"DrvPrinterEvent");
  const BOOL result = plugin_PrinterEvent(printerName, event, flags, param, kBuild);
  // The only exit line without a value; the result still goes back to the caller.
  frame.exit(u"DrvPrinterEvent");
  return result;
}

PLUGIN_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) {
  ExportFrame frame(u"DrvUpgradePrinter");
  const BOOL result = plugin_UpgradePrinter(level, info, kBuild);
  frame.exit(u"DrvUpgradePrinter RetValue = %d", result);
  return result;
}

PLUGIN_EXPORT int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize,
                                   PVOID out) {
  // A call without a printer is refused before anything is loaded or traced.
  if (printer == nullptr) return -1;
  // Built after the null test, so the early return above owes no exit() call.
  ExportFrame frame(u"DrvDocumentEvent");
  const int result = plugin_DocumentEvent(printer, dc, event, inSize, in, outSize, out, kBuild);
  frame.exit(u"DrvDocumentEvent RetValue = %d", result);
  return result;
}

PLUGIN_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* info) {
  ExportFrame frame(u"DevQueryPrintEx");
  const BOOL result = plugin_DevQueryPrintEx(info, kBuild);
  frame.exit(u"DevQueryPrintEx RetValue = %d", result);
  return result;
}

#if PLUGIN_NEWER_BUILD
// Exists in the newer build alone, so the implementation needs no build argument.
PLUGIN_EXPORT BOOL DrvQueryColorProfile(HANDLE printer, DEVMODEW* devmode, ULONG queryMode, void* profile, ULONG* size,
                                        ULONG* flags) {
  ExportFrame frame(u"DrvQueryColorProfile");
  const BOOL result = plugin_QueryColorProfile(printer, devmode, queryMode, profile, size, flags);
  frame.exit(u"DrvQueryColorProfile RetValue = %d", result);
  return result;
}
#endif
