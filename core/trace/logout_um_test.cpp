// The spooler side and the user-mode renderer write their own log file.
#include "core/trace/logout_trace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

// Must stand at file scope. It defines Logout_GetLogFileName for this test program and takes the
// place of the weak default.
LOGOUT_USE_UM_TRACE_LOG()

TEST(LogoutUserMode, WritesTheUserModeLogFile) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=3\r\n"));
  Logout_SetLogoutStatus();
  Logout_InDDIFunctionTraceLog(u"DrvSplStartDoc");
  EXPECT_TRUE(std::filesystem::exists(root.host(u"C:\\DEBUG_LOG\\WINNT\\DDI_UM_TRACE_LOG.txt")));
  // The default name must not appear as well, which shows that the definition above won.
  EXPECT_FALSE(std::filesystem::exists(root.host(u"C:\\DEBUG_LOG\\WINNT\\DDI_PRNUI_TRACE_LOG.txt")));
}
