// First-arrival travel times on a 100 x 100 x 50 cell grid (1 m cells), a
// homogeneous model and a strongly heterogeneous one (four layers, a fast
// and a slow box, Vp 300 .. 3000 m/s), 48 sources with 96 receivers each:
// seconds per source of the engine's label-correcting search and of a
// textbook binary-heap Dijkstra on the same graph in the same run, the
// re-queues per cell, the graph's memory, the largest time difference
// between the two, the largest over-estimate against straight-line times
// on the homogeneous grid, and one update-mode pass (smoothing 100, the
// first inversion stage) from a uniform start against the heterogeneous
// picks.
//
//   bench_seismic_travel_times          tiny smoke size (CI)
//   bench_seismic_travel_times --full   the size above
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/full_size_flag.h"
#include "code/seismic/engine/travel_time_graph.h"
#include "code/seismic/engine/travel_time_pass.h"
#include "core/random_normal.h"
#include "tests/code/seismic/engine/travel_time_reference.h"

namespace {

struct Size {
  uint64_t cx, cy, cz;
  uint64_t source_rows, source_cols;      // sources on the top, rows x columns
  uint64_t receiver_rows, receiver_cols;  // receivers on the top, shared by every source
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Cubic 1 m cells, top at z = 0, k growing downward.
void build_grid(SeismicGrid& g, const Size& s) {
  g.allocate(s.cx + 1, s.cy + 1, s.cz + 1, s.cx, s.cy, s.cz);
  for (uint64_t k = 0; k <= s.cz; ++k)
    for (uint64_t j = 0; j <= s.cy; ++j)
      for (uint64_t i = 0; i <= s.cx; ++i) {
        const uint64_t n = g.node_index(i, j, k);
        g.nodes.at(n, 0) = static_cast<double>(i);
        g.nodes.at(n, 1) = static_cast<double>(j);
        g.nodes.at(n, 2) = -static_cast<double>(k);
      }
  for (uint64_t k = 0; k < s.cz; ++k)
    for (uint64_t j = 0; j < s.cy; ++j)
      for (uint64_t i = 0; i < s.cx; ++i)
        for (unsigned t = 0; t < 8; ++t)
          g.cells.at(g.cell_index(i, j, k), t) =
              static_cast<double>(g.node_index(i + (t & 1u), j + ((t >> 1) & 1u), k + ((t >> 2) & 1u)));
}

void heterogeneous_model(SeismicGrid& g) {
  seed_random_integer(11);
  const double layers[4] = {300, 800, 1500, 2500};
  for (uint64_t k = 0; k < g.cz; ++k)
    for (uint64_t j = 0; j < g.cy; ++j)
      for (uint64_t i = 0; i < g.cx; ++i) {
        double v = layers[std::min<uint64_t>(3, 4 * k / g.cz)];
        if (i > g.cx / 5 && i < 2 * g.cx / 5 && j > g.cy / 4 && j < 3 * g.cy / 4 && k > g.cz / 5 &&
            k < 3 * g.cz / 5) {
          v = 3000;
        }
        if (i > 3 * g.cx / 5 && i < 4 * g.cx / 5 && j > g.cy / 3 && j < 2 * g.cy / 3 && k < g.cz / 2) v = 300;
        v *= 1.0 + 0.05 * (static_cast<double>(random_integer() % 2001) / 1000.0 - 1.0);
        g.vp.data[g.cell_index(i, j, k)] = std::clamp(v, 300.0, 3000.0);
      }
}

// Points at the centres of top cells spread over rows x cols.
void top_points(SeismicPointSet& set, const Size& s, uint64_t rows, uint64_t cols) {
  for (uint64_t a = 0; a < rows; ++a)
    for (uint64_t b = 0; b < cols; ++b) {
      set.x.push_back(std::floor((static_cast<double>(b) + 0.5) * static_cast<double>(s.cx) / cols) + 0.5);
      set.y.push_back(std::floor((static_cast<double>(a) + 0.5) * static_cast<double>(s.cy) / rows) + 0.5);
      set.z.push_back(-0.5);
    }
  set.count = set.x.count;
}

struct ModelFigures {
  double search_seconds = 0, dijkstra_seconds = 0;
  double requeues = 0;
  double largest_relative = 0, largest_absolute = 0;
  double largest_over_estimate = 0;
};

ModelFigures run_model(const SeismicGrid& g, const TravelTimeCellGraph& graph, const SeismicPointSet& src,
                       const SeismicPointSet& rec, bool homogeneous, std::vector<std::vector<double>>* picks) {
  ModelFigures f;
  TravelTimeState state;
  DoubleArray times, none;
  for (uint64_t s = 0; s < src.count; ++s) {
    init_travel_time_state(g, state);
    double delay = 0;
    auto t0 = std::chrono::steady_clock::now();
    trace_first_arrivals(src.x.data[s], src.y.data[s], src.z.data[s], rec.x, rec.y, rec.z, times, none,
                         SeismicSettings(), graph, state, delay);
    f.search_seconds += seconds_since(t0);
    f.requeues += static_cast<double>(state.requeues);
    if (picks != nullptr) picks->push_back(std::vector<double>(times.data, times.data + times.count));
    const uint64_t start = seismic_reference::start_cell(state);
    t0 = std::chrono::steady_clock::now();
    const std::vector<double> reference =
        seismic_reference::dijkstra_times(graph, state.slowness, start, state.time.data[start]);
    f.dijkstra_seconds += seconds_since(t0);
    for (uint64_t c = 0; c < reference.size(); ++c) {
      const double t = state.time.data[c];
      f.largest_relative = std::max(f.largest_relative, seismic_reference::relative_difference(t, reference[c]));
      f.largest_absolute = std::max(f.largest_absolute, std::fabs(t - reference[c]));
      if (!homogeneous || c == start) continue;
      const double dx = graph.centre_x.data[c] - graph.centre_x.data[start];
      const double dy = graph.centre_y.data[c] - graph.centre_y.data[start];
      const double dz = graph.centre_z.data[c] - graph.centre_z.data[start];
      const double straight = std::sqrt(dx * dx + dy * dy + dz * dz) * state.slowness.data[c];
      f.largest_over_estimate = std::max(f.largest_over_estimate, t / straight - 1.0);
    }
  }
  const double n = static_cast<double>(src.count);
  f.search_seconds /= n;
  f.dijkstra_seconds /= n;
  f.requeues /= n * static_cast<double>(graph.cell_count());
  return f;
}

void print_model(const char* name, const ModelFigures& f, bool homogeneous) {
  std::printf("%s model:\n", name);
  std::printf("  search        %.4f s per source\n", f.search_seconds);
  std::printf("  Dijkstra      %.4f s per source (%.2f x the search)\n", f.dijkstra_seconds,
              f.dijkstra_seconds / f.search_seconds);
  std::printf("  re-queues     %.3f per cell per source\n", f.requeues);
  std::printf("  largest difference to Dijkstra: %.3g relative, %.3g s\n", f.largest_relative, f.largest_absolute);
  if (homogeneous) {
    std::printf("  largest over-estimate against straight lines: %.3f %%\n", 100 * f.largest_over_estimate);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const Size size = full ? Size{100, 100, 50, 6, 8, 8, 12} : Size{12, 10, 6, 2, 2, 2, 4};
  SeismicGrid grid;
  build_grid(grid, size);
  SeismicPointSet sources, receivers;
  top_points(sources, size, size.source_rows, size.source_cols);
  top_points(receivers, size, size.receiver_rows, size.receiver_cols);
  const uint64_t cells = size.cx * size.cy * size.cz;
  std::printf("grid %llu x %llu x %llu cells (%llu), %llu sources x %llu receivers\n",
              static_cast<unsigned long long>(size.cx), static_cast<unsigned long long>(size.cy),
              static_cast<unsigned long long>(size.cz), static_cast<unsigned long long>(cells),
              static_cast<unsigned long long>(sources.count), static_cast<unsigned long long>(receivers.count));

  grid.vp.fill(1000.0);
  TravelTimeCellGraph graph;
  auto t0 = std::chrono::steady_clock::now();
  if (!build_cell_graph(grid, graph)) {
    std::printf("the graph could not be built\n");
    return 1;
  }
  const double build_seconds = seconds_since(t0);
  // The table layout of centres plus four cells x 26 tables of doubles
  // (neighbours, distance, first and second half).
  const double table_layout = static_cast<double>(cells) * (3 + 4 * kTravelTimeLinks) * sizeof(double);
  std::printf("graph: built in %.3f s, %.1f MB (a neighbour-table layout: %.1f MB)\n", build_seconds,
              static_cast<double>(graph.memory_bytes()) / 1e6, table_layout / 1e6);

  print_model("homogeneous", run_model(grid, graph, sources, receivers, true, nullptr), true);
  heterogeneous_model(grid);
  std::vector<std::vector<double>> picks;
  print_model("heterogeneous", run_model(grid, graph, sources, receivers, false, &picks), false);

  // One update-mode pass from a uniform start against the heterogeneous times.
  ArrivalTimeTable table;
  for (uint64_t s = 0; s < sources.count; ++s)
    for (uint64_t r = 0; r < receivers.count; ++r) {
      table.source.push_back(static_cast<int64_t>(s));
      table.receiver.push_back(static_cast<int64_t>(r));
      table.time_ex.push_back(picks[s][r]);
      table.time_th.push_back(-1);
    }
  grid.vp.fill(1000.0);
  graph.mode = 1;
  DoubleArray delays;
  std::atomic<double> progress{0};
  t0 = std::chrono::steady_clock::now();
  const bool ok =
      run_travel_time_pass(progress, SeismicSettings(), sources, receivers, grid, graph, table, delays, 100);
  std::printf("update-mode pass (smoothing 100): %.3f s%s\n", seconds_since(t0), ok ? "" : " (failed)");
  return ok ? 0 : 1;
}
