// SEG-2 files: any bytes must read or be refused without a crash, a
// sanitizer report or a trace set whose parts disagree; a set that reads
// must write and read back with the same samples as 32-bit floats.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/seismic/seg2_file.h"
#include "core/program_log.h"

namespace {

// In memory when the system offers it: the inputs are written once each.
std::string temp_path(const char* name) {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(folder) + "/fuzz_seg2_" + std::to_string(getpid()) + "_" + name;
}

void quiet_log(ProgramLogKind, const WString&) {}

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
  const std::string out = temp_path("out.sg2");
  if (!write_seg2(wstring_from_narrow(out.c_str()), m, offsets, set.trace_headers.data[0].sample_interval)) return;
  SeismicTraceSet back;
  if (!read_seg2(wstring_from_narrow(out.c_str()), back)) std::abort();
  if (back.samples.rows != m.rows || back.samples.cols != m.cols) std::abort();
  for (uint64_t i = 0; i < m.count; ++i) {
    if (!same_float(m.data[i], back.samples.data[i])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    set_program_log_sink(&quiet_log);
    return true;
  }();
  (void)quiet;
  const std::string path = temp_path("in.sg2");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  SeismicTraceSet set;
  if (read_seg2(wstring_from_narrow(path.c_str()), set)) {
    check_set(set);
    if (set.trace_count > 0) check_round_trip(set);
  }
  return 0;
}
