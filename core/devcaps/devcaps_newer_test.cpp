/*
 * Puts capability queries to the newer build's table on a sample printer and checks the answers,
 * above all those of the seven added rows. Ask supplies the fixture's devmode, printer data and
 * description handle; Names builds on it with the two-step protocol of the query, first a count
 * without output, then a fill of a buffer of that size. Tests change single settings with Set
 * between queries. The derived fixtures instead alter the description's source text, which has to
 * be in sourceEdits before the base SetUp runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devcaps/devcaps.h"
#include "core/testing/sample_printer.h"
#include "platform/system/timeutil.h"

namespace {

constexpr DWORD kAll = DEVCAPS_FINFO | DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA;

class NewerDevCapsTest : public SamplePrinter {
 protected:
  DWORD Ask(WORD code, void* output = nullptr, DWORD flags = kAll) {
    return DeviceCapabilitiesCom(printer, code, output, flags, devmode.data(), printerData.data(), finfo,
                                 DmBuild::Newer);
  }
  // Returns an empty list when the code fails or when the counting and filling calls disagree on
  // the number of names.
  std::vector<std::u16string> Names(WORD code, int chars) {
    const DWORD n = Ask(code);
    // The 0xFFFF fill makes a missing terminator or an uncleared tail visible, which a zeroed
    // buffer would hide. Three bin names of 24 characters give 73 units, one of them spare.
    std::vector<WCHAR> buf(n == DEVCAPS_FAILED ? 0 : n * chars + 1, 0xFFFF);
    std::vector<std::u16string> out;
    if (n == DEVCAPS_FAILED || Ask(code, buf.data()) != n) return out;
    for (DWORD i = 0; i < n; ++i) {
      std::u16string s;
      int k = 0;
      for (; k < chars && buf[i * chars + k] != 0; ++k) s.push_back(buf[i * chars + k]);
      // k reaches chars only when the slot holds no zero at all, that is, when a name fills it
      // without a terminator.
      EXPECT_LT(k, chars) << "name " << i << " not terminated";
      for (; k < chars; ++k) EXPECT_EQ(buf[i * chars + k], 0) << "name " << i << " unit " << k;
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(NewerDevCapsTest, TheTableHasTwentyFiveRowsInOrder) {
  int count = 0;
  const DevCapsRow* rows = devcaps_Table(&count, DmBuild::Newer);
  ASSERT_EQ(count, 25);
  // The first 18 codes are the shared rows and the last seven the added ones, so a change of order
  // in either part fails here.
  const WORD expected[] = {DC_PAPERNAMES,  DC_PAPERSIZE,     DC_PAPERS,       DC_BINS,         DC_BINNAMES,
                           DC_ENUMRESOLUTIONS, DC_TRUETYPE,  DC_VERSION,      DC_DRIVER,       DC_SIZE,
                           DC_EXTRA,       DC_FIELDS,        DC_COPIES,       DC_DUPLEX,       DC_ORIENTATION,
                           DC_FILEDEPENDENCIES, DC_MINEXTENT, DC_MAXEXTENT,   DC_COLORDEVICE,  DC_MEDIAREADY,
                           DC_PRINTRATE,   DC_PRINTRATEPPM,  DC_PRINTRATEUNIT, DC_STAPLE,      DC_COLLATE};
  for (int i = 0; i < count; ++i) EXPECT_EQ(rows[i].code, expected[i]) << "row " << i;
  // The older build keeps its 18 rows: the added codes are unknown there.
  devcaps_Table(&count, DmBuild::Older);
  EXPECT_EQ(count, 18);
  EXPECT_EQ(DeviceCapabilitiesCom(printer, DC_COLORDEVICE, nullptr, kAll, devmode.data(), printerData.data(), finfo,
                                  DmBuild::Older),
            DEVCAPS_FAILED);
}

TEST_F(NewerDevCapsTest, EveryCodeAnswersOnTheSample) {
  int count = 0;
  const DevCapsRow* rows = devcaps_Table(&count, DmBuild::Newer);
  for (int i = 0; i < count; ++i) {
    // No output buffer is passed, so this covers the counting path of each handler, not the
    // filling one.
    const DWORD n = Ask(rows[i].code);
    EXPECT_NE(n, DEVCAPS_FAILED) << "code " << rows[i].code;
  }
}

TEST_F(NewerDevCapsTest, AddedCodesAndWhatTheyNeed) {
  struct Case {
    WORD code;
    DWORD flags;
    // Each pair of flags and answer shows what a handler depends on. DC_STAPLE fails with the
    // description alone but answers 0 with all flags: the first means it cannot tell, the second
    // that stapling is not available.
    DWORD expected;
  } cases[] = {
      {DC_COLORDEVICE, kAll, 1},          {DC_COLORDEVICE, DEVCAPS_DEVMODE, DEVCAPS_FAILED},
      {DC_MEDIAREADY, 0, DEVCAPS_FAILED}, {DC_PRINTRATEUNIT, 0, 1},
      {DC_PRINTRATE, 0, DEVCAPS_FAILED},  {DC_STAPLE, DEVCAPS_FINFO, DEVCAPS_FAILED},
      {DC_STAPLE, kAll, 0},               {DC_TRUETYPE, 0, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.code, nullptr, c.flags), c.expected) << c.code << " flags " << c.flags;
  // Starts with non-zero characters, so that the zero found afterwards must have been written by
  // the handler.
  WCHAR deps[2] = {u'x', u'y'};
  EXPECT_EQ(Ask(DC_FILEDEPENDENCIES, deps), 0u);
  EXPECT_EQ(deps[0], 0);
}

TEST_F(NewerDevCapsTest, StaplingNeedsBothSettings) {
  // Steps through one setting on, both on, then the other one alone; only the middle state may
  // answer 1.
  Set(4101, printerData, 1);
  EXPECT_EQ(Ask(DC_STAPLE), 0u);
  Set(5134, printerData, 1);
  EXPECT_EQ(Ask(DC_STAPLE), 1u);
  Set(4101, printerData, 0);
  EXPECT_EQ(Ask(DC_STAPLE), 0u);
}

TEST_F(NewerDevCapsTest, CollationFollowsTheSystemVersion) {
  EXPECT_EQ(Ask(DC_COLLATE), 1u);  // NT 6.1 by default
  zk_version_set(VER_PLATFORM_WIN32_NT, 5, 0, 2195);
  EXPECT_EQ(Ask(DC_COLLATE), DEVCAPS_FAILED);
  zk_version_set(VER_PLATFORM_WIN32_NT, 5, 1, 2600);
  EXPECT_EQ(Ask(DC_COLLATE), 1u);
  // Puts the default version back for tests that run later in the same process. The checks above
  // are EXPECT, not ASSERT, so a failed one does not skip this line.
  zk_version_set(VER_PLATFORM_WIN32_NT, 6, 1, 7601);
}

TEST_F(NewerDevCapsTest, ReadyMediaAreThePaperItemNamesAndTerminated) {
  const std::vector<std::u16string> names = Names(DC_MEDIAREADY, DEVCAPS_MEDIANAME_CHARS);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], u"A4");
  EXPECT_EQ(names[1], u"A3");
  EXPECT_EQ(names[2], u"Letter");
}

TEST_F(NewerDevCapsTest, BinsAgreeWithTheSharedHandler) {
  // The same three names that the shared table's own test expects, here with the terminator and
  // tail checks of Names added.
  EXPECT_EQ(Names(DC_BINNAMES, DEVCAPS_BINNAME_CHARS),
            (std::vector<std::u16string>{u"Auto Select", u"Tray 1", u"Bypass Tray"}));
}

// A model whose colour item says 18, prints 45 pages a minute and whose bypass
// tray is dimmed while duplex is on.
class NewerDevCapsVariant : public NewerDevCapsTest {
 protected:
  void SetUp() override {
    // The first two edits turn colour item 5 from 2 into 18 and add item 16 with 45, the print
    // rate. The other two go together: they tie bin 258 to a condition on setting 0x0010.
    sourceEdits = {
        {"item 5  2 ", "item 5  18 "},
        {"item 6  1048576", "item 6  1048576\nitem 16 45"},
        {"  name \"Bypass Tray\"\n  ref_category 5\n  ref_id 258\n  value 2:258\n",
         "  name \"Bypass Tray\"\n  ref_category 5\n  ref_id 258\n  value 2:258\n  list_e [6]\n"},
        {"record 8 1\n", "record 7 6\n  subject (0, 1, 0x000D, 2:258)\n  field 0x0001\n  text \"dim\"\n"
                         "  conditions [(0, 2, 0x0010, 2:1, 0)]\nend\nrecord 8 1\n"},
    };
    NewerDevCapsTest::SetUp();
  }
};

TEST_F(NewerDevCapsVariant, ColourEighteenPrintRateAndAForbiddenBin) {
  EXPECT_EQ(Ask(DC_COLORDEVICE), 1u);
  EXPECT_EQ(Ask(DC_PRINTRATE), 45u);
  EXPECT_EQ(Ask(DC_PRINTRATEPPM), 45u);
  // With 0x0010 at 2 the condition removes bin 258, so 7 and 257 remain. The buffer has four
  // entries although two are expected.
  Set(0x0010, devmode, 2);
  std::vector<WORD> bins(4, 0xFFFF);
  ASSERT_EQ(Ask(DC_BINS, bins.data()), 2u);
  EXPECT_EQ(bins[0], 7);
  EXPECT_EQ(bins[1], 257);
  EXPECT_EQ(Names(DC_BINNAMES, DEVCAPS_BINNAME_CHARS), (std::vector<std::u16string>{u"Auto Select", u"Tray 1"}));
}

// A paper item whose name is empty: the ready-media answer is a failure, not a
// list with a hole.
class NewerDevCapsEmptyMedia : public NewerDevCapsTest {
 protected:
  void SetUp() override {
    sourceEdits = {{"record 14 2\n  name \"A3\"", "record 14 2\n  name none"}};
    NewerDevCapsTest::SetUp();
  }
};

TEST_F(NewerDevCapsEmptyMedia, AnEmptyMediaNameFailsTheList) {
  const DWORD n = Ask(DC_MEDIAREADY);
  // Counting still succeeds because it reads no names; the failure shows only when the fill
  // reaches item 2.
  ASSERT_NE(n, DEVCAPS_FAILED);
  std::vector<WCHAR> buf(n * DEVCAPS_MEDIANAME_CHARS);
  EXPECT_EQ(Ask(DC_MEDIAREADY, buf.data()), DEVCAPS_FAILED);
  // A non-null start value, never dereferenced, so that the null check below proves that the
  // failing call cleared the pointer.
  WCHAR* name = reinterpret_cast<WCHAR*>(1);
  EXPECT_EQ(ddma_GetNameFromDDD(finfo->main, finfo->companion, 4, 8, 2, &name), DDD_ERR_NOTFOUND);
  EXPECT_EQ(name, nullptr);
  // A null result pointer and a setting ID of 0 are reported as read errors, while a position past
  // the end, 99, counts as not found, like the unnamed item 2.
  EXPECT_EQ(ddma_GetNameFromDDD(finfo->main, finfo->companion, 4, 8, 1, nullptr), DDD_ERR_READ);
  EXPECT_EQ(ddma_GetNameFromDDD(finfo->main, finfo->companion, 4, 0, 1, &name), DDD_ERR_READ);
  EXPECT_EQ(ddma_GetNameFromDDD(finfo->main, finfo->companion, 4, 8, 99, &name), DDD_ERR_NOTFOUND);
  EXPECT_EQ(ddma_GetNameFromDDD(finfo->main, finfo->companion, 4, 8, 1, &name), DDD_OK);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"A4");
  // On success the name is the caller's to release.
  dddFreeBlock(name);
}

}  // namespace
