// Start inputs for fuzz_ert_project: every project, survey and CSV survey
// among the fixtures and the examples, the projects the cases expect the
// solver to write included.
#include "tests/fuzz/seeds_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto projects = [](const std::filesystem::path& p) {
    return seeds::has_extension(p, {".data", ".csv", ".dat", ".WDAT"}) || p.filename() == "survey.txt";
  };
  int n = seeds::copy_fixtures(argv[1], "tests/e2e/cases", projects, "case");
  n += seeds::copy_fixtures(argv[1], "tests/data", projects, "data");
  n += seeds::copy_fixtures(argv[1], "examples", projects, "example");
  return n > 0 ? 0 : 1;
}
