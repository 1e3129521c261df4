// Instrument "bin" files.
#include "tests/fuzz/instrument_fuzz.h"

// libFuzzer calls this once per input, possibly empty; fuzz_instrument_file does all the work.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_instrument_file(InstrumentFormat::bin, data, size);
}
