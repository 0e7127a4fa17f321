/*
 * Exercises the Windows-style file API of files.h end to end: opening, reading, sharing, locking,
 * mapping, searching, copying, temp names, C runtime streams and appending. Each test first
 * declares its own TempSysroot, which stays in scope while the test uses Windows paths. Failure
 * checks look at the return value first and read GetLastError directly after it, before another
 * API call can replace the code. ASSERT guards handles and setup that later lines depend on, while
 * EXPECT lets a test go on to its remaining checks.
 */
#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string read_all(LPCWSTR path) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<none>";
  DWORD size = GetFileSize(h, nullptr);
  std::string out(size, '\0');
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, out.data(), size, &got, nullptr));
  EXPECT_EQ(got, size);
  CloseHandle(h);
  return out;
}

}  // namespace

TEST(Files, CreateWriteReadAndSeek) {
  TempSysroot root;
  HANDLE h = CreateFileW(u"C:\\Windows\\Temp\\a.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  // Zero-filled so that the 5 bytes read below end in a terminator for the string comparison.
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success with nothing
  EXPECT_EQ(n, 0u);
  // The pointer stands at 11 after the reads, so moving back 20 would land at -9. The next seek
  // counts from the end instead: 11 - 5 = 6.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_TRUE(CloseHandle(h));
  // A closed handle is no longer known, so closing it twice is reported as a failure.
  EXPECT_FALSE(CloseHandle(h));
  // The path differs from the one created in the case of every component, and must still reach the
  // same file.
  EXPECT_EQ(read_all(u"c:\\windows\\temp\\A.BIN"), "hello world");
}

TEST(Files, DispositionsAndTheirErrors) {
  TempSysroot root;
  LPCWSTR path = u"C:\\Windows\\Temp\\d.txt";
  EXPECT_EQ(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing directory on the way gives ERROR_PATH_NOT_FOUND, whereas a missing last component
  // gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(CreateFileW(u"C:\\nodir\\d.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Creating a new file must reset the last error, which still held ERROR_FILE_NOT_FOUND from the
  // failed open above. Callers tell "created" from "opened" by this value alone, since both return
  // a handle.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  WriteFile(h, "12345", 5, nullptr, nullptr);
  CloseHandle(h);
  h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  EXPECT_EQ(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // The five bytes show that neither the second OPEN_ALWAYS nor the refused CREATE_NEW touched the
  // content.
  EXPECT_EQ(read_all(path), "12345");
  h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(read_all(path), "");
  EXPECT_EQ(CreateFileW(u"C:\\Windows", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(Files, SharingModesAreEnforcedInProcess) {
  TempSysroot root;
  LPCWSTR path = u"C:\\Windows\\Temp\\s.txt";
  HANDLE excl = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(excl, INVALID_HANDLE_VALUE);
  // The share mode of 0 on the first handle decides here: however much the newcomer is willing to
  // share, the holder grants nothing.
  EXPECT_EQ(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(DeleteFileW(path));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(excl);
  HANDLE r1 = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE r2 = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(r1, INVALID_HANDLE_VALUE);
  EXPECT_NE(r2, INVALID_HANDLE_VALUE);
  // Both readers grant only reading, so a writer is refused while either is open.
  EXPECT_EQ(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  CloseHandle(r1);
  CloseHandle(r2);
  EXPECT_TRUE(DeleteFileW(path));
  EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, ByteRangeLocksHoldAgainstOtherHandlesUntilReleasedOrClosed) {
  TempSysroot root;
  LPCWSTR path = u"C:\\Windows\\Temp\\l.txt";
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE a = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, 0, nullptr);
  // Opened for reading only, so the locks of this handle are shared ones, while those of the
  // read-write handle are exclusive.
  HANDLE b = CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(LockFile(a, 0, 0, 1, 0));  // beyond the end of an empty file
  EXPECT_FALSE(LockFile(b, 0, 0, 1, 0));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  EXPECT_TRUE(LockFile(b, 1, 0, 1, 0));  // the next byte is free
  // A range of zero bytes is rejected as a bad parameter, not treated as a lock conflict.
  EXPECT_FALSE(LockFile(a, 0, 0, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(UnlockFile(a, 0, 0, 1, 0));
  EXPECT_TRUE(LockFile(b, 0, 0, 1, 0));
  CloseHandle(b);  // its locks go with it
  // The range covers bytes 0 and 1, both of which the other handle had locked. An exclusive lock
  // conflicts even with a shared one, so this succeeds only if closing released both.
  EXPECT_TRUE(LockFile(a, 0, 0, 2, 0));
  CloseHandle(a);
  EXPECT_FALSE(LockFile(a, 0, 0, 1, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(DeleteFileW(path));
}

TEST(Files, ReadOnlyMappingOutlivesItsHandles) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(u"C:\\data\\m.ddd", "DDDcontent"));
  ASSERT_TRUE(root.write_file(u"C:\\data\\empty.ddd", ""));
  HANDLE f = CreateFileW(u"C:\\data\\m.ddd", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  // Zero offset and zero length ask for the whole file.
  const void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  // The mapping and the file are closed before the view is read, so the comparison below fails if
  // the view depends on either handle.
  CloseHandle(m);
  CloseHandle(f);
  EXPECT_EQ(std::memcmp(view, "DDDcontent", 10), 0);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));

  f = CreateFileW(u"C:\\data\\empty.ddd", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Failure is null here, unlike the INVALID_HANDLE_VALUE of CreateFileW.
  EXPECT_EQ(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(f);
}

TEST(Files, SearchMatchesWildcardsCaseInsensitively) {
  TempSysroot root;
  root.write_file(u"C:\\d\\QRVTWJ00.DDD", "1");
  root.write_file(u"C:\\d\\qrvtwj00.cfg", "22");
  root.write_file(u"C:\\d\\other.txt", "333");
  CreateDirectoryW(u"C:\\d\\sub", nullptr);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(u"C:\\D\\qrvtwj00.*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // FindFirstFileW has already delivered the first match, so the list starts with it and the loop
  // adds the rest.
  std::vector<std::u16string> names{fd.cFileName};
  while (FindNextFileW(h, &fd)) names.push_back(fd.cFileName);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  // Sorted without regard to case, "cfg" comes before "DDD". A plain comparison of character codes
  // would put the capital Q first and reverse the two.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"qrvtwj00.cfg", u"QRVTWJ00.DDD"}));
  h = FindFirstFileW(u"C:\\d\\OTHER.TXT", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.nFileSizeLow, 3u);
  FindClose(h);
  EXPECT_EQ(FindFirstFileW(u"C:\\d\\*.bmp", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"C:\\none\\*", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(u"C:\\d\\sub"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(GetFileAttributesW(u"C:\\d\\other.txt") & FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(GetFileAttributesW(u"C:\\d\\other.txt") & FILE_ATTRIBUTE_REPARSE_POINT);
  // A symbolic link shows as a reparse point with the attributes of its target.
  ASSERT_EQ(symlink(root.host(u"C:\\d\\other.txt").c_str(), root.host(u"C:\\d\\link.txt").c_str()), 0);
  EXPECT_EQ(GetFileAttributesW(u"C:\\d\\link.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(Files, CopyMoveAndDirectories) {
  TempSysroot root;
  root.write_file(u"C:\\a.txt", "abc");
  EXPECT_TRUE(CopyFileW(u"C:\\a.txt", u"C:\\b.txt", TRUE));
  EXPECT_FALSE(CopyFileW(u"C:\\a.txt", u"C:\\b.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileW(u"C:\\a.txt", u"C:\\b.txt", FALSE));
  EXPECT_FALSE(CopyFileW(u"C:\\missing.txt", u"C:\\c.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Onto itself, under any spelling: refused, and the file keeps its bytes.
  for (const char16_t* same : {u"C:\\a.txt", u"C:\\A.TXT", u"C:\\d\\..\\a.txt"}) {
    // Overwriting is allowed in this call, so only recognising source and target as one file
    // prevents the source from being emptied. With bFailIfExists set, the existing target is
    // reported first.
    EXPECT_FALSE(CopyFileW(u"C:\\a.txt", same, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(CopyFileW(u"C:\\a.txt", same, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  }
  EXPECT_EQ(read_all(u"C:\\a.txt"), "abc");
  // There is no overwrite option for a move: an existing target stops it, with
  // ERROR_ALREADY_EXISTS where CopyFileW gives ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFileW(u"C:\\a.txt", u"C:\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileW(u"C:\\a.txt", u"C:\\c.txt"));
  EXPECT_EQ(read_all(u"C:\\c.txt"), "abc");
  EXPECT_TRUE(CreateDirectoryW(u"C:\\logs", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\logs", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last component is created, so a missing parent is an error.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\x\\y", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  root.write_file(u"C:\\logs\\l.log", "x");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\logs"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}

TEST(Files, TempNamesAreUniqueAndFollowTheClock) {
  TempSysroot root;
  WCHAR dir[MAX_PATH];
  // Too small a buffer returns the size needed with the terminator, 16 + 1 = 17; success returns
  // the 16 characters without it.
  EXPECT_EQ(GetTempPathW(3, dir), 17u);
  EXPECT_EQ(GetTempPathW(MAX_PATH, dir), 16u);
  EXPECT_EQ(std::u16string(dir), u"C:\\Windows\\Temp\\");
  // Pins the tick value that supplies the number in the name, making the results predictable:
  // 0x12AB gives QZP12AB.TMP, with the prefix cut to three characters.
  zk_tick_fix(0x12AB);
  WCHAR a[MAX_PATH], b[MAX_PATH];
  EXPECT_EQ(GetTempFileNameW(dir, u"QZPX", 0, a), 0x12ABu);
  EXPECT_EQ(std::u16string(a), u"C:\\Windows\\Temp\\QZP12AB.TMP");
  // The clock has not moved, but the first call created its file, so the search steps on to
  // 0x12AC.
  EXPECT_EQ(GetTempFileNameW(dir, u"QZP", 0, b), 0x12ACu);  // the first name is taken now
  EXPECT_NE(GetFileAttributesW(a), INVALID_FILE_ATTRIBUTES);
  // A given number is used as it stands, in hex without padding, and the missing backslash after
  // the directory is added.
  EXPECT_EQ(GetTempFileNameW(u"C:\\Windows", u"K", 7, a), 7u);
  EXPECT_EQ(std::u16string(a), u"C:\\Windows\\K7.TMP");
  EXPECT_EQ(GetTempFileNameW(u"C:\\nowhere", u"K", 0, a), 0u);
}

TEST(Files, ShortPathsAreTheLongOnes) {
  TempSysroot root;
  root.write_file(u"C:\\Program Files\\long name.txt", "x");
  WCHAR buf[MAX_PATH];
  // The path has 30 characters, so a buffer of 4 yields 31, counting the terminator.
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\long name.txt", buf, 4), 31u);
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\long name.txt", buf, MAX_PATH), 30u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Program Files\\long name.txt");
  EXPECT_EQ(GetShortPathNameW(u"C:\\missing.txt", buf, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, CRuntimeFilesOnWindowsPaths) {
  TempSysroot root;
  // Must come before the 8-bit open: in code page 932 the bytes 83 86 form the single character
  // U+30E6, the name of the file written below.
  ASSERT_TRUE(zk_codepage_set_acp(932));
  root.write_file(u"C:\\icc\\\u30E6.icm", "acsp");
  FILE* f = zk_fopen_ansi("C:\\ICC\\\x83\x86.icm", "rb");
  ASSERT_NE(f, nullptr);
  char buf[4];
  EXPECT_EQ(std::fread(buf, 1, 4, f), 4u);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(_wfopen(u"C:\\icc\\none.icm", u"rb"), nullptr);
}

// Handles opened only to append write at the end of the file, wherever another
// handle wrote meanwhile and wherever their own file pointer stands.
TEST(Files, AppendOnlyHandlesWriteAtTheEnd) {
  TempSysroot root;
  const char16_t* path = u"C:\\Windows\\Temp\\log.txt";
  // Read access does not change the append mode, as neither GENERIC_WRITE nor FILE_WRITE_DATA is
  // asked for. Both handles must share writing, because each one writes while the other is open.
  HANDLE a = CreateFileW(path, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE b = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(a, "first\n", 6, &done, nullptr));
  ASSERT_TRUE(WriteFile(b, "second\n", 7, &done, nullptr));
  // Moves the pointer to 0 to show that it does not count for appending: the file holds 6 + 7 = 13
  // bytes, and "third" must land at offset 13 and not over "first".
  SetFilePointer(a, 0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(a, "third\n", 6, &done, nullptr));
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_EQ(read_all(path), "first\nsecond\nthird\n");
}
