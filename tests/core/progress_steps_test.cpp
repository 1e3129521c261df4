// The step setter and abort query of progress nodes, the recursive lock's
// member forms and the change stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/change_stamp.h"
#include "core/progress_node.h"
#include "core/recursive_lock.h"

namespace progress_steps_test {

namespace {

// A step is stored while the current one has not passed the count, even if the new one lies beyond
// it. A fresh node counts 1 step, so 5 is stored over 0, and 7 is then ignored because 5 > 1.
TEST(ProgressSteps, SetCurrentStepKeepsAStepBeyondTheCount) {
  ProgressNode fresh;
  ASSERT_TRUE(fresh.set_current_step(5));
  EXPECT_EQ(fresh.steps_total.load(), 1u);
  EXPECT_EQ(fresh.steps_done.load(), 5u);
  // True although 7 is not stored: the result says that the node is not aborted, not that the step
  // changed.
  ASSERT_TRUE(fresh.set_current_step(7));
  EXPECT_EQ(fresh.steps_done.load(), 5u);  // 5 already exceeds the count 1

  ProgressNode node;
  start_progress_steps(node, 10);
  set_progress_step(node, 3);
  ASSERT_TRUE(node.set_current_step(4));
  EXPECT_EQ(node.steps_done.load(), 4u);
  EXPECT_FALSE(progress_is_aborted(node));
  abort_progress(node);
  EXPECT_TRUE(progress_is_aborted(node));
  EXPECT_FALSE(node.set_current_step(6));
  EXPECT_EQ(node.steps_done.load(), 4u);
}

TEST(RecursiveLockMembers, TwoAcquisitionsNeedTwoReleases) {
  RecursiveLock lock;
  lock.acquire();
  lock.acquire();
  EXPECT_EQ(lock.hold_count, 2u);
  std::atomic<bool> taken{false};
  release_lock_once(lock);
  std::thread other([&] {
    lock.acquire();
    taken = true;
    release_lock_once(lock);
  });
  // Still held once: the other thread must wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The sleep gives the other thread time to get in wrongly. A thread that starts late cannot make
  // this check fail.
  EXPECT_FALSE(taken.load());
  release_lock_once(lock);
  other.join();
  EXPECT_TRUE(taken.load());
  EXPECT_EQ(lock.owner.load(), 0u);

  LockHolder holder(lock);
  holder.release_if_held();
  holder.release_if_held();  // nothing more to release
  EXPECT_EQ(lock.owner.load(), 0u);
  EXPECT_EQ(lock.hold_count, 0u);
}

TEST(ChangeStamp, StampsStrictlyIncreaseAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kStamps = 2000;
  // Sized before the threads start, so each thread appends to its own inner vector and no lock is
  // needed.
  std::vector<std::vector<uint32_t>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&taken, t] {
      for (int i = 0; i < kStamps; ++i) {
        uint32_t s = 0;
        take_change_stamp(s);
        taken[t].push_back(s);
      }
    });
  }
  for (auto& th : threads) th.join();
  std::vector<uint32_t> all;
  for (const auto& v : taken) {
    // Order is checked inside one thread's list only, since the lists of different threads
    // interleave freely.
    for (size_t i = 1; i < v.size(); ++i) ASSERT_LT(v[i - 1], v[i]);
    all.insert(all.end(), v.begin(), v.end());
  }
  std::sort(all.begin(), all.end());
  // Sorting brings equal stamps next to each other, so finding no adjacent pair proves all 8000
  // distinct.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());  // no stamp given twice
  uint32_t later = 0;
  take_change_stamp(later);
  EXPECT_GT(later, all.back());
}

}  // namespace

}  // namespace progress_steps_test
