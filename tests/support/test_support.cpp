#include "support/test_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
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

namespace {

// The table rows of one text that the other lacks, one a line.
std::string rows_missing(const std::string& from, const std::string& in) {
  std::set<std::string> have;
  size_t at = 0;
  for (size_t end; (end = in.find('\n', at)) != std::string::npos; at = end + 1) have.insert(in.substr(at, end - at));
  std::string missing;
  at = 0;
  for (size_t end; (end = from.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = from.substr(at, end - at);
    if (line.rfind("| `", 0) == 0 && have.count(line) == 0) missing += "  " + line + "\n";
  }
  return missing;
}

}  // namespace

MadeDocument check_made_document(const std::string& path, const std::string& committed, const std::string& made) {
  MadeDocument out;
  out.equal = committed == made;
  if (!out.equal && std::getenv("BRELITH_DOCS_UPDATE") != nullptr) {
    write_file_bytes(path, made);
    out.written = true;
    return out;
  }
  if (!out.equal) {
    out.differences = "rows the document lacks:\n" + rows_missing(made, committed) + "rows the tree does not make:\n" +
                      rows_missing(committed, made) + "(else the rows stand in another order)\n";
  }
  return out;
}

std::string bin_path(const std::string& name) {
  return std::string(BRELITH_BIN_DIR) + "/" + name;
}

}  // namespace testsupport
