/*
 * Runs the two choices and the single score rules on small sets of device fonts, mostly the four
 * in kSample, whose order gives the expected indices. The alias table is process-wide and the
 * tests count on the long one, so a test that switches it does so through Fontset, which puts it
 * back. Tables made only of terminators hold no pairs and send the automatic choice on to its
 * scores.
 */
#include "core/fonts/font_subst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The structure starts zeroed and at most 32 of its 33 characters are filled, so the face name
// stays terminated even when cut.
KvtDevFontInfo font(const std::u16string& face, BYTE pitchAndFamily, BYTE charSet, WORD weight = 400,
                    BYTE italic = 0) {
  KvtDevFontInfo f{};
  for (std::size_t i = 0; i < face.size() && i < SUBST_FACE_UNITS; ++i) f.faceName[i] = face[i];
  f.pitchAndFamily = pitchAndFamily;
  f.charSet = charSet;
  f.weight = weight;
  f.italic = italic;
  return f;
}

// The sample model's device fonts, in record order.
const std::vector<KvtDevFontInfo> kSample = {font(u"Courier", 0x30, 0), font(u"Swiss", 0x21, 0),
                                             font(u"Dutch", 0x11, 0), font(u"QZ Gothic", 0x30, 128)};

// Builds the table as face, device font, face, device font, each ended by a null character, with
// one more null to close the list.
std::u16string table(std::initializer_list<std::pair<std::u16string, std::u16string>> pairs) {
  std::u16string t;
  for (const auto& [face, device] : pairs) t += face + u'\0' + device + u'\0';
  t.push_back(0);
  return t;
}

// The last pair names a device font that kSample lacks, for the case where the table knows the
// face but cannot be followed.
const std::u16string kTable = table({{u"Courier New", u"Courier"},
                                     {u"Arial", u"Swiss"},
                                     {u"Times New Roman", u"Dutch"},
                                     {u"IPAGothic", u"QZ Gothic"},
                                     {u"Nowhere Sans", u"No Such Font"}});

// Keeps the pointers without copying the text, so the names must outlive the result; the tests
// pass literals.
SubstTrueTypeFont tt(const char16_t* face, const char16_t* family, BYTE charSet, BYTE pitchAndFamily,
                     WORD weight = 400, BOOL italic = FALSE) {
  return {face, family, charSet, pitchAndFamily, weight, italic};
}

// Selects an alias table for one scope. The destructor restores fontset 1, the initial one, also
// when a failed assertion leaves the test early.
struct Fontset {
  explicit Fontset(int f) { common_set_Fontset(f); }
  ~Fontset() { common_set_Fontset(1); }
};

}  // namespace

TEST(FontSubst, TheTableChoosesItsDeviceFontInBothBuilds) {
  for (SubstBuild build : {SubstBuild::Older, SubstBuild::Newer}) {
    // 99 is no valid index, so a call that succeeds without writing the index is noticed.
    WORD index = 99;
    const SubstTrueTypeFont arial = tt(u"Arial", u"Arial", 0, 0x22);
    EXPECT_EQ(common_selectSubstFont(kTable.c_str(), arial, arial.faceName, 4, kSample.data(), &index, build),
              SUBST_FOUND);
    EXPECT_EQ(index, 1);
    const SubstTrueTypeFont gothic = tt(u"IPAGothic", u"IPAGothic", 128, 0x31);
    EXPECT_EQ(common_selectSubstFont(kTable.c_str(), gothic, gothic.faceName, 4, kSample.data(), &index, build),
              SUBST_FOUND);
    EXPECT_EQ(index, 3);
    // The table's pair for Arial names a Latin device font: a Shift-JIS font by that name gains nothing.
    const SubstTrueTypeFont arialJ = tt(u"Arial", u"Arial", 128, 0x22);
    EXPECT_EQ(common_selectSubstFont(kTable.c_str(), arialJ, arialJ.faceName, 4, kSample.data(), &index, build),
              SUBST_NONE);
  }
}

TEST(FontSubst, AnEntryNamingNoDeviceFontFallsThroughToTheAutomaticChoice) {
  WORD index = 99;
  const SubstTrueTypeFont f = tt(u"Nowhere Sans", u"Nowhere Sans", 0, 0x22);
  EXPECT_EQ(common_selectSubstFont(kTable.c_str(), f, f.faceName, 4, kSample.data(), &index, SubstBuild::Older),
            SUBST_NONE);
  // Courier, Swiss and Dutch get 16 for the character set and 1 for unrelated names. Pitch and
  // family then add 0, 24 and 16, which leaves Swiss alone in front.
  EXPECT_EQ(common_selectDevFont(kTable.c_str(), f, 4, kSample.data(), &index, SubstBuild::Older), SUBST_FOUND);
  EXPECT_EQ(index, 1);  // variable pitch, swiss: Swiss
  // Unreadable table: the table-driven choice fails.
  EXPECT_EQ(common_selectSubstFont(nullptr, f, f.faceName, 4, kSample.data(), &index, SubstBuild::Older),
            SUBST_FAILED);
  // No fonts or no name: no substitute.
  EXPECT_EQ(common_selectSubstFont(kTable.c_str(), f, u"", 4, kSample.data(), &index, SubstBuild::Older), SUBST_NONE);
  EXPECT_EQ(common_selectSubstFont(kTable.c_str(), f, f.faceName, 0, kSample.data(), &index, SubstBuild::Older),
            SUBST_NONE);
}

TEST(FontSubst, AutomaticChoiceByCharsetAliasPitchAndFamily) {
  // The last case shows that a name outranks the family: by pitch and family 0x12 would lead to
  // Dutch, but the hit on "Swiss" skips that pass. For Garamond, Swiss wins with 24 points over
  // Dutch with 16 + 4 = 20.
  struct Case {
    SubstTrueTypeFont f;
    WORD expected;
    const char* what;
  } cases[] = {
      {tt(u"Helvetica", u"Helvetica", 0, 0x22), 1, "an alias of Swiss"},
      {tt(u"CS Courier", u"CS Courier", 0, 0x31), 0, "an alias of Courier"},
      {tt(u"TmsRmn", u"TmsRmn", 0, 0x12), 2, "an alias of Dutch"},
      {tt(u"Garamond", u"Garamond", 0, 0x22), 1, "swiss class, no alias: pitch and family"},
      {tt(u"Some Mono", u"Some Mono", 0, 0x31), 0, "fixed pitch, modern family"},
      {tt(u"Ume Gothic", u"Ume Gothic", 128, 0x31), 3, "Shift-JIS: the one Shift-JIS font"},
      {tt(u"Swiss", u"Swiss", 0, 0x12), 1, "the device font's own name"},
  };
  for (const Case& c : cases) {
    for (SubstBuild build : {SubstBuild::Older, SubstBuild::Newer}) {
      WORD index = 99;
      EXPECT_EQ(common_selectDevFont(u"\0", c.f, 4, kSample.data(), &index, build), SUBST_FOUND) << c.what;
      EXPECT_EQ(index, c.expected) << c.what;
    }
  }
}

TEST(FontSubst, AVerticalFaceIsNeverMatchedByNameWithAHorizontalDeviceFace) {
  // 15 is the group count of the long table and so means no group, which leaves just the
  // comparison of the two names.
  EXPECT_EQ(scoreNames(u"Swiss", u"@Swiss", 15), 0);
  EXPECT_EQ(scoreNames(u"@Swiss", u"Swiss", 15), 0);
  EXPECT_EQ(scoreNames(u"@Swiss", u"@swiss", 15), 4);
  EXPECT_EQ(scoreNames(u"", u"Swiss", 15), 0);
  EXPECT_EQ(scoreNames(u"Dutch", u"Swiss", 15), 1);
  EXPECT_EQ(scoreNames(u"Swiss", u"Arial", aliasFace(u"Arial")), 2);
  EXPECT_EQ(scoreNames(u"Swiss", u"swiss", aliasFace(u"swiss")), 2);  // the alias test wins over equality
}

TEST(FontSubst, SlantAndWeightScores) {
  // 45 for an italic font on an upright device font, 40 for a device font that is not heavier,
  // less 3 for the 300 between the weights.
  EXPECT_EQ(scoreIAndB(400, 700, FALSE, TRUE), 82);  // bold italic against upright 400
  EXPECT_EQ(scoreIAndB(700, 700, TRUE, TRUE), 97);
  EXPECT_EQ(scoreIAndB(400, 400, FALSE, TRUE), 85);  // italic TrueType, upright device font
  EXPECT_EQ(scoreIAndB(400, 400, TRUE, TRUE), 97);
  // The opposite mismatch earns nothing for slant, so just the 40 for weight remains.
  EXPECT_EQ(scoreIAndB(400, 400, TRUE, FALSE), 40);
  EXPECT_EQ(scoreIAndB(700, 400, FALSE, FALSE), 57 + 10 - 3);
  // An italic TrueType font prefers the italic device font of the same weight.
  const std::vector<KvtDevFontInfo> pair = {font(u"Dutch", 0x11, 0), font(u"Dutch Italic", 0x11, 0, 400, 1)};
  const SubstTrueTypeFont f = tt(u"Georgia", u"Georgia", 0, 0x12, 400, TRUE);
  WORD index = 99;
  // Both fonts are level after character set, name, pitch and family; slant and weight then give
  // 85 to the upright one and 97 to the italic one.
  EXPECT_EQ(common_selectDevFont(u"\0", f, 2, pair.data(), &index, SubstBuild::Older), SUBST_FOUND);
  EXPECT_EQ(index, 1);
}

TEST(FontSubst, EqualScoresChooseTheFirstFont) {
  const std::vector<KvtDevFontInfo> same = {font(u"One", 0x21, 0), font(u"Two", 0x21, 0), font(u"Three", 0x21, 0)};
  const SubstTrueTypeFont f = tt(u"Other", u"Other", 0, 0x22);
  WORD index = 99;
  EXPECT_EQ(common_selectDevFont(u"\0", f, 3, same.data(), &index, SubstBuild::Newer), SUBST_FOUND);
  // Each font reaches 16 + 1 + 24 + 97 = 138, so nothing but the order decides.
  EXPECT_EQ(index, 0);
}

TEST(FontSubst, MoreFontsThanTheStackHoldsAreScoredToo) {
  // 100 is above SUBST_STACK_FONTS, so the scores are kept on the heap. The one alias of Arial
  // stands near the end, which shows that the late entries are scored as well.
  std::vector<KvtDevFontInfo> many(100, font(u"Filler", 0x11, 0));
  many[97] = font(u"Swiss", 0x21, 0);
  const SubstTrueTypeFont f = tt(u"Arial", u"Arial", 0, 0x22);
  WORD index = 0;
  EXPECT_EQ(common_selectDevFont(u"\0", f, 100, many.data(), &index, SubstBuild::Older), SUBST_FOUND);
  EXPECT_EQ(index, 97);
}

TEST(FontSubst, TheShortTableKnowsFewerAliases) {
  DWORD count = 0;
  ASSERT_EQ(aliasTableFuncs(1, &count, 0, 0, nullptr), 1);
  EXPECT_EQ(count, 15u);
  EXPECT_NE(aliasFace(u"Bookman Old Style"), 15u);
  {
    Fontset shortTable(0);
    ASSERT_EQ(aliasTableFuncs(1, &count, 0, 0, nullptr), 1);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(aliasFace(u"Bookman Old Style"), 7u);
    // Without a group the two names are merely unrelated and earn 1; in the long table they share
    // a group and would earn 2.
    EXPECT_EQ(scoreNames(u"Bookman", u"Bookman Old Style", aliasFace(u"Bookman Old Style")), 1);
    WCHAR* name = nullptr;
    // Entries count from 0, so entry 4 is the fifth and last name of the group.
    ASSERT_EQ(aliasTableFuncs(2, nullptr, 4, 4, &name), 1);  // group 9 of the long table
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"Swiss");
    delete[] name;
    // One past the last name still answers 1 and reports the end by a null name, while a group
    // past the table, tested next, answers 0.
    EXPECT_EQ(aliasTableFuncs(2, nullptr, 4, 5, &name), 1);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(aliasTableFuncs(2, nullptr, 7, 0, &name), 0);
    EXPECT_EQ(common_set_Fontset(2), 0);  // another value changes nothing
    ASSERT_EQ(aliasTableFuncs(1, &count, 0, 0, nullptr), 1);
    EXPECT_EQ(count, 7u);
  }
  EXPECT_EQ(common_FontsetForCapabilities(2048), 1);
  EXPECT_EQ(common_FontsetForCapabilities(2048 | 4096), 1);
  EXPECT_EQ(common_FontsetForCapabilities(4096), 0);
  EXPECT_EQ(common_FontsetForCapabilities(0), 1);
}

TEST(FontSubst, PitchAndFamilyScores) {
  EXPECT_EQ(scorePAndF(0x21, 0x22, u"X"), 16 + 8);
  EXPECT_EQ(scorePAndF(0x30, 0x31, u"X"), 16 + 8);
  EXPECT_EQ(scorePAndF(0x30, 0x22, u"X"), 0);
  // The pitch agrees and the families differ; the 4 comes from Garamond being listed for roman
  // device fonts.
  EXPECT_EQ(scorePAndF(0x11, 0x22, u"Garamond"), 16 + 4);
  EXPECT_EQ(scorePAndF(0x31, 0x22, u"arial black"), 16 + 4);
  // Arial is in the list for modern device fonts, but the list is consulted only for a TrueType
  // font of family 0x20, so the pitch alone counts.
  EXPECT_EQ(scorePAndF(0x31, 0x12, u"Arial"), 16);
}

TEST(FontSubst, TheOlderBuildFailsOnANamelessDeviceFontTheNewerSkipsIt) {
  const std::vector<KvtDevFontInfo> fonts = {font(u"", 0x21, 0), font(u"Swiss", 0x21, 0)};
  const SubstTrueTypeFont f = tt(u"Arial", u"Arial", 0, 0x22);
  WORD index = 99;
  // The table has no entry for Arial, so the failure comes from the name pass, which in the older
  // build stops at the first device font without a name.
  EXPECT_EQ(common_selectDevFont(u"\0", f, 2, fonts.data(), &index, SubstBuild::Older), SUBST_FAILED);
  // Here the nameless font earns 0 for its name and Swiss earns 2 as an alias, which puts Swiss in
  // front.
  EXPECT_EQ(common_selectDevFont(u"\0", f, 2, fonts.data(), &index, SubstBuild::Newer), SUBST_FOUND);
  EXPECT_EQ(index, 1);
}
