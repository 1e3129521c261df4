// Start inputs for fuzz_segy: two traces in every sample format, one file
// with extended headers and a cut last trace.
#include <string>

#include "tests/code/seismic/engine/seismic_test_support.h"
#include "tests/support/test_support.h"

using namespace seismic_test;

namespace {

// Lays out a 3200-byte text header, a 400-byte binary header, the extended headers of 3200 bytes
// each, then n traces with zeroed 240-byte headers. cut drops bytes from the end and must not
// exceed the file's size.
std::string segy(int n, int samples, int format, int extended, const std::string& trace_data, size_t cut) {
  Bytes out;
  out.b.append(3200, 'C');
  Bytes binary;
  binary.zeros(12).be16(n).be16(0).be16(250).be16(0).be16(samples).be16(0).be16(format);
  // The fields so far take 26 bytes, so 278 zeros put the extended header count at offset 304; 2 +
  // 94 more bytes complete the 400.
  binary.zeros(304 - binary.b.size()).be16(extended).zeros(94);
  out.text(binary.b);
  out.b.append(3200 * static_cast<size_t>(extended), 'E');
  for (int t = 0; t < n; ++t) out.zeros(240).text(trace_data);
  out.b.resize(out.b.size() - cut);
  return out.b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  // Bytes per sample, indexed by format number; entry 0 only fills the place before format 1.
  const size_t widths[] = {0, 4, 4, 2, 4, 4, 8, 3, 1};
  for (int format = 1; format <= 8; ++format) {
    std::string data;
    for (size_t i = 0; i < 3 * widths[format]; ++i) data += static_cast<char>(0x41 + 7 * i);
    testsupport::write_file_bytes(folder + "/format" + std::to_string(format) + ".sgy", segy(2, 3, format, 0, data, 0));
  }
  // The explicit length 4 keeps the leading zero byte from ending the string. With cut 1 the
  // second trace keeps three of its four data bytes.
  testsupport::write_file_bytes(folder + "/extended.sgy", segy(2, 2, 3, 2, std::string("\x00\x01\xFF\xFE", 4), 1));
  return 0;
}
