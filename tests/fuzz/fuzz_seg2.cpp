// SEG-2 files: any bytes must read or be refused without a crash, a
// sanitizer report or a trace set whose parts disagree; a set that reads
// must write and read back with the same samples as 32-bit floats.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/seismic/engine/seg2_file.h"
#include "tests/fuzz/seismic_fuzz.h"

namespace {

void check_set(const SeismicTraceSet& set) {
  const uint64_t n = set.trace_count;
  if (set.trace_pointers.count != n || set.trace_headers.count != n) std::abort();
  if (n == 0) return;
  if (set.samples.rows != n || set.samples.cols != set.trace_headers.data[0].sample_count) std::abort();
}

bool same_float(double written, double read) {
  const float f = static_cast<float>(written);
  return (std::isnan(f) && std::isnan(read)) || static_cast<double>(f) == read;
}

void check_round_trip(const SeismicTraceSet& set) {
  const Matrix& m = set.samples;
  if (m.rows > kSeg2MaxWrittenTraces || m.count > (uint64_t{1} << 20)) return;
  DoubleArray offsets;
  if (!offsets.resize(m.rows)) return;
  for (uint64_t i = 0; i < m.rows; ++i) offsets.data[i] = set.trace_headers.data[i].receiver_position[0];
  const std::string out = seismic_fuzz::write_input("out.sg2", nullptr, 0);
  if (out.empty() || !write_seg2(wstring_from_narrow(out.c_str()), m, offsets, set.trace_headers.data[0].sample_interval)) return;
  SeismicTraceSet back;
  if (!read_seg2(wstring_from_narrow(out.c_str()), back)) std::abort();
  if (back.samples.rows != m.rows || back.samples.cols != m.cols) std::abort();
  for (uint64_t i = 0; i < m.count; ++i) {
    if (!same_float(m.data[i], back.samples.data[i])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = seismic_fuzz::write_input("in.sg2", data, size);
  if (path.empty()) return 0;
  SeismicTraceSet set;
  if (read_seg2(wstring_from_narrow(path.c_str()), set)) {
    check_set(set);
    if (set.trace_count > 0) check_round_trip(set);
  }
  return 0;
}
