// The 8-bit build's packed tables against the wide ones they are derived from.
#include "settings-libs/dma/dma_narrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_tables.h"

namespace {

// The rows are packed: their fields are read as values (unary +, DWORD{})
// so that no reference binds to an unaligned member.

DmaNarrowItem narrowItem(WORD id) {
  std::size_t count = 0;
  const DmaNarrowItem* items = dmaNarrow_Items(&count);
  for (std::size_t i = 0; i < count; ++i)
    if (items[i].id == id) return items[i];
  ADD_FAILURE() << "no item " << std::hex << id;
  return {};
}

TEST(DmaNarrowTables, HoldEveryWideItemInItsRangeAndOrder) {
  std::size_t rangeCount = 0, itemCount = 0;
  const DmaNarrowRange* ranges = dmaNarrow_Ranges(&rangeCount);
  const DmaNarrowItem* items = dmaNarrow_Items(&itemCount);
  const auto wide = ddm_Ranges();
  ASSERT_EQ(rangeCount, wide.size() + 1);  // with the end row
  std::size_t total = 0;
  for (std::size_t r = 0; r < wide.size(); ++r) {
    EXPECT_EQ(+ranges[r].kind, wide[r].kind);
    EXPECT_EQ(+ranges[r].firstId, wide[r].firstId);
    EXPECT_EQ(+ranges[r].lastId, wide[r].lastId);
    std::size_t i = +ranges[r].firstItem;
    for (const DdmItem& item : ddm_RangeItems(wide[r])) {
      ASSERT_LT(i, itemCount);
      EXPECT_EQ(+items[i].id, item.id);
      EXPECT_EQ(+items[i].type, item.type);
      EXPECT_EQ(+items[i].apiType, item.exposedType);
      ++i;
      ++total;
    }
    EXPECT_EQ(+items[i].id, 0);  // each range's terminator
  }
  EXPECT_EQ(total, 818u);
}

TEST(DmaNarrowTables, ThePublicPartIsThe8BitDevmodeAndNonDevDatFollowsAt929) {
  // dmOrientation, dmColor, dmFormName, dmICMMethod, dmDitherType and the private version word.
  const std::map<WORD, DWORD> expected = {{0x0001, 0},  {0x0007, 44},  {0x000E, 58},  {0x000F, 60}, {0x0013, 70},
                                          {0x0015, 64}, {0x0016, 124}, {0x0019, 136}, {0x0101, 148}};
  for (const auto& [id, offset] : expected) EXPECT_EQ(DWORD{narrowItem(id).offset}, offset) << std::hex << id;
  EXPECT_EQ(DWORD{narrowItem(0x0001).size}, 32u);
  EXPECT_EQ(DWORD{narrowItem(0x0013).size}, 32u);
  EXPECT_EQ(dmaNarrow_BlockSize(DDM_KIND_DEVMODE), DMA_NARROW_NONDEVDAT_OFFSET);
  EXPECT_EQ(dmaNarrow_FullDevmodeSize(), DMA_NARROW_NONDEVDAT_OFFSET + dmaNarrow_BlockSize(DDM_KIND_NONDEVDAT));
  // The printer data's version word stays the block's second word.
  EXPECT_EQ(DWORD{narrowItem(0x200C).offset}, 2u);
}

TEST(DmaNarrowTables, FieldsShrinkToTheir8BitWidthsAndStayInsideTheirBlocks) {
  std::size_t count = 0;
  const DmaNarrowItem* items = dmaNarrow_Items(&count);
  std::size_t rangeCount = 0;
  const DmaNarrowRange* ranges = dmaNarrow_Ranges(&rangeCount);
  DWORD devmodeEnd = 0;
  for (std::size_t r = 0; r + 1 < rangeCount; ++r) {
    for (std::size_t i = +ranges[r].firstItem; + items[i].id != 0; ++i) {
      const DmaNarrowItem& it = items[i];
      DWORD width = it.size;
      if (it.type == DDM_TYPE_BYTE) width = 1;
      if (it.type == DDM_TYPE_SHORT || it.type == DDM_TYPE_WORD || it.type == DDM_TYPE_LFLONG) width = 2;
      if (it.type == DDM_TYPE_LONG || it.type == DDM_TYPE_DWORD) width = 4;
      if (it.type == DDM_TYPE_FLAG) width = ddm_IsBitFlagId(it.id) ? 4 : 2;
      EXPECT_LE(it.offset + width, dmaNarrow_BlockSize(+ranges[r].kind)) << std::hex << it.id;
      if (ranges[r].kind == DDM_KIND_DEVMODE) devmodeEnd = std::max(devmodeEnd, it.offset + width);
    }
  }
  // Packed field after field, the devmode's private part ends where NonDevDat begins.
  EXPECT_EQ(devmodeEnd, DMA_NARROW_NONDEVDAT_OFFSET);
  // A string keeps half its bytes, the one 8-bit string its own; fonts take 50.
  EXPECT_EQ(DWORD{narrowItem(0x0129).size}, 33u);
  EXPECT_EQ(DWORD{narrowItem(0x0149).size}, 49u);
  EXPECT_EQ(DWORD{narrowItem(0x0176).size}, 129u);
  EXPECT_EQ(DWORD{narrowItem(0x0130).size}, DMA_NARROW_LOGFONT_SIZE);
}

TEST(DmaNarrowTables, LogFontMembersMoveWithTheirRecord) {
  const DWORD font = DWORD{narrowItem(0x0130).offset};
  EXPECT_EQ(DWORD{narrowItem(0x0132).offset}, font);       // lfHeight
  EXPECT_EQ(DWORD{narrowItem(0x0135).offset}, font + 4);   // lfEscapement
  EXPECT_EQ(DWORD{narrowItem(0x0136).offset}, font + 6);   // lfOrientation
  EXPECT_EQ(DWORD{narrowItem(0x0134).offset}, font + 10);  // lfItalic
  EXPECT_EQ(DWORD{narrowItem(0x0131).offset}, font + 18);  // the face name
  EXPECT_EQ(DWORD{narrowItem(0x0131).size}, 32u);
  // The angle pair's second copy is found through the offset map.
  EXPECT_EQ(dmaNarrow_MapOffset(DDM_KIND_DEVMODE, 600), font + 6);
  EXPECT_EQ(dmaNarrow_MapOffset(DDM_KIND_DEVMODE, 96), 64u);
}

}  // namespace
