// The printer's glyph memory as the user-mode renderer keeps it: S bytes
// (the configured size rounded down to 64) described by blocks in
// most-recently-used order, each free or holding one downloaded glyph keyed
// by (glyph number, font number, form). An allocation takes the first block
// large enough from the least recently used end, evicting what it holds, and
// merges neighbours into the least recently used block when no single block
// is large enough.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// Forms of a downloaded glyph (the third key).
inline constexpr std::uint8_t UM_GLYPH_OUTLINE = 17;
inline constexpr std::uint8_t UM_GLYPH_BITMAP = 33;
inline constexpr std::uint32_t UM_GLYPH_UNIT = 64;

struct UmGlyphKey {
  std::uint16_t glyph = 0;
  std::uint16_t font = 0;
  std::uint8_t form = 0;
  bool free() const { return glyph == 0 && font == 0 && form == 0; }
  bool operator==(const UmGlyphKey&) const = default;
};

struct UmGlyphBlock {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;  // a multiple of 64
  UmGlyphKey key;
};

struct UmGlyphMemory {
  std::uint32_t size = 0;  // S
  std::list<UmGlyphBlock> blocks;  // front: most recently used
  // The blocks holding a glyph, by key, for the lookup (a key held twice
  // keeps both; the lookup takes the more recent, as the walk does).
  std::unordered_multimap<std::uint64_t, std::list<UmGlyphBlock>::iterator> index;

  UmGlyphMemory() = default;
  UmGlyphMemory(UmGlyphMemory&&) = default;
  UmGlyphMemory& operator=(UmGlyphMemory&&) = default;
  // A copy indexes its own blocks.
  UmGlyphMemory(const UmGlyphMemory& other);
  UmGlyphMemory& operator=(const UmGlyphMemory& other);
};

// A memory of bytes rounded down to 64, one free block; size 0 when below 64.
UmGlyphMemory glyphMemory_make(std::uint32_t bytes);
// Every glyph forgotten: one free block again.
void glyphMemory_reset(UmGlyphMemory* memory);

// A glyph held: true with its offset, its block moved to the front.
bool kvt_findGlyph(UmGlyphMemory* memory, const UmGlyphKey& key, std::uint32_t* offset);
// Reserves size bytes (rounded up to 64) for key and gives the offset; false
// when the size reaches S or no run of neighbours is large enough.
bool kvt_allocGlyph(UmGlyphMemory* memory, std::uint32_t size, const UmGlyphKey& key, std::uint32_t* offset);
// The offset kvt_allocGlyph would give for size, without changing anything.
bool kvt_peekGlyph(const UmGlyphMemory& memory, std::uint32_t size, std::uint32_t* offset);

// The blocks front to back (for tests and the trace).
std::vector<UmGlyphBlock> glyphMemory_blocks(const UmGlyphMemory& memory);
