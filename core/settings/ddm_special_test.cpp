// Settings whose reading or writing differs from the plain table rule, and
// the comparison of favourites.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"

namespace {

// Both blocks start zeroed. Writes go through ddm_SetValue, while get uses dma_GetValue and so
// sees stored values rather than the fixed answers of ddm_GetValue. The raw accessors take byte
// offsets, which lets a test check the storage independently of the item tables.
struct Blocks {
  std::vector<BYTE> dm = std::vector<BYTE>(DDM_DEVMODE_FULL_SIZE);
  std::vector<BYTE> pd = std::vector<BYTE>(DDM_PRINTERDATA_SIZE);

  // Copying with memcpy avoids alignment and aliasing trouble when reading a number out of a byte
  // buffer.
  DWORD u32(DWORD off) const {
    DWORD v;
    std::memcpy(&v, dm.data() + off, 4);
    return v;
  }
  void put32(DWORD off, DWORD v) { std::memcpy(dm.data() + off, &v, 4); }
  SHORT i16(DWORD off) const {
    SHORT v;
    std::memcpy(&v, dm.data() + off, 2);
    return v;
  }
  void put16(DWORD off, WORD v) { std::memcpy(dm.data() + off, &v, 2); }

  WORD set32(WORD id, WORD type, DWORD v) { return ddm_SetValue(id, dm.data(), pd.data(), type, 4, &v); }
  WORD set16(WORD id, WORD type, WORD v) { return ddm_SetValue(id, dm.data(), pd.data(), type, 2, &v); }
  WORD get(WORD id, DWORD* v, WORD* type = nullptr) {
    WORD t = 0;
    DWORD size = 0;
    return dma_GetValue(id, dm.data(), pd.data(), type ? type : &t, &size, v, nullptr);
  }
};

// A lane's value is passed and returned in place, not shifted down. Writing 0x00000500 to 0x0189
// replaces only the byte C3 of 0xA1B2C3D4 with 05.
TEST(DdmSpecial, ByteLanesKeepTheOtherBits) {
  Blocks b;
  b.put32(356, 0xA1B2C3D4);
  ASSERT_EQ(b.set32(0x0189, DDM_TYPE_DWORD, 0x00000500), DDM_OK);
  EXPECT_EQ(b.u32(356), 0xA1B205D4u);
  DWORD v = 0;
  ASSERT_EQ(b.get(0x0189, &v), DDM_OK);
  EXPECT_EQ(v, 0x00000500u);
  ASSERT_EQ(b.get(0x0188, &v), DDM_OK);
  EXPECT_EQ(v, 0x000000D4u);
  ASSERT_EQ(b.get(0x018A, &v), DDM_OK);
  EXPECT_EQ(v, 0x00B20000u);
  // Bits of the value outside the lane are dropped.
  ASSERT_EQ(b.set32(0x0193, DDM_TYPE_DWORD, 0xFFFFFFFF), DDM_OK);
  EXPECT_EQ(b.u32(368), 0x00FF0000u);
  // 0x0191 and 0x0193 share the word at 368, so the earlier 0x00FF0000 must survive this write.
  ASSERT_EQ(b.set32(0x0191, DDM_TYPE_DWORD, 0x00000001), DDM_OK);
  EXPECT_EQ(b.u32(368), 0x00FF0001u);
}

TEST(DdmSpecial, ResolutionPair) {
  Blocks b;
  // The high half goes to offset 90 and the low half to 96. The two fields between them are
  // checked because a plain 4-byte write at 90 would spill into dmColor.
  ASSERT_EQ(b.set32(0x000E, DDM_TYPE_DWORD, 600 * 65536 + 600), DDM_OK);
  EXPECT_EQ(b.i16(90), 600);
  EXPECT_EQ(b.i16(96), 600);
  EXPECT_EQ(b.i16(92), 0);  // dmColor untouched
  EXPECT_EQ(b.i16(94), 0);
  DWORD v = 0;
  ASSERT_EQ(b.get(0x000E, &v), DDM_OK);
  EXPECT_EQ(v, 600u * 65536 + 600);
  // A negative print quality (a DMRES_ value) reads as a signed product.
  ASSERT_EQ(b.set16(0x0014, DDM_TYPE_SHORT, static_cast<WORD>(-4)), DDM_OK);
  ASSERT_EQ(b.get(0x000E, &v), DDM_OK);
  EXPECT_EQ(v, static_cast<DWORD>(-4 * 65536 + 600));
}

// Each pair ID writes one angle to two offsets. Changing a single copy afterwards shows the
// difference in reading: 0x0137 requires equal copies, 0x016C does not.
TEST(DdmSpecial, StampAnglePairIsCheckedHeaderPairIsNot) {
  Blocks b;
  ASSERT_EQ(b.set32(0x0137, DDM_TYPE_LFLONG, 900), DDM_OK);
  EXPECT_EQ(b.u32(596), 900u);
  EXPECT_EQ(b.u32(600), 900u);
  DWORD v = 0;
  ASSERT_EQ(b.get(0x0137, &v), DDM_OK);
  EXPECT_EQ(v, 900u);
  // Changes one copy to 450 while the other stays 900, so the pair has no single value to return.
  ASSERT_EQ(b.set32(0x0135, DDM_TYPE_LFLONG, 450), DDM_OK);
  EXPECT_EQ(b.get(0x0137, &v), DDM_ERR_ARG);

  ASSERT_EQ(b.set32(0x016C, DDM_TYPE_LFLONG, 2700), DDM_OK);
  EXPECT_EQ(b.u32(824), 2700u);
  EXPECT_EQ(b.u32(828), 2700u);
  // The read below returns 10, not 2700, so it takes the copy that 0x016A writes.
  ASSERT_EQ(b.set32(0x016A, DDM_TYPE_LFLONG, 10), DDM_OK);
  ASSERT_EQ(b.get(0x016C, &v), DDM_OK);
  EXPECT_EQ(v, 10u);
}

TEST(DdmSpecial, InvertedFlag) {
  Blocks b;
  // Starts with bit 0x8 clear and the others set, so a write that also cleared a neighbouring bit
  // would show.
  b.put32(288, 0xFFFFFFFF & ~0x8u);
  DWORD v = 0;
  WORD type = 0;
  ASSERT_EQ(b.get(0x0504, &v, &type), DDM_OK);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(type, DDM_TYPE_DWORD);
  ASSERT_EQ(b.set32(0x0504, DDM_TYPE_DWORD, 1), DDM_OK);  // already clear: stays clear
  EXPECT_EQ(b.u32(288), 0xFFFFFFF7u);
  // The write accepts the flag type as well as DWORD; 0 sets the bit because the meaning is
  // inverted.
  ASSERT_EQ(b.set32(0x0504, DDM_TYPE_FLAG, 0), DDM_OK);
  EXPECT_EQ(b.u32(288), 0xFFFFFFFFu);
  ASSERT_EQ(b.get(0x0504, &v), DDM_OK);
  EXPECT_EQ(v, 0u);
  // A value other than 1 also counts as on: 3 clears the bit, and nothing else in the word moves.
  ASSERT_EQ(b.set32(0x0504, DDM_TYPE_DWORD, 3), DDM_OK);
  EXPECT_EQ(b.u32(288), 0xFFFFFFF7u);
}

TEST(DdmSpecial, FixedAnswers) {
  Blocks b;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  ASSERT_EQ(ddm_GetValue(0x2009, b.dm.data(), nullptr, &type, &size, &v), DDM_OK);
  EXPECT_EQ(type, DDM_TYPE_FLAG);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(v, 1u);
  // Starts at 7 so that the 0 below proves the call wrote it. The block is zeroed, hence the
  // stored flag differs from the fixed answer of 1.
  DWORD raw = 7;
  ASSERT_EQ(dma_GetValue(0x2009, b.dm.data(), b.pd.data(), &type, &size, &raw, nullptr), DDM_OK);
  EXPECT_EQ(raw, 0u);  // the stored flag
  ASSERT_EQ(ddm_GetValue(0x9029, nullptr, nullptr, &type, &size, &v), DDM_OK);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(type, DDM_TYPE_FLAG);
}

// Margin, staple and punch writes carry their edge item with them.
TEST(DdmSpecial, EdgesFollowTheirPositions) {
  Blocks b;
  // Orientation and page count must be in place before the staple write, because its edge is
  // worked out from them at that moment.
  b.put16(76, 1);  // portrait
  b.dm[379] = 2;   // 0x0127: two pages per sheet turn the pages
  ASSERT_EQ(b.set16(0x010B, DDM_TYPE_WORD, 7), DDM_OK);
  EXPECT_EQ(b.dm[308], 7);
  EXPECT_EQ(b.dm[686], 4);  // binding edge of margin position 7

  // Position 3 is row 1, which turns into row 3 in portrait with two pages, giving 0x0303.
  ASSERT_EQ(b.set16(0x0140, DDM_TYPE_WORD, 3), DDM_OK);
  EXPECT_EQ(b.dm[680], 3);
  EXPECT_EQ(static_cast<WORD>(b.i16(688)), 0x0303);

  // Punch position 5 is row 9, which does not turn, so the edge is 0x0606 whatever the page count.
  ASSERT_EQ(b.set16(0x0155, DDM_TYPE_WORD, 5), DDM_OK);
  EXPECT_EQ(static_cast<WORD>(b.i16(794)), 0x0606);

  // A failed translation keeps the new value and leaves the edge as it was.
  EXPECT_EQ(b.set16(0x010B, DDM_TYPE_WORD, 9), DDM_ERR_ARG);
  EXPECT_EQ(b.dm[308], 9);
  EXPECT_EQ(b.dm[686], 4);
  // The punch column has no code 6, so the edge keeps the 0x0606 of the earlier write.
  EXPECT_EQ(b.set16(0x0155, DDM_TYPE_WORD, 6), DDM_ERR_ARG);
  EXPECT_EQ(b.dm[790], 6);
  EXPECT_EQ(static_cast<WORD>(b.i16(794)), 0x0606);
  b.dm[379] = 6;  // no class
  EXPECT_EQ(b.set16(0x0140, DDM_TYPE_WORD, 3), DDM_ERR_ARG);
  EXPECT_EQ(static_cast<WORD>(b.i16(688)), 0x0303);
}

TEST(DdmSpecial, StampIds) {
  // 0x0129 and 0x013F are accepted while 0x0128 and 0x0140 are not, which pins both ends of that
  // range; 0x0505 and 0x0509 do the same around 0x0506 and 0x0508.
  for (WORD id : {0x0129, 0x0130, 0x013F, 0x0506, 0x0508}) EXPECT_TRUE(ddm_IsStampDdmId(id)) << id;
  for (WORD id : {0x0128, 0x0140, 0x0505, 0x0509}) EXPECT_FALSE(ddm_IsStampDdmId(id)) << id;
}

// Both devmodes start out equal, so each test changes one thing at a time and sees whether the
// comparison notices. One printer data block serves both sides.
class DdmFavorite : public testing::Test {
 protected:
  Blocks a, b;
  void SetUp() override {
    for (Blocks* x : {&a, &b}) {
      x->put16(78, 9);  // dmPaperSize
      x->put16(76, 1);
    }
  }
  BOOL same() { return ddm_CompFavoriteDevmode(a.dm.data(), b.dm.data(), a.pd.data()); }
};

TEST_F(DdmFavorite, IgnoresCopiesAndFormNameButNotPaperSize) {
  EXPECT_TRUE(same());
  b.put16(86, 3);  // dmCopies
  // 14 bytes are the six characters and the terminator.
  std::memcpy(b.dm.data() + 102, u"Letter", 14);
  EXPECT_TRUE(same());
  b.put16(78, 1);
  EXPECT_FALSE(same());
}

TEST_F(DdmFavorite, StampsCountOnlyWithAStampText) {
  // Neither side has a stamp text yet, so this difference in weight is ignored.
  b.put32(604, 700);  // stamp lfWeight
  EXPECT_TRUE(same());
  const std::u16string text = u"COPY";
  const WCHAR* p = text.c_str();
  ASSERT_EQ(ddm_SetValue(0x0129, a.dm.data(), a.pd.data(), DDM_TYPE_STRING, 10, &p), DDM_OK);
  // Both sides get the same text, which leaves the weight of 700 against 0 as the only difference.
  ASSERT_EQ(ddm_SetValue(0x0129, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 10, &p), DDM_OK);
  EXPECT_FALSE(same());
  b.put32(604, 0);
  EXPECT_TRUE(same());
}

TEST_F(DdmFavorite, ComparesNonDevDatAndStrings) {
  b.dm[1556 + 2] = 1;  // 0x0702
  EXPECT_FALSE(same());
  b.dm[1556 + 2] = 0;
  std::memcpy(b.dm.data() + 1556 + 4, u"x", 4);  // 0x0703
  EXPECT_FALSE(same());
  // Giving the other side the same string makes the two equal again, so the result depends on
  // content and not on a string being present.
  std::memcpy(a.dm.data() + 1556 + 4, u"x", 4);
  EXPECT_TRUE(same());
  b.dm[1556 + 2048] = 5;  // 0x0720: a per-paper margin, not part of a favourite
  EXPECT_TRUE(same());
}

}  // namespace
