/*
 * Runs the loader against test builds of the colour module installed in a temporary system root.
 * Each test installs a build by name, loads it through the fixture's paths and then checks the
 * handle, the struct and whether the library is still in the process. The first test follows a
 * whole life from load through conversion to unload, and reads the module's call log to confirm
 * the order. The second takes away one needed part at a time and expects nothing to stay loaded.
 */
#include "spool-gen/color/colormodule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/color/testing/vux_install.h"

namespace {

class ColorModuleTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the root exists before the two paths below ask for
  // the driver directory.
  TempSysroot root;
  ColorModule module{};
  const std::u16string lib = zk_driver_directory() + u"\\QRVZVUX.DLL";
  const std::u16string data = zk_driver_directory() + u"\\QRVTWJCM.DAT";
  // Also runs after a test that unloaded the module itself; the struct is then zeroed and the call
  // does nothing.
  void TearDown() override { ColorModule_Unload(&module); }
};

TEST_F(ColorModuleTest, LoadsAllSevenOverItsDataFile) {
  std::string error;
  ASSERT_TRUE(zk_test_install_colour_module("zkvux", true, &error)) << error;
  const DWORD handle = ColorModule_Load(&module, lib.c_str(), data.c_str());
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(module.handle, handle);
  EXPECT_NE(GetModuleHandleW(u"QRVZVUX.DLL"), nullptr);
  const std::vector<BYTE> in = {0, 10, 255, 128, 1, 2};
  std::vector<BYTE> out(in.size());
  EXPECT_EQ(module.convert(handle, in.data(), out.data(), 2, 1), 0);
  // The test module inverts each byte, 255 - v: 10 becomes 245 and 128 becomes 127.
  EXPECT_EQ(out, (std::vector<BYTE>{255, 245, 0, 127, 254, 253}));
  ColorModule_Unload(&module);
  EXPECT_EQ(GetModuleHandleW(u"QRVZVUX.DLL"), nullptr);
  const auto calls = zk_test_colour_module_calls();
  // Stops the test on a short log, since the size() - 2 below would otherwise wrap.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "LoadVUX " + u16_to_utf8(zk_driver_directory()) + "\\QRVTWJCM.DAT");
  EXPECT_EQ(calls[calls.size() - 2], "DeleteParam");
  EXPECT_EQ(calls.back(), "FreeVUX " + std::to_string(handle));
}

TEST_F(ColorModuleTest, NoModuleWithoutAnyPart) {
  struct Case {
    const char* why;
    const char* built;
    bool dataFile;
    const char16_t* refuse;
  };
  const Case cases[] = {
      {"no data file", "zkvux", false, u""},
      {"refuses to start", "zkvux", true, u"LoadVUX"},
      {"no LoadVUX32", "zkvuxnoloadvux", true, u""},
      {"no FreeVUX32", "zkvuxnofreevux", true, u""},
      {"no CreateParam_Begin32", "zkvuxnocreateparam_begin", true, u""},
      {"no CreateParam32", "zkvuxnocreateparam", true, u""},
      {"no CreateParam_End32", "zkvuxnocreateparam_end", true, u""},
      {"no DeleteParam32", "zkvuxnodeleteparam", true, u""},
      {"no ColorConvert32", "zkvuxnocolorconvert", true, u""},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(zk_test_install_colour_module(c.built, c.dataFile, &error)) << error;
    zk_test_colour_module_refuse(c.refuse);
    EXPECT_EQ(ColorModule_Load(&module, lib.c_str(), data.c_str()), 0u) << c.why;
    EXPECT_EQ(module.library, nullptr) << c.why;
    // A null library field alone would not show a leaked load; this checks that the failed load
    // released the library.
    EXPECT_EQ(GetModuleHandleW(u"QRVZVUX.DLL"), nullptr) << c.why;
  }
  EXPECT_EQ(ColorModule_Load(&module, (zk_driver_directory() + u"\\NOSUCH.DLL").c_str(), data.c_str()), 0u);
  EXPECT_EQ(ColorModule_Load(&module, nullptr, data.c_str()), 0u);
}

}  // namespace
