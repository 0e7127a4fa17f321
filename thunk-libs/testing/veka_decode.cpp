/*
 * Turns a bit stream back into pixel lines by replaying literals (byte steps from the left pixel)
 * and runs (copies from a reference pixel in the current or previous line). The symbol table, the
 * move-to-front list and the after-run flag must change at the same points as in the encoder, or
 * all later codes are misread. Runs may cross line ends, so finished lines are packed and swapped
 * from inside the copy loop. Only the end code at the exact end of the stream gives success.
 */
#include "thunk-libs/testing/veka_decode.h"

#include <array>
#include <utility>

namespace {

struct BitReader {
  std::span<const std::uint8_t> data;
  std::size_t bitPos = 0;
  bool past = false;

  // Past the end this returns 0 and sets past, which stays set. Callers can therefore read a whole
  // code first and test once before using it.
  unsigned bit() {
    if (bitPos >= data.size() * 8) {
      past = true;
      return 0;
    }
    const unsigned b = (data[bitPos / 8] >> (7 - bitPos % 8)) & 1u;
    ++bitPos;
    return b;
  }
  std::uint32_t bits(unsigned n) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) v = (v << 1) | bit();
    return v;
  }
};

// Symbols: 0 literal, 1-5 run code position, 6 escape.
unsigned readSymbol(BitReader& r, unsigned table) {
  if (table == 0) {
    if (r.bit() == 0) return 1;   // 0
    if (r.bit() == 0) return 0;   // 10
  } else {
    if (r.bit() == 0) return 0;   // 0
    if (r.bit() == 0) return 1;   // 10
  }
  if (r.bit() == 0) return 2;     // 110
  // Bits 11 give 3 + 3 = 6, the escape.
  return 3 + r.bits(2);           // 11100 .. 11111
}

std::uint32_t readRunLength(BitReader& r) {
  switch (r.bits(2)) {
    case 0b00: return 1;
    case 0b01: return r.bit() == 0 ? 2 : 3;
    case 0b10: return r.bit() == 0 ? 4 + r.bits(1) : 6 + r.bits(2);
    default: break;
  }
  if (r.bit() == 0) return 10 + r.bits(4);  // 110
  struct Long { std::uint32_t base; unsigned extra; };
  constexpr Long kLong[8] = {{26, 3}, {34, 3}, {42, 3}, {50, 4}, {66, 5}, {98, 6}, {162, 9}, {674, 14}};
  const Long& c = kLong[r.bits(3)];
  // The longest run is 674 + 16383 = 17057. For example, 111 001 010 reads as 34 + 2 = 36.
  return c.base + r.bits(c.extra);
}

// Signed step of one byte; false for a magnitude the code never makes.
bool readDiff(BitReader& r, int& step) {
  const unsigned head = r.bits(3);
  unsigned m = 0;
  unsigned sign = 0;
  switch (head) {
    case 0b000: step = 0; return true;
    case 0b001: step = 1; return true;
    case 0b010: step = -1; return true;
    case 0b011: sign = r.bit(); m = 2 + r.bits(1); break;
    case 0b100: sign = r.bit(); m = 4 + r.bits(2); break;
    case 0b101: sign = r.bit(); m = 8 + r.bits(3); break;
    case 0b110: sign = r.bit(); m = 16 + r.bits(5); break;
    default:
      if (r.bit() == 0) {
        sign = r.bit();
        m = 48 + r.bits(5);
      } else {
        sign = r.bit();
        m = 80 + r.bits(6);
        // Six extra bits reach 80 + 63 = 143, but byte steps wrap at 256, so magnitudes above 128
        // are never needed.
        if (m > 128) return false;
      }
      break;
  }
  step = sign ? -static_cast<int>(m) : static_cast<int>(m);
  return true;
}

struct Lines {
  unsigned width;
  unsigned unit;  // working bytes per pixel
  std::uint8_t fill;
  std::vector<std::uint8_t> prev, cur;

  // Pixels outside the line read as fill, which lets references reach over either edge without
  // special cases.
  std::array<std::uint8_t, 4> at(const std::vector<std::uint8_t>& line, long x) const {
    std::array<std::uint8_t, 4> px{fill, fill, fill, fill};
    if (x >= 0 && x < static_cast<long>(width)) {
      for (unsigned k = 0; k < unit; ++k) px[k] = line[static_cast<std::size_t>(x) * unit + k];
    }
    return px;
  }
  // References into cur point only to the left, at pixels already decoded, so what the swap left
  // in cur from an older line is never read.
  std::array<std::uint8_t, 4> reference(unsigned ref, long x) const {
    switch (ref) {
      case 0: return at(cur, x - 1);
      case 1: return at(prev, x - 1);
      case 2: return at(prev, x);
      case 3: return at(prev, x + 1);
      default: return unit == 1 ? at(cur, x - 8) : at(prev, x + 2);
    }
  }
  void set(long x, const std::array<std::uint8_t, 4>& px) {
    for (unsigned k = 0; k < unit; ++k) cur[static_cast<std::size_t>(x) * unit + k] = px[k];
  }
};

}  // namespace

VekaDecoded vekaDecode(std::span<const std::uint8_t> stream, unsigned width, unsigned bitsPerPixel) {
  VekaDecoded out;
  unsigned source = 0;
  switch (bitsPerPixel) {
    case 8: source = 1; break;
    case 24: source = 3; break;
    case 32: source = 4; break;
    default: out.error = "bad depth"; return out;
  }
  if (width == 0) {
    out.error = "zero width";
    return out;
  }
  Lines L{width, source == 1 ? 1u : 4u, static_cast<std::uint8_t>(source == 1 ? 0x00 : 0xFF), {}, {}};
  // The first line has no line above it, so its references see fill pixels.
  L.prev.assign(static_cast<std::size_t>(width) * L.unit, L.fill);
  L.cur = L.prev;

  BitReader r{stream};
  std::array<unsigned, 5> mtf{0, 2, 1, 3, 4};
  unsigned table = 0;
  unsigned afterRun = 0;
  long x = 0;

  auto lineDone = [&] {
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(width) * source);
    // At 24 bits the fourth working byte is dropped here.
    for (unsigned i = 0; i < width; ++i)
      for (unsigned k = 0; k < source; ++k) packed[i * source + k] = L.cur[i * L.unit + k];
    out.lines.push_back(std::move(packed));
    std::swap(L.prev, L.cur);
    x = 0;
  };

  for (;;) {
    const unsigned symbol = readSymbol(r, table);
    // The symbol may be made of the zeros returned past the end, so it must not be acted on.
    if (r.past) break;
    if (symbol == 6) {
      if (r.bit() == 0) {
        // A line that ends in an open run switches before that run is written,
        // so a switch may fall inside a line.
        table ^= 1;
        ++out.tableSwitches;
        continue;
      }
      if (r.bits(2) != 0b11) {
        out.error = "bad escape";
        return out;
      }
      while (r.bitPos % 8 != 0) {
        if (r.bit() != 1) {
          out.error = "padding not 1-bits";
          return out;
        }
      }
      if (r.past) break;
      if (r.bitPos != stream.size() * 8) {
        out.error = "bytes after the end code";
        return out;
      }
      if (x != 0) {
        out.error = "last line incomplete";
        return out;
      }
      out.ok = true;
      return out;
    }
    if (symbol == 0) {
      std::array<std::uint8_t, 4> px = L.at(L.cur, x - 1);
      for (unsigned k = 0; k < source; ++k) {
        int step = 0;
        // A step cut off by the stream end still stores a pixel; the next symbol read then sees
        // past and ends with an error.
        if (!readDiff(r, step)) {
          out.error = "difference above 128";
          return out;
        }
        // The sum wraps modulo 256: 250 with step 10 gives 4.
        px[k] = static_cast<std::uint8_t>(px[k] + step);
      }
      if (source == 3) px[3] = 0xFF;
      L.set(x, px);
      afterRun = 0;
      if (++x == static_cast<long>(width)) lineDone();
      continue;
    }
    // A run that stopped at a mismatch cannot go on with the same reference, now at position 1, so
    // codes then count from position 2: symbol 1 means position 2, and symbol 5 would mean 6,
    // which does not exist.
    const unsigned pos = symbol + afterRun;
    if (pos > 5) {
      out.error = "run position past the list";
      return out;
    }
    const std::uint32_t len = readRunLength(r);
    if (r.past) break;
    const unsigned ref = mtf[pos - 1];
    for (std::uint32_t i = 0; i < len; ++i) {
      // Each pixel is looked up afresh, because reference 0 reads the pixel just written and a
      // line end changes prev. With width 10, x = 8 and len 5, two pixels end the line and three
      // start the next.
      L.set(x, L.reference(ref, x));
      if (++x == static_cast<long>(width)) lineDone();
    }
    // A full chunk of 17057 may be only part of a longer run, so position 1 must stay codable for
    // the rest.
    afterRun = len % 17057 != 0 ? 1 : 0;
    // Position 3 turns {0, 2, 1, 3, 4} into {1, 0, 2, 3, 4}.
    for (unsigned i = pos - 1; i > 0; --i) mtf[i] = mtf[i - 1];
    mtf[0] = ref;
  }
  out.error = "stream ends before the end code";
  return out;
}
