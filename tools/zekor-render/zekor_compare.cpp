/*
 * Counts the pixels of the area two pictures share that have no close match in the other picture.
 * A pixel is tried at its own place first and, if that fails, in the square of slack pixels around
 * it.
 */
#include "tools/zekor-render/zekor_compare.h"

#include <algorithm>
#include <cstdlib>

namespace {
bool close(const std::uint8_t* p, const std::uint8_t* q, int tolerance) {
  return std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance && std::abs(p[2] - q[2]) <= tolerance;
}
}  // namespace

ZekorComparison zekorCompare(const ZekorPicture& a, const ZekorPicture& b, int tolerance, int slack) {
  ZekorComparison r;
  const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
  // Leaving here also keeps the division at the end from being 0 / 0.
  if (w <= 0 || h <= 0 || !a.rgb || !b.rgb) {
    r.share = 1;
    return r;
  }
  auto at = [](const ZekorPicture& p, int x, int y) { return p.rgb + (static_cast<std::size_t>(y) * p.width + x) * 3; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* pa = at(a, x, y);
      bool same = close(pa, at(b, x, y), tolerance);
      // Both loops end at the first match; slack 1 looks at up to 9 places.
      for (int dy = -slack; !same && dy <= slack; ++dy) {
        for (int dx = -slack; !same && dx <= slack; ++dx) {
          const int bx = x + dx, by = y + dy;
          if (bx >= 0 && by >= 0 && bx < w && by < h) same = close(pa, at(b, bx, by), tolerance);
        }
      }
      ++r.compared;
      if (!same) ++r.differing;
    }
  }
  r.share = static_cast<double>(r.differing) / static_cast<double>(r.compared);
  return r;
}
