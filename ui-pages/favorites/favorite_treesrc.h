// The settings tree of a favourite built from the device description: group
// titles and setting names from its select-item records, values shown by
// how each setting is chosen, "*" where a value differs from the default,
// passwords as one "*" per character, and the tree copied into a tree view.
#pragma once

#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "platform/window/controls.h"
#include "ui-pages/favorites/favorite_tree.h"

struct FavTreeContext {
  HANDLE printer;
  Finfo* finfo;
  HINSTANCE module;         // resource strings of the titles
  const BYTE* devmode;      // the favourite shown
  const BYTE* printerData;  // the sheet's
  WORD unit;                // the sheet's default unit: 0 mm, 1 inch
  WORD coverKind;           // cover/insert dialog kind: 0, 1, other
  DWORD favorite = 0;       // the favourite's number, for its paper margins (0: none stored)
};

// The line builders over the device description.
class FavDddTreeSource : public FavTreeSource {
 public:
  explicit FavDddTreeSource(const FavTreeContext& context) : c_(context) {}
  bool groupTitle(WORD functionId, std::u16string* title) override;
  bool resourceTitle(int stringId, std::u16string* title) override;
  void settingLines(const FavTreeRecord& record, FavTreeNode* parent, bool* differs) override;
  void specialLines(int stringId, FavTreeNode* parent, bool* differs) override;
  const FavTreeRecord* valueTable(WORD functionId) override;
  const FavTreeRecord* colourTable() override;
  const FavTreeRecord* coverTable() override;

 private:
  FavTreeContext c_;
};

// The favourite's whole tree (root children are the top groups); true when
// a line differs from its default.
bool favtree_Build(const FavTreeContext& context, FavTreeNode* root);
// Empties the tree view and copies the tree into it, opened groups expanded.
void favtree_Fill(HWND tree, const FavTreeNode& root);
// What a tree view holds: one line per node, indented by two spaces a level,
// "+" before an expanded node's text.
std::vector<std::u16string> favtree_Lines(HWND tree);
