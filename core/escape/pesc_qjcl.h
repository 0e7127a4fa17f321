// The QJCL header table's escape block (ESC_SetJCLHeader): a 16-byte head
// {u32 count, u32 entry size S, u32 entries field, u32 values field}, count
// entries of S bytes {u32 length L, L bytes of job header}, then count u32
// values (what the header builder answered for each header's BKTP command).
// The two u32 fields are an address on the sender's side; this build writes
// the entries' and values' offsets there and readers never use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/escape/pesc_codes.h"

enum class PescQjclError { Ok, Short, Size, EntrySize, Length };

struct PescQjclBlock {
  std::span<const std::uint8_t> bytes;  // the whole block, as received
  std::uint32_t count = 0;
  std::uint32_t entrySize = 0;
};

// Checks a received block: the head is there, its size is exactly
// 16 + count x (S + 4) (computed in 64 bits), S holds at least the length
// field when there are entries, and every L <= S - 4. On success `out`
// views `data`; on failure `out` is left as it was.
PescQjclError pesc_QjclParse(std::span<const std::uint8_t> data, PescQjclBlock* out);

// Entry i's job header (L bytes) and value; i < count of a parsed block.
std::span<const std::uint8_t> pesc_QjclHeader(const PescQjclBlock& block, std::uint32_t i);
std::uint32_t pesc_QjclValue(const PescQjclBlock& block, std::uint32_t i);

struct PescQjclEntry {
  std::span<const std::uint8_t> header;
  std::uint32_t value;
};

// Builds a block from headers and values; S = the longest header + 4 (4 with
// no entries). False when the block would not fit its 32-bit fields.
bool pesc_QjclBuild(std::span<const PescQjclEntry> entries, std::vector<std::uint8_t>* out);
