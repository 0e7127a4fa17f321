// The internal-ID exports of each deliverable: the settings engine over the
// caller's blocks in the build's own layout, as the renderer of the newer
// build calls it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/temp_sysroot.h"
#include "settings-libs/dma/testing/dma_fixture.h"

namespace {

class DmaInternalIds : public ::testing::TestWithParam<DmaTestBuild> {};

TEST_P(DmaInternalIds, TheLibraryReadsAndWritesWhatTheEngineDoes) {
  TempSysroot root;
  std::string error;
  const DmaLoaded lib = dmaTest_Load(GetParam(), &error);
  ASSERT_NE(lib.getInternal, nullptr) << error;
  ASSERT_NE(lib.setInternal, nullptr);
  DmaTestHandle h(GetParam());
  const DdmLayout& engine = *h.build().engine;
  BYTE* dm = h.devmode.data();
  BYTE* pd = h.printerData.data();
  // One item of each block: orientation, a NonDevDat number, a printer-data flag.
  for (const WORD id : {WORD{0x0007}, WORD{0x0701}, WORD{0x1201}}) {
    WORD type = 0;
    DWORD size = 0, value = 0;
    ASSERT_EQ(dma_GetValueIn(engine, id, dm, pd, &type, &size, &value, nullptr), DDM_OK);
    const DWORD written = 1;
    ASSERT_EQ(lib.setInternal(id, dm, pd, type, size, &written), DDM_OK) << std::hex << id;
    ASSERT_EQ(dma_GetValueIn(engine, id, dm, pd, &type, &size, &value, nullptr), DDM_OK);
    EXPECT_EQ(value, 1u) << std::hex << id;
    WORD libType = 0, kind = 9;
    DWORD libSize = 0, libValue = 0;
    ASSERT_EQ(lib.getInternal(id, dm, pd, &libType, &libSize, &libValue, &kind), DDM_OK);
    EXPECT_EQ(libValue, 1u);
    EXPECT_EQ(libType, type);
    EXPECT_EQ(libSize, size);
  }
  // A string's size counts the build's characters.
  ASSERT_TRUE(h.coreSetText(0x0103, "abc"));
  WORD type = 0;
  DWORD size = 0, value = 0;
  ASSERT_EQ(lib.getInternal(0x0103, dm, pd, &type, &size, &value, nullptr), DDM_OK);
  EXPECT_EQ(size, GetParam().narrow ? 4u : 8u);
  // An ID in no range, and a missing out pointer, answer as the engine does.
  EXPECT_EQ(lib.getInternal(0x0300, dm, pd, &type, &size, &value, nullptr), DDM_ERR_NO_RANGE);
  EXPECT_EQ(lib.getInternal(0x0007, dm, pd, nullptr, &size, &value, nullptr), DDM_ERR_ARG);
}

INSTANTIATE_TEST_SUITE_P(Each, DmaInternalIds, ::testing::ValuesIn(kDmaTestBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
