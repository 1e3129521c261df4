/*
 * These tests cover a tree of progress nodes, in which a parent lists its children with a weight
 * for each and every node can count steps of its own. Percentages are computed from the steps and
 * the weighted children, and an abort spreads through the connected tree and makes later updates
 * fail. The tests also cover attaching and detaching, failed allocations, growth with many
 * children, time estimates, and an abort racing with readers. Nodes are linked by address, so they
 * must stay where they are while attached.
 */
#include "core/progress_node.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/alloc.h"
#include "core/process_clock.h"

namespace progress_node_test {

namespace {

// With a total of 0 the child is attached but never starts steps; done is the number of advance
// calls made on it.
struct ChildSpec {
  double weight;
  uint64_t total;
  uint64_t done;
};

struct PercentCase {
  const char* name;
  uint64_t total;
  uint64_t done;
  std::vector<ChildSpec> children;
  double expected;
};

}  // namespace

TEST(ProgressNode, PercentageFollowsStepsAndWeightedChildren) {
  // With several steps, the running one counts as half done: 1 of 4 gives (1 + 0.5) / 4 = 37.5.
  // Children add their weighted fraction to the running step, so a child at 37.5 makes it (1 + 0.5
  // + 0.375) / 4 = 46.875. With a single step there is no such half, and the child alone sets the
  // figure: 0 of 2 steps gives 25 for both. Once all steps are done the result is 100, whatever
  // the children report.
  const PercentCase cases[] = {
      {"no steps, no children", 0, 0, {}, 0.0},
      {"4 steps, 1 done: the half step counts", 4, 1, {}, 37.5},
      {"1 step, none done", 1, 0, {}, 0.0},
      {"1 step, done", 1, 1, {}, 100.0},
      {"first child of 0.2 complete, second of 0.8 idle", 0, 0, {{0.2, 1, 1}, {0.8, 0, 0}}, 20.0},
      {"all children of weight 0 while they run", 0, 0, {{0.0, 4, 1}, {0.0, 2, 1}}, 0.0},
      {"one step with a half-done child", 1, 0, {{1.0, 2, 0}}, 25.0},
      {"4 steps, 1 done, a child at 37.5", 4, 1, {{1.0, 4, 1}}, (1 + 0.5 + 0.375) * 100.0 / 4},
      {"steps all done and a child running: complete by its own steps", 2, 2, {{1.0, 4, 1}}, 100.0},
  };
  for (const auto& c : cases) {
    ProgressNode parent;
    // The nodes are held by pointer because the parent stores their addresses, which must not
    // change when this vector grows.
    std::vector<std::unique_ptr<ProgressNode>> kids;
    for (const auto& k : c.children) {
      kids.push_back(std::make_unique<ProgressNode>());
      create_child_progress(*kids.back(), &parent, k.weight);
      if (k.total != 0) start_progress_steps(*kids.back(), k.total);
      for (uint64_t i = 0; i < k.done; ++i) advance_progress_step(*kids.back());
    }
    if (c.total != 0) start_progress_steps(parent, c.total);
    for (uint64_t i = 0; i < c.done; ++i) advance_progress_step(parent);
    EXPECT_DOUBLE_EQ(compute_progress_fraction(parent), c.expected) << c.name;
    kids.clear();
  }
}

TEST(ProgressNode, CompleteTurnsAnIdleNodeIntoOneDoneStep) {
  ProgressNode node;
  EXPECT_TRUE(progress_is_idle(node));
  EXPECT_FALSE(progress_is_complete(node));
  ProgressNode child;
  create_child_progress(child, &node, 1.0);
  // The idle node has no step to finish, so it is given one and that one is marked done, which
  // makes it read as 100 percent.
  EXPECT_TRUE(complete_progress(node));
  EXPECT_EQ(node.steps_total.load(), 1u);
  EXPECT_EQ(node.steps_done.load(), 1u);
  EXPECT_TRUE(progress_is_complete(child)) << "completion reaches the descendants";
  EXPECT_EQ(compute_progress_fraction(node), 100.0);
}

TEST(ProgressNode, StepSettersKeepTheirBounds) {
  ProgressNode node;
  EXPECT_TRUE(set_progress_step(node, 0));
  EXPECT_EQ(node.steps_total.load(), 1u) << "a node without steps gets one";
  EXPECT_TRUE(advance_progress_step(node));
  // Advancing past the end is still reported as success; the counter just stays at 1 of 1.
  EXPECT_TRUE(advance_progress_step(node));
  EXPECT_EQ(node.steps_done.load(), 1u) << "done never passes total";
  EXPECT_TRUE(start_progress_steps(node, 10));
  EXPECT_EQ(node.steps_done.load(), 0u);
  EXPECT_TRUE(set_progress_step(node, 7));
  EXPECT_EQ(node.steps_done.load(), 7u);
  reset_progress(node);
  EXPECT_TRUE(progress_is_idle(node));
}

TEST(ProgressNode, AttachingTwiceReplacesTheWeightWithItsAbsoluteValue) {
  ProgressNode parent;
  ProgressNode child;
  EXPECT_TRUE(attach_task_progress(parent, &child, 1.0));
  // The child is already listed, so no second entry appears; its weight becomes |-3| = 3.
  EXPECT_TRUE(attach_task_progress(parent, &child, -3.0));
  ASSERT_EQ(parent.child_count, 1u);
  EXPECT_EQ(parent.weights[0], 3.0);
  EXPECT_TRUE(finish_child_progress(parent, &child));
  EXPECT_EQ(parent.child_count, 0u);
}

TEST(ProgressNode, AttachFailingForMemoryLeavesChildrenAndWeightsAlike) {
  ProgressNode parent;
  ProgressNode first;
  ProgressNode second;
  ASSERT_TRUE(attach_task_progress(parent, &first, 1.0));
  // An attach allocates more than once, so each round makes a different allocation fail. In both
  // rounds the count, the child and its weight must be as before, or the two arrays would no
  // longer match by index.
  for (int failing = 1; failing <= 2; ++failing) {
    alloc_fail_nth(failing);
    EXPECT_FALSE(attach_task_progress(parent, &second, 2.0));
    alloc_fail_nth(0);
    ASSERT_EQ(parent.child_count, 1u);
    EXPECT_EQ(parent.children[0], &first);
    EXPECT_EQ(parent.weights[0], 1.0);
  }
  // The same attach now succeeds, which shows that the failed attempts left no trace of the second
  // node.
  EXPECT_TRUE(attach_task_progress(parent, &second, 2.0));
  EXPECT_EQ(parent.child_count, 2u);
}

// A script attaches one node per line to its parent: the parent's blocks
// must not be rebuilt for every child, and finding a child (to replace its
// weight or to detach it) must not depend on how many there are.
TEST(ProgressNode, ManyChildrenGrowTheBlocksRarely) {
  constexpr uint64_t kChildren = 20000;
  // Growing by half, a block reaches 20000 entries from one in about 25 steps, since 1.5^25 is
  // roughly 25000. The limit of 32 per block leaves some room, while rebuilding for each child
  // would exceed it at once.
  constexpr uint64_t kMostAllocations = 2 * 32;  // two blocks, grown by half each time
  ProgressNode parent;
  std::vector<ProgressNode> children(kChildren);
  const uint64_t before = alloc_count();
  for (ProgressNode& c : children) ASSERT_TRUE(attach_progress_child(c, parent, 1.0));
  EXPECT_LE(alloc_count() - before, kMostAllocations);
  ASSERT_EQ(parent.child_count, kChildren);
  // Attaching again replaces the weight in place.
  ASSERT_TRUE(attach_task_progress(parent, &children[kChildren / 2], 4.0));
  EXPECT_EQ(parent.child_count, kChildren);
  EXPECT_EQ(parent.weights[kChildren / 2], 4.0);
  // Detaching from the middle keeps the order of the others, and they are
  // still found where they now stand.
  EXPECT_TRUE(finish_child_progress(parent, &children[1]));
  EXPECT_EQ(parent.children[1], &children[2]);
  // This child moved from index 2 to 1 when its neighbour left. Its new weight must land in slot
  // 1, which fails if its remembered position was not updated.
  ASSERT_TRUE(attach_task_progress(parent, &children[2], 5.0));
  EXPECT_EQ(parent.weights[1], 5.0);
  EXPECT_EQ(parent.child_count, kChildren - 1);
  // The nodes are destroyed from the front while the parent still lives, so each takes itself off
  // the list; the one detached above has nothing left to remove.
  for (ProgressNode& c : children) destroy_progress_node(c);
  EXPECT_EQ(parent.child_count, 0u);
}

// A node listed by two parents is found in each and removed from each.
TEST(ProgressNode, NodeListedByTwoParentsIsFoundInBoth) {
  ProgressNode first, second, child, other;
  // Attached first so that the shared child stands at index 1 here but at index 0 in the other
  // parent. A single position remembered for the child cannot be right for both.
  ASSERT_TRUE(attach_task_progress(first, &other, 1.0));
  ASSERT_TRUE(attach_task_progress(first, &child, 1.0));
  ASSERT_TRUE(attach_task_progress(second, &child, 2.0));
  ASSERT_TRUE(attach_task_progress(first, &child, 3.0));
  ASSERT_EQ(first.child_count, 2u);
  EXPECT_EQ(first.weights[1], 3.0);
  EXPECT_TRUE(finish_child_progress(second, &child));
  EXPECT_EQ(second.child_count, 0u);
  EXPECT_TRUE(finish_child_progress(first, &child));
  EXPECT_EQ(first.child_count, 1u);
  EXPECT_EQ(first.children[0], &other);
  // After leaving both parents the node can be attached again like a new one.
  ASSERT_TRUE(attach_task_progress(second, &child, 1.0));
  EXPECT_EQ(second.child_count, 1u);
}

TEST(ProgressNode, AbortingAGrandchildAbortsTheWholeConnectedTree) {
  ProgressNode root;
  ProgressNode a;
  ProgressNode b;
  ProgressNode a1;
  // The tree is root with children a and b, and a1 below a. Aborting a1 therefore has to climb to
  // the root and come down again to reach b.
  create_child_progress(a, &root, 1.0);
  create_child_progress(b, &root, 1.0);
  create_child_progress(a1, &a, 1.0);
  // Gives b real steps, so that the refusals further down come from the abort and not from a lack
  // of steps.
  start_progress_steps(b, 4);
  abort_progress(a1);
  for (const ProgressNode* n : {&root, &a, &b, &a1}) EXPECT_TRUE(n->aborted.load());
  EXPECT_EQ(compute_progress_fraction(root), 0.0);
  EXPECT_FALSE(start_progress_steps(root, 3));
  EXPECT_FALSE(set_progress_step(b, 1));
  EXPECT_FALSE(advance_progress_step(b));
  EXPECT_FALSE(complete_progress(root));
  EXPECT_TRUE(progress_is_idle(root)) << "an aborted node reads as idle";
  EXPECT_FALSE(progress_is_complete(root));
  ProgressNode late;
  EXPECT_FALSE(attach_task_progress(root, &late, 1.0)) << "no attachment under an aborted parent";
  EXPECT_EQ(root.child_count, 2u);
  // The false only reports the aborted state, so a caller must not take it to mean that the child
  // is still attached.
  EXPECT_FALSE(finish_child_progress(root, &b));
  EXPECT_EQ(root.child_count, 1u) << "the child is removed all the same";
}

TEST(ProgressNode, DestroyingAParentTurnsItsChildrenIntoRoots) {
  ProgressNode child1;
  ProgressNode child2;
  {
    ProgressNode parent;
    create_child_progress(child1, &parent, 0.5);
    create_child_progress(child2, &parent, 0.5);
    // The destructor runs as well when the block ends, so destroying a node twice has to be
    // harmless.
    destroy_progress_node(parent);
    EXPECT_EQ(parent.child_count, 0u);
  }
  EXPECT_EQ(child1.parent, nullptr);
  EXPECT_EQ(child2.parent, nullptr);
  // The former child works on as a root of its own, although its parent no longer exists.
  EXPECT_TRUE(start_progress_steps(child1, 2));
}

TEST(ProgressNode, DestroyingAChildRemovesItAndItsWeight) {
  ProgressNode parent;
  ProgressNode done_child;
  create_child_progress(done_child, &parent, 0.25);
  {
    ProgressNode phase;
    create_child_progress(phase, &parent, 0.75);
    ASSERT_EQ(parent.child_count, 2u);
  }  // going out of scope detaches it
  ASSERT_EQ(parent.child_count, 1u);
  EXPECT_EQ(parent.children[0], &done_child);
  // The weight must leave together with its child; otherwise the remaining child could end up
  // paired with 0.75.
  EXPECT_EQ(parent.weights[0], 0.25);
}

TEST(ProgressNode, RemainingTimeRoundsHalfUp) {
  struct Case {
    int64_t elapsed_ms;
    double percent;
    uint64_t expected;
  };
  // The estimate is elapsed * (100 - percent) / percent, turned into whole seconds. At 40 percent,
  // 1000 ms leave 1500 ms, which rounds to 2; at 80 percent they leave 250 ms, which rounds to 0.
  // Zero percent gives 0 instead of a division by zero, and a result too large for the type is
  // held at UINT64_MAX.
  const Case cases[] = {
      {10000, 0.0, 0},     {10000, 50.0, 10}, {1000, 40.0, 2} /* 1.5 */, {1000, 80.0, 0} /* 0.25 */,
      {0, 50.0, 0},        {10000, 100.0, 0}, {4000, 20.0, 16},
      {1000, 1e-300, UINT64_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(remaining_seconds_estimate(c.elapsed_ms, c.percent), c.expected)
        << c.elapsed_ms << " ms at " << c.percent << "%";
  }
}

TEST(ProgressNode, RemainingTimeSplitsIntoHoursMinutesSeconds) {
  ProgressNode root;
  uint64_t h = 9, m = 9, s = 9;
  estimate_progress_times(root, h, m, s);
  EXPECT_EQ(h + m + s, 0u) << "0 percent gives no estimate";

  start_progress_steps(root, 3);
  advance_progress_step(root);  // 50 percent
  // Moving the start into the past replaces a long wait. At 50 percent the remaining time equals
  // the elapsed 3723 s, which is 3600 + 120 + 3, or 1:02:03. The few milliseconds that pass before
  // the call vanish in the rounding.
  root.start_tick.store(process_clock_ms() - 3723000);
  estimate_progress_times(root, h, m, s);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(m, 2u);
  EXPECT_EQ(s, 3u);
}

// A task aborting its node walks up the tree while another thread walks the
// same tree downwards; neither may wait for the other forever.
TEST(ProgressNode, AbortFromBelowWhileTheTreeIsReadDoesNotDeadlock) {
  // The outcome depends on how the threads interleave, so the race is repeated many times with a
  // new tree. A deadlock would show as a test that never ends.
  for (int round = 0; round < 200; ++round) {
    ProgressNode root;
    ProgressNode op;
    create_child_progress(op, &root, 1.0);
    std::vector<std::unique_ptr<ProgressNode>> tasks;
    for (int i = 0; i < 4; ++i) {
      tasks.push_back(std::make_unique<ProgressNode>());
      create_child_progress(*tasks.back(), &op, 1.0);
      start_progress_steps(*tasks.back(), 10);
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      while (!stop.load()) {
        compute_progress_fraction(root);
        progress_is_complete(root);
      }
    });
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
      workers.emplace_back([&, i] {
        advance_progress_step(*tasks[i]);
        // Exactly one worker aborts in each round, and the round number picks which, so each of
        // the four gets its turn.
        if (i == round % 4) abort_progress(*tasks[i]);
      });
    }
    // The workers are joined before the reader is told to stop, so the tree is being read for as
    // long as an abort may be climbing it.
    for (auto& w : workers) w.join();
    stop = true;
    reader.join();
    EXPECT_TRUE(root.aborted.load());
    // The tasks are freed only after all threads have ended, and each one detaches itself from op
    // as it goes.
    tasks.clear();
    EXPECT_EQ(op.child_count, 0u);
  }
}

TEST(ProgressNode, TheProgramRootExistsBeforeUse) {
  ProgressNode& root = progress_root();
  // Repeated calls must return the same node, since callers in different places hang their work
  // below it.
  EXPECT_EQ(&root, &progress_root());
  EXPECT_EQ(root.parent, nullptr);
}

}  // namespace progress_node_test
