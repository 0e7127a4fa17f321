// The built library as an outside program meets it: loaded by its Windows
// name, its functions found by name, reading and writing the caller's blocks
// as the settings engine does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using GetValueFn = WORD (*)(WORD, const void*, const void*, WORD*, DWORD*, DWORD*, WORD*);
using SetValueFn = WORD (*)(WORD, void*, void*, WORD, DWORD, const void*);

struct Loaded {
  GetValueFn get = nullptr;
  SetValueFn set = nullptr;
};

Loaded load(const char16_t* name, const char* so) {
  std::string error;
  EXPECT_TRUE(zk_test_link_library(so, &error)) << error;
  HMODULE module = LoadLibraryW(name);
  EXPECT_NE(module, nullptr);
  Loaded out;
  if (module == nullptr) return out;
  out.get = reinterpret_cast<GetValueFn>(GetProcAddress(module, "dma_GetValue"));
  out.set = reinterpret_cast<SetValueFn>(GetProcAddress(module, "dma_SetValue"));
  return out;
}

TEST(DmaInternalIds, TheLibraryReadsAndWritesWhatTheEngineDoes) {
  TempSysroot root;
  const Loaded lib = load(u"qrvtwjdm.dll", "qrvtwjdm");
  ASSERT_NE(lib.get, nullptr);
  ASSERT_NE(lib.set, nullptr);

  std::vector<BYTE> devmode(DDM_DEVMODE_FULL_SIZE), printerData(DDM_PRINTERDATA_SIZE);
  // One item of each block: orientation, a NonDevDat number, a printer-data flag.
  for (const WORD id : {WORD{0x0007}, WORD{0x0701}, WORD{0x1201}}) {
    WORD type = 0;
    DWORD size = 0, value = 0;
    ASSERT_EQ(::dma_GetValue(id, devmode.data(), printerData.data(), &type, &size, &value, nullptr), DDM_OK);
    const DWORD written = 1;
    ASSERT_EQ(lib.set(id, devmode.data(), printerData.data(), type, size, &written), DDM_OK) << std::hex << id;
    ASSERT_EQ(::dma_GetValue(id, devmode.data(), printerData.data(), &type, &size, &value, nullptr), DDM_OK);
    EXPECT_EQ(value, 1u) << std::hex << id;
    WORD libType = 0, kind = 9;
    DWORD libSize = 0, libValue = 0;
    ASSERT_EQ(lib.get(id, devmode.data(), printerData.data(), &libType, &libSize, &libValue, &kind), DDM_OK);
    EXPECT_EQ(libValue, 1u);
    EXPECT_EQ(libType, type);
    EXPECT_EQ(libSize, size);
  }
  // An ID in no range, and a missing out pointer, answer as the engine does.
  WORD type = 0;
  DWORD size = 0, value = 0;
  EXPECT_EQ(lib.get(0x0300, devmode.data(), printerData.data(), &type, &size, &value, nullptr), DDM_ERR_NO_RANGE);
  EXPECT_EQ(lib.get(0x0007, devmode.data(), printerData.data(), nullptr, &size, &value, nullptr), DDM_ERR_ARG);
}

}  // namespace
