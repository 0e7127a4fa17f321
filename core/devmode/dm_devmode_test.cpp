// The devmode forms, their operations and the table walk.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/devmode/dm_devmode.h"
#include "core/devmode/dm_tables.h"

TEST(DmDevmode, FormsAndSizes) {
  EXPECT_EQ(dmGetSizeKVTDEVMODE(KVTDM_FORM_APP), 1556u);
  EXPECT_EQ(dmGetSizeKVTDEVMODE(0), 5380u);
  EXPECT_EQ(dmGetSizeKVTDEVMODE(7), 5380u);
  // Form 2 stands for the forms other than 1, which share the longer size.
  for (WORD form : {WORD{1}, WORD{2}}) {
    BYTE* dm = dmCreateKVTDEVMODE(form);
    ASSERT_NE(dm, nullptr);
    const DWORD n = dmGetSizeKVTDEVMODE(form);
    for (DWORD i = 0; i < n; ++i) ASSERT_EQ(dm[i], 0) << i;
    // With a non-zero fill, a refused copy or clear that still wrote something shows up below.
    std::memset(dm, 0x5A, n);
    BYTE* copy = dmCreateKVTDEVMODE(form);
    // A buffer shorter than the form is neither read nor written.
    EXPECT_EQ(dmCopyKVTDEVMODE(copy, n, dm, n - 1, form), 0);
    EXPECT_EQ(copy[0], 0);
    EXPECT_EQ(dmCopyKVTDEVMODE(copy, n, dm, n, form), 1);
    EXPECT_EQ(std::memcmp(copy, dm, n), 0);
    EXPECT_EQ(dmZeroClearKVTDEVMODE(dm, n - 1, form), -1);
    EXPECT_EQ(dm[0], 0x5A);
    EXPECT_EQ(dmZeroClearKVTDEVMODE(dm, n, form), 0);
    for (DWORD i = 0; i < n; ++i) ASSERT_EQ(dm[i], 0) << i;
    dmFreeKVTDEVMODE(dm);
    dmFreeKVTDEVMODE(copy);
  }
}

TEST(DmDevmode, TableWalk) {
  const WORD kinds[12] = {0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 0};
  for (int i = 0; i < 12; ++i) {
    // 9 is none of the block kinds, so a kind left unwritten would fail the comparison.
    WORD kind = 9;
    ASSERT_EQ(dmGetDevmodeTableKind(i, &kind), 1);
    EXPECT_EQ(kind, kinds[i]);
  }
  WORD kind = 9;
  EXPECT_EQ(dmGetDevmodeTableKind(12, &kind), 0);
  EXPECT_EQ(dmGetDevmodeTableKind(-1, &kind), 0);
  EXPECT_EQ(dmGetDevmodeDdmID(12, 0), 0);
  // Each row's IDs lie in its range, are distinct and end with 0.
  const int counts[12] = {45, 46, 47, 28, 20, 96, 72, 79, 32, 74, 254, 25};
  // One set serves all twelve rows, so an ID listed in two rows fails as well as one repeated
  // within a row.
  std::set<WORD> all;
  for (int i = 0; i < 12; ++i) {
    int n = 0;
    for (WORD id; (id = dmGetDevmodeDdmID(i, n)) != 0; ++n) {
      EXPECT_GE(id, dm_kRangeRows[i].first);
      EXPECT_LE(id, dm_kRangeRows[i].last);
      EXPECT_TRUE(all.insert(id).second) << std::hex << id;
    }
    EXPECT_EQ(n, counts[i]) << i;
  }
  EXPECT_EQ(dmGetDevmodeDdmID(0, 0), 0x0101);
  // The run 0x0101-0x0120 holds items 0 to 31, so item 32 opens the next run.
  EXPECT_EQ(dmGetDevmodeDdmID(0, 32), 0x0123);  // 0x0121-0x0122 live in NonDevDat
  // The first run, 0x1601-0x1616, has 22 IDs; item 22 therefore opens the run at 0x2009, listed
  // ahead of the lower 0x1801.
  EXPECT_EQ(dmGetDevmodeDdmID(10, 22), 0x2009);  // printer data keeps its table order
  EXPECT_EQ(dmGetDevmodeDdmID(11, 25), 0);
}

TEST(DmDevmode, ExtendedFormIsRecognisedOnlyWhenTheBufferHoldsIt) {
  std::vector<BYTE> dm(KVTDM_EXT_SIZE, 0);
  auto* ext = reinterpret_cast<KVTDEVMODE_EXT*>(dm.data());
  ext->full.kvt.dm.dmSize = 220;
  // 220 + 5184 = 5404, the claimed size of the extended form.
  ext->full.kvt.dm.dmDriverExtra = 5184;
  ext->tail.wSize = 24;
  EXPECT_EQ(dmIsExtendedKVTDEVMODE(dm.data(), dm.size()), 1);
  // The claim is unchanged, but the buffer is 24 bytes short of it.
  EXPECT_EQ(dmIsExtendedKVTDEVMODE(dm.data(), 5380), 0);
  ext->tail.wSize = 23;
  EXPECT_EQ(dmIsExtendedKVTDEVMODE(dm.data(), dm.size()), 0);
  ext->tail.wSize = 24;
  // 220 + 1336 = 1556, the size of form 1, so the correct tail word alone is not enough.
  ext->full.kvt.dm.dmDriverExtra = 1336;
  EXPECT_EQ(dmIsExtendedKVTDEVMODE(dm.data(), dm.size()), 0);
  EXPECT_EQ(dmIsExtendedKVTDEVMODE(nullptr, 5404), 0);
}
