// Start inputs for fuzz_seg2: the writer's output and the reader fixtures
// of the tests (units, terminators, every data format, no traces).
#include <string>
#include <vector>

#include "code/seismic/engine/seg2_file.h"
#include "tests/code/seismic/engine/seismic_test_support.h"
#include "tests/support/test_support.h"

using namespace seismic_test;

// Every put writes one complete file into the folder given as the argument, which has to exist
// already unless write_file_bytes makes it.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto put = [&](const std::string& name, const std::string& bytes) {
    testsupport::write_file_bytes(folder + "/" + name, bytes);
  };
  Matrix m;
  if (!m.resize(2, 3)) return 1;
  // The six samples run from -2.5 to 2.5 in steps of 1, so both signs and fractions pass through
  // the writer.
  for (uint64_t i = 0; i < m.count; ++i) m.data[i] = static_cast<double>(i) - 2.5;
  if (!write_seg2(W(folder + "/written.sg2"), m, make_array<double>({1.5, 3.0}), 0.00025)) return 1;

  Seg2Spec units;
  units.file_strings = {"TRACE_SORT AS_ACQUIRED", "UNITS FEET"};
  units.traces = {float_trace({1, 2, 3}, "1,5 2 3"), float_trace({4, 5, 6}, "2 abc")};
  put("units.sg2", build_seg2(units));

  // A copy of units in which only the terminator differs, so the two files can be compared
  // directly.
  Seg2Spec crlf = units;
  crlf.terminator = "\r\n";
  put("crlf.sg2", build_seg2(crlf));

  Seg2Spec formats;
  Bytes f1, f2, f3, f5;
  // As signed 16-bit values these are 1, -2, 3 and 4. In f2, 70000 does not fit 16 bits and
  // 0xFFFFFFFF is -1. f3 holds one leading word and then four values, so its five words go with a
  // count of 4.
  f1.le16(1).le16(0xFFFE).le16(3).le16(4);
  f2.le32(70000).le32(0xFFFFFFFF);
  f3.le16(0xF410).le16(5).le16(0xFFFE).le16(3).le16(0x8000);
  f5.f64le(0.1);
  const struct {
    uint8_t format;
    uint32_t count;
    std::string data;
  } traces[] = {{1, 4, f1.b}, {2, 2, f2.b}, {3, 4, f3.b}, {5, 1, f5.b}, {7, 4, std::string(4, '\0')}};
  for (const auto& t : traces) {
    // float_trace only supplies the defaults; format, count and data are replaced together because
    // they have to describe the same bytes.
    Seg2TraceSpec spec = float_trace({});
    spec.format = t.format;
    spec.sample_count = t.count;
    spec.data = t.data;
    Seg2Spec one;
    one.traces = {spec, spec};
    put("format" + std::to_string(t.format) + ".sg2", build_seg2(one));
  }
  put("empty.sg2", build_seg2(Seg2Spec{}));
  return 0;
}
