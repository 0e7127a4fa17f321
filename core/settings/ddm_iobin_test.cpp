// Tray configuration IDs.
#include <gtest/gtest.h>

#include "core/settings/iobinlib_config.h"

namespace {

TEST(IoBinLib, TrayToItsFiveSettings) {
  WORD ids[5] = {};
  ASSERT_TRUE(ioBinLib_GetInputBinConfig(1, ids));
  EXPECT_EQ(ids[0], 0x1801);
  EXPECT_EQ(ids[4], 0x183D);
  ASSERT_TRUE(ioBinLib_GetInputBinConfig(271, ids));  // last row of the first array
  EXPECT_EQ(ids[0], 0x180F);
  EXPECT_EQ(ids[3], 0x183C);
  ASSERT_TRUE(ioBinLib_GetInputBinConfig(273, ids));
  EXPECT_EQ(ids[0], 0x184C);
  EXPECT_EQ(ids[4], 0x1888);
  EXPECT_FALSE(ioBinLib_GetInputBinConfig(4, ids));
  for (WORD id : ids) EXPECT_EQ(id, 0);
  EXPECT_FALSE(ioBinLib_GetInputBinConfig(1, nullptr));
}

TEST(IoBinLib, FirstMemberToDimensions) {
  WORD fourth = 0, fifth = 0;
  ASSERT_TRUE(ioBinLib_GetDimIdByConfigTray(0x1803, &fourth, &fifth));  // tray 2
  EXPECT_EQ(fourth, 0x1830);
  EXPECT_EQ(fifth, 0x183F);
  EXPECT_FALSE(ioBinLib_GetDimIdByConfigTray(0x1810, &fourth, &fifth));
  EXPECT_EQ(fourth, 0);
  EXPECT_EQ(fifth, 0);
  EXPECT_FALSE(ioBinLib_GetDimIdByConfigTray(0x1801, nullptr, &fifth));
}

}  // namespace
