/*
 * Validates a settings information block by its sizes and offsets alone, without judging IDs,
 * types or overlaps.
 */
#include "settings-libs/ddmif/ddmif_image.h"

#include <cstring>

bool ddmInfo_Check(const BYTE* block, std::size_t size) {
  if (block == nullptr || size < sizeof(DdmInfoHead)) return false;
  DdmInfoHead head;
  std::memcpy(&head, block, sizeof head);
  // Summed in 64 bits, so a huge count cannot wrap round to a matching size.
  const unsigned long long expected = 8ull + 12ull * head.count + head.dataSize;
  if (expected != size) return false;
  for (DWORD i = 0; i < head.count; ++i) {
    DdmInfoEntry e;
    std::memcpy(&e, block + sizeof head + 12 * std::size_t{i}, sizeof e);
    // Subtracting after the first test cannot wrap, whereas offset plus size could.
    if (e.offset > head.dataSize || e.size > head.dataSize - e.offset) return false;
  }
  return true;
}
