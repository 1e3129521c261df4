#pragma once
// A textbook binary-heap Dijkstra over the cell graph of a seismic grid: the
// reference the engine's label-correcting search is checked and measured
// against (tests and the travel-time benchmark). It derives every link from
// the cell numbering and the centres, independently of the engine's tables.
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "code/seismic/engine/travel_time_graph.h"

namespace seismic_reference {

inline double relative_difference(double a, double b) {
  return b == 0.0 ? std::fabs(a) : std::fabs(a - b) / std::fabs(b);
}

// Times at every cell from start (at start_time), links costing half their
// length times each cell's slowness.
inline std::vector<double> dijkstra_times(const TravelTimeCellGraph& g, const DoubleArray& slowness, uint64_t start,
                                          double start_time) {
  const int64_t cx = static_cast<int64_t>(g.cx), cy = static_cast<int64_t>(g.cy), cz = static_cast<int64_t>(g.cz);
  std::vector<double> time(g.cell_count(), INFINITY);
  using Entry = std::pair<double, uint64_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  time[start] = start_time;
  heap.push({start_time, start});
  while (!heap.empty()) {
    const auto [t, c] = heap.top();
    heap.pop();
    if (t > time[c]) continue;
    const int64_t i = static_cast<int64_t>(c) % cx, j = (static_cast<int64_t>(c) / cx) % cy,
                  k = static_cast<int64_t>(c) / (cx * cy);
    for (int64_t di = -1; di <= 1; ++di)
      for (int64_t dj = -1; dj <= 1; ++dj)
        for (int64_t dk = -1; dk <= 1; ++dk) {
          const int64_t a = i + di, b = j + dj, e = k + dk;
          if ((di == 0 && dj == 0 && dk == 0) || a < 0 || b < 0 || e < 0 || a >= cx || b >= cy || e >= cz) continue;
          const uint64_t m = static_cast<uint64_t>(a + (b + e * cy) * cx);
          const double dx = g.centre_x.data[m] - g.centre_x.data[c], dy = g.centre_y.data[m] - g.centre_y.data[c],
                       dz = g.centre_z.data[m] - g.centre_z.data[c];
          const double half = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0;
          const double candidate = t + half * slowness.data[c] + half * slowness.data[m];
          if (candidate < time[m]) {
            time[m] = candidate;
            heap.push({candidate, m});
          }
        }
  }
  return time;
}

// The start cell of a finished search: the one cell without a predecessor
// that has a time.
inline uint64_t start_cell(const TravelTimeState& s) {
  for (uint64_t c = 0; c < s.predecessor.count; ++c) {
    if (s.predecessor.data[c] == -1 && s.time.data[c] != -1.0) return c;
  }
  return 0;
}

}  // namespace seismic_reference
