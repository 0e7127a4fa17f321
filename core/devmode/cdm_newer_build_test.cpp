// The newer build's differences, selected by building the caller with
// ZK_NEWER_BUILD: driver version 0x100A written and checked, and the structure
// version tested in place of the driver version.
#define ZK_NEWER_BUILD 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/wntc_devmode.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

static_assert(kDmBuild == DmBuild::Newer);

namespace {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(NewerBuild, DefaultFillingAndTestsUseTheNewerIdentity) {
  TempSysroot root;
  const char* build = std::getenv("ZK_BUILD_DIR");
  const std::string dir = std::string(build ? build : ".") + "/testdata/models/sample/";
  const std::u16string driverDir = zk_driver_directory();
  for (const char* name : {"QRVTWJ00.DDD", "QRVTWJ00.DDC"})
    ASSERT_TRUE(root.write_file(driverDir + u"\\" + u16(name), ReadHost(dir + name)));
  Finfo* finfo = cdddAllocFinfo();
  ASSERT_NE(finfo, nullptr);
  const std::u16string path = driverDir + u"\\QRVTWJ00.DDD";
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, finfo->main, finfo->companion), DDD_OK);

  std::vector<BYTE> dm(KVTDM_FULL_SIZE, 0), pd(KVTDM_PRINTERDATA_SIZE, 0);
  ASSERT_EQ(cdm_SetDefaultDevmode(finfo, dm.data(), dm.size(), pd.data(), u"DummyName"), 1);
  EXPECT_EQ(kvtdm_ReadWord(dm.data(), 222), 0x100A);
  EXPECT_EQ(kvtdm_ReadWord(pd.data(), 4), 0x100A);  // printer-data driver version 0x200B
  EXPECT_EQ(cdm_IsDevmode(finfo, dm.data(), dm.size(), pd.data()), 1);
  EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), dm.size()), 1);
  // An older build's devmode of the same model passes the structure-version test.
  dm[222] = 0x06;
  EXPECT_EQ(cdm_IsDevmode(finfo, dm.data(), dm.size(), pd.data()), 1);
  EXPECT_EQ(wNTc_IsDevmodeOurs(dm.data(), dm.size()), 0);
  EXPECT_TRUE(cddd_Close(finfo));
}
