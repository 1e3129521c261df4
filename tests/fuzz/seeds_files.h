#pragma once
// Start inputs taken from the fixtures of the tree (tests/data, the
// end-to-end cases and examples/): every file under a folder whose name
// passes a test is copied into the corpus, small files only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "tests/support/test_support.h"

namespace seeds {

// The root of the source tree.
inline std::filesystem::path source_root() {
  return std::filesystem::path(testsupport::data_path("../..")).lexically_normal();
}

// Copies every regular file of at most max_bytes under root/folder whose
// path passes keep, as <corpus>/<prefix><n>; returns how many.
inline int copy_fixtures(const std::string& corpus, const std::string& folder,
                         const std::function<bool(const std::filesystem::path&)>& keep, const std::string& prefix,
                         uintmax_t max_bytes = 64 * 1024) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int n = 0;
  for (fs::recursive_directory_iterator it(source_root() / folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->file_size(ec) > max_bytes || !keep(it->path())) continue;
    const std::string bytes = testsupport::read_file_bytes(it->path().string());
    testsupport::write_file_bytes(corpus + "/" + prefix + std::to_string(n++), bytes);
  }
  return n;
}

inline bool has_extension(const std::filesystem::path& p, std::initializer_list<const char*> extensions) {
  for (const char* e : extensions) {
    if (p.extension() == e) return true;
  }
  return false;
}

// A path in an expected-output folder of a case (what the solver wrote).
inline bool is_expected_output(const std::filesystem::path& p) {
  return p.string().find("/expected/") != std::string::npos;
}

}  // namespace seeds
