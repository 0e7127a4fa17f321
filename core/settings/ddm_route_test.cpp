// Settings through a bound devmode-access library: the user-mode renderer's
// copy of the settings layer sends every read and write there.
#include <gtest/gtest.h>

#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"

namespace {

// The library is bound as plain function pointers, which carry no state, so the counts live at
// file level and a test must reset them before counting.
int g_gets = 0;
int g_sets = 0;

WORD CountingGet(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size, DWORD* value,
                 WORD* kind) {
  ++g_gets;
  return dma_GetValue(id, devmode, printerData, type, size, value, kind);
}
WORD CountingSet(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data) {
  ++g_sets;
  return dma_SetValue(id, devmode, printerData, type, size, data);
}

// Binding and routing outlast a single test, so TearDown undoes both; otherwise later tests would
// still be sent to the library.
class DdmRoute : public ::testing::Test {
 protected:
  void TearDown() override {
    ddm_BindAccessLibrary(nullptr, nullptr);
    ddm_RouteThroughAccessLibrary(FALSE);
  }
  std::vector<BYTE> devmode_ = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  WORD type_ = 0;
  DWORD size_ = 0;
  DWORD_PTR value_ = 0;
};

TEST_F(DdmRoute, UnboundLibraryAnswers16ButTheFixedAnswers) {
  DWORD copies = 3;
  // Stored before routing is switched on, so that the last read can find 3 in the block.
  ASSERT_EQ(ddm_SetValue(0x000C, devmode_.data(), nullptr, DDM_TYPE_SHORT, 2, &copies), DDM_OK);
  ddm_RouteThroughAccessLibrary(TRUE);
  EXPECT_EQ(ddm_GetValue(0x000C, devmode_.data(), nullptr, &type_, &size_, &value_), DDM_ERR_ARG);
  EXPECT_EQ(ddm_SetValue(0x000C, devmode_.data(), nullptr, DDM_TYPE_SHORT, 2, &copies), DDM_ERR_ARG);
  // This ID has a row in DdmFixedAnswerTbl, so it is answered without a block or a library.
  EXPECT_EQ(ddm_GetValue(0x2009, nullptr, nullptr, &type_, &size_, &value_), DDM_OK);
  EXPECT_EQ(value_, 1u);
  // Unrouted, the layer reads its own tables again.
  ddm_RouteThroughAccessLibrary(FALSE);
  EXPECT_EQ(ddm_GetValue(0x000C, devmode_.data(), nullptr, &type_, &size_, &value_), DDM_OK);
  EXPECT_EQ(value_, 3u);
}

TEST_F(DdmRoute, BoundLibraryServesReadsWritesAndStrings) {
  ddm_RouteThroughAccessLibrary(TRUE);
  ddm_BindAccessLibrary(CountingGet, CountingSet);
  g_gets = g_sets = 0;
  DWORD copies = 7;
  ASSERT_EQ(ddm_SetValue(0x000C, devmode_.data(), nullptr, DDM_TYPE_SHORT, 2, &copies), DDM_OK);
  ASSERT_EQ(ddm_GetValue(0x000C, devmode_.data(), nullptr, &type_, &size_, &value_), DDM_OK);
  EXPECT_EQ(value_, 7u);
  // A string comes back as a pointer into the caller's block.
  const WCHAR* name = u"Form";
  // The string is passed as the address of a pointer; 10 bytes are four UTF-16 characters and the
  // terminator.
  ASSERT_EQ(ddm_SetValue(0x0013, devmode_.data(), nullptr, DDM_TYPE_STRING, 10, &name), DDM_OK);
  ASSERT_EQ(ddm_GetValue(0x0013, devmode_.data(), nullptr, &type_, &size_, &value_), DDM_OK);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(value_), devmode_.data() + offsetof(DEVMODEW, dmFormName));
  // Two reads and two writes were made since the reset, so each one reached the library exactly
  // once.
  EXPECT_EQ(g_gets, 2);
  EXPECT_EQ(g_sets, 2);
  // Binding half a library binds nothing.
  ddm_BindAccessLibrary(CountingGet, nullptr);
  EXPECT_EQ(ddm_GetValue(0x000C, devmode_.data(), nullptr, &type_, &size_, &value_), DDM_ERR_ARG);
}

}  // namespace
