// The colour-mode picture: the bitmap for the colour settings, from tables
// of pairs {key, bitmap ID} ended by the ID -3.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

inline constexpr DWORD BMP_NO_BITMAP = static_cast<DWORD>(-3);

struct BmpSearchPair {
  DWORD key;
  DWORD bitmapId;
};

// The colour-mode key: settings 270 (0 and 3 automatic, 1 black and white,
// 2 colour), 271, 390 and 293.
struct GraphicsKey {
  WORD colorMode = 0;
  WORD ddm271 = 0;
  WORD ddm390 = 0;
  WORD ddm293 = 0;
};

// The first pair whose key matches, else -3.
DWORD local_SearchBmpTbl(const BmpSearchPair* table, DWORD key);

DWORD local_SearchGrayTbl(const GraphicsKey& key);
DWORD local_SearchColorTbl(const GraphicsKey& key);
DWORD local_SearchColorTbl_ACCT(const GraphicsKey& key);
DWORD local_SearchColorTbl_NonACCT(const GraphicsKey& key);
// colourListed: the sheet's items of 270 include colour (2).
DWORD local_SearchAutoTbl(const GraphicsKey& key, bool colourListed);
DWORD local_SearchAutoTbl_ACCT(const GraphicsKey& key);
DWORD local_SearchAutoTbl_NonACCT(const GraphicsKey& key);

// The picture's bitmap by colour mode: -3 when none matches or the mode is unknown.
DWORD bmp_GraphicsBitmapId(const GraphicsKey& key, bool colourListed);
