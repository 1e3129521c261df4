// Start inputs for fuzz_run_result: the result projects the end-to-end
// cases expect the solver to write (byte 0: read back for an inversion) and
// the standard output the cases expect (byte 1: progress lines in pieces of
// 64 bytes).
#include <filesystem>
#include <string>
#include <tuple>

#include "tests/fuzz/seeds_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string corpus = argv[1];
  auto results = [](const std::filesystem::path& p) {
    return seeds::is_expected_output(p) && seeds::has_extension(p, {".data"});
  };
  auto outputs = [](const std::filesystem::path& p) { return p.filename() == "stdout.txt"; };
  int n = 0;
  for (auto [keep, pick, prefix] : {std::tuple{+results, '\x04', "result"}, std::tuple{+outputs, '\x7f', "stdout"}}) {
    const int m = seeds::copy_fixtures(corpus, "tests/e2e/cases", keep, prefix);
    for (int i = 0; i < m; ++i) {
      const std::string path = corpus + "/" + prefix + std::to_string(i);
      testsupport::write_file_bytes(path, std::string(1, pick) + testsupport::read_file_bytes(path));
    }
    n += m;
  }
  auto tiny = [](const std::filesystem::path& p) { return p.filename() == "tiny_survey.data"; };
  return n + seeds::copy_fixtures(corpus, "tests/data", tiny, "tiny") > 0 ? 0 : 1;
}
