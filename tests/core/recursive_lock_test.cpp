/*
 * Checks that the lock counts acquisitions per thread and becomes free, with owner and count both
 * 0, only after as many releases. The tests use the free functions and the scoped LockHolder on
 * the same lock, with a second thread to see whether it is really held.
 */
#include "core/recursive_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace recursive_lock_test {

TEST(RecursiveLock, SameThreadTakesItAgainAndFreesAfterAsManyReleases) {
  RecursiveLock lock;
  for (int i = 0; i < 5; ++i) acquire_lock(lock);
  EXPECT_EQ(lock.owner.load(), current_thread_id());
  EXPECT_EQ(lock.hold_count, 5u);
  // Four releases for five acquisitions leave one hold, so the owner must not change yet.
  for (int i = 0; i < 4; ++i) release_lock_once(lock);
  EXPECT_EQ(lock.owner.load(), current_thread_id());

  std::atomic<bool> other_got_it{false};
  std::thread other([&] {
    LockHolder hold(lock);
    other_got_it = true;
  });
  // Time for the other thread to reach the lock. If it starts late the check below still passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(other_got_it.load()) << "the lock is still held once";
  release_lock_once(lock);
  other.join();
  EXPECT_TRUE(other_got_it.load());
  EXPECT_EQ(lock.owner.load(), 0u);
  EXPECT_EQ(lock.hold_count, 0u);
}

TEST(RecursiveLock, HolderReleasesOnceAndOnlyOnce) {
  RecursiveLock lock;
  {
    LockHolder outer(lock);
    {
      LockHolder inner(lock);
      EXPECT_EQ(lock.hold_count, 2u);
      release_lock(inner);
      release_lock(inner);  // a second release of the same holder does nothing
      EXPECT_EQ(lock.hold_count, 1u);
    }
    EXPECT_EQ(lock.hold_count, 1u);
  }
  EXPECT_EQ(lock.owner.load(), 0u);
}

TEST(RecursiveLock, ThreadIdsAreDistinctAndNeverZero) {
  const uint32_t mine = current_thread_id();
  uint32_t theirs = 0;
  // The join ends before theirs is read, so the plain variable needs no atomic.
  std::thread([&] { theirs = current_thread_id(); }).join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(theirs, 0u);
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine, current_thread_id());
}

TEST(RecursiveLock, GuardsACounterAcrossThreads) {
  RecursiveLock lock;
  // Deliberately not atomic: only the lock keeps increments from being lost, and 4 * 20000 gives
  // the 80000 expected below. The nested holder makes every round take and release the lock twice.
  uint64_t counter = 0;
  std::thread workers[4];
  for (auto& w : workers) {
    w = std::thread([&] {
      for (int i = 0; i < 20000; ++i) {
        LockHolder hold(lock);
        LockHolder again(lock);
        ++counter;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(counter, 80000u);
}

}  // namespace recursive_lock_test
