// The page store: command blocks chained through their distances (and
// refused when a distance or header lies), the sink's store states and
// limits, and the temporary files with their registry list and sweep.
#include "spool-gen/pagestore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/byteorder.h"
#include "platform/base/fault.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/registry.h"
#include "platform/testing/spawn_self.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/tempfile.h"

namespace {

// Ends in a backslash because the list's key name is appended to it directly.
constexpr WCHAR kRoot[] = u"Software\\Store Test\\";

// A backslash separates registry keys, so a file name used as one key has slashes instead:
// C:\TEMP\QZP1A2.tmp is looked up as TempFile\C:/TEMP/QZP1A2.tmp under the root.
std::u16string list_key(const std::u16string& fileName)
{
  std::u16string key = fileName;
  for (auto& c : key)
    if (c == u'\\') c = u'/';
  return std::u16string(kRoot) + u"TempFile\\" + key;
}

bool listed(const std::u16string& fileName)
{
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, list_key(fileName).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool exists(const std::u16string& fileName) { return GetFileAttributesW(fileName.c_str()) != INVALID_FILE_ATTRIBUTES; }

void make_file(const std::u16string& fileName)
{
  // An ASSERT in a helper returns from the helper only; the calling test runs on with the failure
  // recorded.
  HANDLE h = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

// Child side of the sweep test: opens a temporary file of its own, writes its
// name to the file the parent names and waits until the parent removes it.
int run_store_holder()
{
  const char* out = std::getenv("ZK_STORE_HOLDER");
  // In an ordinary run the variable is absent and the tests go on as usual.
  if (!out) return 0;
  TempFile tf;
  tempFile_init(&tf, 0, nullptr, kRoot);
  if (tempFile_open(&tf) != 0) _exit(3);
  std::u16string wide(out, out + std::strlen(out));
  // The name is written to a side file and then renamed, so the parent, which waits for the final
  // name, does not find a half-written one.
  const std::u16string ready = wide + u".ready";
  HANDLE h = CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) _exit(4);
  DWORD done = 0;
  // Two bytes a character and no terminator; the parent's zeroed buffer supplies it.
  WriteFile(h, tf.name, static_cast<DWORD>(u16_len(tf.name) * 2), &done, nullptr);
  CloseHandle(h);
  MoveFileW(ready.c_str(), wide.c_str());
  // Waits at most 3,000 times 10 ms, about 30 seconds, so a parent that died does not leave the
  // child running for good.
  for (int i = 0; i < 3000 && exists(wide); ++i) usleep(10000);
  tempFile_closeAndDelete(&tf);
  // Ends the child here, before any test of its own can run. Codes 3 and 4 above tell a failed
  // temporary file from a failed handshake file.
  _exit(0);
}
// The initializer runs the holder before main. In the child it does not return.
const int g_holder = run_store_holder();

// Gives each test a fresh sink on its own system root. The store and read helpers share a small
// notation, so a test can compare a page's layout as plain text.
class PageStoreTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    sink = jobData_enable(nullptr, kRoot);
    ASSERT_NE(sink, nullptr);
    // An open sink without a printer: nothing here reaches one.
    sink->direction = JOBDATA_DIR_PRINTER;
  }
  void TearDown() override
  {
    // The sink is null here when a test has already disabled it. Faults and scripted message boxes
    // are cleared so they do not reach the next test.
    jobData_disable(sink);
    zk_fault_clear();
    zk_msgbox_clear();
  }

  // Stores a page: bytes and blocks in the order given ("b" bytes, a digit a
  // block of that kind).
  void store(std::uint32_t page, const std::string& layout)
  {
    // For page 4, "0b3b12" stores a start-page block, "bytes4", a coordinate block, "bytes4", a
    // show-page block and an end-page block.
    ASSERT_EQ(jobData_page_startToStore(sink, page), 0);
    std::uint8_t params[60] = {};
    for (char c : layout) {
      if (c == 'b') {
        // The page number is part of the text, so bytes read from the wrong page show up in the
        // comparison.
        const std::string text = "bytes" + std::to_string(page);
        ASSERT_EQ(jobData_spool_write(sink, static_cast<std::uint32_t>(text.size()), text.data()),
                  static_cast<int>(text.size()));
      } else {
        const std::uint16_t kind = static_cast<std::uint16_t>(c - '0');
        // Start page and set coordinate have fixed parameter sizes, 60 and 28; the other kinds
        // carry none.
        const std::uint16_t length = kind == 0 ? 60 : kind == 3 ? 28 : 0;
        params[0] = static_cast<std::uint8_t>(page);
        ASSERT_EQ(jobData_page_writeCmdBlock(sink, kind, length, params), 0);
      }
    }
    ASSERT_EQ(jobData_page_endToStore(sink), 0);
  }

  // Reads a page back in the same notation.
  std::string read(std::uint32_t page)
  {
    // A page that cannot be opened gives "<refused>"; one that fails on the way gives what was
    // read so far followed by "<broken>".
    std::string out;
    if (jobData_page_startToRead(sink, page) != 0) return "<refused>";
    for (;;) {
      char buffer[64];
      for (;;) {
        const int n = jobData_page_readToNextCmdBlock(sink, sizeof buffer, buffer);
        if (n < 0) return out + "<broken>";
        // Zero means a header or the page's end is next, and only then may the header be asked
        // for.
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
      }
      CmdBlockHeader h{};
      const int r = jobData_page_readCmdBlockHeader(sink, &h);
      if (r == 3) return out;
      if (r != 0) return out + "<broken>";
      std::uint8_t params[60];
      // The length comes from the file, so it is held against the buffer before anything is read
      // into it.
      if (h.length > sizeof params || jobData_page_readCmdBlockParam(sink, h.length, params) != 0)
        return out + "<broken>";
      out += "[" + std::to_string(h.kind) + "]";
    }
  }

  // Overwrites 4 bytes of the store file.
  void patch32(std::uint32_t offset, std::uint32_t value)
  {
    // Writes straight into the file, past the command block functions, so the chain can be made to
    // lie. The read functions seek before each read, so the moved file position does not matter to
    // them.
    std::uint8_t raw[4];
    le_put32(raw, value);
    ASSERT_GE(tempFile_seekSet(&sink->store.file, offset), 0);
    ASSERT_EQ(tempFile_write(&sink->store.file, raw, 4), 4);
  }

  // Built before SetUp and destroyed after TearDown, so the sink can still delete its file inside
  // this root.
  TempSysroot root;
  JobData* sink = nullptr;
};

}  // namespace

TEST_F(PageStoreTest, PagesReadBackWithTheirBlocksInOrder)
{
  // Room for one page only, so storing the four pages below makes both arrays grow three times.
  ASSERT_EQ(jobData_page_startToUse(sink, 3, 116, 1), 0);
  EXPECT_EQ(jobData_page_startToUse(sink, 3, 116, 1), -1);  // already in use
  struct Case {
    const char* layout;
    const char* expected;
  };
  const Case cases[] = {
      {"b", "bytes3"},  // no block: one run of bytes
      {"0b3b12", "[0]bytes4[3]bytes4[1][2]"},
      {"bb0", "bytes5bytes5[0]"},
      {"", ""},
  };
  std::uint32_t page = 3;
  // The cases become pages 3 to 6, in the order of the table.
  for (const Case& c : cases) store(page++, c.layout);
  page = 3;
  for (const Case& c : cases) EXPECT_EQ(read(page++), c.expected) << c.layout;
  // Any order, any number of times.
  EXPECT_EQ(read(4), "[0]bytes4[3]bytes4[1][2]");
  // Page 2 lies before the first page and page 7 just after the last stored one.
  EXPECT_EQ(read(2), "<refused>");
  EXPECT_EQ(read(7), "<refused>");
}

TEST_F(PageStoreTest, DistancesChainTheHeadersAndTheLastIsZero)
{
  ASSERT_EQ(jobData_page_startToUse(sink, 0, 116, 1), 0);
  store(0, "0b1");
  PagePosition p{};
  std::uint8_t raw[12];
  ASSERT_EQ(variableArray_getItem(&sink->store.positions, 0, raw), 0);
  // Decoded by hand in the stored order: start, end, first header.
  p = {le_get32(raw), le_get32(raw + 4), static_cast<std::int32_t>(le_get32(raw + 8))};
  EXPECT_EQ(p.start, 0u);
  EXPECT_EQ(p.firstHeader, 0);
  // header 8 + 60 parameters + "bytes0" = 74 to the show-page header.
  std::uint8_t header[8];
  ASSERT_GE(tempFile_seekSet(&sink->store.file, 0), 0);
  ASSERT_EQ(tempFile_read(&sink->store.file, header, 8), 8);
  // The first header was written with 0 and patched when the second block was added.
  EXPECT_EQ(le_get32(header + 4), 74u);
  ASSERT_GE(tempFile_seekSet(&sink->store.file, 74), 0);
  ASSERT_EQ(tempFile_read(&sink->store.file, header, 8), 8);
  EXPECT_EQ(le_get16(header), 1u);
  EXPECT_EQ(le_get32(header + 4), 0u);
  // The last header at 74 has no parameters, so the page ends at 74 + 8.
  EXPECT_EQ(p.end, 82u);
}

TEST_F(PageStoreTest, LyingDistancesAndHeadersAreRefused)
{
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::uint32_t value;
  };
  // Page 0 is "0b1": headers at 0 (kind 0, 60 bytes) and 74; the page ends at 82.
  const Case cases[] = {
      {"distance into the parameters", 4, 20},
      {"distance past the page", 4, 200},
      {"distance onto the page end", 4, 82},
      {"parameters past the page", 0, 0x01000000u | 0},  // kind 0 with length 256
      {"last header's parameters past the page", 74, 0x00100001u},
  };
  // Page 0 allows distances of at least 8 + 60 = 68 whose header ends by 82. So 20 is too short,
  // while 200 and 82 run past the end. The fourth case turns the length into 256. The last gives
  // the header at 74 a length of 16, ending at 98.
  for (const Case& c : cases) {
    // jobData_page_startToUse refuses a store in use, so the previous case's store goes first.
    jobData_page_endToUse(sink);
    ASSERT_EQ(jobData_page_startToUse(sink, 0, 116, 1), 0);
    store(0, "0b1");
    patch32(c.offset, c.value);
    // Searched for rather than compared, because a lie in the last header shows only after the
    // first block and its bytes have been read.
    EXPECT_NE(read(0).find("<broken>"), std::string::npos) << c.name;
  }
}

TEST_F(PageStoreTest, StoreStatesAndPageNumbers)
{
  EXPECT_EQ(jobData_page_startToStore(sink, 0), -1);  // no store yet
  ASSERT_EQ(jobData_page_startToUse(sink, 3, 116, 1), 0);
  EXPECT_EQ(jobData_page_startToStore(sink, 5), -1);  // page 3 is expected
  store(3, "b");
  EXPECT_EQ(jobData_page_startToStore(sink, 5), -1);  // page 4 is expected
  // A page not stored yet reads as zeros once its storing starts.
  std::uint8_t info[116];
  std::memset(info, 0xAB, sizeof info);
  ASSERT_EQ(jobData_page_setPageInfo(sink, 3, 116, info), 0);
  // One byte short of the record size given to jobData_page_startToUse.
  EXPECT_EQ(jobData_page_setPageInfo(sink, 3, 115, info), -1);
  // Page 4 needs a grown array, and its record is cleared as storing starts.
  ASSERT_EQ(jobData_page_startToStore(sink, 4), 0);
  std::uint8_t back[116];
  ASSERT_EQ(jobData_page_getPageInfo(sink, 4, 116, back), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 116), std::vector<std::uint8_t>(116, 0));
  EXPECT_EQ(jobData_page_endToStore(sink), 0);
  EXPECT_EQ(jobData_page_endToStore(sink), -1);  // not storing
  // The refused second end did not count a page.
  EXPECT_EQ(sink->storedPageCount, 2u);
  // Pages past what replay can address cannot be stored.
  jobData_page_endToUse(sink);
  // 0x7FFF is the highest page allowed. Starting there makes 0x8000 the next page in sequence, so
  // it is the limit that refuses it and not the order.
  ASSERT_EQ(jobData_page_startToUse(sink, 0x7FFF, 116, 1), 0);
  store(0x7FFF, "b");
  EXPECT_EQ(jobData_page_startToStore(sink, 0x8000), -1);
}

TEST(VariableArray, GrowsByItsStepAndNeverWraps)
{
  TempSysroot root;
  VariableArray a;
  // With 30,000 as count and step, the first growth still fits 16 bits and the second does not.
  ASSERT_EQ(variableArray_create(&a, 4, 30000), 0);
  const std::uint8_t item[4] = {1, 2, 3, 4};
  ASSERT_EQ(variableArray_setItem(&a, 29999, item), 0);
  EXPECT_EQ(variableArray_setItem(&a, 30000, item), -1);
  ASSERT_EQ(variableArray_expand(&a), 0);
  EXPECT_EQ(variableArray_getArrayNum(&a), 60000u);
  std::uint8_t back[4];
  ASSERT_EQ(variableArray_getItem(&a, 29999, back), 0);
  EXPECT_EQ(std::memcmp(back, item, 4), 0);
  // The last item of the grown part was not set, so it reads as zeros.
  ASSERT_EQ(variableArray_getItem(&a, 59999, back), 0);
  EXPECT_EQ(back[0], 0);
  // 90,000 items do not fit a 16-bit count: refused, the items kept.
  EXPECT_EQ(variableArray_expand(&a), -1);
  EXPECT_EQ(variableArray_getArrayNum(&a), 60000u);
  ASSERT_EQ(variableArray_getItem(&a, 29999, back), 0);
  EXPECT_EQ(std::memcmp(back, item, 4), 0);
  EXPECT_EQ(variableArray_setFillData(&a, 60000, 0), -1);
  // Out of memory keeps the old block too.
  VariableArray b;
  ASSERT_EQ(variableArray_create(&b, 4, 2), 0);
  // Makes the allocation inside variableArray_expand fail, before the old items are touched.
  zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(variableArray_expand(&b), -1);
  zk_fault_clear();
  EXPECT_EQ(variableArray_getArrayNum(&b), 2u);
  variableArray_dispose(&a);
  variableArray_dispose(&b);
  EXPECT_EQ(a.items, nullptr);
}

TEST_F(PageStoreTest, StoreInUseGoesWithTheSink)
{
  ASSERT_EQ(jobData_page_startToUse(sink, 0, 116, 1), 0);
  store(0, "b");
  // Copied, since the name is needed after the sink has gone.
  const std::u16string name = sink->store.file.name;
  ASSERT_TRUE(exists(name));
  EXPECT_TRUE(listed(name));
  jobData_disable(sink);
  // Keeps TearDown from disabling the same sink twice.
  sink = nullptr;
  EXPECT_FALSE(exists(name));
  EXPECT_FALSE(listed(name));
}

TEST_F(PageStoreTest, ACancelledWriteMakesTheFileUnusable)
{
  ASSERT_EQ(jobData_page_startToUse(sink, 0, 116, 1), 0);
  ASSERT_EQ(jobData_page_startToStore(sink, 0), 0);
  zk_fault_set("WriteFile", ERROR_HANDLE_DISK_FULL);
  // Cancel gives the write up, and the failure comes back through cmdBlock_write.
  zk_msgbox_script({IDCANCEL});
  EXPECT_EQ(jobData_page_writeCmdBlock(sink, CMDBLOCK_SHOWPAGE, 0, nullptr), -1);
  ASSERT_EQ(zk_msgbox_calls().size(), 1u);
  EXPECT_EQ(zk_msgbox_calls()[0].caption, u"警告");
  EXPECT_NE(zk_msgbox_calls()[0].text.find(u"Cドライブ"), std::u16string::npos);
  std::uint8_t b[4];
  // Even a read of 0 bytes fails once the file is unusable.
  EXPECT_EQ(tempFile_read(&sink->store.file, b, 0), -1);
  EXPECT_EQ(tempFile_status(&sink->store.file), -1);
  // OK retries and the write completes.
  jobData_page_endToUse(sink);
  ASSERT_EQ(jobData_page_startToUse(sink, 0, 116, 1), 0);
  ASSERT_EQ(jobData_page_startToStore(sink, 0), 0);
  zk_fault_set("WriteFile", ERROR_HANDLE_DISK_FULL);
  zk_msgbox_script({IDOK});
  EXPECT_EQ(jobData_page_writeCmdBlock(sink, CMDBLOCK_SHOWPAGE, 0, nullptr), 0);
  EXPECT_EQ(jobData_page_endToStore(sink), 0);
  EXPECT_EQ(read(0), "[1]");
}

TEST(TempFileList, KeyNamesHoldSlashes)
{
  // An array and not a pointer to a literal, because the conversion changes the text in place.
  WCHAR name[] = u"C:\\TEMP\\QZP1A2.tmp";
  ConvertEntoSura(name);
  EXPECT_EQ(std::u16string(name), u"C:/TEMP/QZP1A2.tmp");
  ConvertSuratoEn(name);
  EXPECT_EQ(std::u16string(name), u"C:\\TEMP\\QZP1A2.tmp");
  WCHAR root[TFREG_ROOT_CHARS];
  EXPECT_EQ(TFReg_SetRegRoot(root, nullptr), -1);
  std::u16string longRoot(400, u'x');
  // A root of 400 characters is cut to fit, with one place left for the terminator.
  ASSERT_EQ(TFReg_SetRegRoot(root, longRoot.c_str()), 0);
  EXPECT_EQ(u16_len(root), TFREG_ROOT_CHARS - 1);
}

TEST(TempFileList, TheSweepDeletesOnlyOurStaleFiles)
{
  TempSysroot root;
  WCHAR dir[MAX_PATH];
  // The path ends in a backslash, so file names are appended directly.
  ASSERT_GT(GetTempPathW(MAX_PATH, dir), 0u);
  const std::u16string temp = dir;
  const std::u16string stale = temp + u"QZP1A2.tmp";
  const std::u16string gone = temp + u"QZP1A3.tmp";
  const std::u16string notOurs = temp + u"report.txt";
  const std::u16string ourNameElsewhere = u"C:\\Users\\QZP77.tmp";
  // Each name tests one condition: a leftover of ours in the temporary directory, a listed name
  // without a file, a foreign name in that directory, and a name like ours in another directory.
  // Only the first file may be deleted.
  make_file(stale);
  make_file(notOurs);
  CreateDirectoryW(u"C:\\Users", nullptr);
  make_file(ourNameElsewhere);
  TempFile live;
  tempFile_init(&live, 0, nullptr, kRoot);
  // Opening lists the file by itself; the other four names are entered by hand below.
  ASSERT_EQ(tempFile_open(&live), 0);
  const std::u16string liveName = live.name;
  for (const auto& f : {stale, gone, notOurs, ourNameElsewhere}) ASSERT_EQ(TFReg_Entry(kRoot, f.c_str()), 0);
  ASSERT_TRUE(listed(liveName));

  EXPECT_EQ(TFReg_TryAllDelete(kRoot), 0);
  EXPECT_FALSE(exists(stale));
  EXPECT_FALSE(listed(stale));
  EXPECT_FALSE(listed(gone));
  EXPECT_TRUE(exists(notOurs));  // its key goes, the file stays
  EXPECT_FALSE(listed(notOurs));
  EXPECT_TRUE(exists(ourNameElsewhere));
  EXPECT_TRUE(exists(liveName));  // the live job keeps its file and its key
  EXPECT_TRUE(listed(liveName));
  ASSERT_EQ(tempFile_closeAndDelete(&live), 0);
  EXPECT_FALSE(exists(liveName));
  EXPECT_FALSE(listed(liveName));
  // Another root's list is not this one.
  EXPECT_EQ(TFReg_TryAllDelete(u"Software\\Nobody\\"), -1);
}

TEST(TempFileList, TheSweepKeepsALiveFileOfAnotherProcess)
{
  TempSysroot root;
  const std::string handshake = "C:\\Windows\\Temp\\holder.txt";
  // Widening character by character works because the path is plain ASCII.
  const std::u16string wide(handshake.begin(), handshake.end());
  // The variable turns the child into the holder, which opens its own temporary file and reports
  // its name.
  const pid_t pid = zk_test_spawn_self("ZK_STORE_HOLDER=" + handshake);
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 3000 && !exists(wide); ++i) usleep(10000);
  ASSERT_TRUE(exists(wide));
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  WCHAR name[TEMPFILE_NAME_CHARS] = {};
  DWORD done = 0;
  // Two bytes less than the buffer, so the last character stays zero and ends the name.
  ReadFile(h, name, sizeof name - 2, &done, nullptr);
  CloseHandle(h);
  const std::u16string held = name;
  ASSERT_TRUE(exists(held));
  // The sweep runs while the other process still has its file open, so neither the file nor its
  // key may go.
  EXPECT_EQ(TFReg_TryAllDelete(kRoot), 0);
  EXPECT_TRUE(exists(held));
  EXPECT_TRUE(listed(held));
  // Removing this file is the signal the child waits for. Exit code 0 means it got as far as
  // closing and deleting its own file.
  DeleteFileW(wide.c_str());
  EXPECT_EQ(zk_test_wait(pid), 0);
  EXPECT_FALSE(exists(held));
  EXPECT_FALSE(listed(held));
}
