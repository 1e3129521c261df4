// World files beside a picture: any bytes give no placement or a finite
// placement with a size, for pictures of any pixel count.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "code/objects/images/image_world_file.h"
#include "tests/fuzz/seismic_fuzz.h"

namespace {

// Stores the input as a world file, looks it up through the name of a picture beside it, and turns
// the six values found into a placement for several picture sizes. Each result must be empty, or
// four finite numbers that also yield a nine-value transform.
void check_placement(const DoubleArray& six, int64_t width, int64_t height) {
  DoubleArray placement;
  for (uint64_t i = 0; i < six.count; ++i) {
    // A fresh copy for each size, because normalise_image_extent rewrites the placement it is
    // given.
    if (!placement.push_back(six.data[i])) return;
  }
  const ImageExtent e = normalise_image_extent(width, height, 1, placement);
  // Written as !(x > 0) so that NaN fails too; x <= 0 would let it through.
  if (!(e.spacing > 0) || !std::isfinite(e.spacing)) std::abort();
  if (placement.is_empty()) return;
  if (placement.count != 4 || !(placement.data[2] > 0)) std::abort();
  for (uint64_t i = 0; i < placement.count; ++i) {
    if (!std::isfinite(placement.data[i])) std::abort();
  }
  DoubleArray transform;
  if (!world_placement_transform(placement, transform) || transform.count != 9) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string world = seismic_fuzz::write_input("picture.pgw", data, size);
  if (world.empty()) return 0;
  // Swaps the last three letters: picture.pgw becomes picture.png.
  const std::string picture = world.substr(0, world.size() - 3) + "png";
  DoubleArray six;
  find_world_file(wstring_from_narrow(picture.c_str()), six);
  if (six.is_empty()) return 0;
  if (!is_acceptable_world_file(six)) std::abort();
  // The last pair multiplies to 2^60 pixels, beyond 32 bits but within int64_t; 0 by 0 covers a
  // picture without pixels.
  const int64_t sizes[][2] = {{1, 1}, {400, 200}, {3, 65535}, {0, 0}, {1 << 30, 1 << 30}};
  for (const auto& s : sizes) check_placement(six, s[0], s[1]);
  return 0;
}
