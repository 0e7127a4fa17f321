// Few-colour counting of a page: the distinct colours found, up to a limit of
// at most 15, so that the page header can announce a page of few colours.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr WORD FEWCOLOR_MAX_LIMIT = 15;
inline constexpr int FEWCOLOR_SLOTS = 16;

// Modes.
inline constexpr DWORD FEWCOLOR_SKIP_WHITE = 0;
inline constexpr DWORD FEWCOLOR_ALL = 1;
inline constexpr DWORD FEWCOLOR_GREY_AS_BLACK = 2;  // white skipped, every grey counted as black

// The record as the page control block carries it (76 bytes from its word 3).
struct FewColorInfo {
  DWORD on;    // counting on (1) or off (0)
  WORD found;  // colours found
  WORD limit;  // at most 15
  DWORD mode;
  DWORD colors[FEWCOLOR_SLOTS];  // 0xRRGGBB, the first stored byte highest; 0xFFFFFF when unused
};
static_assert(sizeof(FewColorInfo) == 76);

// Counting on or off with a limit and mode, no colour found; -1 for a limit over 15 or a null record.
int fewColor_init(FewColorInfo* info, DWORD on, WORD limit, DWORD mode);
// Counting off; -1 for a null record.
int fewColor_giveup(FewColorInfo* info);
// One colour: skipped while counting is off, by the mode, once the number
// found is over the limit, or when already found; else counted, and counting
// switches off when the number passes the limit. -1 for an unknown mode.
int fewColor_countColorsOnPixel(FewColorInfo* info, DWORD color);
// Every pixel of `lines` lines of `width` pixels (lines of (width x bits + 7)
// / 8 bytes, most significant bits first) at 1, 4, 8 or 24 bits, stopping as
// soon as counting is off. Indexed pixels take their palette entry: three
// bytes with rgbPalette set, else one grey byte v counted as v x 0x010101.
// -1 for another depth, a missing palette or an index past its `entries`.
int fewColor_countColorsInDIB(FewColorInfo* info, const BYTE* data, DWORD width, DWORD lines, DWORD bitsPerPixel,
                              BOOL rgbPalette, const BYTE* palette, DWORD entries);
// Counts every colour the other record found into this one.
int fewColor_margeInfo(FewColorInfo* info, const FewColorInfo* other);
// A page colour argument of 2 becomes found x 16 + 2 while counting is on;
// any other passes unchanged.
int fewColor_addColorCountBits(const FewColorInfo* info, BYTE pageColor, BYTE* out);
