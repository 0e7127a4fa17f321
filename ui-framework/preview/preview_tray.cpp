/*
 * Holds the fixed tray table behind the printer picture's tooltips, and stateless helpers that
 * look up a tray's bit, place its rectangle and bound its text.
 */
#include "ui-framework/preview/preview_tray.h"

namespace {

// Bits skip 0x400, so a bit can't be derived from textSlot: slot 10 has 0x800. Tray 11 also takes
// its two setting IDs from different values.
constexpr TrayToolTipInfo kTrays[] = {
    {1, 0x1, 4609, 4609, 0},        {3, 0x2, 4610, 4610, 1},        {2, 0x4, 4611, 4611, 2},
    {257, 0x8, 4612, 4612, 3},      {261, 0x10, 4614, 4614, 4},     {262, 0x20, 4615, 4615, 5},
    {11, 0x40, 4616, 4097, 6},      {265, 0x80, 4617, 4617, 7},     {266, 0x100, 4618, 4618, 8},
    {267, 0x200, 4619, 4619, 9},    {4, 0x800, 4613, 4613, 10},     {272, 0x1000, 4621, 4621, 11},
    {271, 0x2000, 4622, 4621, 12},
};
static_assert(sizeof kTrays / sizeof kTrays[0] == TRAY_TOOLTIP_COUNT);

WORD U16At(const BYTE* p, std::size_t field) {
  // Fields count from 1 and are little-endian: field 13 is bytes 24 and 25.
  const BYTE* f = p + 2 * (field - 1);
  return static_cast<WORD>(f[0] | f[1] << 8);
}

}  // namespace

const TrayToolTipInfo* bmp_TrayToolTipList(std::size_t* count) {
  if (count != nullptr) *count = TRAY_TOOLTIP_COUNT;
  return kTrays;
}

DWORD bmp_TrayPresenceBit(WORD trayId) {
  if (trayId == 271 || trayId == 272) return 0;
  for (const TrayToolTipInfo& t : kTrays)
    if (t.trayId == trayId) return t.bit;
  return 0;
}

std::optional<RECT> bmp_TrayRectFromRecord(const BYTE* record, std::size_t size, LONG pictureLeft, LONG pictureTop) {
  constexpr std::size_t kLastField = 22;
  // Field 22 ends at byte 44, so a shorter record is refused before any read.
  if (record == nullptr || size < 2 * kLastField) return std::nullopt;
  RECT r;
  r.left = U16At(record, 13) + pictureLeft;
  r.top = U16At(record, 14) + pictureTop;
  r.right = U16At(record, 21) + pictureLeft;
  r.bottom = U16At(record, 22) + pictureTop;
  return r;
}

void bmp_TrayCopyText(WCHAR (&slot)[TRAY_TOOLTIP_TEXT_MAX + 1], const WCHAR* text) {
  std::size_t n = 0;
  if (text != nullptr)
    for (; n < TRAY_TOOLTIP_TEXT_MAX && text[n] != 0; ++n) slot[n] = text[n];
  // n is at most 127 here, the slot's last element; null text leaves an empty string.
  slot[n] = 0;
}
