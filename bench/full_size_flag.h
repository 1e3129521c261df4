#pragma once
// The "--full" switch of the benchmarks that default to a tiny smoke size:
// taken out of the arguments before Google Benchmark reads the rest. The
// environment's BRELITH_BENCH_FULL=1 says the same (./dev bench --full sets
// it, as the benchmarks of fixed size would refuse the switch).
#include <cstdlib>
#include <cstring>
#include <vector>

// True when "--full" was given; rest receives every other argument.
inline bool take_full_size_flag(int argc, char** argv, std::vector<char*>& rest) {
  const char* from_environment = std::getenv("BRELITH_BENCH_FULL");
  bool full = from_environment != nullptr && std::strcmp(from_environment, "1") == 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) {
      full = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  return full;
}
