// Start inputs for fuzz_survey_files: the electrode files, conversion
// tables and survey blocks among the fixtures, each behind the byte that
// picks its reader (0 electrodes, 1 conversion table, 2 survey block).
#include <filesystem>
#include <string>

#include "tests/fuzz/seeds_files.h"

namespace {

// Copies the matching fixtures, then puts the reader's byte in front.
int copy_for(const std::string& corpus, char reader, const std::string& folder,
             const std::function<bool(const std::filesystem::path&)>& keep) {
  const std::string prefix = std::string("r") + static_cast<char>('0' + reader) + "_" +
                             std::filesystem::path(folder).filename().string() + "_";
  const int n = seeds::copy_fixtures(corpus, folder, keep, prefix);
  for (int i = 0; i < n; ++i) {
    const std::string path = corpus + "/" + prefix + std::to_string(i);
    testsupport::write_file_bytes(path, std::string(1, reader) + testsupport::read_file_bytes(path));
  }
  return n;
}

bool name_has(const std::filesystem::path& p, const char* word) {
  return p.filename().string().find(word) != std::string::npos && !seeds::is_expected_output(p);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string corpus = argv[1];
  auto electrodes = [](const std::filesystem::path& p) { return name_has(p, "elec") || name_has(p, "e.txt"); };
  auto conversions = [](const std::filesystem::path& p) { return name_has(p, "conv") || name_has(p, "ConvTab"); };
  auto blocks = [](const std::filesystem::path& p) { return name_has(p, "block") || name_has(p, "survey.txt"); };
  int n = 0;
  for (const char* folder : {"tests/e2e/cases", "tests/data", "examples"}) {
    n += copy_for(corpus, 0, folder, electrodes);
    n += copy_for(corpus, 1, folder, conversions);
    n += copy_for(corpus, 2, folder, blocks);
  }
  return n > 0 ? 0 : 1;
}
