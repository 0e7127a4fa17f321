// The model of the printer's character memory: which downloaded glyphs it
// holds and where a new one goes. A doubly linked list of blocks in use order
// covers the memory without overlap; walking from the least-recently-used end
// a new glyph takes the first empty block of its rounded size, else the end
// part of the first larger block, else the least recent block merged with its
// neighbours until the span is large enough. Nothing is sent from here.
#pragma once

#include "platform/base/wintypes.h"

// Result codes.
inline constexpr WORD FTS_OK = 0;
inline constexpr WORD FTS_NOCACHE = 1;
inline constexpr WORD FTS_NOMEM = 2;
inline constexpr WORD FTS_NOROOM = 4;  // also: no cache to release
inline constexpr WORD FTS_NOTFOUND = 5;

struct FtsBlock {
  DWORD address;
  DWORD size;  // a multiple of 64
  WORD font;   // low 16 bits of the realized font's identity
  WORD ch;     // the UTF-16 character
  BYTE kind;   // 17 outline, 33 bitmap, 0 empty
  FtsBlock* moreRecent;
  FtsBlock* lessRecent;
};

struct FtsIndex;  // the held glyphs by key, for the lookup

struct FtsCache {
  DWORD total;      // the memory's size, a multiple of 64
  FtsBlock* mru;    // most recently used
  FtsBlock* lru;    // least recently used
  FtsIndex* index;  // every block of a kind other than 0, by its keys
};

// A cache of size bytes (rounded down to 64) holding one empty block.
WORD fts_init(FtsCache** cache, DWORD size);
WORD fts_release(FtsCache* cache);
// The address of a held glyph (it becomes the most recent): FTS_OK, FTS_NOTFOUND or FTS_NOCACHE.
WORD fts_get_char(FtsCache* cache, WORD ch, WORD font, BYTE kind, DWORD* address);
// commit 0: where a glyph of size bytes would go; commit 1: place it there
// and record its keys. FTS_NOROOM for a size at or above the memory's.
WORD fts_regist_char(FtsCache* cache, WORD ch, WORD font, BYTE kind, DWORD* address, DWORD size, int commit);
// Blocks in use order, most recent first (for tests).
DWORD fts_block_count(const FtsCache* cache);
