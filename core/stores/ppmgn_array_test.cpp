/*
 * Runs the printer-wide margin array against the printer data of a sample printer and checks both
 * what the array functions return and which chunk values the store holds. Some tests fill the
 * store through the array functions. Others write raw bytes or single values, so that the reader
 * also meets sizes and pieces a saved array would not have. Two tests inject a failure into a
 * named system call, and the fixture's teardown clears whatever is still set. The last test sets
 * the array against the per-user margins and the default.
 */
#include "core/stores/ppmgn_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stores/pd_registry.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Asks for the length alone: without a buffer, a value that holds data answers ERROR_MORE_DATA and
// puts its size in needed. Any other error gives -1, which keeps a missing value apart from one of
// length 0.
long storedBytes(HANDLE printer, const std::u16string& name) {
  DWORD type = 0, needed = 0;
  std::u16string n = name;
  const DWORD e = GetPrinterDataW(printer, n.data(), &type, nullptr, 0, &needed);
  return e == ERROR_SUCCESS || e == ERROR_MORE_DATA ? static_cast<long>(needed) : -1;
}

// Paper IDs run from 1 and are stored low byte first; bytes 2 and 3 stay 0. Side s holds 10 * ID +
// s, so paper 2 has 20, 21, 22, 23. One byte is written per side, so the numbers wrap from paper
// 26 on (260 becomes 4); the tests compare bytes with bytes, so this does no harm.
std::vector<BYTE> entries(DWORD count) {
  std::vector<BYTE> v(PPMGN_ENTRY_BYTES * count, 0);
  for (DWORD i = 0; i < count; ++i) {
    BYTE* e = v.data() + PPMGN_ENTRY_BYTES * i;
    e[0] = static_cast<BYTE>(i + 1);
    e[1] = static_cast<BYTE>((i + 1) >> 8);
    for (int s = 0; s < PPMGN_SIDES; ++s) e[4 + 4 * s] = static_cast<BYTE>(10 * (i + 1) + s);
  }
  return v;
}

constexpr WCHAR kOlder[] = u"SOFTWARE\\Zekor\\Test\\";

class MarginArray : public StoresSampleTest {
 protected:
  // A failed ASSERT leaves a test before its own zk_fault_clear, so the fault is cleared here,
  // ahead of the base class's cleanup.
  void TearDown() override {
    zk_fault_clear();
    StoresSampleTest::TearDown();
  }
  // Bypasses the array functions, so lengths that are no multiple of 20 can be stored too. A
  // failing ASSERT ends this helper alone; the calling test goes on.
  void store(const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, bytes.data(), static_cast<DWORD>(bytes.size()),
                                            PD_KIND_PAPERMARGINARRAY, 0));
  }
};

}  // namespace

// Stored arrays of several sizes: the chunks each size needs, read back whole
// and deleted piece by piece, then the size value.
TEST_F(MarginArray, ChunksOfTheStoredArray) {
  struct Case {
    DWORD entries;
    std::vector<long> chunks;
  };
  // A piece holds at most 768 bytes, which is no multiple of 20. With 39 entries (780 bytes) the
  // last entry is split over two pieces, 768 + 12, and has to be joined again on reading.
  const Case cases[] = {
      {1, {20}},
      {2, {40}},
      {38, {760}},
      {39, {768, 12}},
      {100, {768, 768, 464}},  // 2,000 bytes
      {3801,
       [] {  // the largest storable array
         // 3,801 entries are 76,020 bytes: 98 full pieces (75,264) and 756 more. The 99 pieces
         // allowed hold 76,032 bytes, so another entry would not fit.
         std::vector<long> v(98, 768);
         v.push_back(756);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    PpMgnArray* array = PpMgn_CreateMarginArray(printer);
    ASSERT_NE(array, nullptr);
    const std::vector<BYTE> want = entries(c.entries);
    for (DWORD i = 0; i < c.entries; ++i) {
      const BYTE* e = want.data() + PPMGN_ENTRY_BYTES * i;
      DWORD stored[PPMGN_SIDES];
      std::memcpy(stored, e + 4, sizeof stored);
      // The largest case has paper IDs above 255, so the ID is joined from both of its bytes.
      ASSERT_EQ(PpMgn_SetMarginToArray(printer, array, e[0] | (e[1] << 8), stored), PPMGN_OK);
    }
    ASSERT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_OK);
    PpMgn_FreeMarginArray(array);
    EXPECT_EQ(storedBytes(printer, u"PaperMarginArraySize"), 4);
    for (std::size_t k = 0; k < c.chunks.size(); ++k)
      EXPECT_EQ(storedBytes(printer, u"PaperMarginArray" + u16(std::to_string(k + 1))), c.chunks[k]) << k + 1;
    // The number after the last piece must be free: no surplus piece was written.
    EXPECT_EQ(storedBytes(printer, u"PaperMarginArray" + u16(std::to_string(c.chunks.size() + 1))), -1);

    PpMgnArray* back = PpMgn_CreateMarginArray(printer);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count, c.entries);
    EXPECT_EQ(back->size, want.size());
    EXPECT_EQ(std::vector<BYTE>(back->entries, back->entries + back->size), want);
    PpMgn_FreeMarginArray(back);

    // The next case begins by loading what is stored, so leftovers would keep it from starting
    // with an empty array.
    ASSERT_TRUE(qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY));
    EXPECT_EQ(storedBytes(printer, u"PaperMarginArraySize"), -1);
    for (std::size_t k = 0; k < c.chunks.size(); ++k)
      EXPECT_EQ(storedBytes(printer, u"PaperMarginArray" + u16(std::to_string(k + 1))), -1) << k + 1;
  }
}

TEST_F(MarginArray, TwoStoredEntriesThenAThirdPaper) {
  store(entries(2));
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->count, 2u);
  EXPECT_EQ(array->size, 40u);
  DWORD stored[PPMGN_SIDES] = {};
  ASSERT_EQ(PpMgn_GetMarginFromArray(printer, array, 2, stored), PPMGN_OK);
  EXPECT_EQ(stored[0], 20u);
  EXPECT_EQ(stored[3], 23u);
  EXPECT_EQ(PpMgn_GetMarginFromArray(printer, array, 9, stored), PPMGN_ERR_NOT_FOUND);
  // Replacing an entry keeps the count; a new paper appends one.
  const DWORD other[PPMGN_SIDES] = {1, 2, 3, 4};
  ASSERT_EQ(PpMgn_SetMarginToArray(printer, array, 2, other), PPMGN_OK);
  EXPECT_EQ(array->count, 2u);
  ASSERT_EQ(PpMgn_SetMarginToArray(printer, array, 9, other), PPMGN_OK);
  EXPECT_EQ(array->count, 3u);
  EXPECT_EQ(array->size, 60u);
  // A dialog's margins are translated by its layout.
  DWORD caller[PPMGN_SIDES] = {};
  // Layout 2 exchanges the two halves, so the stored 1, 2, 3, 4 comes out as 3, 4, 1, 2. Layout 1,
  // used below, swaps the last two sides: 5, 6, 7, 8 is stored as 5, 6, 8, 7.
  ASSERT_EQ(PpMgn_GetUiMarginFromArray(printer, 9, caller, array, 2), PPMGN_OK);
  EXPECT_EQ(std::vector<DWORD>(caller, caller + 4), (std::vector<DWORD>{3, 4, 1, 2}));
  const DWORD dialog[PPMGN_SIDES] = {5, 6, 7, 8};
  ASSERT_EQ(PpMgn_SetUiMarginToArray(printer, 9, dialog, array, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_GetMarginFromArray(printer, array, 9, stored), PPMGN_OK);
  EXPECT_EQ(std::vector<DWORD>(stored, stored + 4), (std::vector<DWORD>{5, 6, 8, 7}));
  // An allocation failure leaves the array as it was.
  zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY);
  // Paper 11 has no entry yet, so the call has to append one and needs memory for it.
  EXPECT_EQ(PpMgn_SetMarginToArray(printer, array, 11, other), PPMGN_ERR_NOT_FOUND);
  zk_fault_clear();
  EXPECT_EQ(array->count, 3u);
  PpMgn_FreeMarginArray(array);
}

// Nothing stored, a store of another shape or a broken one: the array reads as empty.
TEST_F(MarginArray, UnreadableOrMissingStoresReadAsEmpty) {
  auto expectEmpty = [&](const char* what) {
    PpMgnArray* array = PpMgn_CreateMarginArray(printer);
    ASSERT_NE(array, nullptr) << what;
    EXPECT_EQ(array->count, 0u) << what;
    EXPECT_EQ(array->size, 0u) << what;
    // Saving the empty array must store nothing; the steps after a call of this lambda still rely
    // on the broken values being in place.
    EXPECT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_ERR_INPUT) << what;
    PpMgn_FreeMarginArray(array);
  };
  expectEmpty("nothing stored");
  EXPECT_TRUE(qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY));
  // A size that announces more than its pieces hold.
  DWORD size = 800;
  // 800 bytes take two pieces, 768 + 32, and just the first of them is written below.
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"PaperMarginArraySize"), REG_DWORD,
                            reinterpret_cast<BYTE*>(&size), 4),
            ERROR_SUCCESS);
  std::vector<BYTE> piece(768, 1);
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"PaperMarginArray1"), REG_BINARY, piece.data(), 768),
            ERROR_SUCCESS);
  expectEmpty("a missing piece");
  EXPECT_FALSE(qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY));  // piece 2 is not there
  EXPECT_EQ(storedBytes(printer, u"PaperMarginArray1"), 768);                        // nothing deleted
  // Less than a whole entry, and a trailing part of one.
  store(std::vector<BYTE>(19, 2));
  expectEmpty("less than one entry");
  std::vector<BYTE> odd = entries(2);
  // 47 bytes are two entries and 7 bytes over. The array must report 40 bytes, so the tail is
  // dropped from the size as well as from the count.
  odd.resize(47, 9);
  store(odd);
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->count, 2u);
  EXPECT_EQ(array->size, 40u);
  PpMgn_FreeMarginArray(array);
  // A size value of zero, or beyond the pieces a value may have.
  size = 0;
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"PaperMarginArraySize"), REG_DWORD, reinterpret_cast<BYTE*>(&size), 4);
  EXPECT_FALSE(qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY));
  // 76,033 bytes would need a 100th piece, one more than a value may have.
  size = 768 * 99 + 1;
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"PaperMarginArraySize"), REG_DWORD, reinterpret_cast<BYTE*>(&size), 4);
  expectEmpty("too large a size");
  EXPECT_FALSE(qzDeletePrinterDataFromRegistry(printer, PD_KIND_PAPERMARGINARRAY));
  EXPECT_FALSE(qzDeletePrinterDataFromRegistry(printer, 5));
}

TEST_F(MarginArray, AFailedStoreIsReported) {
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  ASSERT_NE(array, nullptr);
  const DWORD m[PPMGN_SIDES] = {1, 2, 3, 4};
  ASSERT_EQ(PpMgn_SetMarginToArray(printer, array, 5, m), PPMGN_OK);
  zk_fault_set("SetPrinterDataW", ERROR_ACCESS_DENIED, -1);
  EXPECT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_ERR_WRITE);
  zk_fault_clear();
  // Without a size value the next reader finds nothing stored, not a half-written array.
  EXPECT_EQ(storedBytes(printer, u"PaperMarginArraySize"), -1);
  PpMgn_FreeMarginArray(array);
}

// The dialogs' margins: the user's own when asked for and stored, else the printer's array, else 46.
TEST_F(MarginArray, DialogMarginsByPriority) {
  // Paper 5 gets different numbers in the two stores, so the result shows its source: layout 2
  // puts the third stored side first, which is 13 for the user's margin and 23 for the printer's.
  const DWORD user[PPMGN_SIDES] = {11, 12, 13, 14};
  ASSERT_EQ(PpMgn_SetMargin(printer, finfo, kOlder, 5, user), PPMGN_OK);
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  const DWORD wide[PPMGN_SIDES] = {21, 22, 23, 24};
  ASSERT_EQ(PpMgn_SetMarginToArray(printer, array, 5, wide), PPMGN_OK);
  ASSERT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_OK);
  DWORD caller[PPMGN_SIDES] = {};
  // The null array makes the call read the array from the printer, which is why it was saved
  // first.
  ASSERT_EQ(PpMgn_GetUiMargin_Priority(printer, finfo, 5, caller, kOlder, nullptr, TRUE, 2), PPMGN_OK);
  EXPECT_EQ(caller[0], 13u);
  ASSERT_EQ(PpMgn_GetUiMargin_Priority(printer, finfo, 5, caller, kOlder, nullptr, FALSE, 2), PPMGN_OK);
  EXPECT_EQ(caller[0], 23u);
  // Paper 6 is in neither store, so the default applies although the per-user flag is set and an
  // array is passed.
  ASSERT_EQ(PpMgn_GetUiMargin_Priority(printer, finfo, 6, caller, kOlder, array, TRUE, 2), PPMGN_OK);
  EXPECT_EQ(std::vector<DWORD>(caller, caller + 4), std::vector<DWORD>(4, PPMGN_DEFAULT));
  EXPECT_EQ(PpMgn_GetUiMargin_Priority(printer, finfo, 6, caller, kOlder, array, TRUE, 3), PPMGN_ERR_INPUT);
  // Deleting without the per-user flag drops the array only.
  ASSERT_EQ(PpMgn_DeleteRegData(printer, finfo, kOlder, FALSE), PPMGN_OK);
  EXPECT_EQ(storedBytes(printer, u"PaperMarginArraySize"), -1);
  DWORD stored[PPMGN_SIDES] = {};
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 5, stored), PPMGN_OK);
  EXPECT_TRUE(ppmgn_UsesPrinterArray(0));
  EXPECT_FALSE(ppmgn_UsesPrinterArray(1));
  PpMgn_FreeMarginArray(array);
}
