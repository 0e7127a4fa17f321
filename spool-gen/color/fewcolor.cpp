// Few-colour counting.
#include "spool-gen/color/fewcolor.h"

#include <cstdint>

namespace {

// Serves as the white test, as the mask for the three colour bytes and as the filler of unused
// slots.
constexpr DWORD kWhite = 0xFFFFFF;

DWORD local_Rgb(const BYTE* p) { return (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2]; }

// The colour of palette entry i, or false when there is none.
bool local_Entry(const BYTE* palette, DWORD entries, BOOL rgb, DWORD i, DWORD* color) {
  // On false *color stays unset, so callers must stop before using it.
  if (palette == nullptr || i >= entries) return false;
  *color = rgb ? local_Rgb(palette + std::size_t{i} * 3) : DWORD{palette[i]} * 0x010101;
  return true;
}

}  // namespace

int fewColor_init(FewColorInfo* info, DWORD on, WORD limit, DWORD mode) {
  // The cap also keeps the report in one byte: 15 x 16 + 2 = 242.
  if (info == nullptr || limit > FEWCOLOR_MAX_LIMIT) return -1;
  info->on = on ? 1 : 0;
  info->found = 0;
  info->limit = limit;
  info->mode = mode;
  for (DWORD& c : info->colors) c = kWhite;
  return 0;
}

int fewColor_giveup(FewColorInfo* info) {
  if (info == nullptr) return -1;
  info->on = 0;
  return 0;
}

int fewColor_countColorsOnPixel(FewColorInfo* info, DWORD color) {
  if (info == nullptr) return -1;
  if (info->on == 0) return 0;
  // Drops the top byte, so 0xFF123456 and 0x123456 count as one colour.
  color &= kWhite;
  switch (info->mode) {
    case FEWCOLOR_SKIP_WHITE:
      if (color == kWhite) return 0;
      break;
    case FEWCOLOR_ALL: break;
    case FEWCOLOR_GREY_AS_BLACK:
      // White has three equal bytes too, so it must be skipped before the grey test turns it into
      // black.
      if (color == kWhite) return 0;
      if ((color >> 16) == ((color >> 8) & 0xFF) && (color >> 16) == (color & 0xFF)) color = 0;
      break;
    default: return -1;
  }
  if (info->found > info->limit) return 0;
  for (WORD i = 0; i < info->found && i < FEWCOLOR_SLOTS; ++i)
    if (info->colors[i] == color) return 0;
  ++info->found;
  // Passing the limit leaves found at limit + 1 and stores nothing: with limit 3, a fourth colour
  // makes found 4 and leaves colors[3] white. fewColor_margeInfo relies on this to tell such a
  // record.
  if (info->found > info->limit) {
    info->on = 0;
  } else {
    info->colors[info->found - 1] = color;
  }
  return 0;
}

int fewColor_countColorsInDIB(FewColorInfo* info, const BYTE* data, DWORD width, DWORD lines, DWORD bitsPerPixel,
                              BOOL rgbPalette, const BYTE* palette, DWORD entries) {
  if (info == nullptr || data == nullptr) return -1;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return -1;
  const std::size_t lineBytes = (std::size_t{width} * bitsPerPixel + 7) / 8;
  int result = 0;
  for (DWORD y = 0; y < lines && info->on != 0; ++y) {
    const BYTE* line = data + y * lineBytes;
    if (bitsPerPixel == 1) {
      // Both entries seen: nothing more in this line.
      bool seen[2] = {false, false};
      // A 1-bit line has at most two colours, so each index is looked up once. The flags restart
      // on each line, and repeats are dropped as duplicates by fewColor_countColorsOnPixel.
      for (DWORD x = 0; x < width && !(seen[0] && seen[1]); ++x) {
        const DWORD index = (line[x / 8] >> (7 - x % 8)) & 1;
        if (seen[index]) continue;
        seen[index] = true;
        DWORD color;
        if (!local_Entry(palette, entries, rgbPalette, index, &color)) return -1;
        // OR keeps a -1 once it appears, so an unknown mode is reported at the end of the scan.
        result |= fewColor_countColorsOnPixel(info, color);
      }
      continue;
    }
    for (DWORD x = 0; x < width && info->on != 0; ++x) {
      DWORD color;
      if (bitsPerPixel == 24) {
        color = local_Rgb(line + std::size_t{x} * 3);
      } else {
        // At 4 bits an even x takes the high nibble and an odd x the low one: byte 0x21 gives
        // index 2, then 1.
        const DWORD index = bitsPerPixel == 8 ? line[x] : (line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
        // Colours counted before the bad index stay in the record.
        if (!local_Entry(palette, entries, rgbPalette, index, &color)) return -1;
      }
      result |= fewColor_countColorsOnPixel(info, color);
    }
  }
  return result;
}

int fewColor_margeInfo(FewColorInfo* info, const FewColorInfo* other) {
  if (info == nullptr || other == nullptr) return -1;
  // A record that passed its limit holds `limit` colours.
  const WORD stored = other->found > other->limit ? other->limit : other->found;
  int result = 0;
  // The receiving record's own mode, limit and switch apply, while the other's switch is not
  // looked at. With 2 already in info, merging 1 and 2 adds only 1, so found becomes 2.
  for (WORD i = 0; i < stored && i < FEWCOLOR_SLOTS; ++i) result |= fewColor_countColorsOnPixel(info, other->colors[i]);
  return result;
}

int fewColor_addColorCountBits(const FewColorInfo* info, BYTE pageColor, BYTE* out) {
  if (info == nullptr || out == nullptr) return -1;
  *out = pageColor == 2 && info->on != 0 ? static_cast<BYTE>(info->found * 16 + 2) : pageColor;
  return 0;
}
