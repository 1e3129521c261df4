// Start inputs for fuzz_point_cloud_side: the point-cloud fixtures (values
// and colours) and the number tables of the fixtures.
#include <string>

#include "tests/fuzz/seeds_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto tables = [](const std::filesystem::path& p) {
    const std::string s = p.string();
    return s.find("graphic/cloud_") != std::string::npos || s.find("topography_export") != std::string::npos ||
           s.find("small_res") != std::string::npos;
  };
  const int n = seeds::copy_fixtures(argv[1], "tests/data", tables, "table");
  testsupport::write_file_bytes(std::string(argv[1]) + "/nan_colours", "0\t0\t0\tnan\t-3\t300\r\n1\t2\t3\t4\t5\t6");
  return n > 0 ? 0 : 1;
}
