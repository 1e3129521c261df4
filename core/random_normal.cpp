#include "core/random_normal.h"

#include <cmath>

namespace {
// Unsigned arithmetic: the sequence wraps modulo 2^32 without overflow.
thread_local uint32_t random_state = 1;
}  // namespace

void seed_random_integer(uint32_t seed) noexcept { random_state = seed; }

int random_integer() noexcept {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>((random_state / 65536u) % 32768u);
}

double gaussian_random(double mean, double sigma) noexcept {
  double u1 = 0;
  double u2 = 0;
  double s = 0;
  do {
    // Both draws map onto [-1, 1] through the top value 32767.
    u1 = 2.0 * random_integer() / kRandomIntegerMax - 1.0;
    u2 = 2.0 * random_integer() / kRandomIntegerMax - 1.0;
    s = u1 * u1 + u2 * u2;
  } while (s >= 1.0 || s == 0.0);
  return mean + sigma * u2 * std::sqrt(-2.0 * std::log(s) / s);
}
