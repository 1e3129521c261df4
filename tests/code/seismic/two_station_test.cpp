// The two-station Vs estimate: phase unwrapping, and a pulse moving at a
// known velocity along a line of receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "code/seismic/two_station.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace two_station_test {

using namespace seismic_test;

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(UnwrapPhase, FirstValueAboveZeroAndStepsWithinPi) {
  // The first value is shifted by whole turns until it is above zero, so 0 becomes 2 pi and -4 pi
  // - 0.5 takes three turns. Later steps larger than pi are then taken back by a turn: 3 to -3 is
  // a step of -6, so -3 becomes about 3.28. The shift carries on to the values after it, as with
  // -2.8 and -1.5.
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{}, {}},
      {{0.0}, {2 * kPi}},
      {{-0.5}, {2 * kPi - 0.5}},
      {{-4 * kPi - 0.5}, {2 * kPi - 0.5}},
      {{1.0, 1.0 + 2 * kPi + 0.1}, {1.0, 1.1}},
      {{3.0, -3.0}, {3.0, 2 * kPi - 3.0}},
      {{0.5, 2.0, 3.0, -2.8, -1.5}, {0.5, 2.0, 3.0, 2 * kPi - 2.8, 2 * kPi - 1.5}},
      {{1.0, 1.0 + kPi}, {1.0, 1.0 + kPi}},  // exactly pi apart stays
  };
  for (const Case& c : cases) {
    DoubleArray in;
    for (double v : c.in) in.push_back(v);
    const DoubleArray out = unwrap_phase(std::move(in));
    // Checked before the loop, which indexes the result by the expected length.
    ASSERT_EQ(out.count, c.out.size());
    for (size_t i = 0; i < c.out.size(); ++i) EXPECT_NEAR(out.data[i], c.out[i], 1e-12) << i;
  }
}

namespace {

constexpr double kVelocity = 500;
constexpr double kInterval = 0.001;
// 512 samples of 1 ms cover 0.512 s. The farthest receiver used here, at 45 m, has its pulse at
// 0.05 + 45 / 500 = 0.14 s, well inside the record.
constexpr uint64_t kSamples = 512;

// The pulse is symmetric about t = 0, where it peaks at 1, so subtracting the arrival time puts
// its centre on the arrival.
double ricker(double t, double peak_hz) {
  const double a = kPi * peak_hz * t;
  return (1 - 2 * a * a) * std::exp(-a * a);
}

// Source at the origin, receivers along x at 10, 15, ... 45 m listed in the
// given channel order; one shot, one group; a flat model 0..50 x -5..5 m,
// 2.5 m cells, 4 layers of 2 m.
struct Survey {
  SeismicPointSet sources, receivers;
  SeismogramList seismograms;
  SeismicGrid model;

  // Element p is the channel of the receiver at position p and also the row its trace is stored
  // in, so the list has to hold each of 0 to n - 1 once. The checks are EXPECT because a fatal
  // assertion cannot return from a constructor.
  explicit Survey(const std::vector<int64_t>& channel_of_position) {
    EXPECT_TRUE(sources.append_copy_of_last(false));
    const uint64_t n = channel_of_position.size();
    Matrix traces;
    EXPECT_TRUE(traces.resize(n, kSamples));
    for (uint64_t p = 0; p < n; ++p) {
      EXPECT_TRUE(receivers.append_copy_of_last(true));
      receivers.x.data[p] = 10.0 + 5.0 * static_cast<double>(p);
      receivers.channel.data[p] = channel_of_position[p];
      // The 0.05 s delay is the same for all receivers and drops out of the difference between two
      // of them. What remains is the travel time, 10 ms for each 5 m at 500 m/s.
      const double arrival = 0.05 + receivers.x.data[p] / kVelocity;
      for (uint64_t s = 0; s < kSamples; ++s) {
        // Stored by channel and not by position, so a reader has to go through the receiver's
        // channel to find its trace.
        traces.at(static_cast<uint64_t>(channel_of_position[p]), s) =
            ricker(static_cast<double>(s) * kInterval - arrival, 40);
      }
    }
    seismograms.names.push_back_copy(W("shot.sg2"));
    seismograms.source.push_back(0);
    seismograms.receiver_group.push_back(0);
    seismograms.traces.append(std::move(traces));
    seismograms.sampling.push_back(kInterval);

    const uint64_t nx = 21, ny = 5, nz = 5;
    // Takes the node counts and then the cell counts, one less in each direction: 21 x 5 x 5 nodes
    // bound 20 x 4 x 4 cells.
    EXPECT_TRUE(model.allocate(nx, ny, nz, nx - 1, ny - 1, nz - 1));
    for (uint64_t k = 0; k < nz; ++k) {
      for (uint64_t j = 0; j < ny; ++j) {
        for (uint64_t i = 0; i < nx; ++i) {
          const uint64_t row = model.node_index(i, j, k);
          model.nodes.at(row, 0) = 2.5 * static_cast<double>(i);
          model.nodes.at(row, 1) = -5.0 + 2.5 * static_cast<double>(j);
          // Depth runs downward from the surface at z = 0, with the lowest nodes at -8.
          model.nodes.at(row, 2) = -2.0 * static_cast<double>(k);
        }
      }
    }
  }
};

std::vector<double> run_vs(Survey& s, const TwoStationSettings& settings = {}) {
  EXPECT_TRUE(run_two_station(settings, s.sources, s.receivers, s.seismograms, s.model));
  // Copies the result out of the model, so a test can compare two runs as plain vectors.
  return std::vector<double>(s.model.vs.data, s.model.vs.data + s.model.vs.count);
}

}  // namespace

TEST(TwoStation, PulseAtKnownVelocityGivesVsOf111TimesItInEveryCellReached) {
  Survey survey({0, 1, 2, 3, 4, 5, 6, 7});
  const std::vector<double> vs = run_vs(survey);
  ASSERT_EQ(vs.size(), 20u * 4u * 4u);
  uint64_t reached = 0;
  for (double v : vs) {
    // Zero marks a cell that no receiver pair reached, so it is no velocity to check.
    if (v == 0) continue;
    ++reached;
    // The expected value is 1.11 * 500 = 555, with one percent, 5.55, allowed either way.
    EXPECT_NEAR(v, 1.11 * kVelocity, 0.01 * 1.11 * kVelocity);
  }
  // Without this count the loop would also pass on a model left entirely at zero.
  EXPECT_GT(reached, 20u);
  // Cells nearer the source than every near receiver are never reached.
  for (uint64_t k = 0; k < 4; ++k) {
    // Cells are numbered with x running fastest, then y, then depth. Index 0 along x is the cell
    // from 0 to 2.5 m, while the nearest receiver stands at 10 m.
    for (uint64_t j = 0; j < 4; ++j) EXPECT_EQ(vs[0 + (j + k * 4) * 20], 0.0);
  }
}

TEST(TwoStation, ReceiversListedOutOfChannelOrderGiveTheSameResult) {
  Survey ordered({0, 1, 2, 3, 4, 5, 6, 7});
  // The receiver at 10 m now has channel 5, the one at 15 m channel 2, and so on. Positions and
  // pulses match the ordered survey, and the results are compared exactly, so the listing order
  // may not even alter the rounding.
  Survey shuffled({5, 2, 7, 0, 3, 6, 1, 4});
  EXPECT_EQ(run_vs(ordered), run_vs(shuffled));
}

TEST(TwoStation, ReceiversWithoutATraceFormNoPair) {
  Survey survey({0, 1, 2, 3, 4, 5, 6, 7});
  // The entry holds only the first four channels' traces.
  Matrix kept;
  ASSERT_TRUE(kept.resize(4, kSamples));
  for (uint64_t r = 0; r < 4; ++r) {
    for (uint64_t s = 0; s < kSamples; ++s) kept.at(r, s) = survey.seismograms.traces.data[0].at(r, s);
  }
  // The receivers stay in the survey with channels 4 to 7, which now point past the last row of
  // the traces; the run has to leave them out of its pairs.
  survey.seismograms.traces.data[0] = std::move(kept);
  const std::vector<double> vs = run_vs(survey);
  // Receivers 4..7 (x >= 30 m) pair with nothing: no cell beyond 25 m.
  for (uint64_t k = 0; k < 4; ++k) {
    for (uint64_t j = 0; j < 4; ++j) {
      // Cell 10 begins at 25 m, the position of the last receiver that still has a trace.
      for (uint64_t i = 10; i < 20; ++i) EXPECT_EQ(vs[i + (j + k * 4) * 20], 0.0) << i;
    }
  }
}

TEST(TwoStation, NothingReachesWhenTheMinimumDistanceExceedsEveryReceiver) {
  Survey survey({0, 1, 2, 3, 4, 5, 6, 7});
  TwoStationSettings settings;
  // The farthest receiver is at 45 m, so none qualifies. run_vs still expects the run to return
  // true: finding no pair is a result, not a failure.
  settings.min_distance = 100;
  for (double v : run_vs(survey, settings)) EXPECT_EQ(v, 0.0);
}

TEST(TwoStation, FlatOrEmptyModelsAreLeftAlone) {
  Survey survey({0, 1, 2, 3});
  SeismicGrid flat;
  // One level of nodes has no thickness and so no layer of cells, which the run has to refuse by
  // returning false.
  ASSERT_TRUE(flat.allocate(3, 3, 1, 2, 2, 0));
  EXPECT_FALSE(run_two_station({}, survey.sources, survey.receivers, survey.seismograms, flat));
  SeismicGrid empty;
  EXPECT_FALSE(run_two_station({}, survey.sources, survey.receivers, survey.seismograms, empty));
}

TEST(TwoStation, LayersAboveTheSurfaceAreSkipped) {
  Survey survey({0, 1, 2, 3, 4, 5, 6, 7});
  // The top layer's bottom at the surface: no division by it, no Inf or NaN.
  for (uint64_t j = 0; j < 5; ++j) {
    // Raises the second node level from -2 to 0, level with the first, so the top layer has
    // neither thickness nor depth. The levels below keep their depths.
    for (uint64_t i = 0; i < 21; ++i) survey.model.nodes.at(survey.model.node_index(i, j, 1), 2) = 0.0;
  }
  for (double v : run_vs(survey)) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace two_station_test
