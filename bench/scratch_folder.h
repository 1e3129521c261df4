#pragma once
// The main of the benchmarks that write their input files: a fresh folder
// under the temporary directory holds them while the benchmarks run and is
// removed afterwards.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

// Runs the registered benchmarks with folder set to the fresh folder, named
// from prefix; 1 when the folder cannot be made or an argument is unknown.
inline int run_benchmarks_in_scratch_folder(int argc, char** argv, const char* prefix, std::string& folder) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  folder = tmpl;
  benchmark::Initialize(&argc, argv);
  const bool unknown = benchmark::ReportUnrecognizedArguments(argc, argv);
  if (!unknown) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return unknown ? 1 : 0;
}
