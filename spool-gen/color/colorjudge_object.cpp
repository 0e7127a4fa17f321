// Colour judging of objects.
#include "spool-gen/color/colorjudge_object.h"

#include <cstddef>

#include "spool-gen/color/colorjudge.h"

namespace {

int local_IsGrey(const BYTE* p, DWORD testKind) {
  return testKind == 1 ? _ColoJudge_IsStrictGrayPixel(p[0], p[1], p[2]) : _ColoJudge_IsVagueGrayPixel(p[0], p[1], p[2]);
}

}  // namespace

DWORD _ColorJudge_JudgeIndexColorData(const BYTE* data, DWORD width, DWORD height, const BYTE* palette, DWORD entries,
                                      DWORD bitsPerPixel, DWORD testKind) {
  if ((bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) || (testKind != 1 && testKind != 2) ||
      palette == nullptr || data == nullptr) {
    return COLORJUDGE_NOT_JUDGED;
  }
  const DWORD grey = testKind == 1 ? COLORJUDGE_GRAY_STRICT : COLORJUDGE_GRAY_VAGUE;
  bool allGrey = true;
  // The palette alone can settle the answer: if no entry is coloured, no pixel can be, and the
  // pixel data is left unread. One coloured entry is not enough for colour, since no pixel may use
  // it.
  for (DWORD i = 0; i < entries && allGrey; ++i) allGrey = local_IsGrey(palette + std::size_t{i} * 3, testKind) != 0;
  if (allGrey) return grey;
  // Lines start on whole bytes: nine pixels at 1 bit take (9 + 7) / 8 = 2 bytes.
  const std::size_t lineBytes = (std::size_t{width} * bitsPerPixel + 7) / 8;
  const DWORD mask = (1u << bitsPerPixel) - 1;
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* line = data + y * lineBytes;
    for (DWORD x = 0; x < width; ++x) {
      const std::size_t bit = std::size_t{x} * bitsPerPixel;
      // Shifts the pixel's bits down to the lowest place. At 4 bits, pixel 0 shifts by 4 and pixel
      // 1 by 0; at 1 bit, pixel 9 is bit 1 of byte 1 and shifts by 8 - 1 - 1 = 6.
      const DWORD index = (line[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & mask;
      // Checked before the palette is read. Pixels are taken in order, so a coloured pixel ahead
      // of a bad index still gives colour.
      if (index >= entries) return COLORJUDGE_NOT_JUDGED;
      if (!local_IsGrey(palette + std::size_t{index} * 3, testKind)) return COLORJUDGE_COLOR;
    }
  }
  return grey;
}

int ColorJudge_JudgeObjectColor(DWORD* state, FewColorInfo* fewColor, const ColorJudgePage* page, const BYTE* data,
                                DWORD width, DWORD height, const BYTE* palette, DWORD paletteEntries, DWORD colorSpace,
                                DWORD bitsPerPixel) {
  if (state == nullptr) return -1;
  *state = COLORJUDGE_NOT_JUDGED;
  // The state already holds "not judged" here, so no return from this point on can leave an
  // earlier object's result in it.
  if (page == nullptr || fewColor == nullptr || data == nullptr) return -1;
  if (page->isFixedAutoColorMode(page->job)) return 0;
  const DWORD kind = page->isFixedVagueAutoColor(page->job) ? 1 : 2;
  DWORD result = COLORJUDGE_NOT_JUDGED;
  const bool full = colorSpace == 4 && bitsPerPixel == 24;
  if (full) {
    result = _ColorJudge_JudgeFullColorData(data, width, height, kind);
  } else if (colorSpace == 11 && (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8) && palette) {
    result = _ColorJudge_JudgeIndexColorData(data, width, height, palette, paletteEntries, bitsPerPixel, kind);
  }
  if (result == COLORJUDGE_NOT_JUDGED) return -1;
  *state = result;
  // The state is stored before the page is marked, so a refused mark returns -1 with the state
  // reading colour. Grey results never call the mark.
  if (result == COLORJUDGE_COLOR && page->setColorModeToColor(page->job) != 0) return -1;
  // Counting runs for grey objects too, but is skipped when off, so its own errors cannot fail the
  // record then.
  if (fewColor->on != 0 && fewColor_countColorsInDIB(fewColor, data, width, height, full ? 24 : bitsPerPixel, TRUE,
                                                     palette, paletteEntries) != 0) {
    return -1;
  }
  return 0;
}
