/*
 * Turns a layer matrix into the mid-depths, bar lengths and axis limits of a bar chart, and
 * supplies the series colours and the foundation line's depth. Depths run downwards from 0, so
 * they come out negative.
 */
#include "code/geotech/penetrometer_chart.h"

#include <algorithm>

namespace {
constexpr double kShotAxisMargin = 1.1;
constexpr int kColourStep = 51;
}  // namespace

PenetrometerSeries penetrometer_series(const Matrix& layers) noexcept {
  PenetrometerSeries s;
  if (!layers.has_data() || layers.cols < 2) return s;
  const uint64_t n = layers.rows;
  if (!s.mid_depths.resize(n) || !s.shots.resize(n)) return PenetrometerSeries{};
  double top = 0;
  double largest = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const double t = layers.at(i, 0);
    // Thicknesses 2 and 1 give mid-depths -1 and -2.5 and leave the deepest depth at -3.
    s.mid_depths.data[i] = top - t / 2;
    s.shots.data[i] = layers.at(i, 1);
    largest = i == 0 ? s.shots.data[i] : std::max(largest, s.shots.data[i]);
    top -= t;
    s.deepest = std::min(s.deepest, top);
  }
  s.shot_axis_max = kShotAxisMargin * largest;
  return s;
}

void compare_series_colour(int k, uint8_t rgb[3]) noexcept {
  const int v = std::min(kColourStep * k, 255);
  rgb[0] = static_cast<uint8_t>(v);
  rgb[1] = static_cast<uint8_t>(v);
  rgb[2] = 255;
}

double foundation_line_depth(bool has_first_test, double foundation_level) noexcept {
  return has_first_test ? -foundation_level : 0;
}
