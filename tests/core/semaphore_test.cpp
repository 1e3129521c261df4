#include "core/semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace semaphore_test {

// Many threads hand one binary semaphore around as a mutex: every waiter must
// be woken (a lost wake-up hangs this test) and no two may be inside at once.
TEST(Semaphore, BinaryHandOffUnderContentionWakesEveryWaiter) {
  BinarySemaphore sem(true);
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  int64_t total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        sem.acquire();
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        ++total;
        inside.fetch_sub(1);
        sem.release();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(total, 8 * 20000);
}

TEST(Semaphore, CountingLimitsConcurrentHolders) {
  CountingSemaphore slots(3);
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        slots.acquire();
        int now = inside.fetch_add(1) + 1;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        inside.fetch_sub(1);
        slots.release();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_LE(most.load(), 3);
  EXPECT_TRUE(slots.try_acquire());
  EXPECT_TRUE(slots.try_acquire());
  EXPECT_TRUE(slots.try_acquire());
  EXPECT_FALSE(slots.try_acquire());
}

}  // namespace semaphore_test
