// Start inputs for fuzz_ply: an ASCII cube and the same header over
// binary bodies of both byte orders.
#include <string>

#include "surface_seeds.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  testsupport::write_file_bytes(std::string(argv[1]) + "/cube.ply", surface_seeds::kPly);
  // Binary bodies are refused at the format line; the header before it and
  // the bytes after it still meet the reader.
  for (const char* format : {"binary_little_endian", "binary_big_endian"}) {
    std::string ply = std::string("ply\nformat ") + format +
                      " 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                      "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const float coordinates[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ply.append(reinterpret_cast<const char*>(coordinates), sizeof coordinates);
    const unsigned char face[13] = {3, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    ply.append(reinterpret_cast<const char*>(face), sizeof face);
    testsupport::write_file_bytes(std::string(argv[1]) + "/" + format + ".ply", ply);
  }
  return 0;
}
