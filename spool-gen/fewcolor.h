// The few-colour record of a page: whether counting is on, how many distinct
// colours were found (up to a limit of at most 15) and which. It is kept as
// the 19 words of a page's colour information (page-control block and the
// page store's page records), little-endian:
//   0 counting on; 4 u16 found; 6 u16 limit; 8 mode; 12 16 colour slots.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

inline constexpr std::size_t FEWCOLOR_WORDS = 19;
inline constexpr std::size_t FEWCOLOR_BYTES = FEWCOLOR_WORDS * 4;
inline constexpr DWORD FEWCOLOR_MAX_LIMIT = 15;

// Results 0 or -1.
int fewColor_init(BYTE record[FEWCOLOR_BYTES], DWORD on, DWORD limit, DWORD mode);
int fewColor_giveup(BYTE record[FEWCOLOR_BYTES]);
int fewColor_countColorsOnPixel(BYTE record[FEWCOLOR_BYTES], DWORD rgb);
int fewColor_margeInfo(BYTE record[FEWCOLOR_BYTES], const BYTE other[FEWCOLOR_BYTES]);
// A page colour argument of 2 becomes found x 16 + 2 while counting is on.
int fewColor_addColorCountBits(const BYTE record[FEWCOLOR_BYTES], BYTE colorArg, BYTE* out);
