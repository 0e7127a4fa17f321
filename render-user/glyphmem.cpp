#include "render-user/glyphmem.h"

#include <iterator>

namespace {

using Blocks = std::list<UmGlyphBlock>;

// The size an allocation takes, rounded up to 64.
std::uint64_t local_rounded(std::uint32_t size)
{
  return (std::uint64_t{size ? size : 1} + UM_GLYPH_UNIT - 1) / UM_GLYPH_UNIT * UM_GLYPH_UNIT;
}

// The walk of an allocation; it changes the list it is given.
bool local_alloc(Blocks& blocks, std::uint32_t total, std::uint32_t size, const UmGlyphKey& key,
                 std::uint32_t* offset)
{
  const std::uint64_t rounded = local_rounded(size);
  if (rounded >= total || blocks.empty()) return false;
  const auto n = static_cast<std::uint32_t>(rounded);

  // The first block large enough, from the least recently used end.
  for (auto it = blocks.end(); it != blocks.begin();) {
    --it;
    if (it->size < n) continue;
    if (it->size == n) {
      it->key = key;
      blocks.splice(blocks.begin(), blocks, it);
    } else {
      UmGlyphBlock taken{it->offset + it->size - n, n, key};
      it->size -= n;
      it->key = {};
      blocks.splice(blocks.end(), blocks, it);
      blocks.push_front(taken);
    }
    *offset = blocks.front().offset;
    return true;
  }

  // No block is large enough: grow the least recently used block by its
  // neighbours until it is.
  auto last = std::prev(blocks.end());
  last->key = {};
  while (last->size < n) {
    bool joined = false;
    for (auto it = last; it != blocks.begin();) {
      --it;
      if (it->offset + it->size == last->offset || last->offset + last->size == it->offset) {
        last->offset = it->offset < last->offset ? it->offset : last->offset;
        last->size += it->size;
        blocks.erase(it);
        joined = true;
        break;
      }
    }
    if (!joined) return false;
  }
  if (last->size > n) {
    UmGlyphBlock rest{last->offset + n, last->size - n, {}};
    last->size = n;
    blocks.push_back(rest);
  }
  last->key = key;
  blocks.splice(blocks.begin(), blocks, last);
  *offset = blocks.front().offset;
  return true;
}

}  // namespace

UmGlyphMemory glyphMemory_make(std::uint32_t bytes)
{
  UmGlyphMemory m;
  m.size = bytes / UM_GLYPH_UNIT * UM_GLYPH_UNIT;
  glyphMemory_reset(&m);
  return m;
}

void glyphMemory_reset(UmGlyphMemory* memory)
{
  if (!memory) return;
  memory->blocks.clear();
  if (memory->size) memory->blocks.push_back({0, memory->size, {}});
}

bool kvt_findGlyph(UmGlyphMemory* memory, const UmGlyphKey& key, std::uint32_t* offset)
{
  if (!memory || key.free()) return false;
  for (auto it = memory->blocks.begin(); it != memory->blocks.end(); ++it) {
    if (it->key == key) {
      memory->blocks.splice(memory->blocks.begin(), memory->blocks, it);
      if (offset) *offset = it->offset;
      return true;
    }
  }
  return false;
}

bool kvt_allocGlyph(UmGlyphMemory* memory, std::uint32_t size, const UmGlyphKey& key, std::uint32_t* offset)
{
  if (!memory || !offset) return false;
  // A failed walk may already have merged blocks; the memory keeps them.
  return local_alloc(memory->blocks, memory->size, size, key, offset);
}

bool kvt_peekGlyph(const UmGlyphMemory& memory, std::uint32_t size, std::uint32_t* offset)
{
  if (!offset) return false;
  const std::uint64_t rounded = local_rounded(size);
  if (rounded >= memory.size || memory.blocks.empty()) return false;
  // One block large enough, the usual case, gives the offset without a copy
  // of the list: its end part, or all of it when it fits exactly.
  for (auto it = memory.blocks.rbegin(); it != memory.blocks.rend(); ++it) {
    if (it->size < rounded) continue;
    *offset = it->size == rounded ? it->offset : it->offset + it->size - static_cast<std::uint32_t>(rounded);
    return true;
  }
  // Blocks to be merged: the walk runs on a copy.
  Blocks copy = memory.blocks;
  return local_alloc(copy, memory.size, size, {}, offset);
}

std::vector<UmGlyphBlock> glyphMemory_blocks(const UmGlyphMemory& memory)
{
  return {memory.blocks.begin(), memory.blocks.end()};
}
