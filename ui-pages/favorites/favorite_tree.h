// The settings tree of a favourite: a fixed hierarchy of display tables
// walked against the favourite's devmode into a tree of nodes (group titles
// and "name : value" lines). A line whose value differs from the default
// begins with "*" and opens every group above it; groups left without a line
// are removed. The walk is independent of the tree control: the lines come
// from a FavTreeSource, and the result is a FavTreeNode tree that the edit
// dialog copies into its tree view.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// One record of a display table; a record whose stringId is -3 ends a table.
//   string and sub-table: a node titled with the resource string;
//   function ID and sub-table: a group titled with the device description's
//   name of the function ID; function ID alone: one setting line (a string
//   beside it names the line); string alone: a special line (5133).
struct FavTreeRecord {
  int stringId;
  WORD functionId;
  const FavTreeRecord* sub;
};
inline constexpr int FAVTREE_END = -3;

struct FavTreeNode {
  std::u16string text;
  bool expanded = false;
  std::vector<FavTreeNode> children;
};

// What the walk asks for, one call per record.
class FavTreeSource {
 public:
  virtual ~FavTreeSource() = default;
  // Title of a group (function ID with a sub-table); false leaves it out.
  virtual bool groupTitle(WORD functionId, std::u16string* title) = 0;
  // Title of a resource-string node; false leaves it out. String 5133 is
  // never asked: it adds lines to its parent through specialLines.
  virtual bool resourceTitle(int stringId, std::u16string* title) = 0;
  // The lines of one setting (usually one; none hides it), added as children
  // of parent; *differs when one of them differs from its default. A line
  // may have children of its own (the sub-table a value opens is walked
  // separately, see valueTable).
  virtual void settingLines(const FavTreeRecord& record, FavTreeNode* parent, bool* differs) = 0;
  // The lines of a special string-only record (5133: the paper margins).
  virtual void specialLines(int stringId, FavTreeNode* parent, bool* differs) = 0;
  // The sub-table that a setting's value opens (0x014E, 0x0141), or null.
  virtual const FavTreeRecord* valueTable(WORD functionId) = 0;
  // The colour table (monochrome or colour) and the cover/insert table.
  virtual const FavTreeRecord* colourTable() = 0;
  virtual const FavTreeRecord* coverTable() = 0;
};

// The tables of the hierarchy.
extern const FavTreeRecord UserDevmodeTbl[];
extern const FavTreeRecord UserDevmodeTblGrpClr[];
extern const FavTreeRecord UserDevmodeTblGrpMono[];
extern const FavTreeRecord UserDevmodeTblCov[];
extern const FavTreeRecord UserDevmodeTblCvi[];
extern const FavTreeRecord UserDevmodeTblCid[];
extern const FavTreeRecord UserDevmodeTblSec[];
extern const FavTreeRecord UserDevmodeTblSmp[];
extern const FavTreeRecord UserDevmodeTblKnl[];
extern const FavTreeRecord UserDevmodeTblDly[];
extern const FavTreeRecord UserDevmodeTblPst[];
extern const FavTreeRecord UserDevmodeTblBkl[];

// The table that setting 0x014E (output kind) or 0x0141 (layout) opens for a
// value, or null.
const FavTreeRecord* favtree_ValueTable(WORD functionId, DWORD value);

// Walks table under parent; true when a line below differs from its default
// (the groups holding such a line are opened). A group left without a line
// is removed; the lines a value opens stay under their line.
bool l_subDispUserSel(const FavTreeRecord* table, FavTreeSource& source, FavTreeNode* parent);
