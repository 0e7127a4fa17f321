// The drawing code's settings shortcuts: a setting that cannot be read gives
// the model's default for it, never the setting's number.
#include <gtest/gtest.h>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/testing/ddd_model_support.h"
#include "render-kernel/job/kvt_job.h"
#include "render-kernel/testing/kvt_fixture.h"

namespace {

class Ddms : public KvtJobTest {};

TEST_F(Ddms, ASettingIsReadFromTheJobsBlocks) {
  ASSERT_TRUE(Set(0x000C, 7));
  EXPECT_EQ(DDMS_GetShort(&job_, 0x000C), 7);
  EXPECT_EQ(DDMS_SetShort(&job_, 0x000C, 9), 0);
  EXPECT_EQ(DDMS_GetBool(&job_, 0x000C), 9u);
  const WCHAR* name = DDMS_GetPStr(&job_, 0x0013);
  ASSERT_NE(name, nullptr);
}

TEST_F(Ddms, ASettingThatCannotBeReadGivesTheModelsDefault) {
  // Without printer data, a printer-data setting cannot be read: the model's
  // default of the tray setting is its first choice, 1.
  ASSERT_TRUE(Set(0x0109, 2));
  job_.printerData = nullptr;
  EXPECT_EQ(DDMS_GetShort(&job_, 0x0109), 2);  // a devmode setting still reads
  EXPECT_EQ(DDMS_GetShort(&job_, 0x1104), 0);  // the model's default: its first choice, 0
  // No setting of that number and no default: 0, not the number.
  EXPECT_EQ(DDMS_GetShort(&job_, 0x7FF0), 0);
  EXPECT_EQ(DDMS_GetBool(&job_, 0x7FF0), 0u);
  EXPECT_EQ(DDMS_GetPStr(&job_, 0x7FF0), nullptr);
  EXPECT_EQ(DDMS_SetShort(&job_, 0x7FF0, 1), -1);
}

TEST_F(Ddms, ThePrinterDataDefaultComesFromTheDeviceDescription) {
  std::string source = dddTestSource(
      "record 3 0x1104\n  name \"Paper Setting\"\n  default 2\n  items [1, 2]\nend\n"
      "record 13 1\n  name \"Standard\"\n  value 8:0\nend\n"
      "record 13 2\n  name \"Inch series\"\n  value 8:1\nend\n");
  std::u16string path = dddTestBuild(source);
  ASSERT_FALSE(path.empty());
  Finfo* finfo = cdddAllocFinfo();
  ASSERT_NE(finfo, nullptr);
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, finfo->main, finfo->companion) & ~DDD_ERR_READ, 0);
  cddd_Close(job_.ddd);
  job_.ddd = finfo;
  job_.dddMain = finfo->main;
  job_.dddCompanion = finfo->companion;
  job_.printerData = nullptr;
  EXPECT_EQ(DDMS_GetShort(&job_, 0x1104), 1);
}

}  // namespace
