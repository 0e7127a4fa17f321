/*
 * Checks the tray tooltip helpers of the preview by plain calls with known answers: the table of
 * trays and its presence bits, the rectangle read from a layout record, the text kind for a feed
 * direction, and the copying of a text into a fixed slot. No window is created, and no state
 * passes from one test to the next.
 */
#include "ui-framework/preview/preview_tray.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(TrayToolTips, ListAndPresenceBits) {
  std::size_t n = 0;
  const TrayToolTipInfo* list = bmp_TrayToolTipList(&n);
  ASSERT_EQ(n, 13u);
  std::set<DWORD> slots, bits;
  for (std::size_t i = 0; i < n; ++i) {
    slots.insert(list[i].textSlot);
    bits.insert(list[i].bit);
  }
  EXPECT_EQ(slots.size(), 13u);
  // With 13 distinct unsigned values, a highest one of 12 proves that the slots are exactly 0 to
  // 12 with no gap.
  EXPECT_EQ(*slots.rbegin(), 12u);
  EXPECT_EQ(bits.size(), 13u);
  EXPECT_EQ(list[6].trayId, 11);
  EXPECT_EQ(list[6].installedId, 4097);  // the one tray whose installed setting is not its data ID
  EXPECT_EQ(list[12].installedId, 4621);
  const struct {
    WORD tray;
    DWORD bit;
  } cases[] = {{1, 0x1}, {3, 0x2}, {2, 0x4}, {257, 0x8}, {261, 0x10}, {262, 0x20}, {11, 0x40}, {265, 0x80},
               {266, 0x100}, {267, 0x200}, {4, 0x800}, {271, 0}, {272, 0}, {258, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(bmp_TrayPresenceBit(c.tray), c.bit) << c.tray;
}

TEST(TrayToolTips, RectangleFromTheRecordsFieldsInsideIt) {
  std::vector<BYTE> record(44, 0);
  // Fields count from 1 and are little-endian words: field 13 lies at bytes 24 and 25, and field
  // 22 ends at byte 43, hence the record of 44 bytes.
  auto put = [&](std::size_t field, WORD v) {
    record[2 * (field - 1)] = static_cast<BYTE>(v);
    record[2 * (field - 1) + 1] = static_cast<BYTE>(v >> 8);
  };
  put(13, 10), put(14, 20), put(21, 50), put(22, 44);
  put(15, 999), put(20, 999);  // fields between are not the rectangle's
  const auto r = bmp_TrayRectFromRecord(record.data(), record.size(), 100, 200);
  ASSERT_TRUE(r.has_value());
  // The offsets are added to both corners: 100 + 10 = 110 on the left, 200 + 44 = 244 at the
  // bottom.
  EXPECT_EQ(r->left, 110);
  EXPECT_EQ(r->top, 220);
  EXPECT_EQ(r->right, 150);
  EXPECT_EQ(r->bottom, 244);
  put(21, 0xFFFF);  // unsigned fields
  EXPECT_EQ(bmp_TrayRectFromRecord(record.data(), record.size(), 0, 0)->right, 0xFFFF);
  // One byte less would cut field 22 in half, so the whole record is refused.
  EXPECT_FALSE(bmp_TrayRectFromRecord(record.data(), 43, 0, 0).has_value());
  EXPECT_FALSE(bmp_TrayRectFromRecord(nullptr, 44, 0, 0).has_value());
}

TEST(TrayToolTips, TextKindByFeedDirection) {
  const struct {
    int feed;
    WORD orientation;
    bool sefLand;
    int kind;
  } cases[] = {
      {3, 1, false, 2}, {0, 2, false, 3}, {1, 1, false, 2}, {1, 2, false, 1}, {2, 2, false, 2}, {2, 1, false, 1},
      {1, 2, true, 2},  {1, 1, true, 1},  {2, 1, true, 2},  {2, 2, true, 1},  {4, 1, false, 1}, {-1, 1, false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bmp_TrayTextKind(c.feed, c.orientation, c.sefLand), c.kind) << c.feed << " " << c.orientation;
}

TEST(TrayToolTips, TextsAreCutAt127Characters) {
  WCHAR slot[TRAY_TOOLTIP_TEXT_MAX + 1];
  const std::u16string longer(300, u'x');
  bmp_TrayCopyText(slot, longer.c_str());
  EXPECT_EQ(std::u16string(slot).size(), 127u);
  bmp_TrayCopyText(slot, u"A4 Portrait");
  EXPECT_EQ(std::u16string(slot), u"A4 Portrait");
  bmp_TrayCopyText(slot, nullptr);
  EXPECT_EQ(slot[0], 0);
}

}  // namespace
