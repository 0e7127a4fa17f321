// Walks every item table: fields inside their blocks, no overlaps except the
// named aliases, every ID of a range present once, counts as laid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/settings/ddm_dmaid.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/settings/iobinlib_config.h"

namespace {

struct ExpectedRange {
  WORD kind;
  WORD first;
  WORD last;
  std::size_t count;
};

constexpr ExpectedRange kRanges[] = {
    {0, 0x0101, 0x012F, 45}, {0, 0x0130, 0x015F, 46},  {0, 0x0160, 0x018F, 47}, {0, 0x0190, 0x01BF, 28},
    {0, 0x01C0, 0x01D3, 20}, {0, 0x0501, 0x0560, 96},  {1, 0x0701, 0x0748, 72}, {2, 0x1001, 0x110F, 79},
    {2, 0x1201, 0x1220, 32}, {2, 0x1401, 0x1454, 74},  {2, 0x1601, 0x2014, 254}, {0, 0x0001, 0x0019, 25},
};

// IDs inside a range that are not settings of this layout.
constexpr DdmIdSpan kGaps[] = {
    {0x0121, 0x0122}, {0x0151, 0x0151}, {0x015B, 0x015B}, {0x017A, 0x017A}, {0x019F, 0x01B2},
    {0x1041, 0x1100}, {0x1402, 0x1402}, {0x1404, 0x1405}, {0x1408, 0x1408}, {0x140D, 0x140D},
    {0x1413, 0x1414}, {0x141F, 0x141F}, {0x1422, 0x1422}, {0x1426, 0x1426}, {0x1617, 0x1700},
    {0x173D, 0x1800}, {0x1897, 0x1900}, {0x190B, 0x2008},
};

bool inGap(WORD id) {
  return std::any_of(std::begin(kGaps), std::end(kGaps),
                     [id](const DdmIdSpan& g) { return id >= g.firstId && id <= g.lastId; });
}

DWORD sizeOf(WORD type) {
  DWORD s = 0;
  dma_GetDataSize(0, type, &s);
  return s;
}

// The bits of its block that an item claims.
struct Claim {
  DWORD byteOffset;
  DWORD bytes;
  DWORD mask;  // for a single 32-bit word claim; 0 means every bit of the bytes
};

std::vector<Claim> claimsOf(const DdmItem& item) {
  const DdmSpecial* s = ddm_FindSpecial(item.id);
  if (s != nullptr && s->kind == DdmSpecialKind::ResolutionPair) {
    return {{item.offset, 2, 0}, {s->mirrorOffset, 2, 0}};
  }
  if (s != nullptr && s->kind == DdmSpecialKind::ByteLane) return {{item.offset, 4, s->mask}};
  if (s != nullptr && s->kind == DdmSpecialKind::AnglePair) return {{item.offset, 4, 0}, {s->mirrorOffset, 4, 0}};
  if (ddm_IsBitFlagId(item.id)) {
    DWORD mask = 0;
    EXPECT_TRUE(dma_GetBitFlagValue(item.id, &mask)) << std::hex << item.id;
    return {{item.offset, 4, mask}};
  }
  if (item.type == DDM_TYPE_STRING || item.type == DDM_TYPE_LOGFONT) return {{item.offset, item.capacity, 0}};
  return {{item.offset, sizeOf(item.type), 0}};
}

const std::set<std::pair<WORD, WORD>> kNamedAliases = {
    {0x0129, 0x012A},                    // two names of one stamp text field
    {0x0135, 0x0137}, {0x0136, 0x0137},  // stamp angle pair over escapement and orientation
    {0x016A, 0x016C}, {0x016B, 0x016C},  // header angle pair
    {0x000E, 0x0014}, {0x000E, 0x0015},  // resolution pair over dmPrintQuality and dmYResolution
};

struct Owner {
  const DdmItem* item;
  WORD kind;
};

bool aliasAllowed(const Owner& a, const Owner& b) {
  const WORD lo = std::min(a.item->id, b.item->id);
  const WORD hi = std::max(a.item->id, b.item->id);
  if (kNamedAliases.count({lo, hi}) != 0) return true;
  // Members of a log-font record lie inside it.
  for (const auto& [rec, mem] : {std::pair{a.item, b.item}, std::pair{b.item, a.item}}) {
    if (rec->type == DDM_TYPE_LOGFONT && mem->offset >= rec->offset &&
        mem->offset + (mem->type == DDM_TYPE_STRING ? mem->capacity : sizeOf(mem->type)) <=
            rec->offset + rec->capacity) {
      return true;
    }
  }
  // A whole 32-bit item at the offset of a flag word is that word.
  for (const auto& [whole, flag] : {std::pair{a.item, b.item}, std::pair{b.item, a.item}}) {
    if (ddm_IsBitFlagId(flag->id) && !ddm_IsBitFlagId(whole->id) && whole->type == DDM_TYPE_DWORD &&
        whole->offset == flag->offset) {
      return true;
    }
  }
  return false;
}

TEST(DdmLayout, RangeTableMatchesLayout) {
  const auto ranges = ddm_Ranges();
  ASSERT_EQ(ranges.size(), std::size(kRanges));
  std::size_t total = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ranges[i].kind, kRanges[i].kind);
    EXPECT_EQ(ranges[i].firstId, kRanges[i].first);
    EXPECT_EQ(ranges[i].lastId, kRanges[i].last);
    EXPECT_EQ(ddm_RangeItems(ranges[i]).size(), kRanges[i].count);
    total += ddm_RangeItems(ranges[i]).size();
  }
  EXPECT_EQ(total, 818u);
  EXPECT_EQ(aId_FuncTbl[std::size(kRanges)].items, nullptr);
}

TEST(DdmLayout, EveryIdOfARangePresentOnce) {
  for (const DdmRange& range : ddm_Ranges()) {
    std::map<WORD, int> seen;
    for (const DdmItem& item : ddm_RangeItems(range)) {
      EXPECT_GE(item.id, range.firstId);
      EXPECT_LE(item.id, range.lastId);
      ++seen[item.id];
    }
    for (DWORD id = range.firstId; id <= range.lastId; ++id) {
      const int expected = inGap(static_cast<WORD>(id)) ? 0 : 1;
      EXPECT_EQ(seen[static_cast<WORD>(id)], expected) << "ID 0x" << std::hex << id;
    }
  }
}

TEST(DdmLayout, TypesCapacitiesAndExposedTypes) {
  int bytesAs16 = 0;
  for (const DdmRange& range : ddm_Ranges()) {
    for (const DdmItem& item : ddm_RangeItems(range)) {
      SCOPED_TRACE(testing::Message() << "ID 0x" << std::hex << item.id);
      EXPECT_NE(sizeOf(item.type), 0u);
      EXPECT_EQ(item.reserved, 0);
      if (item.type == DDM_TYPE_STRING) {
        EXPECT_GE(item.capacity, 2u);
      } else if (item.type == DDM_TYPE_LOGFONT) {
        EXPECT_EQ(item.capacity, DDM_LOGFONT_SIZE);
      } else {
        EXPECT_EQ(item.capacity, 0u);
      }
      if (ddm_IsBitFlagId(item.id)) {
        EXPECT_EQ(item.type, DDM_TYPE_FLAG);
        EXPECT_EQ(item.offset % 4, 0u);
      }
      switch (item.exposedType) {
        case DDM_TYPE_NONE: break;
        case DDM_TYPE_WORD:
          EXPECT_TRUE(item.type == DDM_TYPE_BYTE || item.id == 0x052A || item.id == 0x0534);
          if (item.type == DDM_TYPE_BYTE) ++bytesAs16;
          break;
        case DDM_TYPE_BYTE: EXPECT_TRUE(item.id >= 0x0510 && item.id <= 0x0516); break;
        case DDM_TYPE_DWORD: EXPECT_EQ(item.id, 0x0504); break;
        default: ADD_FAILURE() << "exposed type " << item.exposedType;
      }
    }
  }
  EXPECT_EQ(bytesAs16, 47);
}

TEST(DdmLayout, FieldsInsideBlocksWithoutOverlap) {
  // Owners of every bit of the three blocks.
  std::map<std::pair<WORD, DWORD>, std::vector<Owner>> bitOwners;
  for (const DdmRange& range : ddm_Ranges()) {
    const DWORD blockSize = ddm_BlockSize(range.kind);
    for (const DdmItem& item : ddm_RangeItems(range)) {
      for (const Claim& c : claimsOf(item)) {
        ASSERT_LE(c.byteOffset + c.bytes, blockSize) << "ID 0x" << std::hex << item.id;
        for (DWORD bit = 0; bit < c.bytes * 8; ++bit) {
          if (c.mask != 0 && (c.mask & (DWORD{1} << bit)) == 0) continue;
          bitOwners[{range.kind, c.byteOffset * 8 + bit}].push_back({&item, range.kind});
        }
      }
    }
  }
  std::set<std::pair<WORD, WORD>> reported;
  for (const auto& [where, owners] : bitOwners) {
    for (std::size_t i = 0; i < owners.size(); ++i) {
      for (std::size_t j = i + 1; j < owners.size(); ++j) {
        if (owners[i].item == owners[j].item || aliasAllowed(owners[i], owners[j])) continue;
        if (reported.insert({owners[i].item->id, owners[j].item->id}).second) {
          ADD_FAILURE() << std::hex << "0x" << owners[i].item->id << " overlaps 0x" << owners[j].item->id
                        << " at byte " << std::dec << where.second / 8 << " of kind " << where.first;
        }
      }
    }
  }
}

TEST(DdmLayout, BitFlagMasks) {
  struct MaskTable {
    const DdmBitFlag* rows;
    WORD first;
    std::size_t count;
  };
  for (const MaskTable& t : {MaskTable{DevmodeBitFlagTbl, 0x0501, 96}, MaskTable{OptionTbl, 0x1001, 64},
                             MaskTable{PrinterDataBitFlagTbl, 0x1201, 32}}) {
    std::size_t n = 0;
    for (; t.rows[n].id != 0; ++n) {
      EXPECT_EQ(t.rows[n].id, t.first + n);
      EXPECT_EQ(t.rows[n].mask, DWORD{1} << (n % 32)) << std::hex << t.rows[n].id;
    }
    EXPECT_EQ(n, t.count);
  }
  // Flags of one word: 32 consecutive IDs from the start of their range.
  for (const DdmRange& range : ddm_Ranges()) {
    for (const DdmItem& item : ddm_RangeItems(range)) {
      if (!ddm_IsBitFlagId(item.id)) continue;
      for (const DdmIdSpan& r : DDM_BITFLAG_RANGES) {
        if (item.id < r.firstId || item.id > r.lastId) continue;
        const WORD group = static_cast<WORD>((item.id - r.firstId) / 32);
        const DdmItem* head = nullptr;
        for (const DdmItem& other : ddm_RangeItems(range)) {
          if (other.id == r.firstId + group * 32) head = &other;
        }
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(item.offset, head->offset) << std::hex << item.id;
      }
    }
  }
}

bool isItem(WORD id) {
  for (const DdmRange& range : ddm_Ranges()) {
    for (const DdmItem& item : ddm_RangeItems(range)) {
      if (item.id == id) return true;
    }
  }
  return false;
}

TEST(DdmLayout, PublicIdMap) {
  constexpr std::size_t kCounts[] = {25, 47, 48, 48, 48, 18, 64, 10, 44, 54, 32, 84, 232};
  std::size_t rows = 0, total = 0;
  std::set<WORD> dmaIds;
  for (const DmaIdRange* r = SerchConvertFuncID_Tbl; r->pairs != nullptr; ++r, ++rows) {
    ASSERT_LT(rows, std::size(kCounts));
    std::size_t n = 0;
    WORD previous = 0;
    for (const DmaIdPair* p = r->pairs; p->dmaId != 0; ++p, ++n) {
      EXPECT_GE(p->dmaId, r->firstDmaId);
      EXPECT_LE(p->dmaId, r->lastDmaId);
      EXPECT_GT(p->dmaId, previous);
      previous = p->dmaId;
      EXPECT_TRUE(dmaIds.insert(p->dmaId).second) << std::hex << p->dmaId;
      EXPECT_TRUE(isItem(p->ddmId)) << std::hex << "DMA 0x" << p->dmaId << " -> 0x" << p->ddmId;
    }
    EXPECT_EQ(n, kCounts[rows]) << rows;
    total += n;
  }
  EXPECT_EQ(rows, std::size(kCounts));
  EXPECT_EQ(total, 754u);

  std::size_t old = 0;
  for (const DmaIdPair* p = CnvFnkID_0x5002IDtoCurrentID; p->dmaId != 0; ++p, ++old) {
    EXPECT_EQ(p->dmaId, p->ddmId);
    EXPECT_TRUE((p->dmaId >= 0x01C0 && p->dmaId <= 0x01C2) || (p->dmaId >= 0x0501 && p->dmaId <= 0x0532));
  }
  EXPECT_EQ(old, 53u);
}

TEST(DdmLayout, InputBinConfigIdsAreTrayRecordMembers) {
  std::set<WORD> seen;
  for (const IoBinConfigRow& row : InputBinConfig) {
    for (WORD id : row.ids) {
      EXPECT_TRUE(seen.insert(id).second) << std::hex << id;
      WORD type = 0;
      DWORD offset = 0;
      WORD kind = 0;
      std::vector<BYTE> pd(DDM_PRINTERDATA_SIZE);
      ASSERT_EQ(dma_GetInfo(id, &type, nullptr, nullptr, nullptr, nullptr, pd.data(), nullptr, &offset, &kind), 0);
      EXPECT_EQ(kind, DDM_KIND_PRINTERDATA);
      EXPECT_EQ(type, DDM_TYPE_WORD);
    }
  }
  EXPECT_EQ(seen.size(), 80u);
}

}  // namespace
