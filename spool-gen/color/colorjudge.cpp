// Colour judging.
#include "spool-gen/color/colorjudge.h"

#include <algorithm>
#include <cstddef>
#include <new>

int ColorJudge_InitColorJudgeInfo(DWORD** state) {
  if (state == nullptr) return -1;
  *state = new (std::nothrow) DWORD{0};
  // The nothrow form of new yields null when memory runs out, so the caller gets -2 instead of an
  // exception.
  return *state != nullptr ? 0 : -2;
}

int ColorJudge_DisposeColorJudgeInfo(DWORD** state) {
  if (state == nullptr) return -1;
  // Deleting null does nothing, and the pointer is nulled afterwards, so disposing the same state
  // twice is harmless.
  delete *state;
  *state = nullptr;
  return 0;
}

int _ColoJudge_IsStrictGrayPixel(BYTE b0, BYTE b1, BYTE b2) { return b0 == b1 && b1 == b2 ? 1 : 0; }

int _ColoJudge_IsVagueGrayPixel(BYTE b0, BYTE b1, BYTE b2) {
  if (_ColoJudge_IsStrictGrayPixel(b0, b1, b2)) return 1;
  static constexpr double kTolerance[] = {5, 5, 5, 2};
  const double average = (b0 + b1 + b2) / 3.0;
  // The average is at most 255, so the index is at most 255 / 64 = 3; averages from 192 up get the
  // tolerance 2. For 100, 104, 96 the average is 100 and the range 95 to 105, so the pixel passes.
  const double t = kTolerance[static_cast<int>(average) / 64];
  const BYTE low = std::min({b0, b1, b2}), high = std::max({b0, b1, b2});
  return average - t <= low && average + t >= high ? 1 : 0;
}

DWORD _ColorJudge_JudgeFullColorData(const BYTE* data, DWORD width, DWORD height, DWORD testKind) {
  if (testKind != 1 && testKind != 2) return COLORJUDGE_NOT_JUDGED;
  // Widened before multiplying, so the product is not cut to 32 bits where size_t is wider.
  const std::size_t pixels = std::size_t{width} * height;
  for (std::size_t i = 0; data != nullptr && i < pixels; ++i) {
    const BYTE* p = data + i * 3;
    const int grey =
        testKind == 1 ? _ColoJudge_IsStrictGrayPixel(p[0], p[1], p[2]) : _ColoJudge_IsVagueGrayPixel(p[0], p[1], p[2]);
    if (!grey) return COLORJUDGE_COLOR;
  }
  return testKind == 1 ? COLORJUDGE_GRAY_STRICT : COLORJUDGE_GRAY_VAGUE;
}

int ColorJudge_JudgeObjectColorForGrayH(const DWORD* state, const BYTE* data, DWORD width, DWORD height,
                                        DWORD colorSpace, DWORD bitsPerPixel, int useLast) {
  const DWORD last = state != nullptr ? *state : 0;
  if (useLast && last == COLORJUDGE_COLOR) return 1;
  if (last == COLORJUDGE_GRAY_STRICT) return 2;
  // A last result of vague grey does not prove equal bytes, so it comes here for a fresh strict
  // test.
  if (colorSpace != 4 || bitsPerPixel != 24 || data == nullptr) return -1;
  return _ColorJudge_JudgeFullColorData(data, width, height, 1) == COLORJUDGE_COLOR ? 1 : 2;
}
