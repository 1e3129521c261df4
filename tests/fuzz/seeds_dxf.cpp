// Start inputs for fuzz_dxf: the edge-case drawings of the reader tests.
#include "tests/code/objects/dxf/dxf_test_drawings.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const auto& [name, text] : dxf_fixture::all_drawings()) {
    testsupport::write_file_bytes(std::string(argv[1]) + "/" + name + ".dxf", text);
  }
  return 0;
}
