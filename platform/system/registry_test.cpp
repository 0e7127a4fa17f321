/*
 * Exercises the registry calls through their public interface: creating and opening keys, values,
 * enumeration, deletion, injected errors, badly formed names and use across fork. Each test first
 * constructs a TempSysroot and then works through key handles opened under the predefined roots.
 * Several expectations, such as the new-key disposition, hold only if the store starts without the
 * keys concerned. The two helpers wrap RegSetValueExW and return its status, so a test can check a
 * refusal as easily as a success.
 */
#include "platform/base/fault.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The copy gives a terminated buffer, which a string_view does not promise. The byte count
// includes the terminator: the 11 characters of "Favourite 1" are stored as (11 + 1) * 2 = 24
// bytes, the size that the query test expects.
LSTATUS set_sz(HKEY key, LPCWSTR name, std::u16string_view value) {
  std::u16string v(value);
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                        static_cast<DWORD>((v.size() + 1) * 2));
}

LSTATUS set_dword(HKEY key, LPCWSTR name, DWORD v) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

}  // namespace

TEST(Registry, CreateReportsNewKeysAndOpensExistingOnes) {
  TempSysroot root;
  HKEY key;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Zekor\\Paper Margin", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\zekor\\paper margin", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  // The key was made under the current user, so the same path under the local machine must be
  // missing. key still holds the closed handle here, so the null check that follows shows that a
  // failed open clears it.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zekor", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST(Registry, QueryFollowsTheSizeRules) {
  TempSysroot root;
  HKEY key;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Zekor", &key), ERROR_SUCCESS);
  ASSERT_EQ(set_sz(key, u"Name", u"Favourite 1"), ERROR_SUCCESS);
  BYTE four[4] = {1, 2, 3, 4};
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_BINARY, four, 4), ERROR_SUCCESS);  // the default value

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"NAME", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 24u);
  WCHAR small[4];
  // The size is in bytes, so four characters offer 8 where 24 are needed. The call must fail and
  // still report the full 24, so that a caller can allocate and retry.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 24u);
  WCHAR buf[32];
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"Favourite 1");
  BYTE out[4] = {};
  size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, out, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(out, four, 4), 0);
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, out, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST(Registry, ValuesLastAcrossHandlesAndResets) {
  TempSysroot root;
  HKEY a, b;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenby\\Basic", &a), ERROR_SUCCESS);
  ASSERT_EQ(set_dword(a, u"Num", 5), ERROR_SUCCESS);
  RegCloseKey(a);
  zk_platform_reset();  // as if another process read it
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\quenby\\basic", 0, KEY_READ, &b), ERROR_SUCCESS);
  DWORD v = 0, size = 4, type = 0;
  EXPECT_EQ(RegQueryValueExW(b, u"num", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 5u);
  EXPECT_EQ(set_dword(b, u"Num", 6), ERROR_ACCESS_DENIED);  // opened for reading
  RegCloseKey(b);
}

TEST(Registry, EnumerationIsStableAndSkipsLongNames) {
  TempSysroot root;
  HKEY key;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Stamps", &key), ERROR_SUCCESS);
  set_dword(key, u"First", 1);
  set_dword(key, u"A very long stamp name", 2);
  set_dword(key, u"Third", 3);
  set_dword(key, u"FIRST", 10);  // a rewrite keeps its place
  std::vector<std::u16string> names;
  std::vector<DWORD> values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[8];
    // cch and cb are inputs and outputs, so they start afresh for each index. On input cch counts
    // room for the terminator; on success it holds the length without it, 5 for First.
    DWORD cch = 8, v = 0, cb = 4, type;
    LSTATUS r = RegEnumValueW(key, i, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb);
    // The index still moves on, so one oversized name does not end the walk. The long name has 22
    // characters and cannot fit in 8, so index 1 is passed over and index 2 gives Third.
    if (r == ERROR_MORE_DATA) continue;  // too long for this buffer: skipped
    if (r != ERROR_SUCCESS) {
      EXPECT_EQ(r, ERROR_NO_MORE_ITEMS);
      break;
    }
    EXPECT_EQ(cch, u16_len(name));
    names.push_back(name);
    values.push_back(v);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"First", u"Third"}));
  EXPECT_EQ(values, (std::vector<DWORD>{10, 3}));
  EXPECT_EQ(RegDeleteValueW(key, u"first"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"first"), ERROR_FILE_NOT_FOUND);
  WCHAR name[64];
  DWORD cch = 64;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"A very long stamp name");
  RegCloseKey(key);
}

TEST(Registry, SubKeysEnumerateInNameOrderAndDeleteLeavesFirst) {
  TempSysroot root;
  HKEY key, sub;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"P", &key), ERROR_SUCCESS);
  // Creating a\deep also creates its parent a, which is why three calls leave three direct sub
  // keys.
  for (const char16_t* n : {u"b", u"C", u"a\\deep"}) {
    ASSERT_EQ(RegCreateKeyW(key, n, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
  }
  std::vector<std::u16string> names;
  WCHAR name[32];
  DWORD cch;
  // The comma expression restores cch before each call, since the call overwrites it with the
  // length of the name it returned.
  for (DWORD i = 0; cch = 32, RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i)
    names.push_back(name);
  // The order ignores case: by plain code units C would come before a and b.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b", u"C"}));
  cch = 1;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(RegDeleteKeyW(key, u"a"), ERROR_ACCESS_DENIED);  // it has a sub key
  // sub is opened before its key is deleted, so the later write goes through a handle whose key is
  // gone. That must fail with ERROR_KEY_DELETED instead of bringing the key back.
  ASSERT_EQ(RegOpenKeyExW(key, u"a\\deep", 0, KEY_ALL_ACCESS, &sub), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(key, u"A\\DEEP"), ERROR_SUCCESS);
  EXPECT_EQ(set_dword(sub, u"x", 1), ERROR_KEY_DELETED);
  RegCloseKey(sub);
  EXPECT_EQ(RegDeleteKeyW(key, u"a"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(key, u"a"), ERROR_FILE_NOT_FOUND);
  DWORD subkeys = 0;
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 2u);
  RegCloseKey(key);
}

TEST(Registry, InjectedFailuresReachTheCaller) {
  TempSysroot root;
  HKEY key;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"K", &key), ERROR_SUCCESS);
  zk_fault_set("RegQueryValueExW", ERROR_NOT_ENOUGH_MEMORY, 1, 1);  // the second call fails
  DWORD size = 0;
  // The value v is not set, so a call that is not made to fail answers ERROR_FILE_NOT_FOUND. This
  // keeps the ordinary answer apart from the injected one and shows the fault striking the second
  // call alone.
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalAlloc(GPTR, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  HGLOBAL h = GlobalAlloc(GPTR, 8);
  EXPECT_NE(h, nullptr);
  GlobalFree(h);
  RegCloseKey(key);
}

// Names are stored exactly: two names that differ only in an unpaired
// surrogate never come down to one key or value, because neither is stored.
TEST(Registry, NamesWithUnpairedSurrogatesAreRefused) {
  TempSysroot root;
  HKEY key = nullptr;
  // U+FFFD is the usual substitute for an unpaired surrogate in a lossy conversion. Storing that
  // name first means that such a conversion would find this key instead of failing below.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\K\uFFFD", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::u16string high = u"Software\\K\xD800", low = u"Software\\K\xDC00";
  for (const std::u16string& name : {high, low}) {
    HKEY other = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, &other), ERROR_SUCCESS);
  }
  DWORD v = 7;
  ASSERT_EQ(RegSetValueExW(key, u"V\uFFFD", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  const std::u16string value = u"V\xD800";
  EXPECT_EQ(RegSetValueExW(key, value.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_INVALID_PARAMETER);
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(key, value.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, value.c_str()), ERROR_FILE_NOT_FOUND);
  size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"V\uFFFD", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  RegCloseKey(key);
}

// A forked child opens the store anew rather than writing through its
// parent's connection, and the parent's connection works on after the child.
TEST(Registry, AForkedChildWritesThroughAConnectionOfItsOwn) {
  TempSysroot root;
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Zekor\\Fork", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(set_dword(key, u"Parent", 1), ERROR_SUCCESS);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY k;
    // The child opens the key by path instead of using the inherited handle. It reports through
    // its exit status, since a failed expectation recorded in its own memory would not reach the
    // parent.
    bool ok = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Zekor\\Fork", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS &&
              set_dword(k, u"Child", 2) == ERROR_SUCCESS;
    // _exit runs no destructors or atexit handlers, so the child does not destroy its copy of
    // root, which the parent still uses.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // Waiting first makes sure that the child's write is over before the parent reads it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  DWORD value = 0, size = sizeof value, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Child", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(set_dword(key, u"Parent", 3), ERROR_SUCCESS);
  RegCloseKey(key);
}
