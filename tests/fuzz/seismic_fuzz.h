#pragma once
// Shared by the seismic fuzz targets: the program log goes nowhere, and each
// input is written to a file of its own (in memory when the system offers
// it) for the readers, which take paths. The per-process folder goes at exit.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/program_log.h"

namespace seismic_fuzz {

inline void quiet_log(ProgramLogKind, const WString&) {}

// The path of the written input, "" when it could not be written. name
// ends the path; its folder (under a per-process folder) is created once.
inline std::string write_input(const std::string& name, const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    set_program_log_sink(&quiet_log);
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string dir = base + "/fuzz_seismic_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    return dir;
  }();
  // A folder left per process fills the in-memory file system run by run.
  static const bool removed_at_exit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }) == 0;
  (void)removed_at_exit;
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "";
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace seismic_fuzz
