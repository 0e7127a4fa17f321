// QJCL header tables from an application's device context: a block the parser
// accepts must let every header and value be read inside the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/escape/pesc_qjcl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PescQjclBlock block;
  if (pesc_QjclParse({data, size}, &block) != PescQjclError::Ok) return 0;
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < block.count; ++i) {
    const auto header = pesc_QjclHeader(block, i);
    if (header.data() < data || header.data() + header.size() > data + size) std::abort();
    for (std::uint8_t b : header) sum += b;
    sum += pesc_QjclValue(block, i);
  }
  std::vector<PescQjclEntry> entries;
  for (std::uint32_t i = 0; i < block.count && i < 64; ++i) entries.push_back({pesc_QjclHeader(block, i), pesc_QjclValue(block, i)});
  std::vector<std::uint8_t> again;
  if (!pesc_QjclBuild(entries, &again)) std::abort();
  PescQjclBlock reparsed;
  if (pesc_QjclParse(again, &reparsed) != PescQjclError::Ok) std::abort();
  return static_cast<int>(sum & 0);
}
