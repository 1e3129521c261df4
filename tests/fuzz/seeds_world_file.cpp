// Start inputs for fuzz_world_file: world files as the reader tests write
// them, good and refused.
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto put = [&](const std::string& name, const std::string& bytes) {
    testsupport::write_file_bytes(folder + "/" + name, bytes);
  };
  // Pixel width, two rotation terms, negative pixel height, then the position of the upper left
  // pixel's centre.
  const std::string good = "0.5\n0\n0\n-0.5\n1000\n2000\n";
  put("good.pgw", good);
  // Blank lines, a word and mixed line ends surround the same six numbers, and the last has no
  // line end.
  put("crlf_text.pgw", "\n0.5\nnote\n0\n\n0\r\n-0.5\r\n1000\r\n2000");
  put("negative_zero.pgw", "0.5\n0.0\n-0.0\n-0.5\n1000\n2000\n");
  put("tilted.pgw", "0.5\n1e-12\n0\n-0.5\n1000\n2000\n");
  put("seven.pgw", good + "7\n");
  // Each number fits a double, but origin plus one pixel width, 2e308, overflows.
  put("huge.pgw", "1e308\n0\n0\n-1e308\n1e308\n1e308\n");
  put("zeros.pgw", "0\n0\n0\n0\n0\n0\n");
  put("utm.pgw", "0.25\n0\n0\n-0.25\n512345.125\n5123456.875\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : good) {
    utf16 += c;
    utf16 += '\0';
  }
  put("utf16.pgw", utf16);
  return 0;
}
