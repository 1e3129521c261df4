// Start inputs for fuzz_delimited_text: the delimited-text, topography and
// point-cloud fixtures behind option bytes for tab, space and semicolon
// separators with each of the cloud layouts.
#include <filesystem>
#include <string>

#include "tests/fuzz/seeds_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string corpus = argv[1];
  auto tables = [](const std::filesystem::path& p) {
    const std::string s = p.string();
    return s.find("wxvtkpanel/import_") != std::string::npos || s.find("topography_export") != std::string::npos ||
           s.find("graphic/cloud_") != std::string::npos || s.find("two_columns") != std::string::npos;
  };
  const int n = seeds::copy_fixtures(corpus, "tests/data", tables, "fixture");
  // Options: tab+space+semicolon+group, inconsistent rows skipped, layout k.
  for (int i = 0; i < n; ++i) {
    const std::string path = corpus + "/fixture" + std::to_string(i);
    const std::string bytes = testsupport::read_file_bytes(path);
    std::filesystem::remove(path);
    for (char layout = 0; layout < 7; ++layout) {
      const std::string options = {static_cast<char>(1 | 4 | 8 | 32), 16, layout, 0, 0};
      testsupport::write_file_bytes(corpus + "/f" + std::to_string(i) + "_" + std::to_string(layout), options + bytes);
    }
  }
  return n > 0 ? 0 : 1;
}
