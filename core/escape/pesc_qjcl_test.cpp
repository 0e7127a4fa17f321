/*
 * Tests the QJCL block functions and, in the last two tests, the escape table's lookup, size,
 * field and rectangle rules. The block tests either build a table and parse it back, or start from
 * a zero-filled block with a chosen head and patch single lengths, so that each case breaks one
 * rule of the parser.
 */
#include "core/escape/pesc_qjcl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/byteorder.h"

namespace {

// The body size is given apart from count and entry size so that a test can make them disagree.
// Everything but these two fields stays zero, so each entry's length is 0 until a test patches it.
std::vector<std::uint8_t> Head(std::uint32_t count, std::uint32_t entrySize, std::size_t bodyBytes) {
  std::vector<std::uint8_t> b(PESC_QJCL_HEAD_SIZE + bodyBytes, 0);
  le_put32(b.data(), count);
  le_put32(b.data() + 4, entrySize);
  return b;
}

// The two headers differ in length so that the shorter one is padded; reading it back must give
// its 13 bytes without the padding.
TEST(PescQjcl, BuildThenParseGivesTheHeadersAndValues) {
  const std::string a = "@QJCL SET A\r\n", c = "@QJCL BKTP\r\n@QJCL END\r\n";
  const PescQjclEntry entries[] = {
      {{reinterpret_cast<const std::uint8_t*>(a.data()), a.size()}, 7},
      {{reinterpret_cast<const std::uint8_t*>(c.data()), c.size()}, 0xFFFFFFFFu},
  };
  std::vector<std::uint8_t> block;
  ASSERT_TRUE(pesc_QjclBuild(entries, &block));
  // The longer header has 23 bytes, so s is 27: the block takes 16 + 2 x 31 = 78 bytes and the
  // values start at 16 + 54 = 70.
  const std::uint32_t s = static_cast<std::uint32_t>(c.size() + 4);
  ASSERT_EQ(block.size(), 16 + 2 * (s + 4));
  EXPECT_EQ(le_get32(block.data() + 8), 16u);          // the entries' offset
  EXPECT_EQ(le_get32(block.data() + 12), 16 + 2 * s);  // the values' offset

  PescQjclBlock parsed;
  ASSERT_EQ(pesc_QjclParse(block, &parsed), PescQjclError::Ok);
  ASSERT_EQ(parsed.count, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pesc_QjclHeader(parsed, 0).data()), pesc_QjclHeader(parsed, 0).size()), a);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pesc_QjclHeader(parsed, 1).data()), pesc_QjclHeader(parsed, 1).size()), c);
  EXPECT_EQ(pesc_QjclValue(parsed, 0), 7u);
  EXPECT_EQ(pesc_QjclValue(parsed, 1), 0xFFFFFFFFu);
}

TEST(PescQjcl, EmptyTableIsSixteenBytes) {
  std::vector<std::uint8_t> block;
  ASSERT_TRUE(pesc_QjclBuild({}, &block));
  EXPECT_EQ(block.size(), 16u);
  PescQjclBlock parsed;
  EXPECT_EQ(pesc_QjclParse(block, &parsed), PescQjclError::Ok);
  EXPECT_EQ(parsed.count, 0u);
  // A sender's entry size means nothing without entries.
  EXPECT_EQ(pesc_QjclParse(Head(0, 0x7FFFFFFF, 0), &parsed), PescQjclError::Ok);
}

// Each case passes the parser's earlier checks and fails at the one named, so the order of the
// checks decides which error is expected.
TEST(PescQjcl, RefusesBlocksItsFieldsDoNotDescribe) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> block;
    PescQjclError expected;
  };
  std::vector<Case> cases = {
      {"short head", std::vector<std::uint8_t>(15, 0), PescQjclError::Short},
      {"one byte missing", Head(1, 8, 11), PescQjclError::Size},
      {"one byte over", Head(1, 8, 13), PescQjclError::Size},
      // 0x40000000 x (0x0C + 4) wraps to 0 in 32 bits: a 16-byte block must not pass.
      {"count x (S + 4) wraps in 32 bits", Head(0x40000000, 0x0C, 0), PescQjclError::Size},
      {"S + 4 wraps in 32 bits", Head(1, 0xFFFFFFFC, 0), PescQjclError::Size},
      {"entry smaller than its length field", Head(2, 2, 12), PescQjclError::EntrySize},
  };
  // One entry of 8 bytes and its value make the 12-byte body, so the size check passes and only
  // the patched length is at fault.
  auto tooLong = Head(1, 8, 12);
  le_put32(tooLong.data() + 16, 5);  // L = 5 > S - 4 = 4
  cases.push_back({"L over S - 4", tooLong, PescQjclError::Length});
  auto lastTooLong = Head(3, 10, 3 * 14);
  // The third entry starts at 16 + 2 x 10 = 36. The two before it have length 0, so the parser has
  // to reach the last entry to refuse this block.
  le_put32(lastTooLong.data() + 16 + 20, 0xFFFFFFFF);
  cases.push_back({"last entry's L huge", lastTooLong, PescQjclError::Length});

  for (const Case& c : cases) {
    PescQjclBlock parsed;
    // A marker no case would produce: if the parser wrote its output before a check failed, 99
    // would be gone.
    parsed.count = 99;
    EXPECT_EQ(pesc_QjclParse(c.block, &parsed), c.expected) << c.what;
    EXPECT_EQ(parsed.count, 99u) << c.what << ": a refused block leaves the output alone";
  }
  auto full = Head(1, 8, 12);
  le_put32(full.data() + 16, 4);  // L = S - 4 exactly
  PescQjclBlock parsed;
  EXPECT_EQ(pesc_QjclParse(full, &parsed), PescQjclError::Ok);
  EXPECT_EQ(pesc_QjclHeader(parsed, 0).size(), 4u);
}

// Looks up rows by escape code and checks the sizes they accept. A code without a row gives null,
// which is why the first lookup is asserted before its result is dereferenced further down.
TEST(PescCodes, TableRulesAndFields) {
  ASSERT_NE(pesc_Find(ESC_GetDevMode), nullptr);
  EXPECT_EQ(pesc_Find(0x5022), nullptr);
  EXPECT_EQ(pesc_Find(PESC_SETCOPYCOUNT), nullptr);
  // One byte more than a devmode, so the oversized call still describes memory that exists.
  std::vector<std::uint8_t> buf(PESC_DEVMODE_SIZE + 1);
  const PescInfo& get = *pesc_Find(ESC_GetDevMode);
  EXPECT_TRUE(pesc_OutputSizeOk(get, buf.data(), PESC_DEVMODE_SIZE));
  EXPECT_FALSE(pesc_OutputSizeOk(get, buf.data(), PESC_DEVMODE_SIZE + 1));
  EXPECT_FALSE(pesc_OutputSizeOk(get, nullptr, PESC_DEVMODE_SIZE));
  const PescInfo& jcl = *pesc_Find(ESC_SetJCLHeader);
  EXPECT_TRUE(pesc_InputSizeOk(jcl, buf.data(), 16));
  EXPECT_FALSE(pesc_InputSizeOk(jcl, buf.data(), 15));
  EXPECT_TRUE(pesc_OutputSizeOk(*pesc_Find(ESC_GetIsFax), buf.data(), 8));
  EXPECT_FALSE(pesc_OutputSizeOk(*pesc_Find(ESC_GetIsFax), buf.data(), 3));
  // Ignored while a block is being ignored: devmode, header/footer, printer data, name, fax list, QJCL table.
  int ignored = 0, refused = 0;
  // The flags add up as 0 or 1, so the sums are the number of rows with each flag. A row added
  // with either flag set has to change the totals below.
  for (const PescInfo& row : PESC_TABLE) ignored += row.ignoredInBlock, refused += row.refusedInBlock;
  EXPECT_EQ(ignored, 6);
  EXPECT_EQ(refused, 3);

  PescHeaderFooter hf{};
  // The filled date counts to the end of its field, 11 units, while the zeroed time counts as 0.
  for (WCHAR& u : hf.date) u = u'9';  // a date with no terminator stays in its field
  EXPECT_EQ(pesc_FieldLength(hf.date), 11u);
  EXPECT_EQ(pesc_FieldLength(hf.time), 0u);
}

// Refused are a zero width, a third value below the first, a negative edge, infinity, NaN and a
// far too large edge. NaN needs its own case because every ordered comparison with it is false, so
// a check that only looks for values out of range would let it through.
TEST(PescCodes, RendererRectanglesOutsideThePageAreNotUsed) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    FLOAT r[4];
    bool usable;
  };
  const Case cases[] = {
      {{0, 0, 4960, 7014}, true},   {{118, 118, 4842, 6896}, true}, {{0, 0, 0, 7014}, false},
      {{10, 0, 5, 7014}, false},    {{-1, 0, 4960, 7014}, false},   {{0, 0, inf, 7014}, false},
      {{0, nan, 4960, 7014}, false}, {{0, 0, 4960, 2e9f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pesc_RectUsable(c.r), c.usable) << c.r[0] << " " << c.r[1] << " " << c.r[2] << " " << c.r[3];
}

}  // namespace
