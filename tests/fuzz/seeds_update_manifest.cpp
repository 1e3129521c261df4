// Start inputs for fuzz_update_manifest: manifests in the form the update
// tests publish (LF and CR LF lines, both channels), and plain version
// files. The digests and signatures are placeholders: the reader does not
// verify them.
#include <string>

#include "tests/support/test_support.h"

namespace {

std::string manifest(const std::string& version, const std::string& channel, const std::string& end) {
  return "Tormeda update manifest 1" + end + "version " + version + end + "channel " + channel + end + "size 12345" +
         end + "sha256 " + std::string(64, 'a') + end + "signature " + std::string(128, '0') + end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string inputs[] = {
      manifest("3.0.1", "release", "\n"),
      manifest("3.0.7", "nightly", "\r\n"),
      manifest("2.39.5", "release", "\n"),
      " 3.0.1\r\n",
      "10.0",
  };
  int n = 0;
  for (const std::string& s : inputs)
    testsupport::write_file_bytes(std::string(argv[1]) + "/seed" + std::to_string(n++), s);
  return 0;
}
