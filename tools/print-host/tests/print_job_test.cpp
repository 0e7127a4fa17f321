#include "tools/print-host/print_job.h"

#include "core/devmode/dm_devmode.h"
#include "core/devmode/kvtdevmode.h"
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
