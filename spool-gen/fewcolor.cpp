#include "spool-gen/fewcolor.h"

#include <cstring>

#include "platform/base/byteorder.h"

namespace {

constexpr std::size_t kOn = 0, kFound = 4, kLimit = 6, kMode = 8, kSlots = 12;
constexpr DWORD kSlotCount = 16;

}  // namespace

int fewColor_init(BYTE record[FEWCOLOR_BYTES], DWORD on, DWORD limit, DWORD mode)
{
  if (!record || limit > FEWCOLOR_MAX_LIMIT) return -1;
  std::memset(record, 0, FEWCOLOR_BYTES);
  le_put32(record + kOn, on ? 1 : 0);
  le_put16(record + kLimit, static_cast<std::uint16_t>(limit));
  le_put32(record + kMode, mode);
  for (DWORD i = 0; i < kSlotCount; ++i) le_put32(record + kSlots + 4 * i, 0xFFFFFF);
  return 0;
}

int fewColor_giveup(BYTE record[FEWCOLOR_BYTES])
{
  if (!record) return -1;
  le_put32(record + kOn, 0);
  return 0;
}

int fewColor_countColorsOnPixel(BYTE record[FEWCOLOR_BYTES], DWORD rgb)
{
  if (!record) return -1;
  if (le_get32(record + kOn) == 0) return 0;
  rgb &= 0xFFFFFF;
  const DWORD mode = le_get32(record + kMode);
  if (mode == 0 || mode == 2) {
    if (rgb == 0xFFFFFF) return 0;
    const DWORD r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (mode == 2 && r == g && g == b) rgb = 0;
  } else if (mode != 1) {
    return -1;
  }
  const DWORD limit = le_get16(record + kLimit);
  DWORD found = le_get16(record + kFound);
  if (found > limit) return 0;
  for (DWORD i = 0; i < found && i < kSlotCount; ++i)
    if (le_get32(record + kSlots + 4 * i) == rgb) return 0;
  ++found;
  le_put16(record + kFound, static_cast<std::uint16_t>(found));
  if (found > limit || found > kSlotCount) {
    le_put32(record + kOn, 0);
    return 0;
  }
  le_put32(record + kSlots + 4 * (found - 1), rgb);
  return 0;
}

int fewColor_margeInfo(BYTE record[FEWCOLOR_BYTES], const BYTE other[FEWCOLOR_BYTES])
{
  if (!record || !other) return -1;
  // Colours the other page could not count any more make the merge uncounted too.
  if (le_get32(other + kOn) == 0) return fewColor_giveup(record);
  const DWORD found = le_get16(other + kFound);
  int result = 0;
  for (DWORD i = 0; i < found && i < kSlotCount; ++i)
    result |= fewColor_countColorsOnPixel(record, le_get32(other + kSlots + 4 * i));
  return result;
}

int fewColor_addColorCountBits(const BYTE record[FEWCOLOR_BYTES], BYTE colorArg, BYTE* out)
{
  if (!record || !out) return -1;
  *out = colorArg;
  if (colorArg == 2 && le_get32(record + kOn) != 0)
    *out = static_cast<BYTE>(le_get16(record + kFound) * 16 + 2);
  return 0;
}
