/*
 * Matches a tray's loaded size to a paper ID and derives its orientation from the feed direction,
 * working only on the values passed in.
 */
#include "ui-pages/devconfig/adc_tray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Widening before the multiplication keeps large sizes from overflowing a 32-bit LONG.
std::int64_t um(LONG tenthsMm) { return std::int64_t{tenthsMm} * 100; }

bool near(std::int64_t a, std::int64_t b, std::int64_t tolerance) { return std::llabs(a - b) <= tolerance; }

}  // namespace

bool adc_IsUserPaper(WORD id) { return id == 0x0100 || (id >= 0x0106 && id <= 0x0119); }

WORD adc_SearchPaperSizeId(LONG feedUm, LONG crossUm, const std::vector<AdcPaperSize>& binPapers,
                           const std::vector<AdcPaperSize>& userSizes, const AdcBinRange& range, WORD* shortSide,
                           WORD* longSide) {
  if (shortSide != nullptr) *shortSide = 0;
  if (longSide != nullptr) *longSide = 0;
  if (feedUm < 0 || crossUm < 0) return ADC_PAPER_NONE;
  // Sorting the sides makes the match independent of feed direction: 297000 x 210000 is compared
  // as 210000 x 297000. Listed papers therefore need their shorter side as width.
  const std::int64_t s = std::min(feedUm, crossUm), l = std::max(feedUm, crossUm);
  const LONG s10 = static_cast<LONG>(s / 100), l10 = static_cast<LONG>(l / 100);
  if (shortSide != nullptr) *shortSide = static_cast<WORD>(std::min<LONG>(s10, 0xFFFF));
  if (longSide != nullptr) *longSide = static_cast<WORD>(std::min<LONG>(l10, 0xFFFF));
  // The exact pass covers the whole list first, so a merely near paper listed earlier cannot win.
  for (const AdcPaperSize& p : binPapers)
    if (!adc_IsUserPaper(p.id) && um(p.width) == s && um(p.length) == l) return p.id;
  for (const AdcPaperSize& p : binPapers)
    if (!adc_IsUserPaper(p.id) && near(um(p.width), s, ADC_NEAR_UM) && near(um(p.length), l, ADC_NEAR_UM)) return p.id;
  for (const AdcPaperSize& p : userSizes)
    if (near(um(p.width), s, ADC_NEAR_UM) && near(um(p.length), l, ADC_NEAR_UM)) return p.id;
  // The range is checked in whole 0.1 mm, rounded down: 215950 counts as 2159.
  if (range.present && s10 >= range.minWidth && s10 <= range.maxWidth && l10 >= range.minLength &&
      l10 <= range.maxLength)
    return ADC_PAPER_USER_SIZE;
  return ADC_PAPER_NONE;
}

WORD adc_TrayOrientation(DWORD direction, LONG feedUm, LONG crossUm, bool signBit) {
  // The sign bit reverses the comparison; equal sides give 2 either way.
  if (direction == 1) {
    if (!signBit) return feedUm <= crossUm ? 2 : 1;
    return feedUm >= crossUm ? 2 : 1;
  }
  return (direction == 2 && !signBit) || (direction == 3 && signBit) ? 2 : 1;
}
