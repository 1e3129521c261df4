// Start inputs for fuzz_lut: the shipped maps and the forms the reader
// tests use (line ends, marks, the point bound).
#include <string>

#include "tests/support/test_support.h"

// Fills the given folder with colour map files: copies of shipped maps, then short literal ones
// that each vary line ends, separators, repeated positions or encoding.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto put = [&](const std::string& name, const std::string& bytes) {
    testsupport::write_file_bytes(folder + "/" + name, bytes);
  };
  for (const char* shipped : {"blue_white_red", "grey", "heat", "rainbow", "terrain"}) {
    put(std::string(shipped) + ".lut",
        testsupport::read_file_bytes(testsupport::data_path(std::string("../../code/widgets/Colormap/") + shipped + ".lut")));
  }
  put("ramp.lut", "0 0 0 0\n255 255 255 255\n");
  put("crlf_tabs.lut", "0\t10\t20\t30\r\n128\t40\t50\t60\r\n255\t70\t80\t90");
  put("repeated.lut", "0 1 2 3\n0 9 9 9\n\n  255 0 0 0  \n");
  // The literal is split after the mark because a hex escape takes every hex digit that follows,
  // and the 0 would join \xBF.
  put("utf8.lut", "\xEF\xBB\xBF" "0 0 0 0\n255 1 1 1\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("0 10 20 30\r\n255 70 80 90")) {
    utf16 += c;
    // A zero after each ASCII character gives little-endian UTF-16, matching the FF FE mark.
    utf16 += '\0';
  }
  put("utf16.lut", utf16);
  std::string bound;
  // Gives 257 points: positions 0 to 254 once, then 255 twice.
  for (int i = 0; i < 257; ++i) bound += std::to_string(i < 255 ? i : 255) + " 0 0 0\n";
  put("past_bound.lut", bound);
  return 0;
}
