// The painter on any bytes: decoding stops at the first fault, and whatever
// the commands ask (sizes, offsets, colour tables, glyph data) is painted
// within bounds or listed as not painted.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/zekor-render/zekor_paint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZekorPaintOptions options;
  options.dpi = 10;
  ZekorDumpError error;
  zekorPaint_job(
      std::span<const std::uint8_t>(data, size), options, [](ZekorPage&&) { return true; }, &error);
  return 0;
}
