// Last error, UTF-16 helpers, formatting and global memory.
#include "platform/base/codepage.h"
#include "platform/base/format.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <thread>

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  DWORD other = 0;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Unicode, CopyReportsTruncationAndAlwaysTerminates) {
  WCHAR buf[4];
  EXPECT_TRUE(u16_copy(buf, 4, u"abc"));
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_FALSE(u16_copy(buf, 4, u"abcd"));
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_FALSE(u16_copy(buf, 0, u"a"));
  lstrcpynW(buf, u"xyzzy", 3);
  EXPECT_EQ(std::u16string(buf), u"xy");
}

TEST(Unicode, CaseInsensitiveCompare) {
  EXPECT_EQ(lstrcmpiW(u"Qrvtwj00.DDD", u"QRVTWJ00.ddd"), 0);
  EXPECT_EQ(u16_icmp(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
  EXPECT_EQ(u16_icmp(u"\uFF21", u"\uFF41"), 0);
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpW(u"abc", u"ABC"), 0);
  EXPECT_LT(lstrcmpW(u"ab", u"abc"), 0);
  EXPECT_EQ(u16_fold(0x178), 0xFF);
  EXPECT_EQ(u16_upper(0xFF), 0x178);
}

TEST(Unicode, Utf8RoundTripAndBadInput) {
  std::u16string s = u"A\u00E9\u30E6\U0001F600";
  EXPECT_EQ(utf8_to_u16(u16_to_utf8(s)), s);
  EXPECT_EQ(u16_to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8_to_u16("\xC3"), u"\uFFFD");
  EXPECT_EQ(utf8_to_u16("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong NUL is not accepted
  EXPECT_EQ(u16("x\xE3\x83\xA6"), u"x\u30E6");
}

TEST(Format, ConversionsThePartsUse) {
  WCHAR buf[1100];
  struct Case {
    int n;
    const char16_t* expect;
  };
  wsprintfW(buf, u"%s%d", u"User", 3);
  EXPECT_EQ(std::u16string(buf), u"User3");
  wsprintfW(buf, u"%u.%02u", 12u, 5u);
  EXPECT_EQ(std::u16string(buf), u"12.05");
  wsprintfW(buf, u"[%ldms]", static_cast<LONG>(-42));
  EXPECT_EQ(std::u16string(buf), u"[-42ms]");
  wsprintfW(buf, u"%s.%s=", u"bin", u"NAME");
  EXPECT_EQ(std::u16string(buf), u"bin.NAME=");
  wsprintfW(buf, u"%08X|%x|%-4d|%4d|%c|%hs|%05d", 0xBEEFu, 255u, 7, 7, u'Z', "ab", -12);
  EXPECT_EQ(std::u16string(buf), u"0000BEEF|ff|7   |   7|Z|ab|-0012");
  wsprintfW(buf, u"%d%%%q", -2147483647 - 1);
  EXPECT_EQ(std::u16string(buf), u"-2147483648%%q");
  wsprintfW(buf, u"%.2s|%ls", u"abcdef", u"w");
  EXPECT_EQ(std::u16string(buf), u"ab|w");
}

TEST(Format, OutputStopsAtTheLimits) {
  std::u16string big(2000, u'x');
  WCHAR buf[2100];
  EXPECT_EQ(wsprintfW(buf, u"%s", big.c_str()), 1023);
  EXPECT_EQ(u16_len(buf), 1023u);
  WCHAR small[5];
  EXPECT_EQ(wnsprintfW(small, 5, u"%d", 123456), 4);
  EXPECT_EQ(std::u16string(small), u"1234");
}

TEST(GlobalMemory, ZeroFilledBlocksRememberTheirSize) {
  HGLOBAL h = GlobalAlloc(GPTR, 100);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p, h);  // fixed blocks are their own handle
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(h), h);
}

TEST(GlobalMemory, MovableBlocksLockToTheirAddress) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, h);
  EXPECT_EQ(GlobalHandle(p), h);
  std::memset(p, 0xAB, 16);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  HGLOBAL h2 = GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(h2, h);
  auto* q = static_cast<unsigned char*>(GlobalLock(h2));
  EXPECT_EQ(q[15], 0xAB);
  EXPECT_EQ(q[63], 0);
  GlobalUnlock(h2);
  EXPECT_EQ(GlobalFree(h2), nullptr);
}

TEST(Heap, BlocksBelongToTheirHeap) {
  HANDLE heap = HeapCreate(0, 8192, 0);
  ASSERT_NE(heap, nullptr);
  auto* p = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 32));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[31], 0);
  EXPECT_EQ(HeapSize(heap, 0, p), 32u);
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, p));
  HeapAlloc(heap, 0, 10);  // freed with the heap
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_FALSE(HeapDestroy(heap));
  // The heap this thread used last is gone for good, and another heap is its own.
  EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE other = HeapCreate(0, 0, 0);
  void* q = HeapAlloc(other, 0, 8);
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(HeapFree(heap, 0, q));
  EXPECT_TRUE(HeapFree(other, 0, q));
  EXPECT_TRUE(HeapDestroy(other));
}

// Blocks freed in any order, and moved by a reallocation, leave every other
// block of the heap known with its size, and none found once freed.
TEST(Heap, EveryBlockStaysKnownWhateverIsFreedAround) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  std::vector<void*> blocks;
  for (SIZE_T i = 0; i < 3000; ++i) blocks.push_back(HeapAlloc(heap, 0, 1 + i % 97));
  std::vector<bool> freed(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); i += 3) freed[i] = HeapFree(heap, 0, blocks[i]);
  for (long i = static_cast<long>(blocks.size()) - 2; i > 0; i -= 7) {
    if (freed[static_cast<std::size_t>(i)]) continue;
    void* moved = HeapReAlloc(heap, 0, blocks[static_cast<std::size_t>(i)], 4096);
    ASSERT_NE(moved, nullptr);
    blocks[static_cast<std::size_t>(i)] = moved;
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (freed[i]) continue;
    const bool grown = i % 3 != 0 && (blocks.size() - 2 - i) % 7 == 0;
    ASSERT_EQ(HeapSize(heap, 0, blocks[i]), grown ? 4096u : 1 + i % 97) << i;
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!freed[i]) {
      EXPECT_TRUE(HeapFree(heap, 0, blocks[i])) << i;
      freed[i] = true;
    }
  }
  EXPECT_FALSE(HeapFree(heap, 0, blocks[1]));
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Format, NarrowStringsAndAlternateHex) {
  WCHAR buf[64];
  wsprintfW(buf, u"%S|%#x|%#X|%#x", "abc", 255u, 255u, 0u);
  EXPECT_EQ(std::u16string(buf), u"abc|0xff|0XFF|0");
}

// 8-bit arguments are text in the ANSI code page: a double-byte character is
// one character, and its trail byte never shows as the ASCII it resembles.
TEST(Format, NarrowStringsAreWidenedThroughTheAnsiCodePage) {
  WCHAR buf[64];
  wsprintfW(buf, u"%hs|%hc", "caf\xe9", '\xe9');
  EXPECT_EQ(std::u16string(buf), u"caf\u00e9|\u00e9");
  ASSERT_TRUE(zk_codepage_set_acp(932));
  wsprintfW(buf, u"%hs|%S|%.3hs", "{\x83\x7d}", "\x83\x7d", "ab\x83\x7d");
  EXPECT_EQ(std::u16string(buf), u"{\u30de}|\u30de|ab");
  zk_codepage_set_acp(1252);
}
