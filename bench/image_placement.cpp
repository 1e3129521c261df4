// Placing a picture from its world file (finding and reading the world file,
// then the scene size and placement), and the framed RGBA copy of a
// 10000 x 10000 RGB picture that draped pictures are drawn from. Reports the
// best of three runs in seconds and MB/s (bytes read from the picture).
//
//   bench_image_placement [SIDE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "code/objects/images/image_world_file.h"
#include "core/text_file.h"

namespace {

constexpr int kRuns = 3;
constexpr int kPlacements = 2000;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t side = argc > 1 ? std::max<int64_t>(3, std::atol(argv[1])) : 10000;

  char folder[] = "/tmp/bench_image_placementXXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string picture = std::string(folder) + "/map.bmp";
  // A BMP finds its world file third, behind two missing names.
  const std::string world = std::string(folder) + "/map.pgw";
  if (FILE* f = std::fopen(world.c_str(), "wb")) {
    std::fputs("0.5\r\n0\r\n0\r\n-0.5\r\n512000.25\r\n4650000.75\r\n", f);
    std::fclose(f);
  }
  const WString picture_path = wstring_from_narrow(picture.c_str());
  double best_place = 1e30;
  double checksum = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPlacements; ++i) {
      DoubleArray placement;
      find_world_file(picture_path, placement);
      const ImageExtent e = normalise_image_extent(side, side / 2, 1, placement);
      checksum += e.spacing + (placement.count == 4 ? placement.data[0] : 0);
    }
    best_place = std::min(best_place, seconds_since(start));
  }
  std::remove(world.c_str());
  rmdir(folder);
  std::printf("world-file placement: %d pictures in %.4f s, %.1f us each (checksum %.3f)\n", kPlacements,
              best_place, best_place / kPlacements * 1e6, checksum);

  std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  const PixelBlock block{rgb.data(), side, side, 1, 3, 1};
  std::vector<uint8_t> rgba(framed_rgba_size(block));
  double best_rebuild = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!rebuild_framed_rgba(block, rgba.data())) return 1;
    best_rebuild = std::min(best_rebuild, seconds_since(start));
  }
  const double mb = static_cast<double>(rgb.size()) / 1e6;
  std::printf("framed RGBA rebuild of %lld x %lld RGB: %.3f s, %.0f MB/s read, %.0f MB/s written (corner alpha %d)\n",
              static_cast<long long>(side), static_cast<long long>(side), best_rebuild, mb / best_rebuild,
              static_cast<double>(rgba.size()) / 1e6 / best_rebuild, rgba[3]);
  return 0;
}
