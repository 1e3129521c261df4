// The nearest point tree's arrangement under an abort.
#include "core/nearest_point_tree.h"

#include <gtest/gtest.h>

#include <random>

#include "core/progress_node.h"

namespace nearest_point_tree_test {

namespace {

void fill_random(NearestPointTree& tree, uint64_t n) {
  std::mt19937_64 rng(86);
  std::uniform_real_distribution<double> at(0, 100);
  ASSERT_TRUE(tree.reserve(n));
  for (uint64_t p = 0; p < n; ++p) tree.add(at(rng), at(rng), at(rng), static_cast<int64_t>(p));
}

// A big set is arranged with looks at the abort flag: an aborted run (the
// node, its parent or the root) stops it with false; a run that goes on
// gives the whole tree.
TEST(NearestPointTree, AnAbortedRunStopsTheArrangement) {
  ProgressNode parent, child, fresh;
  create_child_progress(child, &parent, 1.0);
  abort_progress(parent);
  ProgressNode aborted;
  abort_progress(aborted);
  for (const ProgressNode* stop : {&aborted, &child}) {
    NearestPointTree tree;
    fill_random(tree, 200000);
    EXPECT_FALSE(tree.arrange(*stop));
  }
  destroy_progress_node(child);
  NearestPointTree tree;
  fill_random(tree, 200000);
  ASSERT_TRUE(tree.arrange(fresh));
  NearestPointTree plain;
  fill_random(plain, 200000);
  ASSERT_TRUE(plain.arrange());
  for (double q : {0.0, 12.5, 50.0, 99.0}) EXPECT_EQ(tree.nearest(q, q, 100 - q), plain.nearest(q, q, 100 - q));
}

}  // namespace

}  // namespace nearest_point_tree_test
