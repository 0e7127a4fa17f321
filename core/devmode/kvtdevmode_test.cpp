// The layout itself is fixed by static_asserts in the header; these check the
// helpers that read an outside devmode's fields.
#include <gtest/gtest.h>

#include "core/devmode/kvtdevmode.h"

TEST(KvtDevmode, FieldReadersAreLittleEndianAndUnaligned) {
  BYTE buf[80] = {};
  buf[68] = 0xDC;  // dmSize 220
  buf[70] = 0x38;  // dmDriverExtra 0x0538 = 1336
  buf[71] = 0x05;
  EXPECT_EQ(kvtdm_ClaimedSize(buf), 1556u);
  buf[70] = 0x40;  // 5184 = 0x1440
  buf[71] = 0x14;
  EXPECT_EQ(kvtdm_ClaimedSize(buf), 5404u);
  buf[1] = 0x11;
  buf[2] = 0x22;
  buf[3] = 0x33;
  buf[4] = 0x44;
  EXPECT_EQ(kvtdm_ReadDword(buf, 1), 0x44332211u);
  EXPECT_EQ(kvtdm_ReadWord(buf, 1), 0x2211);
  EXPECT_EQ(kvtdm_DriverVersion(DmBuild::Older), 0x1006);
  EXPECT_EQ(kvtdm_DriverVersion(DmBuild::Newer), 0x100A);
}
