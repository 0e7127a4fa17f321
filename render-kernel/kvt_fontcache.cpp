// The model of the printer's character memory.
#include "render-kernel/kvt_fontcache.h"

#include "core/kvtstream/kvt_text.h"
#include "platform/engine/engine.h"

#include <cstdint>
#include <iterator>
#include <new>
#include <unordered_map>

// A glyph's keys in one word; a key held twice (registered again without a
// lookup) keeps both blocks, the lookup takes the more recent as the walk did.
struct FtsIndex {
  std::unordered_multimap<std::uint64_t, FtsBlock*> blocks;
};

namespace {
constexpr ULONG kTag = 0x7374666B;  // "kfts"

FtsBlock* fts_new_data() { return static_cast<FtsBlock*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(FtsBlock), kTag)); }
void fts_free_data(FtsBlock* b) { EngFreeMem(b); }

void local_Unlink(FtsCache* c, FtsBlock* b) {
  if (b->moreRecent) b->moreRecent->lessRecent = b->lessRecent; else c->mru = b->lessRecent;
  if (b->lessRecent) b->lessRecent->moreRecent = b->moreRecent; else c->lru = b->moreRecent;
  b->moreRecent = b->lessRecent = nullptr;
}

void local_PushMru(FtsCache* c, FtsBlock* b) {
  b->moreRecent = nullptr;
  b->lessRecent = c->mru;
  if (c->mru) c->mru->moreRecent = b; else c->lru = b;
  c->mru = b;
}

std::uint64_t local_Key(WORD ch, WORD font, BYTE kind) {
  return std::uint64_t{ch} | std::uint64_t{font} << 16 | std::uint64_t{kind} << 32;
}

void local_Unindex(FtsCache* c, FtsBlock* b) {
  if (b->kind == 0) return;
  auto [at, end] = c->index->blocks.equal_range(local_Key(b->ch, b->font, b->kind));
  for (; at != end; ++at) {
    if (at->second == b) {
      c->index->blocks.erase(at);
      return;
    }
  }
}

void local_SetKeys(FtsCache* c, FtsBlock* b, WORD ch, WORD font, BYTE kind) {
  local_Unindex(c, b);
  b->font = font;
  b->ch = ch;
  b->kind = kind;
  if (kind != 0) c->index->blocks.emplace(local_Key(ch, font, kind), b);
}

void local_Clear(FtsCache* c, FtsBlock* b) { local_SetKeys(c, b, 0, 0, 0); }

DWORD local_Round(DWORD size) {
  return static_cast<DWORD>((static_cast<ULONGLONG>(size) + KVT_CHARMEM_UNIT - 1) / KVT_CHARMEM_UNIT *
                            KVT_CHARMEM_UNIT);
}

// A block adjacent to [start, end): one that begins at end or ends at start.
FtsBlock* local_Neighbour(FtsCache* c, DWORD start, DWORD end) {
  for (FtsBlock* b = c->lru; b; b = b->moreRecent) {
    if (b->address == end || b->address + b->size == start) return b;
  }
  return nullptr;
}

// Where a glyph of r bytes goes; with commit, the memory is rearranged and
// the block that will hold it is given back.
WORD local_Place(FtsCache* c, DWORD r, bool commit, DWORD* address, FtsBlock** holder) {
  // An empty block of the exact size first; a glyph's own block of that size
  // is reused only as the least recent one (the merge below starts there).
  for (FtsBlock* b = c->lru; b; b = b->moreRecent) {
    if (b->size == r && b->kind == 0) {
      *address = b->address;
      if (commit) *holder = b;
      return FTS_OK;
    }
  }
  for (FtsBlock* b = c->lru; b; b = b->moreRecent) {
    if (b->size > r) {
      *address = b->address + b->size - r;
      if (commit) {
        FtsBlock* n = fts_new_data();
        if (n == nullptr) return FTS_NOMEM;
        n->address = *address;
        n->size = r;
        b->size -= r;
        local_Clear(c, b);  // part of its memory is overwritten
        local_PushMru(c, n);
        *holder = n;
      }
      return FTS_OK;
    }
  }
  // Merge neighbours of the least-recently-used block until the span is large enough.
  FtsBlock* first = c->lru;
  if (first == nullptr) return FTS_NOROOM;
  DWORD start = first->address, end = first->address + first->size;
  if (!commit) {
    // The same walk without changing the list: absorbed blocks lie inside the span and never match again.
    while (end - start < r) {
      FtsBlock* nb = local_Neighbour(c, start, end);
      if (nb == nullptr) return FTS_NOROOM;
      if (nb->address == end) end += nb->size; else start = nb->address;
    }
    *address = end - r;
    return FTS_OK;
  }
  while (end - start < r) {
    FtsBlock* nb = local_Neighbour(c, start, end);
    if (nb == nullptr || nb == first) return FTS_NOROOM;
    if (nb->address == end) end += nb->size; else start = nb->address;
    local_Unindex(c, nb);
    local_Unlink(c, nb);
    fts_free_data(nb);
  }
  first->address = start;
  first->size = end - start;
  local_Clear(c, first);
  *address = end - r;
  if (first->size == r) {
    *holder = first;
    return FTS_OK;
  }
  FtsBlock* n = fts_new_data();
  if (n == nullptr) return FTS_NOMEM;
  n->address = end - r;
  n->size = r;
  first->size -= r;
  local_PushMru(c, n);
  *holder = n;
  return FTS_OK;
}
}  // namespace

WORD fts_init(FtsCache** cache, DWORD size) {
  if (cache == nullptr) return FTS_NOMEM;
  *cache = nullptr;
  auto* c = static_cast<FtsCache*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(FtsCache), kTag));
  if (c == nullptr) return FTS_NOMEM;
  FtsBlock* b = fts_new_data();
  if (b == nullptr) {
    EngFreeMem(c);
    return FTS_NOMEM;
  }
  c->index = new (std::nothrow) FtsIndex;
  if (c->index == nullptr) {
    fts_free_data(b);
    EngFreeMem(c);
    return FTS_NOMEM;
  }
  c->total = size / KVT_CHARMEM_UNIT * KVT_CHARMEM_UNIT;
  b->size = c->total;
  local_PushMru(c, b);
  *cache = c;
  return FTS_OK;
}

WORD fts_release(FtsCache* cache) {
  if (cache == nullptr) return FTS_NOROOM;
  for (FtsBlock* b = cache->mru; b;) {
    FtsBlock* next = b->lessRecent;
    fts_free_data(b);
    b = next;
  }
  delete cache->index;
  EngFreeMem(cache);
  return FTS_OK;
}

WORD fts_get_char(FtsCache* cache, WORD ch, WORD font, BYTE kind, DWORD* address) {
  if (cache == nullptr) return FTS_NOCACHE;
  if (kind == 0) return FTS_NOTFOUND;
  auto [at, end] = cache->index->blocks.equal_range(local_Key(ch, font, kind));
  if (at == end) return FTS_NOTFOUND;
  FtsBlock* b = at->second;
  if (std::next(at) != end) {
    // Held twice: the more recent one.
    for (b = cache->mru; b; b = b->lessRecent)
      if (b->ch == ch && b->font == font && b->kind == kind) break;
  }
  local_Unlink(cache, b);
  local_PushMru(cache, b);
  if (address) *address = b->address;
  return FTS_OK;
}

WORD fts_regist_char(FtsCache* cache, WORD ch, WORD font, BYTE kind, DWORD* address, DWORD size, int commit) {
  if (cache == nullptr) return FTS_NOROOM;
  const DWORD r = local_Round(size == 0 ? 1 : size);
  if (r >= cache->total || r == 0) return FTS_NOROOM;
  DWORD at = 0;
  FtsBlock* holder = nullptr;
  const WORD result = local_Place(cache, r, commit != 0, &at, &holder);
  if (result != FTS_OK) return result;
  if (commit) {
    local_Unlink(cache, holder);
    local_PushMru(cache, holder);
    local_SetKeys(cache, holder, ch, font, kind);
    at = holder->address;
  }
  if (address) *address = at;
  return FTS_OK;
}

DWORD fts_block_count(const FtsCache* cache) {
  DWORD n = 0;
  for (const FtsBlock* b = cache ? cache->mru : nullptr; b; b = b->lessRecent) ++n;
  return n;
}
