// Test-only decoder of the VEKA line code, written independently of the
// encoder (bit-by-bit prefix trees, explicit bounds) so that round trips
// catch mistakes in either direction.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct VekaDecoded {
  bool ok = false;
  std::string error;                           // why decoding stopped, when !ok
  std::vector<std::vector<std::uint8_t>> lines;  // packed pixels: width x 1, 3 or 4 bytes
  unsigned tableSwitches = 0;
};

// Decodes a whole stream (up to and including the end code and its padding)
// for lines of `width` pixels at 8, 24 or 32 bits per pixel. Bytes left after
// the end code, a stream that stops early or a line left incomplete are
// errors.
VekaDecoded vekaDecode(std::span<const std::uint8_t> stream, unsigned width, unsigned bitsPerPixel);
