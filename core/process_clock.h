#pragma once
// The process clock: milliseconds of monotonic time since the program started.
#include <cstdint>

int64_t process_clock_ms() noexcept;
