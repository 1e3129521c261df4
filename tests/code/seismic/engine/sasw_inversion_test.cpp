// The surface-wave inversion on synthetic shots: every trace is a sum of
// sines at the inversion's frequencies whose phase velocity is a known
// straight line in frequency, so the measured velocities can be checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "code/seismic/engine/sasw_inversion.h"
#include "rayleigh_dispersion_reference.h"
#include "seismic_test_support.h"

namespace sasw_inversion_test {

using seismic_test::LogRecorder;

namespace {

// The true dispersion line: 400 m/s at 10 Hz falling to 220 m/s at 70 Hz.
double true_velocity(double f) { return 400.0 - 3.0 * (f - 10.0); }

// A two-layer earth, 5 m of Vs 200 over Vs 400: the phase velocity falls
// from about 340 m/s at 10 Hz to 196 at 31 Hz and 186 at high frequencies,
// a curve no straight line follows.
double two_layer_velocity(double f) { return 186.0 + 186.0 / (1.0 + std::pow(f / 15.0, 4.0)); }

using VelocityCurve = std::function<double(double)>;

constexpr double kInterval = 0.001;  // s
constexpr uint64_t kSamples = 2000;  // 2 s: whole periods of every integer frequency

struct Xyz {
  double x, y, z;
};

void set_points(SeismicPointSet& set, const std::vector<Xyz>& points, const std::vector<int64_t>& groups) {
  const uint64_t n = points.size();
  ASSERT_TRUE(set.x.resize(n) && set.y.resize(n) && set.z.resize(n) && set.group.resize(n) && set.channel.resize(n) &&
              set.id.resize(n));
  std::vector<int64_t> next(16, 0);
  for (uint64_t i = 0; i < n; ++i) {
    set.x.data[i] = points[i].x;
    set.y.data[i] = points[i].y;
    set.z.data[i] = points[i].z;
    set.group.data[i] = groups.empty() ? 0 : groups[i];
    set.channel.data[i] = next[static_cast<size_t>(set.group.data[i])]++;
    set.id.data[i] = set.channel.data[i];
  }
  set.count = n;
}

// A flat grid of cells of (dx, dy, dz) from (x0, y0, z0); z index 0 at the bottom.
void make_flat_grid(SeismicGrid& grid, uint64_t nx, uint64_t ny, uint64_t nz, Xyz origin, Xyz step, double vs) {
  ASSERT_TRUE(grid.allocate(nx, ny, nz, nx > 0 ? nx - 1 : 0, ny > 0 ? ny - 1 : 0, nz > 0 ? nz - 1 : 0));
  for (uint64_t k = 0; k < nz; ++k) {
    for (uint64_t j = 0; j < ny; ++j) {
      for (uint64_t i = 0; i < nx; ++i) {
        const uint64_t n = grid.node_index(i, j, k);
        grid.nodes.at(n, 0) = origin.x + step.x * static_cast<double>(i);
        grid.nodes.at(n, 1) = origin.y + step.y * static_cast<double>(j);
        grid.nodes.at(n, 2) = origin.z + step.z * static_cast<double>(k);
      }
    }
  }
  grid.vs.fill(vs);
  grid.vp.fill(2.0 * vs);
}

struct Survey {
  SeismicSettings settings;
  SeismicPointSet sources;
  SeismicPointSet receivers;
  SeismogramList seismograms;
  SeismicGrid grid;
  VelocityCurve velocity = true_velocity;  // the phase velocity built into the traces
  uint64_t samples = kSamples;              // per trace
  double trace_step = 1.0;                  // Hz between the traces' sines, from 5 to 80 Hz
  double quality = 0.0;                     // Q of the attenuation; 0: none
  // As a field record has it: the surface wave spreads cylindrically from
  // the source, with the near field's phase (a Hankel function), rather
  // than as a plane wave.
  bool near_field = false;
  // A non-dispersive arrival (m/s; 0: none), spreading spherically, as
  // strong as the surface wave at 10 m times arrival_strength.
  double arrival_velocity = 0.0, arrival_strength = 0.0;

  Survey() {
    settings.inv_filterdata = false;
    settings.inv_vs_min = 380.0;
    settings.inv_vs_max = 240.0;
    settings.inv_freq_min = 10.0;
    settings.inv_freq_max = 70.0;
    settings.inv_freq_step = 1.0;
    settings.max_num_iterations = 2;
    make_flat_grid(grid, 31, 5, 11, {-3.0, -4.0, -20.0}, {1.0, 2.0, 2.0}, 300.0);
  }

  // One shot per source, recorded by the receivers of group s; trace rows in
  // receiver order.
  void record(const std::vector<Xyz>& shot_sources, const std::vector<Xyz>& receiver_points,
              const std::vector<int64_t>& groups = {}) {
    set_points(sources, shot_sources, {});
    set_points(receivers, receiver_points, groups);
    const uint64_t shots = shot_sources.size();
    ASSERT_TRUE(seismograms.source.resize(shots) && seismograms.receiver_group.resize(shots) &&
                seismograms.traces.resize(shots) && seismograms.sampling.resize(shots));
    for (uint64_t s = 0; s < shots; ++s) {
      seismograms.source.data[s] = static_cast<int64_t>(s);
      seismograms.receiver_group.data[s] = static_cast<int64_t>(s);
      seismograms.sampling.data[s] = kInterval;
      std::vector<uint64_t> rows;
      for (uint64_t r = 0; r < receivers.point_count(); ++r) {
        if (receivers.group.data[r] == static_cast<int64_t>(s)) rows.push_back(r);
      }
      Matrix& m = seismograms.traces.data[s];
      ASSERT_TRUE(m.resize(std::max<size_t>(rows.size(), 1), samples));
      m.fill(0.0);
      for (size_t row = 0; row < rows.size(); ++row) {
        const uint64_t r = rows[row];
        const double dx = receivers.x.data[r] - sources.x.data[s], dy = receivers.y.data[r] - sources.y.data[s],
                     dz = receivers.z.data[r] - sources.z.data[s];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        for (double f = 5.0; f <= 80.0; f += trace_step) {
          const double omega = 2.0 * std::numbers::pi * f;
          const double attenuation = quality > 0.0 ? std::exp(-std::numbers::pi * f * d / (quality * velocity(f))) : 1.0;
          double amplitude = attenuation / std::sqrt(1.0 + d), shift = -omega * d / velocity(f);
          if (near_field) {
            // H0(2)(kd) = J0 - i Y0, scaled to 1/sqrt(d) and to the plane
            // wave's phase far from the source.
            const double kd = omega * d / velocity(f);
            const double j0 = std::cyl_bessel_j(0.0, kd), y0 = std::cyl_neumann(0.0, kd);
            amplitude = attenuation * std::hypot(j0, y0) * std::sqrt(0.5 * std::numbers::pi * kd / d);
            shift = std::atan2(-y0, j0) - 0.25 * std::numbers::pi;
          }
          const double arrival = arrival_velocity > 0.0 ? arrival_strength * std::sqrt(10.0) / d : 0.0;
          for (uint64_t i = 0; i < samples; ++i) {
            const double t = static_cast<double>(i) * kInterval;
            m.at(row, i) += amplitude * std::sin(omega * t + shift);
            if (arrival != 0.0) m.at(row, i) += arrival * std::sin(omega * (t - d / arrival_velocity));
          }
        }
      }
    }
  }

  DoubleArray frequencies() const {
    DoubleArray f;
    const uint64_t n = static_cast<uint64_t>(std::floor((settings.inv_freq_max - settings.inv_freq_min) / settings.inv_freq_step)) + 1;
    EXPECT_TRUE(f.resize(n));
    for (uint64_t k = 0; k < n; ++k) f.data[k] = settings.inv_freq_min + settings.inv_freq_step * static_cast<double>(k);
    return f;
  }
};

// A line of 12 receivers 2 m apart, the source 2 m before the first.
std::vector<Xyz> receiver_line(double x0 = 2.0, uint64_t n = 12) {
  std::vector<Xyz> line;
  for (uint64_t i = 0; i < n; ++i) line.push_back({x0 + 2.0 * static_cast<double>(i), 0.0, 0.0});
  return line;
}

struct ImageCall {
  Matrix image;
  std::vector<double> frequencies;
  std::vector<double> velocities;
};

struct Measured {
  bool ok = false;
  SaswPairTable pairs;
  Matrix velocities;
  std::vector<ImageCall> images;
  std::vector<std::string> log;
};

Measured measure(Survey& s) {
  Measured m;
  LogRecorder log;
  const DoubleArray f = s.frequencies();
  DispersionImageViewer viewer = [&m](const Matrix& image, const DoubleArray& freq, const DoubleArray& vel) {
    ImageCall call;
    EXPECT_TRUE(call.image.assign(image));
    call.frequencies.assign(freq.data, freq.data + freq.count);
    call.velocities.assign(vel.data, vel.data + vel.count);
    m.images.push_back(std::move(call));
  };
  m.ok = compute_sasw_phase_velocities(s.settings, s.sources, s.receivers, s.seismograms, s.grid, f, m.pairs,
                                       m.velocities, viewer);
  m.log = log.taken();
  return m;
}

// Largest |c - c_true| / c_true over the kept velocities, and their number.
double worst_relative_error(const Measured& m, const DoubleArray& f, uint64_t& count,
                            VelocityCurve truth = true_velocity) {
  double worst = 0.0;
  count = 0;
  for (uint64_t p = 0; p < m.velocities.rows; ++p) {
    for (uint64_t k = 0; k < m.velocities.cols; ++k) {
      const double c = m.velocities.at(p, k);
      if (c == -1.0) continue;
      worst = std::max(worst, std::fabs(c - truth(f.data[k])) / truth(f.data[k]));
      ++count;
    }
  }
  return worst;
}

bool has_line(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}
bool has_prefix(const std::vector<std::string>& log, const std::string& prefix) {
  return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// One shot on the line over a model at 150 m/s, slower than every
// measured velocity, kept as it is by the initialization.
Measured measure_with_slow_model(Survey& s) {
  s.settings.inv_computedefaultmodel = false;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  s.grid.vs.fill(150.0);
  return measure(s);
}

double mean_vs(const SeismicGrid& grid) {
  double sum = 0.0;
  for (uint64_t c = 0; c < grid.vs.count; ++c) sum += grid.vs.data[c];
  return sum / static_cast<double>(grid.vs.count);
}

}  // namespace

TEST(SaswInversion, MeasuredPhaseVelocitiesFollowTheTrueLine) {
  Survey s;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  const Measured m = measure(s);
  ASSERT_TRUE(m.ok);
  ASSERT_GT(m.pairs.count, 10u);
  uint64_t count = 0;
  const double worst = worst_relative_error(m, s.frequencies(), count);
  EXPECT_GT(count, 500u);
  EXPECT_LT(worst, 1e-9);
  // The refined line ends on the true one: 400 m/s at 10 Hz, 220 at 70 Hz.
  std::vector<std::string> fmin, fmax;
  for (const std::string& l : m.log) {
    if (l.rfind("LOG: VatFmin= ", 0) == 0) fmin.push_back(l);
    if (l.rfind("LOG: VatFmax= ", 0) == 0) fmax.push_back(l);
  }
  ASSERT_FALSE(fmin.empty());
  EXPECT_EQ(fmin.front(), "LOG: VatFmin= 380");
  EXPECT_EQ(fmin.back(), "LOG: VatFmin= 400");
  EXPECT_EQ(fmax.back(), "LOG: VatFmax= 220");
  EXPECT_TRUE(has_prefix(m.log, "LOG: Err= "));
  // One dispersion image: frequencies by velocity bins from the slowest to
  // the fastest measured velocity.
  ASSERT_EQ(m.images.size(), 1u);
  const ImageCall& image = m.images[0];
  ASSERT_EQ(image.image.rows, 61u);
  ASSERT_EQ(image.image.cols, 61u);
  EXPECT_EQ(image.frequencies.front(), 10.0);
  // The lowest frequency with a kept velocity has the fastest ones: all in
  // the last bin; its other bins hold log10(1) = 0.
  uint64_t lowest = 61;
  double count_there = 0.0;
  for (uint64_t k = 0; k < 61 && lowest == 61; ++k) {
    for (uint64_t p = 0; p < m.velocities.rows; ++p) {
      if (m.velocities.at(p, k) > 0.0) {
        lowest = k;
        count_there += 1.0;
      }
    }
  }
  ASSERT_LT(lowest, 61u);
  EXPECT_NEAR(image.velocities.front(), 220.0, 220.0 * 1e-9);
  EXPECT_NEAR(image.velocities.back(), true_velocity(10.0 + static_cast<double>(lowest)), 1e-6);
  EXPECT_NEAR(image.image.at(lowest, 60), std::log10(1.0 + count_there), 1e-12);
  EXPECT_EQ(image.image.at(lowest, 0), 0.0);
}

TEST(SaswInversion, LayeredStartingModelPutsSlowHighFrequenciesOnTop) {
  Survey s;
  s.settings.inv_computedefaultmodel = true;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  ASSERT_TRUE(measure(s).ok);
  const uint64_t top = s.grid.cell_index(0, 0, s.grid.cz - 1), bottom = s.grid.cell_index(0, 0, 0);
  for (uint64_t c = 0; c < s.grid.vs.count; ++c) {
    EXPECT_GE(s.grid.vs.data[c], 220.0 - 1e-6);
    EXPECT_LE(s.grid.vs.data[c], 400.0 + 1e-6);
  }
  EXPECT_LT(s.grid.vs.data[top], s.grid.vs.data[bottom]);
  // Every cell of a layer holds the layer's value.
  EXPECT_EQ(s.grid.vs.data[top], s.grid.vs.data[s.grid.cell_index(7, 3, s.grid.cz - 1)]);
}

TEST(SaswInversion, IterationsMoveAWrongModelTowardsTheMeasurements) {
  Survey s;
  const Measured m = measure_with_slow_model(s);
  ASSERT_TRUE(m.ok);
  double previous = mean_vs(s.grid);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(run_sasw_iteration(3, s.settings, s.sources, s.receivers, s.grid, m.pairs, s.frequencies(),
                                   m.velocities));
    const double now = mean_vs(s.grid);
    EXPECT_GT(now, previous) << i;
    EXPECT_LT(now, 400.0) << i;
    previous = now;
  }
  for (uint64_t c = 0; c < s.grid.vs.count; ++c) EXPECT_EQ(s.grid.vp.data[c], 2.0 * s.grid.vs.data[c]);
}

TEST(SaswInversion, ResultsAreBitIdenticalForAnyThreadCount) {
  Survey s;
  s.settings.inv_computedefaultmodel = true;
  s.record({{0.0, 0.0, 0.0}, {26.0, 0.5, 0.0}}, [] {
    std::vector<Xyz> both = receiver_line();
    for (const Xyz& p : receiver_line(1.0)) both.push_back({p.x, p.y + 0.5, 0.0});
    return both;
  }(), [] {
    std::vector<int64_t> groups(24, 0);
    std::fill(groups.begin() + 12, groups.end(), 1);
    return groups;
  }());
  const Measured m = measure(s);
  ASSERT_TRUE(m.ok);
  ASSERT_GT(m.pairs.count, 20u);
  std::vector<std::vector<double>> results;
  for (uint64_t threads : {1u, 2u, 5u, 16u}) {
    SeismicGrid grid;
    ASSERT_TRUE(grid.assign(s.grid));
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(run_sasw_iteration(threads, s.settings, s.sources, s.receivers, grid, m.pairs, s.frequencies(),
                                     m.velocities));
    }
    std::vector<double> both(grid.vs.data, grid.vs.data + grid.vs.count);
    both.insert(both.end(), grid.vp.data, grid.vp.data + grid.vp.count);
    results.push_back(std::move(both));
  }
  for (size_t i = 1; i < results.size(); ++i) {
    ASSERT_EQ(results[i].size(), results[0].size());
    EXPECT_EQ(std::memcmp(results[i].data(), results[0].data(), results[0].size() * sizeof(double)), 0) << i;
  }
}

TEST(SaswInversion, SingleFrequencyAxisMeasuresThatFrequency) {
  Survey s;
  s.settings.inv_freq_min = s.settings.inv_freq_max = 30.0;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  const Measured m = measure(s);
  ASSERT_TRUE(m.ok);
  ASSERT_GT(m.pairs.count, 0u);
  ASSERT_EQ(m.velocities.cols, 1u);
  uint64_t count = 0;
  EXPECT_LT(worst_relative_error(m, s.frequencies(), count), 1e-9);
  EXPECT_EQ(count, m.pairs.count);
  // One velocity everywhere: every count lands in the first bin.
  ASSERT_EQ(m.images.size(), 1u);
  ASSERT_EQ(m.images[0].image.rows, 1u);
  EXPECT_NEAR(m.images[0].image.at(0, 0), std::log10(1.0 + static_cast<double>(count)), 1e-12);
  EXPECT_NEAR(m.images[0].velocities[0], true_velocity(30.0), 1e-6);
}

TEST(SaswInversion, ZeroIterationsRunTheInitializationOnly) {
  Survey s;
  s.settings.max_num_iterations = 0;
  s.settings.inv_computedefaultmodel = true;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  LogRecorder log;
  std::atomic<double> progress{-1.0};
  int images = 0;
  ASSERT_TRUE(run_sasw3d_inversion(progress, 2, s.settings, s.sources, s.receivers, s.seismograms, s.grid,
                                   [&](const Matrix&, const DoubleArray&, const DoubleArray&) { ++images; }));
  EXPECT_EQ(progress.load(), 100.0);
  EXPECT_EQ(images, 1);
  const std::vector<std::string> lines = log.taken();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "LOG: Initialization");
  EXPECT_EQ(lines[lines.size() - 2], "LOG: Initialization ends");
  EXPECT_EQ(lines.back(), "LOG: Inversion ends");
  EXPECT_FALSE(has_prefix(lines, "LOG: Starting Iteration"));
  EXPECT_NE(s.grid.vs.data[0], 300.0);  // the starting model replaced the grid's Vs
  EXPECT_EQ(s.grid.vp.data[0], 600.0);  // Vp follows only in iterations
}

TEST(SaswInversion, IterationsLogAndReachFullProgress) {
  Survey s;
  s.settings.max_num_iterations = 2;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  LogRecorder log;
  std::atomic<double> progress{0.0};
  ASSERT_TRUE(run_sasw3d_inversion(progress, 2, s.settings, s.sources, s.receivers, s.seismograms, s.grid, nullptr));
  const std::vector<std::string> lines = log.taken();
  EXPECT_TRUE(has_line(lines, "LOG: Starting Iteration 1"));
  EXPECT_TRUE(has_line(lines, "LOG: Starting Iteration 2"));
  EXPECT_TRUE(has_line(lines, "LOG: Smoothing"));
  EXPECT_EQ(lines.back(), "LOG: Inversion ends");
  EXPECT_EQ(progress.load(), 100.0);
  for (uint64_t c = 0; c < s.grid.vs.count; ++c) ASSERT_EQ(s.grid.vp.data[c], 2.0 * s.grid.vs.data[c]);
}

TEST(SaswInversion, RefinementOffUsesTheSettingsLineOnce) {
  Survey s;
  s.settings.inv_autoadjust_vs_min_max = false;
  s.settings.inv_vs_min = 400.0;
  s.settings.inv_vs_max = 220.0;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  const Measured m = measure(s);
  ASSERT_TRUE(m.ok);
  EXPECT_FALSE(has_prefix(m.log, "LOG: VatFmin= "));
  EXPECT_FALSE(has_prefix(m.log, "LOG: VatFmax= "));
  EXPECT_FALSE(has_prefix(m.log, "LOG: Err= "));
  uint64_t count = 0;
  EXPECT_LT(worst_relative_error(m, s.frequencies(), count), 1e-9);
  EXPECT_GT(count, 500u);
}

TEST(SaswInversion, FirstPassWithoutVelocitiesLogsNoError) {
  // Two receivers at one distance record the same trace: no phase
  // difference, so no velocity at all.
  Survey s;
  s.settings.inv_triad_angle = 180.0;
  s.settings.inv_computedefaultmodel = true;
  s.record({{0.0, 0.0, 0.0}}, {{-6.0, 0.0, 0.0}, {6.0, 0.0, 0.0}});
  const Measured m = measure(s);
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.pairs.count, 0u);
  EXPECT_FALSE(has_prefix(m.log, "LOG: Err= "));
  EXPECT_EQ(std::count(m.log.begin(), m.log.end(), "LOG: VatFmin= 380"), 1);
  // No image without a velocity; the log says so.
  EXPECT_TRUE(m.images.empty());
  EXPECT_TRUE(has_prefix(m.log, "LOG: Dispersion image:"));
  // No kept pair: the starting model is 0 everywhere and iterations change nothing.
  for (uint64_t c = 0; c < s.grid.vs.count; ++c) ASSERT_EQ(s.grid.vs.data[c], 0.0);
  ASSERT_TRUE(run_sasw_iteration(2, s.settings, s.sources, s.receivers, s.grid, m.pairs, s.frequencies(),
                                 m.velocities));
  for (uint64_t c = 0; c < s.grid.vs.count; ++c) ASSERT_EQ(s.grid.vp.data[c], 600.0);
}

TEST(SaswInversion, TriadAngleKeepsOrDropsPairsAcrossTheSource) {
  // Receivers on both sides of the source.
  std::vector<Xyz> line;
  for (double x : {-12.0, -10.0, -8.0, -6.0, 4.0, 6.0, 8.0, 10.0, 12.0}) line.push_back({x, 0.0, 0.0});
  for (double angle : {30.0, 180.0}) {
    Survey s;
    s.settings.inv_triad_angle = angle;
    s.record({{0.0, 0.0, 0.0}}, line);
    const Measured m = measure(s);
    ASSERT_TRUE(m.ok);
    uint64_t across = 0;
    for (uint64_t p = 0; p < m.pairs.count; ++p) {
      across += (s.receivers.x.data[m.pairs.data[p].near] < 0.0) != (s.receivers.x.data[m.pairs.data[p].far] < 0.0);
    }
    if (angle == 30.0) {
      EXPECT_EQ(across, 0u);
    } else {
      EXPECT_GT(across, 0u);
    }
  }
}

TEST(SaswInversion, StraightAngleThatRoundsPastMinusOneIsStillStraight) {
  // Two receivers on a line through the source whose angle's cosine rounds
  // below -1: a straight angle, dropped by a 30 degree triad.
  double a = 0.0, b = 0.0;
  for (int i = 0; i < 200 && a == 0.0; ++i) {
    for (int j = 0; j < 200 && a == 0.0; ++j) {
      const double ta = 4.0 + 0.01 * i, tb = 10.0 + 0.013 * j;
      const double nx = -ta, ny = -0.7 * ta, fx = tb, fy = 0.7 * tb;
      const double d1 = std::sqrt(nx * nx + ny * ny + 0.0), d2 = std::sqrt(fx * fx + fy * fy + 0.0);
      if ((nx * fx + ny * fy) / (d1 * d2) < -1.0) {
        a = ta;
        b = tb;
      }
    }
  }
  ASSERT_NE(a, 0.0);
  for (double angle : {30.0, 180.0}) {
    Survey s;
    s.settings.inv_triad_angle = angle;
    s.settings.inv_autoadjust_vs_min_max = false;
    s.settings.inv_vs_min = 400.0;
    s.settings.inv_vs_max = 220.0;
    s.record({{0.0, 0.0, 0.0}}, {{-a, -0.7 * a, 0.0}, {b, 0.7 * b, 0.0}});
    const Measured m = measure(s);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.pairs.count, angle == 30.0 ? 0u : 1u) << angle;
  }
}

TEST(SaswInversion, EqualDistancesAndAReceiverAtTheSourceGiveNoVelocity) {
  struct Case {
    const char* name;
    std::vector<Xyz> receivers;
  };
  const Case cases[] = {
      {"equal distances", {{-6.0, 0.0, 0.0}, {6.0, 0.0, 0.0}}},
      {"receiver at the source", {{0.0, 0.0, 0.0}, {6.0, 0.0, 0.0}}},
  };
  for (const Case& c : cases) {
    for (bool filter : {false, true}) {
      Survey s;
      s.settings.inv_triad_angle = 180.0;
      s.settings.inv_filterdata = filter;
      s.record({{0.0, 0.0, 0.0}}, c.receivers);
      const Measured m = measure(s);
      ASSERT_TRUE(m.ok) << c.name;
      EXPECT_EQ(m.pairs.count, 0u) << c.name << filter;
    }
  }
}

TEST(SaswInversion, GridWithOneNodeOnAnAxisIsLeftAlone) {
  Survey s;
  s.grid.clear();
  make_flat_grid(s.grid, 31, 1, 11, {-3.0, 0.0, -20.0}, {1.0, 1.0, 2.0}, 300.0);
  s.settings.inv_computedefaultmodel = true;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  std::atomic<double> progress{0.0};
  ASSERT_TRUE(run_sasw3d_inversion(progress, 2, s.settings, s.sources, s.receivers, s.seismograms, s.grid, nullptr));
  EXPECT_EQ(s.grid.vs.count, 0u);
  EXPECT_EQ(s.grid.nodes.rows, 31u * 11u);
}

TEST(SaswInversion, BadChannelOrSourceFailsBeforeAnyIteration) {
  struct Case {
    const char* name;
    void (*spoil)(Survey&);
  };
  const Case cases[] = {
      {"channel beyond the trace rows", [](Survey& s) { s.receivers.channel.data[5] = 12; }},
      {"negative channel", [](Survey& s) { s.receivers.channel.data[0] = -1; }},
      {"source outside the sources", [](Survey& s) { s.seismograms.source.data[0] = 1; }},
  };
  for (const Case& c : cases) {
    for (bool filter : {false, true}) {
      Survey s;
      s.settings.inv_filterdata = filter;
      s.record({{0.0, 0.0, 0.0}}, receiver_line());
      c.spoil(s);
      LogRecorder log;
      std::atomic<double> progress{0.0};
      int images = 0;
      EXPECT_FALSE(run_sasw3d_inversion(progress, 2, s.settings, s.sources, s.receivers, s.seismograms, s.grid,
                                        [&](const Matrix&, const DoubleArray&, const DoubleArray&) { ++images; }))
          << c.name;
      EXPECT_EQ(images, 0) << c.name;
      EXPECT_EQ(log.taken(), std::vector<std::string>({"LOG: Initialization"})) << c.name;
      EXPECT_EQ(s.grid.vs.data[0], 300.0) << c.name;
    }
  }
}

TEST(SaswInversion, SmoothingFactorsUpToZeroSmoothNothing) {
  Survey s;
  const Measured m = measure_with_slow_model(s);
  ASSERT_TRUE(m.ok);
  std::vector<std::vector<double>> results;
  for (double factor : {-1.0, -0.5, 0.0, 3.0}) {
    s.settings.inv_smooth_factor = factor;
    SeismicGrid grid;
    ASSERT_TRUE(grid.assign(s.grid));
    LogRecorder log;
    ASSERT_TRUE(run_sasw_iteration(2, s.settings, s.sources, s.receivers, grid, m.pairs, s.frequencies(),
                                   m.velocities));
    EXPECT_EQ(has_line(log.taken(), "LOG: Smoothing"), factor > 0.0) << factor;
    results.emplace_back(grid.vs.data, grid.vs.data + grid.vs.count);
  }
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], results[0]);
  EXPECT_NE(results[3], results[0]);
}

TEST(SaswInversion, FilteredTracesZeroTheRowsOfNoReceiverAndOfTheSource) {
  Survey s;
  s.settings.inv_filterdata = true;
  s.record({{0.0, 0.0, 0.0}}, {{0.0, 0.0, 0.0}, {4.0, 0.0, 0.0}, {6.0, 0.0, 0.0}});
  // A fourth trace row that no receiver records.
  Matrix& traces = s.seismograms.traces.data[0];
  Matrix grown;
  ASSERT_TRUE(grown.resize(4, traces.cols));
  grown.fill(1.0);
  for (uint64_t r = 0; r < 3; ++r) {
    for (uint64_t c = 0; c < traces.cols; ++c) grown.at(r, c) = traces.at(r, c);
  }
  traces = std::move(grown);
  SaswFilterBank bank;
  const Matrix once = filter_seismogram_traces(s.sources, s.receivers, s.seismograms, 0, bank);
  const Matrix again = filter_seismogram_traces(s.sources, s.receivers, s.seismograms, 0);
  ASSERT_EQ(once.rows, 4u);
  ASSERT_EQ(once.cols, kSamples);
  double row_energy[4] = {};
  for (uint64_t r = 0; r < 4; ++r) {
    for (uint64_t c = 0; c < once.cols; ++c) row_energy[r] += once.at(r, c) * once.at(r, c);
  }
  EXPECT_EQ(row_energy[0], 0.0);  // the receiver at the source
  EXPECT_GT(row_energy[1], 0.0);
  EXPECT_EQ(row_energy[3], 0.0);  // no receiver
  EXPECT_EQ(once.at(1, 0), 0.0);  // samples 0 and 1 have no filter
  EXPECT_EQ(once.at(1, 1), 0.0);
  ASSERT_EQ(again.count, once.count);
  EXPECT_EQ(std::memcmp(again.data, once.data, once.count * sizeof(double)), 0);

  s.receivers.channel.data[2] = 4;
  const Matrix bad = filter_seismogram_traces(s.sources, s.receivers, s.seismograms, 0, bank);
  ASSERT_EQ(bad.rows, 1u);
  ASSERT_EQ(bad.cols, 1u);
  EXPECT_EQ(bad.at(0, 0), 0.0);
}

TEST(SaswInversion, PhasesAcrossABranchFollowTheirNeighboursInFrequency) {
  // Receivers 10 and 20 m from the source: from about 30 Hz the phase
  // difference is over a turn and a half, while the straight line of the
  // settings (500 m/s at 10 Hz to 200 at 70 Hz) expects under one; alone it
  // would put those frequencies a turn low, at velocities up to 2.7 times
  // the truth, and the screening would keep them. The time-variant filter
  // shifts phases a little by itself (up to 5 % at the lowest frequencies
  // here), so with it on only the branch is checked.
  struct Case {
    bool filter;
    double tolerance;
  };
  for (const Case& c : {Case{false, 0.02}, Case{true, 0.1}}) {
    Survey s;
    s.settings.inv_filterdata = c.filter;
    s.settings.inv_vs_min = 500.0;
    s.settings.inv_vs_max = 200.0;
    s.velocity = two_layer_velocity;
    s.record({{0.0, 0.0, 0.0}}, {{10.0, 0.0, 0.0}, {20.0, 0.0, 0.0}});
    const Measured m = measure(s);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.pairs.count, 1u);
    uint64_t count = 0;
    EXPECT_LT(worst_relative_error(m, s.frequencies(), count, two_layer_velocity), c.tolerance) << c.filter;
    // The kept band reaches past the branch: wavelengths of 5 to 30 m are
    // about 12 to 37 Hz here.
    EXPECT_GE(count, 25u) << c.filter;
    EXPECT_GT(m.velocities.at(0, 36 - 10), 0.0) << c.filter;
    EXPECT_TRUE(has_prefix(m.log, "LOG: Phase velocities put back on the branch of their neighbours: ")) << c.filter;
  }
  // Good data: the line alone finds every branch and nothing is moved.
  Survey s;
  s.record({{0.0, 0.0, 0.0}}, receiver_line());
  EXPECT_FALSE(has_prefix(measure(s).log, "LOG: Phase velocities put back"));
}

TEST(SaswInversion, PhaseHalfATurnFromItsNeighboursIsDropped) {
  // At 25 Hz the traces carry a phase half a turn past the curve's: on no
  // branch continuous with 24 and 26 Hz.
  static constexpr double kOffHz = 25.0;
  const VelocityCurve glitch = [](double f) {
    const double c = two_layer_velocity(f);
    return f == kOffHz ? 1.0 / (1.0 / c + 0.5 / (f * 10.0)) : c;
  };
  Survey s;
  s.settings.inv_vs_min = 500.0;
  s.settings.inv_vs_max = 200.0;
  s.velocity = glitch;
  s.record({{0.0, 0.0, 0.0}}, {{10.0, 0.0, 0.0}, {20.0, 0.0, 0.0}});
  const Measured m = measure(s);
  ASSERT_TRUE(m.ok);
  ASSERT_EQ(m.pairs.count, 1u);
  EXPECT_EQ(m.velocities.at(0, 25 - 10), -1.0);
  EXPECT_GT(m.velocities.at(0, 24 - 10), 0.0);
  EXPECT_GT(m.velocities.at(0, 26 - 10), 0.0);
  uint64_t count = 0;
  EXPECT_LT(worst_relative_error(m, s.frequencies(), count, two_layer_velocity), 0.02);
  EXPECT_TRUE(has_prefix(m.log, "LOG: Phase velocities put back on the branch of their neighbours: "));
  EXPECT_TRUE(std::any_of(m.log.begin(), m.log.end(),
                          [](const std::string& l) { return l.ends_with(", dropped between branches: 1"); }));
}


namespace {

using seismic_reference::ElasticLayer;
using seismic_reference::LayeredEarth;

// Vp = 2 Vs, as the iterations assume; densities 1.8 to 2.0 t/m^3.
ElasticLayer layer(double thickness, double vs, double density) { return {thickness, vs, 2.0 * vs, density}; }

enum class Earth { two_layer, three_layer, low_velocity_layer, stiff_cap };

LayeredEarth earth_model(Earth e) {
  switch (e) {
    case Earth::two_layer:
      return {layer(5.0, 200.0, 1.9), layer(0.0, 400.0, 2.0)};
    case Earth::three_layer:
      return {layer(3.0, 150.0, 1.8), layer(6.0, 300.0, 1.9), layer(0.0, 600.0, 2.0)};
    case Earth::low_velocity_layer:
      return {layer(3.0, 250.0, 1.9), layer(4.0, 150.0, 1.8), layer(0.0, 400.0, 2.0)};
    case Earth::stiff_cap:  // a fast layer over a slow one
      return {layer(2.0, 300.0, 1.9), layer(6.0, 150.0, 1.8), layer(0.0, 400.0, 2.0)};
  }
  return {};
}

// The earth's curve at the traces' frequencies (every 0.5 Hz): the
// fundamental mode, and above higher_mode_above (when not 0) the first
// higher mode, which carries most of the energy there.
VelocityCurve rayleigh_curve(Earth e, double higher_mode_above = 0.0) {
  const LayeredEarth earth = earth_model(e);
  std::vector<double> table(161, NAN);
  for (int i = 2; i <= 160; ++i) {
    const double f = 0.5 * i;
    const int mode = higher_mode_above > 0.0 && f > higher_mode_above ? 1 : 0;
    table[static_cast<size_t>(i)] = seismic_reference::rayleigh_mode_velocity(earth, f, mode);
  }
  return [table](double f) { return table[static_cast<size_t>(std::lround(2.0 * f))]; };
}

// White noise at signal/noise power ratio db on every trace (fixed seed).
void add_noise(SeismogramList& seismograms, double db) {
  std::mt19937 engine(93);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (uint64_t s = 0; s < seismograms.traces.count; ++s) {
    Matrix& m = seismograms.traces.data[s];
    for (uint64_t r = 0; r < m.rows; ++r) {
      double power = 0.0;
      for (uint64_t i = 0; i < m.cols; ++i) power += m.at(r, i) * m.at(r, i);
      const double sigma = std::sqrt(power / static_cast<double>(m.cols) / std::pow(10.0, db / 10.0));
      for (uint64_t i = 0; i < m.cols; ++i) m.at(r, i) += sigma * normal(engine);
    }
  }
}

// How the kept velocities compare with the curve: a value is right within
// 5 %, and a whole turn off when its phase difference lies nearer another
// branch than the curve's.
struct BranchScore {
  uint64_t kept = 0, right = 0, turn_off = 0;
  double worst = 0.0;  // largest (c - c_true) / c_true by magnitude
};

BranchScore score_branches(const Survey& s, const Measured& m, const DoubleArray& f) {
  BranchScore score;
  const auto distance = [&](uint64_t source, uint64_t r) {
    const double dx = s.receivers.x.data[r] - s.sources.x.data[source];
    const double dy = s.receivers.y.data[r] - s.sources.y.data[source];
    return std::hypot(dx, dy);
  };
  for (uint64_t p = 0; p < m.velocities.rows; ++p) {
    const SaswPair& pair = m.pairs.data[p];
    const double dx = distance(pair.source, pair.far) - distance(pair.source, pair.near);
    for (uint64_t k = 0; k < m.velocities.cols; ++k) {
      const double c = m.velocities.at(p, k);
      if (c == -1.0) continue;
      const double truth = s.velocity(f.data[k]), error = (c - truth) / truth;
      ++score.kept;
      score.right += std::fabs(error) <= 0.05;
      score.turn_off += std::lround(f.data[k] * dx * (1.0 / c - 1.0 / truth)) != 0;
      if (std::fabs(error) > std::fabs(score.worst)) score.worst = error;
    }
  }
  return score;
}

}  // namespace

TEST(SaswInversion, PhasesStayOnTheRightBranchAtEveryStepAndBandStart) {
  // Shots over earths whose curves come from an independent dispersion
  // solver: a pair 10 and 20 m from the source, and lines of receivers, read
  // on frequency axes from 5 to 40 Hz in steps of 0.5 to 7 Hz. The first
  // rows keep no value a whole turn off and at least as many right values
  // as unwrapping each frequency alone against the line does (right_alone,
  // counted on that unwrapping). Records of 0.128 s smear the spectrum over
  // 8 Hz: there each frequency alone keeps values a turn off
  // (turn_off_alone), and the walk keeps no more.
  //
  // The rows with earlier figures also give those of a walk along each
  // pair's frequencies (walk) and of that walk's chains voted on by the
  // shot's other spacings (vote), each counted on that engine. There no
  // value is a turn off where one of the three kept none, never more than
  // the fewer of alone and walk, and the right values are at least 90 % of
  // the better of the two. A record of 0.064 s smears the spectrum over
  // 16 Hz: what is within 5 % there is mostly chance (alone keeps 2342
  // values a turn off for 169 right ones), so that row asks for fewer.
  //
  // The field rows record as a field does: the surface wave spreads from
  // the source with its near field, attenuates (Q 40) under noise, on lone
  // pairs, short records and short lines, some with an air wave (343 m/s)
  // as strong as the surface wave at 10 m or 0.3 of that, one with the
  // reference line set far too fast (900 to 600 m/s over a curve of 187 to
  // 332 m/s). Their figures include today's engine (today): no more values
  // a turn off than the fewest of the four, and right values at least 90 %
  // of the best of them.
  constexpr double kFieldQuality = 40.0;
  enum class Spread {
    pair,           // 10 and 20 m from the source
    line,           // 24 receivers 2 m apart from 2 m
    line_from_4,    // 24 receivers 2 m apart from 4 m
    four,           // 10, 20, 30 and 40 m
    three,          // 10, 13 and 20 m
    dense,          // 24 receivers 0.5 m apart from 2 m
    wide,           // 12 receivers 5 m apart from 5 m
    reversed_line,  // the line, shot from 50 m
    uneven,         // 24 receivers about 2 m apart from 2 m, off by up to 0.3 m
    pair_5_15,      // 5 and 15 m from the source
    pair_5_10,      // 5 and 10 m
    two_shots,      // the line, shot from 0 and from 50 m
    long_line,      // 48 receivers 2 m apart from 2 m
  };
  struct Earlier {
    uint64_t right, turn_off;
  };
  using E = Earlier;
  struct Axis {
    double f_min, step;
    uint64_t right_alone, turn_off_alone = 0;
    std::optional<Earlier> walk = {}, vote = {};
    double right_share = 0.9;  // of the better of alone and walk (of all four with today)
    std::optional<Earlier> today = {};
  };
  // A field record: near field, attenuation, an air wave.
  struct Field {
    bool on = false;
    double air = 0.0;  // the air wave's strength; 0: none
    bool filter = false;
    double vs_min = 500.0, vs_max = 200.0;
  };
  struct Recording {
    Earth earth;
    Spread spread;
    double noise_db;  // 0: none
    std::vector<Axis> axes;
    uint64_t samples = kSamples;
    double quality = 0.0;            // 0: no attenuation
    double higher_mode_above = 0.0;  // Hz; 0: the fundamental everywhere
    Field field = {};
  };
  const auto receivers_of = [](Spread spread) -> std::vector<Xyz> {
    switch (spread) {
      case Spread::pair:
        return {{10.0, 0.0, 0.0}, {20.0, 0.0, 0.0}};
      case Spread::four:
        return {{10.0, 0.0, 0.0}, {20.0, 0.0, 0.0}, {30.0, 0.0, 0.0}, {40.0, 0.0, 0.0}};
      case Spread::three:
        return {{10.0, 0.0, 0.0}, {13.0, 0.0, 0.0}, {20.0, 0.0, 0.0}};
      case Spread::line_from_4:
        return receiver_line(4.0, 24);
      case Spread::dense: {
        std::vector<Xyz> points;
        for (int i = 0; i < 24; ++i) points.push_back({2.0 + 0.5 * i, 0.0, 0.0});
        return points;
      }
      case Spread::wide: {
        std::vector<Xyz> points;
        for (int i = 0; i < 12; ++i) points.push_back({5.0 + 5.0 * i, 0.0, 0.0});
        return points;
      }
      case Spread::uneven: {
        std::vector<Xyz> points = receiver_line(2.0, 24);
        for (size_t i = 0; i < points.size(); ++i) points[i].x += 0.3 * std::sin(7.0 * static_cast<double>(i));
        return points;
      }
      case Spread::pair_5_15:
        return {{5.0, 0.0, 0.0}, {15.0, 0.0, 0.0}};
      case Spread::pair_5_10:
        return {{5.0, 0.0, 0.0}, {10.0, 0.0, 0.0}};
      case Spread::long_line:
        return receiver_line(2.0, 48);
      case Spread::line:
      case Spread::reversed_line:
      case Spread::two_shots:
        return receiver_line(2.0, 24);
    }
    return {};
  };
  const Recording recordings[] = {
      {Earth::two_layer, Spread::pair, 0, {{10, 1, 5}, {10, 2, 3}, {10, 3, 1}, {10, 5, 0}, {25, 1, 0}}},
      {Earth::two_layer, Spread::pair, 10, {{10, 1, 6}}},
      {Earth::three_layer, Spread::pair, 0, {{10, 1, 4}, {10, 2, 2}, {10, 3, 2}, {10, 5, 1}, {25, 1, 0}}},
      {Earth::low_velocity_layer, Spread::pair, 0, {{10, 1, 0}, {10, 2, 0}, {10, 3, 0}, {10, 5, 0}}},
      {Earth::two_layer, Spread::line, 0, {{10, 1, 4957}, {10, 2, 2513}, {10, 3, 1694}, {10, 5, 1044}, {25, 1, 514}}},
      {Earth::two_layer, Spread::line, 10, {{10, 1, 4840}}},
      {Earth::three_layer, Spread::line, 0, {{10, 1, 1156}, {10, 2, 620}, {10, 3, 366}, {10, 5, 223}}},
      {Earth::low_velocity_layer,
       Spread::line,
       0,
       {{10, 1, 3695}, {10, 2, 1817}, {10, 3, 1367}, {10, 5, 745}, {25, 2, 0}}},
      {Earth::two_layer, Spread::pair, 0, {{10, 1, 2, 25}}, 128},
      {Earth::three_layer, Spread::pair, 0, {{10, 1, 0, 24}}, 128},
      {Earth::low_velocity_layer, Spread::pair, 0, {{10, 1, 0, 31}}, 128},
      {Earth::two_layer, Spread::line, 0, {{10, 1, 224, 2842}}, 128},
      {Earth::three_layer, Spread::line, 0, {{10, 1, 38, 3000}}, 128},
      {Earth::low_velocity_layer, Spread::line, 0, {{10, 1, 0, 2893}}, 128},
      {Earth::three_layer,
       Spread::line_from_4,
       0,
       {{10, 0.5, 2747, 7896, E{7228, 0}, E{7228, 0}},
        {5, 0.5, 2154, 7769, E{6918, 0}, E{6918, 0}},
        {10, 1, 1279, 4061, E{3734, 0}, E{3734, 0}}}},
      {Earth::three_layer,
       Spread::four,
       0,
       {{10, 0.5, 48, 262, E{149, 0}, E{149, 0}},
        {10, 1, 23, 129, E{77, 0}, E{77, 0}}}},
      {Earth::two_layer,
       Spread::line,
       0,
       {{10, 4, 1268, 62, E{1268, 0}, E{1268, 0}},
        {10, 7, 739, 36, E{739, 0}, E{739, 0}},
        {15, 1, 4272, 0, E{4221, 0}, E{4272, 0}},
        {40, 1, 310, 1672, E{1264, 0}, E{1264, 0}}}},
      {Earth::two_layer, Spread::line, 0, {{10, 1, 6134, 402, E{5726, 0}, E{6393, 256}}}, kSamples, 0, 25},
      {Earth::three_layer, Spread::line, 0, {{10, 1, 4881, 481, E{4518, 0}, E{5219, 174}}}, kSamples, 0, 25},
      {Earth::two_layer,
       Spread::three,
       0,
       {{10, 1, 114, 0, E{114, 0}, E{114, 0}},
        {5, 0.5, 224, 0, E{227, 0}, E{227, 0}}}},
      {Earth::two_layer, Spread::line, 3, {{10, 1, 4127, 92, E{4127, 0}, E{4127, 0}}}},
      {Earth::three_layer, Spread::line, 0, {{10, 1, 1156, 3863, E{3629, 0}, E{3629, 0}}}, kSamples, 10},
      {Earth::two_layer, Spread::line, 0, {{10, 1, 4957, 0, E{4957, 0}, E{4957, 0}}}, kSamples, 20},
      {Earth::stiff_cap,
       Spread::line,
       0,
       {{10, 1, 0, 4272, E{4340, 0}, E{4340, 0}},
        {10, 4, 0, 1015, E{1141, 0}, E{1141, 0}}}},
      {Earth::two_layer, Spread::line, 0, {{10, 1, 169, 2342, E{0, 895}, E{144, 2197}, 0.4}}, 64},
      {Earth::three_layer, Spread::line, 0, {{10, 1, 397, 3201, E{1153, 660}, E{1351, 636}}}, 256},
      {Earth::two_layer, Spread::reversed_line, 0, {{10, 1, 4957, 12, E{4957, 0}, E{4957, 0}}}},
      {Earth::two_layer, Spread::dense, 0, {{10, 1, 9265, 0, E{9265, 0}, E{9265, 0}}}},
      {Earth::three_layer, Spread::wide, 0, {{10, 1, 252, 1114, E{660, 0}, E{660, 0}}}},
      {Earth::three_layer, Spread::uneven, 0, {{10, 1, 1315, 3811, E{3678, 0}, E{3678, 0}}}},
      // Field records (near field, Q 40, noise), with today's figures too.
      {Earth::two_layer,
       Spread::pair,
       10,
       {{10, 1, 6, 26, E{27, 0}, E{27, 0}, 0.9, E{27, 0}}},
       kSamples,
       kFieldQuality,
       0,
       {true}},
      {Earth::two_layer,
       Spread::pair,
       20,
       {{10, 1, 5, 27, E{27, 0}, E{27, 0}, 0.9, E{27, 0}}},
       kSamples,
       kFieldQuality,
       0,
       {true}},
      {Earth::three_layer,
       Spread::pair_5_15,
       10,
       {{10, 1, 1, 27, E{15, 0}, E{15, 0}, 0.9, E{15, 0}}},
       kSamples,
       kFieldQuality,
       0,
       {true}},
      {Earth::two_layer,
       Spread::pair,
       20,
       {{10, 1, 4, 26, E{25, 0}, E{25, 0}, 0.9, E{0, 0}}},
       256,
       kFieldQuality,
       0,
       {true}},
      {Earth::two_layer,
       Spread::pair_5_10,
       20,
       {{10, 1, 49, 0, E{49, 0}, E{49, 0}, 0.9, E{0, 0}}},
       256,
       kFieldQuality,
       0,
       {true}},
      {Earth::three_layer,
       Spread::four,
       20,
       {{10, 1, 23, 129, E{77, 0}, E{77, 0}, 0.9, E{77, 0}},
        {15, 1, 0, 130, E{45, 0}, E{60, 0}, 0.9, E{45, 0}}},
       kSamples,
       kFieldQuality,
       0,
       {true}},
      {Earth::two_layer,
       Spread::line,
       20,
       {{10, 1, 880, 4105, E{894, 3356}, E{1003, 1514}, 0.9, E{968, 2423}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 1}},
      {Earth::three_layer,
       Spread::line,
       20,
       {{10, 1, 703, 5212, E{709, 4061}, E{718, 4299}, 0.9, E{726, 3812}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 1}},
      {Earth::two_layer,
       Spread::line,
       20,
       {{10, 1, 1930, 2481, E{3099, 0}, E{3099, 0}, 0.9, E{3099, 0}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 0.3}},
      {Earth::two_layer,
       Spread::line,
       20,
       {{10, 1, 1091, 4142, E{1193, 2504}, E{1193, 3175}, 0.9, E{1236, 2662}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 1, true}},
      {Earth::two_layer,
       Spread::two_shots,
       20,
       {{10, 1, 1772, 8235, E{1803, 6727}, E{2012, 3239}, 0.9, E{1953, 4859}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 1}},
      {Earth::two_layer,
       Spread::long_line,
       20,
       {{10, 1, 3695, 8316, E{3747, 5578}, E{3934, 2732}, 0.9, E{3935, 3794}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 1}},
      {Earth::two_layer,
       Spread::line,
       20,
       {{10, 1, 0, 5710, E{606, 0}, E{606, 0}, 0.9, E{606, 221}}},
       kSamples,
       kFieldQuality,
       0,
       {true, 0, false, 900, 600}},
      {Earth::three_layer,
       Spread::line,
       20,
       {{10, 1, 1223, 3879, E{3456, 75}, E{3669, 0}, 0.9, E{3686, 0}}},
       kSamples,
       kFieldQuality,
       0,
       {true}},
  };
  for (const Recording& r : recordings) {
    Survey s;
    s.settings.inv_vs_min = r.field.vs_min;
    s.settings.inv_vs_max = r.field.vs_max;
    s.settings.inv_filterdata = r.field.filter;
    s.settings.inv_computedefaultmodel = false;
    s.velocity = rayleigh_curve(r.earth, r.higher_mode_above);
    s.samples = r.samples;
    s.quality = r.quality;
    s.near_field = r.field.on;
    if (r.field.air > 0.0) {
      s.arrival_velocity = 343.0;
      s.arrival_strength = r.field.air;
    }
    s.trace_step = std::any_of(r.axes.begin(), r.axes.end(), [](const Axis& a) { return a.step != std::round(a.step); })
                       ? 0.5
                       : 1.0;
    if (r.spread == Spread::two_shots) {
      std::vector<Xyz> points = receivers_of(r.spread);
      const std::vector<Xyz> one = points;
      points.insert(points.end(), one.begin(), one.end());
      std::vector<int64_t> groups(points.size(), 0);
      std::fill(groups.begin() + static_cast<std::ptrdiff_t>(one.size()), groups.end(), 1);
      s.record({{0.0, 0.0, 0.0}, {50.0, 0.0, 0.0}}, points, groups);
    } else {
      const double source_x = r.spread == Spread::reversed_line ? 50.0 : 0.0;
      s.record({{source_x, 0.0, 0.0}}, receivers_of(r.spread));
    }
    if (r.noise_db != 0.0) add_noise(s.seismograms, r.noise_db);
    for (const Axis& axis : r.axes) {
      s.settings.inv_freq_min = axis.f_min;
      s.settings.inv_freq_step = axis.step;
      const Measured m = measure(s);
      ASSERT_TRUE(m.ok);
      const BranchScore score = score_branches(s, m, s.frequencies());
      const std::string name = "earth " + std::to_string(static_cast<int>(r.earth)) + " spread " +
                               std::to_string(static_cast<int>(r.spread)) + " samples " + std::to_string(r.samples) +
                               " noise " + std::to_string(r.noise_db) + " Q " + std::to_string(r.quality) +
                               " mode above " + std::to_string(r.higher_mode_above) + " from " +
                               std::to_string(axis.f_min) + " step " + std::to_string(axis.step) +
                               (r.field.on ? " field, air " + std::to_string(r.field.air) + " filter " +
                                                 std::to_string(r.field.filter) + " line " +
                                                 std::to_string(r.field.vs_min) + " to " +
                                                 std::to_string(r.field.vs_max)
                                           : std::string()) +
                               ": kept " +
                               std::to_string(score.kept) + ", right " + std::to_string(score.right) +
                               ", turn off " + std::to_string(score.turn_off) + ", worst " +
                               std::to_string(score.worst);
      // Where each frequency alone has no right value, keeping nothing
      // would pass the checks below.
      EXPECT_GT(score.kept, 0u) << name;
      EXPECT_LE(score.turn_off, axis.turn_off_alone) << name;
      if (axis.today) {
        // No more values a turn off than the fewest of the four engines,
        // and nearly as many right ones as the best.
        const Earlier engines[] = {{axis.right_alone, axis.turn_off_alone}, *axis.walk, *axis.vote, *axis.today};
        uint64_t fewest = axis.turn_off_alone, best = 0;
        for (const Earlier& e : engines) {
          fewest = std::min(fewest, e.turn_off);
          best = std::max(best, e.right);
        }
        EXPECT_LE(score.turn_off, fewest) << name;
        EXPECT_GE(static_cast<double>(score.right), axis.right_share * static_cast<double>(best)) << name;
        // Where the air wave dominates, the surface wave's phase is not
        // measured: no value is kept for it.
        if (r.field.air > 0.0) {
          EXPECT_EQ(score.turn_off, 0u) << name;
        }
        continue;
      }
      if (!axis.walk) {
        EXPECT_GE(score.right, axis.right_alone) << name;
        continue;
      }
      const bool none_somewhere = axis.turn_off_alone == 0 || axis.walk->turn_off == 0 || axis.vote->turn_off == 0;
      if (none_somewhere) {
        EXPECT_EQ(score.turn_off, 0u) << name;
      }
      EXPECT_LE(score.turn_off, axis.walk->turn_off) << name;
      EXPECT_GE(static_cast<double>(score.right),
                axis.right_share * static_cast<double>(std::max(axis.right_alone, axis.walk->right)))
          << name;
    }
  }
}

}  // namespace sasw_inversion_test

