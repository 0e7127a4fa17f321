/*
 * Runs the profile query on the sample printer of the stores fixture: a size probe, the copy, and
 * the refusals that must not touch the size.
 */
#include "ui-pages/entry/plugin_colorprofile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/winerror.h"

namespace {

using ColorProfile = StoresSampleTest;

TEST_F(ColorProfile, NameOfTheModelsProfileAfterASizeCheck) {
  std::vector<BYTE> dm(KVTDM_APP_SIZE, 0);
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(dm.data());
  const std::u16string expected = u"ZKC5500.icm";
  // Eleven characters and the terminator make 24 bytes, so the first call, with 23, is one byte
  // short.
  const ULONG needed = static_cast<ULONG>(2 * (expected.size() + 1));
  WCHAR buffer[64] = {};
  ULONG size = needed - 1, flags = 0;
  // A known value first, so that the error read below must come from the call.
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(plugin_QueryColorProfile(printer, devmode, 0, buffer, &size, &flags));
  EXPECT_EQ(size, needed);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(plugin_QueryColorProfile(printer, devmode, 0, buffer, &size, &flags));
  EXPECT_EQ(std::u16string(buffer), expected);
  EXPECT_EQ(flags, COLORPROFILE_FILENAME);
  EXPECT_EQ(size, needed) << "the size is not changed";
  // 200 must come back as 200: on success the length used is not written to the size.
  size = 200;
  EXPECT_TRUE(plugin_QueryColorProfile(printer, devmode, 0, buffer, &size, &flags));
  EXPECT_EQ(size, 200u);
  // A missing argument or another query mode leaves the size alone.
  size = 7;
  EXPECT_FALSE(plugin_QueryColorProfile(printer, devmode, 0, nullptr, &size, &flags));
  EXPECT_FALSE(plugin_QueryColorProfile(printer, devmode, 1, buffer, &size, &flags));
  EXPECT_FALSE(plugin_QueryColorProfile(printer, nullptr, 0, buffer, &size, &flags));
  EXPECT_EQ(size, 7u);
}

}  // namespace
