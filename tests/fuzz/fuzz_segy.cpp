// SEG-Y files: any bytes must read or be refused without a crash, a
// sanitizer report or traces that disagree with the binary header; a file
// that reads must also load as a trace matrix.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/seismic/engine/segy_reader.h"
#include "code/seismic/engine/seismogram_files.h"
#include "tests/fuzz/seismic_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = seismic_fuzz::write_input("in.sgy", data, size);
  if (path.empty()) return 0;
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
