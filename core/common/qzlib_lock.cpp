#include "core/common/qzlib_lock.h"

#include <atomic>
#include <mutex>
#include <thread>

// Empty scheme unless the deliverable links a strong definition.
__attribute__((weak)) QzlibLockScheme qzlib_GetLockScheme() { return QzlibLockScheme{0, 0}; }

namespace {

// A recursive section that remembers its owner, so that a stray leave from a
// thread that does not hold it is harmless instead of undefined.
struct NumberedSection {
  std::mutex mutex;
  std::atomic<bool> created{false};
  std::atomic<std::thread::id> owner{};
  int depth = 0;  // touched only by the owner
};

NumberedSection g_sections[QZLIB_LOCK_MAX];

NumberedSection* local_SectionOf(int number) {
  const QzlibLockScheme scheme = qzlib_GetLockScheme();
  const int count = scheme.count < QZLIB_LOCK_MAX ? scheme.count : QZLIB_LOCK_MAX;
  if (number < 0 || number >= count) return nullptr;
  return &g_sections[number];
}

}  // namespace

void qzlib_InitializeCriticalSection(int number) {
  if (NumberedSection* s = local_SectionOf(number)) s->created.store(true);
}

void qzlib_EnterCriticalSection(int number) {
  NumberedSection* s = local_SectionOf(number);
  if (!s) return;
  s->created.store(true);
  const std::thread::id self = std::this_thread::get_id();
  if (s->owner.load() == self) {
    ++s->depth;
    return;
  }
  s->mutex.lock();
  s->owner.store(self);
  s->depth = 1;
}

BOOL qzlib_TryEnterCriticalSection(int number) {
  NumberedSection* s = local_SectionOf(number);
  if (!s) return TRUE;
  s->created.store(true);
  const std::thread::id self = std::this_thread::get_id();
  if (s->owner.load() == self) {
    ++s->depth;
    return TRUE;
  }
  if (!s->mutex.try_lock()) return FALSE;
  s->owner.store(self);
  s->depth = 1;
  return TRUE;
}

void qzlib_LeaveCriticalSection(int number) {
  NumberedSection* s = local_SectionOf(number);
  if (!s || !s->created.load()) return;
  if (s->owner.load() != std::this_thread::get_id()) return;
  if (--s->depth > 0) return;
  s->owner.store(std::thread::id{});
  s->mutex.unlock();
}

BOOL qzlib_IsCriticalSectionCreated(int number) {
  NumberedSection* s = local_SectionOf(number);
  return s && s->created.load() ? TRUE : FALSE;
}
