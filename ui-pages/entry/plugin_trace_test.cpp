// The plug-in's devmode dumps: both titles in the trace log under the dump's
// category, an application's short devmode read only as far as it reaches
// (a claimed size beyond the bytes given is not read), and nothing at all
// while the settings dump is off.
#include "ui-pages/entry/plugin_trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

const char16_t kLogPath[] = u"C:\\DEBUG_LOG\\WINNT\\DDI_PRNUI_TRACE_LOG.txt";

std::string Log(const TempSysroot& root) {
  std::ifstream f(root.host(kLogPath), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(PluginTrace, DevmodeDumpsReadOnlyWhatTheDevmodeHas) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\nLog=0x40011\n"));
  Logout_SetLogoutStatus();
  std::vector<BYTE> shortForm(KVTDM_PUBLIC_SIZE, 0), full(KVTDM_FULL_SIZE, 0), pd(KVTDM_PRINTERDATA_SIZE, 0);
  le_put16(shortForm.data() + 68, 220);
  le_put16(shortForm.data() + 70, 5000);  // claims far more than it has
  le_put16(shortForm.data() + 44, 3);     // dmCopies
  le_put16(full.data() + 68, 220);
  le_put16(full.data() + 70, KVTDM_FULL_SIZE - 220);
  plugin_DumpDevmodes(LOGOUT_CATEGORY_OUTPUT, shortForm.data(), shortForm.size(), full.data(), full.size(), pd.data());
  const std::string log = Log(root);
  EXPECT_NE(log.find("<INPUT  DEVMODE>"), std::string::npos) << log;
  EXPECT_NE(log.find("<OUTPUT DEVMODE>"), std::string::npos) << log;
  // Another category is filtered out; a devmode without its size fields is left out.
  const std::size_t before = Log(root).size();
  plugin_DumpDevmodes(LOGOUT_CATEGORY_INPUT, shortForm.data(), shortForm.size(), nullptr, 0, pd.data());
  plugin_DumpDevmodes(LOGOUT_CATEGORY_OUTPUT, shortForm.data(), 40, nullptr, 0, pd.data());
  EXPECT_EQ(Log(root).size(), before);
}

TEST(PluginTrace, NothingWhileTheSettingsDumpIsOff) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\nLog=0x3\n"));
  Logout_SetLogoutStatus();
  std::vector<BYTE> full(KVTDM_FULL_SIZE, 0), pd(KVTDM_PRINTERDATA_SIZE, 0);
  le_put16(full.data() + 68, 220);
  plugin_DumpDevmodes(LOGOUT_CATEGORY_OUTPUT, full.data(), full.size(), full.data(), full.size(), pd.data());
  EXPECT_EQ(Log(root).find("DEVMODE"), std::string::npos);
}

}  // namespace
