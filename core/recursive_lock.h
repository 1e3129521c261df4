#pragma once
// The recursive lock that guards progress nodes and the message channel:
// a binary semaphore, the owning thread's id and a hold count. The same
// thread may take it again any number of times; it is free again after as
// many releases.
#include <atomic>
#include <cstdint>
#include "core/semaphore.h"

// A process-unique id of the calling thread, never 0.
uint32_t current_thread_id() noexcept;

struct RecursiveLock {
  // 0 when no thread holds the lock. Read by threads that do not hold it,
  // hence atomic.
  std::atomic<uint32_t> owner{0};
  // Nested acquisitions by the owner; touched only by the owner.
  uint64_t hold_count = 0;
  BinarySemaphore semaphore{true};

  // acquire_lock on this lock.
  void acquire() noexcept;
};

void acquire_lock(RecursiveLock& lock) noexcept;
// Releases one acquisition; only the owner calls it.
void release_lock_once(RecursiveLock& lock) noexcept;

// Releases its lock on every exit path. Fill it right after acquiring.
class LockHolder {
 public:
  explicit LockHolder(RecursiveLock& lock) noexcept : lock_(&lock), held_(true) { acquire_lock(lock); }
  ~LockHolder() { release_lock(*this); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  friend void release_lock(LockHolder& holder) noexcept;
  // release_lock: releases once when still held.
  void release_if_held() noexcept { release_lock(*this); }

 private:
  RecursiveLock* lock_;
  bool held_;
};

// Releases the holder's acquisition once; nothing when already released.
void release_lock(LockHolder& holder) noexcept;

inline void RecursiveLock::acquire() noexcept { acquire_lock(*this); }
