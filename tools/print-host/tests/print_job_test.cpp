#include "tools/print-host/print_job.h"

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(PrintJob, InstallsOnAModelFolderAndMakesTheExtendedDevmode) {
  TempSysroot root;
  std::string build = std::getenv("ZK_BUILD_DIR");
  std::string error;
  ASSERT_TRUE(zk_print_install(u"Model Printer", build + "/testdata/models/sample", build + "/lib", u"zktestrender.dll",
                               u"zktestspl.dll", &error))
      << error;
  // Installing again keeps the printer.
  ASSERT_TRUE(zk_print_install(u"Model Printer", build + "/testdata/models/sample", build + "/lib", u"zktestrender.dll",
                               u"zktestspl.dll", &error))
      << error;

  std::vector<BYTE> dm = zk_print_devmode(u"Model Printer", "A4", true, 1200, false);
  ASSERT_EQ(dm.size(), KVTDM_EXT_SIZE);
  EXPECT_EQ(dmIsExtendedKVTDEVMODE(dm.data(), dm.size()), 1);
  const auto* d = reinterpret_cast<const DEVMODEW*>(dm.data());
  EXPECT_EQ(d->dmSize, 220);
  EXPECT_EQ(d->dmDriverExtra, 5184);
  EXPECT_EQ(d->dmPaperSize, 9);  // A4's place in the forms database
  EXPECT_EQ(d->dmOrientation, 2);
  EXPECT_EQ(d->dmPrintQuality, 1200);
  EXPECT_EQ(std::u16string(d->dmFormName), u"A4");
  EXPECT_EQ(std::u16string(d->dmDeviceName), u"Model Printer");
  // The model's defaults fill the private part.
  const auto* kvt = reinterpret_cast<const KVTDEVMODE*>(dm.data());
  EXPECT_NE(kvt->priv.DmStructVersion, 0);

  // Without a device description the private part stays zero.
  std::vector<BYTE> bare = zk_print_devmode(u"Nobody", "Letter", false, 600, true);
  EXPECT_EQ(reinterpret_cast<const KVTDEVMODE*>(bare.data())->priv.DmStructVersion, 0);
  EXPECT_EQ(bare[5380], 24);

  EXPECT_FALSE(zk_print_install(u"Empty", build + "/testdata/docs", build + "/lib", u"x.dll", u"y.dll", &error));
  EXPECT_NE(error.find("no .DDD file"), std::string::npos) << error;
}

namespace {
// One number of the printer data the printer has stored.
DWORD StoredNumber(std::u16string printer, WORD id) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer.data(), &h, nullptr)) return 0xDEADBEEF;
  Finfo* finfo = cddd_Open(h);
  std::vector<BYTE> block(KVTDM_PRINTERDATA_SIZE, 0);
  DWORD value = 0xDEADBEEF;
  DWORD size = 0;
  // Only a stored block counts: without one the driver would make defaults.
  if (finfo != nullptr && qzGetPrinterDataFromRegistry(h, PD_KIND_PRINTERDATA, nullptr, &size) && size != 0 &&
      pd_GetPrinterData(h, block.data(), finfo))
    cdm_GetNumber(id, nullptr, 0, block.data(), &value);
  if (finfo != nullptr) cddd_Close(finfo);
  ClosePrinter(h);
  return value;
}
}  // namespace

// Installing stores the printer data with the model's page-language version,
// or 1.5.1 for a model that names none (the sample), instead of leaving 0.
TEST(PrintJob, InstallingStoresTheModelsPageLanguageVersion) {
  TempSysroot root;
  const std::string build = std::getenv("ZK_BUILD_DIR");
  struct Case {
    const char* model;
    DWORD version;
  } cases[] = {{"sample", 0x01010501}, {"stored", 0x01020003}, {"sample", 0x01010501}};
  std::string error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ASSERT_TRUE(zk_print_install(u"Model Printer", build + "/testdata/models/" + c.model, build + "/lib",
                                 u"zktestrender.dll", u"zktestspl.dll", &error))
        << error;
    EXPECT_EQ(StoredNumber(u"Model Printer", 0x200D), c.version);
  }
  // Installing again keeps the printer's other stored settings.
  ASSERT_TRUE(zk_print_set_printer_data(u"Model Printer", {{0x110C, 7}}, &error)) << error;
  ASSERT_TRUE(zk_print_install(u"Model Printer", build + "/testdata/models/stored", build + "/lib",
                               u"zktestrender.dll", u"zktestspl.dll", &error))
      << error;
  EXPECT_EQ(StoredNumber(u"Model Printer", 0x110C), 7u);
  EXPECT_EQ(StoredNumber(u"Model Printer", 0x200D), 0x01020003u);
}
