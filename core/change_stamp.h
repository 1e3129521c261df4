#pragma once
// Change stamps: every data part that views watch carries the stamp of its
// last change; a view that holds an older (smaller) stamp refreshes.
#include <cstdint>

// The process clock in milliseconds, as 32 bits, raised when needed so that
// every stamp of the process is larger than every stamp taken before it, by
// any thread.
void take_change_stamp(uint32_t& out) noexcept;

// The same, as a result: for stamps taken in member initialisers.
inline uint32_t new_change_stamp() noexcept {
  uint32_t stamp = 0;
  take_change_stamp(stamp);
  return stamp;
}
