/*
 * Creates COM objects from a process-wide table of class IDs and factories. zk_com_register fills
 * the table, CoCreateInstance looks a class up in it, and a platform reset empties it. The table
 * is guarded by one mutex, while the initialisation count is kept per thread and not consulted
 * when an object is created.
 */
#include "platform/system/com.h"

#include "platform/base/reset.h"

#include <mutex>
#include <vector>

namespace {

struct State {
  std::mutex mutex;
  std::vector<std::pair<CLSID, ZkComFactory>> classes;
};

// The table is never destroyed, so it can still be used while other static objects are torn down
// at exit.
State& state() {
  static State* s = new State;
  return *s;
}

void reset() {
  std::lock_guard lock(state().mutex);
  state().classes.clear();
}

const bool registered = (zk_platform_register_reset(reset), true);

thread_local int t_init_count = 0;

}  // namespace

// The first call on a thread gives S_OK and a nested one S_FALSE; both count and each needs its
// CoUninitialize.
HRESULT CoInitialize(LPVOID) { return t_init_count++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (t_init_count > 0) --t_init_count;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  (void)registered;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  if (!(dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  // The factory is copied under the lock and called after it is released, so it may itself
  // register or create classes without deadlock.
  ZkComFactory factory;
  {
    std::lock_guard lock(state().mutex);
    for (const auto& [clsid, f] : state().classes)
      if (clsid == rclsid) factory = f;
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  HRESULT hr = factory(riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

void zk_com_register(REFCLSID clsid, ZkComFactory factory) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  auto& classes = state().classes;
  // Removing the old entry first keeps at most one factory per class, and an empty factory leaves
  // the class unregistered.
  std::erase_if(classes, [&](const auto& entry) { return entry.first == clsid; });
  if (factory) classes.emplace_back(clsid, std::move(factory));
}
