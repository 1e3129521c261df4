/*
 * Lets a thread re-enter a binary semaphore by comparing its id with the stored owner, so only the
 * outermost acquire and the last release touch the semaphore.
 */
#include "core/recursive_lock.h"

uint32_t current_thread_id() noexcept {
  static std::atomic<uint32_t> next_id{1};
  thread_local const uint32_t id = next_id.fetch_add(1);
  return id;
}

void acquire_lock(RecursiveLock& lock) noexcept {
  const uint32_t me = current_thread_id();
  if (lock.owner.load() == me) {
    ++lock.hold_count;
    return;
  }
  lock.semaphore.acquire();
  lock.owner.store(me);
  lock.hold_count = 1;
}

void release_lock_once(RecursiveLock& lock) noexcept {
  if (lock.hold_count >= 2) {
    --lock.hold_count;
    return;
  }
  lock.hold_count = 0;
  // Cleared before the semaphore is released; done afterwards, it could erase the id of the next
  // owner.
  lock.owner.store(0);
  lock.semaphore.release();
}

void release_lock(LockHolder& holder) noexcept {
  if (!holder.held_) return;
  release_lock_once(*holder.lock_);
  holder.held_ = false;
}
