#pragma once
// The "--full" switch of the benchmarks that default to a tiny smoke size:
// taken out of the arguments before Google Benchmark reads the rest.
#include <cstring>
#include <vector>

// True when "--full" was given; rest receives every other argument.
inline bool take_full_size_flag(int argc, char** argv, std::vector<char*>& rest) {
  bool full = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) {
      full = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  return full;
}
