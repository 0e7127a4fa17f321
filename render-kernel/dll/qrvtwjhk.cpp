// qrvtwjhk: the kernel-mode rendering library. The graphics engine reaches
// it through its image entry point DrvEnableDriver; every other entry point
// comes from the table that call fills in.
#include "core/common/qzlib_module.h"
#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "platform/system/module.h"
#include "render-kernel/kvt_ddi.h"

#define KVT_EXPORT extern "C" __attribute__((visibility("default")))

KVT_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  return kvt_DrvEnableDriver(iEngineVersion, cj, pded);
}

// The module's handle finds its own strings (the resource file's name) and directory.
KVT_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) driver_set_hInstance(instance);
  if (reason == DLL_PROCESS_DETACH) kvt_ReleaseDriverState();
  return TRUE;
}
