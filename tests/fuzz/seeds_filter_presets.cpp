// Start inputs for fuzz_filter_presets: every keyword form on the current,
// a range with further fields, a byte-order mark and CR, CR LF and LF ends.
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string corpus = argv[1];
  testsupport::write_file_bytes(corpus + "/mixed",
                                "\xEF\xBB\xBFi keeprange 2 100 extra\r\ni killrange 4 60\nnokey min 1000\n"
                                "I MIN 5\r\ni INV_MIN 0.01\ri abs_max 1e3\ni inv_abs_killrange -1 1\n");
  testsupport::write_file_bytes(corpus + "/one", "v min 0.02\r\n");
  return 0;
}
