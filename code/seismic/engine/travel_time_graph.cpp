/*
 * Computes first-arrival times from a source to receivers through a grid of cells, and derives
 * slowness corrections from observed times. build_cell_graph prepares the geometry;
 * init_travel_time_state turns vp into slowness and resets the search. trace_first_arrivals then
 * searches from the source cell, reads off receiver times and, in update mode, follows the
 * predecessors back to average a correction factor per cell. Because the search takes a time of -1
 * as not yet reached, the state needs a fresh init before each source. fill_cells_without_rays and
 * smooth_slowness change only the slowness array of the state.
 */
#include "code/seismic/engine/travel_time_graph.h"

#include <cmath>

#include "core/number_format.h"
#include "core/program_log.h"

namespace {

struct Offset {
  int dx, dy, dz;
};

// The neighbour order: x outermost, z innermost, the cell itself left out.
struct OffsetTable {
  Offset o[kTravelTimeLinks];
  // An entry's index here is also its bit in a link mask and its column in half_length, so the
  // order must not change in one place only. Entry 0 is (-1,-1,-1), entry 12 (0,0,-1), entry 13
  // (0,0,1) and entry 25 (1,1,1).
  constexpr OffsetTable() : o{} {
    unsigned n = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz)
          if (dx != 0 || dy != 0 || dz != 0) o[n++] = {dx, dy, dz};
  }
};
constexpr OffsetTable kOffsets;

constexpr uint32_t kAllLinks = (uint32_t{1} << kTravelTimeLinks) - 1;

bool grid_usable(const SeismicGrid& grid) noexcept {
  // Tested first so that the subtractions below cannot wrap. Two nodes per axis make at least one
  // cell, and later code indexes vp without further checks.
  if (grid.nx < 2 || grid.ny < 2 || grid.nz < 2) return false;
  if (grid.cx != grid.nx - 1 || grid.cy != grid.ny - 1 || grid.cz != grid.nz - 1) return false;
  const uint64_t cells = grid.cx * grid.cy * grid.cz;
  // Cell indices of the queue and the predecessors stay far from the sign bit.
  return grid.nodes.rows == grid.nx * grid.ny * grid.nz && grid.nodes.cols >= 3 && grid.vp.count == cells &&
         cells < (uint64_t{1} << 62);
}

uint32_t link_mask(uint64_t i, uint64_t j, uint64_t k, uint64_t cx, uint64_t cy, uint64_t cz) noexcept {
  // Cells off the boundary have every neighbour. The loop below handles the others; the corner
  // cell of a 2 by 2 by 2 grid keeps 7 links.
  if (i > 0 && j > 0 && k > 0 && i + 1 < cx && j + 1 < cy && k + 1 < cz) return kAllLinks;
  uint32_t mask = 0;
  for (unsigned o = 0; o < kTravelTimeLinks; ++o) {
    const Offset& d = kOffsets.o[o];
    const bool in = (d.dx >= 0 || i > 0) && (d.dx <= 0 || i + 1 < cx) && (d.dy >= 0 || j > 0) &&
                    (d.dy <= 0 || j + 1 < cy) && (d.dz >= 0 || k > 0) && (d.dz <= 0 || k + 1 < cz);
    if (in) mask |= uint32_t{1} << o;
  }
  return mask;
}

// Distance in cell indices to a neighbour, signed because it can point back: with cx = 10 and cy =
// 5, (1,-1,1) gives 1 - 10 + 50 = 41. It holds only where the link mask allows the step; elsewhere
// it would land in another row or outside the grid.
int64_t offset_step(const Offset& d, uint64_t cx, uint64_t cy) noexcept {
  return d.dx + d.dy * static_cast<int64_t>(cx) + d.dz * static_cast<int64_t>(cx * cy);
}

// Nearest cell centre by squared distance; the first minimum wins.
uint64_t nearest_cell(const TravelTimeCellGraph& g, double x, double y, double z, double& distance2) noexcept {
  const uint64_t n = g.cell_count();
  uint64_t best = 0;
  double best_d = INFINITY;
  const double* cxs = g.centre_x.data;
  const double* cys = g.centre_y.data;
  const double* czs = g.centre_z.data;
  for (uint64_t c = 0; c < n; ++c) {
    const double dx = cxs[c] - x, dy = cys[c] - y, dz = czs[c] - z;
    const double d = dx * dx + dy * dy + dz * dz;
    if (d < best_d) {
      best_d = d;
      best = c;
    }
  }
  distance2 = best_d;
  return best;
}

void push_queue(TravelTimeState& s, uint64_t cell) noexcept {
  // The queued flag keeps each cell in the ring at most once, and the ring has one entry more than
  // there are cells, so head equal to tail can only mean empty.
  s.queue.data[s.tail] = static_cast<int64_t>(cell);
  s.queued.data[cell] = 1;
  if (++s.tail == s.queue.count) s.tail = 0;
}

// The label-correcting search. A neighbour already reached at a time not
// above the current cell's cannot improve, and neither can a candidate not
// below its time; the sum keeps the order (first half x own slowness + own
// time) + second half x neighbour's slowness.
void search(const TravelTimeCellGraph& g, TravelTimeState& s) noexcept {
  const uint64_t cx = g.cx, cy = g.cy;
  int64_t steps[kTravelTimeLinks];
  for (unsigned o = 0; o < kTravelTimeLinks; ++o) steps[o] = offset_step(kOffsets.o[o], cx, cy);
  double* time = s.time.data;
  const double* slow = s.slowness.data;
  int64_t* pred = s.predecessor.data;
  uint8_t* queued = s.queued.data;
  while (s.head != s.tail) {
    const uint64_t cell = static_cast<uint64_t>(s.queue.data[s.head]);
    s.queue.data[s.head] = -1;
    // Cleared before the neighbours are visited, so that the cell can enter the queue again if a
    // later path reaches it sooner.
    queued[cell] = 0;
    if (++s.head == s.queue.count) s.head = 0;
    const double t = time[cell];
    const double sc = slow[cell];
    const double* half = g.half_length.data + cell * kTravelTimeLinks;
    const uint32_t mask = g.links.data[cell];
    for (unsigned o = 0; o < kTravelTimeLinks; ++o) {
      if ((mask & (uint32_t{1} << o)) == 0) continue;
      const uint64_t m = static_cast<uint64_t>(static_cast<int64_t>(cell) + steps[o]);
      const double tm = time[m];
      const bool reached = tm != -1.0;
      if (reached && t >= tm) continue;
      // Half the way runs in each cell. With half 5, own slowness 0.5, time 1 and neighbour
      // slowness 0.25 the candidate is 2.5 + 1 + 1.25 = 4.75.
      const double candidate = (half[o] * sc + t) + half[o] * slow[m];
      if (reached && candidate >= tm) continue;
      time[m] = candidate;
      pred[m] = static_cast<int64_t>(cell);
      // A cell still waiting needs no second entry, as it will use the new time at its turn.
      // requeues counts cells that had already left the queue and must go round again.
      if (queued[m] == 0) {
        if (reached) ++s.requeues;
        push_queue(s, m);
      }
    }
  }
}

void add_ray(TravelTimeState& s, uint64_t cell, double ratio) noexcept {
  // Predecessors form a tree towards the start cell; the bound only guards
  // against a state that was not built by one search.
  for (uint64_t steps = 0; steps <= s.time.count; ++steps) {
    s.factor.data[cell] += ratio;
    s.ray_count.data[cell] += 1.0;
    // The start cell has predecessor -1, so it receives the ratio too before the walk ends.
    const int64_t p = s.predecessor.data[cell];
    if (p < 0) return;
    cell = static_cast<uint64_t>(p);
  }
}

constexpr double kMaxRatio = 1.1;
constexpr double kMinRatio = 1.0 / 1.1;

// Radius in cells of a smoothing strength m (0 .. 99): m / 10 rounded, 1 .. 10.
int64_t smoothing_radius(uint64_t m) noexcept {
  int64_t r = static_cast<int64_t>(std::round(static_cast<double>(m) / 10.0));
  if (r < 1) r = 1;
  if (r > 10) r = 10;
  return r;
}

}  // namespace

uint64_t TravelTimeCellGraph::memory_bytes() const noexcept {
  return (centre_x.count + centre_y.count + centre_z.count + half_length.count) * sizeof(double) +
         links.count * sizeof(uint32_t);
}

bool build_cell_graph(const SeismicGrid& grid, TravelTimeCellGraph& graph) noexcept {
  if (!grid_usable(grid)) return false;
  const uint64_t cx = grid.cx, cy = grid.cy, cz = grid.cz, n = cx * cy * cz;
  uint64_t halves = 0;
  // Guards the product against overflow, so that c * kTravelTimeLinks stays in range below.
  if (!checked_element_count(n, kTravelTimeLinks, halves)) return false;
  if (!graph.centre_x.resize(n) || !graph.centre_y.resize(n) || !graph.centre_z.resize(n) ||
      !graph.half_length.resize(halves) || !graph.links.resize(n)) {
    return false;
  }
  graph.cx = cx;
  graph.cy = cy;
  graph.cz = cz;
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t c = grid.cell_index(i, j, k);
        grid.cell_centre(i, j, k, graph.centre_x.data[c], graph.centre_y.data[c], graph.centre_z.data[c]);
        graph.links.data[c] = link_mask(i, j, k, cx, cy, cz);
      }
    }
  }
  for (uint64_t c = 0; c < n; ++c) {
    double* half = graph.half_length.data + c * kTravelTimeLinks;
    const uint32_t mask = graph.links.data[c];
    for (unsigned o = 0; o < kTravelTimeLinks; ++o) {
      half[o] = 0.0;
      if ((mask & (uint32_t{1} << o)) == 0) continue;
      const uint64_t m = static_cast<uint64_t>(static_cast<int64_t>(c) + offset_step(kOffsets.o[o], cx, cy));
      const double dx = graph.centre_x.data[m] - graph.centre_x.data[c];
      const double dy = graph.centre_y.data[m] - graph.centre_y.data[c];
      const double dz = graph.centre_z.data[m] - graph.centre_z.data[c];
      half[o] = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0;
    }
  }
  return true;
}

bool init_travel_time_state(const SeismicGrid& grid, TravelTimeState& state) noexcept {
  if (!grid_usable(grid)) return false;
  const uint64_t n = grid.cx * grid.cy * grid.cz;
  for (uint64_t c = 0; c < n; ++c) {
    const double v = grid.vp.data[c];
    // The first test also turns away NaN, zero and negatives. All of vp is checked before the
    // state is touched, so a bad grid leaves it as it was.
    if (v > 0.0 && std::isfinite(v)) continue;
    const uint64_t i = c % grid.cx, j = (c / grid.cx) % grid.cy, k = c / (grid.cx * grid.cy);
    WString line = wstring_from_narrow("Error: Vp is not a positive number in cell i=");
    line = concat_wstring(std::move(line), format_value(static_cast<int64_t>(i + 1), u"", u"I64u"));
    line = concat_wstring(std::move(line), wstring_from_narrow(" j="));
    line = concat_wstring(std::move(line), format_value(static_cast<int64_t>(j + 1), u"", u"I64u"));
    line = concat_wstring(std::move(line), wstring_from_narrow(" k="));
    line = concat_wstring(std::move(line), format_value(static_cast<int64_t>(k + 1), u"", u"I64u"));
    program_log_error(line);
    return false;
  }
  if (!state.slowness.resize(n) || !state.time.resize(n) || !state.predecessor.resize(n) ||
      !state.queue.resize(n + 1) || !state.queued.resize(n) || !state.ray_count.resize(n)) {
    return false;
  }
  // Factors of an earlier trace survive a new init as long as the cell count is unchanged; only a
  // new size resets them to 1.
  if (state.factor.count != n) {
    if (!state.factor.resize(n)) return false;
    state.factor.fill(1.0);
  }
  for (uint64_t c = 0; c < n; ++c) state.slowness.data[c] = 1.0 / grid.vp.data[c];
  state.time.fill(-1.0);
  state.predecessor.fill(-1);
  state.queue.fill(-1);
  state.queued.fill(0);
  state.ray_count.fill(0.0);
  state.head = state.tail = 0;
  state.requeues = 0;
  return true;
}

bool trace_first_arrivals(double sx, double sy, double sz, const DoubleArray& rx, const DoubleArray& ry,
                          const DoubleArray& rz, DoubleArray& times, const DoubleArray& observed,
                          const SeismicSettings& settings, const TravelTimeCellGraph& graph, TravelTimeState& state,
                          double& delay) noexcept {
  const bool update = graph.mode == 1;
  const bool with_delay = update && settings.atinv_usesourcedelay;
  double d2 = 0.0;
  const uint64_t start = nearest_cell(graph, sx, sy, sz, d2);
  // The leg from the source to the cell centre is charged at the start cell's slowness. A delay
  // added here is carried into every time, since all paths grow from this cell.
  state.time.data[start] = std::sqrt(d2) * state.slowness.data[start];
  if (with_delay) state.time.data[start] += delay;
  state.predecessor.data[start] = -1;
  state.head = 0;
  state.tail = 0;
  push_queue(state, start);
  search(graph, state);

  const uint64_t nr = rx.count;
  if (!times.resize(nr)) return true;
  Int64Array cells;
  const bool have_cells = cells.resize(nr);
  for (uint64_t r = 0; r < nr; ++r) {
    const uint64_t c = nearest_cell(graph, rx.data[r], ry.data[r], rz.data[r], d2);
    if (have_cells) cells.data[r] = static_cast<int64_t>(c);
    times.data[r] = std::sqrt(d2) * state.slowness.data[c] + state.time.data[c];
  }
  if (!update || !have_cells) return true;
  // -1 marks a missing observation, and so does an index past the end of a short list.
  const auto observed_at = [&](uint64_t r) { return r < observed.count ? observed.data[r] : -1.0; };
  // Receivers in the source's own cell correct the delay: observed 0.006 against computed 0.005
  // adds 0.001. The values in times keep the old delay.
  if (with_delay) {
    for (uint64_t r = 0; r < nr; ++r) {
      if (static_cast<uint64_t>(cells.data[r]) == start && observed_at(r) != -1.0) {
        delay += observed_at(r) - times.data[r];
      }
    }
  }
  // factor first collects the sum of ratios and becomes their mean in the last loop: ratios 1.1
  // and 0.95 in one cell give 2.05 / 2 = 1.025.
  state.factor.fill(0.0);
  state.ray_count.fill(0.0);
  for (uint64_t r = 0; r < nr; ++r) {
    const double ob = observed_at(r);
    if (ob == -1.0 || times.data[r] == 0.0) continue;
    double ratio = ob / times.data[r];
    if (ratio > kMaxRatio) ratio = kMaxRatio;
    if (ratio < kMinRatio) ratio = kMinRatio;
    add_ray(state, static_cast<uint64_t>(cells.data[r]), ratio);
  }
  for (uint64_t c = 0; c < state.factor.count; ++c) {
    const double n = state.ray_count.data[c];
    // Cells no ray crossed get the neutral 1, which also avoids 0 / 0.
    state.factor.data[c] = n == 0.0 ? 1.0 : state.factor.data[c] / n;
  }
  return true;
}

// Moves the slowness of each cell without rays halfway towards that of the nearest cell with rays
// in a box around it. Cells with rays are never written, and only they serve as donors, so the
// result does not depend on the order in which cells are filled.
void fill_cells_without_rays(const TravelTimeCellGraph& graph, const SeismicGrid& grid, const DoubleArray& counts,
                             TravelTimeState& state, uint64_t smoothing) noexcept {
  const uint64_t m = smoothing < 99 ? smoothing : 99;
  const int64_t r = smoothing_radius(m);
  const int64_t cx = static_cast<int64_t>(grid.cx), cy = static_cast<int64_t>(grid.cy),
                cz = static_cast<int64_t>(grid.cz);
  if (counts.count != static_cast<uint64_t>(cx * cy * cz) || graph.cell_count() != counts.count) return;
  const int64_t layer = cx * cy;
  // Per vertical column, how many cells with rays lie below each level:
  // columns without one inside the window are passed over whole, which
  // leaves the scan order (x offset, then y, then z) of the others as it is.
  DynArray<uint32_t> below;
  const bool have_below = below.resize(static_cast<uint64_t>(layer * (cz + 1)));
  if (have_below) {
    for (int64_t col = 0; col < layer; ++col) {
      below.data[col] = 0;
      for (int64_t e = 0; e < cz; ++e) {
        // Column counts 0, 2, 0, 1 give the running numbers 0, 0, 1, 1, 2; equal numbers at both
        // ends of a window mean no cell with rays lies inside it.
        below.data[col + (e + 1) * layer] = below.data[col + e * layer] + (counts.data[col + e * layer] != 0.0 ? 1 : 0);
      }
    }
  }
  const double* xs = graph.centre_x.data;
  const double* ys = graph.centre_y.data;
  const double* zs = graph.centre_z.data;
  for (int64_t k = 0; k < cz; ++k) {
    const int64_t e0 = k - r < 0 ? 0 : k - r, e1 = k + r >= cz ? cz - 1 : k + r;
    for (int64_t j = 0; j < cy; ++j) {
      for (int64_t i = 0; i < cx; ++i) {
        const int64_t c = i + (j + k * cy) * cx;
        if (counts.data[c] != 0.0) continue;
        int64_t best = -1;
        double best_d = 0.0;
        for (int64_t di = -r; di <= r; ++di) {
          const int64_t a = i + di;
          if (a < 0 || a >= cx) continue;
          for (int64_t dj = -r; dj <= r; ++dj) {
            const int64_t b = j + dj;
            if (b < 0 || b >= cy) continue;
            const int64_t col = a + b * cx;
            if (have_below && below.data[col + (e1 + 1) * layer] == below.data[col + e0 * layer]) continue;
            for (int64_t e = e0; e <= e1; ++e) {
              const int64_t n = col + e * layer;
              if (n == c || counts.data[n] == 0.0) continue;
              const double dx = xs[n] - xs[c], dy = ys[n] - ys[c], dz = zs[n] - zs[c];
              const double d = dx * dx + dy * dy + dz * dz;
              // Strictly nearer only, so among equal distances the first cell in scan order wins,
              // and changing the loop order can change results.
              if (best < 0 || d < best_d) {
                best = n;
                best_d = d;
              }
            }
          }
        }
        if (best >= 0) state.slowness.data[c] = (state.slowness.data[c] + state.slowness.data[best]) / 2.0;
      }
    }
  }
}

bool smooth_slowness(const SeismicGrid& grid, TravelTimeState& state, uint64_t divisor, uint64_t smoothing) noexcept {
  // Divisor 0 means undivided. The division is whole: 50 / 3 gives 16, hence q = 0.16 and radius
  // 2.
  uint64_t m = divisor == 0 ? smoothing : smoothing / divisor;
  if (m > 99) m = 99;
  if (m == 0) return true;
  const double q = static_cast<double>(m) / 100.0;
  const int64_t r = smoothing_radius(m);
  double wx[11], wz[11];
  for (int64_t d = 0; d <= r; ++d) {
    wx[d] = std::pow(q, static_cast<double>(d));
    // Weights fall off faster along z: with m = 50 they go 1, 0.167, 0.028 against 1, 0.5, 0.25
    // along x and y.
    wz[d] = std::pow(q / 3.0, static_cast<double>(d));
  }
  const int64_t n[3] = {static_cast<int64_t>(grid.cx), static_cast<int64_t>(grid.cy), static_cast<int64_t>(grid.cz)};
  const uint64_t cells = grid.cx * grid.cy * grid.cz;
  if (state.slowness.count != cells) return true;
  // The weights are a product of one factor per axis and the window is a box
  // cut by the grid, so sums and weights are smoothed one axis at a time.
  DoubleArray value, weight, next_value, next_weight;
  if (!value.assign(state.slowness) || !weight.resize(cells) || !next_value.resize(cells) ||
      !next_weight.resize(cells)) {
    return false;
  }
  // Weights go through the same passes as the values, so each ends as the sum of weights that fell
  // inside the grid, and a uniform slowness stays uniform up to the edges.
  weight.fill(1.0);
  const int64_t stride[3] = {1, n[0], n[0] * n[1]};
  for (int axis = 0; axis < 3; ++axis) {
    const double* w = axis == 2 ? wz : wx;
    for (uint64_t c = 0; c < cells; ++c) {
      const int64_t pos = (static_cast<int64_t>(c) / stride[axis]) % n[axis];
      double sv = 0.0, sw = 0.0;
      for (int64_t d = -r; d <= r; ++d) {
        if (pos + d < 0 || pos + d >= n[axis]) continue;
        const int64_t o = static_cast<int64_t>(c) + d * stride[axis];
        const double f = w[d < 0 ? -d : d];
        sv += f * value.data[o];
        sw += f * weight.data[o];
      }
      // Written to separate arrays because later cells on this axis still need the values from
      // before this pass.
      next_value.data[c] = sv;
      next_weight.data[c] = sw;
    }
    value.swap(next_value);
    weight.swap(next_weight);
  }
  // The centre weight is 1 on every axis, so the divisor is at least 1.
  for (uint64_t c = 0; c < cells; ++c) state.slowness.data[c] = value.data[c] / weight.data[c];
  return true;
}
