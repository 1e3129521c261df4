#pragma once
// One shot of surface waves for the surface-wave inversion's tests: traces
// whose phase velocity falls from 400 m/s at 10 Hz by 3 m/s per Hz,
// recorded by a line of eight receivers 2 m apart, and settings that give
// a dispersion image of 10 to 40 Hz and no iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "code/seismic/engine/seismic_project.h"

namespace seismictest {

inline void add_point(SeismicPointSet& set, bool receivers, int64_t channel, double x, double y, double z) {
  ASSERT_TRUE(set.append_copy_of_last(receivers));
  const uint64_t last = set.point_count() - 1;
  set.group.data[last] = 0;
  if (receivers) set.channel.data[last] = channel;
  set.x.data[last] = x;
  set.y.data[last] = y;
  set.z.data[last] = z;
  set.number_within_groups();
}

// The traces go into the project's first seismogram, named shot.sg2.
inline void dispersive_shot(SeismicProject& p) {
  constexpr uint64_t kSamples = 1000;
  constexpr double kInterval = 0.001;
  add_point(p.sources, false, 0, 0, 0, 0);
  for (int r = 0; r < 8; ++r) add_point(p.receivers, true, r, 2.0 + 2.0 * r, 0, 0);
  p.seismograms.names.push_back_copy(wstring_from_narrow("shot.sg2"));
  p.seismograms.source.push_back(0);
  p.seismograms.receiver_group.push_back(0);
  p.seismograms.sampling.push_back(kInterval);
  ASSERT_TRUE(p.seismograms.traces.resize(1));
  Matrix& m = p.seismograms.traces.data[0];
  ASSERT_TRUE(m.resize(8, kSamples));
  m.fill(0.0);
  for (uint64_t r = 0; r < 8; ++r) {
    const double d = 2.0 + 2.0 * static_cast<double>(r);
    for (int f = 5; f <= 45; ++f) {
      const double c = 400.0 - 3.0 * (f - 10.0);
      for (uint64_t i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) * kInterval;
        m.at(r, i) += std::sin(2.0 * std::numbers::pi * f * (t - d / c)) / std::sqrt(1.0 + d);
      }
    }
  }
  SeismicSettings& s = p.settings;
  s.inv_filterdata = false;
  s.inv_computedefaultmodel = false;
  s.inv_vs_min = 380;
  s.inv_vs_max = 300;
  s.inv_freq_min = 10;
  s.inv_freq_max = 40;
  s.max_num_iterations = 0;
}

}  // namespace seismictest
