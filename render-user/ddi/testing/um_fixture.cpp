// Test support of the user-mode renderer.
#include "render-user/ddi/testing/um_fixture.h"

#include <sstream>

#include "core/devmode/kvtdevmode.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/job/testing/job_testing.h"
#include "tools/zekor-dump/zekor_decode.h"

bool umTest_InstallSamplePrinter(ZkTestPrinter* printer, std::string* error) {
  return jobTest_InstallSamplePrinter(printer, u"qrvtwjim.dll", {"qrvtwjim", "qrvtwjdm"}, error);
}

std::string umTest_Listing(const std::vector<BYTE>& job, std::string* error) {
  std::string listing;
  ZekorDumpError e;
  if (zekorDump_job(job, {}, &listing, &e) != 0) {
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
  for (std::string line; std::getline(in, line);) heads.push_back(line.substr(0, line.find(' ')));
  return heads;
}

void UmHostTest::SetUp() {
  std::string error;
  ASSERT_TRUE(umTest_InstallSamplePrinter(&printer_, &error)) << error;
  ASSERT_TRUE(zk_eng_load_driver(u"qrvtwjim.dll", ZK_ENGINE_VERSION, &driver_, &error)) << error;
  ASSERT_TRUE(OpenPrinterW(printer_.name.data(), &handle_, nullptr));
  devmode_ = jobTest_ExtendedDevmode(handle_, DmBuild::Newer);
  ASSERT_EQ(devmode_.size(), KVTDM_EXT_SIZE);
  // Tray 1 of the model (its trays are its own source codes), colour fixed.
  ASSERT_TRUE(Set(0x000D, 257));
  ASSERT_TRUE(Set(0x0109, 258));
  ASSERT_TRUE(Set(0x010E, 2));
}

void UmHostTest::TearDown() {
  if (handle_ != nullptr) ClosePrinter(handle_);
  zk_eng_unload_driver(&driver_);
}

bool UmHostTest::Set(WORD ddmId, DWORD value) { return jobTest_SetSetting(&devmode_, ddmId, value); }

std::unique_ptr<ZkEngDevice> UmHostTest::CreateDc() {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, printer_.name, devmode_, &error);
  EXPECT_NE(dev, nullptr) << error;
  return dev;
}

std::unique_ptr<ZkEngDevice> UmHostTest::StartedPage(const std::u16string& document) {
  auto dev = CreateDc();
  if (dev == nullptr) return nullptr;
  std::string error;
  EXPECT_TRUE(zk_eng_start_doc(dev.get(), document, nullptr, &error)) << error;
  EXPECT_TRUE(zk_eng_start_page(dev.get()));
  return dev;
}

void UmHostTest::Finish(std::unique_ptr<ZkEngDevice> dev) {
  EXPECT_TRUE(zk_eng_send_page(dev.get()));
  EXPECT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
}

BOOL UmHostTest::FillRect(ZkEngDevice* dev, const RECTL& r, ULONG rgb, ZkClip* clip) {
  auto path = zk_eng_path();
  zk_eng_path_rect(path.get(), r);
  auto brush = zk_eng_solid_brush(dev, rgb);
  return zk_eng_fill_path(dev, path.get(), clip, brush.get(), nullptr, 0x0D0D, FP_WINDINGMODE);
}

std::vector<BYTE> UmHostTest::LastJobBytes() { return jobTest_LastJobBytes(printer_.name); }

std::string UmHostTest::LastListing() {
  std::string error;
  std::string listing = umTest_Listing(LastJobBytes(), &error);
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
    if (!on && line.rfind("Aa ", 0) == 0) on = true;
  }
  return out;
}
