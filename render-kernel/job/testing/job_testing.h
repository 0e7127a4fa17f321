// Test support shared by both renderers: a printer of the sample model with a
// renderer installed as its driver, the extended devmode the plug-in would
// hand the renderer, settings written into devmodes and printer data, and the
// bytes of the printer's last job.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"
#include "platform/engine/host.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

// The sample model installed as a printer (sysroot must be live), with the
// named libraries (built shared libraries, "qrvtwjhk" ...) linked into the
// driver directory and the renderer given as the driver's library.
bool jobTest_InstallSamplePrinter(ZkTestPrinter* printer, const std::u16string& driverLibrary,
                                  const std::vector<std::string>& libraries, std::string* error,
                                  const std::string& model = "sample");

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

// Drives a renderer through the engine host on the sample printer with the
// model's defaults on tray 1 and a fixed colour mode (devmode_ may be changed
// before CreateDc). Each renderer's fixture names its library and build.
class JobHostTest : public ::testing::Test {
 protected:
  JobHostTest(std::u16string driverLibrary, std::vector<std::string> libraries, DmBuild build)
      : driverLibrary_(std::move(driverLibrary)), libraries_(std::move(libraries)), build_(build) {}
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ZkEngDevice> CreateDc();
  // A device in a document with its page started.
  std::unique_ptr<ZkEngDevice> StartedPage(const std::u16string& document = u"Report");
  // Sends the page, ends the document and deletes the device.
  void Finish(std::unique_ptr<ZkEngDevice> dev);
  // One filled rectangle with a solid brush.
  BOOL FillRect(ZkEngDevice* dev, const RECTL& r, ULONG rgb, ZkClip* clip = nullptr);
  // Writes a number setting into devmode_.
  bool Set(WORD ddmId, DWORD value) { return jobTest_SetSetting(&devmode_, ddmId, value); }

  TempSysroot root_;
  std::string model_ = "sample";  // the built model the printer is installed on (set before SetUp)
  ZkTestPrinter printer_;
  ZkEngDriver driver_;
  HANDLE handle_ = nullptr;
  std::vector<BYTE> devmode_;

 private:
  std::u16string driverLibrary_;
  std::vector<std::string> libraries_;
  DmBuild build_;
};
