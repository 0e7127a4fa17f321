// Test support shared by both renderers: a printer of the sample model with a
// renderer installed as its driver, the extended devmode the plug-in would
// hand the renderer, settings written into devmodes and printer data, and the
// bytes of the printer's last job.
#pragma once

#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"
#include "platform/testing/printer_fixture.h"

// The sample model installed as a printer (sysroot must be live), with the
// named libraries (built shared libraries, "qrvtwjhk" ...) linked into the
// driver directory and the renderer given as the driver's library.
bool jobTest_InstallSamplePrinter(ZkTestPrinter* printer, const std::u16string& driverLibrary,
                                  const std::vector<std::string>& libraries, std::string* error);

// The model's default devmode of a build in its extended form (5,404 bytes):
// the default full devmode and a tail without application margins. Printer
// data of the model's defaults in *printerData when given.
std::vector<BYTE> jobTest_ExtendedDevmode(HANDLE printer, DmBuild build, std::vector<BYTE>* printerData = nullptr);
// Writes a number setting into a devmode.
bool jobTest_SetSetting(std::vector<BYTE>* devmode, WORD ddmId, DWORD value);

// Stores a printer-data block as the printer's chunked value "PrinterData".
bool jobTest_StorePrinterData(const std::u16string& printer, const std::vector<BYTE>& block);
// Writes a number setting into a printer-data block.
bool jobTest_SetPrinterSetting(std::vector<BYTE>* printerData, WORD ddmId, DWORD value);

// The bytes of the printer's last job (empty when there is none).
std::vector<BYTE> jobTest_LastJobBytes(const std::u16string& printer);
