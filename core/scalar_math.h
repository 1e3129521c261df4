#pragma once
// Small scalar helpers used by the column and table code.
#include <cmath>
#include <cstdint>
#include <utility>

inline double square_value(double x) noexcept { return x * x; }
inline double min_of_two(double a, double b) noexcept { return a < b ? a : b; }
inline double max_of_two(double a, double b) noexcept { return a > b ? a : b; }
// x limited to [lo, hi]; a NaN x gives lo.
inline double clamp_value(double x, double lo, double hi) noexcept { return x > lo ? (x < hi ? x : hi) : lo; }
inline uint64_t clamp_uint64(uint64_t x, uint64_t lo, uint64_t hi) noexcept { return x > lo ? (x >= hi ? hi : x) : lo; }
inline uint64_t max_uint64(uint64_t a, uint64_t b) noexcept { return a > b ? a : b; }
inline void swap_doubles(double& a, double& b) noexcept { std::swap(a, b); }
// The most negative value has no positive counterpart and stays as it is.
inline int64_t abs_int64(int64_t v) noexcept {
  return v < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
}
inline bool within_tolerance(double a, double b, double tol) noexcept { return tol >= std::fabs(a - b); }
