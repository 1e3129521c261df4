// Colour-map files: any bytes give a map inside the format's bounds or a
// refusal; an accepted map always gives a whole colour table.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "code/widgets/colour_map_file.h"
#include "tests/fuzz/seismic_fuzz.h"

// Puts the input through a scratch file into the reader, then carries an accepted map on to the
// colour table and the picture, aborting at the first result out of shape.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = seismic_fuzz::write_input("map.lut", data, size);
  if (path.empty()) return 0;
  Int64Matrix map;
  const LutFileStatus status = read_lut_file(wstring_from_narrow(path.c_str()), map);
  if (status != LutFileStatus::kOk) {
    // A refusal must also leave the map empty, with no half-read rows.
    if (!map.is_empty()) std::abort();
    return 0;
  }
  if (map.cols != 4 || map.rows < 2 || map.rows > kColorMapMaxPoints) std::abort();
  for (uint64_t r = 0; r < map.rows; ++r) {
    for (uint64_t c = 0; c < 4; ++c) {
      if (map.at(r, c) < 0 || static_cast<uint64_t>(map.at(r, c)) > kColorMapMaxValue) std::abort();
    }
    // First-column values may repeat but not fall: 0, 5, 5 passes, 0, 5, 4 aborts.
    if (r > 0 && map.at(r, 0) < map.at(r - 1, 0)) std::abort();
  }
  const Int64Matrix table = lut_to_color_table(map);
  if (table.rows != 256 || table.cols != 3) std::abort();
  for (uint64_t i = 0; i < table.count; ++i) {
    if (table.data[i] < 0 || table.data[i] > 255) std::abort();
  }
  // Three entries per pixel: 100 by 10 gives 3000.
  if (color_map_picture(map, 100, 10).pixels.size() != 100 * 10 * 3) std::abort();
  return 0;
}
