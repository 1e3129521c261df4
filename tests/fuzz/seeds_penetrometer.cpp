// Start inputs for fuzz_penetrometer: the exported penetrometer fixture and
// small tables with extra columns, halves and a UTF-8 mark.
#include <string>

#include "tests/fuzz/seeds_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string corpus = argv[1];
  auto files = [](const std::filesystem::path& p) { return p.filename() == "penetrometer_export.txt"; };
  const int n = seeds::copy_fixtures(corpus, "tests/data", files, "export");
  testsupport::write_file_bytes(corpus + "/three_columns", "0.1\t2.5\t7\r\n0.2\t3\t8\r\n0.3\t1e1\t9");
  testsupport::write_file_bytes(corpus + "/marked", "\xEF\xBB\xBF" "0.5 1\n1 2\n");
  return n > 0 ? 0 : 1;
}
