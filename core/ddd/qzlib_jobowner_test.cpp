#include "core/ddd/qzlib_jobowner.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ddd/ddd_file.h"
#include "core/testing/ddd_model_support.h"
#include "platform/system/com.h"
#include "platform/testing/temp_sysroot.h"

namespace {

constexpr CLSID kToolClass = {0xA3514640, 0xF49F, 0x425B, {0xBA, 0x11, 0xB7, 0x7F, 0x55, 0x30, 0x0F, 0xE2}};
constexpr IID kToolInterface = {0xC451F8D5, 0x6098, 0x4E62, {0xB2, 0x28, 0xA8, 0x1B, 0x3B, 0xCA, 0xF0, 0x09}};

struct FakeTool final : IUnknown {
  int* released;
  explicit FakeTool(int* r) : released(r) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override {
    ++*released;
    delete this;
    return 0;
  }
};

struct OpenModel {
  DddFile main{};
  DddFile comp{};
  explicit OpenModel(const std::string& item39) {
    const std::u16string path =
        dddTestBuild(dddTestSource("item 26 0x00000001\nitem 39 " + item39 + "\n", "0x1600"));
    EXPECT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &comp), 0);
  }
  ~OpenModel() {
    if (main.open) ddd_CloseFile(&main, &comp);
  }
};

}  // namespace

TEST(QzlibJobOwner, NeedsCapabilityBit43AndTheComponent) {
  TempSysroot root;
  OpenModel with("[0x00000800]");  // bit 11 of the high word = bit 43
  OpenModel without("[0x00000400]");
  DWORD enabled = 7;
  // The component is not installed.
  ASSERT_TRUE(qzLib_IsEnableAltVRK(&with.main, &enabled));
  EXPECT_EQ(enabled, 0u);

  int released = 0;
  zk_com_register(kToolClass, [&](REFIID riid, void** ppv) -> HRESULT {
    if (!(riid == kToolInterface)) return E_NOINTERFACE;
    *ppv = static_cast<IUnknown*>(new FakeTool(&released));
    return S_OK;
  });
  ASSERT_TRUE(qzLib_IsEnableAltVRK(&with.main, &enabled));
  EXPECT_EQ(enabled, 1u);
  EXPECT_EQ(released, 1);  // released at once
  ASSERT_TRUE(qzLib_IsEnableAltVRK(&without.main, &enabled));
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(released, 1);  // not even created
  zk_com_register(kToolClass, {});

  EXPECT_FALSE(qzLib_IsEnableAltVRK(nullptr, &enabled));
  EXPECT_FALSE(qzLib_IsEnableAltVRK(&with.main, nullptr));
}
