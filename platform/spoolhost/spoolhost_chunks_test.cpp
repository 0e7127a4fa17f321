#include "platform/spoolhost/spoolhost.h"

#include <gtest/gtest.h>

using Chunks = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(SpoolHostChunks, WholeFixedAndCut) {
  EXPECT_EQ(zk_splhost_chunks({}, 10), (Chunks{{0, 10}}));
  EXPECT_EQ(zk_splhost_chunks({4, {}}, 10), (Chunks{{0, 4}, {4, 4}, {8, 2}}));
  EXPECT_EQ(zk_splhost_chunks({4, {}}, 8), (Chunks{{0, 4}, {4, 4}}));
  // Cuts win over a fixed size; cuts at the ends, repeated or out of order make no empty piece.
  EXPECT_EQ(zk_splhost_chunks({4, {7, 3, 3, 0, 10, 12}}, 10), (Chunks{{0, 3}, {3, 4}, {7, 3}}));
  EXPECT_EQ(zk_splhost_chunks({1, {}}, 3), (Chunks{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_TRUE(zk_splhost_chunks({}, 0).empty());
}
