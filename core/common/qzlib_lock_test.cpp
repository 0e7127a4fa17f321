// The default (older-build) scheme: every lock operation is empty.
#include "core/common/qzlib_lock.h"

#include <gtest/gtest.h>

#include <thread>

// Nothing in this program defines a scheme of its own, so the weak default with count 0 applies.
TEST(QzlibLockEmpty, SchemeHasNoSections) {
  EXPECT_EQ(qzlib_GetLockScheme().count, 0);
}

TEST(QzlibLockEmpty, HeldNumberDoesNotExcludeOtherThreads) {
  qzlib_EnterCriticalSection(QZLIB_LOCK_DDD);
  BOOL other = FALSE;
  std::thread t([&] {
    other = qzlib_TryEnterCriticalSection(QZLIB_LOCK_DDD);
    qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);
  });
  t.join();
  // With count 0 no number has a section, so the attempt succeeds while the main thread is between
  // enter and leave.
  EXPECT_EQ(other, TRUE);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);
  EXPECT_EQ(qzlib_IsCriticalSectionCreated(QZLIB_LOCK_DDD), FALSE);
}

TEST(QzlibLockEmpty, LeaveWithoutEnterAndOddNumbersAreHarmless) {
  // Below zero, within the real schemes' range, and at or above the maximum of 8.
  for (int n : {-1, 0, 1, 6, 7, 8, 1000}) {
    qzlib_LeaveCriticalSection(n);
    qzlib_EnterCriticalSection(n);
    qzlib_LeaveCriticalSection(n);
    qzlib_InitializeCriticalSection(n);
    EXPECT_EQ(qzlib_IsCriticalSectionCreated(n), FALSE) << n;
  }
}
