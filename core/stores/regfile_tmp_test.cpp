// The fax sheet's temporary-file lists: the sweep keeps a file whose owner
// lives (however old) and a young one, deletes a stale file of its own with
// its entry, removes the entries of vanished and foreign files without ever
// touching a file outside its folder, and registration takes the lowest free
// number once per file and owner.
#include "core/stores/regfile_tmp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/testing/stores_fixture.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"

namespace {

constexpr WCHAR kKeyA[] = u"Software\\ZK\\QRVTWJ\\Telvane\\TempFile";  // item 30 + "Telvane\TempFile"
constexpr WCHAR kKeyB[] = u"Software\\ZK\\QRVTWJ\\Common\\TempFile";   // item 33 + "TempFile"
// The value fits in 32 bits, so a record's module field holds it whole and adding one gives a
// different module.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7A5000));

// Builds a listing in the stored form: the path from byte 0, the window number at 524 and the
// module at 528. The path may have 261 characters at most, since 262 would fill bytes 0 to 523 and
// leave no room for its terminator.
std::vector<BYTE> entry(const std::u16string& path, DWORD window, DWORD module)
{
  // The zero fill supplies the terminator that the copy below leaves out, and clears the rest of
  // the path field so that whole records can be compared byte for byte.
  std::vector<BYTE> r(TFAX_RECORD_BYTES, 0);
  std::memcpy(r.data(), path.c_str(), path.size() * 2);
  le_put32(&r[TFAX_OFF_WINDOW], window);
  le_put32(&r[TFAX_OFF_MODULE], module);
  return r;
}

// Keeps the low 32 bits of a handle, the width a record has for window and module.
DWORD number(const void* h) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(h)); }

// Gives each test a top-level window made with kModule, which serves as the living owner; a record
// counts as owned only when it names both.
class FaxTempFiles : public StoresSampleTest {
 protected:
  void SetUp() override
  {
    StoresSampleTest::SetUp();
    top = CreateWindowExW(0, u"STATIC", u"fax sheet", 0, 0, 0, 10, 10, nullptr, nullptr, kModule, nullptr);
    ASSERT_NE(top, nullptr);
  }
  void TearDown() override
  {
    // TearDown also runs when SetUp stopped at its assertion; top is then null and there is no
    // window to destroy.
    if (IsWindow(top)) DestroyWindow(top);
    StoresSampleTest::TearDown();
  }
  bool makeFile(const std::u16string& path) { return root.write_file(path, "fax data"); }
  void setValue(const WCHAR* key, const std::u16string& name, DWORD type, const std::vector<BYTE>& bytes)
  {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(k);
  }
  // Names come back in the order the registry enumerates them, which the expected lists below take
  // to be the order of creation, not of the alphabet.
  std::vector<std::u16string> values(const WCHAR* key) { return storesValueNames(HKEY_CURRENT_USER, key); }
  // The clock a number of days after now.
  void daysLater(int days)
  {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME t{};
    ASSERT_TRUE(SystemTimeToFileTime(&now, &t));
    // A FILETIME counts units of 100 ns, so a day is 86400 * 10000000 ticks. The halves are joined
    // first so that a carry out of the low one reaches the high one.
    ULONGLONG ticks = (ULONGLONG{t.dwHighDateTime} << 32 | t.dwLowDateTime) + ULONGLONG(days) * 86400 * 10000000ull;
    t.dwLowDateTime = static_cast<DWORD>(ticks);
    t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME later{};
    ASSERT_TRUE(FileTimeToSystemTime(&t, &later));
    zk_clock_fix(later);
  }
  HWND top = nullptr;
};

TEST_F(FaxTempFiles, TheSweepDeletesOnlyStaleFilesOfItsOwn)
{
  // Made and destroyed at once, so that its number belongs to a window that no longer exists.
  HWND gone = CreateWindowExW(0, u"STATIC", u"closed sheet", 0, 0, 0, 10, 10, nullptr, nullptr, kModule, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  const std::u16string live = u"C:\\Windows\\Temp\\QZF1A.tmp";      // owner still open
  const std::u16string stale = u"C:\\Windows\\Temp\\QZF2B.tmp";     // owner gone, a week old
  const std::u16string young = u"C:\\Windows\\Temp\\QZF3C.tmp";     // owner gone, written lately
  const std::u16string vanished = u"C:\\Windows\\Temp\\QZF4D.tmp";  // deleted by hand
  // These are listed below with the closed owner and are just as old as the stale file, so only
  // the check of folder and name can spare them.
  const std::vector<std::u16string> foreign = {
      u"C:\\Users\\alice\\Documents\\report.doc",
      u"C:\\Windows\\Temp\\..\\..\\Users\\alice\\QZF5E.tmp",        // leaves the folder
      u"C:\\Windows\\Temp\\sub\\QZF6F.tmp",                        // below it
      u"C:\\Windows\\Temp\\other.tmp",                             // not our name
      u"C:\\Windows\\Temp\\QZF7G.doc",
  };
  for (const auto& f : {live, stale}) ASSERT_TRUE(makeFile(f));
  for (const auto& f : foreign) ASSERT_TRUE(makeFile(f));
  setValue(kKeyB, u"TFaxInfo_1", REG_BINARY, entry(live, number(top), number(kModule)));
  setValue(kKeyB, u"TFaxInfo_2", REG_BINARY, entry(stale, number(gone), number(kModule)));
  // The owner is alive here, but the file was never made: a missing file is enough to drop the
  // entry.
  setValue(kKeyB, u"TFaxInfo_3", REG_BINARY, entry(vanished, number(top), number(kModule)));
  for (std::size_t i = 0; i < foreign.size(); ++i) {
    setValue(kKeyA, u"TFaxInfo_" + u16(std::to_string(i + 1)), REG_BINARY, entry(foreign[i], number(gone), 0));
  }
  // A well-formed record of the stale file under a name without the prefix; the sweep must leave
  // the value alone.
  setValue(kKeyB, u"Unrelated", REG_BINARY, entry(stale, 0, 0));
  ASSERT_TRUE(makeFile(young));
  setValue(kKeyB, u"TFaxInfo_4", REG_BINARY, entry(young, number(gone), number(kModule)));
  // Eight days on, and the young file written a day before then.
  std::filesystem::last_write_time(root.host(young),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 7));
  // By the moved clock, the files left untouched are 8 days old (691200 seconds, over the limit of
  // 604800), while the young one is about one day old.
  daysLater(8);
  ASSERT_TRUE(RegFile_DeleteTmpFile(finfo, nullptr, nullptr));
  EXPECT_TRUE(IsThereFile(live.c_str()));
  EXPECT_FALSE(IsThereFile(stale.c_str()));
  for (const auto& f : foreign) EXPECT_TRUE(IsThereFile(f.c_str())) << u16_to_utf8(f);
  EXPECT_TRUE(values(kKeyA).empty());
  EXPECT_EQ(values(kKeyB), (std::vector<std::u16string>{u"TFaxInfo_1", u"Unrelated", u"TFaxInfo_4"}));
}

TEST_F(FaxTempFiles, AnOwnerIsTheSameWindowOfTheSameModule)
{
  const std::u16string file = u"C:\\Windows\\Temp\\QZF1A.tmp";
  ASSERT_TRUE(makeFile(file));
  // The window exists, but the module is one off, so the window number alone must not keep the
  // file.
  setValue(kKeyB, u"TFaxInfo_1", REG_BINARY, entry(file, number(top), number(kModule) + 1));
  daysLater(8);
  RegFile_DeleteTmpFile(finfo, nullptr, nullptr);
  EXPECT_FALSE(IsThereFile(file.c_str()));
  EXPECT_TRUE(values(kKeyB).empty());
}

TEST_F(FaxTempFiles, RegistrationTakesTheLowestFreeNumberOnce)
{
  // Registration is called with this child, yet the entry has to name top, its top-level ancestor.
  HWND child = CreateWindowExW(0, u"STATIC", u"field", WS_CHILD, 0, 0, 5, 5, top, nullptr, kModule, nullptr);
  ASSERT_NE(child, nullptr);
  const std::u16string a = u"C:\\Windows\\Temp\\QZF1A.tmp", b = u"C:\\Windows\\Temp\\QZF2B.tmp";
  ASSERT_TRUE(makeFile(a));
  ASSERT_TRUE(makeFile(b));
  setValue(kKeyB, u"TFaxInfo_1", REG_BINARY, entry(a, number(top), number(kModule)));
  // The same file under another owner does not count as the same listing. The entry stays because
  // its file is fresh, and it holds number 3, which leaves 2 as the lowest free number.
  setValue(kKeyB, u"TFaxInfo_3", REG_BINARY, entry(a, 0x1234, number(kModule)));
  setValue(kKeyB, u"TFaxInfo_x", REG_SZ, {'x', 0});
  // The path differs from entry 1 only in case and the owner is the same, so no second entry may
  // appear.
  EXPECT_EQ(RegFile_SetTmpFile(finfo, child, u"c:\\windows\\temp\\qzf1a.TMP", 0), ERROR_SUCCESS);  // already listed
  EXPECT_EQ(RegFile_SetTmpFile(finfo, child, b.c_str(), 0), ERROR_SUCCESS);
  EXPECT_EQ(RegFile_SetTmpFile(finfo, child, b.c_str(), 0), ERROR_SUCCESS);
  // TFaxInfo_2 comes last because it was created last; the repeated call for b added nothing.
  EXPECT_EQ(values(kKeyB), (std::vector<std::u16string>{u"TFaxInfo_1", u"TFaxInfo_3", u"TFaxInfo_x", u"TFaxInfo_2"}));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKeyB, 0, KEY_READ, &k), ERROR_SUCCESS);
  BYTE data[TFAX_RECORD_BYTES];
  DWORD type = 0, bytes = sizeof(data);
  ASSERT_EQ(RegQueryValueExW(k, u"TFaxInfo_2", nullptr, &type, data, &bytes), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(std::vector<BYTE>(data, data + bytes), entry(b, number(top), number(kModule)));  // the top-level owner
  EXPECT_EQ(RegFile_SetTmpFile(finfo, child, nullptr, 0), ERROR_INVALID_PARAMETER);
  // One character too many: 261 and the terminator fill the path field.
  EXPECT_EQ(RegFile_SetTmpFile(finfo, child, std::u16string(262, u'a').c_str(), 0), ERROR_INVALID_PARAMETER);
}

TEST_F(FaxTempFiles, BasePathsStandInForTheDeviceDescription)
{
  // The file is never created, so both entries go as soon as the sweep reaches them.
  const std::u16string file = u"C:\\Windows\\Temp\\QZF9Z.tmp";
  setValue(u"Other\\Path\\Telvane\\TempFile", u"TFaxInfo_1", REG_BINARY, entry(file, 0, 0));
  setValue(u"Other\\B\\TempFile", u"TFaxInfo_1", REG_BINARY, entry(file, 0, 0));
  EXPECT_FALSE(RegFile_DeleteTmpFile(nullptr, u"Other\\Path\\", nullptr));
  // The suffixes are appended directly, so each base brings its own closing backslash.
  EXPECT_TRUE(RegFile_DeleteTmpFile(nullptr, u"Other\\Path\\", u"Other\\B\\"));
  EXPECT_TRUE(values(u"Other\\Path\\Telvane\\TempFile").empty());
  EXPECT_TRUE(values(u"Other\\B\\TempFile").empty());
}

TEST(FaxTempFileNames, OnlyThePackagesOwnFilesAreDeletable)
{
  struct Case {
    const char16_t* path;
    bool own;
  } cases[] = {
      {u"C:\\Windows\\Temp\\QZF1A.tmp", true},    {u"c:/windows/temp/qzfAB.TMP", true},
      {u"C:\\qzfdp.tmp", true},                   {u"C:\\QZFOT.TMP", true},
      {u"C:\\Windows\\Temp\\QZF.tmp", false},     {u"C:\\Windows\\Temp\\QZP1.tmp", false},
      {u"C:\\Windows\\QZF1.tmp", false},          {u"D:\\Windows\\Temp\\QZF1.tmp", false},
      {u"C:\\Windows\\Temp\\.\\QZF1.tmp", true},  {u"C:\\Windows\\Temp\\x\\..\\..\\QZF1.tmp", false},
      {u"C:\\qzfdp.tmp.lnk", false},              {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnTempFile(c.path), c.own) << u16_to_utf8(c.path);
  EXPECT_FALSE(IsOwnTempFile(nullptr));
}

}  // namespace
