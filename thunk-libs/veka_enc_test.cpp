#include "thunk-libs/veka_enc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "thunk-libs/testing/veka_decode.h"
#include "thunk-libs/testing/veka_enc_reference.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Expected streams are spelled as bit strings; spaces only separate codes.
struct Bits {
  std::string s;
  Bits& operator()(const char* code) {
    for (const char* p = code; *p; ++p)
      if (*p == '0' || *p == '1') s += *p;
    return *this;
  }
  Bits& operator()(std::uint32_t value, unsigned n) {
    for (unsigned i = n; i-- > 0;) s += ((value >> i) & 1) ? '1' : '0';
    return *this;
  }
  // End code (escape 11111, 111) and 1-bits to the byte boundary.
  Bytes end() {
    (*this)("11111 111");
    while (s.size() % 8) s += '1';
    Bytes out;
    for (std::size_t i = 0; i < s.size(); i += 8) out.push_back(static_cast<std::uint8_t>(std::stoul(s.substr(i, 8), nullptr, 2)));
    return out;
  }
};

struct Encoded {
  Bytes stream;
  std::vector<int> lineResults;
  int terminateResult = 0;
};

// Encodes lines one call each with ample room and ends the stream.
Encoded encodeAll(unsigned width, unsigned bpp, const std::vector<Bytes>& lines) {
  Encoded e;
  VekaEncoder* enc = vekaEncInit(width, 0, bpp);
  EXPECT_NE(enc, nullptr);
  if (!enc) return e;
  Bytes buf(static_cast<std::size_t>(width) * 8 + 64);
  for (const Bytes& line : lines) {
    const int n = vekaEncLine(enc, line.data(), buf.data(), static_cast<UINT>(buf.size()));
    e.lineResults.push_back(n);
    if (n > 0) e.stream.insert(e.stream.end(), buf.begin(), buf.begin() + n);
  }
  e.terminateResult = vekaEncTerminate(enc, buf.data(), static_cast<UINT>(buf.size()));
  if (e.terminateResult > 0) e.stream.insert(e.stream.end(), buf.begin(), buf.begin() + e.terminateResult);
  return e;
}

TEST(VekaEncoder, TwoZeroLinesFormOnePendingRunWrittenAtTheEnd) {
  const Encoded e = encodeAll(10, 8, {Bytes(10, 0), Bytes(10, 0)});
  EXPECT_EQ(e.lineResults, (std::vector<int>{0, 0}));
  EXPECT_EQ(e.stream, (Bytes{0x6A, 0xFF}));
}

struct GoldenCase {
  const char* name;
  unsigned width;
  unsigned bpp;
  std::vector<Bytes> lines;
  Bytes expected;
};

std::vector<GoldenCase> goldenCases() {
  std::vector<GoldenCase> cases;
  // +200 is m = 56 with the sign inverted.
  cases.push_back({"plus200", 1, 8, {{200}}, Bits()("10")("1110 1 01000").end()});
  cases.push_back({"plus128", 1, 8, {{128}}, Bits()("10")("1111 0 110000").end()});
  // +129 folds to m = 127 negative; 1 - 129 = -128 stays m = 128 negative.
  cases.push_back({"minus128", 2, 8, {{129, 1}}, Bits()("10")("1111 1 101111")("10")("1111 1 110000").end()});
  // Eight literals switch to table 1 at the line end; the next literal is "0".
  // Line 2 then copies the line above from pixel 1 on (reference 2 at
  // position 2), a run left open and written at the end.
  {
    Bits b;
    for (int i = 0; i < 8; ++i) b("10")("101 0 010");
    b("11111 0");
    b("0")("100 0 01");
    b("110")("101 01");
    cases.push_back({"tableSwitch", 8, 8, {{10, 20, 30, 40, 50, 60, 70, 80}, {5, 20, 30, 40, 50, 60, 70, 80}}, b.end()});
  }
  // A line that ends in an open run still switches at its end: the switch
  // comes before the run, which is then written with table 1.
  {
    Bits b;
    for (int i = 0; i < 9; ++i) b("10")("101 0 010");
    b("11111 0");
    b("10")("00");
    cases.push_back({"switchBeforeOpenRun", 10, 8, {{10, 20, 30, 40, 50, 60, 70, 80, 90, 90}}, b.end()});
  }
  // Move-to-front, the after-run flag and the tie to the lower position.
  {
    Bits b;
    b("10")("100 0 11");   // 7
    b("0")("010");         // run of 2 against the left pixel, position 1
    b("10")("011 0 0");    // 9: +2
    b("0")("00");          // run of 1 against the left pixel
    b("10")("100 1 10");   // 3: -6
    b("110")("100 0");     // line 2: 4 pixels as above, position 2
    b("11100")("00");      // position 4 (reference 3) written as 3 after a run
    b("0")("00");          // open run at position 2, written as 1 after a run
    cases.push_back({"moveToFront", 6, 8, {{7, 7, 7, 9, 9, 3}, {7, 7, 7, 9, 3, 3}}, b.end()});
  }
  // 24 bpp: three differences against the 0xFF fill; the fourth byte stays out.
  cases.push_back({"rgbLiteral", 1, 24, {{10, 20, 30}}, Bits()("10")("101 0 011")("110 0 00101")("110 0 01111").end()});
  cases.push_back({"rgbaLiteral", 1, 32, {{10, 20, 30, 40}},
                   Bits()("10")("101 0 011")("110 0 00101")("110 0 01111")("110 0 11001").end()});
  // 32 bpp: only the fourth byte differs from the fill.
  cases.push_back({"alphaOnly", 1, 32, {{0xFF, 0xFF, 0xFF, 0x00}}, Bits()("10")("000")("000")("000")("001").end()});
  // A 24-bit white pixel equals the fill unit: one open run.
  cases.push_back({"rgbWhite", 3, 24, {Bytes(9, 0xFF)}, Bits()("0")("011").end()});
  return cases;
}

TEST(VekaEncoder, GoldenStreams) {
  for (const GoldenCase& c : goldenCases()) {
    SCOPED_TRACE(c.name);
    const Encoded e = encodeAll(c.width, c.bpp, c.lines);
    EXPECT_EQ(e.stream, c.expected);
    const VekaDecoded d = vekaDecode(e.stream, c.width, c.bpp);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.lines, c.lines);
  }
}

TEST(VekaEncoder, LongRunsAreChunkedAndSetTheAfterRunFlag) {
  // Line 1: a literal 1, then ones to the end (open run). Line 2 continues it
  // with 7,059 zeros (the left reference reads the fill at x = 0): 9,999 +
  // 7,059 = 17,058 pixels, written as 17,057 and 1. The flag is then 1, so the
  // next run (position 2) is written as code position 1.
  const unsigned width = 10000;
  Bytes line1(width, 1);
  Bytes line2(width, 2);
  for (unsigned i = 0; i < 7059; ++i) line2[i] = 0;
  line2[7059] = 1;
  Bits b;
  b("10")("001");
  b("0")("111111")(16383, 14)("0")("00");
  b("0")("00");
  b("10")("001");
  b("110")("111111")(2939 - 674, 14);
  const Encoded e = encodeAll(width, 8, {line1, line2});
  EXPECT_EQ(e.stream, b.end());
  const VekaDecoded d = vekaDecode(e.stream, width, 8);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.lines, (std::vector<Bytes>{line1, line2}));
}

TEST(VekaEncoder, RunOfExactlyOneChunkClearsTheAfterRunFlag) {
  // As above, but 9,999 + 7,058 = 17,057: the flag stays 0 and the next run at
  // position 2 keeps code position 2.
  const unsigned width = 10000;
  Bytes line1(width, 1);
  Bytes line2(width, 2);
  for (unsigned i = 0; i < 7058; ++i) line2[i] = 0;
  line2[7058] = 1;
  line2[7059] = 1;
  // At 7,058: position 1 (left, 0) fails; position 2 (above, 1) gives 2.
  Bits b;
  b("10")("001");
  b("0")("111111")(16383, 14);
  b("110")("010");
  b("10")("001");
  b("110")("111111")(2939 - 674, 14);
  const Encoded e = encodeAll(width, 8, {line1, line2});
  EXPECT_EQ(e.stream, b.end());
  const VekaDecoded d = vekaDecode(e.stream, width, 8);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.lines, (std::vector<Bytes>{line1, line2}));
}

TEST(VekaEncoder, InitRefusesOtherDepthsAndOverlongLines) {
  struct Case { unsigned width, bpp; bool ok; };
  const Case cases[] = {{16378, 24, true}, {16379, 24, false}, {16378, 32, true}, {16379, 32, false},
                        {65515, 8, true},  {65516, 8, false},  {100, 16, false},  {100, 1, false},
                        {100, 0, false},   {0xFFFFFFFFu, 8, false}, {0x40000000u, 32, false}};
  for (const Case& c : cases) {
    VekaEncoder* enc = vekaEncInit(c.width, 0, c.bpp);
    EXPECT_EQ(enc != nullptr, c.ok) << c.width << " px at " << c.bpp;
    if (enc) {
      EXPECT_EQ(vekaEncStatus(enc), VEKA_STATUS_READY);
      BYTE out[8];
      EXPECT_GT(vekaEncTerminate(enc, out, sizeof out), 0);
    }
  }
}

TEST(VekaEncoder, NullArgumentsChangeNothing) {
  VekaEncoder* enc = vekaEncInit(4, 0, 8);
  ASSERT_NE(enc, nullptr);
  BYTE line[4] = {1, 2, 3, 4};
  BYTE out[64];
  EXPECT_EQ(vekaEncLine(nullptr, line, out, sizeof out), -1);
  EXPECT_EQ(vekaEncLine(enc, nullptr, out, sizeof out), -1);
  EXPECT_EQ(vekaEncLine(enc, line, nullptr, sizeof out), -1);
  const BYTE* planes[4] = {nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(vekaEncLinePlanes(enc, planes, out, sizeof out), -1);
  EXPECT_EQ(vekaEncStatus(enc), VEKA_STATUS_READY);
  EXPECT_EQ(vekaEncTerminate(nullptr, out, sizeof out), -1);
  // The encoder is untouched: its stream is that of a fresh one.
  const int n = vekaEncLine(enc, line, out, sizeof out);
  ASSERT_GE(n, 0);
  Bytes stream(out, out + n);
  const int t = vekaEncTerminate(enc, out, sizeof out);
  ASSERT_GT(t, 0);
  stream.insert(stream.end(), out, out + t);
  EXPECT_EQ(stream, encodeAll(4, 8, {{1, 2, 3, 4}}).stream);
}

TEST(VekaEncoder, TerminateWithNullBufferFreesAndFails) {
  VekaEncoder* enc = vekaEncInit(10, 0, 24);
  ASSERT_NE(enc, nullptr);
  EXPECT_EQ(vekaEncTerminate(enc, nullptr, 100), -1);  // LeakSanitizer checks the free
}

TEST(VekaEncoder, LineLimitRefusesFurtherLinesButTheStreamEnds) {
  VekaEncoder* enc = vekaEncInit(3, 2, 8);
  ASSERT_NE(enc, nullptr);
  BYTE out[64];
  Bytes stream;
  const Bytes lines[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (int i = 0; i < 2; ++i) {
    const int n = vekaEncLine(enc, lines[i].data(), out, sizeof out);
    ASSERT_GE(n, 0);
    stream.insert(stream.end(), out, out + n);
  }
  EXPECT_EQ(vekaEncLine(enc, lines[2].data(), out, sizeof out), -1);
  EXPECT_EQ(vekaEncStatus(enc), VEKA_STATUS_LINE_LIMIT);
  EXPECT_EQ(vekaEncLine(enc, lines[2].data(), out, sizeof out), -1);
  const int t = vekaEncTerminate(enc, out, sizeof out);
  ASSERT_GT(t, 0);
  stream.insert(stream.end(), out, out + t);
  const VekaDecoded d = vekaDecode(stream, 3, 8);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.lines, (std::vector<Bytes>{lines[0], lines[1]}));
}

// Bytes a line needs with a fresh encoder (ample room).
int neededBytes(unsigned width, unsigned bpp, const Bytes& line) {
  VekaEncoder* enc = vekaEncInit(width, 0, bpp);
  Bytes out(static_cast<std::size_t>(width) * 8 + 64);
  const int n = vekaEncLine(enc, line.data(), out.data(), static_cast<UINT>(out.size()));
  vekaEncTerminate(enc, nullptr, 0);
  return n;
}

TEST(VekaEncoder, OverlongLineFailsWithoutWritingPastTheCapacity) {
  std::mt19937 rng(7);
  for (unsigned bpp : {8u, 24u, 32u}) {
    const unsigned width = 97;
    Bytes line(width * (bpp / 8));
    for (auto& b : line) b = static_cast<std::uint8_t>(rng());
    const int need = neededBytes(width, bpp, line);
    ASSERT_GT(need, 8);
    for (int cap : {0, 1, 3, 4, 5, need / 2, need - 1}) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp, capacity " << cap);
      VekaEncoder* enc = vekaEncInit(width, 0, bpp);
      Bytes out(static_cast<std::size_t>(need) + 16, 0xA5);
      EXPECT_EQ(vekaEncLine(enc, line.data(), out.data(), static_cast<UINT>(cap)), -1);
      for (std::size_t i = static_cast<std::size_t>(cap); i < out.size(); ++i) ASSERT_EQ(out[i], 0xA5) << "byte " << i;
      EXPECT_EQ(vekaEncStatus(enc), VEKA_STATUS_OVERFLOW);
      EXPECT_EQ(vekaEncLine(enc, line.data(), out.data(), static_cast<UINT>(out.size())), -1);
      EXPECT_EQ(vekaEncTerminate(enc, out.data(), static_cast<UINT>(out.size())), -1);
    }
    VekaEncoder* enc = vekaEncInit(width, 0, bpp);
    Bytes out(static_cast<std::size_t>(need));
    EXPECT_EQ(vekaEncLine(enc, line.data(), out.data(), static_cast<UINT>(need)), need);
    vekaEncTerminate(enc, nullptr, 0);
  }
}

TEST(VekaEncoder, FailedTableSwitchIsAFailure) {
  // Eight literals: 11 + 7 x 9 = 74 bits of items (nine whole bytes), then the
  // 6-bit switch that completes a tenth byte.
  const Bytes line{20, 30, 40, 50, 60, 70, 80, 90};
  ASSERT_EQ(neededBytes(8, 8, line), 10);
  VekaEncoder* enc = vekaEncInit(8, 0, 8);
  BYTE out[16];
  std::memset(out, 0xA5, sizeof out);
  EXPECT_EQ(vekaEncLine(enc, line.data(), out, 9), -1);
  EXPECT_EQ(out[9], 0xA5);
  EXPECT_EQ(vekaEncStatus(enc), VEKA_STATUS_OVERFLOW);
  EXPECT_EQ(vekaEncLine(enc, line.data(), out, sizeof out), -1);
  vekaEncTerminate(enc, out, sizeof out);
}

TEST(VekaEncoder, TerminateThatDoesNotFitFails) {
  VekaEncoder* enc = vekaEncInit(10, 0, 8);
  BYTE out[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  const Bytes zeros(10, 0);
  ASSERT_EQ(vekaEncLine(enc, zeros.data(), out, sizeof out), 0);
  EXPECT_EQ(vekaEncTerminate(enc, out, 1), -1);  // the open run and the end code need two bytes
  EXPECT_EQ(out[1], 0xA5);
}

// Lines of one of three kinds: noise, few colours (runs of every reference)
// and the line above with a few pixels changed.
std::vector<Bytes> randomImage(std::mt19937& rng, unsigned width, unsigned bpp, unsigned count) {
  const unsigned p = bpp / 8;
  std::vector<Bytes> lines;
  std::vector<Bytes> palette;
  for (int i = 0; i < 4; ++i) {
    Bytes c(p);
    for (auto& b : c) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
    palette.push_back(c);
  }
  for (unsigned y = 0; y < count; ++y) {
    Bytes line(static_cast<std::size_t>(width) * p);
    const unsigned kind = rng() % 4;
    for (unsigned x = 0; x < width; ++x) {
      for (unsigned k = 0; k < p; ++k) {
        std::uint8_t v = 0;
        switch (kind) {
          case 0: v = static_cast<std::uint8_t>(rng()); break;
          case 1: v = palette[(x / (1 + rng() % 5)) % palette.size()][k]; break;
          case 2: v = static_cast<std::uint8_t>((x * 3 + y) / 7 + (rng() % 9 == 0 ? rng() : 0)); break;
          default: v = lines.empty() || rng() % 23 == 0 ? static_cast<std::uint8_t>(rng()) : lines.back()[x * p + k]; break;
        }
        line[x * p + k] = v;
      }
    }
    if (kind == 1 && rng() % 2 && !lines.empty()) {
      // Shift the line above by one pixel: the diagonal references.
      const int shift = rng() % 2 ? 1 : -1;
      for (unsigned x = 0; x < width; ++x) {
        const long src = static_cast<long>(x) + shift;
        if (src >= 0 && src < static_cast<long>(width))
          for (unsigned k = 0; k < p; ++k) line[x * p + k] = lines.back()[static_cast<std::size_t>(src) * p + k];
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

TEST(VekaEncoder, RandomImagesRoundTripAtEveryDepth) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    for (unsigned bpp : {8u, 24u, 32u}) {
      const unsigned width = 1 + rng() % (seed % 10 == 0 ? 3000 : 60);
      const unsigned count = 1 + rng() % 12;
      const std::vector<Bytes> lines = randomImage(rng, width, bpp, count);
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << bpp << " bpp, width " << width);
      const Encoded e = encodeAll(width, bpp, lines);
      for (int n : e.lineResults) ASSERT_GE(n, 0);
      ASSERT_GT(e.terminateResult, 0);
      const VekaDecoded d = vekaDecode(e.stream, width, bpp);
      ASSERT_TRUE(d.ok) << d.error;
      ASSERT_EQ(d.lines, lines);
    }
  }
}

// Lines where long runs dominate: flat lines (runs that stay open across
// lines and pass the 17,057-pixel chunk), text-like strokes on a background,
// and stripes the diagonal references copy.
std::vector<Bytes> runImage(std::mt19937& rng, unsigned width, unsigned bpp, unsigned count) {
  const unsigned p = bpp / 8;
  const std::uint8_t background = rng() % 2 ? 0x00 : 0xFF;
  std::vector<Bytes> lines;
  for (unsigned y = 0; y < count; ++y) {
    Bytes line(static_cast<std::size_t>(width) * p, background);
    const unsigned kind = rng() % 4;
    const unsigned period = 2 + rng() % 70;
    const unsigned phase = rng() % period;
    for (unsigned x = 0; x < width; ++x) {
      bool ink = false;
      switch (kind) {
        case 0: break;
        case 1: ink = (x + phase) % period < period / 3 || rng() % 97 == 0; break;
        case 2: ink = (x + y) % period < 2; break;
        default: ink = rng() % 400 == 0; break;
      }
      if (ink)
        for (unsigned k = 0; k < p; ++k) line[x * p + k] = static_cast<std::uint8_t>(0x10 + k);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

struct Streams {
  std::vector<int> results;  // each line's, then the end's
  Bytes bytes;
};

// One image through the encoder and through the first encoder, each call
// given `room(y)` bytes of a larger buffer.
template <typename Room>
std::pair<Streams, Streams> encodeBoth(unsigned width, unsigned bpp, const std::vector<Bytes>& lines, Room room) {
  std::pair<Streams, Streams> s;
  VekaEncoder* enc = vekaEncInit(width, 0, bpp);
  veka_reference::Encoder* ref = veka_reference::encInit(width, 0, bpp);
  Bytes out(static_cast<std::size_t>(width) * 8 + 64);
  auto take = [&](Streams& t, int n) {
    t.results.push_back(n);
    if (n > 0) t.bytes.insert(t.bytes.end(), out.begin(), out.begin() + n);
  };
  for (std::size_t y = 0; y < lines.size(); ++y) {
    const UINT cap = std::min<UINT>(room(y), static_cast<UINT>(out.size()));
    take(s.first, vekaEncLine(enc, lines[y].data(), out.data(), cap));
    take(s.second, veka_reference::encLine(ref, lines[y].data(), out.data(), cap));
  }
  take(s.first, vekaEncTerminate(enc, out.data(), static_cast<UINT>(out.size())));
  take(s.second, veka_reference::encTerminate(ref, out.data(), static_cast<UINT>(out.size())));
  return s;
}

TEST(VekaEncoder, StreamsEqualTheFirstEncodersOnRandomImages) {
  // Both instruction sets, every depth, widths from 1 to past the compare
  // window and long lines, noisy and run-heavy images, ample and short room.
  for (bool baseline : {false, true}) {
    vekaEncUseBaselineOnly(baseline);
    for (unsigned seed = 1; seed <= 240; ++seed) {
      std::mt19937 rng(seed * 7919);
      for (unsigned bpp : {8u, 24u, 32u}) {
        const unsigned width = seed % 12 == 0 ? 1 + rng() % 16378 : 1 + rng() % (seed % 3 ? 80 : 700);
        const unsigned count = 1 + rng() % 10;
        const std::vector<Bytes> lines =
            seed % 2 ? randomImage(rng, width, bpp, count) : runImage(rng, width, bpp, count);
        SCOPED_TRACE(testing::Message() << (baseline ? "baseline" : "wide") << ", seed " << seed << ", " << bpp
                                        << " bpp, width " << width);
        const auto ample = encodeBoth(width, bpp, lines, [](std::size_t) { return ~0u; });
        ASSERT_EQ(ample.first.results, ample.second.results);
        ASSERT_EQ(ample.first.bytes, ample.second.bytes);
        // A call with too little room fails in both at the same line.
        const unsigned shortBy = 1 + rng() % 9;
        const auto tight = encodeBoth(width, bpp, lines, [&](std::size_t y) {
          const int n = ample.first.results[y];
          return y + 1 == lines.size() ? static_cast<UINT>(std::max(0, n - static_cast<int>(shortBy))) : ~0u;
        });
        ASSERT_EQ(tight.first.results, tight.second.results);
      }
    }
  }
  vekaEncUseBaselineOnly(false);
}

// Smooth shading with sensor noise, as in photographs: literals with short
// runs of every reference between them.
std::vector<Bytes> photoImage(std::mt19937& rng, unsigned width, unsigned bpp, unsigned count) {
  const unsigned p = bpp / 8;
  std::vector<Bytes> lines(count, Bytes(static_cast<std::size_t>(width) * p));
  for (unsigned y = 0; y < count; ++y)
    for (unsigned x = 0; x < width; ++x)
      for (unsigned k = 0; k < p; ++k) {
        const int shade = static_cast<int>((x / 3 + y / 2 + 40 * k) % 256);
        const int noise = rng() % 4 == 0 ? static_cast<int>(rng() % 5) - 2 : 0;
        lines[y][x * p + k] = static_cast<std::uint8_t>(std::clamp(shade + noise, 0, 255));
      }
  return lines;
}

// An image of `count` lines as one block, line after line.
Bytes joined(const std::vector<Bytes>& lines) {
  Bytes all;
  for (const Bytes& l : lines) all.insert(all.end(), l.begin(), l.end());
  return all;
}

struct WholeImageCase {
  const char* name;
  unsigned width;
  unsigned bpp;
  std::vector<Bytes> lines;
  bool piecesKept;  // the pieces' state settles within their warm-up lines
};

std::vector<WholeImageCase> wholeImageCases() {
  std::mt19937 rng(2024);
  std::vector<WholeImageCase> cases;
  cases.push_back({"photo24", 1024, 24, photoImage(rng, 1024, 24, 256), true});
  cases.push_back({"photo8", 2100, 8, photoImage(rng, 2100, 8, 256), true});
  cases.push_back({"photo32", 700, 32, photoImage(rng, 700, 32, 300), true});
  // White lines: one run open across every piece's first line, longer than
  // a piece's warm-up sees, so every piece is encoded again in order.
  cases.push_back({"white24", 1024, 24, std::vector<Bytes>(256, Bytes(1024 * 3, 0xFF)), false});
  // Noise, few colours and copies of the line above, line by line.
  cases.push_back({"mixed24", 1000, 24, randomImage(rng, 1000, 24, 240), false});
  // A photograph under a white band: the band's open run ends inside a piece.
  {
    std::vector<Bytes> lines(100, Bytes(1024 * 3, 0xFF));
    for (Bytes& l : photoImage(rng, 1024, 24, 200)) lines.push_back(std::move(l));
    cases.push_back({"whiteThenPhoto", 1024, 24, std::move(lines), true});
  }
  return cases;
}

TEST(VekaEncoder, WholeImageCallGivesTheLineByLineStream) {
  const bool threads = std::thread::hardware_concurrency() >= 2;
  for (bool baseline : {false, true}) {
    vekaEncUseBaselineOnly(baseline);
    for (const WholeImageCase& c : wholeImageCases()) {
      SCOPED_TRACE(testing::Message() << c.name << (baseline ? ", baseline" : ", wide"));
      const Encoded expected = encodeAll(c.width, c.bpp, c.lines);
      const Bytes image = joined(c.lines);
      const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(c.width) * (c.bpp / 8);
      VekaEncoder* enc = vekaEncInit(c.width, 0, c.bpp);
      ASSERT_NE(enc, nullptr);
      Bytes out(image.size() * 2 + 64);
      const int n = vekaEncLines(enc, image.data(), static_cast<UINT>(c.lines.size()), stride, out.data(),
                                 static_cast<UINT>(out.size()));
      ASSERT_GE(n, 0);
      if (threads && c.piecesKept) {
        EXPECT_GT(vekaEncLinesKeptAhead(enc), 0u);
      }
      if (std::string(c.name) == "white24") {
        EXPECT_EQ(vekaEncLinesKeptAhead(enc), 0u);
      }
      const int t = vekaEncTerminate(enc, out.data() + n, static_cast<UINT>(out.size()) - static_cast<UINT>(n));
      ASSERT_GT(t, 0);
      EXPECT_EQ(Bytes(out.begin(), out.begin() + n + t), expected.stream);
    }
  }
  vekaEncUseBaselineOnly(false);
}

TEST(VekaEncoder, WholeImageCallFitsExactlyOrOverflows) {
  // Room for exactly the lines' bytes succeeds; one byte less fails and
  // leaves the encoder good only for ending, as a line call would.
  std::mt19937 rng(7);
  const unsigned width = 1024;
  const std::vector<Bytes> lines = photoImage(rng, width, 24, 256);
  const Bytes image = joined(lines);
  const Encoded expected = encodeAll(width, 24, lines);
  int lineBytes = 0;
  for (int r : expected.lineResults) lineBytes += r;
  for (int shortBy : {0, 1}) {
    SCOPED_TRACE(shortBy);
    VekaEncoder* enc = vekaEncInit(width, 0, 24);
    Bytes out(static_cast<std::size_t>(lineBytes - shortBy));
    const int n = vekaEncLines(enc, image.data(), 256, width * 3, out.data(), static_cast<UINT>(out.size()));
    EXPECT_EQ(n, shortBy == 0 ? lineBytes : -1);
    EXPECT_EQ(vekaEncStatus(enc), shortBy == 0 ? VEKA_STATUS_READY : VEKA_STATUS_OVERFLOW);
    if (shortBy == 0) {
      EXPECT_EQ(out, Bytes(expected.stream.begin(), expected.stream.begin() + lineBytes));
    }
    Bytes end(64);
    EXPECT_EQ(vekaEncTerminate(enc, end.data(), static_cast<UINT>(end.size())) > 0, shortBy == 0);
  }
}

TEST(VekaEncoder, WholeImageCallKeepsTheLineLimit) {
  // A limit inside the call refuses at its line; the lines before it stay
  // encoded and the stream ends as after 200 line calls.
  std::mt19937 rng(8);
  const std::vector<Bytes> lines = photoImage(rng, 1024, 24, 256);
  const Bytes image = joined(lines);
  const Encoded first200 = encodeAll(1024, 24, std::vector<Bytes>(lines.begin(), lines.begin() + 200));
  int lineBytes = 0;
  for (int r : first200.lineResults) lineBytes += r;
  VekaEncoder* limited = vekaEncInit(1024, 200, 24);
  Bytes out(image.size() * 2);
  EXPECT_EQ(vekaEncLines(limited, image.data(), 256, 1024 * 3, out.data(), static_cast<UINT>(out.size())), -1);
  EXPECT_EQ(vekaEncStatus(limited), VEKA_STATUS_LINE_LIMIT);
  Bytes end(64);
  const int t = vekaEncTerminate(limited, end.data(), static_cast<UINT>(end.size()));
  ASSERT_GT(t, 0);
  Bytes stream(out.begin(), out.begin() + lineBytes);
  stream.insert(stream.end(), end.begin(), end.begin() + t);
  EXPECT_EQ(stream, first200.stream);
}

TEST(VekaEncoder, StreamDoesNotDependOnHowOutputIsSplit) {
  // The same image into a fresh buffer per call of exactly the size that call
  // needs, and through planes, gives the same bytes as through ample buffers.
  std::mt19937 rng(99);
  for (unsigned bpp : {8u, 24u, 32u}) {
    SCOPED_TRACE(bpp);
    const unsigned width = 41;
    const unsigned p = bpp / 8;
    const std::vector<Bytes> lines = randomImage(rng, width, bpp, 20);
    const Encoded ample = encodeAll(width, bpp, lines);

    VekaEncoder* exact = vekaEncInit(width, 0, bpp);
    VekaEncoder* planar = vekaEncInit(width, 0, bpp);
    Bytes exactStream, planarStream;
    for (std::size_t y = 0; y < lines.size(); ++y) {
      Bytes room(static_cast<std::size_t>(ample.lineResults[y]));
      BYTE dummy = 0;
      ASSERT_EQ(vekaEncLine(exact, lines[y].data(), room.empty() ? &dummy : room.data(), static_cast<UINT>(room.size())),
                ample.lineResults[y]);
      exactStream.insert(exactStream.end(), room.begin(), room.end());

      std::vector<Bytes> planes(4, Bytes(width));
      for (unsigned x = 0; x < width; ++x)
        for (unsigned k = 0; k < p; ++k) planes[k][x] = lines[y][x * p + k];
      const BYTE* ptrs[4] = {planes[0].data(), planes[1].data(), planes[2].data(), p == 4 ? planes[3].data() : nullptr};
      Bytes out(1024);
      const int n = vekaEncLinePlanes(planar, ptrs, out.data(), static_cast<UINT>(out.size()));
      ASSERT_GE(n, 0);
      planarStream.insert(planarStream.end(), out.begin(), out.begin() + n);
    }
    Bytes end(static_cast<std::size_t>(ample.terminateResult));
    ASSERT_EQ(vekaEncTerminate(exact, end.data(), static_cast<UINT>(end.size())), ample.terminateResult);
    exactStream.insert(exactStream.end(), end.begin(), end.end());
    Bytes out(1024);
    const int t = vekaEncTerminate(planar, out.data(), static_cast<UINT>(out.size()));
    ASSERT_GT(t, 0);
    planarStream.insert(planarStream.end(), out.begin(), out.begin() + t);
    EXPECT_EQ(exactStream, ample.stream);
    EXPECT_EQ(planarStream, ample.stream);
  }
}

}  // namespace
