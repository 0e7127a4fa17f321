// qrvtwjhm: the spooler-side generator of the older build. The spooler loads
// it beside the kernel-mode renderer and calls its seven hooks for every job;
// each hook writes its trace lines and calls its worker.
#include "core/common/qzlib_module.h"
#include "core/trace/logout_trace.h"
#include "platform/base/wintypes.h"
#include "platform/system/module.h"
#include "spool-gen/spl_hooks.h"

#define SPL_EXPORT extern "C" __attribute__((visibility("default")))

LOGOUT_USE_UM_TRACE_LOG()

SPL_EXPORT HANDLE DrvSplStartDoc(HANDLE hPrinter, DWORD JobId)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplStartDoc");
  resource_load();
  HANDLE job = DDI_DrvSplStartDoc(hPrinter, JobId);
  if (!job) resource_unload();
  Logout_OutDDIFunctionTraceLog(u"DrvSplStartDoc RetValue = 0x%08X", static_cast<unsigned>(job != nullptr));
  return job;
}

SPL_EXPORT BOOL DrvSplWritePrinter(HANDLE hDriver, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplWritePrinter");
  const BOOL result = DDI_DrvSplWritePrinter(hDriver, pBuf, cbBuf, pcWritten);
  Logout_OutDDIFunctionTraceLog(u"DrvSplWritePrinter RetValue = %d", result);
  return result;
}

SPL_EXPORT BOOL DrvSplStartPage(HANDLE hDriver)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplStartPage");
  const BOOL result = DDI_DrvSplStartPage(hDriver);
  Logout_OutDDIFunctionTraceLog(u"DrvSplStartPage RetValue = %d", result);
  return result;
}

SPL_EXPORT BOOL DrvSplEndPage(HANDLE hDriver)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplEndPage");
  const BOOL result = DDI_DrvSplEndPage(hDriver);
  Logout_OutDDIFunctionTraceLog(u"DrvSplEndPage RetValue = %d", result);
  return result;
}

SPL_EXPORT void DrvSplEndDoc(HANDLE hDriver)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplEndDoc");
  DDI_DrvSplEndDoc(hDriver);
  Logout_OutDDIFunctionTraceLog(u"DrvSplEndDoc");
}

SPL_EXPORT void DrvSplClose(HANDLE hDriver)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplClose");
  const bool known = hDriver != nullptr;
  DDI_DrvSplClose(hDriver);
  if (known) resource_unload();
  Logout_OutDDIFunctionTraceLog(u"DrvSplClose");
}

SPL_EXPORT void DrvSplAbort(HANDLE hDriver)
{
  Logout_InDDIFunctionTraceLog(u"DrvSplAbort");
  DDI_DrvSplAbort(hDriver);
  Logout_OutDDIFunctionTraceLog(u"DrvSplAbort");
}

// The module handle finds the library's own strings (the resource file's name).
SPL_EXPORT BOOL DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH) driver_set_hInstance(instance);
  return TRUE;
}
