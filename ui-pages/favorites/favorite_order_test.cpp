// Order-list updates, the bounded list of deleted positions and the selected
// favourite after the edit dialog's OK and Cancel on both tab designs.
#include "ui-pages/favorites/favorite_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = std::vector<WORD>;

TEST(FavoriteOrder, RemoveAndPutFront)
{
  struct Case {
    List before;
    bool front;  // else remove
    WORD number;
    BOOL result;
    List after;
  } cases[] = {
      {{1, 3, 2, 0}, false, 3, TRUE, {1, 2, 0, 0}},
      {{1, 3, 2, 4}, false, 4, TRUE, {1, 3, 2, 0}},  // full list: the last place
      {{1, 3, 0, 5}, false, 5, FALSE, {1, 3, 0, 5}},  // after the end: not listed
      {{1, 3, 2, 0}, true, 4, TRUE, {4, 1, 3, 2}},
      {{1, 3, 2, 4}, true, 5, TRUE, {5, 1, 3, 2}},  // the last falls off
      {{0, 0, 0, 0}, true, 2, TRUE, {2, 0, 0, 0}},
      {{1, 0, 0, 0}, true, 0, FALSE, {1, 0, 0, 0}},
  };
  for (Case& c : cases) {
    List l = c.before;
    const BOOL r = c.front ? favorder_PutFront(l.data(), 4, c.number) : favorder_Remove(l.data(), 4, c.number);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(l, c.after);
  }
}

TEST(FavoriteOrder, DeletedPositionsAreBounded)
{
  FavDeleted d;
  favorder_ClearDeleted(&d);
  for (int i = 0; i < FAVORDER_DELETED_ROOM; ++i) EXPECT_TRUE(favorder_AddDeleted(&d, i));
  EXPECT_FALSE(favorder_AddDeleted(&d, 99));
  EXPECT_EQ(d.count, FAVORDER_DELETED_ROOM);
  favorder_ClearDeleted(&d);
  EXPECT_EQ(d.count, 0);
}

TEST(FavoriteOrder, SelectedPositionAfterTheEditDialog)
{
  // Entries before the dialog: numbers 5, 1, 3, 4 at positions 0-3.
  struct Case {
    const char* what;
    int old;
    std::vector<int> deleted;
    List entries;  // after the deletions
    List order;    // the edit list on OK
    int ok1, ok2, cancel;
  } cases[] = {
      {"nothing changed", 2, {}, {5, 1, 3, 4}, {5, 1, 3, 4}, 2, 2, 2},
      {"moved", 2, {}, {5, 1, 3, 4}, {3, 5, 1, 4}, 0, 0, 2},
      {"a deletion below", 2, {0}, {1, 3, 4}, {1, 3, 4}, 1, 1, 1},
      {"a deletion above", 1, {3}, {5, 1, 3}, {1, 5, 3}, 0, 0, 1},
      {"the selected one deleted", 2, {2}, {5, 1, 4}, {4, 5, 1}, 2, 2, 1},
      {"deleted without favourite 1", 0, {0}, {3, 4}, {3, 4}, 0, 0, 0},
      {"nothing at the lowered place", 3, {}, {5, 1, 3}, {5, 1, 3}, -1, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FavDeleted d;
    favorder_ClearDeleted(&d);
    for (int p : c.deleted) ASSERT_TRUE(favorder_AddDeleted(&d, p));
    const FavNumbers entries{c.entries.data(), static_cast<int>(c.entries.size())};
    const FavNumbers order{c.order.data(), static_cast<int>(c.order.size())};
    EXPECT_EQ(favorder_SelectedAfterOk(c.old, d, entries, order, false), c.ok1);
    EXPECT_EQ(favorder_SelectedAfterOk(c.old, d, entries, order, true), c.ok2);
    EXPECT_EQ(favorder_SelectedAfterCancel(c.old, d, entries), c.cancel);
  }
}

}  // namespace
