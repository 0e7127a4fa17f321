/*
 * Checks the parts lists as text and numbers, without loading a bitmap. Settings are built by
 * small helpers and run through the makers, and the resulting list is flattened to a string that
 * fixes the ID, place, source and order of the parts at once. Further tests cover the icon column,
 * the limit of the list and the tables themselves. Failing cases compare the list too, because a
 * maker that fails must leave the parts added by the others alone.
 */
#include "ui-framework/preview/preview_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Checked at compile time: page counts 1, 4 and 16 keep the document's orientation, while 2, 8 and
// 32 turn the paper.
static_assert(bmp_DerivePaperOrientation(1, 1) == 1 && bmp_DerivePaperOrientation(1, 4) == 1 &&
              bmp_DerivePaperOrientation(1, 16) == 1);
static_assert(bmp_DerivePaperOrientation(1, 2) == 2 && bmp_DerivePaperOrientation(1, 8) == 2 &&
              bmp_DerivePaperOrientation(1, 32) == 2);
static_assert(bmp_DerivePaperOrientation(2, 1) == 2 && bmp_DerivePaperOrientation(2, 2) == 1);

// The paper orientation is derived here, once. Edits made later by With or Icons do not derive it
// again, so a case that needs another orientation or page count on the paper must pass it in here.
LayoutOption Option(WORD orientation, WORD pages, WORD nupType = 0) {
  LayoutOption o;
  o.orientation = orientation;
  o.pagesPerSheet = pages;
  o.nupType = nupType;
  o.paperOrientation = bmp_DerivePaperOrientation(orientation, pages);
  return o;
}

// Writes each part as ID@x,y/source with one space between parts, such as "7000@95,15/1
// 7002@104,24/2". The byte fields are promoted to int by std::to_string, so they come out as
// numbers and not as characters. An empty list gives an empty string.
std::string Text(const LayoutParts& parts) {
  std::string s;
  for (std::size_t i = 0; i < parts.count; ++i) {
    const LayoutPart& p = parts.part[i];
    s += std::to_string(p.id) + "@" + std::to_string(p.x) + "," + std::to_string(p.y) + "/" +
         std::to_string(p.source) + (i + 1 < parts.count ? " " : "");
  }
  return s;
}

struct SequenceCase {
  const char* name;
  LayoutOption option;
  WORD result;
  const char* parts;
};

// Takes the settings by value, so the edit changes only the copy that is returned. The edit is a
// plain function pointer, which means the lambdas passed in cannot capture anything.
LayoutOption With(LayoutOption o, void (*edit)(LayoutOption&)) {
  edit(o);
  return o;
}

TEST(LayoutSequence, PartsOfTypicalSheets) {
  // Each list reads bottom layer first. With 3 pages per sheet the count is not 1, 4 or 16, so a
  // portrait document gets landscape paper 7001; the page layers find no entry and add nothing,
  // the ground 7497 is still added, and the result is 1.
  const SequenceCase cases[] = {
      {"1-up portrait colour", Option(1, 1), 0, "7000@95,15/1 7002@104,24/2 7126@104,24/1"},
      {"1-up portrait black and white", With(Option(1, 1), [](LayoutOption& o) { o.colorMode = 1; }), 0,
       "7000@95,15/1 7002@104,24/2"},
      {"2-up portrait on landscape paper", Option(1, 2, 1), 0, "7001@87,27/1 7006@96,36/2 7130@96,36/1"},
      {"4-up landscape duplex, black and white",
       With(Option(2, 4, 3), [](LayoutOption& o) { o.duplex = 2; o.colorMode = 1; }), 0,
       "7001@87,27/1 7038@96,36/2 7234@79,72/1 7497@79,88/2"},
      {"32-up portrait", With(Option(1, 32, 3), [](LayoutOption& o) { o.colorMode = 1; }), 0,
       "7001@87,27/1 7118@96,36/2 7170@96,36/2"},
      {"1-up duplex on the long edge, staple 5 binds the back", With(Option(1, 1), [](LayoutOption& o) {
         o.colorMode = 1; o.duplex = 2; o.staple = 5; }), 0,
       "7000@95,15/1 7002@104,24/2 7204@107,7/1 7496@95,7/2 7509@164,35/3"},
      {"staple 9 draws like 2", With(Option(1, 1), [](LayoutOption& o) { o.colorMode = 1; o.staple = 9; }), 0,
       "7000@95,15/1 7002@104,24/2 7505@97,17/3"},
      {"staple 10 draws like 1", With(Option(1, 1), [](LayoutOption& o) { o.colorMode = 1; o.staple = 10; }), 0,
       "7000@95,15/1 7002@104,24/2 7503@97,35/3"},
      {"punch 5, variant 2", With(Option(1, 1), [](LayoutOption& o) {
         o.colorMode = 1; o.punch = 5; o.punchVariant = 2; }), 0,
       "7000@95,15/1 7002@104,24/2 7521@98,25/3"},
      {"rotation 1 turns landscape pages", With(Option(2, 1), [](LayoutOption& o) {
         // Picks 7005, which the table test below finds at index 3, the last entry of
         // PageImage1up.
         o.colorMode = 1; o.rotation = 1; }), 0,
       "7001@87,27/1 7005@96,36/2"},
      // The back ground does not depend on the page count.
      {"pages per sheet 3: outside the tables", With(Option(1, 3), [](LayoutOption& o) { o.duplex = 2; }), 1,
       "7001@87,27/1 7497@79,88/2"},
      {"N-up orientation 3: outside", With(Option(1, 2, 1), [](LayoutOption& o) {
         // The page image fails after the paper was added, so a result of 1 comes with a list that
         // is not empty.
         o.nupOrientation = 3; o.colorMode = 1; }), 1,
       "7001@87,27/1"},
      {"staple 12: outside", With(Option(1, 1), [](LayoutOption& o) { o.colorMode = 1; o.staple = 12; }), 1,
       "7000@95,15/1 7002@104,24/2"},
      {"poster 0x202 with lines", With(Option(1, 1), [](LayoutOption& o) {
         // The division 0x202 is the default of LayoutOption, so only the composition and the
         // lines are set. The line layer comes after the page layer and lies one pixel further
         // right and down: 94,15 against 93,14.
         o.composition = 1; o.posterLines = 1; }), 0,
       "7571@93,14/2 7590@94,15/2"},
      {"poster 0x202 black and white", With(Option(1, 1), [](LayoutOption& o) {
         // Colour gives 7571 in the case above and black and white 7555: 16 IDs apart, half of the
         // 32 entries of PosterPage.
         o.composition = 1; o.colorMode = 1; }), 0,
       "7555@93,14/2"},
      {"long poster: the normal picture and its own layer", With(Option(1, 1), [](LayoutOption& o) {
         // Divisions 0x103 and 0x104 make a long poster. The normal rows run first in the place of
         // its page layer, then one layer of its own goes on top: 7586 for 0x104, 7585 for 0x103
         // in the next case.
         o.composition = 1; o.posterDivision = 0x104; o.colorMode = 1; }), 0,
       "7000@95,15/1 7002@104,24/2 7586@93,14/2"},
      {"long poster with lines: the line layer has none", With(Option(1, 1), [](LayoutOption& o) {
         // The lines have no entry for a long poster, so the result is 1 while the layers before
         // them stay in the list.
         o.composition = 1; o.posterDivision = 0x103; o.colorMode = 1; o.posterLines = 1; }), 1,
       "7000@95,15/1 7002@104,24/2 7585@93,14/2"},
      {"booklet with partition and staple", With(Option(1, 1), [](LayoutOption& o) {
         // Bitmap 7534 appears twice, at 132,65 and at 167,36. An ID alone does not identify a
         // layer, which is why the text carries the place as well.
         o.composition = 2; o.bookletDirection = 1; o.bookletPartition = 1; o.bookletStaple = 1; }), 0,
       "7530@79,42/2 7534@132,65/1 7538@114,13/2 7547@139,22/1 7534@167,36/1"},
      {"booklet reversed page, black and white", With(Option(1, 1), [](LayoutOption& o) {
         o.composition = 2; o.colorMode = 1; o.rotation = 3; }), 0,
       "7537@100,13/2 7541@104,22/1"},
      {"unknown composition", With(Option(1, 1), [](LayoutOption& o) { o.composition = 3; }), 3, ""},
  };
  for (const SequenceCase& c : cases) {
    // A new list for each case: the makers append after the parts already counted and do not clear
    // the list.
    LayoutParts parts;
    EXPECT_EQ(bmp_MakeLayoutSequence(c.option, &parts), c.result) << c.name;
    EXPECT_EQ(Text(parts), c.parts) << c.name;
  }
}

TEST(LayoutSequence, LongPosterWithEveryLayerFits) {
  LayoutOption o = Option(2, 32, 6);
  o.composition = 1;
  o.posterDivision = 0x104;
  o.duplex = 3;
  o.staple = 8;
  o.punch = 4;
  o.rotation = 2;
  o.nupOrientation = 1;
  LayoutParts parts;
  EXPECT_EQ(bmp_MakeLayoutSequence(o, &parts), 0);
  // Nine layers of the normal sequence, one for each of its makers, and the long poster's own
  // layer.
  EXPECT_EQ(parts.count, 10u) << Text(parts);
  EXPECT_EQ(parts.part[parts.count - 1].id, 7588u);
  // With every icon the list is full: 16 parts.
  o.collate = 1;
  o.addedSheets = 1;
  o.ddm332 = 1;
  o.stamp = u"Draft";
  o.mixedSizes = 1;
  o.foldingKind = 2;
  // A second, empty list, because parts already holds the ten layers and running the whole picture
  // into it would overflow.
  LayoutParts all;
  EXPECT_EQ(bmp_MakeLayoutParts(o, LayoutIconFlags{}, &all), 0);
  ASSERT_EQ(all.count, LAYOUT_PARTS_MAX) << Text(all);
  // The sequence fills indexes 0 to 9 and the six icons 10 to 15, so the poster layer is still
  // directly below the first icon.
  EXPECT_EQ(all.part[9].id, 7588u);
  EXPECT_EQ(all.part[15].id, 7812u);  // folding kind 2, option 0
  // One more part does not fit: the maker answers 1 and writes nothing past the list.
  EXPECT_EQ(bmp_MakeLayoutIcons(o, LayoutIconFlags{}, &all), 1);
  EXPECT_EQ(all.count, LAYOUT_PARTS_MAX);
}

// Starts from a plain portrait page with one page per sheet, so that each case names only what
// differs from it.
LayoutOption Icons(void (*edit)(LayoutOption&)) {
  LayoutOption o = Option(1, 1);
  edit(o);
  return o;
}

TEST(LayoutIcons, ColumnOfTypicalSettings) {
  struct Case {
    const char* name;
    LayoutOption option;
    LayoutIconFlags flags;
    WORD result;
    // The places form two columns: x 2 with y 0, 32, 64 and 96, then x 36 with y 0 and 32. An icon
    // that is off leaves its place empty and the others do not move up.
    const char* parts;
  } cases[] = {
      {"defaults: orientation and collate off", Option(1, 1), {}, 0, "7720@2,0/2 7728@2,32/2"},
      {"landscape, rotation 3, collate on", Icons([](LayoutOption& o) {
         // The orientation icon counts four rotations per orientation: (2 - 1) * 4 + 3 = 7, and
         // 7720 + 7 = 7727. Landscape without rotation is 7724.
         o.orientation = 2; o.rotation = 3; o.collate = 1; }), {}, 0, "7727@2,0/2 7729@2,32/2"},
      {"fax: no collate, added sheets or folding", Icons([](LayoutOption& o) {
         o.collate = 1; o.addedSheets = 1; o.foldingKind = 1; }), {true, false}, 0, "7720@2,0/2"},
      {"added sheets, kind 1, 332 = 2, 458 = 1", Icons([](LayoutOption& o) {
         // The last of the 18 entries of Icon3. Sheets of kind 1 count 2 times 6, 332 counts 2
         // times 2 and 458 counts 1, so the index is 12 + 4 + 1 = 17. Kind 0 with the other two at
         // nothing gives index 6, which is 7742 in the next case.
         o.addedSheets = 1; o.addedSheetKind = 1; o.ddm332 = 2; o.ddm458 = 1; }), {}, 0,
       "7720@2,0/2 7728@2,32/2 7753@2,64/1"},
      {"458 = 2 draws like 0", Icons([](LayoutOption& o) { o.addedSheets = 1; o.ddm458 = 2; }), {}, 0,
       "7720@2,0/2 7728@2,32/2 7742@2,64/1"},
      {"332 outside its table", Icons([](LayoutOption& o) { o.ddm332 = 3; }), {}, 1, "7720@2,0/2 7728@2,32/2"},
      {"newer added sheets without 405/406 match the older icons", Icons([](LayoutOption& o) {
         o.addedSheets = 1; o.ddm458 = 1; }), {false, true}, 0, "7720@2,0/2 7728@2,32/2 7743@2,64/1"},
      {"newer added sheets: 404 = 1 without 1340", Icons([](LayoutOption& o) {
         o.ddm406 = 1; o.ddm404 = 1; }), {false, true}, 0, "7720@2,0/2 7728@2,32/2 7764@2,64/1"},
      {"newer added sheets: 404 outside", Icons([](LayoutOption& o) { o.ddm404 = 2; }), {false, true}, 1,
       "7720@2,0/2 7728@2,32/2"},
      {"stamp, forms and 339", Icons([](LayoutOption& o) {
         // All three yes-or-no digits are on, which gives 7736, the last of the eight entries of
         // Icon4. The merging value 5 counts only as being non-zero.
         o.stamp = u"Copy"; o.imageMerging = 5; o.ddm339 = 1; }), {}, 0, "7720@2,0/2 7728@2,32/2 7736@2,96/2"},
      {"an empty stamp string is no stamp", Icons([](LayoutOption& o) { o.stamp = u""; }), {}, 0,
       "7720@2,0/2 7728@2,32/2"},
      {"staple 9 adds the mixed-size icon", Icons([](LayoutOption& o) { o.staple = 9; o.orientation = 2; }), {}, 0,
       "7724@2,0/2 7728@2,32/2 7809@36,0/2"},
      {"punch 5 adds it too", Icons([](LayoutOption& o) { o.punch = 5; }), {}, 0,
       "7720@2,0/2 7728@2,32/2 7808@36,0/2"},
      {"folding kind 1 option 1, kind 5", Icons([](LayoutOption& o) { o.foldingKind = 1; o.foldingOption = 1; }), {},
       0, "7720@2,0/2 7728@2,32/2 7811@36,32/2"},
      {"folding kind 5", Icons([](LayoutOption& o) { o.foldingKind = 5; }), {}, 0,
       "7720@2,0/2 7728@2,32/2 7818@36,32/2"},
      {"folding kind 6 outside", Icons([](LayoutOption& o) { o.foldingKind = 6; }), {}, 1, "7720@2,0/2 7728@2,32/2"},
      {"rotation 4 outside", Icons([](LayoutOption& o) { o.rotation = 4; }), {}, 1, "7728@2,32/2"},
  };
  // A failing icon does not stop the ones after it: with rotation 4 the orientation icon is
  // absent, but the collate icon 7728 is still added and the result is 1.
  for (const Case& c : cases) {
    LayoutParts parts;
    EXPECT_EQ(bmp_MakeLayoutIcons(c.option, c.flags, &parts), c.result) << c.name;
    EXPECT_EQ(Text(parts), c.parts) << c.name;
  }
}

TEST(LayoutIcons, ASequenceFailureSkipsTheIcons) {
  LayoutOption o = Option(1, 3);
  LayoutParts parts;
  EXPECT_EQ(bmp_MakeLayoutParts(o, LayoutIconFlags{}, &parts), 1);
  // The icon IDs start at 7720, so a list with only lower IDs has no icon in it. The sequence
  // fails because 3 pages per sheet is outside the tables.
  for (std::size_t i = 0; i < parts.count; ++i) EXPECT_LT(parts.part[i].id, 7720u);
}

TEST(LayoutSequence, AFullListTakesNoMore) {
  LayoutParts parts;
  // Only the count is set; the entries themselves stay empty, since the check for room looks at
  // nothing else.
  parts.count = LAYOUT_PARTS_MAX;
  const LayoutOption o = Option(1, 1);
  EXPECT_EQ(bmp_RunLayoutMaker(bmp_LayoutNormalRows(), LayoutMaker::Paper, o, &parts), 1);
  EXPECT_EQ(parts.count, LAYOUT_PARTS_MAX);
  // A null list is answered with 1, the same as a full one.
  EXPECT_EQ(bmp_RunLayoutMaker(bmp_LayoutNormalRows(), LayoutMaker::Paper, o, nullptr), 1);
}

struct TableCase {
  const char* name;
  std::size_t count;
  std::size_t index;
  DWORD id;
  BYTE x, y, source;
};

TEST(LayoutTables, SizesAndTheGivenEntries) {
  // Where the last index is listed, the end of a table is fixed together with its size.
  // PageImageNup changes paper halfway: index 47 lies at 96,36, nine pixels in from landscape
  // paper at 87,27, and index 48 at 104,24, nine in from portrait paper at 95,15. Entries with ID
  // 0 add no layer but still carry a source.
  const TableCase cases[] = {
      {"PaperImage", 2, 1, 7001, 87, 27, 1},
      {"PageImage1up", 4, 3, 7005, 96, 36, 2},
      {"PageImage2up", 16, 8, 7014, 104, 24, 2},
      {"PageImageNup", 96, 47, 7069, 96, 36, 2},
      {"PageImageNup", 96, 48, 7070, 104, 24, 2},
      {"PageImageManyup", 8, 4, 7122, 104, 24, 2},
      {"PageImage32up", 32, 16, 7186, 104, 24, 2},
      {"PageColor1up", 4, 1, 7127, 104, 101, 1},
      {"PageColorNup", 40, 0, 7130, 96, 36, 1},
      {"PageColorNup", 40, 1, 7131, 96, 90, 1},
      {"PageColorNup", 40, 2, 7132, 130, 36, 1},
      {"PageColorNup", 40, 4, 7134, 104, 24, 1},
      {"PageColorNup", 40, 39, 7169, 109, 24, 1},
      {"PageImageBack1up", 16, 7, 7209, 79, 39, 1},
      {"PageImageBack1up", 16, 8, 7290, 87, 88, 1},
      {"PageImageBackNup", 160, 0, 7210, 79, 72, 1},
      {"PageImageBackNup", 160, 3, 7213, 79, 72, 1},
      {"PageImageBackNup", 160, 8, 7218, 140, 7, 1},
      {"PageImageBackNup", 160, 80, 7298, 160, 19, 1},
      {"PageImageBackNup", 160, 91, 7309, 87, 88, 1},
      {"PageImageBackNup", 160, 159, 7377, 87, 23, 1},
      {"BackGround", 8, 7, 7502, 87, 19, 2},
      {"Staple", 18, 17, 7516, 133, 42, 3},
      {"Punch", 24, 12, 7517, 163, 50, 3},
      {"Punch", 24, 23, 7528, 97, 95, 3},
      {"PosterPage", 32, 31, 7584, 86, 28, 2},
      {"PosterPage2", 4, 3, 7588, 86, 28, 2},
      {"PosterLine", 8, 4, 7593, 87, 29, 2},
      {"BookPartPage", 4, 3, 7532, 114, 3, 2},
      {"BookPartStaple", 4, 0, 7533, 133, 65, 1},
      {"BookPage", 4, 2, 7539, 85, 29, 2},
      {"BookPageRev", 8, 6, 0, 0, 0, 1},
      {"BookPageRev", 8, 7, 7544, 94, 64, 1},
      {"BookPageColor", 8, 7, 7552, 105, 86, 1},
      {"BookStaple", 4, 3, 7536, 108, 91, 1},
      {"ColorBack1up", 16, 0, 7378, 145, 16, 1},
      {"ColorBack1up", 16, 4, 7128, 88, 78, 1},
      {"ColorBack1up", 16, 5, 0, 0, 0, 1},
      {"ColorBack1up", 16, 11, 7126, 96, 31, 1},
      {"ColorBack1up", 16, 15, 7381, 98, 81, 1},
      {"ColorBackNup", 160, 0, 7382, 88, 77, 1},
      {"ColorBackNup", 160, 1, 0, 0, 0, 1},
      {"ColorBackNup", 160, 10, 7136, 145, 16, 1},
      {"Icon1", 8, 7, 7727, 2, 0, 2},
      {"Icon2", 2, 1, 7729, 2, 32, 2},
      {"Icon3", 18, 0, 0, 0, 0, 1},
      {"Icon3", 18, 1, 7737, 2, 64, 1},
      {"Icon3", 18, 17, 7753, 2, 64, 1},
      {"Icon3_2", 72, 0, 0, 0, 0, 1},
      {"Icon3_2", 72, 6, 7754, 2, 64, 1},
      {"Icon3_2", 72, 71, 7807, 2, 64, 1},
      {"Icon4", 8, 0, 0, 0, 0, 2},
      {"Icon4", 8, 7, 7736, 2, 96, 2},
      {"Icon5", 2, 1, 7809, 36, 0, 2},
      {"Icon6", 9, 8, 7818, 36, 32, 2},
  };
  for (const TableCase& c : cases) {
    const LayoutTable t = bmp_LayoutTable(c.name);
    // Must stop the test on a mismatch: an unknown name gives an empty table, and the entry is
    // read right after this.
    ASSERT_EQ(t.count, c.count) << c.name;
    ASSERT_LT(c.index, t.count) << c.name;
    const LayoutPart& p = t.entries[c.index];
    EXPECT_EQ(p.id, c.id) << c.name << " " << c.index;
    EXPECT_EQ(p.x, c.x) << c.name << " " << c.index;
    EXPECT_EQ(p.y, c.y) << c.name << " " << c.index;
    EXPECT_EQ(p.source, c.source) << c.name << " " << c.index;
  }
  EXPECT_EQ(bmp_LayoutTable("NoSuchTable").count, 0u);
}

TEST(LayoutTables, RangedTablesUseEveryIdOnce) {
  for (const char* name : {"PageImageNup", "PageColorNup", "PageImageBackNup", "PageImage32up", "PosterPage"}) {
    const LayoutTable t = bmp_LayoutTable(name);
    std::set<DWORD> ids;
    for (std::size_t i = 0; i < t.count; ++i) ids.insert(t.entries[i].id);
    // A repeated ID would make the set smaller than the table.
    EXPECT_EQ(ids.size(), t.count) << name;
  }
}

// The tables given only by range and examples: every ID of the range once,
// the empty entries where the one-up twin is empty, reused IDs only from
// the front colour.
TEST(LayoutTables, BackColourAndNewerAddedSheetTablesKeepTheirRanges) {
  const LayoutTable nup = bmp_LayoutTable("ColorBackNup");
  const LayoutTable front = bmp_LayoutTable("PageColorNup");
  std::set<DWORD> fromRange, fronts;
  for (std::size_t i = 0; i < front.count; ++i) fronts.insert(front.entries[i].id);
  std::size_t empty = 0, reused = 0;
  for (std::size_t i = 0; i < nup.count; ++i) {
    const DWORD id = nup.entries[i].id;
    if (id == 0) ++empty;
    else if (id >= 7382 && id <= 7494) EXPECT_TRUE(fromRange.insert(id).second) << id;
    else {
      EXPECT_EQ(fronts.count(id), 1u) << i << " " << id;
      ++reused;
    }
  }
  // The range holds 113 IDs. With 40 empty entries that leaves 160 - 40 - 113 = 7 entries, and
  // those must reuse front colour IDs, as index 10 does with 7136.
  EXPECT_EQ(fromRange.size(), 7494u - 7382u + 1u);
  EXPECT_EQ(empty, 40u);
  EXPECT_EQ(reused, 160u - 40u - 113u);

  const LayoutTable older = bmp_LayoutTable("Icon3");
  const LayoutTable newer = bmp_LayoutTable("Icon3_2");
  std::size_t next = 0;
  std::set<DWORD> own;
  for (std::size_t i = 0; i < newer.count; ++i) {
    // The new digits have the weights 6 and 12, so both are zero only in the first six entries of
    // every 24: indexes 0 to 5, 24 to 29 and 48 to 53. These must repeat the 18 older entries in
    // order, which next walks through.
    const bool withoutNewDigits = (i / 6) % 2 == 0 && (i / 12) % 2 == 0;
    if (withoutNewDigits) EXPECT_EQ(newer.entries[i].id, older.entries[next++].id) << i;
    else EXPECT_TRUE(own.insert(newer.entries[i].id).second) << i;
  }
  EXPECT_EQ(next, older.count);
  // 72 - 18 = 54 different IDs between 7754 and 7807 is exactly the size of that range, so there
  // can be no gap. The set is sorted, so its ends are the lowest and the highest ID.
  EXPECT_EQ(own.size(), 54u);
  EXPECT_EQ(*own.begin(), 7754u);
  EXPECT_EQ(*own.rbegin(), 7807u);
}

}  // namespace
