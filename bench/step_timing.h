#pragma once
// What the plain benchmark programs print per step: the seconds since a
// start and the peak resident memory of the process.
#include <sys/resource.h>

#include <chrono>

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline long peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}
