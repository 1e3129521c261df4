#include "support/test_support.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("brelith_test_" + std::to_string(getpid()) + "_" +
                             std::to_string(counter.fetch_add(1)));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string data_path(const std::string& relative) {
  return std::string(BRELITH_TEST_DATA_DIR) + "/" + relative;
}

std::filesystem::path source_root() {
  return (std::filesystem::path(BRELITH_TEST_DATA_DIR) / ".." / "..").lexically_normal();
}

std::vector<SourceFile> source_files(const std::string& folder) {
  std::vector<SourceFile> out;
  const std::filesystem::path root = source_root();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    out.push_back({std::filesystem::relative(entry.path(), root).generic_string(),
                   read_file_bytes(entry.path().string())});
  }
  return out;
}

std::string bin_path(const std::string& name) {
  return std::string(BRELITH_BIN_DIR) + "/" + name;
}

}  // namespace testsupport
