// Test support of the user-mode renderer.
#include "render-user/ddi/testing/um_fixture.h"

#include <sstream>

#include "core/devmode/kvtdevmode.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/job/testing/job_testing.h"
#include "tools/zekor-dump/zekor_decode.h"

// Installs the sample printer with the user-mode renderer and turns its finished jobs into text
// that tests can compare. A job's bytes go through the decoder once, in umTest_Listing; the other
// helpers only cut that listing up line by line. UmHostTest joins both ends for a test that prints
// through the engine host.
bool umTest_InstallSamplePrinter(ZkTestPrinter* printer, std::string* error) {
  return jobTest_InstallSamplePrinter(printer, u"qrvtwjim.dll", {"qrvtwjim", "qrvtwjdm"}, error);
}

std::string umTest_Listing(const std::vector<BYTE>& job, std::string* error) {
  std::string listing;
  ZekorDumpError e;
  if (zekorDump_job(job, {}, &listing, &e) != 0) {
    // The lines decoded before the error follow the message, which shows how far the job was
    // readable.
    if (error) *error = "offset " + std::to_string(e.offset) + ": " + e.message + "\n" + listing;
    return {};
  }
  return listing;
}

std::string umTest_Between(const std::string& listing, const std::string& from, const std::string& to) {
  std::istringstream in(listing);
  std::string out;
  bool on = from.empty();
  for (std::string line; std::getline(in, line);) {
    // The start line is not tested against the end prefix. With "EA" for both, the result runs
    // from the first EA line up to the next one.
    if (!on && line.rfind(from, 0) == 0)
      on = true;
    else if (on && !to.empty() && line.rfind(to, 0) == 0)
      break;
    if (on) out += line + "\n";
  }
  return out;
}

std::vector<std::string> umTest_Heads(const std::string& listing) {
  std::vector<std::string> heads;
  std::istringstream in(listing);
  // A line without a space is taken whole, because find then gives npos.
  for (std::string line; std::getline(in, line);) heads.push_back(line.substr(0, line.find(' ')));
  return heads;
}

std::vector<BYTE> UmHostTest::LastJobBytes() { return jobTest_LastJobBytes(printer_.name); }

std::string UmHostTest::LastListing() {
  std::string error;
  std::string listing = umTest_Listing(LastJobBytes(), &error);
  // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a value.
  EXPECT_TRUE(error.empty()) << error;
  return listing;
}

std::string UmHostTest::PageCommands(const std::string& listing) {
  std::istringstream in(listing);
  std::string out;
  bool on = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("EndPage of Logical") != std::string::npos) break;
    if (on && line.rfind("FF ", 0) != 0 && line.rfind("AI ", 0) != 0) out += line + "\n";
    // Switched on after the output test, so the "Aa" line itself is left out.
    if (!on && line.rfind("Aa ", 0) == 0) on = true;
  }
  return out;
}
