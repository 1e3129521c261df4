#include "core/process_clock.h"

#include <chrono>

namespace {
std::chrono::steady_clock::time_point process_start() noexcept {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}
// Fixes the start during static start-up, before the entry point runs.
const auto g_start_fixed = process_start();
}  // namespace

int64_t process_clock_ms() noexcept {
  const auto elapsed = std::chrono::steady_clock::now() - process_start();
  return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
