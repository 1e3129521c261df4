#include "core/change_stamp.h"

#include <atomic>

#include "core/process_clock.h"

void take_change_stamp(uint32_t& out) noexcept {
  static std::atomic<uint32_t> last{0};
  const uint32_t now = static_cast<uint32_t>(process_clock_ms());
  uint32_t previous = last.load();
  uint32_t next = 0;
  // Two stamps within one millisecond still differ: the later one is the
  // earlier plus one.
  do {
    next = now > previous ? now : previous + 1;
  } while (!last.compare_exchange_weak(previous, next));
  out = next;
}
