/*
 * Checks the engine's general services to a driver: tagged memory, last error, rounded division,
 * semaphores, debug output, code page conversion, glyph sets and file modules. Each test sets up
 * its own TempSysroot first, and the module test writes its files there before loading them by
 * Windows path. Results come back as return values, through size pointers or, for debug output, in
 * a captured list that is cleared before the call under test. Blocks, glyph sets and modules are
 * released with the matching engine call.
 */
#include "platform/engine/engine.h"

#include "platform/base/codepage.h"
#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// EngDebugPrint takes a va_list, so this turns a plain argument list into one; the casts are
// needed because its string parameters are not const.
void debug_print(const char* prefix, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  EngDebugPrint(const_cast<char*>(prefix), const_cast<char*>(fmt), ap);
  va_end(ap);
}
}  // namespace

TEST(EngMemory, ZeroFlagZeroFillsAndOtherBlocksDoNot) {
  TempSysroot root;
  auto* zeroed = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, 64, 0x6D737044));
  auto* plain = static_cast<BYTE*>(EngAllocMem(0, 64, 0x68737044));
  ASSERT_TRUE(zeroed && plain);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(zeroed[i], 0);
    EXPECT_EQ(plain[i], 0xCD);
  }
  EXPECT_EQ(EngAllocMem(FL_ZERO_MEMORY, 0, 0), nullptr);
  // Makes the allocation below fail although its size of 8 is valid, so that the null comes from
  // the failure and not from the size rule tested above.
  zk_fault_set("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(EngAllocMem(FL_ZERO_MEMORY, 8, 0), nullptr);
  EngFreeMem(zeroed);
  EngFreeMem(plain);
  EngFreeMem(nullptr);
}

TEST(EngServices, LastErrorMulDivSemaphoreAndDebugOutput) {
  TempSysroot root;
  EngSetLastError(119);
  EXPECT_EQ(GetLastError(), 119u);
  EXPECT_EQ(EngGetLastError(), 119u);
  // Halves go away from zero: 5 / 2 = 2.5 gives 3 and 7 / -2 = -3.5 gives -4, while 720 / 600 =
  // 1.2 gives 1 and 8640 / 600 = 14.4 gives 14. The two -1 results are failures: a zero divisor
  // and a quotient beyond INT.
  struct {
    INT a, b, c, want;
  } cases[] = {{10, 72, 600, 1}, {5, 1, 2, 3},           {-5, 1, 2, -3},    {7, 1, -2, -4},
               {1, 1, 0, -1},    {2147483647, 2, 1, -1}, {120, 72, 600, 14}};
  for (const auto& c : cases) EXPECT_EQ(EngMulDiv(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;

  HSEMAPHORE sem = EngCreateSemaphore();
  ASSERT_NE(sem, nullptr);
  EngAcquireSemaphore(sem);
  EngAcquireSemaphore(sem);  // recursive, as the engine's are
  EngReleaseSemaphore(sem);
  EngReleaseSemaphore(sem);
  EngDeleteSemaphore(sem);

  zk_msgbox_clear();
  debug_print("", "DrvSendPage RetValue = %d\n", 1);
  ASSERT_EQ(zk_debug_output().size(), 1u);
  EXPECT_EQ(zk_debug_output()[0], u"DrvSendPage RetValue = 1\n");
}

TEST(EngCodePages, ConversionsAndGlyphSets) {
  TempSysroot root;
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 1252);
  // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
  // the \x80 escape.
  char euro[] =
      "\x80"
      "A";
  WCHAR wide[4] = {};
  ULONG got = 0;
  EngMultiByteToUnicodeN(wide, sizeof wide, &got, euro, 2);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(wide[0], 0x20AC);
  EXPECT_EQ(wide[1], u'A');
  EngMultiByteToUnicodeN(wide, 2, &got, euro, 2);  // cut at the output size
  EXPECT_EQ(got, 2u);
  char back[4] = {};
  WCHAR round[] = u"\u20ACz";
  EngUnicodeToMultiByteN(back, sizeof back, &got, round, 4);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(static_cast<BYTE>(back[0]), 0x80);

  // A double-byte character that does not fit whole is left out.
  WCHAR kana[] = u"a\u3042";
  char sjis[3] = {};
  // The kana needs two bytes after the one for the letter a, so room for 2 yields 1 byte and room
  // for 3 yields all 3.
  EXPECT_EQ(EngWideCharToMultiByte(932, kana, 4, sjis, 2), 1);
  EXPECT_EQ(EngWideCharToMultiByte(932, kana, 4, sjis, 3), 3);
  EXPECT_EQ(static_cast<BYTE>(sjis[1]), 0x82);
  EXPECT_EQ(EngMultiByteToWideChar(932, wide, sizeof wide, sjis, 3), 4);
  EXPECT_EQ(wide[1], 0x3042);
  EXPECT_EQ(EngMultiByteToWideChar(4711, wide, sizeof wide, sjis, 3), -1);

  FD_GLYPHSET* set = EngComputeGlyphSet(0, 0, 256);
  ASSERT_NE(set, nullptr);
  ULONG total = 0;
  bool euro_found = false;
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    total += run.cGlyphs;
    // Runs must ascend without overlapping: each starts after the last character of the run before
    // it.
    if (r > 0) {
      EXPECT_GT(run.wcLow, set->awcrun[r - 1].wcLow + set->awcrun[r - 1].cGlyphs - 1);
    }
    for (USHORT i = 0; i < run.cGlyphs; ++i) {
      if (run.wcLow + i == 0x20AC) {
        euro_found = true;
        EXPECT_EQ(run.phg[i], 0x80u);  // the glyph handle is the code
      }
    }
  }
  EXPECT_EQ(total, set->cGlyphsSupported);
  EXPECT_TRUE(euro_found);
  // The runs and the glyph handles share the one allocation, so header, runs and handles together
  // must fit in cjThis; one EngFreeMem then releases them all.
  EXPECT_LE(offsetof(FD_GLYPHSET, awcrun) + set->cRuns * sizeof(WCRUN) + total * sizeof(HGLYPH), set->cjThis);
  EngFreeMem(set);
  // 200 + 100 reaches past code 255, so the range is refused as a whole.
  EXPECT_EQ(EngComputeGlyphSet(0, 200, 100), nullptr);
  EXPECT_EQ(EngComputeGlyphSet(4711, 0, 256), nullptr);
  // In the Japanese code page the lead bytes are left out; half-width katakana stay.
  FD_GLYPHSET* set932 = EngComputeGlyphSet(932, 0, 256);
  ASSERT_NE(set932, nullptr);
  EXPECT_LT(set932->cGlyphsSupported, 256u);
  EXPECT_GT(set932->cGlyphsSupported, 128u + 60u);
  EngFreeMem(set932);
}

TEST(EngModules, FilesMapAndResourcesAreFound) {
  TempSysroot root;
  // The binary entry has type 260 and name 6, whereas EngFindResource takes the name first and
  // then the type.
  std::vector<std::uint8_t> res = zk_res_build({{35, u"thirty-five"}}, {{260, 6, {1, 2, 3, 4, 5}}});
  ASSERT_TRUE(root.write_file(u"C:\\drv\\qrvtwjhr.qrs", std::string(res.begin(), res.end())));
  ASSERT_TRUE(root.write_file(u"C:\\drv\\qrvtwj.cfg", "LOG=0x00000001\n"));
  HANDLE cfg = EngLoadModule(const_cast<LPWSTR>(u"C:\\drv\\qrvtwj.cfg"));
  ASSERT_NE(cfg, nullptr);
  ULONG size = 0;
  auto* bytes = static_cast<const char*>(EngMapModule(cfg, &size));
  ASSERT_EQ(size, 15u);
  EXPECT_EQ(std::string(bytes, size), "LOG=0x00000001\n");
  EXPECT_EQ(EngFindResource(cfg, 6, 260, &size), nullptr);  // not a resource file
  EngFreeModule(cfg);
  // The freed handle is used only as a lookup key here and must no longer be known.
  EXPECT_EQ(EngMapModule(cfg, &size), nullptr);

  HANDLE mod = EngLoadModule(const_cast<LPWSTR>(u"C:\\drv\\qrvtwjhr.qrs"));
  ASSERT_NE(mod, nullptr);
  auto* data = static_cast<const BYTE*>(EngFindResource(mod, 6, 260, &size));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(data[4], 5);
  // String 35 lives in block 35 / 16 + 1 = 3 of type 6, entry 3.
  auto* block = static_cast<const BYTE*>(EngFindResource(mod, 3, 6, &size));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(EngFindResource(mod, 7, 260, &size), nullptr);
  EngFreeModule(mod);
  EXPECT_EQ(EngLoadModule(const_cast<LPWSTR>(u"C:\\drv\\missing.cfg")), nullptr);
}
