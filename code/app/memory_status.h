#pragma once
// The memory status of the beta features: the memory the process uses as a
// share of a 2048 MiB budget. Toolkit-free.
#include <cstdint>
#include <string>

#include "core/wstring.h"

inline constexpr double kMemoryBudgetMiB = 2048;
inline constexpr double kMemoryHighPercent = 90;

// The two counters, in bytes: private (anonymous resident + swapped) and the
// working set (resident). false when they cannot be read.
bool read_process_memory(uint64_t& private_bytes, uint64_t& working_set_bytes);
// The same from the text of /proc/self/status.
bool parse_process_memory(const std::string& status_text, uint64_t& private_bytes, uint64_t& working_set_bytes);

// used = the larger counter in whole MiB; the share of the budget with one
// decimal, rounded half away from zero.
double memory_percent(uint64_t private_bytes, uint64_t working_set_bytes);
// "[BETA] Used Memory: 92.8 %"
WString memory_status_text(double percent);
// Shown in dark red above 90 %.
inline bool memory_is_high(double percent) { return percent > kMemoryHighPercent; }
