// The devmode module's own copy of the settings range table: for each of the
// twelve rows its block kind, its ID range and the IDs of its item table in
// table order (as runs of consecutive IDs). The settings layer holds the same
// rows with offsets and types; this copy only needs the order of the IDs.
#pragma once

#include <span>

#include "platform/base/wintypes.h"

struct DmIdRun {
  WORD first;
  WORD last;
};

struct DmRangeRow {
  WORD kind;   // 0 devmode, 1 NonDevDat, 2 PrinterData
  WORD first;  // range bounds
  WORD last;
  std::span<const DmIdRun> runs;  // item IDs in table order
};

inline constexpr DmIdRun dm_kPrivate1[] = {{0x0101, 0x0120}, {0x0123, 0x012F}};
inline constexpr DmIdRun dm_kPrivate2[] = {{0x0130, 0x0150}, {0x0152, 0x015A}, {0x015C, 0x015F}};
inline constexpr DmIdRun dm_kPrivate3[] = {{0x0160, 0x0179}, {0x017B, 0x018F}};
inline constexpr DmIdRun dm_kPrivate4[] = {{0x0190, 0x019E}, {0x01B3, 0x01BF}};
inline constexpr DmIdRun dm_kPrivate5[] = {{0x01C0, 0x01D3}};
inline constexpr DmIdRun dm_kBitFlag[] = {{0x0501, 0x0560}};
inline constexpr DmIdRun dm_kNonDevDat[] = {{0x0701, 0x0748}};
inline constexpr DmIdRun dm_kPdOption[] = {{0x1001, 0x1040}, {0x1101, 0x110F}};
inline constexpr DmIdRun dm_kPdBitFlag[] = {{0x1201, 0x1220}};
inline constexpr DmIdRun dm_kPdInit[] = {{0x1401, 0x1401}, {0x1403, 0x1403}, {0x1406, 0x1407},
                                         {0x1409, 0x140C}, {0x140E, 0x1412}, {0x1415, 0x141E},
                                         {0x1420, 0x1421}, {0x1423, 0x1425}, {0x1427, 0x1454}};
inline constexpr DmIdRun dm_kPdOther[] = {{0x1601, 0x1616}, {0x2009, 0x200F}, {0x1801, 0x1896},
                                          {0x1901, 0x190A}, {0x1701, 0x173C}, {0x2010, 0x2014}};
inline constexpr DmIdRun dm_kPublic[] = {{0x0001, 0x0019}};

// Row order of the range table (dmGetDevmodeTableKind / dmGetDevmodeDdmID index).
inline constexpr DmRangeRow dm_kRangeRows[] = {
    {0, 0x0101, 0x012F, dm_kPrivate1}, {0, 0x0130, 0x015F, dm_kPrivate2},
    {0, 0x0160, 0x018F, dm_kPrivate3}, {0, 0x0190, 0x01BF, dm_kPrivate4},
    {0, 0x01C0, 0x01D3, dm_kPrivate5}, {0, 0x0501, 0x0560, dm_kBitFlag},
    {1, 0x0701, 0x0748, dm_kNonDevDat}, {2, 0x1001, 0x110F, dm_kPdOption},
    {2, 0x1201, 0x1220, dm_kPdBitFlag}, {2, 0x1401, 0x1454, dm_kPdInit},
    {2, 0x1601, 0x2014, dm_kPdOther},   {0, 0x0001, 0x0019, dm_kPublic},
};
static_assert(std::size(dm_kRangeRows) == 12);

// Number of IDs in a run list.
constexpr int dm_CountIds(std::span<const DmIdRun> runs) {
  int n = 0;
  for (const DmIdRun& r : runs) n += r.last - r.first + 1;
  return n;
}

// The n-th ID of a run list, 0 past its end.
constexpr WORD dm_NthId(std::span<const DmIdRun> runs, int n) {
  for (const DmIdRun& r : runs) {
    const int len = r.last - r.first + 1;
    if (n < len) return static_cast<WORD>(r.first + n);
    n -= len;
  }
  return 0;
}

static_assert(dm_CountIds(dm_kPrivate1) == 45 && dm_CountIds(dm_kPrivate2) == 46 &&
              dm_CountIds(dm_kPrivate3) == 47 && dm_CountIds(dm_kPrivate4) == 28 &&
              dm_CountIds(dm_kPrivate5) == 20 && dm_CountIds(dm_kBitFlag) == 96 &&
              dm_CountIds(dm_kNonDevDat) == 72 && dm_CountIds(dm_kPdOption) == 79 &&
              dm_CountIds(dm_kPdBitFlag) == 32 && dm_CountIds(dm_kPdInit) == 74 &&
              dm_CountIds(dm_kPdOther) == 254 && dm_CountIds(dm_kPublic) == 25);
