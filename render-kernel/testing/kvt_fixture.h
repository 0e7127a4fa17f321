// Test support of the kernel-mode renderer: a printer of the sample model
// with the deliverable installed as its driver, the extended devmode the
// plug-in would build for it, the bytes of a printed job, and a bare PDEV
// whose record emitter writes into a spooler job of its own.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/host.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-kernel/kvt_pdev.h"
#include "tools/kvt-dump/kvt_decode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The sample model installed as a printer (sysroot must be live), with
// libqrvtwjhk.so linked into the driver directory.
bool kvtTest_InstallSamplePrinter(ZkTestPrinter* printer, std::string* error);

// The model's default devmode in its extended form (5,404 bytes): the default
// full devmode and a tail without application margins. Printer data of the
// model's defaults in *printerData when given.
std::vector<BYTE> kvtTest_ExtendedDevmode(HANDLE printer, std::vector<BYTE>* printerData = nullptr);
// Writes a number setting into an extended devmode.
bool kvtTest_SetSetting(std::vector<BYTE>* devmode, WORD ddmId, DWORD value);

// Stores a printer-data block as the printer's chunked value "PrinterData".
bool kvtTest_StorePrinterData(const std::u16string& printer, const std::vector<BYTE>& block);
// Writes a number setting into a printer-data block.
bool kvtTest_SetPrinterSetting(std::vector<BYTE>* printerData, WORD ddmId, DWORD value);

// The bytes of the printer's last finished job (empty when there is none).
std::vector<BYTE> kvtTest_LastJobBytes(const std::u16string& printer);

// A zero-filled PDEV of a job-control-free test: its emitter writes into a
// spooler job of the printer, whose bytes come back from finish().
class KvtRecordSink {
 public:
  explicit KvtRecordSink(const std::u16string& printer);
  ~KvtRecordSink();
  PDEV* pdev() { return pdev_.get(); }
  // Flushes the emitter, ends the spooler job and returns its bytes.
  std::vector<BYTE> finish();

 private:
  std::u16string printer_;
  HANDLE handle_ = nullptr;
  DWORD job_ = 0;
  std::unique_ptr<PDEV> pdev_;
};

// A test that drives the deliverable through the engine host on the sample
// printer, with the extended devmode of the model's defaults on tray 1 and a
// fixed colour mode (devmode_ may be changed before CreateDc).
class KvtHostTest : public JobHostTest {
 protected:
  KvtHostTest() : JobHostTest(u"qrvtwjhk.dll", {"qrvtwjhk"}, DmBuild::Older) {}
  // The printer's last finished job, read by the decoder.
  KvtDumpResult LastJob();
  // The listing of the records after the page start (the drawing records of the first page, up to its end).
  std::string DrawingRecords(const KvtDumpResult& job, bool brief = true);
};

// The job state of a device on the sample printer without the engine: the
// model's default devmode (portrait, tray 1) and printer data, the device
// description opened, nothing written. Settings are changed with Set before
// the forms or blocks are computed.
class KvtJobTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A number setting of the job's devmode or printer data.
  bool Set(WORD ddmId, DWORD value);
  DEVMODEW& Dm() { return job_.devmode.kvt.dm; }

  TempSysroot root_;
  ZkTestPrinter printer_;
  HANDLE handle_ = nullptr;
  std::vector<BYTE> printerData_;
  KvtJob job_{};
};
