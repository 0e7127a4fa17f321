/*
 * Rebuilds bitmap rows from one of two byte codes, reading the code through a single position that
 * runs on across rows. A row is either the finished row above with patches laid over it, or a
 * sequence of literals and repeats that must fill it exactly. Bounds are checked before bytes are
 * copied, and a failure leaves the partly decoded rows in the output.
 */
#include "thunk-libs/testing/qzcmp_decode.h"

#include <algorithm>
#include <cstddef>

bool qzcmpDecode(std::span<const std::uint8_t> coded, std::uint32_t kind, std::uint32_t bytesPerLine,
                 std::uint32_t lines, std::vector<std::uint8_t>* rows, std::size_t* used)
{
  if (!rows || (kind != 1 && kind != 2)) return false;
  rows->assign(static_cast<std::size_t>(bytesPerLine) * lines, 0);
  std::size_t at = 0;
  auto next = [&](std::uint8_t* v) {
    if (at >= coded.size()) return false;
    *v = coded[at++];
    return true;
  };
  for (std::uint32_t y = 0; y < lines; ++y) {
    std::uint8_t* row = rows->data() + static_cast<std::size_t>(y) * bytesPerLine;
    if (kind == 1) {
      // Skipped bytes and the tail behind the 0, 0 pair keep these values; row 0 keeps its zeros.
      if (y > 0) std::copy(row - bytesPerLine, row, row);
      std::size_t x = 0;
      for (;;) {
        std::uint8_t skip = 0, count = 0;
        if (!next(&skip) || !next(&count)) return false;
        if (skip == 0 && count == 0) break;
        x += skip;
        // With count 0 this still rejects a skip past the row end. The subtraction cannot wrap,
        // since at never exceeds the size.
        if (x + count > bytesPerLine || coded.size() - at < count) return false;
        std::copy(coded.begin() + static_cast<std::ptrdiff_t>(at), coded.begin() + static_cast<std::ptrdiff_t>(at + count),
                  row + x);
        at += count;
        x += count;
      }
      continue;
    }
    std::size_t x = 0;
    while (x < bytesPerLine) {
      std::uint8_t c = 0;
      if (!next(&c)) return false;
      if (c < 128) {
        const std::size_t n = std::size_t{c} + 1;
        if (x + n > bytesPerLine || coded.size() - at < n) return false;
        std::copy(coded.begin() + static_cast<std::ptrdiff_t>(at), coded.begin() + static_cast<std::ptrdiff_t>(at + n),
                  row + x);
        at += n;
        x += n;
      } else {
        const std::size_t n = std::size_t{c} - 125;
        std::uint8_t v = 0;
        if (x + n > bytesPerLine || !next(&v)) return false;
        std::fill(row + x, row + x + n, v);
        x += n;
      }
    }
  }
  if (used) *used = at;
  return used || at == coded.size();
}
