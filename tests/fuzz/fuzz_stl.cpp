// ASCII STL surfaces: any bytes give clean surfaces or a refusal.
#include "code/objects/surfaces/stl_reader.h"
#include "surface_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return surface_fuzz::run(data, size, "stl", read_stl_ascii);
}
