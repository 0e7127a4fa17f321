/*
 * Checks that a unit of registry writes lands whole or not at all: when the unit fails, when a
 * call inside it fails, when an inner unit fails, and while a second process is writing. The tests
 * store small DWORD values under one key through set_dword and get_dword. For the two-process case
 * the program starts itself again, and the initializer of g_child does the child's writing before
 * main runs.
 */
#include "platform/system/transaction.h"

#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/system/registry.h"
#include "platform/testing/spawn_self.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const WCHAR* kKey = u"Software\\Zekor\\Units";

// Opens and closes the key itself, so it works the same inside and outside a unit. The first error
// is returned, so a unit can pass it on and be undone.
DWORD set_dword(LPCWSTR name, DWORD v) {
  HKEY key = nullptr;
  DWORD r = RegCreateKeyW(HKEY_CURRENT_USER, kKey, &key);
  if (r != ERROR_SUCCESS) return r;
  r = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  RegCloseKey(key);
  return r;
}

// The value, or 0xFFFFFFFF when it cannot be read.
DWORD get_dword(LPCWSTR name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0xFFFFFFFF;
  DWORD v = 0, size = 4, type = 0;
  DWORD r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? v : 0xFFFFFFFF;
}

// Child side of the two-process test: started as this program with
// ZK_UNIT_WRITER set, it writes the pair (A, B) = (i, i) in one unit per i.
constexpr DWORD kPairs = 300;
int run_pair_writer() {
  // In the parent the variable is not set, so the initializer returns at once and the tests run.
  if (!std::getenv("ZK_UNIT_WRITER")) return 0;
  for (DWORD i = 1; i <= kPairs; ++i) {
    DWORD r = zk_transaction(true, [&] {
      DWORD e = set_dword(u"A", i);
      return e == ERROR_SUCCESS ? set_dword(u"B", i) : e;
    });
    if (r != ERROR_SUCCESS) _exit(3);
  }
  _exit(0);
}
// Initializing this runs the writer. kKey and kPairs are compile-time constants and so are ready
// before main.
const int g_child = run_pair_writer();

}  // namespace

TEST(Transaction, FailedUnitLeavesTheStoreAsItWas) {
  TempSysroot root;
  ASSERT_EQ(set_dword(u"A", 1), ERROR_SUCCESS);
  EXPECT_EQ(zk_transaction(true,
                           [] {
                             // Both writes may succeed; the error returned at the end is what
                             // undoes them.
                             set_dword(u"A", 2);
                             set_dword(u"B", 2);
                             return static_cast<DWORD>(ERROR_WRITE_FAULT);
                           }),
            static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(get_dword(u"A"), 1u);
  EXPECT_EQ(get_dword(u"B"), 0xFFFFFFFFu);

  EXPECT_EQ(zk_transaction(true,
                           [] {
                             DWORD e = set_dword(u"A", 3);
                             return e == ERROR_SUCCESS ? set_dword(u"B", 3) : e;
                           }),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(get_dword(u"A"), 3u);
  EXPECT_EQ(get_dword(u"B"), 3u);
}

TEST(Transaction, CallFailingInsideAUnitUndoesTheUnit) {
  TempSysroot root;
  // The third write of the unit fails, as a disk error between two pieces would.
  zk_fault_set("RegSetValueExW", ERROR_DISK_FULL, 1, 2);
  DWORD r = zk_transaction(true, [] {
    for (const WCHAR* name : {u"P1", u"P2", u"P3", u"P4"}) {
      DWORD e = set_dword(name, 7);
      // Returning the error makes the unit fail. P1 and P2 are already written by then and must
      // vanish with it; P4 is never tried.
      if (e != ERROR_SUCCESS) return e;
    }
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  zk_fault_clear();
  EXPECT_EQ(r, static_cast<DWORD>(ERROR_DISK_FULL));
  for (const WCHAR* name : {u"P1", u"P2", u"P3", u"P4"}) EXPECT_EQ(get_dword(name), 0xFFFFFFFFu);
}

TEST(Transaction, InnerUnitThatFailsTakesBackOnlyItsOwnWrites) {
  TempSysroot root;
  DWORD r = zk_transaction(true, [] {
    set_dword(u"Outer", 1);
    DWORD inner = zk_transaction(true, [] {
      set_dword(u"Inner", 1);
      return static_cast<DWORD>(ERROR_INVALID_DATA);
    });
    EXPECT_EQ(inner, static_cast<DWORD>(ERROR_INVALID_DATA));
    // The outer unit still sees its own write and not the inner one.
    EXPECT_EQ(get_dword(u"Outer"), 1u);
    EXPECT_EQ(get_dword(u"Inner"), 0xFFFFFFFFu);
    // The inner error is not passed on, so the outer unit succeeds and keeps its own write.
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  EXPECT_EQ(r, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(get_dword(u"Outer"), 1u);
  EXPECT_EQ(get_dword(u"Inner"), 0xFFFFFFFFu);
}

TEST(Transaction, ReadingUnitNeverSeesHalfOfAnotherProcessesUnit) {
  TempSysroot root;
  // Both values must exist before the loop. A missing A would read as 0xFFFFFFFF, which is not
  // below kPairs and would end the loop after one pass.
  ASSERT_EQ(set_dword(u"A", 0), ERROR_SUCCESS);
  ASSERT_EQ(set_dword(u"B", 0), ERROR_SUCCESS);
  pid_t pid = zk_test_spawn_self("ZK_UNIT_WRITER=1");
  ASSERT_GT(pid, 0);
  DWORD last = 0;
  int mixed = 0;
  while (last < kPairs) {
    DWORD a = 0, b = 0;
    // Both reads share one unit. Read separately, A could come from pair 5 and B from pair 6 if
    // the child committed in between.
    ASSERT_EQ(zk_transaction(false,
                             [&] {
                               a = get_dword(u"A");
                               b = get_dword(u"B");
                               return static_cast<DWORD>(ERROR_SUCCESS);
                             }),
              static_cast<DWORD>(ERROR_SUCCESS));
    if (a != b) ++mixed;
    // The child only counts up, so a smaller A would mean that an older state was shown.
    ASSERT_GE(a, last);
    last = a;
    int status = 0;
    // Polls without blocking, so a child that stops early ends the test instead of leaving the
    // loop waiting. Setting pid to 0 records that it has been reaped.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
      pid = 0;
      // The child may have finished after the read above. If A is already 300, one more pass sees
      // it; otherwise nothing will change any more and the loop must stop.
      if (get_dword(u"A") != kPairs) break;
    }
  }
  if (pid != 0) {
    EXPECT_EQ(zk_test_wait(pid), 0);
  }
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(get_dword(u"A"), kPairs);
  EXPECT_EQ(get_dword(u"B"), kPairs);
}
