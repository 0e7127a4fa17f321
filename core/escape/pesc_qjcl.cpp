/*
 * Reads and writes the QJCL header table as one flat byte block. The parser checks the whole block
 * once and leaves a view with its count and entry size. The two accessors then work out positions
 * from that view without checking again, so they need a block the parser accepted, an index below
 * its count and bytes that are still alive. The builder lays out the same form from separate
 * headers and values.
 */
#include "core/escape/pesc_qjcl.h"

#include <cstring>
#include <limits>

#include "platform/base/byteorder.h"

PescQjclError pesc_QjclParse(std::span<const std::uint8_t> data, PescQjclBlock* out) {
  if (data.size() < PESC_QJCL_HEAD_SIZE) return PescQjclError::Short;
  const std::uint32_t count = le_get32(data.data());
  const std::uint32_t entrySize = le_get32(data.data() + 4);
  // Each entry costs S bytes plus 4 for its value: count 3 and S 10 need 3 x 14 = 42 bytes after
  // the head.
  const std::uint64_t body = static_cast<std::uint64_t>(count) * (static_cast<std::uint64_t>(entrySize) + 4);
  if (body != data.size() - PESC_QJCL_HEAD_SIZE) return PescQjclError::Size;
  // Has to come before the loop: entrySize - 4 is unsigned and would wrap for a smaller S, letting
  // huge lengths through.
  if (count != 0 && entrySize < 4) return PescQjclError::EntrySize;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = le_get32(data.data() + PESC_QJCL_HEAD_SIZE + static_cast<std::size_t>(i) * entrySize);
    if (length > entrySize - 4) return PescQjclError::Length;
  }
  out->bytes = data;
  out->count = count;
  out->entrySize = entrySize;
  return PescQjclError::Ok;
}

std::span<const std::uint8_t> pesc_QjclHeader(const PescQjclBlock& block, std::uint32_t i) {
  const std::size_t at = PESC_QJCL_HEAD_SIZE + static_cast<std::size_t>(i) * block.entrySize;
  return block.bytes.subspan(at + 4, le_get32(block.bytes.data() + at));
}

std::uint32_t pesc_QjclValue(const PescQjclBlock& block, std::uint32_t i) {
  // The values' place is computed from count and S; the head's offset field is not consulted.
  const std::size_t values = PESC_QJCL_HEAD_SIZE + static_cast<std::size_t>(block.count) * block.entrySize;
  return le_get32(block.bytes.data() + values + static_cast<std::size_t>(i) * 4);
}

bool pesc_QjclBuild(std::span<const PescQjclEntry> entries, std::vector<std::uint8_t>* out) {
  std::uint64_t longest = 0;
  for (const PescQjclEntry& e : entries)
    if (e.header.size() > longest) longest = e.header.size();
  const std::uint64_t entrySize = longest + 4;
  const std::uint64_t total = PESC_QJCL_HEAD_SIZE + entries.size() * (entrySize + 4);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Refused before anything is allocated, and out is untouched on false.
  if (entries.size() > kMax || entrySize > kMax || total > kMax) return false;
  // The zero fill pads each header shorter than the longest.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(total), 0);
  const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
  const std::uint64_t valuesAt = PESC_QJCL_HEAD_SIZE + count * entrySize;
  le_put32(block.data(), count);
  le_put32(block.data() + 4, static_cast<std::uint32_t>(entrySize));
  le_put32(block.data() + 8, PESC_QJCL_HEAD_SIZE);
  le_put32(block.data() + 12, static_cast<std::uint32_t>(valuesAt));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* entry = block.data() + PESC_QJCL_HEAD_SIZE + i * entrySize;
    le_put32(entry, static_cast<std::uint32_t>(entries[i].header.size()));
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!entries[i].header.empty()) std::memcpy(entry + 4, entries[i].header.data(), entries[i].header.size());
    le_put32(block.data() + valuesAt + i * 4, entries[i].value);
  }
  *out = std::move(block);
  return true;
}
