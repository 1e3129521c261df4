// Start inputs for fuzz_solver_script: the scripts of the end-to-end cases
// and the example, with nested, quoted, commented and UTF-16 ones.
#include <string>

#include "tests/fuzz/seeds_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto scripts = [](const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    return !seeds::is_expected_output(p) && (name == "script.txt" || name == "inner.txt" || name == "s.txt" ||
                                             name == "demo_script.txt" || name.find("script_") == 0);
  };
  int n = seeds::copy_fixtures(argv[1], "tests/e2e/cases", scripts, "case");
  n += seeds::copy_fixtures(argv[1], "examples", scripts, "example");
  n += seeds::copy_fixtures(argv[1], "tests/data", scripts, "data");
  return n > 0 ? 0 : 1;
}
