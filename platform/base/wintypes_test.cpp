/*
 * Checks that the aliases keep their Windows widths on this host, plus one packed language ID.
 */
#include "platform/base/wintypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, WindowsSizesHoldOnLp64) {
  EXPECT_EQ(sizeof(LONG), 4u);
  EXPECT_EQ(sizeof(DWORD), 4u);
  EXPECT_EQ(sizeof(WCHAR), 2u);
  EXPECT_EQ(sizeof(BOOL), 4u);
  EXPECT_EQ(sizeof(HANDLE), sizeof(void*));
  EXPECT_EQ(MAKELANGID(0x11, 0x01), 0x0411);
}
