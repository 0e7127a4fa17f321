// The settings tree's walk over the display tables with a scripted source:
// groups without lines are removed, a differing line opens every group above
// it, the colour and cover tables are the source's, values open their tables.
#include "ui-pages/favorites/favorite_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Gives four upper-case digits, highest first: 5102 is 0x13EE, so the shifts 12, 8, 4 and 0 pick
// 1, 3, E and E. The tests find nodes by these texts.
std::u16string hex(WORD id)
{
  static const char digits[] = "0123456789ABCDEF";
  std::u16string s = u"0x";
  for (int shift = 12; shift >= 0; shift -= 4) s.push_back(static_cast<char16_t>(digits[(id >> shift) & 15]));
  return s;
}

// Shows the settings in `shown`, marks those in `changed`, titles every node.
class Script : public FavTreeSource {
 public:
  // An ID that is only in changed gets no line, because settingLines checks shown first.
  std::set<WORD> shown, changed;
  std::map<WORD, DWORD> values;
  bool mono = false;
  // One set serves both kinds of title: function IDs for groups and string IDs for nodes.
  std::set<int> hiddenTitles;
  // The title is written even when the result is false; the walk then drops the node it belongs
  // to.
  bool groupTitle(WORD id, std::u16string* title) override
  {
    *title = u"group " + hex(id);
    return !hiddenTitles.count(id);
  }
  bool resourceTitle(int id, std::u16string* title) override
  {
    *title = u"string " + hex(static_cast<WORD>(id));
    return !hiddenTitles.count(id);
  }
  void settingLines(const FavTreeRecord& r, FavTreeNode* parent, bool* differs) override
  {
    if (!shown.count(r.functionId)) return;
    *differs = changed.count(r.functionId) != 0;
    FavTreeNode line;
    line.text = (*differs ? u"*" : u"") + hex(r.functionId) + u" : v";
    parent->children.push_back(line);
  }
  // Follows the state of 0x0183, as the margin lines depend on that switch. The node is left
  // closed although a difference is reported, since the walk opens only what lies above special
  // lines.
  void specialLines(int id, FavTreeNode* parent, bool* differs) override
  {
    if (id != 5133 || !changed.count(0x0183)) return;
    FavTreeNode margins;
    margins.text = u"margins";
    margins.children.push_back({u"*left : 1", false, {}});
    parent->children.push_back(margins);
    *differs = true;
  }
  const FavTreeRecord* valueTable(WORD id) override
  {
    // A setting without a scripted value opens no table, which differs from having the value 0
    // only in that favtree_ValueTable is not asked.
    const auto v = values.find(id);
    return v == values.end() ? nullptr : favtree_ValueTable(id, v->second);
  }
  const FavTreeRecord* colourTable() override { return mono ? UserDevmodeTblGrpMono : UserDevmodeTblGrpClr; }
  const FavTreeRecord* coverTable() override { return UserDevmodeTblCov; }
};

// Looks at direct children only and returns the first match. The pointer goes into the tree's own
// vectors, so it holds only while the tree is unchanged.
const FavTreeNode* child(const FavTreeNode& n, const std::u16string& text)
{
  for (const FavTreeNode& c : n.children)
    if (c.text == text) return &c;
  return nullptr;
}

TEST(FavoriteTree, DefaultsShowClosedGroupsAndNoMark)
{
  Script s;
  // 0x010E is listed in both the paper and the colour table, so this one ID keeps two groups
  // alive. 0x0109 and 0x0536 do the same for output and details.
  s.shown = {0x0008, 0x0007, 0x0109, 0x010E, 0x0536};
  FavTreeNode root;
  EXPECT_FALSE(l_subDispUserSel(UserDevmodeTbl, s, &root));
  // Paper, output, colour and details; the stamp group has no line and goes.
  ASSERT_EQ(root.children.size(), 4u);
  for (const FavTreeNode& g : root.children) EXPECT_FALSE(g.expanded);
  EXPECT_EQ(child(root, u"group 0x901E"), nullptr);
  const FavTreeNode* paper = child(root, u"string 0x13EE");  // 5102
  ASSERT_NE(paper, nullptr);
  ASSERT_EQ(paper->children.size(), 3u);  // 0x0008, 0x0007, 0x010E
  EXPECT_EQ(paper->children[0].text, u"0x0008 : v");
}

// The changed 0x010C lies three groups deep: 5102, then 0x9010, then 0x010B. Each return of the
// walk has to carry the difference one level further up.
TEST(FavoriteTree, ADifferenceOpensEveryGroupAboveIt)
{
  Script s;
  s.shown = {0x0008, 0x010C, 0x0183};
  s.changed = {0x010C};
  FavTreeNode root;
  EXPECT_TRUE(l_subDispUserSel(UserDevmodeTbl, s, &root));
  const FavTreeNode* paper = child(root, u"string 0x13EE");
  ASSERT_NE(paper, nullptr);
  EXPECT_TRUE(paper->expanded);
  const FavTreeNode* mgnFll = child(*paper, u"group 0x9010");
  ASSERT_NE(mgnFll, nullptr);
  EXPECT_TRUE(mgnFll->expanded);
  const FavTreeNode* mgn = child(*mgnFll, u"group 0x010B");
  ASSERT_NE(mgn, nullptr);
  EXPECT_TRUE(mgn->expanded);
  ASSERT_EQ(mgn->children.size(), 1u);
  EXPECT_EQ(mgn->children[0].text, u"*0x010C : v");
  // The margin-switch group holds its line, closed: the switch is the default.
  const FavTreeNode* fll = child(*mgnFll, u"string 0x13F6");  // 5110
  ASSERT_NE(fll, nullptr);
  EXPECT_FALSE(fll->expanded);
}

// The Fll table lists 0x0183 before 5133, so the switch's own line is child 0 and the margins node
// is child 1.
TEST(FavoriteTree, MarginLinesJoinTheSwitchGroup)
{
  Script s;
  s.shown = {0x0183};
  s.changed = {0x0183};
  FavTreeNode root;
  EXPECT_TRUE(l_subDispUserSel(UserDevmodeTbl, s, &root));
  const FavTreeNode* fll = child(*child(*child(root, u"string 0x13EE"), u"group 0x9010"), u"string 0x13F6");
  ASSERT_NE(fll, nullptr);
  ASSERT_EQ(fll->children.size(), 2u);
  EXPECT_EQ(fll->children[1].text, u"margins");
}

// Value 2 of 0x014E selects the table with 0x1409, 0x014F and 0x0727; the last is not shown, which
// leaves two children. The 0x014E line is itself unchanged and opens only because 0x1409 below it
// differs.
TEST(FavoriteTree, TablesChosenByValueColourAndCover)
{
  Script s;
  s.shown = {0x014E, 0x014F, 0x1409, 0x0542, 0x014C};
  s.changed = {0x1409};
  s.values = {{0x014E, 2}};
  // 0x0542 occurs only in the monochrome table, so finding it under the colour node proves which
  // table was walked.
  s.mono = true;
  FavTreeNode root;
  EXPECT_TRUE(l_subDispUserSel(UserDevmodeTbl, s, &root));
  const FavTreeNode* paper = child(root, u"string 0x13EE");
  ASSERT_NE(paper, nullptr);
  const FavTreeNode* kind = child(*paper, u"0x014E : v");
  ASSERT_NE(kind, nullptr);
  EXPECT_TRUE(kind->expanded);
  ASSERT_EQ(kind->children.size(), 2u);  // sample print: 0x1409, 0x014F
  EXPECT_EQ(kind->children[0].text, u"*0x1409 : v");
  const FavTreeNode* colour = child(root, u"string 0x13F0");  // 5104
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->children[0].text, u"0x0542 : v");  // the monochrome table
  const FavTreeNode* cover = child(*child(root, u"string 0x13EF"), u"group 0x900A");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->children[0].text, u"0x014C : v");
}

TEST(FavoriteTree, AHiddenGroupTitleLeavesTheGroupOut)
{
  Script s;
  // 0x0008 keeps the paper node in the tree, so the lookup below has a parent to search. 0x010C
  // would give 0x9010 a line, which leaves the hidden title as the sole reason for its absence.
  s.shown = {0x010C, 0x0008};
  s.hiddenTitles = {0x9010};
  FavTreeNode root;
  l_subDispUserSel(UserDevmodeTbl, s, &root);
  EXPECT_EQ(child(*child(root, u"string 0x13EE"), u"group 0x9010"), nullptr);
  EXPECT_EQ(favtree_ValueTable(0x0141, 2), UserDevmodeTblBkl);
  EXPECT_EQ(favtree_ValueTable(0x0141, 3), nullptr);
  EXPECT_EQ(favtree_ValueTable(0x014E, 4), UserDevmodeTblDly);
}

}  // namespace
