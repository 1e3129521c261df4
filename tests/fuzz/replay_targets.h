#pragma once
// The fuzz targets the plain replay program holds (a table generated from
// the files of tests/fuzz by replay.cmake).
#include <cstddef>
#include <cstdint>

struct FuzzReplayTarget {
  const char* name;                                  // fuzz_<name>.cpp
  int (*one_input)(const uint8_t* data, size_t size);  // its LLVMFuzzerTestOneInput
  int (*initialize)(int* argc, char*** argv);        // its LLVMFuzzerInitialize; null without one
  int (*write_seeds)(int argc, char** argv);         // the main of seeds_<name>.cpp; null without one
};

extern const FuzzReplayTarget kFuzzReplayTargets[];
extern const size_t kFuzzReplayTargetCount;
