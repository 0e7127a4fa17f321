// The newer plug-in's scheme: one critical section for each number 0-6.
#include "core/common/qzlib_lock.h"

#include <gtest/gtest.h>

#include <thread>

// Replaces the weak empty scheme for the whole test program; numbers 0 to 6 get a section and 7
// does not.
QZLIB_USE_CRITICAL_SECTIONS(7, 4000)

namespace {

// The attempt needs a thread of its own, because the holder's own thread would simply enter again.
// A section it obtains is left before the thread ends.
BOOL TryFromOtherThread(int number) {
  BOOL got = FALSE;
  std::thread t([&] {
    got = qzlib_TryEnterCriticalSection(number);
    if (got) qzlib_LeaveCriticalSection(number);
  });
  t.join();
  return got;
}

}  // namespace

TEST(QzlibLockSections, SchemeIsTheDeliverables) {
  EXPECT_EQ(qzlib_GetLockScheme().count, 7);
  EXPECT_EQ(qzlib_GetLockScheme().spinCount, 4000u);
}

// Sections stay created for the life of the process, so the first check needs a number that no
// other test here enters; the same goes for number 2 further down.
TEST(QzlibLockSections, CreatedOnFirstDemand) {
  EXPECT_EQ(qzlib_IsCriticalSectionCreated(3), FALSE);
  qzlib_EnterCriticalSection(3);
  EXPECT_EQ(qzlib_IsCriticalSectionCreated(3), TRUE);
  qzlib_LeaveCriticalSection(3);
  qzlib_InitializeCriticalSection(5);
  EXPECT_EQ(qzlib_IsCriticalSectionCreated(5), TRUE);
}

TEST(QzlibLockSections, HeldNumberExcludesOtherThreadsOnlyForThatNumber) {
  qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALE);
  EXPECT_EQ(TryFromOtherThread(QZLIB_LOCK_LOCALE), FALSE);
  EXPECT_EQ(TryFromOtherThread(QZLIB_LOCK_DDD), TRUE);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALE);
  EXPECT_EQ(TryFromOtherThread(QZLIB_LOCK_LOCALE), TRUE);
}

// Two enters raise the depth to 2. The first leave brings it to 1 and keeps other threads out; the
// second reaches 0 and unlocks.
TEST(QzlibLockSections, SameThreadMayEnterAgainAndNeedsEveryLeave) {
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  qzlib_EnterCriticalSection(QZLIB_LOCK_RESOURCE);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  EXPECT_EQ(TryFromOtherThread(QZLIB_LOCK_RESOURCE), FALSE);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_RESOURCE);
  EXPECT_EQ(TryFromOtherThread(QZLIB_LOCK_RESOURCE), TRUE);
}

TEST(QzlibLockSections, StrayLeavesAndOutOfRangeNumbersDoNothing) {
  qzlib_LeaveCriticalSection(2);  // never created
  EXPECT_EQ(qzlib_IsCriticalSectionCreated(2), FALSE);

  qzlib_EnterCriticalSection(QZLIB_LOCK_DDD);
  std::thread t([] { qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD); });  // not the owner
  t.join();
  // The leave from the other thread was ignored because that thread is not the owner, so the
  // section is still held.
  EXPECT_EQ(TryFromOtherThread(QZLIB_LOCK_DDD), FALSE);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);

  // Number 7 belongs only to the renderer's scheme.
  qzlib_EnterCriticalSection(7);
  EXPECT_EQ(qzlib_IsCriticalSectionCreated(7), FALSE);
  // Trying a number without a section reports TRUE, even between this thread's enter and leave.
  EXPECT_EQ(TryFromOtherThread(7), TRUE);
  qzlib_LeaveCriticalSection(7);
}

TEST(QzlibLockSections, CountedWorkUnderALockIsNotLost) {
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALTIME);
      // The counter is a plain int, read and written in separate steps; only the lock keeps
      // updates of the three threads from overwriting each other, giving 3 x 20000.
      counter = counter + 1;
      qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALTIME);
    }
  };
  std::thread a(work), b(work), c(work);
  a.join(); b.join(); c.join();
  EXPECT_EQ(counter, 60000);
}
