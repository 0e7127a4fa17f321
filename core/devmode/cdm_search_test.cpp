// The devmode checks search a setting's choices for a 32-bit number; a crafted
// device description may give that setting text choices, which the matcher
// reads as a terminated wide string. The number must never be read past.
#include <gtest/gtest.h>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_services.h"
#include "core/testing/ddd_model_support.h"
#include "platform/testing/temp_sysroot.h"

namespace {

TEST(CdmDddSearch, NumberAgainstTextChoicesStaysInsideTheNumber) {
  TempSysroot root;
  std::u16string path = dddTestBuild(dddTestSource(
      "record 17 1\n  lower (2100, 2970)\n  upper (2100, 2970)\nend\n"
      "record 10 9\n  name \"A4\"\n  size_a 1\n  size_b 1\n  size_c 1\nend\n"
      "record 4 0x000D\n  name \"Source\"\n  default 1\n  items [1]\nend\n"
      "record 4 0x0008\n  name \"Paper\"\n  default 1\n  items [2]\nend\n"
      "record 14 1\n  name \"Tray\"\n  value 6:\"Tray\"\nend\n"
      "record 14 2\n  name \"A4\"\n  ref_category 10\n  ref_id 9\n  value 6:\"A4\"\nend\n"));
  Finfo* f = cdddAllocFinfo();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, f->main, f->companion), 0);
  // Four non-zero bytes: read as text they have no terminator of their own.
  EXPECT_EQ(cdm_DddSearchItem(f, 0x000D, 0x41414141), 0);
  WORD width = 0, length = 0;
  EXPECT_EQ(cdm_DddPaperSize(f, 0x41414141, &width, &length), 0);
  EXPECT_TRUE(cddd_Close(f));
}

}  // namespace
