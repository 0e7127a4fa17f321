// The mixed-size picture's key, indices and parts, and the manual-tray
// orientation lists.
#include "ui-framework/preview/preview_mixsize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "ui-framework/preview/preview_draw.h"

namespace {

// Settings by DDM ID; the reader writes each with the width given here.
struct Values {
  std::map<WORD, std::pair<DWORD, std::size_t>> v;
  WORD failing = 0;
};
WORD Read(void* context, WORD id, BYTE* out, std::size_t size) {
  auto* values = static_cast<Values*>(context);
  if (id == values->failing) return BMP_ERR_SETTING;
  const auto it = values->v.find(id);
  const DWORD value = it != values->v.end() ? it->second.first : 0;
  const std::size_t width = it != values->v.end() ? it->second.second : 2;
  std::memcpy(out, &value, std::min(width, size));
  return BMP_OK;
}

MixSettings Settings(WORD orientation, WORD ddm328, WORD paper, DWORD d342, DWORD d343, BYTE rotation, DWORD d1329,
                     BYTE punchVariant) {
  Values values;
  values.v = {{7, {orientation, 2}}, {328, {ddm328, 2}},     {8, {paper, 2}},   {342, {d342, 1}},
              {343, {d343, 4}},      {437, {rotation, 1}},   {1329, {d1329, 4}}, {445, {punchVariant, 1}}};
  MixSettings s;
  EXPECT_EQ(mix_GetDDMValue(Read, &values, &s), BMP_OK);
  return s;
}

TEST(MixSize, SettingsAreReadIntoTheirSlotsAtTheirOwnWidth) {
  Values values;
  values.v = {{7, {2, 2}}, {328, {1, 2}}, {8, {0x1234, 2}}, {437, {0xFFFFFF03, 1}}};
  MixSettings s;
  ASSERT_EQ(mix_GetDDMValue(Read, &values, &s), BMP_OK);
  EXPECT_EQ(s.slot[MIX_SLOT_ORIENTATION], 0x00010002u);  // 7, then 328
  EXPECT_EQ(s.slot[MIX_SLOT_PAPER], 0x1234u);
  EXPECT_EQ(s.slot[MIX_SLOT_ROTATION], 3u);  // one byte: no wider value leaks in
  // A failed read stops there.
  values.failing = 342;
  EXPECT_EQ(mix_GetDDMValue(Read, &values, &s), BMP_ERR_SETTING);
  EXPECT_EQ(mix_GetDDMValue(nullptr, &values, &s), BMP_ERR_ARGUMENT);
}

TEST(MixSize, KeysAndIndicesFollowThePaperPairAndOrientation) {
  struct Row {
    const char* name;
    MixSettings s;
    MixKey key;
    MixIndices idx;
  };
  const Row rows[] = {
      // A3 (larger of its pair), portrait, mixed, 328 = 1.
      {"A3 portrait mixed", Settings(1, 1, 8, 0, 0, 0, 1, 0), {{1, 0, 1, 1, 0, 0, 0, 0, 0}},
       {{7, (((1 * 4 + 0) * 2 + 1) * 2 + 0) * 2 * 4, MIX_NO_ENTRY, 9, 12}}},
      // A4 (smaller), landscape, not mixed, 328 = 2, rotation 2, staple 1, punch variant 2.
      {"A4 landscape", Settings(2, 2, 9, 1, 1, 2, 0, 2), {{0, 0, 0, 1, 1, 1, 2, 1, 2}},
       {{1, ((0 * 2 + 1) * 2 + 1) * 4 + 2, MIX_NO_ENTRY, 4, 6}}},
      // B4 landscape mixed: layer 5 shows (mixed, larger, orientation not 1).
      {"B4 landscape mixed", Settings(2, 1, 12, 2, 1, 3, 1, 1), {{1, 1, 1, 0, 0, 1, 3, 2, 3}},
       {{6, ((((1 * 4 + 1) * 2 + 1) * 2 + 0) * 2 + 1) * 4 + 3, 0, 8, 11}}},
      // Letter (smaller of Tabloid/Letter), portrait, 328 other: k5 = 1.
      {"Letter portrait", Settings(1, 0, 1, 0, 0, 0, 0, 0), {{0, 2, 0, 0, 0, 1, 0, 0, 0}},
       {{0, ((2 * 2 + 0) * 2 + 0) * 8 + 4, MIX_NO_ENTRY, 0, 0}}},
      // 283 and 282, the last pair.
      {"283", Settings(2, 1, 283, 0, 1, 1, 1, 9), {{1, 3, 0, 1, 1, 0, 1, 0, 0}},
       {{5, (((1 * 4 + 3) * 2 + 0) * 2 + 1) * 8 + 1, MIX_NO_ENTRY, 3, 4}}},
      // A size outside the pairs: i1 has no entry; the size counts as the larger.
      {"outside the pairs", Settings(2, 1, 5, 1, 0, 4, 1, 0), {{1, MIX_NO_ENTRY, 1, 0, 0, 1, 0, 1, 0}},
       {{6, MIX_NO_ENTRY, 0, 7, 8}}},
  };
  for (const Row& r : rows) {
    MixKey key;
    ASSERT_EQ(mix_GetSearchKey(r.s, &key), BMP_OK) << r.name;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(key.k[i], r.key.k[i]) << r.name << " k" << i;
    MixIndices idx;
    ASSERT_EQ(mix_GetSearchIndex(key, &idx), BMP_OK);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(idx.i[i], r.idx.i[i]) << r.name << " i" << i;
  }
}

std::vector<DWORD> Ids(const LayoutParts& p) {
  std::vector<DWORD> out;
  for (std::size_t i = 0; i < p.count; ++i) out.push_back(p.part[i].id);
  return out;
}

TEST(MixSize, PartsListsOfStrongCombinations) {
  struct Row {
    const char* name;
    MixSettings s;
    std::vector<DWORD> ids;
  };
  const Row rows[] = {
      // Not mixed A4 landscape, staple 1, punch variant 2: paper, page, paper 2, edge, staple, punch.
      {"A4 landscape staple punch", Settings(2, 2, 9, 1, 1, 2, 0, 2), {7598, 7603 + 14, 7600, 7605 + 14, 7505, 7527}},
      // Mixed B4 landscape: the corner (layer 5) shows.
      {"B4 landscape mixed", Settings(2, 1, 12, 2, 1, 3, 1, 1),
       // Index 183 follows 32 empty entries of layer 1 (128-143, 160-175).
       {7599, 7603 + (183 - 32) % 80, 7685, 7605 + 183 % 114, 7719, 7504, 7520}},
      // Mixed A4 portrait: the smaller sheet of a mixed job is layer 3's.
      {"A4 portrait mixed", Settings(1, 1, 9, 0, 0, 0, 1, 0), {7601, 7599, 7687 + 0, 7605 + 128 % 114}},
      // Outside the pairs: every i1 layer is empty, the others stay.
      {"outside the pairs", Settings(2, 1, 5, 1, 0, 0, 1, 0), {7599, 7685, 7719, 7505}},
  };
  for (const Row& r : rows) {
    LayoutParts parts;
    EXPECT_EQ(mix_MakeParts(r.s, &parts), BMP_OK) << r.name;
    EXPECT_EQ(Ids(parts), r.ids) << r.name;
  }
}

TEST(MixSize, PunchOffLeavesThePunchLayerOnItsEmptyEntries) {
  for (WORD orientation : {1, 2})
    for (WORD paper : {8, 9}) {
      MixKey key;
      MixIndices idx;
      mix_GetSearchKey(Settings(orientation, 1, paper, 0, 0, 0, 0, 1), &key);
      mix_GetSearchIndex(key, &idx);
      EXPECT_EQ(idx.i[4] % 4, 0);
      const MixLayer punch = mix_Layer(7);
      EXPECT_EQ(punch.table.entries[idx.i[4]].id, 0u);
    }
}

TEST(MixSize, TablesKeepTheirRangesAndEmptyCounts) {
  struct Expect {
    std::size_t layer, entries, empty;
    DWORD first, last;
  };
  const Expect rows[] = {{0, 8, 0, 7597, 7602}, {1, 256, 64, 7603, 7682}, {2, 8, 0, 7599, 7686},
                         {3, 256, 192, 7687, 7702}, {4, 256, 0, 7605, 7718}, {5, 1, 0, 7719, 7719},
                         {6, 12, 4, 7504, 7506}, {7, 16, 4, 7518, 7527}};
  for (const Expect& e : rows) {
    const MixLayer l = mix_Layer(e.layer);
    ASSERT_EQ(l.table.count, e.entries) << e.layer;
    std::size_t empty = 0;
    std::set<DWORD> ids;
    for (std::size_t i = 0; i < l.table.count; ++i) {
      const DWORD id = l.table.entries[i].id;
      if (id == 0) {
        ++empty;
        continue;
      }
      EXPECT_GE(id, e.first) << e.layer;
      EXPECT_LE(id, e.last) << e.layer;
      EXPECT_EQ(l.table.entries[i].source, 3) << e.layer;
      ids.insert(id);
    }
    EXPECT_EQ(empty, e.empty) << e.layer;
    if (e.layer == 1 || e.layer == 3 || e.layer == 4) {
      EXPECT_EQ(ids.size(), e.last - e.first + 1) << e.layer;
    }
  }
  // The given places of layer 0: even indices at (32, 31), odd at (40, 19).
  const MixLayer paper = mix_Layer(0);
  EXPECT_EQ(paper.table.entries[6].id, 7599u);
  EXPECT_EQ(paper.table.entries[7].x, 40);
  EXPECT_EQ(paper.table.entries[7].y, 19);
  EXPECT_EQ(mix_Layer(8).table.entries, nullptr);
}

TEST(MixSize, AppendsAreBoundedAndAMissingArgumentIsReported) {
  LayoutParts parts;
  const MixLayer paper = mix_Layer(0);
  EXPECT_EQ(mix_MakeLayerLayout(MIX_NO_ENTRY, &paper.table, &parts), BMP_OK);
  EXPECT_EQ(mix_MakeLayerLayout(8, &paper.table, &parts), BMP_OK);  // past the table: nothing
  EXPECT_EQ(parts.count, 0u);
  EXPECT_EQ(mix_MakeLayerLayout(0, nullptr, &parts), BMP_ERR_ARGUMENT);
  parts.count = LAYOUT_PARTS_MAX;
  EXPECT_EQ(mix_MakeLayerLayout(0, &paper.table, &parts), BMP_ERR_ARGUMENT);
  EXPECT_EQ(parts.count, LAYOUT_PARTS_MAX);
  EXPECT_EQ(mix_MakeLayerLayoutMix(MixIndices{}, nullptr), BMP_ERR_ARGUMENT);
}

TEST(ManualOrientation, TheListFollowsTheCapabilityAndOnlyListedValuesHaveABitmap) {
  struct Row {
    bool sefLandscape;
    WORD value;
    DWORD id;
  };
  const Row rows[] = {{true, 1, 5648}, {true, 2, 5647}, {false, 1, 5649}, {false, 2, 5650},
                      {false, 3, BMP_NO_BITMAP}, {true, 0, BMP_NO_BITMAP}};
  for (const Row& r : rows)
    EXPECT_EQ(bmp_FindBitmapId(bmp_ManualOrientationList(r.sefLandscape), r.value), r.id) << r.value;
  // Only the low 16 bits of a listed value count.
  const BmpIdPair wide[] = {{0x10002, 77}};
  EXPECT_EQ(bmp_FindBitmapId(BmpIdList{wide, 1}, 2), 77u);
  EXPECT_EQ(bmp_FindBitmapId(BmpIdList{nullptr, 0}, 2), BMP_NO_BITMAP);
}

}  // namespace
