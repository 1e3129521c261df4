#pragma once
// The body of the instrument file fuzz targets: any bytes must read
// without a crash, a sanitizer report or a quadrupole that names a
// missing electrode.
#include <cstdint>
#include <cstdlib>

#include "ert/exchange/instrument_binary.h"

inline int fuzz_instrument_file(InstrumentFormat format, const uint8_t* data, size_t size) {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  WString error;
  bool sorted = false;
  InstrumentNumberPairs pairs;
  // The IP window choice varies with the input length (0 and 21: none).
  read_instrument_bytes(format, data, size, settings, electrodes, quadrupoles, error, sorted, size % 22, &pairs);
  for (uint64_t q = 0; q < quadrupoles.count; ++q) {
    for (uint64_t k = 0; k < 4; ++k) {
      if (static_cast<uint64_t>(quadrupoles.electrodes.at(q, k)) >= electrodes.count) std::abort();
    }
  }
  if (pairs.first.count != pairs.second.count) std::abort();
  return 0;
}
