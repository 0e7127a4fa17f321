/*
 * Checks the line-by-line reduction first on small cases with known numbers and on refused calls,
 * then on random images against three yardsticks: the exact area average within a tolerance, a
 * plain two-pass reduction, and the reference converter, the last two byte for byte. Most tests
 * hold a handle in a Converter, call Init and then CreateConvParam, and feed lines through
 * convert, which collects each target line as soon as it is reported. The step table and the
 * reciprocal are also tested on their own, because the image tests build on them. The choice of
 * instruction set is shared by all converters, so the test that changes it puts the default back.
 */
#include "thunk-libs/resoconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "thunk-libs/testing/resoconv_reference.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frees the handle on every way out of a test, including the early return of a failed ASSERT.
struct Converter {
  ResoConvState* h = ResoConv_GetHandle();
  ~Converter() { ResoConv_FreeHandle(h); }
};

// Feeds every source line; returns the target lines in order (empty on an error).
std::vector<Bytes> convert(ResoConvState* h, const std::vector<Bytes>& lines, UINT bpp) {
  std::vector<Bytes> out;
  for (const Bytes& line : lines) {
    const INT n = ResoConv_ConvertData(h, line.data(), static_cast<UINT>(line.size()), 0, bpp);
    if (n < 0) return {};
    // A positive result is the byte count of the finished target line, so it sizes the buffer
    // exactly. The line is fetched before the next source line goes in, as the calling order asks.
    if (n > 0) {
      Bytes t(static_cast<std::size_t>(n));
      EXPECT_EQ(ResoConv_GetLineData(h, t.data(), static_cast<UINT>(t.size())), 1);
      out.push_back(std::move(t));
    }
  }
  return out;
}

TEST(ResoConv, ThreePixelsOntoTwo) {
  ResoConvSpan t[2];
  ASSERT_TRUE(ResoConv_BuildTable(3, 2, t));
  EXPECT_EQ((std::vector<WORD>{t[0].first, t[0].firstWeight, t[0].last, t[0].lastWeight}), (std::vector<WORD>{0, 256, 1, 128}));
  EXPECT_EQ((std::vector<WORD>{t[1].first, t[1].firstWeight, t[1].last, t[1].lastWeight}), (std::vector<WORD>{1, 128, 2, 256}));

  // Along X in one line, and along Y in a column of three lines.
  Converter c;
  ASSERT_EQ(ResoConv_Init(c.h, 1, 300, 300, 200), 1);
  ASSERT_EQ(ResoConv_CreateConvParam(c.h, 3, 1, 2, 1), 1);
  // Each target pixel covers 1.5 source pixels, a weight of 384. With half of that added for
  // rounding, (0 x 256 + 100 x 128 + 192) / 384 gives 33 and (100 x 128 + 200 x 256 + 192) / 384
  // gives 167.
  EXPECT_EQ(convert(c.h, {{0, 100, 200}}, 8), (std::vector<Bytes>{{33, 167}}));

  // Preparing again on the same handle restarts the line count, so no second Init is needed. The
  // column has the same numbers as the row above and must give the same 33 and 167.
  ASSERT_EQ(ResoConv_CreateConvParam(c.h, 1, 3, 1, 2), 1);
  const Bytes l0{0}, l1{100}, l2{200};
  EXPECT_EQ(ResoConv_ConvertData(c.h, l0.data(), 1, 0, 8), 0);
  EXPECT_EQ(ResoConv_ConvertData(c.h, l1.data(), 1, 0, 8), 1);
  BYTE v = 0;
  ASSERT_EQ(ResoConv_GetLineData(c.h, &v, 1), 1);
  EXPECT_EQ(v, 33);
  EXPECT_EQ(ResoConv_ConvertData(c.h, l2.data(), 1, 0, 8), 1);  // line 1 was kept for this one
  ASSERT_EQ(ResoConv_GetLineData(c.h, &v, 1), 1);
  EXPECT_EQ(v, 167);
  EXPECT_EQ(ResoConv_ConvertData(c.h, l2.data(), 1, 0, 8), -1);  // no target line left
}

TEST(ResoConv, EverySourcePixelIsSharedOutWhole) {
  // The weights a source pixel gets from all target pixels add up to one pixel.
  for (UINT n = 1; n <= 200; ++n) {
    for (UINT m = 1; m <= n; ++m) {
      // Steeper reductions are outside the converter's limit and their spans could need more than
      // 16 lines.
      if (n / m > RESOCONV_MAX_RATIO) continue;
      std::vector<ResoConvSpan> t(m);
      ASSERT_TRUE(ResoConv_BuildTable(n, m, t.data()));
      std::vector<UINT> share(n, 0);
      for (const ResoConvSpan& s : t) {
        ASSERT_LE(s.first, s.last);
        ASSERT_LT(s.last, n);
        ASSERT_GE(s.firstWeight, 1);
        share[s.first] += s.firstWeight;
        // Pixels strictly between first and last carry no stored weight; they count whole, as 256.
        // For 3 onto 2 the middle pixel gets 128 from each target pixel, again 256 in all.
        for (UINT k = s.first + 1u; k < s.last; ++k) share[k] += 256;
        // When a span lies within one source pixel, firstWeight is its entire weight and
        // lastWeight must not be added.
        if (s.last != s.first) share[s.last] += s.lastWeight;
        ASSERT_LE(s.last - s.first + 1u, RESOCONV_MAX_BUFFERED);
      }
      for (UINT k = 0; k < n; ++k) ASSERT_EQ(share[k], 256u) << n << " onto " << m << ", pixel " << k;
    }
  }
}

TEST(ResoConv, InitAcceptsOnlyModeOneAndNonzeroValues) {
  Converter c;
  // These refusals must leave the handle uninitialised, which the calls further down check, and
  // must not keep the good Init at the end from working.
  EXPECT_EQ(ResoConv_Init(c.h, 2, 600, 600, 300), 0);
  EXPECT_EQ(ResoConv_Init(c.h, 0, 600, 600, 300), 0);
  EXPECT_EQ(ResoConv_Init(c.h, 1, 0, 600, 300), 0);
  EXPECT_EQ(ResoConv_Init(c.h, 1, 600, 0, 300), 0);
  EXPECT_EQ(ResoConv_Init(c.h, 1, 600, 600, 0), 0);
  EXPECT_EQ(ResoConv_Init(nullptr, 1, 600, 600, 300), 0);
  // Nothing works before a good Init.
  UINT w = 0, h = 0;
  EXPECT_EQ(ResoConv_GetNewSize(c.h, 100, 100, 100, 100, &w, &h), 0);
  EXPECT_EQ(ResoConv_CreateConvParam(c.h, 100, 100, 50, 50), 0);
  EXPECT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  EXPECT_EQ(ResoConv_GetNewSize(c.h, 100, 100, 100, 100, &w, &h), 1);
}

TEST(ResoConv, NewSizes) {
  struct Case { UINT xres, yres, target, srcW, srcH, placedW, placedH, w, h; };
  const Case cases[] = {
      {600, 600, 300, 1000, 800, 1000, 800, 500, 400},   // half
      {600, 300, 150, 1000, 800, 1000, 800, 250, 400},   // each axis by its own resolution
      {600, 600, 600, 1000, 800, 1200, 900, 1000, 800},  // never above the source
      {600, 600, 1, 1000, 800, 100, 100, 72, 58},        // 0 becomes 1, then raised to source / 14 + 1
      {600, 600, 300, 1400, 1400, 200, 200, 100, 100},   // 1400 / 100 = 14 is still fine
      {600, 600, 300, 1500, 1500, 200, 200, 108, 108},   // 15 times: 1500 / 14 + 1
      {600, 600, 300, 10, 10, 1, 1, 1, 1},
  };
  // Row two, across: 1000 x 150 / 600 = 250; down: 800 x 150 / 300 = 400. Row four: 100 x 1 / 600
  // is 0 and becomes 1, a reduction of 1000 times, so the width is raised to 1000 / 14 + 1 = 72
  // and the height to 800 / 14 + 1 = 58.
  for (const Case& k : cases) {
    Converter c;
    ASSERT_EQ(ResoConv_Init(c.h, 1, k.xres, k.yres, k.target), 1);
    UINT w = 0, h = 0;
    ASSERT_EQ(ResoConv_GetNewSize(c.h, k.srcW, k.srcH, k.placedW, k.placedH, &w, &h), 1);
    EXPECT_EQ(w, k.w) << k.srcW << " placed " << k.placedW;
    EXPECT_EQ(h, k.h) << k.srcH << " placed " << k.placedH;
  }
  Converter c;
  ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  UINT w = 0, h = 0;
  EXPECT_EQ(ResoConv_GetNewSize(c.h, 0, 10, 10, 10, &w, &h), 0);
  EXPECT_EQ(ResoConv_GetNewSize(c.h, 10, 10, 10, 0, &w, &h), 0);
  EXPECT_EQ(ResoConv_GetNewSize(c.h, 10, 10, 10, 10, nullptr, &h), 0);
  EXPECT_EQ(ResoConv_GetNewSize(c.h, 10, 10, 10, 10, &w, nullptr), 0);
}

TEST(ResoConv, CreateConvParamRefusals) {
  Converter c;
  ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  struct Case { UINT sw, sh, tw, th; INT ok; };
  const Case cases[] = {
      {1500, 10, 100, 10, 0},  // ratio 15
      {10, 1500, 10, 100, 0},
      {1499, 1499, 100, 100, 1},  // integer ratio 14
      {1400, 10, 100, 10, 1},
      {10, 10, 11, 10, 0},        // enlarging
      {10, 10, 10, 11, 0},
      {0, 10, 1, 1, 0},
      {10, 10, 0, 1, 0},
      {65536, 10, 65536, 10, 0},  // wider than the 16-bit fields
      {65535, 2, 65535, 1, 1},
  };
  // One handle takes all the rows, so a refused call must not spoil a later good one: the 1499 row
  // succeeds right after two refusals.
  for (const Case& k : cases)
    EXPECT_EQ(ResoConv_CreateConvParam(c.h, k.sw, k.sh, k.tw, k.th), k.ok) << k.sw << "x" << k.sh << " onto " << k.tw << "x" << k.th;
  EXPECT_EQ(ResoConv_CreateConvParam(nullptr, 10, 10, 5, 5), 0);
}

TEST(ResoConv, ConvertDataRefusesBadCalls) {
  Converter c;
  // Thirty bytes are exactly ten pixels at 24 bits, the source width prepared below, so 29 is one
  // byte short.
  const Bytes line(30, 7);
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 30, 0, 24), -1);  // not initialised
  ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 30, 0, 24), -1);  // no reduction prepared
  ASSERT_EQ(ResoConv_CreateConvParam(c.h, 10, 2, 5, 1), 1);
  EXPECT_EQ(ResoConv_ConvertData(nullptr, line.data(), 30, 0, 24), -1);
  EXPECT_EQ(ResoConv_ConvertData(c.h, nullptr, 30, 0, 24), -1);
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 29, 0, 24), -1);  // shorter than 10 pixels
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 30, 0, 16), -1);
  BYTE out[15];
  EXPECT_EQ(ResoConv_GetLineData(c.h, out, sizeof out), 0);  // nothing ready yet
  // The refused calls above must not count as source lines. This is therefore the first of the two
  // lines that the single target line needs, and the next one completes it with 5 pixels, or 15
  // bytes.
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 30, 0, 24), 0);
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 31, 0, 24), 15);  // longer lines are fine
  EXPECT_EQ(ResoConv_ConvertData(c.h, line.data(), 30, 0, 24), -1);  // past the last target line
  // A line is ready by now, so only the null arguments can cause these zeros.
  EXPECT_EQ(ResoConv_GetLineData(c.h, nullptr, 15), 0);
  EXPECT_EQ(ResoConv_GetLineData(nullptr, out, 15), 0);
}

TEST(ResoConv, GetLineDataCopiesAtMostTheTargetLine) {
  Converter c;
  ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  ASSERT_EQ(ResoConv_CreateConvParam(c.h, 8, 1, 4, 1), 1);
  const Bytes line{10, 20, 30, 40, 50, 60, 70, 80};
  ASSERT_EQ(ResoConv_ConvertData(c.h, line.data(), 8, 0, 8), 4);
  // The filler shows that nothing past the four target bytes is written although the caller offers
  // ten.
  Bytes out(10, 0xA5);
  EXPECT_EQ(ResoConv_GetLineData(c.h, out.data(), 10), 1);
  EXPECT_EQ(out, (Bytes{15, 35, 55, 75, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}));
  // A buffer smaller than the target line is no error: two bytes are copied, the third keeps its 0
  // and the result is still 1.
  Bytes small(3, 0);
  EXPECT_EQ(ResoConv_GetLineData(c.h, small.data(), 2), 1);
  EXPECT_EQ(small, (Bytes{15, 35, 0}));
}

TEST(ResoConv, ReducedImagesFollowTheAreaAverage) {
  // Random sizes up to the 14-times limit; each target pixel is within a few
  // levels of the exact area average (two roundings and 1/256 weights), and
  // every source line is taken.
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    const UINT bpp = round % 2 ? 24 : 8;
    const UINT p = bpp / 8;
    const UINT sw = 1 + rng() % 120, sh = 1 + rng() % 120;
    // The lower bound keeps the integer ratio within 14: for 120 source pixels it is 120 / 14 + 1
    // = 9, and 120 / 9 is 13.
    const UINT tw = std::max<UINT>(1 + rng() % sw, sw / 14 + 1), th = std::max<UINT>(1 + rng() % sh, sh / 14 + 1);
    std::vector<Bytes> src(sh, Bytes(sw * p));
    // About three bytes in four lie between 128 and 143 and the rest take any value, so the image
    // has both even areas and sharp outliers.
    for (auto& l : src)
      for (auto& b : l) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 128 + rng() % 16);
    Converter c;
    ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
    ASSERT_EQ(ResoConv_CreateConvParam(c.h, sw, sh, std::min(tw, sw), std::min(th, sh)), 1) << sw << "x" << sh << " onto " << tw << "x" << th;
    const std::vector<Bytes> out = convert(c.h, src, bpp);
    ASSERT_EQ(out.size(), std::min(th, sh)) << sw << "x" << sh << " onto " << tw << "x" << th;
    const double fx = double(sw) / std::min(tw, sw), fy = double(sh) / std::min(th, sh);
    for (UINT ty = 0; ty < out.size(); ++ty) {
      for (UINT tx = 0; tx < std::min(tw, sw); ++tx) {
        for (UINT k = 0; k < p; ++k) {
          double sum = 0, area = 0;
          for (UINT y = 0; y < sh; ++y) {
            // Length of source row y that falls inside target row ty, which covers ty x fy up to
            // (ty + 1) x fy. For 3 rows onto 2, target row 0 ends at 1.5, so source row 1 counts
            // for 0.5.
            const double oy = std::max(0.0, std::min(y + 1.0, (ty + 1) * fy) - std::max(double(y), ty * fy));
            if (oy <= 0) continue;
            for (UINT x = 0; x < sw; ++x) {
              const double ox = std::max(0.0, std::min(x + 1.0, (tx + 1) * fx) - std::max(double(x), tx * fx));
              if (ox <= 0) continue;
              sum += ox * oy * src[y][x * p + k];
              area += ox * oy;
            }
          }
          ASSERT_NEAR(out[ty][tx * p + k], sum / area, 3.0) << "target " << tx << "," << ty;
        }
      }
    }
  }
}

// The reduction written out plainly: X with each line's table, then Y over
// the reduced lines, rounded division at both steps.
std::vector<Bytes> plainReduction(const std::vector<Bytes>& src, UINT sw, UINT tw, UINT th, UINT p) {
  const UINT sh = static_cast<UINT>(src.size());
  std::vector<ResoConvSpan> xt(tw), yt(th);
  // Both tables come from the converter's own builder, so a comparison with this function tests
  // the buffering and the arithmetic, not the spans. Those are covered by the test that adds up
  // the shares.
  ResoConv_BuildTable(sw, tw, xt.data());
  ResoConv_BuildTable(sh, th, yt.data());
  // Weighted average of one span: the first and last weights as stored, 256 for each pixel
  // between, and half the divisor added to round to nearest. A span of 16 whole pixels sums to at
  // most 255 x 4,096, well within 32 bits.
  auto reduce = [](const ResoConvSpan& s, auto value) {
    std::uint32_t sum = value(s.first) * s.firstWeight, d = s.firstWeight;
    if (s.last != s.first) {
      for (UINT k = s.first + 1u; k < s.last; ++k) sum += value(k) * 256u, d += 256;
      sum += value(s.last) * s.lastWeight, d += s.lastWeight;
    }
    return static_cast<std::uint8_t>((sum + d / 2) / d);
  };
  std::vector<Bytes> xr(sh, Bytes(tw * p));
  // With equal widths the bytes are copied as they are; the table is used only when the width
  // shrinks.
  for (UINT y = 0; y < sh; ++y)
    for (UINT i = 0; i < tw; ++i)
      for (UINT c = 0; c < p; ++c)
        xr[y][i * p + c] = tw == sw ? src[y][i * p + c] : reduce(xt[i], [&](UINT k) { return std::uint32_t{src[y][k * p + c]}; });
  if (th == sh) return xr;
  std::vector<Bytes> out(th, Bytes(tw * p));
  // The second pass works on bytes already rounded by the first. Merging both into one division
  // would round once and could differ by a level, so the two steps must stay apart.
  for (UINT j = 0; j < th; ++j)
    for (UINT b = 0; b < tw * p; ++b) out[j][b] = reduce(yt[j], [&](UINT k) { return std::uint32_t{xr[k][b]}; });
  return out;
}

TEST(ResoConv, StreamedReductionEqualsThePlainOne) {
  std::mt19937 rng(17);
  for (int round = 0; round < 300; ++round) {
    const UINT bpp = round % 2 ? 24 : 8, p = bpp / 8;
    const UINT sw = 1 + rng() % 250, sh = 1 + rng() % 60;
    const UINT tw = std::min(sw, std::max<UINT>(1 + rng() % sw, sw / 14 + 1));
    const UINT th = std::min(sh, std::max<UINT>(1 + rng() % sh, sh / 14 + 1));
    std::vector<Bytes> src(sh, Bytes(sw * p));
    // A third of the bytes are pure 0 or 255, which pushes sums towards both ends of their range.
    for (auto& l : src)
      for (auto& b : l) b = static_cast<std::uint8_t>(rng() % 3 ? rng() : (rng() % 2 ? 0 : 255));
    Converter c;
    ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
    ASSERT_EQ(ResoConv_CreateConvParam(c.h, sw, sh, tw, th), 1);
    // convert returns nothing after an error, so a refused line shows up here as a mismatch too.
    ASSERT_EQ(convert(c.h, src, bpp), plainReduction(src, sw, tw, th, p)) << sw << "x" << sh << " onto " << tw << "x" << th;
  }
}

// One image through the converter and through the first converter, line by
// line: the same results and the same target lines.
void expectSameAsFirst(UINT sw, UINT sh, UINT tw, UINT th, UINT bpp, const std::vector<Bytes>& src) {
  Converter c;
  resoconv_reference::State* ref = resoconv_reference::getHandle();
  ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  ASSERT_EQ(resoconv_reference::init(ref, 1, 600, 600, 300), 1);
  ASSERT_EQ(ResoConv_CreateConvParam(c.h, sw, sh, tw, th), resoconv_reference::createConvParam(ref, sw, sh, tw, th));
  // Room for a target line at either depth and 8 bytes more. The fetch stops at the target line
  // size, and only the first n bytes are compared.
  Bytes got(tw * 3 + 8), want(tw * 3 + 8);
  for (UINT y = 0; y < src.size(); ++y) {
    const INT n = ResoConv_ConvertData(c.h, src[y].data(), static_cast<UINT>(src[y].size()), 0, bpp);
    // Every result is compared, not just the finished lines, so both converters must also ask for
    // more input at the same source lines.
    ASSERT_EQ(n, resoconv_reference::convertData(ref, src[y].data(), static_cast<UINT>(src[y].size()), 0, bpp)) << "line " << y;
    if (n > 0) {
      ASSERT_EQ(ResoConv_GetLineData(c.h, got.data(), static_cast<UINT>(got.size())), 1);
      ASSERT_EQ(resoconv_reference::getLineData(ref, want.data(), static_cast<UINT>(want.size())), 1);
      ASSERT_EQ(Bytes(got.begin(), got.begin() + n), Bytes(want.begin(), want.begin() + n)) << "line " << y;
    }
  }
  resoconv_reference::freeHandle(ref);
}

TEST(ResoConv, ReductionEqualsTheFirstConvertersAtEveryRatio) {
  // Both instruction sets and depths, every whole ratio from 1 to 14 on each
  // axis and the fractions between, from narrow images to a page's width;
  // the lines are given exactly as long as the source width needs, so no
  // read may pass it.
  std::mt19937 rng(23);
  for (int round = 0; round < 800; ++round) {
    // Set before the converter is prepared inside expectSameAsFirst, because the choice affects
    // only converters prepared afterwards.
    ResoConv_UseBaselineOnly(round >= 400);
    const UINT bpp = round % 2 ? 24 : 8, p = bpp / 8;
    const UINT sw = round % 25 == 0 ? 2000 + rng() % 3000 : 1 + rng() % 400;
    const UINT sh = 1 + rng() % 40;
    // Odd and even rounds differ in depth, so halving the round number gives each ratio to both
    // depths: rounds 0 and 1 use 1, rounds 26 and 27 use 14.
    const UINT rx = 1 + (round / 2) % 14;
    const UINT ry = 1 + rng() % 14;
    // A whole ratio, or a size just off it, or any size the limit allows.
    auto pick = [&](UINT s, UINT r) {
      UINT t = s / r;
      switch (rng() % 3) {
        case 0: break;
        case 1: t += rng() % 3; break;
        default: t = 1 + rng() % s; break;
      }
      // Clamps the size to what CreateConvParam accepts: at least 1, at least s / 14 rounded up,
      // and at most s. For s = 30 that is 3 to 30, for s = 28 it is 2 to 28.
      return std::min(s, std::max({t, 1u, s / 14 + (s % 14 != 0 && s / 14 > 0 ? 1u : 0u)}));
    };
    UINT tw = pick(sw, rx), th = pick(sh, ry);
    while (sw / tw > RESOCONV_MAX_RATIO) ++tw;
    while (sh / th > RESOCONV_MAX_RATIO) ++th;
    std::vector<Bytes> src(sh, Bytes(sw * p));
    for (auto& l : src)
      for (auto& b : l) b = static_cast<std::uint8_t>(rng() % 3 ? rng() : (rng() % 2 ? 0 : 255));
    SCOPED_TRACE(testing::Message() << sw << "x" << sh << " onto " << tw << "x" << th << " at " << bpp);
    expectSameAsFirst(sw, sh, tw, th, bpp, src);
  }
  // The setting outlives this test, so the default is restored for converters prepared later.
  ResoConv_UseBaselineOnly(false);
}

TEST(ResoConv, ReciprocalDividesEverySpanSumExactly) {
  // (sum + w / 2) x reciprocal truncates to (sum + w / 2) / w for every sum
  // up to 255 w: the product grows with the sum, so checking both sides of
  // every multiple of w covers all of them.
  for (UINT w = 1; w <= 4096; ++w) {
    const float r = ResoConv_Reciprocal(w);
    // The largest value ever multiplied: a span of all 255 plus the rounding half. For weight
    // 4,096 it is 1,046,528, below 2 to the 24th, so every value tested converts to float without
    // loss.
    const std::uint32_t top = 255 * w + w / 2;
    for (std::uint32_t q = 0; q * w <= top; ++q) {
      const std::uint32_t at = q * w;
      ASSERT_EQ(static_cast<std::uint32_t>(static_cast<float>(at) * r), q) << "weight " << w << ", " << at;
      if (at > 0) {
        // One below a multiple must still truncate to the lower quotient. For weight 3, 6 gives 2
        // but 5 must give 1; a reciprocal rounded up too far would fail here.
        ASSERT_EQ(static_cast<std::uint32_t>(static_cast<float>(at - 1) * r), q - 1) << "weight " << w;
      }
    }
    // The loop ends at 255 x w, so the stretch from there to the top needs its own check at its
    // upper end.
    ASSERT_EQ(static_cast<std::uint32_t>(static_cast<float>(top) * r), top / w) << "weight " << w;
  }
}

TEST(ResoConv, FourteenTimesReductionNeverRunsOutOfLineSlots) {
  Converter c;
  ASSERT_EQ(ResoConv_Init(c.h, 1, 600, 600, 300), 1);
  for (UINT sh : {1499u, 1400u, 1463u, 29u}) {
    ASSERT_EQ(ResoConv_CreateConvParam(c.h, 3, sh, 1, sh / 14), 1) << sh;
    const std::vector<Bytes> src(sh, Bytes(9, 200));
    const std::vector<Bytes> out = convert(c.h, src, 24);
    ASSERT_EQ(out.size(), sh / 14) << sh;
    // The weights cancel out in an even image, so each target pixel must be exactly 200 whatever
    // its span.
    for (const Bytes& l : out) EXPECT_EQ(l, (Bytes{200, 200, 200}));
  }
}

}  // namespace
