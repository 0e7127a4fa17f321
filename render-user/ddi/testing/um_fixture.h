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
#include "render-kernel/job/testing/job_testing.h"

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

// Drives the deliverable through the engine host (JobHostTest) with the
// newer build's devmode.
class UmHostTest : public JobHostTest {
 protected:
  UmHostTest() : JobHostTest(u"qrvtwjim.dll", {"qrvtwjim", "qrvtwjdm"}, DmBuild::Newer) {}
  // The printer's last job and its listing.
  std::vector<BYTE> LastJobBytes();
  std::string LastListing();
  // The commands a page drew: after the page's matrix and draw modes up to
  // the "EndPage of Logical" comment.
  std::string PageCommands(const std::string& listing);
};
