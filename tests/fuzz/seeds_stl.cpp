// Start inputs for fuzz_stl.
#include <string>

#include "surface_seeds.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // One file is enough: kStl already holds two solids, the second without normals.
  testsupport::write_file_bytes(std::string(argv[1]) + "/cube.stl", surface_seeds::kStl);
  return 0;
}
