/*
 * Checks library and resource loading end to end under a temporary system root, with the installed
 * files put there by the tests themselves. The module tests load a small built library by its
 * Windows name, both as running code and as plain data, and follow its reference count through to
 * unloading. The resource tests build or compile tables in memory, then read them directly or
 * write them to the driver directory and load them as modules. Handles must be freed as often as
 * they were loaded, because the module table is shared by the whole process and outlives a single
 * test.
 */
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Ends in a backslash so that file names can be appended directly.
const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
}

TEST(Module, LoadsTheBuiltLibraryByItsWindowsName) {
  TempSysroot root;
  // Nothing is installed yet. ERROR_MOD_NOT_FOUND is the one result that lets the search go on to
  // the next directory, so it is also what remains after the last one.
  EXPECT_EQ(LoadLibraryW(u"zkplattest.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  std::string error;
  ASSERT_TRUE(zk_test_link_library("zkplattest", &error)) << error;

  // The upper-case spelling must still find the lower-case file, and the module keeps the path as
  // requested, which the file name check below relies on.
  HMODULE h = LoadLibraryW(u"ZKPLATTEST.DLL");
  ASSERT_NE(h, nullptr) << GetLastError();
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "zk_test_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  auto* attached = reinterpret_cast<int*>(GetProcAddress(h, "zk_test_attached"));
  auto* detached = reinterpret_cast<int*>(GetProcAddress(h, "zk_test_detached"));
  auto* instance = reinterpret_cast<HINSTANCE*>(GetProcAddress(h, "zk_test_instance"));
  ASSERT_TRUE(attached && detached && instance);
  EXPECT_EQ(*attached, 1);
  EXPECT_EQ(*instance, h);
  EXPECT_EQ(GetProcAddress(h, "zk_no_such_export"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // dlsym also searches a library's dependencies, so it can find malloc; the lookup then drops it
  // because its address lies in another shared object.
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);  // a dependency's export is not the module's own
  // A stdcall-decorated name finds the plain export; other '@' names do not.
  for (const char* decorated : {"_zk_test_add@8", "_zk_test_add@0"})
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, decorated)), reinterpret_cast<void*>(add)) << decorated;
  // Each name breaks one rule of the decoration: no leading underscore, no digits after the '@', a
  // non-digit after it, and no name between '_' and '@'.
  for (const char* other : {"zk_test_add@8", "_zk_test_add@", "_zk_test_add@8x", "_@8"})
    EXPECT_EQ(GetProcAddress(h, other), nullptr) << other;

  EXPECT_EQ(LoadLibraryW(u"zkplattest"), h);  // loaded once, counted twice
  EXPECT_EQ(GetModuleHandleW(u"zkplattest.dll"), h);
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(h, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path), kDriverDir + u"ZKPLATTEST.DLL");
  EXPECT_EQ(n, u16_len(path));
  // Eight characters hold seven of the path and the terminator; the return value is then the
  // buffer size, not the length copied.
  WCHAR cut[8];
  EXPECT_EQ(GetModuleFileNameW(h, cut, 8), 8u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(cut), u"C:\\Wind");

  WCHAR buf[512];
  EXPECT_EQ(LoadStringW(h, 32767, buf, 512), 12);
  EXPECT_EQ(std::u16string(buf), u"qrvtwjir.qrs");
  // Fourteen UTF-16 units: the accented letter counts as one, and so do each quote and the
  // newline.
  EXPECT_EQ(LoadStringW(h, 17, buf, 512), 14);
  EXPECT_EQ(std::u16string(buf), u"caf\u00e9 \"quoted\"\n");

  // Two loads made the count 2 and GetModuleHandleW added nothing, so this call only lowers it to
  // 1 and DllMain gets no detach.
  EXPECT_TRUE(FreeLibrary(h));
  // The pointer leads into the library's own data, so it may be read only while a reference is
  // left.
  EXPECT_EQ(*detached, 0);
  EXPECT_TRUE(FreeLibrary(h));
  // The handle is looked up as a key and not dereferenced, so a stale one is refused with an
  // error.
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Loads that only want the resources read the library as a file: none of
// its code runs (its initialiser would set ZK_TEST_MODULE_RAN, its DllMain
// would count), and a later plain load maps it as code on its own.
TEST(Module, DataFileLoadsRunNoCodeOfTheLibrary) {
  TempSysroot root;
  std::string error;
  ASSERT_TRUE(zk_test_link_library("zkplattest", &error)) << error;
  // A value left in the environment would look as if the initialiser had run.
  unsetenv("ZK_TEST_MODULE_RAN");
  // LOAD_WITH_ALTERED_SEARCH_PATH plays no part in the choice; DONT_RESOLVE_DLL_REFERENCES alone
  // makes the first combination a data load.
  for (DWORD flags : {DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH, LOAD_LIBRARY_AS_DATAFILE,
                      LOAD_LIBRARY_AS_IMAGE_RESOURCE}) {
    HMODULE h = LoadLibraryExW((kDriverDir + u"zkplattest.dll").c_str(), nullptr, flags);
    ASSERT_NE(h, nullptr) << flags;
    EXPECT_EQ(std::getenv("ZK_TEST_MODULE_RAN"), nullptr) << flags;
    WCHAR buf[16];
    EXPECT_EQ(LoadStringW(h, 32766, buf, 16), 12) << flags;
    EXPECT_EQ(std::u16string(buf), u"qrvtwjdm.dll");
    EXPECT_EQ(GetProcAddress(h, "zk_test_add"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Dropping the sole reference removes the module, so the next flags make a new load instead of
    // sharing this one.
    EXPECT_TRUE(FreeLibrary(h));
  }
  // The data load has to come first: a module already loaded as code would also serve a data
  // request, and there would be no second module to compare.
  HMODULE data = LoadLibraryExW(u"zkplattest.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  HMODULE code = LoadLibraryW(u"zkplattest.dll");
  ASSERT_NE(code, nullptr);
  EXPECT_NE(code, data);
  EXPECT_STREQ(std::getenv("ZK_TEST_MODULE_RAN"), "1");
  EXPECT_EQ(*reinterpret_cast<int*>(GetProcAddress(code, "zk_test_attached")), 1);
  // The lookup by name prefers a module loaded as code and falls back to a data view only when
  // there is none.
  EXPECT_EQ(GetModuleHandleW(u"zkplattest.dll"), code);
  EXPECT_EQ(LoadLibraryExW(u"zkplattest.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES), data);  // any data view serves
  FreeLibrary(data);
  FreeLibrary(data);
  FreeLibrary(code);
  unsetenv("ZK_TEST_MODULE_RAN");
}

TEST(Resource, StringsFollowTheSizeRulesOfWindows) {
  TempSysroot root;
  // Strings are given as id and text, other items as type, name and bytes; type 10 is RT_RCDATA,
  // looked up below.
  auto bytes = zk_res_build({{16, u"User defined"}, {2009, u"\r"}, {5146, u"1041"}}, {{10, 7, {1, 2, 3}}});
  std::string blob(bytes.begin(), bytes.end());
  ASSERT_TRUE(root.write_file(kDriverDir + u"qrvtwjir.qrs", blob));
  // 9 is DONT_RESOLVE_DLL_REFERENCES (1) plus LOAD_WITH_ALTERED_SEARCH_PATH (8). A resource file
  // is recognised by its first four bytes before the flags matter.
  HMODULE h = LoadLibraryExW((kDriverDir + u"QRVTWJIR.QRS").c_str(), nullptr, 9);
  ASSERT_NE(h, nullptr) << GetLastError();
  WCHAR buf[512];
  EXPECT_EQ(LoadStringW(h, 16, buf, 512), 12);
  EXPECT_EQ(std::u16string(buf), u"User defined");
  EXPECT_EQ(LoadStringW(h, 16, buf, 5), 4);  // cut, and terminated
  EXPECT_EQ(std::u16string(buf), u"User");
  LPCWSTR direct = nullptr;
  // With a size of 0 the buffer argument receives a pointer to the stored text instead of a copy.
  // The text need not be terminated, so the returned length must be used with it.
  EXPECT_EQ(LoadStringW(h, 5146, reinterpret_cast<LPWSTR>(&direct), 0), 4);
  EXPECT_EQ(std::u16string(direct, 4), u"1041");
  // Seeded so that the check below proves the call wrote the terminator.
  buf[0] = u'x';
  EXPECT_EQ(LoadStringW(h, 17, buf, 512), 0);  // missing: empty
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(LoadStringW(h, 426, buf, 512), 0);

  HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(7), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(h, r), 3u);
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(h, r)));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[2], 3);
  EXPECT_EQ(FindResourceW(h, MAKEINTRESOURCEW(8), RT_RCDATA), nullptr);
  EXPECT_EQ(GetProcAddress(h, "anything"), nullptr);
  FreeLibrary(h);
}

TEST(Resource, DamagedFilesAreRefusedWhole) {
  auto good = zk_res_build({{1, u"one"}, {40, u"forty"}});
  ASSERT_TRUE(zk_res_validate(good));
  struct Case {
    const char* what;
    // The first directory entry starts at byte 32, so 32 + 8 and 32 + 12 are fields inside it; the
    // first string's data starts at 64.
    std::size_t offset;
    std::uint8_t value;
  } cases[] = {
      {"magic", 0, 'X'},
      {"version", 4, 2},
      {"size field", 8, 0xFF},
      {"directory offset", 12, 0xF0},
      {"entry count", 16, 0x40},
      {"reserved byte", 24, 1},
      {"entry data offset", 32 + 8, 0xFC},
      {"entry data size", 32 + 12, 0xFF},
      {"first string length", 64, 0xFF},
  };
  for (const auto& c : cases) {
    // A fresh copy each time, so that a refusal comes from this one byte and not from earlier
    // damage.
    auto bad = good;
    bad[c.offset] = c.value;
    std::string why;
    EXPECT_FALSE(zk_res_validate(bad, &why)) << c.what;
  }
  auto cut = good;
  cut.resize(cut.size() - 4);
  EXPECT_FALSE(zk_res_validate(cut));
  // Twenty bytes end before the directory even starts.
  EXPECT_FALSE(zk_res_validate(std::vector<std::uint8_t>(good.begin(), good.begin() + 20)));

  TempSysroot root;
  std::string blob(cut.begin(), cut.end());
  root.write_file(kDriverDir + u"bad.qrs", blob);
  // The first bytes are intact, so the file is still taken for a resource file and it is the
  // validation of its whole content that refuses the load.
  EXPECT_EQ(LoadLibraryExW((kDriverDir + u"bad.qrs").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

TEST(Resource, TextSourceCompilesAndReportsLines) {
  std::vector<std::uint8_t> out;
  std::string error;
  // 0x10 is id 16, and the hex item has type 260, name 6 and two bytes. The doubled backslashes
  // leave the escapes for the resource compiler to decode.
  ASSERT_TRUE(zk_res_compile_text("# strings\nstring 0x10 \"A\\tB\\u30E6\"\n\nhex 260 6 00 ff\n", ".", &out, &error))
      << error;
  std::u16string_view s;
  ASSERT_TRUE(zk_res_string(out, 16, &s));
  EXPECT_EQ(s, u"A\tB\u30E6");
  ZkResView v;
  ASSERT_TRUE(zk_res_find(out, 260, 6, &v));
  EXPECT_EQ(v.data.size(), 2u);
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"string 1 \"a\"\nstring 1 \"b\"\n", "line 2: string 1 is defined twice"},
      {"string 70000 \"a\"\n", "line 1: expected a string id from 0 to 65535"},
      {"string 1 \"open\n", "line 1: unterminated string"},
      {"string 1 \"\"\n", "line 1: an empty string cannot be stored"},
      {"\nbitmap 2 3\n", "line 2: unknown item 'bitmap'"},
      {"string 1 \"a\" extra\n", "line 1: unexpected text after the item"},
      {"hex 10 1 0g\n", "line 1: bad hex byte 0g"},
      {"string 1 \"\\q\"\n", "line 1: unknown escape \\q"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(zk_res_compile_text(c.text, ".", &out, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  // The table stores 16-bit lengths: a longer string is refused, never cut.
  EXPECT_TRUE(zk_res_compile_text("string 1 \"" + std::string(65535, 'x') + "\"\n", ".", &out, &error)) << error;
  // 65535 is the largest 16-bit value; a length of 65536 would wrap to 0.
  EXPECT_FALSE(zk_res_compile_text("string 1 \"" + std::string(65536, 'x') + "\"\n", ".", &out, &error));
  EXPECT_EQ(error, "line 1: a string holds at most 65535 characters");
}

TEST(Module, TheProgramCountsAsLivingInTheDriverDirectory) {
  TempSysroot root;
  WCHAR path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  std::u16string p(path);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(p.rfind(kDriverDir, 0), 0u);
  EXPECT_EQ(p.substr(p.size() - 4), u".exe");
  // Static, so that its address lies in the program's image; a stack address belongs to no module.
  static int here = 0;
  EXPECT_EQ(zk_module_from_address(&here), GetModuleHandleW(nullptr));
  EXPECT_EQ(zk_module_windows_name("libqrvtwjhk.so"), u"qrvtwjhk.dll");
  EXPECT_EQ(zk_module_so_name(u"QRVTWJDM.DLL"), "libQRVTWJDM.so");
}

// A resource file's bytes may be kept from one load to the next; a file
// changed or replaced since is read anew, however soon after the read.
TEST(Resource, AChangedFileIsReadAnewAtTheNextLoad) {
  TempSysroot root;
  auto text_of = [](const char* s) {
    auto bytes = zk_res_build({{1, std::u16string(s, s + std::strlen(s))}});
    return std::string(bytes.begin(), bytes.end());
  };
  const std::u16string path = kDriverDir + u"kept.qrs";
  // Frees the module before returning, so only the kept file bytes can link one load to the next.
  // The text is copied out first; the address is for comparison only, as its memory may be gone by
  // then.
  auto load = [&](std::u16string* text, const WCHAR** at) {
    HMODULE h = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!h) return false;
    LPCWSTR direct = nullptr;
    const int n = LoadStringW(h, 1, reinterpret_cast<LPWSTR>(&direct), 0);
    *text = n > 0 ? std::u16string(direct, static_cast<std::size_t>(n)) : std::u16string();
    *at = direct;
    FreeLibrary(h);
    return true;
  };
  const std::string host = root.host(path);
  struct Case {
    const char* what;
    bool settle;  // the file is older than the read by more than a clock tick
    bool replace;  // a new file under the name instead of the old one rewritten in place
  } cases[] = {
      {"rewritten at once", false, false},
      {"rewritten once settled", true, false},
      {"replaced once settled", true, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(root.write_file(path, text_of("before")));
    // Longer than the 100 ms a file's times must lie in the past before its bytes are kept.
    if (c.settle) Sleep(150);
    std::u16string first, again, after;
    const WCHAR *first_at = nullptr, *again_at = nullptr, *after_at = nullptr;
    ASSERT_TRUE(load(&first, &first_at)) << c.what;
    ASSERT_TRUE(load(&again, &again_at)) << c.what;
    EXPECT_EQ(first, u"before") << c.what;
    EXPECT_EQ(again, u"before") << c.what;
    // A settled file is not read twice.
    if (c.settle) {
      // An equal address shows the same mapping was used again. The unsettled case is not checked
      // the other way, since a new mapping may land at the old address.
      EXPECT_EQ(again_at, first_at) << c.what;
    }
    // The same size, so that only the times and the file tell the change.
    if (c.replace) {
      ASSERT_TRUE(root.write_file(path + u".new", text_of("after!")));
      // The rename puts a different inode under the same name, which the kept entry no longer
      // matches.
      ASSERT_EQ(std::rename((host + ".new").c_str(), host.c_str()), 0);
    } else {
      ASSERT_TRUE(root.write_file(path, text_of("after!")));
    }
    ASSERT_TRUE(load(&after, &after_at)) << c.what;
    EXPECT_EQ(after, u"after!") << c.what;
  }
}
