#pragma once
// Change stamps: every data part that views watch carries the stamp of its
// last change; a view that holds an older (smaller) stamp refreshes.
#include <cstdint>
#include <initializer_list>

// The process clock in milliseconds, as 32 bits, raised when needed so that
// every stamp of the process is larger than every stamp taken before it, by
// any thread.
void take_change_stamp(uint32_t& out) noexcept;

// true when stamp was taken after since (compared as signed clock values,
// so a clock that wrapped around still compares right).
inline bool stamp_is_newer(uint32_t stamp, uint32_t since) noexcept {
  return static_cast<int32_t>(stamp - since) > 0;
}
// The newest of the stamps (0 for none).
inline uint32_t newest_stamp(std::initializer_list<uint32_t> stamps) noexcept {
  uint32_t newest = 0;
  bool first = true;
  for (uint32_t stamp : stamps) {
    if (first || stamp_is_newer(stamp, newest)) newest = stamp;
    first = false;
  }
  return newest;
}

// The same, as a result: for stamps taken in member initialisers.
inline uint32_t new_change_stamp() noexcept {
  uint32_t stamp = 0;
  take_change_stamp(stamp);
  return stamp;
}
