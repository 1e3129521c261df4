// Travel times on larger grids: the closed form of the 26-neighbour graph
// on a homogeneous grid and a textbook Dijkstra on a strongly
// heterogeneous one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "code/seismic/engine/travel_time_graph.h"
#include "core/random_normal.h"
#include "seismic_test_support.h"
#include "travel_time_reference.h"

namespace travel_time_heavy_test {

namespace {

using seismic_reference::relative_difference;

// Traces first arrivals through whole grids and compares the time of each cell with an independent
// answer. trace_from fills the caller's graph and state, and the checks then read the cell times
// out of that state. The homogeneous case has an exact formula; the layered one is compared with a
// reference Dijkstra running on the same graph and slowness, so it tests the search and not the
// graph building.
double relative(double a, double b) { return relative_difference(a, b); }

bool trace_from(const SeismicGrid& g, TravelTimeCellGraph& graph, TravelTimeState& state, double x, double y,
                double z) {
  if (!build_cell_graph(g, graph) || !init_travel_time_state(g, state)) return false;
  DoubleArray none, times;
  double delay = 0.0;
  return trace_first_arrivals(x, y, z, none, none, none, times, none, SeismicSettings(), graph, state, delay);
}

TEST(TravelTimesHeavy, HomogeneousGridOverEstimatesStraightTimesByAtMostAbout13Percent) {
  // With 41 cells per axis, cell 20 is the middle one, and the source sits at its centre, 20.5 *
  // 0.5 = 10.25.
  const int64_t n = 41, s = 20;
  const double h = 0.5, vp = 1500;
  SeismicGrid g;
  ASSERT_TRUE(seismic_test::regular_grid(g, n, n, n, h, h, h, vp));
  TravelTimeCellGraph graph;
  TravelTimeState state;
  ASSERT_TRUE(trace_from(g, graph, state, (s + 0.5) * h, (s + 0.5) * h, (s + 0.5) * h));
  double worst = 0.0;
  for (int64_t k = 0; k < n; ++k)
    for (int64_t j = 0; j < n; ++j)
      for (int64_t i = 0; i < n; ++i) {
        int64_t d[3] = {std::abs(i - s), std::abs(j - s), std::abs(k - s)};
        std::sort(d, d + 3);
        const double c = static_cast<double>(d[0]), b = static_cast<double>(d[1]), a = static_cast<double>(d[2]);
        // With sorted offsets c <= b <= a, the shortest path takes c steps across a cube, b - c
        // across a face and a - b along an axis. Offsets 1, 2, 3 give 1.732 + 1.414 + 1 = 4.146
        // cells against 3.742 straight, about 10.8% more.
        const double graph_time = (c * std::sqrt(3.0) + (b - c) * std::sqrt(2.0) + (a - b)) * h / vp;
        const double time = state.time.data[g.cell_index(i, j, k)];
        ASSERT_LE(relative(time, graph_time), 1e-12) << i << " " << j << " " << k;
        const double straight = std::sqrt(a * a + b * b + c * c) * h / vp;
        // The source cell has a straight time of 0 and would divide by zero.
        if (straight > 0.0) worst = std::max(worst, time / straight - 1.0);
      }
  std::printf("largest over-estimate against straight-line times: %.3f %%\n", 100.0 * worst);
  // The largest possible ratio is sqrt(1 + (sqrt 2 - 1)^2 + (sqrt 3 - sqrt 2)^2), about 1.128. The
  // lower bound shows that the grid is large enough to come near it.
  EXPECT_LT(worst, 0.13);
  EXPECT_GT(worst, 0.12);
}

TEST(TravelTimesHeavy, LayersAndBoxesMatchATextbookDijkstra) {
  const uint64_t cx = 48, cy = 40, cz = 24;
  SeismicGrid g;
  ASSERT_TRUE(seismic_test::regular_grid(g, cx, cy, cz, 1, 1, 0.5, 1));
  seed_random_integer(3);
  for (uint64_t k = 0; k < cz; ++k)
    for (uint64_t j = 0; j < cy; ++j)
      for (uint64_t i = 0; i < cx; ++i) {
        // k / 6 is an integer division, so the layers run at 300, 1200, 2100 and 3000.
        double v = 300.0 + 2700.0 * static_cast<double>(k / 6) / 3.0;  // four layers, slow to fast
        if (i > 10 && i < 20 && j > 5 && j < 30 && k > 3 && k < 15) v = 3000.0;
        if (i > 30 && i < 44 && j > 12 && j < 20) v = 300.0;
        v *= 1.0 + 0.05 * (static_cast<double>(random_integer() % 2001) / 1000.0 - 1.0);
        g.vp.data[g.cell_index(i, j, k)] = std::clamp(v, 300.0, 3000.0);
      }
  for (const double sx : {0.7, 23.2, 47.5}) {
    TravelTimeCellGraph graph;
    TravelTimeState state;
    ASSERT_TRUE(trace_from(g, graph, state, sx, 19.3, 11.8));
    const uint64_t start = seismic_reference::start_cell(state);
    // The reference starts from the tracer's own start cell and time, so only the spreading from
    // there is compared.
    const std::vector<double> expected =
        seismic_reference::dijkstra_times(graph, state.slowness, start, state.time.data[start]);
    for (uint64_t c = 0; c < expected.size(); ++c) ASSERT_LE(relative(state.time.data[c], expected[c]), 1e-12) << c;
  }
}

}  // namespace

}  // namespace travel_time_heavy_test
