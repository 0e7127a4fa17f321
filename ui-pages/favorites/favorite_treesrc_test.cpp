// Lines of the settings tree that follow other settings: the stamp position
// and scale hidden by their switches, the colour profiles named and marked
// by their switches with the profile's file name or what the switch means,
// the stamp font by its face, the insert positions as one list, colour
// matching only where the system offers it, papers by their forms-database
// or defined names, and the favourite's paper margins.
#include "ui-pages/favorites/favorite_treesrc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/devmode/dme_table.h"
#include "core/devmode/papdat.h"
#include "core/stores/ppmgn.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "ui-framework/data/uidata.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

// Falls back to the current directory when ZK_BUILD_DIR is unset.
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/favorites/" + name;
}

// Extra records for the sample description. A record 4 holds a setting and lists its choices by
// the numbers of the record 14 entries, so one pair can serve several settings: 701 and 702 are
// Off and On for 0x0517, 0x0518, 0x0519 and 0x053D. For such choices the default counts from 1, so
// Rendering Intent with items [705, 706] and default 1 starts as Saturation.
constexpr const char* kProfileRecords = R"(
record 4 0x0517
  name "Monitor Profile"
  option_field 2
  default 1
  items [701, 702]
end
record 4 0x0518
  name "Image Profile"
  option_field 2
  default 1
  items [701, 702]
end
record 4 0x0519
  name "Application Profile"
  option_field 2
  default 1
  items [701, 702]
end
record 14 701
  name "Off"
  value 1:0
end
record 14 702
  name "On"
  value 1:1
end
record 4 0x0183
  name "Full Scale"
  option_field 2
  default 1
  items [703, 704]
end
record 14 703
  name "Off"
  value 8:0
end
record 14 704
  name "On"
  value 8:1
end
record 4 0x0017
  name "Rendering Intent"
  option_field 2
  default 1
  items [705, 706]
end
record 14 705
  name "Saturation"
  value 5:0
end
record 14 706
  name "Contrast"
  value 5:1
end
record 4 0x072A
  name "Insert Positions"
  option_field 4
  default 1
  items [707, 708]
end
record 14 707
  name "Minimum"
  value 3:0
end
record 14 708
  name "Maximum"
  value 3:999
end
record 14 709
  name "Minimum"
  value 4:0
end
record 14 710
  name "Maximum"
  value 4:500
end
record 4 0x0721
  name "Left"
  option_field 4
  default 1
  items [709, 710]
end
record 4 0x0722
  name "Right"
  option_field 4
  default 1
  items [709, 710]
end
record 4 0x0723
  name "Top"
  option_field 4
  default 1
  items [709, 710]
end
record 4 0x0724
  name "Bottom"
  option_field 4
  default 1
  items [709, 710]
end
record 14 801
  name "User Paper 1"
  value 2:262
end
record 4 0x053D
  name "Print From Browser"
  option_field 2
  default 1
  items [701, 702]
end
)";

// Runs the line builders on a sample printer whose description has the records above added, and
// returns the node texts for comparison.
class FavTreeLines : public SheetTest {
 protected:
  void SetUp() override {
    // The replacement repeats the line it is anchored on, so the records are added behind it and
    // nothing is lost.
    sourceEdits.push_back({"item 29 \"http://printer.example/setup\"",
                           std::string("item 29 \"http://printer.example/setup\"\n") + kProfileRecords});
    // Puts record 801 into the list of papers, which makes 262 a value that 0x0008 can take.
    sourceEdits.push_back({"  items [1, 2, 3, 4]\n  icon 1", "  items [1, 2, 3, 4, 801]\n  icon 1"});
    SheetTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the members are used.
    if (HasFatalFailure()) return;
    // The old resources are destroyed before the new ones are constructed; a plain assignment
    // would construct the new ones first.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("favorites_test.qrs"));
    ASSERT_TRUE(resources->ok());
  }
  // The lines of one setting in the present devmode. A new source is built on each call, so
  // changes made by Set, to favorite or to finfo between two calls are picked up.
  std::vector<std::u16string> Lines(WORD id) {
    FavTreeContext c{printer, finfo, uiGetDlgHInst(), devmode.data(), printerData.data(), 0, 0};
    // Has to come before the source is constructed, because the source keeps its own copy of the
    // context.
    c.favorite = favorite;
    FavDddTreeSource source(c);
    FavTreeNode parent;
    bool differs = false;
    source.settingLines(FavTreeRecord{0, id, nullptr}, &parent, &differs);
    std::vector<std::u16string> out;
    for (const FavTreeNode& n : parent.children) out.push_back(n.text);
    // Checked on every call: the flag has to agree with the "*" of the first line, and a setting
    // that shows no line must not report a difference.
    EXPECT_EQ(differs, !out.empty() && out[0][0] == u'*');
    return out;
  }
  // The margin node of the favourite, one line per node ("+" when opened),
  // indented two spaces a level.
  std::vector<std::u16string> MarginLines() {
    FavTreeContext c{printer, finfo, uiGetDlgHInst(), devmode.data(), printerData.data(), 0, 0};
    c.favorite = favorite;
    FavDddTreeSource source(c);
    FavTreeNode parent;
    bool differs = false;
    // The margins have no setting id of their own here; they are asked for by the string number of
    // their title.
    source.specialLines(5133, &parent, &differs);
    std::vector<std::u16string> out;
    // A std::function, because the lambda calls itself by name for the children.
    std::function<void(const FavTreeNode&, int)> walk = [&](const FavTreeNode& n, int depth) {
      out.push_back(std::u16string(static_cast<std::size_t>(depth) * 2, u' ') + (n.expanded ? u"+" : u"") + n.text);
      for (const FavTreeNode& child : n.children) walk(child, depth + 1);
    };
    for (const FavTreeNode& n : parent.children) walk(n, 0);
    // The node counts as differing whenever it is shown, even for a favourite whose margin lines
    // carry no "*".
    EXPECT_EQ(differs, !out.empty());
    return out;
  }
  // Copied into the context by both helpers; a test sets it before calling them.
  DWORD favorite = 0;
};

TEST_F(FavTreeLines, LinesThatFollowTheirSwitches) {
  struct Case {
    std::vector<std::string> settings;
    WORD id;
    std::vector<std::u16string> lines;
  };
  // The image rows show how two switches combine. With 0x0519 on, the line is "Standard" and
  // marked, whatever file is set; with it off, 0x0518 decides between the file name and "None",
  // both unmarked. The monitor rows have one switch, 0x0517, which decides text and mark together.
  // Only the last part of a path is shown.
  const Case cases[] = {
      {{"0x0508=1"}, 0x012F, {}},
      {{"0x0517=0", "0x0728=C:\\colour\\mon.icm"}, 0x0728, {u"Monitor Profile : None"}},
      {{"0x0517=1", "0x0728=C:\\colour\\mon.icm"}, 0x0728, {u"*Monitor Profile : mon.icm"}},
      {{"0x0518=1", "0x0519=1", "0x0729=C:\\colour\\img.icm"}, 0x0729, {u"*Image Profile : Standard"}},
      {{"0x0518=1", "0x0519=0", "0x0729=C:\\colour\\img.icm"}, 0x0729, {u"Image Profile : img.icm"}},
      {{"0x0518=0", "0x0519=0"}, 0x0729, {u"Image Profile : None"}},
  };
  // Strings 79 and 80 are the Graphics tab's own ("None", "Standard"): the
  // tree shows a profile state in the words the tab's combos use for it.
  for (const Case& c : cases) {
    // Set changes the listed settings and leaves the others as they were, so the last row still
    // has the img.icm of the row before it and "None" comes from the switches alone.
    Set(c.settings);
    EXPECT_EQ(Lines(c.id), c.lines) << c.settings[0] << " " << std::hex << c.id;
  }
}

TEST_F(FavTreeLines, TheStampFontShowsItsFaceMarkedAgainstTheDefaultFace) {
  const std::vector<std::u16string> byDefault = Lines(0x0131);
  ASSERT_EQ(byDefault.size(), 1u);
  // rfind with position 0 can only match at the start, so a line beginning "*Font : " fails. The
  // face itself is left open because the test does not fix the default one.
  EXPECT_EQ(byDefault[0].rfind(u"Font : ", 0), 0u) << "the default face is not marked";
  Set({"0x0131=Zekor Serif"});
  EXPECT_EQ(Lines(0x0131), std::vector<std::u16string>{u"*Font : Zekor Serif"});
}

TEST_F(FavTreeLines, TheInsertPositionsShowAsOneList) {
  EXPECT_EQ(Lines(0x072A), std::vector<std::u16string>{u"Insert Positions : "});
  // 0x072C is skipped on purpose: the list is read from 0x072A upwards and stops at the first
  // position without a value, so 3 and 12 are shown and the 30 in 0x072D is not.
  Set({"0x072A=3", "0x072B=12", "0x072D=30"});
  EXPECT_EQ(Lines(0x072A), std::vector<std::u16string>{u"*Insert Positions : 3,12"})
      << "a gap after a position ends the list";
}

TEST_F(FavTreeLines, ColourMatchingShowsOnlyWhereTheSystemOffersIt) {
  // The same setting is read under both systems, so the missing line below can only come from the
  // version.
  EXPECT_EQ(Lines(0x0017), std::vector<std::u16string>{u"Rendering Intent : Saturation"});
  zk_version_set(2, 4, 0, 1381);  // a system without colour matching
  EXPECT_TRUE(Lines(0x0017).empty());
  // Puts a system with colour matching back. The check before it is an EXPECT, so this line is
  // reached even when that check fails.
  zk_version_set(2, 6, 1, 7601, u"Service Pack 1");
}

// The browser switch never shows in a protected browser process (the
// browser library's stand-in says it is one); without the library it shows.
TEST_F(FavTreeLines, TheBrowserSwitchIsLeftOutInAProtectedBrowserProcess) {
  // The state without the library comes first, as the reference for the two steps that follow.
  EXPECT_EQ(Lines(0x053D), std::vector<std::u16string>{u"Print From Browser : Off"});
  std::string why;
  ASSERT_TRUE(zk_test_link_library("ieframe", &why)) << why;
  EXPECT_TRUE(Lines(0x053D).empty());
  // With the library file gone the line has to return within the same process, so a result
  // remembered from the earlier call would fail the next check.
  std::filesystem::remove(root.host(zk_driver_directory()) + "/libieframe.so");
  EXPECT_EQ(Lines(0x053D).size(), 1u);
}

// The scale shows while it is used (0x052C) or where the model gives it a
// default. The printer's device description is swapped for a variant
// without the scale's default (a devmode cannot be made from that one).
TEST_F(FavTreeLines, OnAModelWithoutTheScalesDefaultTheScaleShowsOnlyWhileItIsUsed) {
  // Assigned, not appended: the records added in SetUp are dropped and the variant differs from
  // the sample source by this one default.
  sourceEdits = {{"  name \"Scale\"\n  option_field 2\n  default 1", "  name \"Scale\"\n  option_field 2\n  default 0"}};
  const std::string variant = BuildVariant();
  ASSERT_FALSE(variant.empty());
  const std::string driverDir = root.host(zk_driver_directory());
  // Overwrites the printer's own files, so that the next cddd_Open reads the variant. The devmode
  // was already made from the sample description.
  for (const auto& entry : std::filesystem::directory_iterator(variant))
    std::filesystem::copy_file(entry.path(), driverDir + "/" + entry.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  // Kept so that the fixture's own description can be put back at the end.
  Finfo* sample = finfo;
  finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  CdmValue def;
  // Makes sure the edit took effect; otherwise the empty result below would prove nothing.
  EXPECT_NE(cdmGetDefaultData(finfo, 0x000B, &def), 1) << "the variant has no default for the scale";
  Set({"0x052C=0"});
  EXPECT_TRUE(Lines(0x000B).empty());
  Set({"0x052C=1"});
  EXPECT_EQ(Lines(0x000B).size(), 1u);
  // The variant was opened by this test and is closed by it, before finfo goes back to the sample.
  cddd_Close(finfo);
  finfo = sample;
}

TEST_F(FavTreeLines, TheScaleWithADefaultShowsAlsoWhileItIsNotUsed) {
  // The counterpart of the test above: the same switch value, but here the description has a
  // default for the scale, so the line stays.
  Set({"0x052C=0"});
  EXPECT_EQ(Lines(0x000B), std::vector<std::u16string>{u"Scale : 100 %"});
}

TEST_F(FavTreeLines, AUserDefinedPaperShowsItsDefinedName) {
  // 262 is the value of record 801, which SetUp added to the papers.
  Set({"0x0008=262"});
  const std::vector<std::u16string> plain = Lines(0x0008);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].rfind(u"*Paper Size : ", 0), 0u);
  EXPECT_EQ(plain[0].find(u"Invoice"), std::u16string::npos) << "no defined name yet: the list's name";
  Set({"0x1729=Invoice"});
  EXPECT_EQ(Lines(0x0008), std::vector<std::u16string>{u"*Paper Size : Invoice"});
  // The name in 0x1729 is still set here, so this also checks that it is used for paper 262 and
  // not for others.
  Set({"0x0008=9"});
  EXPECT_EQ(Lines(0x0008), std::vector<std::u16string>{u"Paper Size : A4"});
}

TEST_F(FavTreeLines, AFormsDatabasePaperShowsTheDatabasesName) {
  // The forms database on: its papers follow the device's in the list.
  finfo->dme = DMETbl_CreateFromSection(u"formdb.mode=1\0");
  Set({"0x1451=1"});
  for (const auto& [name, cx, cy] : {std::tuple{u"User Paper 1", 150000, 200000}, std::tuple{u"Invoice Form", 200000, 250000}}) {
    // FORM_INFO_1W takes a pointer to writable text, so the literal is copied; the copy has to
    // live until AddFormW returns.
    std::u16string n = name;
    FORM_INFO_1W form{};
    form.pName = n.data();
    // Form sizes are in thousandths of a millimetre: 200000 by 250000 is 200 x 250 mm.
    form.Size = {cx, cy};
    form.ImageableArea = {0, 0, cx, cy};
    ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  // The forms are added before this call, since the lookup by name below depends on them being in
  // the paper list.
  ASSERT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_OK);
  ASSERT_EQ(PapDat_IsSupportFormDBPapers(finfo), 1);
  const std::u16string wanted = u"Invoice Form";
  WORD paper = 0;
  // The id is looked up by name rather than written into the test; only its lower bound of 512 is
  // checked.
  ASSERT_EQ(PapDat_getPaperInfo(finfo, PAPDAT_NAME, wanted.c_str(), PAPDAT_PAPERID, &paper), PAPDAT_OK);
  EXPECT_GE(paper, 512);
  Set({"0x0008=" + std::to_string(paper)});
  EXPECT_EQ(Lines(0x0008), std::vector<std::u16string>{u"*Paper Size : Invoice Form"});
}

TEST_F(FavTreeLines, PaperMarginsComeFromTheFavouritesMarginStore) {
  EXPECT_TRUE(MarginLines().empty()) << "the margin switch at its default shows no margins";
  Set({"0x0183=1", "0x1729=Invoice"});
  favorite = 2;
  // Tenths of a millimetre in the order left, right, top, bottom: 10 shows as "1.0" and is marked.
  // PPMGN_DEFAULT leaves the bottom at the default of 4.6, unmarked.
  const DWORD a4[PPMGN_SIDES] = {10, 20, 30, PPMGN_DEFAULT};
  // The store is keyed by the paper id as text. "9" is A4, so only the A4 node has marked sides.
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgnbyPaperID(printer, finfo, favorite, 1, u"9", a4));
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgnNum(printer, finfo, favorite, 1));
  // The papers follow the order of the description's list, with 262 last under its name from
  // 0x1729. A paper node is opened only where a side is marked. The "*" inside "User Defined
  // Size*" belongs to the paper's name and is no mark.
  const std::vector<std::u16string> expected = {
      u"+Paper margins",
      u"  +A4",
      u"    *Left : 1.0",
      u"    *Right : 2.0",
      u"    *Top : 3.0",
      u"    Bottom : 4.6",
      u"  A3",
      u"    Left : 4.6",
      u"    Right : 4.6",
      u"    Top : 4.6",
      u"    Bottom : 4.6",
      u"  Letter",
      u"    Left : 4.6",
      u"    Right : 4.6",
      u"    Top : 4.6",
      u"    Bottom : 4.6",
      u"  User Defined Size*(100 x 148 mm)",
      u"    Left : 4.6",
      u"    Right : 4.6",
      u"    Top : 4.6",
      u"    Bottom : 4.6",
      u"  Invoice",
      u"    Left : 4.6",
      u"    Right : 4.6",
      u"    Top : 4.6",
      u"    Bottom : 4.6",
  };
  EXPECT_EQ(MarginLines(), expected);
  // Another favourite without stored margins shows the defaults, closed.
  favorite = 3;
  // The devmode is unchanged, so the difference from the lines above comes from the favourite's
  // number alone.
  const std::vector<std::u16string> other = MarginLines();
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(other[0], u"Paper margins");
  // Index 0 is the title and 1 the first paper, so 2 is that paper's left side, which was "*Left :
  // 1.0" for favourite 2.
  EXPECT_EQ(other[2], u"    Left : 4.6");
}

}  // namespace
