#pragma once
// The point cloud of the benchmarks: n points along a wide ring with a
// little scatter, carrying values or colours (as an import gives them).
#include <cmath>
#include <cstdint>

#include "code/objects/point_cloud/point_cloud_data.h"

inline PointCloudData point_cloud_record(uint64_t n, bool colours) {
  PointCloudData cloud;
  cloud.points.resize(n, 3);
  if (colours) {
    cloud.colours.resize(n, 3);
  } else {
    cloud.values.resize(n);
  }
  for (uint64_t i = 0; i < n; ++i) {
    const double t = 0.0001 * static_cast<double>(i);
    cloud.points.at(i, 0) = 1000 * std::cos(t) + 0.125 * static_cast<double>(i % 97);
    cloud.points.at(i, 1) = 1000 * std::sin(t) - 0.25 * static_cast<double>(i % 89);
    cloud.points.at(i, 2) = -0.01 * static_cast<double>(i % 1000);
    if (colours) {
      for (uint64_t c = 0; c < 3; ++c) cloud.colours.at(i, c) = (i * (c + 3)) % 256;
    } else {
      cloud.values[i] = std::sin(7 * t) * 100;
    }
  }
  return cloud;
}
