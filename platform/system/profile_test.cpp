/*
 * Exercises the private-profile calls against real files laid out in a temporary system root, from
 * plain lookups through list reads, writes and encodings to contention between processes. A
 * typical test builds a TempSysroot, puts a file in it under a Windows path, makes calls on that
 * path, then reads the result back through the API or as raw bytes from the host path. The root
 * must exist before a file is written or a profile call made. Two helpers in the unnamed namespace
 * turn caller-buffer results into strings and lists that can be compared directly.
 */
#include "platform/base/codepage.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/profile.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char16_t* kCfg = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QRVTWJ00.cfg";

// Walks a list of NUL-terminated strings that ends with an empty one, so the buffer needs a second
// NUL after the last item. A buffer that starts with NUL gives an empty list.
std::vector<std::u16string> split_list(const WCHAR* buf) {
  std::vector<std::u16string> out;
  for (const WCHAR* p = buf; *p; p += u16_len(p) + 1) out.emplace_back(p);
  return out;
}

// The default of "-" lets a test tell a missing key from one whose value is empty. Results are cut
// to the 256-character buffer.
std::u16string get(LPCWSTR app, LPCWSTR key, LPCWSTR file, LPCWSTR def = u"-") {
  WCHAR buf[256];
  GetPrivateProfileStringW(app, key, def, buf, 256, file);
  return buf;
}

}  // namespace

TEST(Profile, SectionsAndKeysMatchCaseInsensitively) {
  TempSysroot root;
  root.write_file(kCfg,
                  "; pre-configuration\r\n[DME,1]\r\n  paper.property = 2 \r\nbin.NAME=Tray 1\r\nbin.NAME=Tray 2\r\n"
                  "noequals\r\nquoted=\"  q  \"\r\n[LOG]\r\nLog=0x11\r\nneg=-3\r\nbad=abc\r\n");
  EXPECT_EQ(get(u"dme,1", u"PAPER.property", kCfg), u"2");
  EXPECT_EQ(get(u"DME,1", u"bin.name", kCfg), u"Tray 1");  // the first of repeated keys
  // One pair of quotes is peeled off, and the blanks inside it survive the trimming.
  EXPECT_EQ(get(u"DME,1", u"quoted", kCfg), u"  q  ");
  EXPECT_EQ(get(u"DME,1", u"missing", kCfg, u"dflt  "), u"dflt");
  EXPECT_EQ(get(u"DME,2", u"x", kCfg), u"-");
  EXPECT_EQ(get(u"DME,1", u"x", u"C:\\no\\such.cfg"), u"-");
  EXPECT_EQ(GetPrivateProfileIntW(u"LOG", u"Log", 5, kCfg), 0x11u);
  // The call returns an unsigned number, so -3 comes back as its wrapped bit pattern and needs the
  // cast.
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"LOG", u"neg", 5, kCfg)), -3);
  // A key that is present but not numeric gives 0; the default of 5 is for a key that is absent,
  // as the next line shows.
  EXPECT_EQ(GetPrivateProfileIntW(u"LOG", u"bad", 5, kCfg), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(u"LOG", u"none", 5, kCfg), 5u);
}

TEST(Profile, SectionReadReturnsRepeatedKeysAsTheyStand) {
  TempSysroot root;
  root.write_file(kCfg, "[DME,1]\nbin.NAME=Tray 1\nbin.NAME=Tray 2\n; c\nnoequals\n\n[x]\na=b\n");
  WCHAR buf[256];
  DWORD n = GetPrivateProfileSectionW(u"dme,1", buf, 256, kCfg);
  EXPECT_EQ(split_list(buf), (std::vector<std::u16string>{u"bin.NAME=Tray 1", u"bin.NAME=Tray 2", u"noequals"}));
  // Each item counts with its NUL: 16 + 16 + 9 = 41. The NUL that closes the list is not counted.
  EXPECT_EQ(n, 41u);
  WCHAR small[10];
  // Two places are held back so that even a cut list ends in two NULs: 10 - 2 = 8 characters, then
  // small[8] and small[9].
  EXPECT_EQ(GetPrivateProfileSectionW(u"DME,1", small, 10, kCfg), 8u);  // cut: nSize - 2
  EXPECT_EQ(small[8], 0);
  EXPECT_EQ(small[9], 0);
  EXPECT_EQ(GetPrivateProfileSectionW(u"none", buf, 256, kCfg), 0u);
  EXPECT_EQ(buf[0], 0);
  GetPrivateProfileSectionNamesW(buf, 256, kCfg);
  EXPECT_EQ(split_list(buf), (std::vector<std::u16string>{u"DME,1", u"x"}));
  // A null key asks for the section's key names, and a repeated key is listed as often as it
  // occurs.
  GetPrivateProfileStringW(u"DME,1", nullptr, nullptr, buf, 256, kCfg);
  EXPECT_EQ(split_list(buf), (std::vector<std::u16string>{u"bin.NAME", u"bin.NAME"}));
}

TEST(Profile, SurvivesLongLinesAndNonTextBytes) {
  TempSysroot root;
  std::string content = "[S]\nlong=" + std::string(100000, 'x') + "\nbin\x01\xFF=\x80\x81\nnul=a";
  content += '\0';
  content += "b=c\nafter=1\n[T\nk=v\n";
  root.write_file(kCfg, content);
  WCHAR buf[16];
  // A single string holds back one place for its NUL, so 16 gives 15, unlike the two held back for
  // lists.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"long", u"", buf, 16, kCfg), 15u);
  EXPECT_EQ(get(u"S", u"after", kCfg), u"1");
  EXPECT_EQ(get(u"S", u"nul", kCfg), u"a");
  EXPECT_EQ(get(u"S", u"b", kCfg), u"c");  // a NUL ends a line
  EXPECT_EQ(get(u"T", u"k", kCfg), u"v");  // a header without ']'
  // Bytes above 0x7F go through the ANSI code page: 0x80 reads as U+20AC, while 0x81 comes out as
  // U+0081.
  EXPECT_EQ(get(u"S", u"bin\u0001\u00FF", kCfg), u"\u20AC\u0081");
}

TEST(Profile, WritesKeepTheRestOfTheFile) {
  TempSysroot root;
  root.write_file(u"C:\\Windows\\qrvtwj.cfg", "; keep me\r\n[LOG]\r\nLog=0\r\n\r\n[Other]\r\nx=1\r\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"log", u"LOG", u"3", u"qrvtwj.cfg"));  // bare names live in C:\Windows
  EXPECT_TRUE(WritePrivateProfileStringW(u"LOG", u"Mask", u"7", u"qrvtwj.cfg"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"New", u"k", u"v", u"qrvtwj.cfg"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Other", u"x", nullptr, u"qrvtwj.cfg"));
  std::ifstream in(root.host(u"C:\\Windows\\qrvtwj.cfg"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The rewritten key keeps its spelling "Log", the new key goes in before the blank line that
  // ends its section, and a new section goes at the end. [Other] stays although its last key was
  // removed.
  EXPECT_EQ(text, "; keep me\r\n[LOG]\r\nLog=3\r\nMask=7\r\n\r\n[Other]\r\n[New]\r\nk=v\r\n");
  // A null key removes the whole section, where a null value removed just one key.
  EXPECT_TRUE(WritePrivateProfileStringW(u"Other", nullptr, nullptr, u"qrvtwj.cfg"));
  EXPECT_EQ(get(u"LOG", u"Mask", u"qrvtwj.cfg"), u"7");
  // A value cannot smuggle in lines of its own.
  EXPECT_FALSE(WritePrivateProfileStringW(u"LOG", u"Log", u"1\r\n[Evil]\r\nk=v", u"qrvtwj.cfg"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An '=' in a key name is refused, since the line would read back split at the wrong place.
  EXPECT_FALSE(WritePrivateProfileStringW(u"LOG", u"a=b", u"1", u"qrvtwj.cfg"));
  EXPECT_EQ(get(u"Evil", u"k", u"qrvtwj.cfg"), u"-");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\no\\dir\\x.ini"));
  // A file that exists but cannot be read is left alone, not replaced.
  zk_fault_set("ReadFile", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WritePrivateProfileStringW(u"LOG", u"Log", u"9", u"qrvtwj.cfg"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(get(u"LOG", u"Mask", u"qrvtwj.cfg"), u"7");
  EXPECT_EQ(get(u"LOG", u"Log", u"qrvtwj.cfg"), u"3");
}

TEST(Profile, KeepsUtf16FilesInUtf16AndReadsTheAnsiPage) {
  TempSysroot root;
  std::string utf16 = "\xFF\xFE";
  // A zero byte after each ASCII character makes UTF-16 little-endian, matching the FF FE mark in
  // front.
  for (char c : std::string("[S]\r\nk=v\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  root.write_file(u"C:\\u.ini", utf16);
  // U+30E6 needs more than one byte, so it shows that the added line is encoded like the rest of
  // the file.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"j", u"\u30E6", u"C:\\u.ini"));
  EXPECT_EQ(get(u"S", u"j", u"C:\\u.ini"), u"\u30E6");
  std::ifstream in(root.host(u"C:\\u.ini"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  ASSERT_TRUE(zk_codepage_set_acp(932));
  // Six bytes make three characters in page 932. The second byte of the middle one is 0x5B, the
  // same as '[', so the text can't be parsed as single bytes.
  root.write_file(u"C:\\j.ini", "[S]\nname=\x83\x86\x81\x5B\x83\x55\n");
  EXPECT_EQ(get(u"S", u"name", u"C:\\j.ini"), u"\u30E6\u30FC\u30B6");
}

// Writers in several processes each read, change and replace the file: every
// key each of them wrote is there at the end.
TEST(Profile, WritersInSeveralProcessesLoseNoKeys) {
  TempSysroot root;
  const char16_t* file = u"C:\\Windows\\shared.ini";
  constexpr int kProcesses = 4, kKeys = 100;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child leaves through _exit, which skips destructors and exit handlers, so it neither
      // runs the cleanup of the parent's TempSysroot nor goes on into the rest of the test.
      for (int k = 0; k < kKeys; ++k) {
        std::u16string key = utf8_to_u16("p" + std::to_string(i) + "_" + std::to_string(k));
        if (!WritePrivateProfileStringW(u"Keys", key.c_str(), u"1", file)) _exit(2);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Ample room: the names take 4 * (10 * 5 + 90 * 6) = 2360 characters with their NULs, plus the
  // closing one.
  std::vector<WCHAR> buf(65536);
  GetPrivateProfileStringW(u"Keys", nullptr, u"", buf.data(), static_cast<DWORD>(buf.size()), file);
  EXPECT_EQ(split_list(buf.data()).size(), static_cast<std::size_t>(kProcesses * kKeys));
}

// A link planted where a write would put its new copy of the file changes
// nothing it points to.
TEST(Profile, WriteNeverGoesThroughAPlantedLink) {
  TempSysroot elsewhere;
  TempSysroot root;
  const std::string victim = elsewhere.path() + "/victim.txt";
  { std::ofstream(victim) << "precious"; }
  const char16_t* file = u"C:\\Windows\\planted.ini";
  ASSERT_TRUE(root.write_file(file, "[S]\r\nold=1\r\n"));
  const std::string host = root.host(file);
  // Occupies four successive names: the plain ".zk-tmp-<pid>" for i = 0, then the same with "-0",
  // "-1" and "-2".
  for (int i = 0; i < 4; ++i) {
    std::string tmp = host + ".zk-tmp-" + std::to_string(getpid()) + (i ? "-" + std::to_string(i - 1) : "");
    ASSERT_EQ(symlink(victim.c_str(), tmp.c_str()), 0);
  }
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"new", u"2", file));
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "precious");
  struct stat st;
  // lstat does not follow links, so this checks that the profile itself is still a regular file
  // and has not become a link.
  ASSERT_EQ(lstat(host.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(get(u"S", u"old", file), u"1");
  EXPECT_EQ(get(u"S", u"new", file), u"2");
}
