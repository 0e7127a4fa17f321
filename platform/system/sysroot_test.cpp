/*
 * Checks how Windows paths turn into host files and back, using real directories on disk. Most
 * tests start with a TempSysroot, ask the public functions for a mapping and compare it with a
 * host path built from root.path(). Tests that change the environment, a mode or an owner call
 * zk_platform_reset() before asking again, so that the root is judged in its new state. Helper
 * objects undo their changes in their destructors, which makes the order of declaration matter.
 */
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  // Keeps the name pointer without copying it, so the name must outlive the object; the tests pass
  // literals. A null value unsets the variable. The old value is copied at once because a later
  // setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) old_ = old;
    // Tells a variable that was unset from one set to an empty string; old_ is empty in both
    // cases.
    had_ = old != nullptr;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Permission bits with the set-id and sticky bits, without the file type. A path that stat cannot
// read gives 0, because st starts zeroed, so a comparison with 0700 fails.
mode_t mode_of(const std::string& path) {
  struct stat st{};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(Sysroot, TempSysrootIsFreshAndRemoved) {
  // Declared outside the block so that the path is still known after the TempSysroot has been
  // destroyed.
  std::string path;
  {
    TempSysroot root;
    path = root.path();
    EXPECT_EQ(zk_sysroot(), path);
    EXPECT_STREQ(std::getenv("ZEKOR_SYSROOT"), path.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/c/Windows/System32/spool/drivers/x64/3"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Sysroot, WindowsPathsMapUnderTheRoot) {
  TempSysroot root;
  const std::string r = root.path();
  // The D: case climbs further than it went down: the first ".." leaves a, the other two stay at
  // the top of the drive, and b lands in <root>/d/b.
  struct Case {
    const char16_t* windows;
    std::string host;
  } cases[] = {
      {u"C:\\dir\\file.txt", r + "/c/dir/file.txt"},
      {u"c:/dir//file.txt", r + "/c/dir/file.txt"},
      {u"\\\\?\\C:\\Windows\\x.tmp", r + "/c/Windows/x.tmp"},
      {u"D:\\a\\..\\..\\..\\b", r + "/d/b"},
      {u"\\top\\.\\x", r + "/c/top/x"},
      {u"rel\\x", r + "/c/rel/x"},
  };
  for (const auto& c : cases) {
    std::string host;
    ASSERT_TRUE(zk_path_to_host(c.windows, &host)) << u16_to_utf8(c.windows);
    EXPECT_EQ(host, c.host) << u16_to_utf8(c.windows);
  }
  std::string host;
  DWORD error = 0;
  // The wildcard stands in a middle component here; below it is in the last one and the caller
  // asks for wildcards.
  EXPECT_FALSE(zk_path_to_host(u"C:\\a*b\\c", &host, &error));
  EXPECT_EQ(error, ERROR_INVALID_NAME);
  EXPECT_TRUE(zk_path_to_host(u"C:\\dir\\*.ddd", &host, &error, true));
  // Network paths name nothing here, in either spelling.
  for (const char16_t* network : {u"\\\\server\\share\\x", u"\\\\?\\UNC\\server\\share\\x", u"//?/unc/server/share",
                                  u"\\\\.\\UNC\\server\\share"}) {
    // Cleared on each round, so that the code left by the previous path cannot satisfy the check.
    error = 0;
    EXPECT_FALSE(zk_path_to_host(network, &host, &error)) << u16_to_utf8(network);
    EXPECT_EQ(error, ERROR_BAD_PATHNAME) << u16_to_utf8(network);
  }
  // A folder on a drive whose name merely begins with UNC is still an ordinary path.
  ASSERT_TRUE(zk_path_to_host(u"\\\\?\\C:\\UNCLE", &host));
  EXPECT_EQ(host, r + "/c/UNCLE");
}

TEST(Sysroot, DefaultRootIsPrivateToTheUser) {
  TempSysroot home;  // stands for the user's home directory
  // TempSysroot sets this variable itself, so it has to be unset before the default location is
  // used at all.
  ScopedEnv root_env("ZEKOR_SYSROOT", nullptr);
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home_env("HOME", home.path().c_str());
  zk_platform_reset();
  const std::string expected = home.path() + "/.local/share/zekor/sysroot";
  EXPECT_EQ(zk_sysroot(), expected);
  EXPECT_EQ(mode_of(expected), 0700u);
  EXPECT_EQ(mode_of(expected + "/c/Windows/System32/spool/drivers/x64/3"), 0700u);
  {
    // XDG_DATA_HOME takes precedence although HOME is still set. The temporary string may end with
    // this statement, since setenv copies the value.
    ScopedEnv data("XDG_DATA_HOME", (home.path() + "/data").c_str());
    zk_platform_reset();
    EXPECT_EQ(zk_sysroot(), home.path() + "/data/zekor/sysroot");
  }
  zk_platform_reset();
}

TEST(Sysroot, RootsOthersCanWriteOrOwnAreRefused) {
  struct Case {
    const char* what;
    const char* dir;  // below the root; empty: the root itself
    mode_t mode;
    bool other_owner;
  } cases[] = {
      {"root writable by all", "", 0777, false},
      {"root writable by its group", "", 0770, false},
      {"driver directory writable by all", "/c/Windows/System32/spool/drivers/x64/3", 0777, false},
      {"spool folder writable by its group", "/c/Windows/System32/spool/PRINTERS", 0775, false},
      {"root of another user", "", 0755, true},
      {"system directory of another user", "/c/Windows/System32", 0755, true},
  };
  for (const auto& c : cases) {
    if (c.other_owner && geteuid() != 0) continue;  // only root can hand a directory to another user
    TempSysroot root;
    // The root must be accepted before the change, so that the refusal below can only come from
    // the new mode or owner.
    ASSERT_FALSE(zk_sysroot().empty()) << c.what;
    const std::string dir = root.path() + c.dir;
    ASSERT_EQ(chmod(dir.c_str(), c.mode), 0) << c.what;
    if (c.other_owner) {
      ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0) << c.what;
    }
    // The directory was changed directly on disk; the reset makes the next call examine it again.
    zk_platform_reset();
    EXPECT_EQ(zk_sysroot(), "") << c.what;
    std::string host;
    DWORD error = 0;
    EXPECT_FALSE(zk_path_to_host(u"C:\\Windows\\x.txt", &host, &error)) << c.what;
    EXPECT_EQ(error, ERROR_ACCESS_DENIED) << c.what;
    std::u16string back;
    EXPECT_FALSE(zk_path_from_host(root.path() + "/c/Windows", &back)) << c.what;
    // Mode and owner are put back to show that a refusal does not outlast its cause and a reset.
    chmod(dir.c_str(), 0700);
    if (c.other_owner) chown(dir.c_str(), geteuid(), getegid());
    zk_platform_reset();
    EXPECT_EQ(zk_sysroot(), root.path()) << c.what;
  }
}

namespace {

// A user made for one test and removed after it; ok() is false where the
// machine does not allow it.
class ThrowawayUser {
 public:
  // The process id in the name keeps test processes running at the same time from sharing an
  // account.
  ThrowawayUser() : name_("zkt" + std::to_string(getpid())) {
    if (geteuid() != 0) return;
    std::string add = "useradd --no-create-home --no-user-group --shell /usr/sbin/nologin " + name_ + " >/dev/null 2>&1";
    if (std::system(add.c_str()) != 0) return;
    // Set before the account is looked up, so that the destructor removes it even when getpwnam
    // finds nothing.
    added_ = true;
    if (passwd* pw = getpwnam(name_.c_str())) {
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
    }
  }
  ~ThrowawayUser() {
    if (added_) std::system(("userdel " + name_ + " >/dev/null 2>&1").c_str());
  }
  // A uid of 0 means the look-up gave nothing usable; the child process below must not stay root.
  bool ok() const { return added_ && uid_ != 0; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

 private:
  std::string name_;
  bool added_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace

// Another local user prepares a root where the victim's would be, with a
// library in its driver directory: the victim's process refuses the root and
// runs none of that user's code.
TEST(Sysroot, AnotherUsersPreparedRootRunsNothing) {
  ThrowawayUser other;
  if (!other.ok()) GTEST_SKIP() << "cannot create a second user here (needs root and useradd)";
  const char* build = std::getenv("ZK_BUILD_DIR");
  ASSERT_TRUE(build && *build);
  std::ifstream lib(std::string(build) + "/lib/libzkplattest.so", std::ios::binary);
  ASSERT_TRUE(lib);
  // Read before the fork, so the child needs no access to the build directory after changing user.
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(lib)), std::istreambuf_iterator<char>());

  TempSysroot shared;  // a shared temporary directory, as /tmp is
  // Everyone may create entries here, while the sticky bit lets only an entry's owner, the
  // directory's owner or root remove it.
  ASSERT_EQ(chmod(shared.path().c_str(), 01777), 0);
  const std::string planted = shared.path() + "/zekor-sysroot";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // The child leaves through _exit so that it does not run the parent's destructors, which would
    // delete the user and the directory.
    if (setgid(other.gid()) != 0 || setuid(other.uid()) != 0) _exit(2);
    std::error_code ec;
    const std::string drivers = planted + "/c/Windows/System32/spool/drivers/x64/3";
    std::filesystem::create_directories(drivers, ec);
    // Walks from the driver directory up to the planted root and stops once the path is shorter
    // than the root. With 0755 on every level nobody else can write there, so ownership is the
    // only ground for refusal.
    for (std::string d = drivers; d.size() >= planted.size(); d = d.substr(0, d.rfind('/'))) chmod(d.c_str(), 0755);
    std::ofstream out(drivers + "/libzkplattest.so", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    _exit(out ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  ScopedEnv root_env("ZEKOR_SYSROOT", planted.c_str());
  // The library's constructor sets this variable as soon as it is mapped. Clearing it first keeps
  // a mark from an earlier load out of the result.
  ScopedEnv ran("ZK_TEST_MODULE_RAN", nullptr);
  zk_platform_reset();
  EXPECT_EQ(zk_sysroot(), "");
  EXPECT_EQ(LoadLibraryW(u"zkplattest.dll"), nullptr);
  EXPECT_EQ(std::getenv("ZK_TEST_MODULE_RAN"), nullptr);
  zk_platform_reset();
}

TEST(Sysroot, ExistingComponentsMatchCaseInsensitively) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QRVTWJ00.DDD", "x"));
  std::string host;
  // Each component differs in case from the name on disk; the result must carry the stored
  // spelling, and so must the way back.
  ASSERT_TRUE(zk_path_to_host(u"c:\\WINDOWS\\system32\\SPOOL\\Drivers\\X64\\3\\qrvtwj00.ddd", &host));
  EXPECT_EQ(host, root.path() + "/c/Windows/System32/spool/drivers/x64/3/QRVTWJ00.DDD");
  std::u16string back;
  ASSERT_TRUE(zk_path_from_host(host, &back));
  EXPECT_EQ(back, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QRVTWJ00.DDD");
  EXPECT_FALSE(zk_path_from_host("/etc/passwd", &back));
}

// A folder's names may be kept from one look-up to the next; a name added,
// renamed or removed since is seen at the next look-up, however soon after.
TEST(Sysroot, NamesChangedInAFolderAreSeenAtTheNextLookUp) {
  TempSysroot root;
  const std::u16string dir = u"C:\\Windows\\Temp\\";
  const std::string host_dir = root.path() + "/c/Windows/Temp/";
  // Maps a name in the folder and returns only its last component, so the checks compare just the
  // spelling.
  auto mapped = [&](const char16_t* name) {
    std::string host;
    EXPECT_TRUE(zk_path_to_host(dir + name, &host));
    return host.substr(host_dir.size());
  };
  struct Case {
    const char* what;
    bool settle;  // the folder unchanged for longer than a clock tick before the first look-up
  } cases[] = {{"at once", false}, {"once settled", true}};
  for (const auto& c : cases) {
    // Each round starts without the names left by the one before.
    std::filesystem::remove_all(host_dir);
    ASSERT_TRUE(root.write_file(dir + u"Kept.TXT", "x"));
    if (c.settle) Sleep(150);
    EXPECT_EQ(mapped(u"kept.txt"), "Kept.TXT") << c.what;
    EXPECT_EQ(mapped(u"later.txt"), "later.txt") << c.what;  // not there: as given
    EXPECT_EQ(mapped(u"kept.txt"), "Kept.TXT") << c.what;
    // The same name was looked up and missed a moment ago; that miss must not hide the new file.
    ASSERT_TRUE(root.write_file(dir + u"Later.TXT", "x"));
    EXPECT_EQ(mapped(u"later.txt"), "Later.TXT") << c.what;
    if (c.settle) Sleep(150);
    EXPECT_EQ(mapped(u"LATER.txt"), "Later.TXT") << c.what;
    // One rename changes two answers: the old name falls back to the spelling given, and the new
    // one is matched.
    std::filesystem::rename(host_dir + "Later.TXT", host_dir + "Renamed.TXT");
    EXPECT_EQ(mapped(u"later.txt"), "later.txt") << c.what;
    EXPECT_EQ(mapped(u"renamed.txt"), "Renamed.TXT") << c.what;
    std::filesystem::remove(host_dir + "Kept.TXT");
    EXPECT_EQ(mapped(u"kept.txt"), "kept.txt") << c.what;
  }
}

TEST(Sysroot, DirectoriesFollowTheSizeRules) {
  TempSysroot root;
  WCHAR buf[64];
  // C:\Windows\System32 has 19 characters, so 20 with the terminator are needed and 19 are
  // reported on success.
  EXPECT_EQ(GetSystemDirectoryW(buf, 5), 20u);  // needed, terminator included
  EXPECT_EQ(GetSystemDirectoryW(buf, 64), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\nowhere"));
  EXPECT_TRUE(SetCurrentDirectoryW(u"c:\\windows"));
  EXPECT_EQ(GetCurrentDirectoryW(64, buf), 10u);
  // The drive letter comes back in upper case, while "windows" keeps the spelling given to
  // SetCurrentDirectoryW.
  EXPECT_EQ(zk_path_full(u"Temp\\a.txt"), u"C:\\windows\\Temp\\a.txt");
}
