#include "render-user/glyphmem.h"

#include <iterator>

namespace {

using Blocks = std::list<UmGlyphBlock>;
using Index = std::unordered_multimap<std::uint64_t, Blocks::iterator>;

std::uint64_t local_packed(const UmGlyphKey& key)
{
  return std::uint64_t{key.glyph} | std::uint64_t{key.font} << 16 | std::uint64_t{key.form} << 32;
}

void local_unindex(Index* index, Blocks::iterator it)
{
  if (!index || it->key.free()) return;
  auto [at, end] = index->equal_range(local_packed(it->key));
  for (; at != end; ++at) {
    if (at->second == it) {
      index->erase(at);
      return;
    }
  }
}

// A block's key changes; the index (none for a copy the walk runs on) follows.
void local_setKey(Index* index, Blocks::iterator it, const UmGlyphKey& key)
{
  local_unindex(index, it);
  it->key = key;
  if (index && !key.free()) index->emplace(local_packed(key), it);
}

void local_reindex(UmGlyphMemory* memory)
{
  memory->index.clear();
  for (auto it = memory->blocks.begin(); it != memory->blocks.end(); ++it)
    if (!it->key.free()) memory->index.emplace(local_packed(it->key), it);
}

// The size an allocation takes, rounded up to 64.
std::uint64_t local_rounded(std::uint32_t size)
{
  return (std::uint64_t{size ? size : 1} + UM_GLYPH_UNIT - 1) / UM_GLYPH_UNIT * UM_GLYPH_UNIT;
}

// The walk of an allocation; it changes the list it is given.
bool local_alloc(Blocks& blocks, Index* index, std::uint32_t total, std::uint32_t size, const UmGlyphKey& key,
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
      local_setKey(index, it, key);
      blocks.splice(blocks.begin(), blocks, it);
    } else {
      UmGlyphBlock taken{it->offset + it->size - n, n, {}};
      it->size -= n;
      local_setKey(index, it, {});
      blocks.splice(blocks.end(), blocks, it);
      blocks.push_front(taken);
      local_setKey(index, blocks.begin(), key);
    }
    *offset = blocks.front().offset;
    return true;
  }

  // No block is large enough: grow the least recently used block by its
  // neighbours until it is.
  auto last = std::prev(blocks.end());
  local_setKey(index, last, {});
  while (last->size < n) {
    bool joined = false;
    for (auto it = last; it != blocks.begin();) {
      --it;
      if (it->offset + it->size == last->offset || last->offset + last->size == it->offset) {
        last->offset = it->offset < last->offset ? it->offset : last->offset;
        last->size += it->size;
        local_unindex(index, it);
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
  local_setKey(index, last, key);
  blocks.splice(blocks.begin(), blocks, last);
  *offset = blocks.front().offset;
  return true;
}

}  // namespace

UmGlyphMemory::UmGlyphMemory(const UmGlyphMemory& other) : size(other.size), blocks(other.blocks)
{
  local_reindex(this);
}

UmGlyphMemory& UmGlyphMemory::operator=(const UmGlyphMemory& other)
{
  if (this != &other) {
    size = other.size;
    blocks = other.blocks;
    local_reindex(this);
  }
  return *this;
}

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
  memory->index.clear();
  if (memory->size) memory->blocks.push_back({0, memory->size, {}});
}

bool kvt_findGlyph(UmGlyphMemory* memory, const UmGlyphKey& key, std::uint32_t* offset)
{
  if (!memory || key.free()) return false;
  auto [at, end] = memory->index.equal_range(local_packed(key));
  if (at == end) return false;
  auto it = at->second;
  if (std::next(at) != end) {
    // Held twice: the more recent one.
    for (it = memory->blocks.begin(); !(it->key == key); ++it) {
    }
  }
  memory->blocks.splice(memory->blocks.begin(), memory->blocks, it);
  if (offset) *offset = it->offset;
  return true;
}

bool kvt_allocGlyph(UmGlyphMemory* memory, std::uint32_t size, const UmGlyphKey& key, std::uint32_t* offset)
{
  if (!memory || !offset) return false;
  // A failed walk may already have merged blocks; the memory keeps them.
  return local_alloc(memory->blocks, &memory->index, memory->size, size, key, offset);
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
  return local_alloc(copy, nullptr, memory.size, size, {}, offset);
}

std::vector<UmGlyphBlock> glyphMemory_blocks(const UmGlyphMemory& memory)
{
  return {memory.blocks.begin(), memory.blocks.end()};
}
