// The public ID map over the settings core's pair tables.
#include "settings-libs/dma/dma_ids.h"

#include <array>
#include <iterator>

const DmaIdPair DmaSecureIdPairs[] = {
    {36865, 5159}, {36866, 5160}, {36867, 5161}, {36868, 5175}, {36869, 1858},
    {36870, 5181}, {36871, 5182}, {36872, 5185}, {0, 0},
};
static_assert(std::size(DmaSecureIdPairs) - 1 == std::size(DmaSecureSizeLimits));
static_assert(DMA_SECURE_LAST - DMA_SECURE_FIRST + 1 == std::size(DmaSecureSizeLimits));

namespace {

constexpr std::size_t kCoreRanges = 13;

std::array<DmaPublicRange, kCoreRanges + 1> buildRanges() {
  std::array<DmaPublicRange, kCoreRanges + 1> out{};
  std::size_t n = 0;
  for (const DmaIdRange* r = SerchConvertFuncID_Tbl; r->pairs != nullptr && n < kCoreRanges; ++r) {
    out[n++] = {r->pairs, r->firstDmaId, r->lastDmaId};
  }
  out[n] = {DmaSecureIdPairs, DMA_SECURE_FIRST, DMA_SECURE_LAST};
  return out;
}

const std::array<DmaPublicRange, kCoreRanges + 1>& ranges() {
  static const auto table = buildRanges();
  return table;
}

}  // namespace

std::span<const DmaPublicRange> dmaId_Ranges() { return ranges(); }

WORD dmaId_ToInternal(WORD publicId) {
  if (publicId == 0) return 0;
  for (const DmaPublicRange& range : ranges()) {
    if (publicId < range.first || publicId > range.last) continue;
    for (const DmaIdPair* p = range.pairs; p->dmaId != 0; ++p) {
      if (p->dmaId == publicId) return p->ddmId;
    }
    return 0;
  }
  return 0;
}

WORD dmaId_ToPublic(WORD ddmId) {
  if (ddmId == 0) return 0;
  for (const DmaPublicRange& range : ranges()) {
    for (const DmaIdPair* p = range.pairs; p->dmaId != 0; ++p) {
      if (p->ddmId == ddmId) return p->dmaId;
    }
  }
  return 0;
}

bool dmaId_IsSecureId(WORD publicId, DWORD* limit) {
  if (publicId < DMA_SECURE_FIRST || publicId > DMA_SECURE_LAST) return false;
  if (limit != nullptr) *limit = DmaSecureSizeLimits[publicId - DMA_SECURE_FIRST];
  return true;
}

bool dmaId_IsSecureItem(WORD ddmId, DWORD* limit) {
  for (std::size_t i = 0; DmaSecureIdPairs[i].dmaId != 0; ++i) {
    if (DmaSecureIdPairs[i].ddmId != ddmId) continue;
    if (limit != nullptr) *limit = DmaSecureSizeLimits[i];
    return true;
  }
  return false;
}
