#pragma once
// The program's own uniform integer generator (0 .. 32767, the classic
// linear congruential sequence, one state per thread) and normally
// distributed numbers drawn from it for synthetic noise.
#include <cstdint>

inline constexpr int kRandomIntegerMax = 32767;

// Restarts the calling thread's sequence; a thread starts as if seeded with 1.
void seed_random_integer(uint32_t seed) noexcept;
// The next integer of the calling thread's sequence, 0 .. kRandomIntegerMax.
int random_integer() noexcept;

// mean + sigma * z, z standard normal by the polar method; sigma 0 gives
// mean exactly.
double gaussian_random(double mean, double sigma) noexcept;
