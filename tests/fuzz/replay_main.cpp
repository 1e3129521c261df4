// fuzz_replay NAME [INPUT...]: a plain driver for the fuzz target
// fuzz_<NAME>, for the program's own build. The start inputs its seeder
// writes (into a fresh folder, removed afterwards) and every INPUT (a
// folder: every file in it, in name order) are handed once each to the
// target, after its initialisation when it has one, as libFuzzer would. So
// the ordinary test run links every target against the libraries as they
// are and replays its seeds, without the fuzzer; a crash file found by
// ./dev fuzz replays here too. Exit 0 when at least one input ran.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/replay_targets.h"

namespace {

const FuzzReplayTarget* find_target(const char* name) {
  for (size_t i = 0; i < kFuzzReplayTargetCount; ++i) {
    if (std::strcmp(kFuzzReplayTargets[i].name, name) == 0) return &kFuzzReplayTargets[i];
  }
  return nullptr;
}

// The files of the path: the path itself, or a folder's files in name order.
void add_inputs(const std::filesystem::path& given, std::vector<std::filesystem::path>& inputs) {
  if (!std::filesystem::is_directory(given)) {
    inputs.push_back(given);
    return;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(given)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  inputs.insert(inputs.end(), files.begin(), files.end());
}

// Each input once; false when one cannot be read.
bool replay(const FuzzReplayTarget& target, const std::vector<std::filesystem::path>& inputs) {
  for (const std::filesystem::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", input.c_str());
      return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Never a null pointer, as with libFuzzer, also for an empty input.
    static const uint8_t kNoBytes = 0;
    target.one_input(bytes.empty() ? &kNoBytes : bytes.data(), bytes.size());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzReplayTarget* target = argc >= 2 ? find_target(argv[1]) : nullptr;
  if (target == nullptr) {
    std::fprintf(stderr, "usage: fuzz_replay NAME [INPUT...], NAME one of:");
    for (size_t i = 0; i < kFuzzReplayTargetCount; ++i) std::fprintf(stderr, " %s", kFuzzReplayTargets[i].name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  std::string seeds;
  if (target->write_seeds != nullptr) {
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz_replay_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      std::perror("mkdtemp");
      return 2;
    }
    seeds = folder;
    char program[] = "seeds";
    char* seeder_args[] = {program, folder.data(), nullptr};
    if (target->write_seeds(2, seeder_args) != 0) {
      std::fprintf(stderr, "the seeder of %s failed\n", target->name);
      std::filesystem::remove_all(seeds);
      return 2;
    }
    add_inputs(seeds, inputs);
  }
  for (int i = 2; i < argc; ++i) add_inputs(argv[i], inputs);
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 2;
  }
  if (target->initialize != nullptr) target->initialize(&argc, &argv);
  const bool replayed = replay(*target, inputs);
  if (!seeds.empty()) std::filesystem::remove_all(seeds);
  if (!replayed) return 2;
  std::printf("fuzz_%s: replayed %zu inputs\n", target->name, inputs.size());
  return 0;
}
