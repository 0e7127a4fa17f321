/*
 * Tests the walk, the creation of levels, the two checks and the joining of the file path. The
 * walk is tested without a disk, through callbacks that record or count levels. The creation test
 * works on real directories and files below a TempSysroot, with message box answers scripted
 * beforehand.
 */
#include "spool-gen/fax/formdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Copies the level into a string, because the walk overwrites its buffer for the next one, and
// returns 0 to keep the walk going.
int Collect(void* ctx, const WCHAR* level) {
  static_cast<std::vector<std::u16string>*>(ctx)->push_back(level);
  return 0;
}

// Also expects the walk to end with 0, which holds as Collect never stops it.
std::vector<std::u16string> Walk(const std::u16string& path) {
  std::vector<std::u16string> levels;
  EXPECT_EQ(formDir_Walk(path.c_str(), Collect, &levels), 0);
  return levels;
}

using Levels = std::vector<std::u16string>;

TEST(FormDirectory, TheWalkMakesEveryLevelOnce) {
  EXPECT_EQ(Walk(u"C:\\Forms\\Sub"), (Levels{u"C:\\Forms", u"C:\\Forms\\Sub"}));
  // The trailing separator must not produce C:\Forms\Sub a second time.
  EXPECT_EQ(Walk(u"C:\\Forms\\Sub\\"), (Levels{u"C:\\Forms", u"C:\\Forms\\Sub"}));
  EXPECT_EQ(Walk(u"\\\\server\\share\\forms"), (Levels{u"\\\\server\\share\\forms"}));
  // A bare share and a bare drive root have no level to make, so the callback is not called for
  // them.
  EXPECT_EQ(Walk(u"\\\\server\\share"), Levels{});
  EXPECT_EQ(Walk(u"C:\u00A5Forms\u00A5Sub"), (Levels{u"C:\u00A5Forms", u"C:\u00A5Forms\u00A5Sub"}));
  EXPECT_EQ(Walk(u"C:/Forms/Sub"), (Levels{u"C:/Forms", u"C:/Forms/Sub"}));
  EXPECT_EQ(Walk(u"\\Forms\\Sub"), (Levels{u"\\Forms", u"\\Forms\\Sub"}));
  EXPECT_EQ(Walk(u""), Levels{});
  EXPECT_EQ(Walk(u"C:\\"), Levels{});
}

// Answers 0 on the first call and -2 on the second, counting the calls through ctx.
int StopAtSecond(void* ctx, const WCHAR*) { return ++*static_cast<int*>(ctx) == 2 ? -2 : 0; }

// The path has four levels, C:\a down to C:\a\b\c\d. The -2 given for C:\a\b must come back
// unchanged, and the last two levels must not be tried.
TEST(FormDirectory, AFailingLevelEndsTheWalk) {
  int calls = 0;
  EXPECT_EQ(formDir_Walk(u"C:\\a\\b\\c\\d", StopAtSecond, &calls), -2);
  EXPECT_EQ(calls, 2);
}

TEST(FormDirectory, LevelsAreMadeAndAFailureAsksTheUser) {
  TempSysroot root;
  EXPECT_EQ(_CreateFormDirectory(nullptr, u"C:\\Forms\\Sub"), 0);
  DWORD attributes = GetFileAttributesW(u"C:\\Forms\\Sub");
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(_CreateFormDirectory(nullptr, u"C:\\Forms\\Sub"), 0);  // existing levels are fine
  // A file where a level should be: the user chooses.
  HANDLE f = CreateFileW(u"C:\\Forms\\Blocked", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  // The answer has to be scripted before the call that opens the message box. OK comes back as -1
  // and Cancel as -2, passed up through the walk.
  zk_msgbox_script({IDOK});
  EXPECT_EQ(_CreateFormDirectory(nullptr, u"C:\\Forms\\Blocked\\Deeper"), -1);
  zk_msgbox_script({IDCANCEL});
  EXPECT_EQ(_CreateFormDirectory(nullptr, u"C:\\Forms\\Blocked\\Deeper"), -2);
}

// The refused directories each break one rule: no root, a drive without a separator after the
// colon, a dot level, a UNC path lacking its server or share, a second colon, a wildcard, or too
// short a string. The yen sign case shows that a .. level is found between yen signs as well.
TEST(FormDirectory, OnlyAbsoluteDirectoriesAndPlainNames) {
  struct {
    const char16_t* dir;
    bool safe;
  } dirs[] = {
      {u"C:\\Forms", true},           {u"c:\\Forms\\Sub\\", true},      {u"\\\\server\\share\\forms", true},
      {u"\\\\server\\share", true},   {u"Forms", false},                {u"\\Forms", false},
      {u"C:Forms", false},            {u"C:\\Forms\\..\\Windows", false}, {u"C:\\..", false},
      {u"C:\\Forms\\.\\x", false},    {u"\\\\server", false},           {u"\\\\\\share\\x", false},
      {u"C:\\a:b", false},            {u"C:\\a*b", false},              {u"", false},
      {u"C:\\Forms\u00A5..\u00A5x", false},
  };
  for (const auto& d : dirs) EXPECT_EQ(formDir_IsSafeDirectory(d.dir), d.safe) << std::string(d.dir, d.dir + 3);
  struct {
    const char16_t* name;
    bool safe;
  } names[] = {{u"Invoice", true},  {u"Form 1", true},    {u"", false},        {u".", false},
               {u"..", false},      {u"a\\b", false},     {u"a/b", false},     {u"..\\..\\x", false},
               {u"C:x", false},     {u"a\u00A5b", false}, {u"a?", false}};
  for (const auto& n : names) EXPECT_EQ(formDir_IsSafeName(n.name), n.safe);
}

TEST(FormDirectory, TheFilePathAndItsLimit) {
  WCHAR out[FORMDIR_MAX_PATH + 1];
  ASSERT_TRUE(formDir_MakeFilePath(u"C:\\Forms", u"Invoice", u"frm", out));
  EXPECT_EQ(std::u16string(out), u"C:\\Forms\\Invoice.frm");
  // A directory that already ends in a separator must not get a second one.
  ASSERT_TRUE(formDir_MakeFilePath(u"C:\\Forms\\", u"Invoice", u"frm", out));
  EXPECT_EQ(std::u16string(out), u"C:\\Forms\\Invoice.frm");
  // 260 characters fit, 261 do not.
  const std::u16string dir = u"C:\\" + std::u16string(260 - 3 - 1 - 1 - 4, u'd');
  // dir has 3 + 251 = 254 characters; the separator, n and .frm add 1 + 1 + 4, which makes exactly
  // 260.
  EXPECT_TRUE(formDir_MakeFilePath(dir.c_str(), u"n", u"frm", out));
  EXPECT_EQ(std::u16string(out).size(), 260u);
  EXPECT_FALSE(formDir_MakeFilePath(dir.c_str(), u"nn", u"frm", out));
  // After a failure the buffer holds an empty string, not the first 260 characters.
  EXPECT_EQ(out[0], 0);
}

}  // namespace
