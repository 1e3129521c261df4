// Start inputs for fuzz_map_list: map lists with blocks, comments, blank
// separators and types without templates.
#include <string>

#include "tests/support/test_support.h"

// Writes small map lists into the given folder, each a name line followed by address templates,
// with blocks parted by blank lines.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto put = [&](const std::string& name, const std::string& bytes) {
    testsupport::write_file_bytes(folder + "/" + name, bytes);
  };
  put("one.txt", "Test Map\nhttp://127.0.0.1:9/{z}/{x}/{y}.png\n");
  // Empty and Last have no template, and one separator holds only spaces.
  put("blocks.txt",
      "# map list\r\n  Street Map\t\r\n\thttp://s1/{z}/{x}/{y}  \r\n http://s2/{z}/{x}/{y}\r\n\r\n   \r\n"
      "Topo\r\n# mirror\r\nhttp://t/{z}/{y}/{x}.jpg\r\n\r\nEmpty\r\n\r\nLast\r\n");
  // Two blocks share a name, and placeholders occur twice or are left out.
  put("repeats.txt", "Sat\nhttp://a/{x}{x}{y}{y}{z}{z}\n\nSat\nhttp://b/{z}\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("Relief\r\nhttp://r/{z}/{x}/{y}.png\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  // Same text layout as the others, but with two bytes per character.
  put("utf16.txt", utf16);
  return 0;
}
