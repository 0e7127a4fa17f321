/*
 * Checks the 18 shared capability codes on a sample printer: fixed answers, fallbacks when inputs
 * are withheld, and the lists of papers, bins and resolutions. Ask sends a query with the
 * fixture's data, and the flags say which of those inputs the handler may use. List tests first
 * ask for the count or know it, then pass a buffer of that size. Derived fixtures change the
 * model's source text before the base SetUp, or add forms to the printer after it.
 */
#include "core/devcaps/devcaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/sample_printer.h"

namespace {

constexpr DWORD kAll = DEVCAPS_FINFO | DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA;

class DevCapsTest : public SamplePrinter {
 protected:
  // Passes no build, so these queries run with the default kDmBuild; tests of another build call
  // DeviceCapabilitiesCom directly.
  DWORD Ask(WORD code, void* output = nullptr, DWORD flags = kAll) {
    return DeviceCapabilitiesCom(printer, code, output, flags, devmode.data(), printerData.data(), finfo);
  }
  // Counts, fills and splits the buffer into names; a failure or a second count that differs gives
  // an empty list. A name ends at its first zero or at the slot's end, so a missing terminator is
  // not reported here.
  std::vector<std::u16string> Names(WORD code, int chars) {
    const DWORD n = Ask(code);
    std::vector<WCHAR> buf(n == DEVCAPS_FAILED ? 0 : n * chars + 1, 0xFFFF);
    std::vector<std::u16string> out;
    if (n == DEVCAPS_FAILED || Ask(code, buf.data()) != n) return out;
    for (DWORD i = 0; i < n; ++i) {
      std::u16string s;
      for (int k = 0; k < chars && buf[i * chars + k] != 0; ++k) s.push_back(buf[i * chars + k]);
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(DevCapsTest, TheTableHasItsEighteenRows) {
  int count = 0;
  const DevCapsRow* rows = devcaps_Table(&count);
  ASSERT_EQ(count, 18);
  EXPECT_EQ(rows[0].code, DC_PAPERNAMES);
  EXPECT_EQ(rows[17].code, DC_MAXEXTENT);
  // 19 lies just past the last shared code and 0 below the first; neither has a row, so both take
  // the unknown-code answer.
  EXPECT_EQ(Ask(19), DEVCAPS_FAILED);
  EXPECT_EQ(Ask(0), DEVCAPS_FAILED);
}

TEST_F(DevCapsTest, FixedAndFallbackAnswers) {
  struct Case {
    WORD code;
    DWORD flags;
    DWORD expected;
  } cases[] = {
      {DC_VERSION, kAll, 0x0401},       {DC_VERSION, 0, 0x0401},     {DC_DRIVER, kAll, 0x1006},
      {DC_DRIVER, 0, 0x1006},           {DC_SIZE, kAll, 220},        {DC_SIZE, 0, 220},
      {DC_EXTRA, kAll, 1336},           {DC_EXTRA, 0, 1336},         {DC_COPIES, kAll, 999},
      {DC_COPIES, 0, 999},              {DC_TRUETYPE, 0, 6},         {DC_ORIENTATION, 0, 90},
      {DC_FIELDS, 0, 0x1FF13},          {DC_DUPLEX, DEVCAPS_FINFO, DEVCAPS_FAILED},
      {DC_PAPERS, DEVCAPS_FINFO | DEVCAPS_DEVMODE, DEVCAPS_FAILED},
      {DC_BINS, DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA, DEVCAPS_FAILED},
      {DC_ENUMRESOLUTIONS, DEVCAPS_DEVMODE, DEVCAPS_FAILED},
      {DC_MINEXTENT, DEVCAPS_FINFO, DEVCAPS_FAILED},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.code, nullptr, c.flags), c.expected) << c.code << " flags " << c.flags;
  // DC_FIELDS has three sources in order of preference: setting 0x0006 of the devmode, then the
  // fields computed from the description, then the fixed 0x1FF13 seen in the table above.
  EXPECT_EQ(Ask(DC_FIELDS), Get(0x0006, devmode));
  DWORD fields = 0;
  ASSERT_EQ(cdmGetFields(finfo, &fields, 2), 1);
  EXPECT_EQ(Ask(DC_FIELDS, nullptr, DEVCAPS_FINFO), fields);
  // Null pointers and no flags: the version and driver numbers depend on the build alone.
  EXPECT_EQ(DeviceCapabilitiesCom(printer, DC_VERSION, nullptr, 0, nullptr, nullptr, nullptr, DmBuild::Newer), 0x0500u);
  EXPECT_EQ(DeviceCapabilitiesCom(printer, DC_DRIVER, nullptr, 0, nullptr, nullptr, nullptr, DmBuild::Newer), 0x100Au);
  WCHAR deps[2] = {u'x', u'y'};
  EXPECT_EQ(Ask(DC_FILEDEPENDENCIES, deps), 0u);
  EXPECT_EQ(deps[0], 0);
}

TEST_F(DevCapsTest, DuplexFollowsThePrinterData) {
  // Everything else stays the same between the two queries, so the answer must come from setting
  // 0x1007 in the printer data.
  Set(0x1007, printerData, 1);
  EXPECT_EQ(Ask(DC_DUPLEX), 1u);
  Set(0x1007, printerData, 0);
  EXPECT_EQ(Ask(DC_DUPLEX), 0u);
}

TEST_F(DevCapsTest, PapersOfTheDeviceDescription) {
  // With the user size off, paper 256 is neither counted nor listed.
  Set(0x1450, printerData, 0);
  EXPECT_EQ(Ask(DC_PAPERS), 3u);
  EXPECT_EQ(Names(DC_PAPERNAMES, DEVCAPS_PAPERNAME_CHARS), (std::vector<std::u16string>{u"A4", u"A3", u"Letter"}));
  std::vector<WORD> ids(3);
  ASSERT_EQ(Ask(DC_PAPERS, ids.data()), 3u);
  EXPECT_EQ(ids, (std::vector<WORD>{9, 8, 1}));  // the forms' positions, A4 9th, A3 8th, Letter 1st
  std::vector<DWORD> sizes(6);
  ASSERT_EQ(Ask(DC_PAPERSIZE, sizes.data()), 3u);
  // Width and height alternate, so paper k starts at index 2 * k: A3, the second, is at 2 and 3
  // with 2970 and 4200.
  EXPECT_EQ(sizes, (std::vector<DWORD>{2100, 2970, 2970, 4200, 2159, 2794}));
  // The width is in the low word and the height in the high word, and each is a minimum of its
  // own. Here 2100 is A4's width and 2794 Letter's height, so the pair matches no single paper;
  // the maximum happens to be A3 on both sides.
  EXPECT_EQ(Ask(DC_MINEXTENT), 2100u | (2794u << 16));
  EXPECT_EQ(Ask(DC_MAXEXTENT), 2970u | (4200u << 16));

  // With it on, the user size is the fourth paper; its size is the devmode's
  // when that lies within the user-defined range.
  Set(0x1450, printerData, 1);
  EXPECT_EQ(Ask(DC_PAPERS), 4u);
  ids.assign(4, 0);
  ASSERT_EQ(Ask(DC_PAPERS, ids.data()), 4u);
  EXPECT_EQ(ids[3], 256);
  // Selects the user size as the current paper; 0x000A then comes back as its width and 0x0009 as
  // its height.
  Set(0x0008, devmode, 256);
  Set(0x000A, devmode, 2000);
  Set(0x0009, devmode, 3000);
  sizes.assign(8, 0);
  ASSERT_EQ(Ask(DC_PAPERSIZE, sizes.data()), 4u);
  EXPECT_EQ(sizes[6], 2000u);
  EXPECT_EQ(sizes[7], 3000u);
  Set(0x000A, devmode, 5000);  // beyond the range: the paper's own size
  ASSERT_EQ(Ask(DC_PAPERSIZE, sizes.data()), 4u);
  EXPECT_NE(sizes[6], 5000u);
  // The extents never count the user size.
  EXPECT_EQ(Ask(DC_MAXEXTENT), 2970u | (4200u << 16));
}

TEST_F(DevCapsTest, BinsTheSettingsAllow) {
  EXPECT_EQ(Names(DC_BINNAMES, DEVCAPS_BINNAME_CHARS),
            (std::vector<std::u16string>{u"Auto Select", u"Tray 1", u"Bypass Tray"}));
  std::vector<WORD> bins(3);
  ASSERT_EQ(Ask(DC_BINS, bins.data()), 3u);
  // The values stand in the same order as the names above, so index 1 is Tray 1 in both lists.
  EXPECT_EQ(bins, (std::vector<WORD>{7, 257, 258}));
}

TEST_F(DevCapsTest, ResolutionsAreHorizontalThenVertical) {
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS), 2u);
  std::vector<DWORD> pairs(4);
  ASSERT_EQ(Ask(DC_ENUMRESOLUTIONS, pairs.data()), 2u);
  EXPECT_EQ(pairs, (std::vector<DWORD>{600, 600, 1200, 1200}));
}

// A model whose bypass tray is dimmed while duplex is on, and whose second
// resolution is 1200 x 600.
class DevCapsVariantTest : public DevCapsTest {
 protected:
  void SetUp() override {
    // The first two edits make bin 258 depend on setting 0x0010. The third changes the second
    // resolution's packed value: the high word 0x04B0 is 1200 and stays, the low word becomes
    // 0x0258, which is 600.
    sourceEdits = {
        {"  name \"Bypass Tray\"\n  ref_category 5\n  ref_id 258\n  value 2:258\n",
         "  name \"Bypass Tray\"\n  ref_category 5\n  ref_id 258\n  value 2:258\n  list_e [6]\n"},
        {"record 8 1\n", "record 7 6\n  subject (0, 1, 0x000D, 2:258)\n  field 0x0001\n  text \"dim\"\n"
                         "  conditions [(0, 2, 0x0010, 2:1, 0)]\nend\nrecord 8 1\n"},
        {"value 5:0x04B004B0", "value 5:0x04B00258"},
    };
    DevCapsTest::SetUp();
  }
};

TEST_F(DevCapsVariantTest, ABinTheSettingsForbidIsLeftOut) {
  // Asked before the setting changes, to show that the edited model still offers all three bins
  // and that the condition alone removes one.
  EXPECT_EQ(Ask(DC_BINS), 3u);
  Set(0x0010, devmode, 2);
  EXPECT_EQ(Ask(DC_BINS), 2u);
  EXPECT_EQ(Names(DC_BINNAMES, DEVCAPS_BINNAME_CHARS), (std::vector<std::u16string>{u"Auto Select", u"Tray 1"}));
}

TEST_F(DevCapsVariantTest, AnUnevenResolutionKeepsItsOrder) {
  std::vector<DWORD> pairs(4);
  // Only unequal numbers can reveal a swap: the sample's own 600 x 600 and 1200 x 1200 would pass
  // either way round.
  ASSERT_EQ(Ask(DC_ENUMRESOLUTIONS, pairs.data()), 2u);
  EXPECT_EQ(pairs[2], 1200u);
  EXPECT_EQ(pairs[3], 600u);
}

// Papers of the forms database: the model's papers first, then the forms.
class DevCapsFormsTest : public DevCapsTest {
 protected:
  void SetUp() override {
    // The base runs first here, unlike in the variant fixture, because the forms and settings are
    // added to a printer that must already exist.
    DevCapsTest::SetUp();
    AddForm(u"User Paper 1", 150000, 200000);
    AddForm(u"Card 10x15", 100000, 150000);
    UseDme(u"formdb.mode=1");
    Set(0x1451, printerData, 1);
  }
};

TEST_F(DevCapsFormsTest, PapersComeFromTheList) {
  Set(0x1450, printerData, 1);
  const DWORD all = Ask(DC_PAPERS);
  ASSERT_NE(all, DEVCAPS_FAILED);
  Set(0x1450, printerData, 0);
  const DWORD withoutUser = Ask(DC_PAPERS);
  // Exactly one entry separates the two counts, the user size; the forms from the database stay in
  // both.
  EXPECT_EQ(withoutUser + 1, all);
  const std::vector<std::u16string> names = Names(DC_PAPERNAMES, DEVCAPS_PAPERNAME_CHARS);
  ASSERT_EQ(names.size(), withoutUser);
  EXPECT_NE(std::find(names.begin(), names.end(), u"Card 10x15"), names.end());
  std::vector<WORD> ids(withoutUser);
  ASSERT_EQ(Ask(DC_PAPERS, ids.data()), withoutUser);
  // With forms-database papers the ID is the form's number on this printer, so it is looked up by
  // name instead of being written as a constant.
  EXPECT_EQ(ids[0], FormNumber(u"A4"));
  EXPECT_EQ(ids.back(), FormNumber(u"Card 10x15"));
  std::vector<DWORD> sizes(2 * withoutUser);
  ASSERT_EQ(Ask(DC_PAPERSIZE, sizes.data()), withoutUser);
  // Forms are added in thousandths of a millimetre and reported in tenths: 100000 x 150000 becomes
  // 1000 x 1500. The last form added is the last pair in the list.
  EXPECT_EQ(sizes[sizes.size() - 2], 1000u);
  EXPECT_EQ(sizes.back(), 1500u);
  // With the user size, its element names paper 256.
  Set(0x1450, printerData, 1);
  ids.assign(all, 0);
  ASSERT_EQ(Ask(DC_PAPERS, ids.data()), all);
  // Searched for rather than expected at a fixed index, since this list need not end with the user
  // size as the model's own list does.
  EXPECT_NE(std::find(ids.begin(), ids.end(), 256), ids.end());
}

// Every code of the table, counted (no output), on the sample with and without
// forms-database papers: each answers, and only the paper lists change.
class DevCapsEveryCode : public DevCapsTest {
 protected:
  DWORD Count(WORD code, void* output, DWORD flags) { return Ask(code, output, flags); }
};

TEST_F(DevCapsEveryCode, EveryCodeAnswersWithAndWithoutFormsDatabasePapers) {
  int count = 0;
  const DevCapsRow* rows = devcaps_Table(&count);
  ASSERT_EQ(count, 18);
  // Holds the first round's answers by row index; the second round walks the same table, so
  // plain[i] and forms belong to the same code.
  std::vector<DWORD> plain;
  for (int i = 0; i < count; ++i) {
    plain.push_back(Count(rows[i].code, nullptr, kAll));
    EXPECT_NE(plain.back(), DEVCAPS_FAILED) << "code " << rows[i].code;
  }
  // The same printer with forms-database papers on.
  AddForm(u"User Paper 1", 150000, 200000);
  AddForm(u"Card 10x15", 100000, 150000);
  UseDme(u"formdb.mode=1");
  Set(0x1451, printerData, 1);
  for (int i = 0; i < count; ++i) {
    const WORD code = rows[i].code;
    const DWORD forms = Count(code, nullptr, kAll);
    EXPECT_NE(forms, DEVCAPS_FAILED) << "code " << code;
    // The extents stay those of the model's own papers.
    const bool paperCode = code == DC_PAPERS || code == DC_PAPERNAMES || code == DC_PAPERSIZE;
    if (paperCode) {
      // The two added forms must change the count for these three codes; an equal count would mean
      // that the forms never reached the list.
      EXPECT_NE(forms, plain[i]) << "code " << code;
    } else {
      EXPECT_EQ(forms, plain[i]) << "code " << code;
    }
  }
}

}  // namespace
