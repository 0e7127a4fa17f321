// A shared library for the module loader's tests: an export, a DllMain that
// counts its calls, an initialiser that marks the process, and an embedded
// string table.
#include "platform/system/module.h"

#include <cstdlib>

// Runs when the file is mapped as code: a load that only reads its resources
// must leave ZK_TEST_MODULE_RAN unset.
__attribute__((constructor)) static void zk_test_module_ran() { setenv("ZK_TEST_MODULE_RAN", "1", 1); }

extern "C" {
__attribute__((visibility("default"))) int zk_test_attached = 0;
__attribute__((visibility("default"))) int zk_test_detached = 0;
__attribute__((visibility("default"))) HINSTANCE zk_test_instance = nullptr;

__attribute__((visibility("default"))) int zk_test_add(int a, int b) { return a + b; }

__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ++zk_test_attached;
    zk_test_instance = instance;
  } else if (reason == DLL_PROCESS_DETACH) {
    ++zk_test_detached;
  }
  return TRUE;
}
}
