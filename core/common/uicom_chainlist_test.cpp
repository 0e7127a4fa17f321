/*
 * Exercises the chain list through its public functions, using the addresses of local characters
 * as data so that an order of elements reads as a string. One helper spells the list from newest
 * to oldest and the other by rising index, so the two strings are mirror images. The tests cover
 * inserting and deleting by index, searching by key with the newer neighbour, and the refusal of
 * null arguments. Each test creates its own list and destroys it at the end.
 */
#include "core/common/uicom_chainlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The data of a walk from newest to oldest, as letters.
std::string walk(UiComChainList* list) {
  std::string out;
  UiComChainNode* cursor = nullptr;
  // The same variable serves as cursor and as output, which works because the cursor is passed by
  // value.
  for (void* d = uiComChainListSeqSearchStart(list, &cursor); d != nullptr;
       d = uiComChainListSeqSearchNext(cursor, &cursor))
    out += *static_cast<char*>(d);
  return out;
}

// Needs a real list, as the count reported for a null one is 0xFFFFFFFF and would keep the loop
// going.
std::string byIndex(UiComChainList* list) {
  std::string out;
  for (DWORD i = 0; i < uiComChainListGetTblNum(list); ++i)
    out += *static_cast<char*>(uiComChainListGetDataByIndex(list, i));
  return out;
}

}  // namespace

TEST(ChainList, IndexCountsFromTheOldestAndTheWalkStartsAtTheNewest) {
  char a = 'A', b = 'B', c = 'C', x = 'X';
  UiComChainList* list = uiComChainListCreate();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(uiComChainListGetTblNum(list), 0u);
  EXPECT_EQ(walk(list), "");
  ASSERT_TRUE(uiComChainListAdd(list, 1, 10, &a));
  ASSERT_TRUE(uiComChainListAdd(list, 2, 20, &b));
  ASSERT_TRUE(uiComChainListAdd(list, 3, 30, &c));
  EXPECT_EQ(uiComChainListGetTblNum(list), 3u);
  EXPECT_EQ(*static_cast<char*>(uiComChainListGetDataByIndex(list, 0)), 'A');
  EXPECT_EQ(walk(list), "CBA");
  EXPECT_EQ(byIndex(list), "ABC");
  EXPECT_EQ(uiComChainListGetDataByIndex(list, 3), nullptr);

  // Inserting at an index pushes that element and the newer ones up.
  for (auto [index, expected] : std::vector<std::pair<DWORD, std::string>>{{0, "XABC"}, {2, "XAXBC"}, {4, "XAXBXC"}}) {
    // The inserts build on each other: index 2 of XABC is B, so X lands before B and gives XAXBC.
    ASSERT_TRUE(uiComChainListAddByIndex(list, index, 9, 9, &x));
    EXPECT_EQ(byIndex(list), expected);
  }
  // Six elements are present now, so index 6 equals the count and is refused.
  EXPECT_FALSE(uiComChainListAddByIndex(list, 6, 9, 9, &x));  // appending is uiComChainListAdd
  EXPECT_FALSE(uiComChainListAddByIndex(list, 0, 9, 9, nullptr));
  // Deleting from the highest index down keeps the lower positions valid; the X elements sit at 4,
  // 2 and 0.
  for (DWORD index : {4u, 2u, 0u}) EXPECT_TRUE(uiComChainListDeleteByIndex(list, index));
  EXPECT_EQ(byIndex(list), "ABC");
  EXPECT_FALSE(uiComChainListDeleteByIndex(list, 3));
  EXPECT_TRUE(uiComChainListDestroy(&list));
  EXPECT_EQ(list, nullptr);
}

TEST(ChainList, SearchFindsTheNewestMatchAndItsNewerNeighbour) {
  char a = 'A', b = 'B', c = 'C', d = 'D';
  UiComChainList* list = uiComChainListCreate();
  uiComChainListAdd(list, 7, 1, &a);
  uiComChainListAdd(list, 7, 2, &b);
  uiComChainListAdd(list, 8, 1, &c);
  uiComChainListAdd(list, 9, 1, &d);
  UiComChainNode* previous = nullptr;
  // Both A and B have key 7; B was added later and is met first, with C as its newer neighbour.
  UiComChainNode* found = uiComChainListSearchForChainList(list, 7, UICOM_ANY_SUBKEY, &previous);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->data, &b);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->data, &c);
  EXPECT_EQ(uiComChainListSearch(list, 7, 1), &a);
  EXPECT_EQ(uiComChainListSearch(list, 7, 3), nullptr);
  found = uiComChainListSearchForChainList(list, 9, 1, &previous);
  EXPECT_EQ(found->data, &d);
  EXPECT_EQ(previous, nullptr);  // the newest has no newer neighbour

  EXPECT_TRUE(uiComChainListDelete(list, 7, UICOM_ANY_SUBKEY));  // removes B, the newest 7
  EXPECT_EQ(walk(list), "DCA");
  // This covers the other unlink path, where the head field itself must move on to C.
  EXPECT_TRUE(uiComChainListDelete(list, 9, 1));  // the head
  EXPECT_EQ(walk(list), "CA");
  EXPECT_FALSE(uiComChainListDelete(list, 9, 1));
  EXPECT_EQ(uiComChainListGetTblNum(list), 2u);
  uiComChainListDestroy(&list);
}

TEST(ChainList, NullArgumentsAreRefused) {
  char a = 'A';
  EXPECT_EQ(uiComChainListGetTblNum(nullptr), 0xFFFFFFFFu);
  EXPECT_FALSE(uiComChainListAdd(nullptr, 1, 1, &a));
  EXPECT_EQ(uiComChainListSeqSearchStart(nullptr, nullptr), nullptr);
  EXPECT_EQ(uiComChainListSeqSearchNext(nullptr, nullptr), nullptr);
  EXPECT_EQ(uiComChainListSearch(nullptr, 1, 1), nullptr);
  EXPECT_FALSE(uiComChainListDestroy(nullptr));
  UiComChainList* list = uiComChainListCreate();
  EXPECT_FALSE(uiComChainListAdd(list, 1, 1, nullptr));
  EXPECT_EQ(uiComChainListGetTblNum(list), 0u);
  uiComChainListDestroy(&list);
}
