/*
 * Keeps a mutex-guarded list of plain function pointers and calls them in registration order on a
 * reset.
 */
#include "platform/base/reset.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Resets {
  std::mutex mutex;
  std::vector<void (*)()> list;
};

Resets& resets() {
  // Never deleted, so that destructors of static objects can still unregister while the process
  // exits.
  static auto* r = new Resets;
  return *r;
}

}  // namespace

void zk_platform_register_reset(void (*reset)()) {
  std::lock_guard lock(resets().mutex);
  resets().list.push_back(reset);
}

void zk_platform_unregister_reset(void (*reset)()) {
  std::lock_guard lock(resets().mutex);
  auto& list = resets().list;
  list.erase(std::remove(list.begin(), list.end(), reset), list.end());
}

void zk_platform_reset() {
  std::vector<void (*)()> list;
  {
    // Copied under the lock and called without it: a reset that registers or unregisters would
    // otherwise deadlock on the mutex.
    std::lock_guard lock(resets().mutex);
    list = resets().list;
  }
  for (auto reset : list) reset();
}
