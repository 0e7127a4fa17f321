// The device-description file container: opening the pair, versions, the
// printer-information area, tables, stored strings, values and bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <string>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/system/resource.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using Pair = DddTestFiles;

// Checks the reader against small files that the test builder makes from a text description. A
// typical test composes a source, builds it in a temporary system root, opens it as a Pair and
// compares statuses, fields and texts. The statuses appear as plain numbers: 0 is success, 1
// unreadable or refused input, 2 not found and 4 no buffer available. The later groups cover
// damaged files, path and release helpers, resource libraries and double-byte text.
std::u16string text(const WCHAR* s) { return s ? std::u16string(s) : u"(null)"; }

// A size and a paper that uses it, so that data tables have something in them.
const char* kPaperBody = R"(
record 17 1
  lower (2100, 2970)
  upper (2100, 2970)
end
record 10 9
  name "A4"
  size_a 1
  size_b 1
  size_c 1
end
)";

// Gives each test its own system root, so files built by one test are not seen by another.
class DddFileTest : public ::testing::Test {
 protected:
  // A fixture member outlives the test body, so Pair objects local to a test are gone before the
  // root is.
  TempSysroot root;
};

// The same bytes are opened under different names, so only the extension can cause a different
// status.
TEST_F(DddFileTest, ExtensionDecidesWhetherTheFileOpens) {
  std::u16string built = dddTestBuild(dddTestSource(kPaperBody));
  ASSERT_FALSE(built.empty());
  std::string host;
  ASSERT_TRUE(zk_path_to_host(built, &host));
  struct Case {
    const char16_t* name;
    WORD status;
  } cases[] = {{u"LOWER.ddd", 0}, {u"Mixed.DdD", 0}, {u"OTHER.DDX", 1}, {u"NOEXT", 1}, {u"TRAIL.DDD.", 1}};
  for (const auto& c : cases) {
    std::u16string path = dddTestDriverPath(c.name);
    std::string to;
    ASSERT_TRUE(zk_path_to_host(path, &to));
    // The copy lands in the driver directory beside the built file, which keeps its own name and
    // is not changed.
    std::filesystem::copy_file(host, to);
    Pair p(path);
    EXPECT_EQ(p.status, c.status) << u16_to_utf8(c.name);
    EXPECT_EQ(p.main.open != 0, c.status == 0);
  }
  // Null arguments are refused before the extension is looked at or either block is touched.
  DddFile m{}, k{};
  EXPECT_EQ(ddd_OpenFile(nullptr, 0, &m, &k), 1);
  EXPECT_EQ(ddd_OpenFile(built.c_str(), 0, nullptr, &k), 1);
}

TEST_F(DddFileTest, EmptyCompanionNameLeavesTheCompanionClosed) {
  // The extra entry names the companion for a record that cannot be read then.
  std::u16string path = dddTestBuild(dddTestSource(std::string(kPaperBody) + "entry 10 1 1 300\n"));
  Pair p(path);
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.comp.open, 0);
  EXPECT_EQ(p.comp.image, nullptr);
  EXPECT_EQ(p.comp.size, 0u);
  void* rec = nullptr;
  // The entry points to a companion that was never opened, so the lookup reports 1, not 2: the
  // entry exists but its record is out of reach.
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 1, 0, &rec), 1);
  EXPECT_EQ(rec, nullptr);
  // The unreadable entry does not affect its neighbour in the same table.
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 9, 0, &rec), 0);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
}

// MISSING.DDC is a plain name and fails when the file is opened. The others hold a separator, a
// colon or two dots in a row and are refused before a path is built.
TEST_F(DddFileTest, MissingOrUnsafeCompanionFailsTheWholeOpen) {
  for (const char* name : {"MISSING.DDC", "..\\\\OUTSIDE.DDC", "SUB/X.DDC", "C:X.DDC", ".."}) {
    std::u16string path = dddTestBuild(dddTestSource(std::string(kPaperBody) + "companion.nofile\n", "0x500", name));
    ASSERT_FALSE(path.empty());
    Pair p(path);
    EXPECT_EQ(p.status, 1) << name;
    // The main file had opened successfully by then, so this shows that the failure path closed
    // and cleared it again.
    EXPECT_EQ(p.main.open, 0) << name;
    EXPECT_EQ(p.main.image, nullptr);
    EXPECT_EQ(p.comp.open, 0);
  }
}

// The two files carry different versions, 0x500 and 0x400, to show which one ends up in which
// block.
TEST_F(DddFileTest, CompanionOpensBesideTheMainFile) {
  std::string src = dddTestSource(std::string(kPaperBody) +
                                      "companion.version \"C:2.3.4\"\ncompanion.format 0x400\n"
                                      "record 10 8 companion\n  name \"A3\"\n  size_a 1\n  size_b 1\n  size_c 1\nend\n",
                                  "0x500", "TEST.DDC");
  Pair p(dddTestBuild(src));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.main.which, DDD_FILE_MAIN);
  EXPECT_EQ(p.comp.which, DDD_FILE_COMPANION);
  EXPECT_EQ(p.comp.mainFile, &p.main);
  // The pair shares one block of working state, so changes made through either file are seen by
  // both.
  EXPECT_EQ(p.comp.accel, p.main.accel);
  EXPECT_EQ(p.comp.packedVersion, DFILE_PackVersion(2, 3, 4));
  EXPECT_EQ(p.comp.formatVersion, 0x400);
  // The global value follows the main file, although the companion's version was checked after it.
  EXPECT_EQ(ddd_GetLastFormatVersion(), 0x500);
  DddPaper* paper = nullptr;
  ASSERT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 8, 0, reinterpret_cast<void**>(&paper)), 0);
  EXPECT_EQ(paper->hdr.file, DDD_FILE_COMPANION);
  // The record keeps a pointer to the block it was read from, so that block must stay alive as
  // long as the record is used.
  EXPECT_EQ(paper->hdr.dddFile, &p.comp);
  EXPECT_EQ(text(paper->name.text), u"A3");
  ddd_Free(&paper, 10);
  EXPECT_EQ(ddd_CloseFile(&p.main, &p.comp), 0);
  // Each close reports 1, and 1 | 1 is still 1.
  EXPECT_EQ(ddd_CloseFile(&p.main, &p.comp), 1);  // closing again: both not open
}

// Each limit is tried at its edge: 255 and 65535 pass, 256 and 65536 fail. The eleven-digit number
// must fail too and not wrap into range.
TEST(DddVersionText, Parsing) {
  struct Case {
    const char* text;
    WORD status, major, minor, build;
  } cases[] = {
      {"A:1.2.3", 0, 1, 2, 3},      {"x:1.2", 1, 0, 0, 0},         {"x1.2.3", 1, 0, 0, 0},
      {"x:256.0.0", 1, 0, 0, 0},    {"x:0.256.0", 1, 0, 0, 0},     {"x:0.0.65536", 1, 0, 0, 0},
      {"x:255.255.65535", 0, 255, 255, 65535}, {"ab:7-8/9", 0, 7, 8, 9}, {"x:1", 1, 0, 0, 0},
      {"x:1.2.", 0, 1, 2, 0},       {"x:99999999999.0.0", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    WORD ma = 0, mi = 0, b = 0;
    EXPECT_EQ(DFILE_strToVersion(c.text, &ma, &mi, &b), c.status) << c.text;
    // The parser leaves its outputs alone on failure, so the numbers are compared only after
    // success.
    if (c.status == 0) {
      EXPECT_EQ(ma, c.major) << c.text;
      EXPECT_EQ(mi, c.minor) << c.text;
      EXPECT_EQ(b, c.build) << c.text;
    }
  }
}

TEST(DddVersionText, PackingAndFormatBytes) {
  // 1 << 24 is 0x01000000 and 2 << 16 is 0x00020000; with build 3 the sum is 0x01020003.
  EXPECT_EQ(DFILE_PackVersion(1, 2, 3), 0x01020003u);
  EXPECT_EQ(DFILE_PackVersion(255, 255, 65535), 0xFFFFFFFFu);
  const BYTE v500[4] = {0, 0, 5, 0};
  EXPECT_EQ(DFILE_strToDDDFormatVersion(v500), 0x500);
  const BYTE v1600[4] = {0, 0, 0x16, 0};
  EXPECT_EQ(DFILE_strToDDDFormatVersion(v1600), 0x1600);
  // Bytes count as signed: 0x80 in the last place subtracts 128.
  const BYTE signedByte[4] = {0, 0, 1, 0x80};
  EXPECT_EQ(DFILE_strToDDDFormatVersion(signedByte), 0x100 - 128);
}

// Major 200 is included because it packs to 0xC8010002, which would be negative as a signed number
// and must still be accepted.
TEST_F(DddFileTest, VersionOfTheFileIsCheckedAtOpening) {
  struct Case {
    const char* version;
    WORD status;
  } cases[] = {{"Model:1.2.3", 0}, {"Model:200.1.2", 0}, {"Model 1.2.3", 1}, {"Model:1.2", 1}, {"Model:256.0.0", 1}};
  for (const auto& c : cases) {
    std::string src = dddTestSource(kPaperBody);
    // The 9 characters replaced are the quoted default version, both quotes included. If the
    // builder's default text changed, find would return npos and replace would throw.
    src.replace(src.find("\"T:1.0.0\""), 9, std::string("\"") + c.version + "\"");
    Pair p(dddTestBuild(src));
    EXPECT_EQ(p.status, c.status) << c.version;
    if (c.status == 0) {
      WORD ma = 0, mi = 0, b = 0;
      DFILE_strToVersion(c.version, &ma, &mi, &b);
      // The expected value is parsed from the same text, so this compares the stored field with a
      // direct call of the two helpers.
      EXPECT_EQ(p.main.packedVersion, DFILE_PackVersion(ma, mi, b));
    }
  }
}

// Opening has already parsed and released one such record; this asks for a fresh one and takes
// ownership of it.
TEST_F(DddFileTest, FileInformationHoldsTheHeader) {
  std::string src = dddTestSource(kPaperBody);
  src += "header \"Header text\"\n";
  Pair p(dddTestBuild(src));
  ASSERT_EQ(p.status, 0);
  DddFileInfo* info = nullptr;
  ASSERT_EQ(ddd_GetFileInfo(&p.main, &info), 0);
  EXPECT_EQ(info->hdr.kind, DDD_KIND_FILEINFO);
  EXPECT_EQ(text(info->headerText), u"Header text");
  EXPECT_EQ(text(info->modelName), u"Test");
  EXPECT_EQ(text(info->companionName), u"");
  EXPECT_EQ(info->versionMajor, 1);
  EXPECT_EQ(info->formatVersion, 0x500);
  // Reading the header moves the file, so a caller that needs its former position has to seek
  // again.
  EXPECT_EQ(p.main.position, DDD_OFS_PRINTER_INFO);
  EXPECT_EQ(ddd_Free(&info, DDD_KIND_FILEINFO), 0);
  // ddd_Free takes the address of the pointer and clears it, which guards against a second release
  // through the same variable.
  EXPECT_EQ(info, nullptr);
}

// Lookup by ID stops at the first match, so the second record with ID 9 can be reached by position
// only.
TEST_F(DddFileTest, DataTablesByIdAndPosition) {
  // Two entries with the ID 9: by ID the first wins.
  std::string body = std::string(kPaperBody) + "raw.repeats\n" +
                     "record 10 9\n  name \"Second A4\"\n  size_a 1\n  size_b 1\n  size_c 1\nend\n";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(ddd_GetNumOfData(&p.main, 10), 2);
  DddPaper* paper = nullptr;
  ASSERT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 9, 0, reinterpret_cast<void**>(&paper)), 0);
  EXPECT_EQ(text(paper->name.text), u"A4");
  ddd_Free(&paper, 10);
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 10, 2, reinterpret_cast<void**>(&paper)), 0);
  EXPECT_EQ(text(paper->name.text), u"Second A4");
  ddd_Free(&paper, 10);

  // The pointer starts out non-null so that the check below proves the failing call cleared it.
  void* rec = reinterpret_cast<void*>(1);
  // Positions start at 1: with two entries, 0 and 3 both lie outside.
  EXPECT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 10, 0, &rec), 2);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 10, 3, &rec), 2);
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 77, 0, &rec), 2);
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 2, 1, 0, &rec), 2);   // no such category
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 24, 1, 0, &rec), 2);
  EXPECT_EQ(ddd_GetNumOfData(&p.main, 11), 0);  // an empty table
  // Category 1 has no table and category 11 has an empty one; the count alone does not tell them
  // apart.
  EXPECT_EQ(ddd_GetNumOfData(&p.main, 1), 0);   // no table at all
}

// Sets items behind several counted and string items, so a wrong size for an earlier row would
// give wrong values here.
TEST_F(DddFileTest, PrinterInformationItems) {
  std::string body = std::string(kPaperBody) +
                     "item 4 999\nitem 5 2\nitem 26 0x00400001\nitem 34 [9, 8, 1]\n"
                     "item 35 [\"RES1.DLL\", \"RES2.DLL\"]\nitem 13 \"profile.icm\"\nitem 41 64\n";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem_Indirect(&p.main, 4, 2, 0), 999u);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem_Indirect(&p.main, 5, 1, 0), 2u);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem_Indirect(&p.main, 26, 4, 0), 0x00400001u);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem_Indirect(&p.main, 41, 2, 0), 64u);
  EXPECT_EQ(ddd_GetPrinterInfo_numOfItem(&p.main, 34), 3);
  EXPECT_EQ(ddd_GetPrinterInfo_numOfItem(&p.main, 4), 1);
  // Item 42 is one past the table, so the 0 here means there is no such item, not that it is
  // empty.
  EXPECT_EQ(ddd_GetPrinterInfo_numOfItem(&p.main, 42), 0);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem_Indirect(&p.main, 34, 2, 2), 1u);

  // An element at or beyond the count is not found, never element 0 or the next item.
  WORD w = 0xAAAA;
  // Item 34 holds three elements, so index 3 is the first one outside.
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem(&p.main, 34, 2, 3, &w), 2);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem(&p.main, 4, 2, 1, &w), 2);
  // Neither failed call wrote to the buffer; the pattern set above is intact.
  EXPECT_EQ(w, 0xAAAA);
  // An element size larger than the item's runs past it.
  DWORD d = 0;
  // Element 2 is within the count, but at 4 bytes each it would end at 12 while the item has 3 * 2
  // = 6 bytes. That is status 1, not 2.
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem(&p.main, 34, 4, 2, &d), 1);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedItem(&p.main, 42, 2, 0, &w), 1);

  WORD count = 0;
  void* all = nullptr;
  ASSERT_EQ(ddd_GetPrinterInfo_allItems(&p.main, 34, 2, &count, &all), 0);
  // An ASSERT, because the next line indexes the block and must not run with a wrong count.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(static_cast<WORD*>(all)[1], 8);
  dddFreeBlock(all);

  WCHAR* s = nullptr;
  ASSERT_EQ(ddd_GetPrinterInfo_orderedString(&p.main, 35, 1, &s), 0);
  EXPECT_EQ(text(s), u"RES2.DLL");
  dddFreeBlock(s);
  // The failed call also resets s, which still held the address of the released block.
  EXPECT_EQ(ddd_GetPrinterInfo_orderedString(&p.main, 35, 2, &s), 2);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(ddd_GetPrinterInfo_orderedString(&p.main, 13, 0, &s), 0);
  EXPECT_EQ(text(s), u"profile.icm");
  dddFreeBlock(s);
  EXPECT_EQ(ddd_GetPrinterInfo_orderedString(&p.main, 4, 0, &s), 1);  // not a string item
  EXPECT_EQ(ddd_GetPrinterInfo_orderedString_Indirect(&p.main, 29, 0) != nullptr, true);
}

// Stored strings reach the reader through a paper's name.
std::u16string paperName(const std::string& storedName, WORD* size = nullptr, WORD* status = nullptr) {
  // The paper refers to size record 1 three times, so that record is built along with it.
  std::string body = "record 17 1\n  lower (1, 1)\n  upper (1, 1)\nend\nrecord 10 9\n  name " + storedName +
                     "\n  size_a 1\n  size_b 1\n  size_c 1\nend\n";
  Pair p(dddTestBuild(dddTestSource(body)));
  EXPECT_EQ(p.status, 0);
  DddPaper* paper = nullptr;
  WORD st = ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 9, 0, reinterpret_cast<void**>(&paper));
  if (status) *status = st;
  if (st != 0) return u"(failed)";
  // The text is copied into a string of its own before the record that owns it is released.
  std::u16string out = text(paper->name.text);
  if (size) *size = paper->name.size;
  ddd_Free(&paper, 10);
  return out;
}

// Stored bytes are inverted text, so BE stands for ~0x41, an A. The expected sizes are bytes with
// the terminator: Tray has 4 characters, so (4 + 1) * 2 = 10. A missing string has size 0.
TEST_F(DddFileTest, StoredStrings) {
  struct Case {
    const char* stored;
    const char16_t* expect;
    WORD size;
  } cases[] = {
      {"rawstr(x:BEFF)", u"A", 4},              // ~'A', ~0
      {"\"Tray\"", u"Tray", 10},                // the writer's form with its terminator
      {"rawstr(x:BEBD)", u"AB", 6},             // no terminator: ends at the stored length
      {"rawstr(x:BE0000050000)", u"A", 4},      // reference shape, module 0: fallback text
      {"rawstr(x:BE0100000000)", u"A", 4},      // string ID 0: fallback text
      {"res(1, 5, \"Fallback\")", u"Fallback", 18},  // no resource library to load
      {"res(3, 7, \"Third\")", u"Third", 12},
      {"rawstr(x:BE00)", u"A\u00FF", 6},        // too short for a reference: text
      {"none", u"(null)", 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so a size that was not filled in is noticed.
    WORD size = 0xFFFF;
    EXPECT_EQ(paperName(c.stored, &size), c.expect) << c.stored;
    EXPECT_EQ(size, c.size) << c.stored;
  }
}

// Libraries are loaded when a string first needs one, so the flag is still set after opening and
// drops only when the paper's name is read.
TEST_F(DddFileTest, UnloadableFirstLibrarySwitchesResourceStringsOff) {
  std::string body = "item 35 [\"NOSUCH.DLL\"]\n"
                     "record 17 1\n  lower (1, 1)\n  upper (1, 1)\nend\n"
                     "record 10 9\n  name res(1, 5, \"One\")\n  size_a 1\n  size_b 1\n  size_c 1\nend\n";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.main.accel->allowResource, 1);
  DddPaper* paper = nullptr;
  ASSERT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 9, 0, reinterpret_cast<void**>(&paper)), 0);
  // The fallback text stored with the reference is used, so a missing library does not fail the
  // record.
  EXPECT_EQ(text(paper->name.text), u"One");
  EXPECT_EQ(p.main.accel->allowResource, 0);
  EXPECT_EQ(p.main.accel->firstResource, nullptr);
  ddd_Free(&paper, 10);
}

// Requests of 10, 1010, 2010 and 3010 bytes take the four slots. The capacities show a minimum of
// 1024 for small requests and the exact size for large ones.
TEST_F(DddFileTest, FifthScratchBufferFails) {
  Pair p(dddTestBuild(dddTestSource(kPaperBody)));
  ASSERT_EQ(p.status, 0);
  BYTE* b[5] = {};
  int slot[5] = {};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(DFILE_GetScratch(&p.main, static_cast<WORD>(10 + i * 1000), &b[i], &slot[i]), 0);
  // The fifth request fails although it is small: the limit is the number of slots, not their
  // size.
  EXPECT_EQ(DFILE_GetScratch(&p.main, 10, &b[4], &slot[4]), 4);
  EXPECT_EQ(b[4], nullptr);
  EXPECT_EQ(p.main.accel->scratch[0].capacity, 1024);
  EXPECT_EQ(p.main.accel->scratch[3].capacity, 3010);
  DFILE_ReleaseScratch(&p.main, slot[1]);
  EXPECT_EQ(DFILE_GetScratch(&p.main, 5000, &b[4], &slot[4]), 0);
  EXPECT_EQ(slot[4], 1);  // the freed slot, grown to the request
  EXPECT_EQ(p.main.accel->scratch[1].capacity, 5000);
  // Index 1 is left out because that slot was released above and then taken again as slot[4];
  // releasing both would free it twice.
  for (int i : {0, 2, 3, 4}) DFILE_ReleaseScratch(&p.main, slot[i]);
  // A string read while every buffer is taken fails with 4.
  for (int i = 0; i < 4; ++i) DFILE_GetScratch(&p.main, 10, &b[i], &slot[i]);
  void* rec = nullptr;
  // Reading the paper's name needs a scratch buffer, so the shortage surfaces as the status of the
  // record lookup.
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 9, 0, &rec), 4);
  EXPECT_EQ(rec, nullptr);
  for (int i = 0; i < 4; ++i) DFILE_ReleaseScratch(&p.main, slot[i]);
}

// Three settings in a row make a wrong width visible: if the first or second value took the number
// of bytes its size field states, the third setting's ID and value would be read from the wrong
// place.
TEST_F(DddFileTest, FlagAndType10ValuesTakeTheirOwnWidth) {
  // The size fields say 5 and 9, but a flag takes one byte and type 10 four:
  // the fields after them still read right.
  std::string body = R"(
record 21 1
  name "Fav"
  settings [(0x0101, 1/5:7), (0x0102, 10/9:0x11223344), (0x0103, 3:0x5566)]
end
)";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  DddFavorite* fav = nullptr;
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 21, 1, reinterpret_cast<void**>(&fav)), 0);
  ASSERT_EQ(fav->settingCount, 3);
  DWORD v = 0;
  std::memcpy(&v, fav->settings[0].slot.bytes, 4);
  // The stored flag is 7 but reads as 1, so flags are reduced to 0 or 1.
  EXPECT_EQ(v, 1u);
  // The reported size is that of the 4-byte slot, not the 5 stated in the file.
  EXPECT_EQ(fav->settings[0].size, 4);
  std::memcpy(&v, fav->settings[1].slot.bytes, 4);
  EXPECT_EQ(v, 0x11223344u);
  EXPECT_EQ(fav->settings[2].setting, 0x0103);
  WORD w = 0;
  std::memcpy(&w, fav->settings[2].slot.bytes, 2);
  EXPECT_EQ(w, 0x5566);
  ddd_Free(&fav, 21);
}

// The damage sits behind the header in each case, so the file still opens and the error appears
// only when the record is read.
TEST_F(DddFileTest, OffsetsAndLengthsStayInsideTheFile) {
  // Each model is cut or pointed outside itself in one place; each read
  // reports 1 and hands out nothing.
  struct Case {
    const char* name;
    std::string body;
    WORD category, index;
  } cases[] = {
      {"image data below its file header",
       "record 12 1\n  format 1\n  width 1\n  height 1\n  data x:424D0000\nend\n", 12, 1},
      {"font metrics past the end", "record 11 1\n  name \"F\"\n  metrics (100000, x:00)\nend\n", 11, 1},
      {"list longer than its record", "record 9 1\n  conditions len=4000 []\nend\n", 9, 1},
      {"list count that does not fit", "record 9 1\n  conditions len=4 [(0, 1, 2, 3:4, 0)]\nend\n", 9, 1},
      {"record offset past the end", "entry 19 1 2 999999\n", 19, 1},
      {"category table past the end", "raw.item0 100000\n", 10, 1},
      {"string longer than the file", "rawrecord 19 1 x:FF7F41\n", 19, 1},
      {"value past the end", "rawrecord 21 1 x:0000000000000100000103FF7F\n", 21, 1},
  };
  for (const auto& c : cases) {
    Pair p(dddTestBuild(dddTestSource(c.body)));
    ASSERT_EQ(p.status, 0) << c.name;
    // Not null at the start, so the test sees whether the failing read resets the pointer.
    void* rec = reinterpret_cast<void*>(1);
    EXPECT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, c.category, c.index, &rec), 1) << c.name;
    EXPECT_EQ(rec, nullptr) << c.name;
  }
}

// Builds the intact file first to measure it, then builds it again with a cut placed by those
// measurements.
TEST_F(DddFileTest, CutFilesFailWhereTheyAreCut) {
  std::string body = "record 19 1\n  name \"Plain paper type\"\nend\n";
  DWORD catTable = 0, record = 0, size = 0;
  {
    Pair p(dddTestBuild(dddTestSource(body)));
    ASSERT_EQ(p.status, 0);
    // Item 0 holds the table's distance from offset 228, so adding the two gives its absolute
    // position.
    catTable = 228 + ddd_GetPrinterInfo_orderedItem_Indirect(&p.main, 0, 4, 0);
    BYTE fileByte = 0;
    WORD id = 0;
    ASSERT_EQ(DFILE_GetDataEntry(&p.main, 19, 1, &fileByte, &id, &record), 0);
    // Saved while the pair is open; the offsets stay valid for the rebuilt files because a
    // truncate line only shortens them.
    size = p.main.size;
  }
  struct Case {
    const char* name;
    DWORD cut;
    WORD category;
  } cases[] = {
      {"record cut by the end", size - 4, 19},
      {"category entry past a short table", catTable + 6 + 7 * 10, 23},
      {"entry count past a short table", catTable + 3, 3},
  };
  for (const auto& c : cases) {
    Pair p(dddTestBuild(dddTestSource(body + "truncate " + std::to_string(c.cut) + "\n")));
    ASSERT_EQ(p.status, 0) << c.name;
    EXPECT_EQ(p.main.size, c.cut);
    void* rec = nullptr;
    EXPECT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, c.category, 1, &rec), 1) << c.name;
    EXPECT_EQ(rec, nullptr);
  }
  // Confirms that the measured record lies inside the uncut file, since the first case relies on
  // cutting its end.
  EXPECT_LT(record, size);
}

// A cut at 200 falls inside the companion name, which spans 160 to 223, so the header cannot be
// read whole.
TEST_F(DddFileTest, ShortHeaderDoesNotOpen) {
  std::u16string path = dddTestBuild(dddTestSource("truncate 200\n"));
  Pair p(path);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.main.open, 0);
}

// The directory part keeps the separators it came with, and a path without one yields the bare
// companion name.
TEST(DddFilePath, CompanionBesideTheMainFile) {
  WCHAR out[64];
  ASSERT_TRUE(makeDDDFilePath(out, 64, u"C:\\drv\\MAIN.DDD", u"COMP.DDC"));
  EXPECT_EQ(std::u16string(out), u"C:\\drv\\COMP.DDC");
  ASSERT_TRUE(makeDDDFilePath(out, 64, u"C:/drv/MAIN.DDD", u"COMP.DDC"));
  EXPECT_EQ(std::u16string(out), u"C:/drv/COMP.DDC");
  ASSERT_TRUE(makeDDDFilePath(out, 64, u"MAIN.DDD", u"COMP.DDC"));
  EXPECT_EQ(std::u16string(out), u"COMP.DDC");
  // The directory takes 7 characters, the name 8 and the terminator 1, so a capacity of 8 is too
  // small for the 16 needed.
  EXPECT_FALSE(makeDDDFilePath(out, 8, u"C:\\drv\\MAIN.DDD", u"COMP.DDC"));
  EXPECT_TRUE(dddIsPlainFileName(u"A.DLL"));
  // Two dots in a row are refused even inside a name such as x..y, while the single dot of an
  // extension is allowed.
  for (const char16_t* bad : {u"..", u"a\\b", u"a/b", u"C:x", u"x..y", u""}) EXPECT_FALSE(dddIsPlainFileName(bad));
}

// ddd_Free returns 0 on success. Kind 0 releases a plain block and has no record header to look
// at.
TEST(DddFree, KindsAndPointers) {
  void* plain = dddAllocBlock(16);
  EXPECT_EQ(ddd_Free(&plain, 0), 0);
  EXPECT_EQ(plain, nullptr);
  EXPECT_EQ(ddd_Free(&plain, 0), 1);  // nothing to release

  void* rec = DALLOC_AllocData(nullptr, 10);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(static_cast<DddRecord*>(rec)->kind, 10);
  // The kind passed is not the record's own 10, yet the release succeeds, because the record
  // carries its kind in its header.
  EXPECT_EQ(ddd_Free(&rec, 0xFFFF), 0);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(DALLOC_AllocData(nullptr, 2), nullptr);
  EXPECT_EQ(DALLOC_AllocData(nullptr, 524), nullptr);

  // A release function refuses a record of another kind.
  void* tray = DALLOC_AllocData(nullptr, 5);
  // These functions return 1 when they released the record and 0 when they refused it, the reverse
  // of ddd_Free. The refused record is still valid, so the next line can release it.
  EXPECT_EQ(DFREE_FreePaper(tray), 0);
  EXPECT_EQ(DFREE_FreeTray(tray), 1);
}

}  // namespace

namespace {

// Adds real string libraries to the temporary root, so that references can resolve instead of
// falling back to their stored text.
class DddResourceTest : public ::testing::Test {
 protected:
  TempSysroot root;
  // Maps string IDs to texts and writes the library into the driver directory, where the reader
  // looks for it. A failed ASSERT in here leaves only this helper, not the test that called it.
  void writeLibrary(const char16_t* name, const std::map<UINT, std::u16string>& strings) {
    std::vector<std::uint8_t> bytes = zk_res_build(strings);
    std::string host;
    ASSERT_TRUE(zk_path_to_host(dddTestDriverPath(name), &host));
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// A reference names its library by a 1-based module number, so module 3 reads element 2 of item
// 35. A library that is refused or not listed gives the fallback text, but one that loads without
// the string gives an empty text.
TEST_F(DddResourceTest, ReferencesReadTheLibrariesOfItem35) {
  WCHAR dir[MAX_PATH] = {};
  ASSERT_TRUE(qzlib_GetDriverDirectory(dir, sizeof dir));
  writeLibrary(u"RES1.DLL", {{5, u"Resource five"}});
  writeLibrary(u"RES3.DLL", {{7, u"Third library"}});
  std::string body = "item 35 [\"RES1.DLL\", \"..\\\\RES1.DLL\", \"RES3.DLL\", \"SUB\\\\RES1.DLL\"]\n";
  struct Case {
    const char* stored;
    const char16_t* expect;
  } cases[] = {
      {"res(1, 5, \"fallback\")", u"Resource five"},
      {"res(3, 7, \"fallback\")", u"Third library"},   // module 3 is element 2
      {"res(2, 5, \"Refused\")", u"Refused"},          // a name that leaves the driver directory
      {"res(4, 5, \"Refused too\")", u"Refused too"},
      {"res(5, 5, \"No element\")", u"No element"},
      {"res(1, 99, \"fallback\")", u""},               // the library lacks the string
  };
  // Each case gets its own paper and size record under the same ID, starting at 1, so all the
  // strings can be read from a single open pair.
  int id = 1;
  for (const auto& c : cases) {
    body += "record 17 " + std::to_string(id) + "\n  lower (1, 1)\n  upper (1, 1)\nend\n";
    body += "record 10 " + std::to_string(id) + "\n  name " + c.stored + "\n  size_a " + std::to_string(id) +
            "\n  size_b " + std::to_string(id) + "\n  size_c " + std::to_string(id) + "\nend\n";
    ++id;
  }
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  // Restarts the numbering so that the second loop meets the IDs in the order the first one
  // assigned them.
  id = 1;
  for (const auto& c : cases) {
    DddPaper* paper = nullptr;
    ASSERT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, static_cast<WORD>(id), 0,
                               reinterpret_cast<void**>(&paper)),
              0);
    EXPECT_EQ(text(paper->name.text), c.expect) << c.stored;
    // The size counts bytes including the terminator: Resource five has 13 characters, so 2 * 13 +
    // 2 = 28.
    EXPECT_EQ(paper->name.size, 2 * std::u16string(c.expect).size() + 2);
    ddd_Free(&paper, 10);
    ++id;
  }
  EXPECT_NE(p.main.accel->firstResource, nullptr);  // kept until the pair is closed
  // The two refused names did not switch resource strings off; in the earlier test a first library
  // that failed to load did.
  EXPECT_EQ(p.main.accel->allowResource, 1);
}

}  // namespace

namespace {

TEST_F(DddFileTest, DoubleByteCharactersStayWhole) {
  // Code page 932 has two-byte characters, and it must be active before the strings are converted.
  ASSERT_TRUE(zk_codepage_set_acp(932));
  struct Case {
    const char* stored;
    const char16_t* expect;
    WORD size;
  } cases[] = {
      {"rawstr(x:9E7D5FFF)", u"a\u3042", 6},  // "a", a double-byte character, the terminator
      {"rawstr(x:9E7D5F7D)", u"a\u3042", 6},  // a lead byte cut off by the stored length is dropped
  };
  // Both cases expect the same text: one ends with a stored terminator, the other with half a
  // character, which must not appear in the result. The size is (2 + 1) * 2 = 6 either way.
  for (const auto& c : cases) {
    WORD size = 0;
    EXPECT_EQ(paperName(c.stored, &size), c.expect) << c.stored;
    EXPECT_EQ(size, c.size) << c.stored;
  }
}

}  // namespace
