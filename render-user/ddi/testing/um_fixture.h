// Test support of the user-mode renderer: a printer of the sample model with
// libqrvtwjim.so as its driver and libqrvtwjdm.so beside it, the newer
// build's extended devmode, and the job a device printed, as zekor-dump lists it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/engine/host.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

// The sample printer with the user-mode renderer (sysroot must be live).
bool umTest_InstallSamplePrinter(ZkTestPrinter* printer, std::string* error);

// The job's listing, one command a line ("EA p=2 ..."); empty with the
// decoder's message in *error when the job does not decode.
std::string umTest_Listing(const std::vector<BYTE>& job, std::string* error = nullptr);
// The listing's lines from the first line that starts with from (included)
// up to the first later line that starts with to (excluded); "" takes all.
std::string umTest_Between(const std::string& listing, const std::string& from, const std::string& to);
// The first word (opcode or line kind) of every listing line.
std::vector<std::string> umTest_Heads(const std::string& listing);

// Drives the deliverable through the engine host on the sample printer with
// the model's defaults on tray 1 and a fixed colour mode (devmode_ may be
// changed before CreateDc).
class UmHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ZkEngDevice> CreateDc();
  // A device in a document with its page started.
  std::unique_ptr<ZkEngDevice> StartedPage(const std::u16string& document = u"Report");
  // Sends the page, ends the document and deletes the device.
  void Finish(std::unique_ptr<ZkEngDevice> dev);
  // One filled rectangle with a solid brush.
  BOOL FillRect(ZkEngDevice* dev, const RECTL& r, ULONG rgb, ZkClip* clip = nullptr);
  // The printer's last job and its listing.
  std::vector<BYTE> LastJobBytes();
  std::string LastListing();
  // The commands a page drew: after the page's matrix and draw modes up to
  // the "EndPage of Logical" comment.
  std::string PageCommands(const std::string& listing);
  // Writes a number setting into devmode_.
  bool Set(WORD ddmId, DWORD value);

  TempSysroot root_;
  ZkTestPrinter printer_;
  ZkEngDriver driver_;
  HANDLE handle_ = nullptr;
  std::vector<BYTE> devmode_;
};
