// The property-sheet entry of the plug-in: the document and printer sheets
// through the common property-sheet library, the document-properties calls
// with and without a sheet, and what is stored when the user presses OK.
#pragma once

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"
#include "platform/window/propsheet.h"
#include "ui-framework/data/uidata.h"

// Document-properties modes.
inline constexpr DWORD DM_UPDATE = 1;
inline constexpr DWORD DM_COPY = 2;
inline constexpr DWORD DM_PROMPT = 4;
inline constexpr DWORD DM_MODIFY = 8;
inline constexpr DWORD DM_NOPERMISSION = 0x20;
inline constexpr DWORD DM_USER_DEFAULT = 0x40;
inline constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
inline constexpr DWORD DM_OUT_BUFFER = DM_COPY;
inline constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
inline constexpr DWORD DM_ADVANCED = 0x10;

// What the document sheet and the sheetless document properties work on.
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
// What the printer sheet works on; flag bit 0: the user may not change the printer's settings.
struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
inline constexpr WORD DPS_NOPERMISSION = 1;

inline constexpr int PLUGIN_SHEET_PRINTER = 1;
inline constexpr int PLUGIN_SHEET_DOCUMENT = 2;
inline constexpr LONG PLUGIN_APP_DEVMODE_SIZE = static_cast<LONG>(KVTDM_APP_SIZE);
inline constexpr WORD PLUGIN_HEADER_ICON = 64082;

// The sheet's UiData with what the plug-in adds to it; LParamTbl::uiData
// points at `ui`, the first member.
struct PluginUiData {
  UiData ui;
  WCHAR printerName[260];
  DWORD docMonitor;  // 1: the document monitor is usable and 0x2009 defaults to 1
  WCHAR* marginKey;  // printer-information string 30 (GlobalAlloc)
  const uiWndInfo** wndInfo;  // the sheet's wnd-info list (GlobalAlloc)
  int wndCount;
  int pageCount;
  BOOL extraResource;  // the load held from INIT to DESTROY
  DmBuild build;
};
PluginUiData* plugin_UiData(LParamTbl* table);

// The sheet's data for a printer: the printer's current devmode with the
// input devmode merged in (unless mode has DM_USER_DEFAULT), its printer data
// with the user-defined paper sizes, its non-devmode data. Null on failure.
LParamTbl* FillUiLParam(HANDLE printer, const DEVMODEW* input, DWORD mode, DmBuild build);
// Frees what FillUiLParam and the sheet made; clears *table.
void destroyUiLParam(LParamTbl** table);

// The page callback of every page.
UINT DocPropSheetPageProc(HWND window, UINT message, PROPSHEETPAGEW* page);
// The worker of both sheet callbacks (kind PLUGIN_SHEET_*); header is a
// DOCUMENTPROPERTYHEADER or DEVICEPROPERTYHEADER.
LONG CommonPropSheetProc(int kind, PROPSHEETUI_INFO* info, LPARAM param, void* header, LPFNPSPCALLBACKW pageCallback,
                         DmBuild build);
// Loads "compstui.dll" and runs its sheet; -1 when the library or its entry is missing.
LONG CallCompstui(HWND owner, PFNPROPSHEETUI callback, LPARAM param, DWORD* result);

LONG plugin_DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM param, DmBuild build);
LONG plugin_DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM param, DmBuild build);
// Stores the printer sheet's printer data unless the stored block is newer. 1, or 0 without user data.
BOOL ntif_updateDeviceProperty(LParamTbl* table, DmBuild build);
// The answers without a sheet: sizes, the merged devmode copied out.
LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header, DmBuild build);
LONG PsDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                          DWORD mode, PFNPROPSHEETUI documentSheets, DmBuild build);
// documentSheets / deviceSheets: the exports the library calls back (the
// plug-in's own DrvDocumentPropertySheets / DrvDevicePropertySheets).
LONG plugin_DocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                               DWORD mode, PFNPROPSHEETUI documentSheets, DmBuild build);
LONG plugin_AdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                       DEVMODEW* input, PFNPROPSHEETUI documentSheets, DmBuild build);
BOOL plugin_PrinterProperties(HWND owner, HANDLE printer, PFNPROPSHEETUI deviceSheets);
