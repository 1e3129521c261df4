/*
 * Reorders each cable's electrodes into a short path, then turns whole cables end for end to bring
 * their starting electrodes nearer to one another. Distances are measured in the workspace table,
 * the new order is written into the cable copy, and two index maps record what moved. Both
 * searches are descents that take the first single change which shortens the total, so they stop
 * at a local minimum. Rows built on the reordered copy are afterwards carried back to workspace
 * indices through those same maps, which must therefore stay unchanged in between.
 */
#include "ert/sequence/cable_path.h"

#include <cmath>
#include <utility>

#include "core/report.h"

namespace {

double distance_between(const ElectrodeTable& t, uint64_t i, uint64_t j) noexcept {
  const double dx = t.x.data[i] - t.x.data[j];
  const double dy = t.y.data[i] - t.y.data[j];
  const double dz = t.z.data[i] - t.z.data[j];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Every column of electrode j of src into position i of dst, the id aside.
void copy_electrode_except_id(ElectrodeTable& dst, uint64_t i, const ElectrodeTable& src, uint64_t j) noexcept {
  // The flip in optimise_cable_paths swaps this same set of columns; a column added here must be
  // added there too, or a turned cable would mix the data of two electrodes.
  dst.x.data[i] = src.x.data[j];
  dst.y.data[i] = src.y.data[j];
  dst.z.data[i] = src.z.data[j];
  dst.terrain_elevation.data[i] = src.terrain_elevation.data[j];
  dst.tx.data[i] = src.tx.data[j];
  dst.rx.data[i] = src.rx.data[j];
  dst.remote.data[i] = src.remote.data[j];
  dst.borehole.data[i] = src.borehole.data[j];
  dst.cable_index.data[i] = src.cable_index.data[j];
  dst.skip.data[i] = src.skip.data[j];
  dst.roll.data[i] = src.roll.data[j];
}

// Position s after exchanging positions a and b.
uint64_t exchanged(uint64_t s, uint64_t a, uint64_t b) noexcept {
  if (s == a) return b;
  if (s == b) return a;
  return s;
}

double path_length(const Matrix& d, const UInt64Array& order, uint64_t a, uint64_t b) noexcept {
  uint64_t p = 0, q = 0;
  return open_path_length(d, order.data, order.count, a, b, p, q);
}

// Pair-exchange descent on order, then its rotation so that the path starts
// where the longest step of the tour ends.
void shorten_path(const Matrix& d, UInt64Array& order, UInt64Array& rotated) noexcept {
  const uint64_t n = order.count;
  double current = path_length(d, order, 0, 0);
  bool improved = true;
  // Each accepted exchange restarts the scan from the first pair. Only a strictly shorter path is
  // accepted, so the loop ends. One trial walks all n steps, so a full scan costs about n cubed.
  // If a distance is NaN, the comparison is false and no exchange is taken.
  while (improved) {
    improved = false;
    for (uint64_t a = 0; a < n && !improved; ++a) {
      for (uint64_t b = 0; b < n && !improved; ++b) {
        if (b == a) continue;
        const double trial = path_length(d, order, a, b);
        if (current > trial) {
          std::swap(order.data[a], order.data[b]);
          current = path_length(d, order, 0, 0);
          improved = true;
        }
      }
    }
  }
  uint64_t p = 0, q = 0;
  open_path_length(d, order.data, n, 0, 0, p, q);
  // With n = 4 and the longest step going from position 1 to 2, q is 2 and the positions are read
  // as 2, 3, 0, 1. The longest step then closes the tour and is no longer walked.
  for (uint64_t k = 0; k < n; ++k) rotated.data[k] = order.data[(q + k) % n];
}

}  // namespace

double open_path_length(const Matrix& distances, const uint64_t* order, uint64_t n, uint64_t a, uint64_t b,
                        uint64_t& p, uint64_t& q) noexcept {
  p = 0;
  q = 0;
  // The exchange is only looked up through exchanged(), never written, so trials need no undo.
  // Electrodes at 0, 10 and 1 on a line give steps 10, 9 and 1: sum 20, longest 10, result 10 with
  // p = 0 and q = 1.
  double sum = 0;
  double longest = 0;
  for (uint64_t s = 0; s < n; ++s) {
    const uint64_t t = s + 1 == n ? 0 : s + 1;
    const double step = distances.at(order[exchanged(s, a, b)], order[exchanged(t, a, b)]);
    sum += step;
    if (step > longest) {
      longest = step;
      p = exchanged(s, a, b);
      q = exchanged(t, a, b);
    }
  }
  return sum - longest;
}

double cable_end_cost(const MatrixArray& ends, const ByteArray& has_ends, const ByteArray& flips,
                      int64_t trial) noexcept {
  const uint64_t nc = has_ends.count;
  double cost = 0;
  for (uint64_t i = 0; i < nc; ++i) {
    if (has_ends.data[i] == 0) continue;
    // The flag is inverted only when i is the trial cable, so flips stays untouched until the
    // caller accepts the change.
    const bool fi = (flips.data[i] != 0) != (trial >= 0 && static_cast<uint64_t>(trial) == i);
    for (uint64_t j = 0; j < nc; ++j) {
      if (j == i || has_ends.data[j] == 0) continue;
      const bool fj = (flips.data[j] != 0) != (trial >= 0 && static_cast<uint64_t>(trial) == j);
      // Cable i flipped and j not gives element 1, the distance from the last electrode of i to
      // the first of j. This must match the end_i and end_j decoding used to fill ends.
      const uint64_t element = (fi ? 1 : 0) + 2 * (fj ? 1 : 0);
      cost += ends.data[element].at(i, j);
    }
  }
  return cost;
}

bool optimise_cable_paths(ProgressNode& node, ElectrodeTable& cables, const ElectrodeTable& workspace,
                          UInt64Array& path_map, UInt64Array& flip_map) noexcept {
  const uint64_t count = workspace.count;
  if (cables.count != count) return fail_quietly(node);
  const uint64_t nc = workspace.cable_names.count;
  UInt64Array run_start, run_length;
  if (!path_map.resize(count) || !flip_map.resize(count) || !run_start.resize(nc) || !run_length.resize(nc)) {
    return fail_with_memory_error(node);
  }
  // Starting from the identity lets positions that belong to no cable translate to themselves.
  for (uint64_t s = 0; s < count; ++s) {
    path_map.data[s] = s;
    flip_map.data[s] = s;
  }
  // The copy is sorted by cable, so a cable's run starts after the
  // electrodes of all lower cable indices (compared unsigned).
  for (uint64_t s = 0; s < count; ++s) {
    const uint64_t c = static_cast<uint64_t>(workspace.cable_index.data[s]);
    if (c < nc) ++run_length.data[c];
  }
  // Run lengths 3, 0, 2 give starts 0, 3, 3; an empty cable shares its start with the next one.
  for (uint64_t c = 1; c < nc; ++c) run_start.data[c] = run_start.data[c - 1] + run_length.data[c - 1];

  for (uint64_t c = 0; c < nc; ++c) {
    const uint64_t n = run_length.data[c];
    const uint64_t off = run_start.data[c];
    if (n == 0) continue;
    Matrix d;
    UInt64Array order, rotated;
    // A failure here leaves the cables already handled in their new order, so the copy must not be
    // used after false.
    if (!d.resize(n, n) || !order.resize(n) || !rotated.resize(n)) return fail_with_memory_error(node);
    for (uint64_t i = 0; i < n; ++i) {
      // The run offsets index the workspace directly, so its electrodes must themselves lie
      // grouped by ascending cable index.
      for (uint64_t j = 0; j < n; ++j) d.at(i, j) = distance_between(workspace, off + i, off + j);
      order.data[i] = i;
    }
    shorten_path(d, order, rotated);
    for (uint64_t k = 0; k < n; ++k) {
      const uint64_t source = off + rotated.data[k];
      // Reading from the workspace rather than from cables keeps every source intact while the run
      // is being overwritten.
      copy_electrode_except_id(cables, off + k, workspace, source);
      cables.electrode_id.data[off + k] = static_cast<int64_t>(k);
      path_map.data[off + k] = source;
    }
  }

  // Orientation: cable ends are the first and last positions of each run.
  MatrixArray ends;
  ByteArray has_ends, flips;
  if (!ends.resize(4) || !has_ends.resize(nc) || !flips.resize(nc)) {
    free_record_matrix(ends);
    return fail_with_memory_error(node);
  }
  for (uint64_t e = 0; e < 4; ++e) {
    if (nc > 0 && !ends.data[e].resize(nc, nc)) {
      free_record_matrix(ends);
      return fail_with_memory_error(node);
    }
  }
  for (uint64_t c = 0; c < nc; ++c) has_ends.data[c] = run_length.data[c] > 0 ? 1 : 0;
  for (uint64_t e = 0; e < 4; ++e) {
    const uint64_t end_i = e % 2, end_j = e / 2;
    for (uint64_t i = 0; i < nc; ++i) {
      for (uint64_t j = 0; j < nc; ++j) {
        double v = 0;
        // An empty run has no last electrode, and run_length - 1 would wrap around. Its entries
        // stay 0 and cable_end_cost skips them.
        if (has_ends.data[i] != 0 && has_ends.data[j] != 0) {
          const uint64_t pi = run_start.data[i] + (end_i == 0 ? 0 : run_length.data[i] - 1);
          const uint64_t pj = run_start.data[j] + (end_j == 0 ? 0 : run_length.data[j] - 1);
          // Measured in cables, not the workspace, because the ends are those of the new path
          // order. No run is turned until the search is over, so these distances hold throughout
          // it.
          v = distance_between(cables, pi, pj);
        }
        ends.data[e].at(i, j) = v;
      }
    }
  }
  double current = cable_end_cost(ends, has_ends, flips, -1);
  bool improved = true;
  // Flips one cable at a time and starts again from cable 0 after each gain; the strict comparison
  // keeps equal costs from flipping back and forth.
  while (improved) {
    improved = false;
    for (uint64_t b = 0; b < nc && !improved; ++b) {
      if (current > cable_end_cost(ends, has_ends, flips, static_cast<int64_t>(b))) {
        flips.data[b] = flips.data[b] != 0 ? 0 : 1;
        current = cable_end_cost(ends, has_ends, flips, -1);
        improved = true;
      }
    }
  }
  free_record_matrix(ends);

  for (uint64_t c = 0; c < nc; ++c) {
    if (flips.data[c] == 0) continue;
    const uint64_t off = run_start.data[c];
    const uint64_t n = run_length.data[c];
    // Swap the run end for end; the ids stay with their positions.
    for (uint64_t k = 0; k < n / 2; ++k) {
      const uint64_t lo = off + k, hi = off + n - 1 - k;
      std::swap(cables.x.data[lo], cables.x.data[hi]);
      std::swap(cables.y.data[lo], cables.y.data[hi]);
      std::swap(cables.z.data[lo], cables.z.data[hi]);
      std::swap(cables.terrain_elevation.data[lo], cables.terrain_elevation.data[hi]);
      std::swap(cables.tx.data[lo], cables.tx.data[hi]);
      std::swap(cables.rx.data[lo], cables.rx.data[hi]);
      std::swap(cables.remote.data[lo], cables.remote.data[hi]);
      std::swap(cables.borehole.data[lo], cables.borehole.data[hi]);
      std::swap(cables.cable_index.data[lo], cables.cable_index.data[hi]);
      std::swap(cables.skip.data[lo], cables.skip.data[hi]);
      std::swap(cables.roll.data[lo], cables.roll.data[hi]);
    }
    // A run of 4 at offset 3 maps position 3 to 6 and position 4 to 5.
    for (uint64_t k = 0; k < n; ++k) flip_map.data[off + k] = off + n - 1 - k;
  }
  return true;
}

void translate_cable_rows(QuadrupoleTable& table, const UInt64Array& path_map, const UInt64Array& flip_map) noexcept {
  const uint64_t cells = table.electrodes.rows * table.electrodes.cols;
  for (uint64_t k = 0; k < cells; ++k) {
    const int64_t s = table.electrodes.data[k];
    if (s < 0 || static_cast<uint64_t>(s) >= flip_map.count) continue;
    // The flip is undone first because it was applied last. With path_map 2, 0, 1 and flip_map 2,
    // 1, 0, position 0 goes to 2 and then to workspace index 1. The table is rewritten in place,
    // so rows already translated must not pass through again.
    const uint64_t before_flip = flip_map.data[s];
    if (before_flip >= path_map.count) continue;
    table.electrodes.data[k] = static_cast<int64_t>(path_map.data[before_flip]);
  }
}
