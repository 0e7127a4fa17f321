/*
 * Exercises the locks, events, semaphores and threads through their public functions, mostly with
 * zero timeouts so that a wait reports the state at once. Where a second thread takes part, the
 * test waits for it to end before its stack data goes away.
 */
#include "platform/base/winerror.h"
#include "platform/system/sync.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EXPECT_EQ(cs.spin_count, 4000u);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  struct Arg {
    CRITICAL_SECTION* cs;
    // Starts as TRUE, so the later check passes only if the thread ran and was refused. The
    // attempt needs another thread because the owner could enter again.
    BOOL got;
  } arg{&cs, TRUE};
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* a = static_cast<Arg*>(p);
    a->got = TryEnterCriticalSection(a->cs);
    if (a->got) LeaveCriticalSection(a->cs);
    return 0;
  }, &arg, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(arg.got);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  CloseHandle(t);
  DeleteCriticalSection(&cs);
}

TEST(Event, AutoResetReleasesOneWaitManualStaysSet) {
  HANDLE autoev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(autoev, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoev, 0), WAIT_TIMEOUT);
  SetEvent(autoev);
  EXPECT_EQ(WaitForSingleObject(autoev, 0), WAIT_OBJECT_0);
  // The wait before this one used up the signal, so the event has to time out again.
  EXPECT_EQ(WaitForSingleObject(autoev, 10), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(autoev));
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_EQ(WaitForSingleObject(autoev, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(autoev));
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"named"), nullptr);
}

// The hand-off a parser thread uses: one event to give a buffer, one to say it is used.
TEST(Event, TwoEventHandOffBetweenThreads) {
  struct Shared {
    HANDLE give, done;
    std::atomic<int> sum{0};
    // Not atomic: the events order the accesses. The main thread writes it before setting give and
    // writes again only after done.
    int value = 0;
  } s;
  s.give = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  s.done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* sh = static_cast<Shared*>(p);
    for (;;) {
      WaitForSingleObject(sh->give, INFINITE);
      // A negative value ends the loop without setting done, so the main thread waits on the
      // thread handle instead.
      if (sh->value < 0) break;
      sh->sum += sh->value;
      SetEvent(sh->done);
    }
    return 7;
  }, &s, 0, nullptr);
  for (int i = 1; i <= 100; ++i) {
    s.value = i;
    SetEvent(s.give);
    WaitForSingleObject(s.done, INFINITE);
  }
  s.value = -1;
  SetEvent(s.give);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  // The sum of 1 to 100 is 100 * 101 / 2 = 5050; a lost or repeated hand-off would change it.
  EXPECT_EQ(s.sum.load(), 5050);
  CloseHandle(t);
  CloseHandle(s.give);
  CloseHandle(s.done);
}

TEST(Semaphore, CountsAndRefusesPastTheMaximum) {
  HANDLE s = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  LONG prev = -1;
  // The count goes from 0 to the maximum of 2, so prev is 0 and releasing even one more is
  // refused.
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(s);
}
