#pragma once
// What the plain benchmark programs print per step: the seconds since a
// start and the peak resident memory of the process, or of one step.
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline long peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Resident memory figures of this process from /proc ("VmRSS:", "VmHWM:"), in MB.
inline double status_mb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::string(field).size(), nullptr) / 1024.0;
  }
  return 0;
}

// Lets the next peak (VmHWM) start from the current resident size.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
