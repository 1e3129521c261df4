/*
 * Runs one search per picked source and, in update mode, turns the ray factors into a corrected Vp
 * grid. In each round the state is set up from the grid, the source's picks are gathered, the
 * search fills times and factors, and the times go back to the table by row number. Slowness is
 * corrected in the state and returns to the grid through limit_vp, so the next round starts from
 * the Vp the previous one left. The pick check has to come first, because pass_sources indexes its
 * flags by source number without testing it.
 */
#include "code/seismic/engine/travel_time_pass.h"

namespace {

double value_at(const DoubleArray& a, uint64_t i) noexcept { return i < a.count ? a.data[i] : 0.0; }

// The distinct sources of the picks in the order of their first pick.
bool pass_sources(const ArrivalTimeTable& t, uint64_t source_count, Int64Array& out) noexcept {
  // One flag per source keeps the first appearance only: picks of sources 4, 2, 4 give the order
  // 4, 2.
  ByteArray seen;
  if (!seen.resize(source_count)) return false;
  seen.fill(0);
  for (uint64_t p = 0; p < t.source.count; ++p) {
    const uint64_t s = static_cast<uint64_t>(t.source.data[p]);
    if (seen.data[s] != 0) continue;
    seen.data[s] = 1;
    if (!out.push_back(static_cast<int64_t>(s))) return false;
  }
  return true;
}

// Receivers and observed times of one source's picks, in pick order.
bool picks_of(const ArrivalTimeTable& t, int64_t source, const SeismicPointSet& receivers, DoubleArray& rx,
              DoubleArray& ry, DoubleArray& rz, DoubleArray& observed, Int64Array& rows) noexcept {
  for (uint64_t p = 0; p < t.source.count; ++p) {
    if (t.source.data[p] != source) continue;
    const uint64_t r = static_cast<uint64_t>(t.receiver.data[p]);
    // The lists grow together, so entry i of each belongs to the same pick; rows keeps its table
    // row for writing the time back.
    if (!rx.push_back(value_at(receivers.x, r)) || !ry.push_back(value_at(receivers.y, r)) ||
        !rz.push_back(value_at(receivers.z, r)) || !observed.push_back(t.time_ex.data[p]) ||
        !rows.push_back(static_cast<int64_t>(p))) {
      return false;
    }
  }
  return true;
}

// Slowness 0.0001 means 10000 m/s and is cut to 5000; a slowness of 0 gives infinity and ends
// there too. The lower bound keeps Vp positive, which the next init_travel_time_state requires.
void limit_vp(SeismicGrid& grid, const TravelTimeState& state) noexcept {
  for (uint64_t c = 0; c < grid.vp.count; ++c) {
    double v = 1.0 / state.slowness.data[c];
    if (v <= kMinPassVp) v = kMinPassVp;
    if (v >= kMaxPassVp) v = kMaxPassVp;
    grid.vp.data[c] = v;
  }
}

}  // namespace

bool picks_name_points(const ArrivalTimeTable& t, const SeismicPointSet& sources,
                       const SeismicPointSet& receivers) noexcept {
  const uint64_t n = t.source.count;
  if (t.receiver.count != n || t.time_ex.count != n || t.time_th.count != n) return false;
  for (uint64_t p = 0; p < n; ++p) {
    const int64_t s = t.source.data[p], r = t.receiver.data[p];
    if (s < 0 || static_cast<uint64_t>(s) >= sources.point_count()) return false;
    if (r < 0 || static_cast<uint64_t>(r) >= receivers.point_count()) return false;
  }
  return true;
}

bool run_travel_time_pass(std::atomic<double>& progress, const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                          const TravelTimeCellGraph& graph, ArrivalTimeTable& table, DoubleArray& delays,
                          uint64_t smoothing) noexcept {
  if (!picks_name_points(table, sources, receivers)) return false;
  if (table.source.count == 0) {
    progress.store(100.0);
    return true;
  }
  Int64Array order;
  if (!pass_sources(table, sources.point_count(), order)) return false;
  // A list the caller already filled is kept, and the search receives each source's entry by
  // reference.
  if (!delays.has_data()) {
    if (!delays.resize(sources.point_count())) return false;
    delays.fill(0.0);
  }
  if (delays.count < sources.point_count()) return false;
  const bool update = graph.mode == 1;
  const uint64_t cells = graph.cell_count();
  DoubleArray sums, counts;
  if (update && (!sums.resize(cells) || !counts.resize(cells))) return false;
  sums.fill(0.0);
  counts.fill(0.0);
  progress.store(0.0);
  const uint64_t n = order.count;
  TravelTimeState state;
  for (uint64_t b = 0; b < n; ++b) {
    progress.store(static_cast<double>(b) * 100.0 / static_cast<double>(n));
    if (!init_travel_time_state(grid, state)) return false;
    const int64_t source = order.data[b];
    const uint64_t s = static_cast<uint64_t>(source);
    DoubleArray rx, ry, rz, observed, times;
    Int64Array rows;
    if (!picks_of(table, source, receivers, rx, ry, rz, observed, rows)) return false;
    trace_first_arrivals(value_at(sources.x, s), value_at(sources.y, s), value_at(sources.z, s), rx, ry, rz, times,
                         observed, settings, graph, state, delays.data[s]);
    // The search returns true in every case, so a missing time shows only in this count.
    if (times.count != rows.count) return false;
    for (uint64_t p = 0; p < rows.count; ++p) table.time_th.data[rows.data[p]] = times.data[p];
    // A forward pass ends its round here and leaves the grid's Vp untouched.
    if (!update) continue;
    const bool last = b + 1 == n;
    // Fast evolution applies each source's factors at once, so the next source is traced through
    // the corrected model. Dividing the smoothing by the source count weakens each round:
    // smoothing 50 with 5 sources gives m = 10, thus q = 0.1 and R = 1.
    if (settings.atinv_usefastevolution) {
      for (uint64_t c = 0; c < cells; ++c) state.slowness.data[c] *= state.factor.data[c];
      if (!smooth_slowness(grid, state, n, smoothing)) return false;
      for (uint64_t c = 0; c < cells; ++c) {
        if (state.factor.data[c] != 1.0) counts.data[c] += 1.0;
      }
    } else {
      // Otherwise the factors are collected and applied once, after the last source. Factors 1.2
      // and 0.9 average to 1.05, and slowness 0.001 becomes 0.00105; a factor of exactly 1.0 is
      // left out, so it does not pull the mean towards 1.
      for (uint64_t c = 0; c < cells; ++c) {
        if (state.factor.data[c] == 1.0) continue;
        sums.data[c] += state.factor.data[c];
        counts.data[c] += 1.0;
      }
      if (last) {
        for (uint64_t c = 0; c < cells; ++c) {
          // A cell without a collected factor keeps its slowness, and 0 / 0 is avoided.
          const double mean = counts.data[c] == 0.0 ? 1.0 : sums.data[c] / counts.data[c];
          state.slowness.data[c] *= mean;
        }
      }
    }
    if (last) {
      // Filling comes before the full-strength smoothing, so the smoothing already averages over
      // the filled values.
      fill_cells_without_rays(graph, grid, counts, state, smoothing);
      if (!smooth_slowness(grid, state, 1, smoothing)) return false;
    }
    limit_vp(grid, state);
  }
  progress.store(100.0);
  return true;
}

bool run_travel_time_forward(std::atomic<double>& progress, const SeismicSettings& settings,
                             const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                             ArrivalTimeTable& table) noexcept {
  TravelTimeCellGraph graph;
  if (!build_cell_graph(grid, graph)) return false;
  // Mode 0 never reaches the code that reads smoothing, hence the 0 passed below; the delays start
  // at zero and are dropped on return.
  graph.mode = 0;
  DoubleArray delays;
  return run_travel_time_pass(progress, settings, sources, receivers, grid, graph, table, delays, 0);
}
