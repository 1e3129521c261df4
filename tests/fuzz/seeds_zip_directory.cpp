// Start inputs for fuzz_zip_directory: the archives of the update tests
// (stored entries, a folder, absolute and ".." names) and one with a
// comment after its end record.
#include <string>

#include "tests/code/app/zip_test_archive.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string commented = ziptest::stored_zip({{"a", "1"}});
  commented[commented.size() - 2] = 5;
  commented += "hello";
  const std::string inputs[] = {
      ziptest::stored_zip({{"Tormeda", "program 3.0.1"}, {"lib/", ""}, {"New.txt", "new"}}),
      ziptest::stored_zip({{"Tormeda", "x"}, {"/etc/evil", "y"}, {"../up", "z"}}),
      ziptest::stored_zip({}),
      commented,
  };
  int n = 0;
  for (const std::string& s : inputs)
    testsupport::write_file_bytes(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".zip", s);
  return 0;
}
