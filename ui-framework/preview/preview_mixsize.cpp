/*
 * Turns eight settings into a list of bitmap parts for the mixed-size picture, and looks up the
 * manual-tray bitmap. The settings are packed into slots, reduced to a key of nine small numbers,
 * and combined into five table indices, which eight layers use to append at most one part each.
 * The steps must run in that order, and layer order is drawing order. The tables are constants
 * built at compile time, so the functions share no changing state.
 */
#include "ui-framework/preview/preview_mixsize.h"

#include <array>

#include "ui-framework/preview/preview_draw.h"

const MixSettingSlot kMixSettingSlots[8] = {
    {7, MIX_SLOT_ORIENTATION, 0},   {328, MIX_SLOT_ORIENTATION, 2}, {8, MIX_SLOT_PAPER, 0},
    {342, MIX_SLOT_342, 0},         {343, MIX_SLOT_343, 0},         {437, MIX_SLOT_ROTATION, 0},
    {1329, MIX_SLOT_1329, 0},       {445, MIX_SLOT_PUNCH_VARIANT, 0},
};

WORD mix_GetDDMValue(MixReader read, void* context, MixSettings* out) {
  if (read == nullptr || out == nullptr) return BMP_ERR_ARGUMENT;
  *out = MixSettings{};
  // The slots were cleared first, so a setting narrower than its slot leaves zeros above it and
  // the whole slot can be compared later. After a failure the slots read so far stay filled.
  for (const MixSettingSlot& s : kMixSettingSlots) {
    // The orientation pair shares slot 0: two bytes each; the others the whole slot.
    const std::size_t room = s.slot == MIX_SLOT_ORIENTATION ? 2 : 4;
    auto* at = reinterpret_cast<BYTE*>(&out->slot[s.slot]) + s.offset;
    if (read(context, s.id, at, room) != 0) return BMP_ERR_SETTING;
  }
  return BMP_OK;
}

namespace {

// Both sizes of a pair share a group, so papers 8 and 9 give 0. A paper outside the four groups
// has no entry, which later leaves out the layers that use index 1.
constexpr WORD PaperGroup(WORD paper) {
  switch (paper) {
    case 8: case 9: return 0;
    case 12: case 13: return 1;
    case 3: case 1: return 2;
    case 257: case 258: case 282: case 283: return 3;
    default: return MIX_NO_ENTRY;
  }
}

// The smaller size of each pair is 0; the larger one and any other size 1.
constexpr WORD LargerOfPair(WORD paper) {
  return paper == 9 || paper == 13 || paper == 1 || paper == 258 || paper == 283 ? 0 : 1;
}

}  // namespace

WORD mix_GetSearchKey(const MixSettings& s, MixKey* out) {
  if (out == nullptr) return BMP_ERR_ARGUMENT;
  const WORD orientation = static_cast<WORD>(s.slot[MIX_SLOT_ORIENTATION] & 0xFFFF);
  const WORD ddm328 = static_cast<WORD>(s.slot[MIX_SLOT_ORIENTATION] >> 16);
  const WORD paper = static_cast<WORD>(s.slot[MIX_SLOT_PAPER] & 0xFFFF);
  MixKey k;
  k.k[0] = s.slot[MIX_SLOT_1329] != 0 ? 1 : 0;
  k.k[1] = PaperGroup(paper);
  k.k[2] = LargerOfPair(paper);
  // k4 and k5 swap their sources with the size: at k2 = 1, k4 comes from setting 328 and k5 from
  // the orientation; at k2 = 0 it is the other way round. k3 always follows the orientation, but
  // its sense flips. With orientation 1, paper 8 gives k3 = 1 and paper 9 gives k3 = 0.
  if (k.k[2] == 1) {
    k.k[3] = orientation == 1 ? 1 : 0;
    k.k[5] = orientation == 1 ? 0 : 1;
    k.k[4] = ddm328 == 1 ? 0 : 1;
  } else {
    k.k[3] = k.k[4] = orientation == 1 ? 0 : 1;
    k.k[5] = ddm328 == 1 ? 0 : 1;
  }
  const DWORD rotation = s.slot[MIX_SLOT_ROTATION];
  // Values outside the known ones become 0 here and below, which keeps every index inside its
  // table.
  k.k[6] = rotation >= 1 && rotation <= 3 ? static_cast<WORD>(rotation) : 0;
  const DWORD d342 = s.slot[MIX_SLOT_342];
  k.k[7] = d342 == 1 || d342 == 2 ? static_cast<WORD>(d342) : 0;
  if (s.slot[MIX_SLOT_343] == 0) {
    k.k[8] = 0;
  } else {
    // The key does not follow the setting's own order: variant 2 becomes 2 and variant 1 becomes
    // 3, matching the column order of the punch table.
    switch (s.slot[MIX_SLOT_PUNCH_VARIANT]) {
      case 0: k.k[8] = 1; break;
      case 2: k.k[8] = 2; break;
      case 1: k.k[8] = 3; break;
      default: k.k[8] = 0; break;
    }
  }
  *out = k;
  return BMP_OK;
}

WORD mix_GetSearchIndex(const MixKey& key, MixIndices* out) {
  if (out == nullptr) return BMP_ERR_ARGUMENT;
  const auto& k = key.k;
  MixIndices x;
  // Each index is a mixed-radix number, where a factor is the count of values of the next digit.
  // The largest are 7, 255, 11 and 15 for indices 0, 1, 3 and 4, one less than the sizes of their
  // tables.
  x.i[0] = static_cast<WORD>((k[0] * 2 + k[2]) * 2 + k[3]);
  x.i[1] = k[1] == MIX_NO_ENTRY ? MIX_NO_ENTRY
                                : static_cast<WORD>(((((k[0] * 4 + k[1]) * 2 + k[2]) * 2 + k[4]) * 2 + k[5]) * 4 + k[6]);
  // The corner table has a single entry, so this index is either 0 or no entry.
  x.i[2] = k[0] == 1 && k[2] == 1 && k[5] == 1 ? 0 : MIX_NO_ENTRY;
  x.i[3] = static_cast<WORD>((k[2] * 2 + k[3]) * 3 + k[7]);
  x.i[4] = static_cast<WORD>((k[2] * 2 + k[3]) * 4 + k[8]);
  *out = x;
  return BMP_OK;
}

namespace {

constexpr BYTE kSrc = 3;  // every mixed-size bitmap comes from the resource file

constexpr std::array<LayoutPart, 8> kMixPaper{{{7597, 32, 31, kSrc}, {7598, 40, 19, kSrc}, {7599, 32, 31, kSrc},
                                               {7600, 40, 19, kSrc}, {7601, 32, 31, kSrc}, {7602, 40, 19, kSrc},
                                               {7599, 32, 31, kSrc}, {7600, 40, 19, kSrc}}};
constexpr std::array<LayoutPart, 8> kMixPaper2{{{7599, 27, 26, kSrc}, {7600, 35, 14, kSrc}, {7683, 27, 26, kSrc},
                                                {7684, 35, 14, kSrc}, {7599, 27, 26, kSrc}, {7600, 35, 14, kSrc},
                                                {7685, 27, 14, kSrc}, {7686, 23, 14, kSrc}}};
constexpr std::array<LayoutPart, 1> kMixCorner{{{7719, 52, 39, kSrc}}};
// Rows of three by k7, one row for each pair of k2 and k3. The first column has ID 0, so k7 = 0
// adds no staple.
constexpr std::array<LayoutPart, 12> kMixStaple{{{0, 0, 0, kSrc}, {7505, 29, 28, kSrc}, {7504, 29, 42, kSrc},
                                                 {0, 0, 0, kSrc}, {7505, 37, 16, kSrc}, {7506, 51, 16, kSrc},
                                                 {0, 0, 0, kSrc}, {7505, 30, 29, kSrc}, {7504, 32, 42, kSrc},
                                                 {0, 0, 0, kSrc}, {7505, 38, 17, kSrc}, {7506, 51, 19, kSrc}}};
// Rows of four by k8, again one per k2 and k3, with an empty first column for no punching.
constexpr std::array<LayoutPart, 16> kMixPunch{{{0, 0, 0, kSrc}, {7518, 30, 53, kSrc}, {7522, 30, 36, kSrc},
                                                {7520, 30, 36, kSrc}, {0, 0, 0, kSrc}, {7523, 62, 17, kSrc},
                                                {7527, 45, 17, kSrc}, {7525, 45, 17, kSrc}, {0, 0, 0, kSrc},
                                                {7518, 34, 53, kSrc}, {7522, 34, 36, kSrc}, {7520, 34, 36, kSrc},
                                                {0, 0, 0, kSrc}, {7523, 62, 21, kSrc}, {7527, 45, 21, kSrc},
                                                {7525, 45, 21, kSrc}}};

// The three tables indexed by i1 = ((((k0 x 4 + k1) x 2 + k2) x 2 + k4) x 2 + k5) x 4 + k6,
// given by their ID ranges only (see README): the smaller sheet of a mixed
// job (k0 = 1, k2 = 0) is drawn by layer 3, every other sheet by layer 1.
constexpr bool SmallerOfMixed(std::size_t i) { return i / 128 == 1 && (i / 16) % 2 == 0; }

constexpr std::array<LayoutPart, 256> MakeMixPage() {
  std::array<LayoutPart, 256> t{};
  // Counts only the filled entries, so the IDs run on across the gaps and repeat after 80: entry
  // 127 has n = 127, and entry 144, the next one filled, has n = 128 and gets 7603 + 48 = 7651.
  DWORD n = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    if (SmallerOfMixed(i)) continue;  // 64 empty entries
    t[i] = {7603 + n % 80, 36, 24, kSrc};
    ++n;
  }
  return t;
}
constexpr std::array<LayoutPart, 256> MakeMixSmallPage() {
  std::array<LayoutPart, 256> t{};
  for (std::size_t i = 0; i < 256; ++i) {
    if (!SmallerOfMixed(i)) continue;  // 192 empty entries
    // Takes the digits back out of the index. k6 is left out, so four rotations share one bitmap:
    // index 132 has k1 = 0, k4 = 0 and k5 = 1, which gives 7688.
    const std::size_t k1 = (i / 32) % 4, k4 = (i / 8) % 2, k5 = (i / 4) % 2;
    t[i] = {7687 + static_cast<DWORD>((k1 * 2 + k4) * 2 + k5), 28, 30, kSrc};
  }
  return t;
}
constexpr std::array<LayoutPart, 256> MakeMixEdge() {
  std::array<LayoutPart, 256> t{};
  // Every entry is filled; the IDs start again at 7605 from entry 114.
  for (std::size_t i = 0; i < 256; ++i) t[i] = {7605 + static_cast<DWORD>(i % 114), 44, 34, kSrc};
  return t;
}
constexpr auto kMixPage = MakeMixPage();
constexpr auto kMixSmallPage = MakeMixSmallPage();
constexpr auto kMixEdge = MakeMixEdge();

template <std::size_t N>
constexpr LayoutTable T(const std::array<LayoutPart, N>& a) {
  return {a.data(), N};
}

}  // namespace

// Layers 1 and 3 share index 1 but fill opposite entries, so just one of them adds a part for any
// index in range. A layer past the last gets a null table, which mix_MakeLayerLayout answers with
// an argument error.
MixLayer mix_Layer(std::size_t layer) {
  switch (layer) {
    case 0: return {T(kMixPaper), 0};
    case 1: return {T(kMixPage), 1};
    case 2: return {T(kMixPaper2), 0};
    case 3: return {T(kMixSmallPage), 1};
    case 4: return {T(kMixEdge), 1};
    case 5: return {T(kMixCorner), 2};
    case 6: return {T(kMixStaple), 3};
    case 7: return {T(kMixPunch), 4};
    default: return {{nullptr, 0}, 0};
  }
}

WORD mix_MakeLayerLayout(WORD index, const LayoutTable* table, LayoutParts* parts) {
  if (table == nullptr || table->entries == nullptr || parts == nullptr) return BMP_ERR_ARGUMENT;
  if (index == MIX_NO_ENTRY || index >= table->count) return BMP_OK;
  const LayoutPart& p = table->entries[index];
  if (p.id == 0) return BMP_OK;
  // Checked only once there is something to add, so a full list is no error for an empty entry.
  if (parts->count >= LAYOUT_PARTS_MAX) return BMP_ERR_ARGUMENT;
  parts->part[parts->count++] = p;
  return BMP_OK;
}

WORD mix_MakeLayerLayoutMix(const MixIndices& indices, LayoutParts* parts) {
  if (parts == nullptr) return BMP_ERR_ARGUMENT;
  WORD result = BMP_OK;
  for (std::size_t layer = 0; layer < MIX_LAYER_COUNT; ++layer) {
    const MixLayer l = mix_Layer(layer);
    const WORD r = mix_MakeLayerLayout(indices.i[l.index], &l.table, parts);
    if (r != BMP_OK) result = r;
  }
  return result;
}

// Parts are added after those already in the list, so the caller sets the count first. Example:
// paper 9 with 1329, 342, orientation and 328 all 1, the rest 0, gives indices 4, 128, none, 1 and
// 0, and so the IDs 7601, 7599, 7687, 7619 and 7505.
WORD mix_MakeParts(const MixSettings& settings, LayoutParts* parts) {
  MixKey key;
  MixIndices indices;
  WORD r = mix_GetSearchKey(settings, &key);
  if (r == BMP_OK) r = mix_GetSearchIndex(key, &indices);
  if (r == BMP_OK) r = mix_MakeLayerLayoutMix(indices, parts);
  return r;
}

namespace {
constexpr BmpIdPair kManualSefLand[] = {{1, 5648}, {2, 5647}};
constexpr BmpIdPair kManualSefPort[] = {{1, 5649}, {2, 5650}};
}  // namespace

BmpIdList bmp_ManualOrientationList(bool sefLandscape) {
  // The counts are written out and must follow the arrays if a pair is added.
  return sefLandscape ? BmpIdList{kManualSefLand, 2} : BmpIdList{kManualSefPort, 2};
}

// Only the low half of the stored value is compared, so a stored 0x00010002 would match 2. With
// duplicates the earlier entry wins.
DWORD bmp_FindBitmapId(const BmpIdList& list, WORD value) {
  if (list.entries == nullptr) return BMP_NO_BITMAP;
  for (std::size_t i = 0; i < list.count; ++i)
    if (static_cast<WORD>(list.entries[i].value & 0xFFFF) == value) return list.entries[i].bitmapId;
  return BMP_NO_BITMAP;
}
