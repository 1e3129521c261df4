#include "core/process_clock.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {
std::chrono::steady_clock::time_point process_start() noexcept {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}
// Fixes the start during static start-up, before the entry point runs.
const auto g_start_fixed = process_start();

// The start time of this process in clock ticks since the system started:
// the 22nd field of its stat record, counted after the name in parentheses
// (which may hold blanks and parentheses itself).
bool start_ticks(uint64_t& ticks) noexcept {
  char text[1024];
  const int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  const std::string_view record(text, static_cast<size_t>(n));
  size_t at = record.rfind(')');
  if (at == std::string_view::npos) return false;
  // The state is field 3; the start time is 19 blanks further.
  for (int field = 2; field < 22; ++field) {
    at = record.find(' ', at + 1);
    if (at == std::string_view::npos) return false;
  }
  ticks = 0;
  bool digits = false;
  for (++at; at < record.size() && record[at] >= '0' && record[at] <= '9'; ++at, digits = true) {
    ticks = ticks * 10 + static_cast<uint64_t>(record[at] - '0');
  }
  return digits;
}
}  // namespace

int64_t process_clock_ms() noexcept {
  const auto elapsed = std::chrono::steady_clock::now() - process_start();
  return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int64_t process_age_ms() noexcept {
  uint64_t ticks = 0;
  const long per_second = sysconf(_SC_CLK_TCK);
  timespec now {};
  if (per_second <= 0 || !start_ticks(ticks) || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return process_clock_ms();
  const int64_t now_ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  // The record is the start rounded down to a tick: the age comes out at
  // most one tick long, never short.
  const int64_t start_ms = static_cast<int64_t>(ticks / static_cast<uint64_t>(per_second)) * 1000 +
                           static_cast<int64_t>(ticks % static_cast<uint64_t>(per_second)) * 1000 / per_second;
  const int64_t age = now_ms - start_ms;
  return age >= process_clock_ms() ? age : process_clock_ms();
}
