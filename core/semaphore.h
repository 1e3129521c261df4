#pragma once
// Counting and binary semaphores on a mutex and a condition variable.
// The standard library's std::counting_semaphore of this toolchain (GCC 12)
// can lose a wake-up and leave a waiter asleep for good, so the program's
// locks and the task runner's slot throttle use these instead.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CountingSemaphore {
 public:
  explicit CountingSemaphore(int64_t initial) noexcept : count_(initial) {}
  CountingSemaphore(const CountingSemaphore&) = delete;
  CountingSemaphore& operator=(const CountingSemaphore&) = delete;

  void acquire() noexcept {
    std::unique_lock<std::mutex> hold(mutex_);
    ready_.wait(hold, [this] { return count_ > 0; });
    --count_;
  }

  bool try_acquire() noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    if (count_ <= 0) return false;
    --count_;
    return true;
  }

  void release(int64_t n = 1) noexcept {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      count_ += n;
    }
    if (n == 1) {
      ready_.notify_one();
    } else {
      ready_.notify_all();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  int64_t count_;
};

// A semaphore whose count is 0 or 1: a release while it is free is a no-op.
class BinarySemaphore {
 public:
  explicit BinarySemaphore(bool available) noexcept : free_(available) {}
  BinarySemaphore(const BinarySemaphore&) = delete;
  BinarySemaphore& operator=(const BinarySemaphore&) = delete;

  void acquire() noexcept {
    std::unique_lock<std::mutex> hold(mutex_);
    ready_.wait(hold, [this] { return free_; });
    free_ = false;
  }

  bool try_acquire() noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!free_) return false;
    free_ = false;
    return true;
  }

  void release() noexcept {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      free_ = true;
    }
    ready_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  bool free_;
};
