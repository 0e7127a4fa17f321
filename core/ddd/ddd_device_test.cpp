// Model and locale services of the common library that the device
// description feeds: device type, capability set and code encoding, the
// Letter flag and the country table.
#include <gtest/gtest.h>

#include <string>

#include "core/ddd/ddd_file.h"
#include "core/ddd/qzlib_device.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/codepage.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using Pair = DddTestFiles;

TEST(QzlibCapability, CodeEncoding) {
  // A code with 0xFFFF in its high half carries a bit number in its low half: 0xFFFF0016 asks for
  // bit 22, which is set. Other codes are masks, so 0x00000004 tests bit 2.
  const ULONGLONG caps = 0x0000008100400005ull;  // bits 0, 2, 22, 32, 39
  struct Case {
    DWORD code;
    BOOL set;
  } cases[] = {
      {0xFFFF0000, TRUE},  {0xFFFF0001, FALSE}, {0xFFFF0016, TRUE},  {0xFFFF0020, TRUE},  {0xFFFF0021, FALSE},
      {0xFFFF0027, TRUE},  {0xFFFF003F, FALSE}, {0x00000004, TRUE},  {0x00000002, FALSE}, {0x00400000, TRUE},
  };
  for (const auto& c : cases) EXPECT_EQ(qzLib_CheckCapability(caps, c.code), c.set) << std::hex << c.code;
  // A bit number above 63 makes the whole code a mask on bits 0-31.
  EXPECT_FALSE(qzLib_CheckCapability(0x0000000100000001ull, 0xFFFF0040));
  // Number 0x40 is 64, beyond the last bit, so 0xFFFF0040 is matched as a mask: 0x40 hits its bit
  // 6 and 0x00010000 its bit 16. The set above has only bits 0 and 32, and neither counts.
  EXPECT_TRUE(qzLib_CheckCapability(0x40, 0xFFFF0040));
  EXPECT_TRUE(qzLib_CheckCapability(0x00010000, 0xFFFF0040));
  EXPECT_EQ(qzLib_CapabilityBit(39), 0xFFFF0027u);
}

class QzlibDeviceTest : public ::testing::Test {
 protected:
  TempSysroot root;
};

TEST_F(QzlibDeviceTest, DeviceTypeFromItem23) {
  // Item values 0 to 3 map to types 1 to 4; other values, like a null file, give 0.
  struct Case {
    int item;
    int type;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {255, 0}};
  for (const auto& c : cases) {
    Pair p(dddTestBuild(dddTestSource("item 23 " + std::to_string(c.item) + "\n")));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(qzLib_GetDeviceType(&p.main), c.type) << c.item;
  }
  EXPECT_EQ(qzLib_GetDeviceType(nullptr), 0);
}

TEST_F(QzlibDeviceTest, CapabilitySetFromItems26And39) {
  // Item 26 fills the low 32 bits and the first element of item 39 the high 32, so [0x2, 0x4]
  // yields 0x00000002 above 0x00400001. An empty list adds nothing, and with format 0x0500 item 39
  // is ignored.
  struct Case {
    const char* format;
    const char* item39;
    ULONGLONG caps;
  } cases[] = {
      {"0x1600", "[0x80000001]", 0x8000000100400001ull},
      {"0x1700", "[0x2, 0x4]", 0x0000000200400001ull},
      {"0x1600", "[]", 0x0000000000400001ull},
      {"0x0500", "[0x80000001]", 0x0000000000400001ull},
  };
  for (const auto& c : cases) {
    Pair p(dddTestBuild(dddTestSource(std::string("item 26 0x00400001\nitem 39 ") + c.item39 + "\n", c.format)));
    ASSERT_EQ(p.status, 0);
    ULONGLONG caps = 0;
    ASSERT_TRUE(qzLib_GetDDDCapabilities(&p.main, &caps));
    EXPECT_EQ(caps, c.caps) << c.format << " " << c.item39;
    // Bit 32 is the lowest bit of item 39's first element, so only the first row has it set.
    EXPECT_EQ(qzLib_CheckCapability_Indirect(&p.main, qzLib_CapabilityBit(32)), (c.caps >> 32) & 1 ? TRUE : FALSE);
  }
  ULONGLONG caps = 0;
  EXPECT_FALSE(qzLib_GetDDDCapabilities(nullptr, &caps));
}

TEST_F(QzlibDeviceTest, LetterFlagAndCountryTable) {
  Pair p(dddTestBuild(dddTestSource("")));
  ASSERT_EQ(p.status, 0);
  // Letter flag and paper group are separate results: country 500 has flag 1 but group 0. With
  // TRUE, group 3 becomes 0 and group 2 becomes 1, while 0, 1 and 4 stay.
  struct Case {
    DWORD country;
    int letter;
    BYTE group, remapped, k8k16;
  } cases[] = {
      {1, 1, 4, 4, 0},   {2, 1, 4, 4, 0},   {55, 1, 3, 0, 0},  {593, 1, 3, 0, 0}, {86, 2, 2, 1, 1},
      {852, 2, 2, 1, 1}, {886, 2, 2, 1, 0}, {81, 2, 1, 1, 0},  {49, 2, 0, 0, 0},  {420, 2, 0, 0, 0},
      {999, 2, 0, 0, 0}, {500, 1, 0, 0, 0}, {60, 2, 2, 1, 0},
  };
  for (const auto& c : cases) {
    zk_locale_set(ZkLocale{0x0409, c.country, 0, 0});
    // Results are cached, so the caches must be reset after each locale change, and again below
    // before the remapped group can be seen.
    qzlib_ResetLocaleCaches();
    EXPECT_EQ(driver_get_letter_flag(&p.main), c.letter) << c.country;
    EXPECT_EQ(qzlib_GetPaperSizeGroupDefault(FALSE), c.group) << c.country;
    EXPECT_EQ(qzlib_GetPaperSizeGroupDefault(TRUE), c.group) << "cached: the first call decides";
    qzlib_ResetLocaleCaches();
    EXPECT_EQ(qzlib_GetPaperSizeGroupDefault(TRUE), c.remapped) << c.country;
    EXPECT_EQ(qzlib_Get8K16KDefault(), c.k8k16) << c.country;
  }
  EXPECT_EQ(driver_get_letter_flag(nullptr), 2);
}

}  // namespace
