// The glyph memory's blocks: where each allocation lands, what it evicts and
// how neighbours merge when no single block is large enough.
#include "render-user/glyphmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

UmGlyphKey key(std::uint16_t glyph, std::uint16_t font = 1, std::uint8_t form = UM_GLYPH_BITMAP)
{
  return {glyph, font, form};
}

// "offset+size:glyph" front to back, "-" for a free block.
std::string layout(const UmGlyphMemory& m)
{
  std::string s;
  for (const UmGlyphBlock& b : glyphMemory_blocks(m)) {
    if (!s.empty()) s += ' ';
    s += std::to_string(b.offset) + "+" + std::to_string(b.size) + ":" +
         (b.key.free() ? std::string("-") : std::to_string(b.key.glyph));
  }
  return s;
}

std::uint32_t alloc(UmGlyphMemory& m, std::uint32_t size, std::uint16_t glyph)
{
  std::uint32_t peeked = 0, offset = 0;
  EXPECT_TRUE(kvt_peekGlyph(m, size, &peeked)) << glyph;
  const std::string before = layout(m);
  EXPECT_EQ(layout(m), before);
  EXPECT_TRUE(kvt_allocGlyph(&m, size, key(glyph), &offset)) << glyph;
  EXPECT_EQ(offset, peeked) << glyph;
  return offset;
}

TEST(GlyphMemory, ThousandBytesHoldFifteenBlocksOf64)
{
  UmGlyphMemory m = glyphMemory_make(1000);
  EXPECT_EQ(m.size, 960u);
  // Each glyph takes the last 64 bytes of the free block; the fifteenth the
  // exact rest.
  for (std::uint16_t g = 1; g <= 15; ++g) EXPECT_EQ(alloc(m, 40, g), 960u - 64u * g) << g;
  for (const UmGlyphBlock& b : glyphMemory_blocks(m)) EXPECT_FALSE(b.key.free());
  std::uint32_t offset = 0;
  // Glyph 1 used again: the next glyph evicts glyph 2, now the least recent.
  ASSERT_TRUE(kvt_findGlyph(&m, key(1), &offset));
  EXPECT_EQ(offset, 896u);
  EXPECT_EQ(alloc(m, 64, 16), 832u);
  EXPECT_FALSE(kvt_findGlyph(&m, key(2), &offset));
  EXPECT_TRUE(kvt_findGlyph(&m, key(1), &offset));
  // The keys are the glyph, the font and the form together.
  EXPECT_FALSE(kvt_findGlyph(&m, key(1, 2), &offset));
  EXPECT_FALSE(kvt_findGlyph(&m, key(1, 1, UM_GLYPH_OUTLINE), &offset));
}

TEST(GlyphMemory, ASizeThatRoundsUpToTheWholeMemoryIsRefused)
{
  UmGlyphMemory m = glyphMemory_make(1000);
  std::uint32_t offset = 0;
  EXPECT_FALSE(kvt_peekGlyph(m, 897, &offset));
  EXPECT_FALSE(kvt_allocGlyph(&m, 960, key(1), &offset));
  EXPECT_EQ(layout(m), "0+960:-");
  EXPECT_TRUE(kvt_allocGlyph(&m, 896, key(1), &offset));
  EXPECT_EQ(offset, 64u);
  UmGlyphMemory none = glyphMemory_make(63);
  EXPECT_EQ(none.size, 0u);
  EXPECT_FALSE(kvt_allocGlyph(&none, 1, key(1), &offset));
}

TEST(GlyphMemory, LargerBlockGivesItsEndAndTheRestGoesLast)
{
  UmGlyphMemory m = glyphMemory_make(512);
  EXPECT_EQ(alloc(m, 100, 1), 384u);  // 128 bytes from the end
  EXPECT_EQ(layout(m), "384+128:1 0+384:-");
  EXPECT_EQ(alloc(m, 64, 2), 320u);
  EXPECT_EQ(layout(m), "320+64:2 384+128:1 0+320:-");
  // The free rest fits 320 exactly; then glyph 1, the least recent, is
  // evicted whole for a glyph of its size.
  EXPECT_EQ(alloc(m, 320, 3), 0u);
  EXPECT_EQ(alloc(m, 128, 4), 384u);
  EXPECT_EQ(layout(m), "384+128:4 0+320:3 320+64:2");
}

TEST(GlyphMemory, NeighboursMergeIntoTheLeastRecentBlock)
{
  UmGlyphMemory m = glyphMemory_make(256);
  EXPECT_EQ(alloc(m, 64, 1), 192u);
  EXPECT_EQ(alloc(m, 64, 2), 128u);
  EXPECT_EQ(alloc(m, 128, 3), 0u);
  EXPECT_EQ(layout(m), "0+128:3 128+64:2 192+64:1");
  // No block holds 192: glyph 1's block takes glyph 2's, then glyph 3's,
  // keeps its first 192 bytes and leaves the rest free at the back.
  EXPECT_EQ(alloc(m, 150, 4), 0u);
  EXPECT_EQ(layout(m), "0+192:4 192+64:-");
  std::uint32_t offset = 0;
  for (std::uint16_t g : {1, 2, 3}) EXPECT_FALSE(kvt_findGlyph(&m, key(g), &offset)) << g;
  glyphMemory_reset(&m);
  EXPECT_EQ(layout(m), "0+256:-");
}

// The lookup goes through an index of the held glyphs: over a long mixed
// run of allocations (keys allocated again among them), merges and lookups
// it answers what a walk from the front answers, and a copy of the memory
// answers alike.
TEST(GlyphMemory, TheIndexedLookupAnswersAsTheWalkFromTheFront)
{
  UmGlyphMemory m = glyphMemory_make(8192);
  std::uint32_t seed = 777;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int found = 0, missing = 0;
  for (int step = 0; step < 4000; ++step) {
    const UmGlyphKey k{static_cast<std::uint16_t>(next(60)), static_cast<std::uint16_t>(1 + next(3)),
                       next(4) == 0 ? UM_GLYPH_OUTLINE : UM_GLYPH_BITMAP};
    if (next(3) == 0) {
      std::uint32_t offset = 0;
      ASSERT_TRUE(kvt_allocGlyph(&m, 1 + next(900), k, &offset)) << step;
      continue;
    }
    std::vector<UmGlyphBlock> before = glyphMemory_blocks(m);
    auto held = std::find_if(before.begin(), before.end(), [&](const UmGlyphBlock& b) { return b.key == k; });
    if (step % 97 == 0) {
      UmGlyphMemory copy = m;
      std::uint32_t offset = 0;
      ASSERT_EQ(kvt_findGlyph(&copy, k, &offset), held != before.end()) << step;
    }
    std::uint32_t offset = 0;
    ASSERT_EQ(kvt_findGlyph(&m, k, &offset), held != before.end()) << step;
    if (held == before.end()) {
      ++missing;
      continue;
    }
    ++found;
    ASSERT_EQ(offset, held->offset) << step;
    std::rotate(before.begin(), held, held + 1);
    const std::vector<UmGlyphBlock> after = glyphMemory_blocks(m);
    ASSERT_EQ(after.size(), before.size()) << step;
    for (std::size_t i = 0; i < after.size(); ++i) {
      ASSERT_EQ(after[i].offset, before[i].offset) << step;
      ASSERT_EQ(after[i].key, before[i].key) << step;
    }
  }
  EXPECT_GT(found, 200);
  EXPECT_GT(missing, 200);
}

}  // namespace
