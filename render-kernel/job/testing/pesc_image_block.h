// A direct image block for tests of escape 4210 in either renderer: the
// description at 36, the bitmap header (16 x 8, 24 bits, JPEG) at 68 and the
// piece's bytes at 108. Header only.
#pragma once

#include <cstring>
#include <vector>

#include "platform/base/byteorder.h"
#include "platform/base/wintypes.h"

inline std::vector<BYTE> pescTest_DirectPiece(DWORD total, DWORD offset, const std::vector<BYTE>& piece, WORD number) {
  std::vector<BYTE> b(108 + piece.size(), 0);
  le_put32(b.data(), static_cast<DWORD>(b.size()));
  le_put32(b.data() + 4, 36);
  le_put32(b.data() + 8, total);
  le_put32(b.data() + 12, offset);
  le_put32(b.data() + 16, static_cast<DWORD>(piece.size()));
  le_put16(b.data() + 20, number);
  BYTE* d = b.data() + 36;
  le_put16(d + 16, 16);
  le_put16(d + 18, 8);
  le_put32(d + 20, 108);
  le_put32(d + 24, 68);
  le_put32(d + 28, 0xCC0020);
  BYTE* h = b.data() + 68;
  le_put32(h, 40);
  le_put32(h + 4, 16);
  le_put32(h + 8, 8);
  le_put16(h + 12, 1);
  le_put16(h + 14, 24);
  le_put32(h + 16, 4);  // JPEG
  std::memcpy(b.data() + 108, piece.data(), piece.size());
  return b;
}
