/*
 * Implements the Windows wait objects on a mutex and a condition variable each, and critical
 * sections on std::recursive_mutex. The create functions put an Event, Semaphore or Thread behind
 * a handle; WaitForSingleObject looks it up and blocks in wait_on until the object's try_acquire
 * succeeds. Code that signals an object changes its state under the object's mutex and then
 * notifies, so a waiter cannot miss the change between its check and its sleep.
 */
#include "platform/system/sync.h"

#include "platform/base/winerror.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Waitable : ZkObject {
  using ZkObject::ZkObject;
  std::mutex mutex;
  std::condition_variable cv;
  // Called with mutex held: whether the object is signalled, consuming the
  // signal for auto-reset kinds.
  virtual bool try_acquire() = 0;
};

struct Event : Waitable {
  Event(bool manual_reset, bool initial) : Waitable(ZkObjectKind::event), manual(manual_reset), signalled(initial) {}
  bool try_acquire() override {
    if (!signalled) return false;
    // An auto-reset event is cleared by the wait that takes it, under the mutex, so one SetEvent
    // releases at most one waiter. Setting it twice before a wait still counts once.
    if (!manual) signalled = false;
    return true;
  }
  bool manual;
  bool signalled;
};

struct Semaphore : Waitable {
  Semaphore(LONG initial, LONG maximum) : Waitable(ZkObjectKind::semaphore), count(initial), max(maximum) {}
  bool try_acquire() override {
    if (count <= 0) return false;
    --count;
    return true;
  }
  LONG count;
  LONG max;
};

struct Thread : Waitable {
  Thread() : Waitable(ZkObjectKind::thread) {}
  // Nothing is consumed: once the thread has returned, every wait on it succeeds.
  bool try_acquire() override { return done; }
  bool done = false;
  // Waits go by done and not by this value, so a thread that itself returns 259 (STILL_ACTIVE)
  // still signals its handle.
  DWORD exit_code = STILL_ACTIVE;
  DWORD id = 0;
};

std::atomic<DWORD> g_next_thread_id{1000};

// Zero means no id yet. CreateThread's threads get theirs before the start routine runs, others on
// their first GetCurrentThreadId, all from the same counter.
thread_local DWORD t_thread_id = 0;

DWORD wait_on(Waitable& w, DWORD ms) {
  std::unique_lock lock(w.mutex);
  if (ms == INFINITE) {
    w.cv.wait(lock, [&] { return w.try_acquire(); });
    return WAIT_OBJECT_0;
  }
  // The condition is checked before sleeping and once more at the deadline, so 0 ms polls the
  // object and a signal that arrives just in time is still taken.
  bool ok = w.cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return w.try_acquire(); });
  return ok ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  cs->impl = new std::recursive_mutex;
  cs->spin_count = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD dwSpinCount) {
  if (!cs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InitializeCriticalSection(cs);
  // Set after InitializeCriticalSection, which zeroes it. The count has no effect on locking.
  cs->spin_count = dwSpinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return static_cast<std::recursive_mutex*>(cs->impl)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->unlock(); }

// No thread may hold or wait for the lock here. Clearing impl makes a second delete harmless, but
// entering again needs a new initialization.
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  delete static_cast<std::recursive_mutex*>(cs->impl);
  cs->impl = nullptr;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  if (lpName) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
  }
  // On Windows, callers may check for ERROR_ALREADY_EXISTS even after success, so a stale error is
  // cleared.
  SetLastError(ERROR_SUCCESS);
  return zk_handle_insert(std::make_shared<Event>(bManualReset != FALSE, bInitialState != FALSE));
}

namespace {
BOOL set_event(HANDLE h, bool value) {
  auto e = std::static_pointer_cast<Event>(zk_handle_get(h, ZkObjectKind::event));
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(e->mutex);
    e->signalled = value;
  }
  // Wakes all waiters for both kinds: a manual-reset event lets them all through, while with an
  // auto-reset one the first to get the mutex takes the signal and the others sleep again.
  if (value) e->cv.notify_all();
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE hEvent) { return set_event(hEvent, true); }
BOOL ResetEvent(HANDLE hEvent) { return set_event(hEvent, false); }

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
  if (lpName) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
  }
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return zk_handle_insert(std::make_shared<Semaphore>(lInitialCount, lMaximumCount));
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto s = std::static_pointer_cast<Semaphore>(zk_handle_get(hSemaphore, ZkObjectKind::semaphore));
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard lock(s->mutex);
    // Written as a subtraction so that the sum cannot overflow. With max 2 and count 1, releasing
    // 2 fails because 2 > 1, and neither the count nor *lpPreviousCount changes.
    if (lReleaseCount > s->max - s->count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (lpPreviousCount) *lpPreviousCount = s->count;
    s->count += lReleaseCount;
  }
  s->cv.notify_all();
  return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwCreationFlags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto t = std::make_shared<Thread>();
  t->id = g_next_thread_id++;
  if (lpThreadId) *lpThreadId = t->id;
  HANDLE h = zk_handle_insert(t);
  try {
    // The lambda holds its own reference to the Thread, so the result has a place to go even if
    // the handle is closed first.
    std::thread([t, lpStartAddress, lpParameter] {
      t_thread_id = t->id;
      DWORD code = lpStartAddress(lpParameter);
      {
        std::lock_guard lock(t->mutex);
        // Stored together with done under the mutex, so whoever sees the thread finished also
        // reads its final code.
        t->exit_code = code;
        t->done = true;
      }
      t->cv.notify_all();
    }).detach();
  } catch (...) {
    zk_handle_close(h, ZkObjectKind::thread);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return h;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto t = std::static_pointer_cast<Thread>(zk_handle_get(hThread, ZkObjectKind::thread));
  if (!t || !lpExitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(t->mutex);
  *lpExitCode = t->exit_code;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = g_next_thread_id++;
  return t_thread_id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto object = zk_handle_get_any(hHandle);
  // The kind must be checked before the cast below, since other objects, such as tokens, are not
  // Waitable. A new waitable kind has to be added here.
  if (!object || (object->kind != ZkObjectKind::event && object->kind != ZkObjectKind::semaphore &&
                  object->kind != ZkObjectKind::thread)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return wait_on(*std::static_pointer_cast<Waitable>(object), dwMilliseconds);
}
