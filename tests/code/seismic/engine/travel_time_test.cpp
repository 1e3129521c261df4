// First-arrival travel times through the cell graph of a seismic grid, and
// the update-mode pass that corrects the grid's Vp along the rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "code/seismic/engine/travel_time_graph.h"
#include "code/seismic/engine/travel_time_pass.h"
#include "core/random_normal.h"
#include "seismic_test_support.h"
#include "travel_time_reference.h"

namespace travel_time_test {

namespace {

using seismic_test::LogRecorder;

// Traces first arrivals through small grids and compares the results with answers worked out
// another way: closed formulas, the reference Dijkstra, and plain loops that repeat the smoothing
// and filling rules cell by cell. Most forward and ray tests go through trace(), which builds the
// graph, fills the state from the grid's Vp and runs the search, so a test has to finish changing
// the grid before that call. The update tests use mode 1, where observed times turn into
// correction factors, or call the smoothing, filling and pass functions directly on a fresh state.
void regular_grid(SeismicGrid& g, uint64_t cx, uint64_t cy, uint64_t cz, double hx, double hy, double hz,
                  double vp) {
  ASSERT_TRUE(seismic_test::regular_grid(g, cx, cy, cz, hx, hy, hz, vp));
}

// Keeps the graph, state and receiver times of one run together so that a test can inspect them
// afterwards. The delay goes both ways: a test may set it before trace(), and the search can leave
// a new value in it.
struct Traced {
  TravelTimeCellGraph graph;
  TravelTimeState state;
  DoubleArray times;
  double delay = 0.0;
};

// Builds the graph and state from the grid, copies the receiver vectors into the engine's arrays
// and runs one search. The return type is void because the fatal ASSERT macros need it; when one
// fails it leaves this helper, not the calling test. The defaults give a forward run without
// receivers.
void trace(const SeismicGrid& g, Traced& t, double sx, double sy, double sz, std::vector<double> rx = {},
           std::vector<double> ry = {}, std::vector<double> rz = {}, std::vector<double> observed = {},
           uint8_t mode = 0, const SeismicSettings& settings = SeismicSettings()) {
  ASSERT_TRUE(build_cell_graph(g, t.graph));
  // The search takes no mode argument of its own; it gets the mode through the graph, so this has
  // to be set before the call below.
  t.graph.mode = mode;
  ASSERT_TRUE(init_travel_time_state(g, t.state));
  DoubleArray x, y, z, ob;
  for (double v : rx) x.push_back(v);
  for (double v : ry) y.push_back(v);
  for (double v : rz) z.push_back(v);
  for (double v : observed) ob.push_back(v);
  EXPECT_TRUE(trace_first_arrivals(sx, sy, sz, x, y, z, t.times, ob, settings, t.graph, t.state, t.delay));
}

// The graph distance of a displacement of a >= b >= c cells of side h.
double graph_distance(int64_t di, int64_t dj, int64_t dk, double h) {
  int64_t d[3] = {std::abs(di), std::abs(dj), std::abs(dk)};
  // Ascending order puts the smallest offset in d[0]. The shortest path takes c body diagonals,
  // then b - c face diagonals, then a - b axis steps. For offsets (3, 1, 2) that is 1.732 + 1.414
  // + 1 = 4.146 cells, against 3.742 in a straight line.
  std::sort(d, d + 3);
  const double c = static_cast<double>(d[0]), b = static_cast<double>(d[1]), a = static_cast<double>(d[2]);
  return (c * std::sqrt(3.0) + (b - c) * std::sqrt(2.0) + (a - b)) * h;
}

// True where the path through the graph is itself a straight line, so that the graph time must
// equal the straight time. The zero offset counts too.
bool along_stencil(int64_t di, int64_t dj, int64_t dk) {
  int64_t d[3] = {std::abs(di), std::abs(dj), std::abs(dk)};
  std::sort(d, d + 3);
  // Axes (0, 0, a), face diagonals (0, a, a), body diagonals (a, a, a).
  return (d[0] == 0 && d[1] == 0) || (d[0] == 0 && d[1] == d[2]) || (d[0] == d[1] && d[1] == d[2]);
}

using seismic_reference::relative_difference;

// The second argument is the expected value. Where it is zero, as at a source on its cell's
// centre, the result is the absolute value of the first, so the tolerance still works there.
double relative(double a, double b) { return relative_difference(a, b); }

// ---- exactness on a homogeneous grid

TEST(TravelTimes, HomogeneousGridGivesTheClosedFormOfThe26NeighbourGraph) {
  const uint64_t n = 15;
  const double h = 2.0, vp = 800.0;
  SeismicGrid g;
  regular_grid(g, n, n, n, h, h, h, vp);
  Traced t;
  // Cell 7 is the middle one of 15, so the offsets run from -7 to 7 on each axis, and the source
  // on its centre starts with time zero.
  const int64_t s = 7;
  trace(g, t, (s + 0.5) * h, (s + 0.5) * h, (s + 0.5) * h);
  double worst_over = 0.0;
  for (int64_t k = 0; k < static_cast<int64_t>(n); ++k)
    for (int64_t j = 0; j < static_cast<int64_t>(n); ++j)
      for (int64_t i = 0; i < static_cast<int64_t>(n); ++i) {
        const double time = t.state.time.data[g.cell_index(i, j, k)];
        const int64_t di = i - s, dj = j - s, dk = k - s;
        ASSERT_LE(relative(time, graph_distance(di, dj, dk, h) / vp), 1e-12) << i << " " << j << " " << k;
        const double straight = std::sqrt(static_cast<double>(di * di + dj * dj + dk * dk)) * h / vp;
        if (along_stencil(di, dj, dk)) {
          ASSERT_LE(relative(time, straight), 1e-12) << i << " " << j << " " << k;
        } else {
          // Off the stencil directions the path has to bend, so its time must be strictly longer
          // than the straight one.
          ASSERT_GT(time, straight);
          worst_over = std::max(worst_over, time / straight - 1.0);
        }
      }
  // The ratio of graph to straight length peaks at sqrt(1 + (sqrt(2) - 1)^2 + (sqrt(3) -
  // sqrt(2))^2) = 1.128, so 0.13 bounds it from above. The lower bound shows that the loop did
  // reach directions with a clear detour.
  EXPECT_LE(worst_over, 0.13);
  EXPECT_GT(worst_over, 0.05);
  RecordProperty("largest_over_estimate_percent", std::to_string(100.0 * worst_over));
}

TEST(TravelTimes, NonCubicCellsGiveStraightTimesAlongTheAxes) {
  SeismicGrid g;
  const double hx = 1.0, hy = 2.5, hz = 0.5, vp = 300.0;
  regular_grid(g, 9, 7, 11, hx, hy, hz, vp);
  Traced t;
  // The source is the centre of cell (4, 3, 5), the middle of the grid, so the three loops below
  // reach both ends of their axis. Three sides of different length expose a mix-up of axes: three
  // cells along y take 7.5 / 300 = 0.025.
  trace(g, t, 4.5 * hx, 3.5 * hy, 5.5 * hz);
  for (int64_t d = -4; d <= 4; ++d) {
    EXPECT_LE(relative(t.state.time.data[g.cell_index(4 + d, 3, 5)], std::fabs(d) * hx / vp), 1e-12) << d;
  }
  for (int64_t d = -3; d <= 3; ++d) {
    EXPECT_LE(relative(t.state.time.data[g.cell_index(4, 3 + d, 5)], std::fabs(d) * hy / vp), 1e-12) << d;
  }
  for (int64_t d = -5; d <= 5; ++d) {
    EXPECT_LE(relative(t.state.time.data[g.cell_index(4, 3, 5 + d)], std::fabs(d) * hz / vp), 1e-12) << d;
  }
}

TEST(TravelTimes, ReceiversAddTheirOwnDistanceToTheNearestCentre) {
  SeismicGrid g;
  const double vp = 400.0;
  regular_grid(g, 6, 6, 6, 1, 1, 1, vp);
  Traced t;
  // Source off its cell's centre; one receiver in the source cell, one elsewhere.
  trace(g, t, 2.3, 2.5, 2.5, {2.6, 4.7}, {2.4, 1.2}, {2.5, 0.9});
  // The source lies 0.2 from the centre of cell (2, 2, 2), and the search starts there with the
  // time for that distance.
  const double start = 0.2 / vp;
  EXPECT_LE(relative(t.state.time.data[g.cell_index(2, 2, 2)], start), 1e-12);
  ASSERT_EQ(t.times.count, 2u);
  // Even inside the source cell the path goes through the centre: 0.2 + 0.141 = 0.341, not the
  // direct 0.316 between source and receiver.
  EXPECT_LE(relative(t.times.data[0], std::sqrt(0.01 + 0.01) / vp + start), 1e-12);
  // The second receiver lies in cell (4, 1, 0) with centre (4.5, 1.5, 0.5), hence the offsets 0.2,
  // 0.3 and 0.4.
  const double own = std::sqrt(0.2 * 0.2 + 0.3 * 0.3 + 0.4 * 0.4) / vp;
  EXPECT_LE(relative(t.times.data[1], own + t.state.time.data[g.cell_index(4, 1, 0)]), 1e-12);
}

TEST(TravelTimes, OneCellGridEndsWithTheSourceCellAlone) {
  SeismicGrid g;
  regular_grid(g, 1, 1, 1, 2, 2, 2, 500);
  Traced t;
  // Source and receiver sit on opposite faces, each 1 from the centre of the 2 x 2 x 2 cell, so
  // the receiver's time is twice the cell's.
  trace(g, t, 0.0, 1.0, 1.0, {2.0}, {1.0}, {1.0});
  EXPECT_DOUBLE_EQ(t.state.time.data[0], 1.0 / 500);
  EXPECT_DOUBLE_EQ(t.times.data[0], 2.0 / 500);
  // With no neighbour to go to, the search still has to run until nothing is pending.
  EXPECT_EQ(t.state.head, t.state.tail);
}

// ---- against a textbook Dijkstra

TEST(TravelTimes, HeterogeneousGridMatchesATextbookDijkstra) {
  SeismicGrid g;
  regular_grid(g, 12, 10, 8, 1.5, 1.0, 0.75, 1);
  seed_random_integer(17);
  // The velocities go in before trace(), which derives the slowness from them. The remainder is at
  // most 2700, so Vp does not exceed 3000.
  for (uint64_t c = 0; c < g.vp.count; ++c) g.vp.data[c] = 300.0 + static_cast<double>(random_integer() % 2701);
  // A bent grid: the node columns follow a slope and a bump.
  for (uint64_t n = 0; n < g.nodes.rows; ++n) {
    const double x = g.nodes.at(n, 0), y = g.nodes.at(n, 1);
    // The shift depends on x and y alone, so the nodes of one column move together and the layers
    // cannot cross.
    g.nodes.at(n, 2) += 0.05 * x + 0.3 * std::sin(y);
  }
  Traced t;
  trace(g, t, 3.1, 4.2, 2.0);
  // The reference starts from the same cell with the same time, graph and slowness, so a
  // difference can come from the search alone and not from how the source was placed.
  const uint64_t start = seismic_reference::start_cell(t.state);
  const std::vector<double> expected =
      seismic_reference::dijkstra_times(t.graph, t.state.slowness, start, t.state.time.data[start]);
  for (uint64_t c = 0; c < expected.size(); ++c) {
    ASSERT_LE(relative(t.state.time.data[c], expected[c]), 1e-12) << c;
  }
}

// ---- refusals

TEST(TravelTimes, ForwardRunRefusesBadVelocitiesAndPicksOutsideThePointSets) {
  auto project = [](SeismicGrid& g, SeismicPointSet& src, SeismicPointSet& rec, ArrivalTimeTable& table) {
    regular_grid(g, 3, 3, 3, 1, 1, 1, 500);
    for (double x : {0.5, 2.5}) {
      src.x.push_back(x);
      src.y.push_back(0.5);
      src.z.push_back(0.5);
      rec.x.push_back(x);
      rec.y.push_back(2.5);
      rec.z.push_back(2.5);
    }
    // The count is a field of its own beside the coordinate arrays, so filling the arrays by hand
    // means setting it as well.
    src.count = rec.count = 2;
    for (int64_t p = 0; p < 2; ++p) {
      table.source.push_back(p);
      // The picks cross over: source 0 with receiver 1 and source 1 with receiver 0. Both span two
      // cells on all three axes, mirror images of each other, which is why the two times are
      // expected to be equal.
      table.receiver.push_back(1 - p);
      table.time_ex.push_back(-1);
      table.time_th.push_back(-1);
    }
  };
  {  // -1 picks still get a calculated time
    SeismicGrid g;
    SeismicPointSet src, rec;
    ArrivalTimeTable table;
    project(g, src, rec, table);
    std::atomic<double> progress{-1};
    ASSERT_TRUE(run_travel_time_forward(progress, SeismicSettings(), src, rec, g, table));
    EXPECT_EQ(progress.load(), 100.0);
    EXPECT_GT(table.time_th.data[0], 0.0);
    EXPECT_DOUBLE_EQ(table.time_th.data[0], table.time_th.data[1]);
  }
  struct Case {
    const char* name;
    double vp;          // written into cell 5
    int64_t receiver;   // of the second pick
    std::vector<std::string> log;
  };
  // Cell 5 of the 3 x 3 x 3 grid has the zero-based indices (2, 1, 0), and the message counts from
  // one: i=3 j=2 k=1. Receiver 2 is one past the last of two. Picks outside the point sets are
  // refused without a message.
  const std::vector<Case> cases = {
      {"unset velocity", -1, 0, {"ERR: Error: Vp is not a positive number in cell i=3 j=2 k=1"}},
      {"not a number", NAN, 0, {"ERR: Error: Vp is not a positive number in cell i=3 j=2 k=1"}},
      {"infinite", INFINITY, 0, {"ERR: Error: Vp is not a positive number in cell i=3 j=2 k=1"}},
      {"receiver outside", 500, 2, {}},
      {"negative receiver", 500, -1, {}},
  };
  for (const Case& c : cases) {
    SeismicGrid g;
    SeismicPointSet src, rec;
    ArrivalTimeTable table;
    project(g, src, rec, table);
    g.vp.data[5] = c.vp;
    table.receiver.data[1] = c.receiver;
    std::atomic<double> progress{-1};
    LogRecorder log;
    EXPECT_FALSE(run_travel_time_forward(progress, SeismicSettings(), src, rec, g, table)) << c.name;
    EXPECT_EQ(log.taken(), c.log) << c.name;
    // The first pick is valid in the receiver cases, yet it keeps its -1 too: a refused run leaves
    // the table as it was.
    EXPECT_EQ(table.time_th.data[0], -1.0) << c.name;
    EXPECT_EQ(table.time_th.data[1], -1.0) << c.name;
  }
}

// ---- update mode

TEST(TravelTimeUpdate, LateReceiverGivesItsRayTheLimitedFactor) {
  SeismicGrid g;
  regular_grid(g, 7, 3, 3, 1, 1, 1, 500);
  Traced t;
  trace(g, t, 0.5, 1.5, 1.5, {6.5}, {1.5}, {1.5}, {});
  // Six cells of length 1 at 500 give 0.012. The observed times below are multiples of this, so
  // the misfit ratio is known exactly.
  const double calculated = t.times.data[0];
  Traced u;
  trace(g, u, 0.5, 1.5, 1.5, {6.5}, {1.5}, {1.5}, {1.2 * calculated}, 1);
  for (uint64_t i = 0; i < 7; ++i) {
    // The ratio of 1.2 is cut to 1.1. The ray covers the whole middle row, both end cells
    // included, while the row beside it keeps the neutral 1.0.
    EXPECT_DOUBLE_EQ(u.state.factor.data[g.cell_index(i, 1, 1)], 1.1) << i;
    EXPECT_EQ(u.state.factor.data[g.cell_index(i, 0, 1)], 1.0) << i;
  }
  Traced early;
  trace(g, early, 0.5, 1.5, 1.5, {6.5}, {1.5}, {1.5}, {0.5 * calculated}, 1);
  // A ratio of 0.5 is cut to 1 / 1.1, the reciprocal of the upper limit.
  EXPECT_DOUBLE_EQ(early.state.factor.data[g.cell_index(3, 1, 1)], 1.0 / 1.1);
  Traced unset;
  trace(g, unset, 0.5, 1.5, 1.5, {6.5}, {1.5}, {1.5}, {-1}, 1);
  // An observed time of -1 means no pick, so the ray leaves the factor alone.
  EXPECT_EQ(unset.state.factor.data[g.cell_index(3, 1, 1)], 1.0);
}

TEST(TravelTimeUpdate, SourceDelayTakesTheMisfitOfReceiversInTheStartCell) {
  SeismicGrid g;
  regular_grid(g, 4, 4, 4, 1, 1, 1, 500);
  SeismicSettings s;
  s.atinv_usesourcedelay = true;
  Traced t;
  t.delay = 0.001;
  // The first two receivers lie in the start cell, but the second has no pick. The third is picked
  // with a large misfit in another cell, so it would show in the delay if it were counted.
  trace(g, t, 1.5, 1.5, 1.5, {1.5, 1.6, 3.5}, {1.5, 1.5, 3.5}, {1.5, 1.5, 3.5}, {0.004, -1, 0.02}, 1, s);
  EXPECT_DOUBLE_EQ(t.state.time.data[g.cell_index(1, 1, 1)], 0.001);
  EXPECT_DOUBLE_EQ(t.times.data[0], 0.001);
  // The misfit 0.004 - 0.001 is added to the old delay, which gives 0.004.
  EXPECT_DOUBLE_EQ(t.delay, 0.001 + (0.004 - 0.001));
}

// The weighted mean over the +-R cube, written out cell by cell.
std::vector<double> smoothed_by_hand(const SeismicGrid& g, const DoubleArray& s, uint64_t m) {
  const double q = static_cast<double>(m) / 100.0;
  // The radius is a tenth of the percentage, rounded and held within 1 to 10: 30 gives 3, 99 gives
  // 10 and 5 gives 1.
  const int64_t r = std::clamp<int64_t>(static_cast<int64_t>(std::round(m / 10.0)), 1, 10);
  const int64_t cx = g.cx, cy = g.cy, cz = g.cz;
  std::vector<double> out(s.count);
  for (int64_t k = 0; k < cz; ++k)
    for (int64_t j = 0; j < cy; ++j)
      for (int64_t i = 0; i < cx; ++i) {
        double sv = 0, sw = 0;
        for (int64_t di = -r; di <= r; ++di)
          for (int64_t dj = -r; dj <= r; ++dj)
            for (int64_t dk = -r; dk <= r; ++dk) {
              const int64_t a = i + di, b = j + dj, e = k + dk;
              if (a < 0 || b < 0 || e < 0 || a >= cx || b >= cy || e >= cz) continue;
              // A vertical step weighs a third of a horizontal one: at q = 0.3 the neighbour
              // beside a cell counts 0.3 and the one above it 0.1.
              const double w = std::pow(q, std::abs(di)) * std::pow(q, std::abs(dj)) * std::pow(q / 3, std::abs(dk));
              sv += w * s.data[a + (b + e * cy) * cx];
              sw += w;
            }
        // Dividing by the weights actually used keeps a uniform field uniform at the grid's edges,
        // where part of the cube is cut off. Writing to a separate array keeps smoothed values out
        // of later sums.
        out[i + (j + k * cy) * cx] = sv / sw;
      }
  return out;
}

TEST(TravelTimeUpdate, SmoothingRadiusWeightsAndDivisor) {
  SeismicGrid g;
  regular_grid(g, 9, 8, 7, 1, 1, 1, 500);
  seed_random_integer(5);
  for (uint64_t c = 0; c < g.vp.count; ++c) g.vp.data[c] = 300.0 + random_integer() % 2000;
  struct Case {
    uint64_t divisor, smoothing, m;
  };
  // The m column is smoothing / divisor capped at 99: 60 / 2 = 30, 250 becomes 99 and 15 / 3 = 5.
  for (const Case& c : std::vector<Case>{{1, 30, 30}, {2, 60, 30}, {1, 250, 99}, {3, 15, 5}}) {
    TravelTimeState st;
    ASSERT_TRUE(init_travel_time_state(g, st));
    // This must come before smooth_slowness, which overwrites the slowness it reads.
    const std::vector<double> expected = smoothed_by_hand(g, st.slowness, c.m);
    ASSERT_TRUE(smooth_slowness(g, st, c.divisor, c.smoothing));
    for (uint64_t i = 0; i < expected.size(); ++i) {
      ASSERT_LE(relative(st.slowness.data[i], expected[i]), 1e-12) << c.smoothing << "/" << c.divisor << " " << i;
    }
  }
  TravelTimeState st;
  ASSERT_TRUE(init_travel_time_state(g, st));
  DoubleArray before;
  before.assign(st.slowness);
  ASSERT_TRUE(smooth_slowness(g, st, 1, 0));
  ASSERT_TRUE(smooth_slowness(g, st, 4, 3));  // 3 / 4 = 0
  for (uint64_t i = 0; i < before.count; ++i) ASSERT_EQ(st.slowness.data[i], before.data[i]);
}

TEST(TravelTimeUpdate, CellsWithoutRaysMeetTheirNearestRayCell) {
  SeismicGrid g;
  regular_grid(g, 30, 1, 1, 1, 1, 1, 500);
  TravelTimeCellGraph graph;
  ASSERT_TRUE(build_cell_graph(g, graph));
  TravelTimeState st;
  ASSERT_TRUE(init_travel_time_state(g, st));
  DoubleArray counts;
  counts.resize(30);
  counts.fill(0);
  // The two ray cells have different counts, and the tie at cell 12 still goes to cell 10 with the
  // smaller one, so a count marks a cell but does not weight it.
  counts.data[10] = 1;
  counts.data[14] = 2;
  st.slowness.data[10] = 0.004;
  st.slowness.data[14] = 0.001;
  fill_cells_without_rays(graph, g, counts, st, 30);  // R = 3
  EXPECT_DOUBLE_EQ(st.slowness.data[12], (0.002 + 0.004) / 2);  // tie: the first in scan order
  EXPECT_DOUBLE_EQ(st.slowness.data[13], (0.002 + 0.001) / 2);
  // Three cells away is still within the radius, the farthest that is.
  EXPECT_DOUBLE_EQ(st.slowness.data[7], (0.002 + 0.004) / 2);
  EXPECT_EQ(st.slowness.data[6], 0.002);  // 4 cells away
  EXPECT_EQ(st.slowness.data[10], 0.004);
}

// The nearest cell with rays in the +-R cube, scanned x offset outermost.
std::vector<double> filled_by_hand(const TravelTimeCellGraph& g, const DoubleArray& counts, const DoubleArray& s,
                                   int64_t r) {
  const int64_t cx = g.cx, cy = g.cy, cz = g.cz;
  // Starting from a copy lets cells with rays, and cells with none in reach, keep their own value.
  std::vector<double> out(s.data, s.data + s.count);
  for (int64_t k = 0; k < cz; ++k)
    for (int64_t j = 0; j < cy; ++j)
      for (int64_t i = 0; i < cx; ++i) {
        const int64_t c = i + (j + k * cy) * cx;
        if (counts.data[c] != 0) continue;
        int64_t best = -1;
        double best_d = 0;
        for (int64_t di = -r; di <= r; ++di)
          for (int64_t dj = -r; dj <= r; ++dj)
            for (int64_t dk = -r; dk <= r; ++dk) {
              const int64_t a = i + di, b = j + dj, e = k + dk;
              if (a < 0 || b < 0 || e < 0 || a >= cx || b >= cy || e >= cz) continue;
              const int64_t n = a + (b + e * cy) * cx;
              if (n == c || counts.data[n] == 0) continue;
              const double dx = g.centre_x.data[n] - g.centre_x.data[c], dy = g.centre_y.data[n] - g.centre_y.data[c],
                           dz = g.centre_z.data[n] - g.centre_z.data[c];
              const double d = dx * dx + dy * dy + dz * dz;
              // The strict comparison keeps the first of several equally near cells, so the loop
              // order above is part of the expected result.
              if (best < 0 || d < best_d) best = n, best_d = d;
            }
        // Both values come from the input and not from out, so a cell filled earlier does not feed
        // its neighbours.
        if (best >= 0) out[c] = (s.data[c] + s.data[best]) / 2.0;
      }
  return out;
}

TEST(TravelTimeUpdate, CellsWithoutRaysMatchTheFullCubeScan) {
  SeismicGrid g;
  regular_grid(g, 14, 12, 9, 1, 1, 1, 500);
  seed_random_integer(23);
  for (uint64_t c = 0; c < g.vp.count; ++c) g.vp.data[c] = 300.0 + random_integer() % 2000;
  TravelTimeCellGraph graph;
  ASSERT_TRUE(build_cell_graph(g, graph));
  DoubleArray counts;
  ASSERT_TRUE(counts.resize(g.vp.count));
  for (uint64_t c = 0; c < counts.count; ++c) counts.data[c] = random_integer() % 23 == 0 ? 1.0 : 0.0;
  for (uint64_t smoothing : {0u, 30u, 55u, 100u}) {
    TravelTimeState st;
    ASSERT_TRUE(init_travel_time_state(g, st));
    const double tens = static_cast<double>(std::min<uint64_t>(smoothing, 99)) / 10.0;
    // Smoothing 0 still fills with a radius of 1. 55 gives 5.5, rounded to 6, and 100 is first
    // capped at 99, which gives 10.
    const int64_t r = std::clamp<int64_t>(static_cast<int64_t>(std::round(tens)), 1, 10);
    const std::vector<double> expected = filled_by_hand(graph, counts, st.slowness, r);
    fill_cells_without_rays(graph, g, counts, st, smoothing);
    for (uint64_t c = 0; c < expected.size(); ++c) {
      // Exact equality is fair here, since the result is a plain mean of two stored values and
      // picks out the very cell chosen.
      ASSERT_EQ(st.slowness.data[c], expected[c]) << smoothing << " " << c;
    }
  }
}

TEST(TravelTimeUpdate, PassKeepsVpWithinItsLimits) {
  SeismicGrid g;
  regular_grid(g, 4, 4, 4, 1, 1, 1, 500);
  for (uint64_t c = 0; c < g.vp.count; ++c) g.vp.data[c] = c % 2 == 0 ? 50.0 : 9000.0;
  SeismicPointSet src, rec;
  src.x.push_back(0.5), src.y.push_back(0.5), src.z.push_back(0.5), src.count = 1;
  rec.x.push_back(3.5), rec.y.push_back(3.5), rec.z.push_back(3.5), rec.count = 1;
  ArrivalTimeTable table;
  table.source.push_back(0), table.receiver.push_back(0), table.time_ex.push_back(-1), table.time_th.push_back(-1);
  TravelTimeCellGraph graph;
  ASSERT_TRUE(build_cell_graph(g, graph));
  graph.mode = 1;
  DoubleArray delays;
  std::atomic<double> progress{0};
  ASSERT_TRUE(run_travel_time_pass(progress, SeismicSettings(), src, rec, g, graph, table, delays, 0));
  // The single pick has no observed time, so no ray corrects the grid and the limits alone show:
  // 50 is raised to 100 and 9000 lowered to 5000.
  for (uint64_t c = 0; c < g.vp.count; ++c) EXPECT_EQ(g.vp.data[c], c % 2 == 0 ? 100.0 : 5000.0) << c;
  EXPECT_GT(table.time_th.data[0], 0.0);
  // The pass starts with an empty list and leaves one delay for the one source, zero here.
  ASSERT_EQ(delays.count, 1u);
  EXPECT_EQ(delays.data[0], 0.0);
}

}  // namespace

}  // namespace travel_time_test
