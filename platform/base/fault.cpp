#include "platform/base/fault.h"

#include "platform/base/reset.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Fault {
  DWORD error;
  int times;
  int skip;
};

struct State {
  std::mutex mutex;
  std::map<std::string, Fault> faults;
  std::atomic<bool> any{false};
};

State& state() {
  static State* s = new State;
  return *s;
}

const bool registered = (zk_platform_register_reset(zk_fault_clear), true);

}  // namespace

void zk_fault_set(const char* function, DWORD error, int times, int skip) {
  (void)registered;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.faults[function] = Fault{error, times, skip};
  s.any = true;
}

void zk_fault_clear() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.faults.clear();
  s.any = false;
}

bool zk_fault_take(const char* function, DWORD* error) {
  State& s = state();
  if (!s.any) return false;
  std::lock_guard lock(s.mutex);
  auto it = s.faults.find(function);
  if (it == s.faults.end()) return false;
  Fault& f = it->second;
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  if (f.times == 0) return false;
  if (f.times > 0) --f.times;
  if (error) *error = f.error;
  return true;
}
