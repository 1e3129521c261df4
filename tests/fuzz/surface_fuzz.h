#pragma once
// The checks of the surface reader fuzz targets: the bytes as a file read
// by one reader, every surface clean, and the hull and both inside tests
// run on what was read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/objects/surfaces/solid_geometry.h"
#include "core/point_groups.h"

namespace surface_fuzz {

inline void check_surface(const TriSurface& s) {
  if (!is_clean_surface(s)) std::abort();
  if (s.x.count == 0) return;
  // The inside tests from a vertex and from the mean of the first corners.
  const double px = s.x.data[0], py = s.y.data[0], pz = s.z.data[0];
  point_inside_surface(px, py, pz, s);
  point_inside_convex_hull(px, py, pz, s);
  SurfaceRayIndex index;
  if (!index.build(s)) std::abort();
  const uint64_t n = s.x.count;
  const double mx = (s.x.data[0] + s.x.data[n / 2] + s.x.data[n - 1]) / 3;
  const double my = (s.y.data[0] + s.y.data[n / 2] + s.y.data[n - 1]) / 3;
  const double mz = (s.z.data[0] + s.z.data[n / 2] + s.z.data[n - 1]) / 3;
  index.inside(mx, my, mz);
  point_inside_surface(mx, my, mz, s);
  DoubleArray x, y, z;
  if (!x.assign(s.x) || !y.assign(s.y) || !z.assign(s.z)) return;
  TriSurface hull;
  if (convex_hull_surface(std::move(x), std::move(y), std::move(z), hull) && !is_clean_surface(hull)) std::abort();
}

template <class Reader>
int run(const uint8_t* data, size_t size, const char* extension, Reader read) {
  static const std::string path = "/tmp/fuzz_surface_" + std::to_string(getpid()) + "." + extension;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  SurfaceArray surfaces;
  read(wstring_from_narrow(path.c_str()), surfaces);
  for (uint64_t i = 0; i < surfaces.count; ++i) check_surface(surfaces.data[i]);
  return 0;
}

}  // namespace surface_fuzz
