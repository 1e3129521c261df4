#pragma once
// The process clock: milliseconds of monotonic time since the program started.
#include <cstdint>

int64_t process_clock_ms() noexcept;

// Milliseconds of monotonic time since the system started this process (the
// moment it was made, before the program was even loaded), from the
// system's own record, which counts in steps of its clock tick: never less
// than the true age. process_clock_ms when the record cannot be read.
int64_t process_age_ms() noexcept;
