// Settings that count only when they apply.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/settings/coreddm_value.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"

namespace {

struct Blocks {
  std::vector<BYTE> dm = std::vector<BYTE>(DDM_DEVMODE_FULL_SIZE);
  std::vector<BYTE> pd = std::vector<BYTE>(DDM_PRINTERDATA_SIZE);
  DWORD_PTR ex(WORD id) { return CoreDDM_GetValueEx(dm.data(), pd.data(), id, 0); }
  void put16(DWORD off, WORD v) { std::memcpy(dm.data() + off, &v, 2); }
  void put32(DWORD off, DWORD v) { std::memcpy(dm.data() + off, &v, 4); }
};

constexpr DWORD kColorMode = 316;  // 0x010E
constexpr DWORD k0125 = 377;
constexpr DWORD k010F = 318;

TEST(CoreDdm, MonochromeHidesColourItemsAndShowsItsOwn) {
  Blocks b;
  b.dm[kColorMode] = 1;
  b.put32(356, 0x00332211);
  b.dm[1506] = 0x42;  // 0x01C6
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 99;
  ASSERT_EQ(CoreDDM_GetValue(0x0188, b.dm.data(), b.pd.data(), &type, &size, &v), COREDDM_OK);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(size, 4u);
  ASSERT_EQ(CoreDDM_GetValue(0x01C6, b.dm.data(), b.pd.data(), &type, &size, &v), COREDDM_OK);
  EXPECT_EQ(v, 0x42u);

  b.dm[kColorMode] = 0;
  EXPECT_EQ(b.ex(0x0188), 0x11u);
  ASSERT_EQ(CoreDDM_GetValue(0x01C6, b.dm.data(), b.pd.data(), &type, &size, &v), COREDDM_OK);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(size, 1u);
}

TEST(CoreDdm, ConditionsOnTwoSettings) {
  Blocks b;
  b.put16(330, 77);  // 0x0113
  b.put16(336, 55);  // 0x0116
  for (BYTE q : {2, 4}) {
    b.dm[k0125] = q;
    EXPECT_EQ(b.ex(0x0113), 77u);
    EXPECT_EQ(b.ex(0x0116), 55u);
    b.dm[kColorMode] = 1;
    EXPECT_EQ(b.ex(0x0113), 77u);
    EXPECT_EQ(b.ex(0x0116), 0u);
    b.dm[kColorMode] = 0;
  }
  b.dm[k0125] = 3;
  EXPECT_EQ(b.ex(0x0113), 0u);
  EXPECT_EQ(b.ex(0x0116), 0u);
  EXPECT_EQ(b.ex(0x0101), 0u);  // not in the table: always available (stored 0)
}

TEST(CoreDdm, UnavailableStringReadsAsNull) {
  Blocks b;
  b.dm[k0125] = 1;
  EXPECT_EQ(b.ex(0x0728), 0u);
  b.dm[k0125] = 2;
  EXPECT_EQ(b.ex(0x0728), reinterpret_cast<DWORD_PTR>(b.dm.data() + 1556 + 2636));
}

TEST(CoreDdm, LowByteCondition) {
  Blocks b;
  b.put32(1516, 0);
  b.dm[289 + 2] = 0x04;  // 0x051B: bit 26 of word 288 (byte 291, bit 2)
  b.put16(k010F, 0x0108);
  EXPECT_EQ(b.ex(0x051B), 1u);
  b.put16(k010F, 0x0008 | 0x0100);
  EXPECT_EQ(b.ex(0x051B), 1u);
  b.put16(k010F, 0x0009);
  EXPECT_EQ(b.ex(0x051B), 0u);
}

TEST(CoreDdm, DerivedValues) {
  Blocks b;
  b.dm[797] = 1;  // 0x015A
  b.put16(90, 600);
  EXPECT_EQ(b.ex(0x015A), 1u);
  b.put16(90, 1200);
  EXPECT_EQ(b.ex(0x015A), 0u);

  DWORD stored = 0x01000000;
  std::memcpy(b.pd.data() + 1124, &stored, 4);
  EXPECT_EQ(b.ex(0x200D), stored);
  b.dm[750] = 1;  // 0x0150: form registration
  EXPECT_EQ(b.ex(0x200D), 0x01010802u);
  stored = 0;
  std::memcpy(b.pd.data() + 1124, &stored, 4);
  EXPECT_EQ(b.ex(0x200D), 0x01010802u);
}

TEST(CoreDdm, Failures) {
  Blocks b;
  EXPECT_EQ(CoreDDM_GetValueEx(b.dm.data(), b.pd.data(), 0x0300, 3), COREDDM_NO_VALUE);
  EXPECT_EQ(CoreDDM_GetValueEx(b.dm.data(), nullptr, 0x200D, 5), COREDDM_NO_VALUE);
  EXPECT_EQ(CoreDDM_GetValueEx(nullptr, b.pd.data(), 0x0188, 5), COREDDM_NO_VALUE);
  WORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(CoreDDM_GetValue(0x0101, b.dm.data(), b.pd.data(), &type, &size, nullptr), COREDDM_FAILED);
  // A printer-data setting is available without a devmode.
  EXPECT_EQ(CoreDDM_GetValueEx(nullptr, b.pd.data(), 0x1801, 3), 0u);
}

TEST(CoreDdm, EveryConditionedIdHasAnUnavailableValue) {
  Blocks b;
  // Make every condition fail: monochrome, 0x0125 = 0, low byte of 0x010F not 8...
  b.dm[kColorMode] = 1;
  std::vector<WORD> ids;
  for (WORD id = 0x0111; id <= 0x0120; ++id) ids.push_back(id);
  for (WORD id : {0x0123, 0x0188, 0x0190, 0x0517, 0x0518, 0x0728, 0x0729, 0x0525, 0x051B}) ids.push_back(id);
  for (WORD id : ids) {
    DWORD_PTR v = 0;
    DWORD size = 0;
    EXPECT_EQ(CoreDDM_CheckCondition(id, b.dm.data(), b.pd.data()), COREDDM_UNAVAILABLE) << std::hex << id;
    EXPECT_EQ(CoreDDM_SetUnavailableValue(id, &v, &size), COREDDM_OK) << std::hex << id;
  }
  b.dm[kColorMode] = 0;
  for (WORD id : {0x01C6, 0x051C, 0x051F, 0x0526}) {
    DWORD_PTR v = 0;
    DWORD size = 0;
    EXPECT_EQ(CoreDDM_CheckCondition(id, b.dm.data(), b.pd.data()), COREDDM_UNAVAILABLE) << std::hex << id;
    EXPECT_EQ(CoreDDM_SetUnavailableValue(id, &v, &size), COREDDM_OK) << std::hex << id;
  }
  DWORD_PTR v = 0;
  EXPECT_EQ(CoreDDM_SetUnavailableValue(0x0101, &v, nullptr), COREDDM_FAILED);
  EXPECT_EQ(CoreDDM_CheckCondition(0x0111, nullptr, nullptr), COREDDM_READ_FAILED);
}

}  // namespace
