// SEG-Y files: any bytes must read or be refused without a crash, a
// sanitizer report or traces that disagree with the binary header; a file
// that reads must also load as a trace matrix.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/seismic/segy_reader.h"
#include "code/seismic/seismogram_files.h"
#include "core/program_log.h"

namespace {

void quiet_log(ProgramLogKind, const WString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    set_program_log_sink(&quiet_log);
    return true;
  }();
  (void)quiet;
  // In memory when the system offers it: the inputs are written once each.
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_segy_" +
                                  std::to_string(getpid()) + ".sgy";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  SegyData segy;
  if (!read_segy(wstring_from_narrow(path.c_str()), segy)) return 0;
  const int64_t n = segy.binary_i16(kSegyTraceCountOffset);
  const int64_t s = segy.binary_i16(kSegySampleCountOffset);
  if (n < 0 || s < 0) std::abort();
  if (segy.trace_samples.count != static_cast<uint64_t>(n) || segy.trace_headers.count != static_cast<uint64_t>(n)) {
    std::abort();
  }
  for (uint64_t t = 0; t < segy.trace_samples.count; ++t) {
    if (segy.trace_samples.data[t].count != static_cast<uint64_t>(s)) std::abort();
  }
  Matrix traces;
  double interval = 0;
  DoubleArray offsets;
  if (!load_seismogram_file(wstring_from_narrow(path.c_str()), traces, interval, offsets)) std::abort();
  if (offsets.count != static_cast<uint64_t>(n)) std::abort();
  if (n > 0 && s > 0 && (traces.rows != static_cast<uint64_t>(n) || traces.cols != static_cast<uint64_t>(s))) std::abort();
  return 0;
}
