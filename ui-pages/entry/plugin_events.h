// What the spooler asks of the plug-in when a printer or a connection is made
// or removed and when the driver is upgraded, and the form registration that
// printer setup and the property sheets share.
#pragma once

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"

struct Finfo;
struct DddPaper;

// Printer events.
inline constexpr int PRINTER_EVENT_ADD_CONNECTION = 1;
inline constexpr int PRINTER_EVENT_DELETE_CONNECTION = 2;
inline constexpr int PRINTER_EVENT_INITIALIZE = 3;
inline constexpr int PRINTER_EVENT_DELETE = 4;

// Adds every paper of the device description that the forms database lacks
// (the custom size excepted) as a printer form. 1 when every missing form was
// added; a failed add makes it 0 and the others are still tried.
BOOL AddPrinterForms(HANDLE printer, Finfo* finfo);
// Adds one printer form: the paper's size (A4 for a user-defined paper) in
// thousandths of a millimetre and its default margins as the imageable area.
BOOL local_Regist_Form(HANDLE printer, const DddPaper* paper, LPCWSTR name);

// Rewrites the printer's stored data in the current layout (with `full`: the
// printer data, the non-devmode data and its fax list, "SupportJobOwnerTool")
// and upgrades the TrueType substitution table. 1 on success, 0 on failure.
int UpgradePrinterProperties(HANDLE printer, Finfo* finfo, BOOL full, DmBuild build);

// DrvPrinterEvent: always TRUE; a printer that cannot be opened ends the
// event with nothing done.
BOOL plugin_PrinterEvent(LPCWSTR printerName, int event, DWORD flags, LPARAM param, DmBuild build);

// DrvUpgradePrinter: level 1 with the printer's name (the first pointer of
// the information): the printer ID when missing, the forms and the upgrade.
// Last error 87 and FALSE for another level, no information or a printer
// that cannot be opened.
BOOL plugin_UpgradePrinter(DWORD level, const BYTE* info, DmBuild build);
