// OBJ surfaces: any bytes give clean surfaces or a refusal, never a crash.
#include "code/objects/surfaces/obj_reader.h"
#include "surface_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return surface_fuzz::run(data, size, "obj", read_obj);
}
