// Compares two pictures of a page, pixel by pixel, for the tests that hold
// zekor-render's picture of a printed page against MuPDF's picture of the
// same page.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZekorPicture {
  int width = 0;
  int height = 0;
  const std::uint8_t* rgb = nullptr;  // width x height pixels, 3 bytes each, top row first
};

struct ZekorComparison {
  long long compared = 0;   // pixels of the area both pictures cover (from their top left corners)
  long long differing = 0;  // of those, pixels that differ beyond the tolerance
  double share = 0;         // differing / compared; 1 when nothing could be compared
};

// A pixel of a differs when no pixel of b within slack pixels of it (in
// both directions) is within tolerance in every channel, so that edges
// placed a pixel apart by two rasterizers do not count.
ZekorComparison zekorCompare(const ZekorPicture& a, const ZekorPicture& b, int tolerance, int slack);
