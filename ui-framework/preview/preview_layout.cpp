/*
 * Turns a set of print options into an ordered list of picture parts, each an ID with a place and
 * a source, by looking them up in tables built at compile time. An option is reduced to small
 * digits, the digits are pushed into a mixed-radix index, and the index picks the table entry, so
 * the order of pushes in an index function must match the layout of its table. Rows tie a maker to
 * a condition, an index function and a table. bmp_MakeLayoutParts runs the sequence for the
 * composition first and then the icon column, both appending to the same caller-owned list. That
 * list's count is not reset here, so it must be set before the first call.
 */
#include "ui-framework/preview/preview_layout.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// ---- Tables -----------------------------------------------------------------

struct Span {
  // Both ends are inclusive: {0, 1, 104, 24} places entries 0 and 1.
  std::size_t from, to;
  BYTE x, y;
};

// IDs first + index, placed by spans of indices.
template <std::size_t N>
constexpr std::array<LayoutPart, N> Ranged(DWORD first, BYTE source, std::initializer_list<Span> spans) {
  std::array<LayoutPart, N> t{};
  // IDs run on without gaps, so an entry's ID minus the first ID is its index. Entries outside the
  // spans stay at 0, 0.
  for (std::size_t i = 0; i < N; ++i) t[i] = {first + static_cast<DWORD>(i), 0, 0, source};
  for (const Span& s : spans)
    for (std::size_t i = s.from; i <= s.to && i < N; ++i) t[i].x = s.x, t[i].y = s.y;
  return t;
}

// 2, 8 and 32 pages per sheet turn the paper.
constexpr bool TurnedGroup(std::size_t g) { return g == 0 || g == 2 || g == 4; }

constexpr std::array<LayoutPart, 2> kPaperImage{{{7000, 95, 15, 1}, {7001, 87, 27, 1}}};
// Index O x 2 + R. Orientation 2 with rotation 3 gives 1 x 2 + 1 = 3, which is ID 7005 at 96, 36.
constexpr auto kPageImage1up = Ranged<4>(7002, 2, {{0, 1, 104, 24}, {2, 3, 96, 36}});
// Index ((O x 2 + T) x 2 + N) x 2 + R. Two pages turn the paper, so orientation 1 (entries 0 to 7)
// has the place that orientation 2 has in the one-up table.
constexpr auto kPageImage2up = Ranged<16>(7006, 2, {{0, 7, 96, 36}, {8, 15, 104, 24}});
// Index (((G x 2 + O) x 4 + T) x 2 + N) x 2 + R, with 32 entries for each of 4, 8 and 16 pages.
// The middle group turns the paper, which is why its two halves (32 to 47 and 48 to 63) swap
// places and the spans join across group borders.
constexpr auto kPageImageNup =
    Ranged<96>(7022, 2, {{0, 15, 104, 24}, {48, 79, 104, 24}, {16, 47, 96, 36}, {80, 95, 96, 36}});
// Index (O x 2 + N) x 2 + R, for 32 pages. The page type is left out here and comes in with
// kPageImage32up, whose index has the T digit as well.
constexpr auto kPageImageManyup = Ranged<8>(7118, 2, {{0, 3, 96, 36}, {4, 7, 104, 24}});
constexpr auto kPageImage32up = Ranged<32>(7170, 2, {{0, 15, 96, 36}, {16, 31, 104, 24}});

constexpr std::array<LayoutPart, 4> kPageColor1up{
    {{7126, 104, 24, 1}, {7127, 104, 101, 1}, {7128, 96, 36, 1}, {7129, 96, 89, 1}}};

// Index ((G x 2 + O) x 2 + N) x 2 + R. Placed like the one-up colour layer of
// the paper's orientation; entries 2 and 39 have places of their own.
constexpr std::array<LayoutPart, 40> MakePageColorNup() {
  std::array<LayoutPart, 40> t{};
  for (std::size_t i = 0; i < 40; ++i) {
    const std::size_t g = i / 8, o = (i / 4) % 2, r = i % 2;
    // The paper is turned when exactly one of the two holds: orientation 2, or a page count that
    // turns it. Two pages in orientation 1 (g = 0, o = 0) therefore use the place 96, 36.
    const bool paperTurned = (o != 0) != TurnedGroup(g);
    const BYTE x = paperTurned ? 96 : 104;
    const BYTE y = paperTurned ? (r ? 90 : 36) : (r ? 101 : 24);
    t[i] = {7130 + static_cast<DWORD>(i), x, y, 1};
  }
  // These run after the loop because they overwrite places it has set: entry 2 would otherwise be
  // at 96, 36 and entry 39 at 104, 101.
  t[2].x = 130, t[2].y = 36;
  t[39].x = 109, t[39].y = 24;
  return t;
}
constexpr auto kPageColorNup = MakePageColorNup();

// Back-side places, by pairs of (S, paper orientation, E).
constexpr BYTE kBackPlace[8][2] = {{140, 7}, {107, 7}, {79, 72}, {79, 39}, {87, 88}, {87, 23}, {160, 19}, {95, 19}};

constexpr std::array<LayoutPart, 16> MakeBack1up() {
  std::array<LayoutPart, 16> t{};
  // The IDs come in two blocks, 7202 to 7209 for S = 0 and 7290 to 7297 for S = 1. Dividing the
  // index by 2 drops the R digit, so both rotations share a place.
  for (std::size_t i = 0; i < 16; ++i)
    t[i] = {i < 8 ? 7202 + static_cast<DWORD>(i) : 7290 + static_cast<DWORD>(i - 8), kBackPlace[i / 2][0],
            kBackPlace[i / 2][1], 1};
  return t;
}
constexpr auto kPageImageBack1up = MakeBack1up();

// Index (((S x 5 + G) x 2 + O) x 2 + E) x 2 + N) x 2 + R, in groups of four
// sharing the place of the one-up back side on the same paper.
constexpr std::array<LayoutPart, 160> MakeBackNup() {
  std::array<LayoutPart, 160> t{};
  for (std::size_t i = 0; i < 160; ++i) {
    const std::size_t group = i / 4, sg = group / 4, o = (group / 2) % 2, e = group % 2;
    const std::size_t s = sg / 5, g = sg % 5;
    // Rebuilds the one-up index without R, using the paper's orientation instead of the
    // document's. Entry 100 has group 25, s = 1, g = 1, o = 0 and e = 1, so pair = 4 + 0 + 1 = 5:
    // ID 7318 at 87, 23.
    const std::size_t pair = s * 4 + ((o != 0) != TurnedGroup(g) ? 2 : 0) + e;
    t[i] = {i < 80 ? 7210 + static_cast<DWORD>(i) : 7298 + static_cast<DWORD>(i - 80), kBackPlace[pair][0],
            kBackPlace[pair][1], 1};
  }
  return t;
}
constexpr auto kPageImageBackNup = MakeBackNup();

// Index (((S x 2 + O) x 2 + E) x 2 + R), as the one-up back side.
constexpr std::array<LayoutPart, 16> kColorBack1up{{{7378, 145, 16, 1},
                                                    {7379, 145, 93, 1},
                                                    {7380, 110, 16, 1},
                                                    {7381, 110, 93, 1},
                                                    {7128, 88, 78, 1},
                                                    {0, 0, 0, 1},
                                                    {0, 0, 0, 1},
                                                    {7128, 88, 47, 1},
                                                    {7126, 96, 94, 1},
                                                    {0, 0, 0, 1},
                                                    {0, 0, 0, 1},
                                                    {7126, 96, 31, 1},
                                                    {7378, 165, 28, 1},
                                                    {7379, 165, 81, 1},
                                                    {7380, 98, 28, 1},
                                                    {7381, 98, 81, 1}}};

// Index as the N-up back side. Each entry is placed, or left empty, like the
// one-up back colour of the same side, paper orientation, edge and rotation;
// the IDs 7382 to 7494 go to the placed entries in index order, entry 10
// reuses the front colour 7136, and the entries past the range reuse the
// front colour of the same pages, orientation, turn and rotation. Entry 0
// sits one row higher than its one-up twin.
constexpr std::array<LayoutPart, 160> MakeColorBackNup() {
  std::array<LayoutPart, 160> t{};
  // Advances only when an entry takes a new ID. Empty entries and entry 10 use none up, so
  // changing which twins are empty would shift the IDs of the entries that follow.
  DWORD next = 7382;
  for (std::size_t i = 0; i < 160; ++i) {
    const std::size_t r = i % 2, n = (i / 2) % 2, e = (i / 4) % 2, o = (i / 8) % 2, sg = i / 16;
    const std::size_t s = sg / 5, g = sg % 5;
    const std::size_t paper = (o != 0) != TurnedGroup(g) ? 1 : 0;
    // The twin is looked up by paper orientation, while the front ID below uses the document's
    // orientation o; the two differ for 2, 8 and 32 pages.
    const LayoutPart& twin = kColorBack1up[((s * 2 + paper) * 2 + e) * 2 + r];
    if (twin.id == 0) {
      t[i] = {0, 0, 0, 1};
      continue;
    }
    const DWORD front = 7130 + static_cast<DWORD>(((g * 2 + o) * 2 + n) * 2 + r);
    DWORD id;
    // Entry 149 takes 7494, the last new ID. Entry 150 (s = 1, g = 4, o = 0, e = 1, n = 1, r = 0)
    // then falls back to 7130 + 34 = 7164, at the place 98, 28 of twin 14.
    if (i == 10 || next > 7494) id = front;
    else id = next++;
    t[i] = {id, twin.x, twin.y, 1};
  }
  // The twin of entry 0 is one-up entry 4, at 88, 78, because two pages in orientation 1 lie on
  // turned paper.
  t[0].y = 77;
  return t;
}
constexpr auto kColorBackNup = MakeColorBackNup();

// Index (S x 2 + P) x 2 + E.
constexpr std::array<LayoutPart, 8> kBackGround{{{7495, 156, 7, 2},
                                                 {7496, 95, 7, 2},
                                                 {7497, 79, 88, 2},
                                                 {7498, 79, 27, 2},
                                                 {7499, 87, 104, 2},
                                                 {7500, 87, 15, 2},
                                                 {7501, 176, 19, 2},
                                                 {7502, 87, 19, 2}}};

// Index staple digit x 2 + P. Staple 3 on paper orientation 2 gives 2 x 2 + 1 = 5, ID 7507. Where
// an ID occurs twice, both paper orientations share the picture and differ in place.
constexpr std::array<LayoutPart, 18> kStaple{{{7503, 97, 35, 3},  {7504, 89, 43, 3},  {7505, 97, 17, 3},
                                              {7505, 89, 29, 3},  {7506, 111, 17, 3}, {7507, 107, 29, 3},
                                              {7508, 161, 17, 3}, {7508, 177, 29, 3}, {7509, 164, 35, 3},
                                              {7510, 180, 43, 3}, {7511, 161, 105, 3}, {7511, 177, 93, 3},
                                              {7512, 111, 108, 3}, {7513, 107, 96, 3}, {7514, 97, 105, 3},
                                              {7514, 89, 93, 3},  {7515, 110, 62, 3}, {7516, 133, 42, 3}}};

// Index (punch digit x 3 + H) x 2 + P, the same order as IdxPunch.
constexpr BYTE kPunchPlace[24][2] = {{98, 50},   {90, 54},   {98, 25},   {90, 37},   {98, 25},   {90, 37},
                                     {122, 18},  {122, 30},  {105, 18},  {97, 30},   {105, 18},  {97, 30},
                                     {163, 50},  {179, 54},  {163, 25},  {179, 37},  {163, 25},  {179, 37},
                                     {122, 107}, {122, 95},  {105, 107}, {97, 95},   {105, 107}, {97, 95}};
constexpr std::array<LayoutPart, 24> MakePunch() {
  std::array<LayoutPart, 24> t{};
  // Punch digits 2 and 3 reuse the twelve pictures of digits 0 and 1 at other places. Punch 3 with
  // variant 1 on paper orientation 2 gives (2 x 3 + 1) x 2 + 1 = 15: ID 7520 at 179, 37.
  for (std::size_t i = 0; i < 24; ++i)
    t[i] = {7517 + static_cast<DWORD>(i % 12), kPunchPlace[i][0], kPunchPlace[i][1], 3};
  return t;
}
constexpr auto kPunch = MakePunch();

// Index ((C x 2 + O) x 4 + D) x 2 + R, where C is 1 for colour. The place depends on O alone, so
// the spans repeat after 16 entries.
constexpr auto kPosterPage =
    Ranged<32>(7553, 2, {{0, 7, 93, 14}, {16, 23, 93, 14}, {8, 15, 86, 28}, {24, 31, 86, 28}});
constexpr std::array<LayoutPart, 4> kPosterPage2{
    {{7585, 93, 14, 2}, {7586, 93, 14, 2}, {7587, 86, 28, 2}, {7588, 86, 28, 2}}};
// Index O x 4 + D, without colour or rotation.
constexpr auto kPosterLine = Ranged<8>(7589, 2, {{0, 3, 94, 15}, {4, 7, 87, 29}});

constexpr std::array<LayoutPart, 4> kBookPartPage{
    {{7529, 135, 42, 2}, {7530, 79, 42, 2}, {7531, 114, 64, 2}, {7532, 114, 3, 2}}};
constexpr std::array<LayoutPart, 4> kBookPartStaple{
    {{7533, 133, 65, 1}, {7534, 132, 65, 1}, {7535, 138, 62, 1}, {7536, 137, 56, 1}}};
constexpr std::array<LayoutPart, 4> kBookPage{
    {{7537, 100, 13, 2}, {7538, 114, 13, 2}, {7539, 85, 29, 2}, {7540, 85, 38, 2}}};
// Index (O x 2 + B) x 2 + R. The entries with R = 0 are empty, so the reverse page adds a part
// only when R is 1.
constexpr std::array<LayoutPart, 8> kBookPageRev{{{0, 0, 0, 1},
                                                  {7541, 104, 22, 1},
                                                  {0, 0, 0, 1},
                                                  {7542, 139, 22, 1},
                                                  {0, 0, 0, 1},
                                                  {7543, 90, 34, 1},
                                                  {0, 0, 0, 1},
                                                  {7544, 94, 64, 1}}};
constexpr std::array<LayoutPart, 8> kBookPageColor{{{7545, 104, 22, 1},
                                                    {7546, 104, 56, 1},
                                                    {7547, 139, 22, 1},
                                                    {7548, 139, 56, 1},
                                                    {7549, 104, 34, 1},
                                                    {7550, 93, 56, 1},
                                                    {7551, 94, 64, 1},
                                                    {7552, 105, 86, 1}}};
// The same four pictures as kBookPartStaple, at the places used for the whole booklet.
constexpr std::array<LayoutPart, 4> kBookStaple{
    {{7533, 98, 36, 1}, {7534, 167, 36, 1}, {7535, 108, 27, 1}, {7536, 108, 91, 1}}};

// ---- Icon column -----------------------------------------------------------------

constexpr auto kIcon1 = Ranged<8>(7720, 2, {{0, 7, 2, 0}});
constexpr auto kIcon2 = Ranged<2>(7728, 2, {{0, 1, 2, 32}});
// Index (A x 3 + 332) x 2 + 458. Entry 0 means no added sheets and both other digits 0, so it has
// no icon; the others take 7737 to 7753.
constexpr std::array<LayoutPart, 18> MakeIcon3() {
  std::array<LayoutPart, 18> t{};
  t[0] = {0, 0, 0, 1};
  for (std::size_t i = 1; i < 18; ++i) t[i] = {7736 + static_cast<DWORD>(i), 2, 64, 1};
  return t;
}
constexpr auto kIcon3 = MakeIcon3();
// Index ((((A x 2 + 406) x 2 + 405) x 3 + 404) x 2 + 458): without 406 and
// 405 the added-sheet icons of the older table in its order, the others in
// index order.
constexpr std::array<LayoutPart, 72> MakeIcon3Ex() {
  std::array<LayoutPart, 72> t{};
  DWORD next = 7754;
  std::size_t older = 0;
  for (std::size_t i = 0; i < 72; ++i) {
    const std::size_t d405 = (i / 6) % 2, d406 = (i / 12) % 2;
    // This holds for entries 0 to 5, 24 to 29 and 48 to 53, exactly the 18 entries of kIcon3, so
    // older stays in range. Entry 24 copies kIcon3[6], ID 7742. The remaining 54 take 7754 to
    // 7807.
    if (d405 == 0 && d406 == 0) t[i] = kIcon3[older++];
    else t[i] = {next++, 2, 64, 1};
  }
  return t;
}
constexpr auto kIcon3Ex = MakeIcon3Ex();
// Index (merging x 2 + stamp) x 2 + 339. With none of the three set, entry 0 leaves the icon out.
constexpr std::array<LayoutPart, 8> MakeIcon4() {
  std::array<LayoutPart, 8> t{};
  t[0] = {0, 0, 0, 2};
  for (std::size_t i = 1; i < 8; ++i) t[i] = {7729 + static_cast<DWORD>(i), 2, 96, 2};
  return t;
}
constexpr auto kIcon4 = MakeIcon4();
constexpr auto kIcon5 = Ranged<2>(7808, 2, {{0, 1, 36, 0}});
// Nine entries rather than ten: folding kind 5 has no option and uses just index 8.
constexpr auto kIcon6 = Ranged<9>(7810, 2, {{0, 8, 36, 32}});

// The result points into the array and does not own it, so it must be given an array that outlives
// the table, like the namespace-scope ones here.
template <std::size_t N>
constexpr LayoutTable T(const std::array<LayoutPart, N>& a) {
  return {a.data(), N};
}

// ---- Digits -----------------------------------------------------------------

// Appends a digit; false when the value has none (-1) or is outside the radix.
constexpr bool Push(DWORD* index, DWORD radix, int digit) {
  // The sign is tested before the cast, since -1 as a DWORD would be a huge value. On failure the
  // digits pushed earlier stay in the index, so a caller must drop the index when this returns
  // false.
  if (digit < 0 || static_cast<DWORD>(digit) >= radix) return false;
  *index = *index * radix + static_cast<DWORD>(digit);
  return true;
}

constexpr int OrientationDigit(WORD v) { return v == 1 ? 0 : v == 2 ? 1 : -1; }
constexpr int DigitO(const LayoutOption& o) { return OrientationDigit(o.orientation); }
constexpr int DigitP(const LayoutOption& o) { return OrientationDigit(o.paperOrientation); }
// The N-up pages turned against the document.
constexpr int DigitN(const LayoutOption& o) {
  // Zero stands for no orientation of the pages' own, which counts as not turned.
  if (o.nupOrientation == 0 || o.nupOrientation == o.orientation) return 0;
  if ((o.nupOrientation == 1 && o.orientation == 2) || (o.nupOrientation == 2 && o.orientation == 1)) return 1;
  return -1;
}
// One page per sheet adds no digit at all and still succeeds. Two pages add a radix 2 digit from
// types 1 and 2, other counts a radix 4 digit from types 3 to 6, so type 3 with two pages fails.
constexpr bool PushT(const LayoutOption& o, DWORD* index) {
  if (o.pagesPerSheet == 1) return true;
  if (o.pagesPerSheet == 2) return Push(index, 2, o.nupType == 1 ? 0 : o.nupType == 2 ? 1 : -1);
  return Push(index, 4, o.nupType >= 3 && o.nupType <= 6 ? o.nupType - 3 : -1);
}
// Rotations 0 and 3 map directly, while 1 and 2 depend on how the pages lie. With orientation 1,
// N-up orientation 2 and rotation 1, four pages per sheet give 1, but one page gives 0 because the
// N-up orientation is then ignored.
constexpr int DigitR(const LayoutOption& o) {
  WORD effective = o.orientation;
  if (o.pagesPerSheet != 1 && o.nupOrientation != 0) effective = o.nupOrientation;
  switch (o.rotation) {
    case 0: return 0;
    case 3: return 1;
    case 1: return effective == 2 ? 1 : 0;
    case 2: return effective == 1 ? 1 : 0;
    default: return -1;
  }
}
// The back side bound on the stapled or punched edge.
constexpr int DigitE(const LayoutOption& o) {
  if (o.duplex != 2 && o.duplex != 3) return -1;
  const WORD p = o.paperOrientation;
  // Duplex value and paper orientation together choose which set of staple and punch positions
  // counts. Staple 6 is in both sets. Duplex 2 with staple 5 gives 1 on paper orientation 1 but 0
  // on orientation 2.
  const bool first = (o.duplex == 2 && p == 1) || (o.duplex == 3 && p == 2);
  const bool second = (o.duplex == 2 && p == 2) || (o.duplex == 3 && p == 1);
  if (first && ((o.staple >= 4 && o.staple <= 6) || o.punch == 3)) return 1;
  if (second && ((o.staple >= 6 && o.staple <= 8) || o.punch == 4)) return 1;
  return 0;
}
constexpr int DigitH(const LayoutOption& o) { return o.punchVariant <= 2 ? o.punchVariant : -1; }
constexpr int DigitB(const LayoutOption& o) { return o.bookletDirection <= 1 ? o.bookletDirection : -1; }
constexpr int DigitD(const LayoutOption& o) {
  switch (o.posterDivision) {
    case 0x102: return 0;
    case 0x202: return 1;
    case 0x303: return 2;
    case 0x404: return 3;
    default: return -1;
  }
}
// Covers the two values that DigitD rejects; LongPoster tests for the same pair, so the two must
// stay in step.
constexpr int DigitD2(const LayoutOption& o) {
  return o.posterDivision == 0x103 ? 0 : o.posterDivision == 0x104 ? 1 : -1;
}
constexpr int DigitS(const LayoutOption& o) { return o.duplex == 2 ? 0 : o.duplex == 3 ? 1 : -1; }
// Pages per sheet among 4, 8, 16 (radix 3) and among 2 ... 32 (radix 5).
constexpr int DigitG3(const LayoutOption& o) {
  return o.pagesPerSheet == 4 ? 0 : o.pagesPerSheet == 8 ? 1 : o.pagesPerSheet == 16 ? 2 : -1;
}
// The digit order must agree with TurnedGroup, which takes 0, 2 and 4 as the counts that turn the
// paper.
constexpr int DigitG5(const LayoutOption& o) {
  switch (o.pagesPerSheet) {
    case 2: return 0;
    case 4: return 1;
    case 8: return 2;
    case 16: return 3;
    case 32: return 4;
    default: return -1;
  }
}
// Positions 9 and 10 draw like 2 and 1 (the mixed-size icon tells them apart).
constexpr int DigitStaple(const LayoutOption& o) {
  switch (o.staple) {
    case 1: case 10: return 0;
    case 2: case 9: return 1;
    case 3: case 4: case 5: case 6: case 7: case 8: return o.staple - 1;
    case 11: return 8;
    default: return -1;
  }
}
// Punch 5 draws like 1; the mixed-size icon row also tests for 5.
constexpr int DigitPunch(const LayoutOption& o) {
  switch (o.punch) {
    case 1: case 5: return 0;
    case 2: case 3: case 4: return o.punch - 1;
    default: return -1;
  }
}

// ---- Rows ---------------------------------------------------------------------

constexpr bool Always(const LayoutOption&) { return true; }
constexpr bool IsNup(WORD pages) { return pages == 2 || pages == 4 || pages == 8 || pages == 16 || pages == 32; }
// Any mode but 1 counts as colour. Duplex below works the same way, so an unknown duplex value
// still selects the back-side rows and then fails in DigitS instead of being passed over.
constexpr bool Colour(const LayoutOption& o) { return o.colorMode != 1; }
constexpr bool Duplex(const LayoutOption& o) { return o.duplex != 1; }
constexpr bool LongPoster(const LayoutOption& o) { return o.posterDivision == 0x103 || o.posterDivision == 0x104; }

bool IdxP(const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitP(o)); }
bool IdxOR(const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitO(o)) && Push(i, 2, DigitR(o)); }
// Yields 16 indices for two pages and 32 for the larger counts, because PushT changes its radix.
// The && chain stops at the first digit that has no value.
bool IdxOTNR(const LayoutOption& o, DWORD* i) {
  return Push(i, 2, DigitO(o)) && PushT(o, i) && Push(i, 2, DigitN(o)) && Push(i, 2, DigitR(o));
}
bool IdxGOTNR(const LayoutOption& o, DWORD* i) { return Push(i, 3, DigitG3(o)) && IdxOTNR(o, i); }
bool IdxONR(const LayoutOption& o, DWORD* i) {
  return Push(i, 2, DigitO(o)) && Push(i, 2, DigitN(o)) && Push(i, 2, DigitR(o));
}
bool IdxGONR(const LayoutOption& o, DWORD* i) { return Push(i, 5, DigitG5(o)) && IdxONR(o, i); }
bool IdxSOER(const LayoutOption& o, DWORD* i) {
  return Push(i, 2, DigitS(o)) && Push(i, 2, DigitO(o)) && Push(i, 2, DigitE(o)) && Push(i, 2, DigitR(o));
}
bool IdxSGOENR(const LayoutOption& o, DWORD* i) {
  const int s = DigitS(o), g = DigitG5(o);
  // Both digits are checked before they are joined, because a missing one could pass as valid: s =
  // 1 with g = -1 would give 4, the digit for s = 0 with 32 pages.
  return s >= 0 && g >= 0 && Push(i, 10, s * 5 + g) && Push(i, 2, DigitO(o)) && Push(i, 2, DigitE(o)) &&
         Push(i, 2, DigitN(o)) && Push(i, 2, DigitR(o));
}
bool IdxSPE(const LayoutOption& o, DWORD* i) {
  return Push(i, 2, DigitS(o)) && Push(i, 2, DigitP(o)) && Push(i, 2, DigitE(o));
}
bool IdxStaple(const LayoutOption& o, DWORD* i) { return Push(i, 9, DigitStaple(o)) && Push(i, 2, DigitP(o)); }
bool IdxPunch(const LayoutOption& o, DWORD* i) {
  return Push(i, 4, DigitPunch(o)) && Push(i, 3, DigitH(o)) && Push(i, 2, DigitP(o));
}
bool IdxCODR(const LayoutOption& o, DWORD* i) {
  return Push(i, 2, Colour(o) ? 1 : 0) && Push(i, 2, DigitO(o)) && Push(i, 4, DigitD(o)) && Push(i, 2, DigitR(o));
}
bool IdxOD(const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitO(o)) && Push(i, 4, DigitD(o)); }
bool IdxOD2(const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitO(o)) && Push(i, 2, DigitD2(o)); }
bool IdxOB(const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitO(o)) && Push(i, 2, DigitB(o)); }
bool IdxOBR(const LayoutOption& o, DWORD* i) { return IdxOB(o, i) && Push(i, 2, DigitR(o)); }

using M = LayoutMaker;
constexpr LayoutTable kNone{nullptr, 0};
constexpr LayoutRowKind kOutside = LayoutRowKind::OutsideTable;

// Row order is the order in which parts are added. Rows of one maker must stay next to each other,
// or RunSequence would run that maker twice. Within a maker the first true condition wins, so the
// kOutside rows come last and turn page counts without a table into an error.
const LayoutRow kNormalRows[] = {
    {M::Paper, Always, IdxP, T(kPaperImage)},
    {M::PageImage, [](const LayoutOption& o) { return o.pagesPerSheet == 1; }, IdxOR, T(kPageImage1up)},
    {M::PageImage, [](const LayoutOption& o) { return o.pagesPerSheet == 2; }, IdxOTNR, T(kPageImage2up)},
    {M::PageImage, [](const LayoutOption& o) { return DigitG3(o) >= 0; }, IdxGOTNR, T(kPageImageNup)},
    {M::PageImage, [](const LayoutOption& o) { return o.pagesPerSheet == 32; }, IdxONR, T(kPageImageManyup)},
    {M::PageImage, Always, nullptr, kNone, kOutside},
    {M::Color, [](const LayoutOption& o) { return Colour(o) && o.pagesPerSheet == 1; }, IdxOR, T(kPageColor1up)},
    {M::Color, [](const LayoutOption& o) { return Colour(o) && IsNup(o.pagesPerSheet); }, IdxGONR,
     T(kPageColorNup)},
    {M::Color, Colour, nullptr, kNone, kOutside},
    {M::ManyUpImage, [](const LayoutOption& o) { return o.pagesPerSheet == 32; }, IdxOTNR, T(kPageImage32up)},
    {M::BackPageImage, [](const LayoutOption& o) { return Duplex(o) && o.pagesPerSheet == 1; }, IdxSOER,
     T(kPageImageBack1up)},
    {M::BackPageImage, [](const LayoutOption& o) { return Duplex(o) && IsNup(o.pagesPerSheet); }, IdxSGOENR,
     T(kPageImageBackNup)},
    {M::BackPageImage, Duplex, nullptr, kNone, kOutside},
    {M::BackColor, [](const LayoutOption& o) { return Duplex(o) && Colour(o) && o.pagesPerSheet == 1; }, IdxSOER,
     T(kColorBack1up)},
    {M::BackColor, [](const LayoutOption& o) { return Duplex(o) && Colour(o) && IsNup(o.pagesPerSheet); }, IdxSGOENR,
     T(kColorBackNup)},
    {M::BackColor, [](const LayoutOption& o) { return Duplex(o) && Colour(o); }, nullptr, kNone, kOutside},
    {M::Ground, Duplex, IdxSPE, T(kBackGround)},
    {M::Staple, [](const LayoutOption& o) { return o.staple != 0; }, IdxStaple, T(kStaple)},
    {M::Punch, [](const LayoutOption& o) { return o.punch != 0; }, IdxPunch, T(kPunch)},
};

// The long-poster row must come before the general one: its divisions have no D digit, so IdxCODR
// would fail. It draws the whole normal sequence instead, and PosterPages2 adds its own part on
// top of that.
const LayoutRow kPosterRows[] = {
    {M::PosterPages, LongPoster, nullptr, kNone, LayoutRowKind::NormalSequence},
    {M::PosterPages, Always, IdxCODR, T(kPosterPage)},
    {M::PosterLines, [](const LayoutOption& o) { return o.posterLines != 0; }, IdxOD, T(kPosterLine)},
    {M::PosterPages2, LongPoster, IdxOD2, T(kPosterPage2)},
};

// The two partition rows come first, so their parts precede the booklet page in the list. The
// partition staple needs both settings, while the last row needs the staple setting alone.
const LayoutRow kBookletRows[] = {
    {M::BookletPartition, [](const LayoutOption& o) { return o.bookletPartition != 0; }, IdxOB, T(kBookPartPage)},
    {M::BookletPartitionStaple,
     [](const LayoutOption& o) { return o.bookletPartition != 0 && o.bookletStaple != 0; }, IdxOB,
     T(kBookPartStaple)},
    {M::BookletPage, Always, IdxOB, T(kBookPage)},
    {M::BookletReversePage, Always, IdxOBR, T(kBookPageRev)},
    {M::BookletColor, Colour, IdxOBR, T(kBookPageColor)},
    {M::BookletStaple, [](const LayoutOption& o) { return o.bookletStaple != 0; }, IdxOB, T(kBookStaple)},
};

template <std::size_t N>
LayoutRows Rows(const LayoutRow (&r)[N]) {
  return {r, N};
}

// Runs each maker once and carries on after a failure, so the list can hold parts although the
// result is nonzero. When several makers fail, the last code is returned.
WORD RunSequence(const LayoutRows& rows, const LayoutOption& option, LayoutParts* parts) {
  WORD result = 0;
  for (std::size_t i = 0; i < rows.count; ++i) {
    // The maker's later rows are alternatives that bmp_RunLayoutMaker has already searched, so
    // running them again would add the same part twice.
    if (i != 0 && rows.rows[i].maker == rows.rows[i - 1].maker) continue;
    const WORD r = bmp_RunLayoutMaker(rows, rows.rows[i].maker, option, parts);
    if (r != 0) result = r;
  }
  return result;
}

struct NamedTable {
  const char* name;
  LayoutTable table;
};
// The names are lookup keys for bmp_LayoutTable and need not match the array names, as with
// Icon3_2 for kIcon3Ex.
const NamedTable kTables[] = {
    {"PaperImage", T(kPaperImage)},         {"PageImage1up", T(kPageImage1up)},
    {"PageImage2up", T(kPageImage2up)},     {"PageImageNup", T(kPageImageNup)},
    {"PageImageManyup", T(kPageImageManyup)}, {"PageImage32up", T(kPageImage32up)},
    {"PageColor1up", T(kPageColor1up)},     {"PageColorNup", T(kPageColorNup)},
    {"PageImageBack1up", T(kPageImageBack1up)}, {"PageImageBackNup", T(kPageImageBackNup)},
    {"BackGround", T(kBackGround)},         {"Staple", T(kStaple)},
    {"Punch", T(kPunch)},                   {"PosterPage", T(kPosterPage)},
    {"PosterPage2", T(kPosterPage2)},       {"PosterLine", T(kPosterLine)},
    {"BookPartPage", T(kBookPartPage)},     {"BookPartStaple", T(kBookPartStaple)},
    {"BookPage", T(kBookPage)},             {"BookPageRev", T(kBookPageRev)},
    {"BookPageColor", T(kBookPageColor)},   {"BookStaple", T(kBookStaple)},
    {"ColorBack1up", T(kColorBack1up)},     {"ColorBackNup", T(kColorBackNup)},
    {"Icon1", T(kIcon1)},                   {"Icon2", T(kIcon2)},
    {"Icon3", T(kIcon3)},                   {"Icon3_2", T(kIcon3Ex)},
    {"Icon4", T(kIcon4)},                   {"Icon5", T(kIcon5)},
    {"Icon6", T(kIcon6)},
};

}  // namespace

LayoutRows bmp_LayoutNormalRows() { return Rows(kNormalRows); }
LayoutRows bmp_LayoutPosterRows() { return Rows(kPosterRows); }
LayoutRows bmp_LayoutBookletRows() { return Rows(kBookletRows); }

// The first row with this maker and a true condition settles the result; a failing index does not
// fall through to later rows. Returns 0 when a part was added or none is called for, and 1 when
// the options have no entry, the list is full or parts is null.
WORD bmp_RunLayoutMaker(const LayoutRows& rows, LayoutMaker maker, const LayoutOption& option, LayoutParts* parts) {
  if (parts == nullptr) return 1;
  for (std::size_t i = 0; i < rows.count; ++i) {
    const LayoutRow& row = rows.rows[i];
    if (row.maker != maker || !row.condition(option)) continue;
    if (row.kind == LayoutRowKind::OutsideTable) return 1;
    // Calls back into RunSequence. This goes one level deep, because no normal row is of this
    // kind.
    if (row.kind == LayoutRowKind::NormalSequence) return RunSequence(bmp_LayoutNormalRows(), option, parts);
    DWORD index = 0;
    // Example for PageImage: 8 pages, orientation 2, type 4, no N-up orientation and rotation 3
    // push 1, 1, 1, 0, 1. The index runs 1, 3, 13, 26, 53, which is ID 7075 at 104, 24.
    if (row.digits == nullptr || !row.digits(option, &index) || index >= row.table.count) return 1;
    const LayoutPart& part = row.table.entries[index];
    if (part.id == 0) return 0;
    // Checked before the write; a full list is left as it is and reported as an error.
    if (parts->count >= LAYOUT_PARTS_MAX) return 1;
    parts->part[parts->count++] = part;
    return 0;
  }
  // No row applied, for example the staple maker with staple 0. That is a normal outcome.
  return 0;
}

// An unknown composition returns 3, apart from the 1 used for failed lookups, and adds nothing.
WORD bmp_MakeLayoutSequence(const LayoutOption& option, LayoutParts* parts) {
  if (parts == nullptr) return 1;
  switch (option.composition) {
    case 0: return RunSequence(bmp_LayoutNormalRows(), option, parts);
    case 1: return RunSequence(bmp_LayoutPosterRows(), option, parts);
    case 2: return RunSequence(bmp_LayoutBookletRows(), option, parts);
    default: return 3;
  }
}

// The match is exact and case-sensitive. A null or unknown name gives an empty table with a null
// pointer, so callers should test the count before reading entries.
LayoutTable bmp_LayoutTable(const char* name) {
  for (const NamedTable& t : kTables)
    if (name != nullptr && std::strcmp(t.name, name) == 0) return t.table;
  return {nullptr, 0};
}

namespace {

// ---- Icon digits --------------------------------------------------------------------
constexpr int DigitAddedSheets(const LayoutOption& o) { return o.addedSheets == 0 ? 0 : o.addedSheetKind == 1 ? 2 : 1; }
constexpr int Digit458(const LayoutOption& o) { return o.ddm458 == 1 ? 1 : (o.ddm458 == 0 || o.ddm458 == 2) ? 0 : -1; }
// A value of 1 splits by ddm1340 into digits 1 and 2; values above 1 have no digit and make the
// icon row fail.
constexpr int Digit404(const LayoutOption& o) {
  if (o.ddm404 == 0) return 0;
  if (o.ddm404 == 1) return o.ddm1340 != 0 ? 1 : 2;
  return -1;
}
constexpr int Bit(DWORD v) { return v <= 1 ? static_cast<int>(v) : -1; }
constexpr bool StampShown(const LayoutOption& o) { return o.stamp != nullptr && o.stamp[0] != 0; }
// Pushes both digits itself and returns a status, 1 or -1, not a digit. Kind 1 takes its second
// digit from foldingOption, kinds 2 to 4 from foldingOption2. Kind 2 with option 1 gives 1 x 2 + 1
// = 3, ID 7813.
constexpr int DigitFolding(const LayoutOption& o, DWORD* index) {
  switch (o.foldingKind) {
    case 1: return Push(index, 5, 0) && Push(index, 2, Bit(o.foldingOption)) ? 1 : -1;
    case 2: case 3: case 4:
      return Push(index, 5, o.foldingKind - 1) && Push(index, 2, Bit(o.foldingOption2)) ? 1 : -1;
    case 5: return Push(index, 5, 4) && Push(index, 2, 0) ? 1 : -1;
    default: return -1;
  }
}

// There is no maker here: the rows are independent, and each one whose condition holds can add an
// icon.
struct IconRow {
  bool (*condition)(const LayoutOption&, const LayoutIconFlags&);
  bool (*digits)(const LayoutOption&, DWORD*);
  LayoutTable table;
};

// The two added-sheet rows exclude each other through addPaperEx, so at most one of them adds its
// icon at 2, 64. The fax flag suppresses the collate, added-sheet and folding icons.
const IconRow kIconRows[] = {
    {[](const LayoutOption&, const LayoutIconFlags&) { return true; },
     [](const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitO(o)) && Push(i, 4, o.rotation <= 3 ? o.rotation : -1); },
     T(kIcon1)},
    {[](const LayoutOption&, const LayoutIconFlags& f) { return !f.fax; },
     [](const LayoutOption& o, DWORD* i) { return Push(i, 2, Bit(o.collate)); }, T(kIcon2)},
    {[](const LayoutOption&, const LayoutIconFlags& f) { return !f.fax && !f.addPaperEx; },
     [](const LayoutOption& o, DWORD* i) {
       // Added sheets of kind 1 with ddm332 at 0 and ddm458 at 1 give (2 x 3 + 0) x 2 + 1 = 13, ID
       // 7749.
       return Push(i, 3, DigitAddedSheets(o)) && Push(i, 3, o.ddm332 <= 2 ? o.ddm332 : -1) && Push(i, 2, Digit458(o));
     },
     T(kIcon3)},
    {[](const LayoutOption&, const LayoutIconFlags& f) { return !f.fax && f.addPaperEx; },
     [](const LayoutOption& o, DWORD* i) {
       // The digits 1, 0, 1, 2, 0 give the index 1, 2, 5, 17, 34. Twenty-two new IDs precede that
       // entry, so it is 7754 + 22 = 7776.
       return Push(i, 3, DigitAddedSheets(o)) && Push(i, 2, Bit(o.ddm406)) && Push(i, 2, Bit(o.ddm405)) &&
              Push(i, 3, Digit404(o)) && Push(i, 2, Digit458(o));
     },
     T(kIcon3Ex)},
    {[](const LayoutOption&, const LayoutIconFlags&) { return true; },
     [](const LayoutOption& o, DWORD* i) {
       // These settings are folded to 0 or 1 first, so unlike the rows using Bit, this one cannot
       // fail on an odd value.
       return Push(i, 2, o.imageMerging != 0 ? 1 : 0) && Push(i, 2, StampShown(o) ? 1 : 0) &&
              Push(i, 2, o.ddm339 == 1 ? 1 : 0);
     },
     T(kIcon4)},
    {[](const LayoutOption& o, const LayoutIconFlags&) {
       // Staple 9 and 10 and punch 5 share their main picture with other positions, so this icon
       // is what shows the difference.
       return o.mixedSizes != 0 || o.staple == 9 || o.staple == 10 || o.punch == 5;
     },
     [](const LayoutOption& o, DWORD* i) { return Push(i, 2, DigitO(o)); }, T(kIcon5)},
    {[](const LayoutOption& o, const LayoutIconFlags& f) { return !f.fax && o.foldingKind != 0; },
     [](const LayoutOption& o, DWORD* i) { return DigitFolding(o, i) > 0; }, T(kIcon6)},
};

}  // namespace

// A row that fails sets the result to 1 but does not stop the rows after it, so the remaining
// icons are still added.
WORD bmp_MakeLayoutIcons(const LayoutOption& option, const LayoutIconFlags& flags, LayoutParts* parts) {
  if (parts == nullptr) return 1;
  WORD result = 0;
  for (const IconRow& row : kIconRows) {
    if (!row.condition(option, flags)) continue;
    DWORD index = 0;
    if (!row.digits(option, &index) || index >= row.table.count) {
      result = 1;
      continue;
    }
    const LayoutPart& part = row.table.entries[index];
    if (part.id == 0) continue;
    if (parts->count >= LAYOUT_PARTS_MAX) {
      result = 1;
      continue;
    }
    parts->part[parts->count++] = part;
  }
  return result;
}

// Icons are added only after a sequence without errors. On failure the parts already placed stay
// in the list, and a null list is caught by the first call.
WORD bmp_MakeLayoutParts(const LayoutOption& option, const LayoutIconFlags& flags, LayoutParts* parts) {
  const WORD sequence = bmp_MakeLayoutSequence(option, parts);
  if (sequence != 0) return sequence;
  return bmp_MakeLayoutIcons(option, flags, parts);
}
