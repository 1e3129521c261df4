// ASCII PLY surfaces: any bytes give a clean surface or a refusal; nothing
// is sized from a declared count or list length.
#include "code/objects/surfaces/ply_reader.h"
#include "surface_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return surface_fuzz::run(data, size, "ply", read_ply_ascii);
}
