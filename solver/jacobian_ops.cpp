#include "solver/jacobian_ops.h"

#include <cstring>

#include "core/alloc.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "core/report.h"
#include "solver/fe_discretisation.h"
#include "solver/stiffness_assembly.h"
#include "solver/task_results.h"
#include "solver/task_runner.h"

namespace {

constexpr int kCorners = 8;
// Source positions (lanes) that one product task handles together: they
// share one walk over the cells (transposed product) or one read of each
// receiver field (product). One lane per kPositionsPerLane positions with
// entries, at most kMaxLanes: the count depends on the survey only, never
// on the thread count, so the order of every sum is fixed.
constexpr uint64_t kMaxLanes = 4;
constexpr uint64_t kPositionsPerLane = 8;

// A pattern's 26 coefficients (a, b), a <= b, in stored order; an
// off-diagonal one stands for [a][b] and [b][a].
struct CellPattern {
  int a[kCellCoefficients] = {}, b[kCellCoefficients] = {};
};

// Entries of one position grouped into runs of one receiver (the source
// table is sorted by receiver within a position).
struct EntryRuns {
  Int64Array position_first;  // positions + 1: first run of each position
  Int64Array receiver;        // per run
  Int64Array begin, end;      // per run: its entries
  Int64Array group;           // per entry
};

// What every task reads; nothing here is written while tasks run.
struct JacobianShared {
  GridView grid;
  uint64_t nodes = 0, cells = 0, positions = 0, groups = 0;
  const double* coefficients = nullptr;  // 26 x cells
  const double* potentials = nullptr;    // nodes x positions
  const double* factor = nullptr;        // per entry
  const double* model = nullptr;         // per cell
  CellPattern pattern[2];
  EntryRuns runs;

  const double* u(uint64_t p) const { return potentials + p * nodes; }
  uint64_t first_run(uint64_t p) const { return static_cast<uint64_t>(runs.position_first.data[p]); }
  uint64_t last_run(uint64_t p) const { return static_cast<uint64_t>(runs.position_first.data[p + 1]); }
  bool has_entries(uint64_t p) const { return first_run(p) != last_run(p); }
  uint64_t run_receiver(uint64_t run) const { return static_cast<uint64_t>(runs.receiver.data[run]); }
  uint64_t run_begin(uint64_t run) const { return static_cast<uint64_t>(runs.begin.data[run]); }
  uint64_t run_end(uint64_t run) const { return static_cast<uint64_t>(runs.end.data[run]); }
  uint64_t group_of(uint64_t e) const { return static_cast<uint64_t>(runs.group.data[e]); }
};

enum class Bind { Ok, Bad, Memory };

bool index_below(double v, uint64_t n) { return v >= 0.0 && v < static_cast<double>(n); }

void cell_patterns(CellPattern out[2]) {
  for (int pi = 0; pi < 2; ++pi)
    for (int j = 0; j < kCellCoefficients; ++j) {
      out[pi].a[j] = kCoefficientPairs[pi][j][0];
      out[pi].b[j] = kCoefficientPairs[pi][j][1];
    }
}

// The runs of equal receivers of every position, in entry order.
bool build_runs(const double* start, const double* count, const double* receiver, const double* group,
                uint64_t positions, uint64_t entries, EntryRuns& r) {
  auto entries_of = [&](uint64_t p, uint64_t& first, uint64_t& last) {
    first = count[p] == 0.0 ? 0 : static_cast<uint64_t>(start[p]);
    last = count[p] == 0.0 ? 0 : first + static_cast<uint64_t>(count[p]);
  };
  uint64_t runs = 0;
  for (uint64_t p = 0; p < positions; ++p) {
    uint64_t first = 0, last = 0;
    entries_of(p, first, last);
    for (uint64_t e = first; e < last; ++e) runs += (e == first || receiver[e] != receiver[e - 1]) ? 1 : 0;
  }
  if (!r.position_first.resize(positions + 1) ||
      (runs != 0 && (!r.receiver.resize(runs) || !r.begin.resize(runs) || !r.end.resize(runs))) ||
      (entries != 0 && !r.group.resize(entries)))
    return false;
  uint64_t n = 0;
  for (uint64_t p = 0; p < positions; ++p) {
    r.position_first.data[p] = static_cast<int64_t>(n);
    uint64_t first = 0, last = 0;
    entries_of(p, first, last);
    for (uint64_t e = first; e < last; ++e) {
      if (e == first || receiver[e] != receiver[e - 1]) {
        r.receiver.data[n] = static_cast<int64_t>(receiver[e]);
        r.begin.data[n++] = static_cast<int64_t>(e);
      }
      r.end.data[n - 1] = static_cast<int64_t>(e + 1);
    }
  }
  r.position_first.data[positions] = static_cast<int64_t>(n);
  for (uint64_t e = 0; e < entries; ++e) r.group.data[e] = static_cast<int64_t>(group[e]);
  return true;
}

// Binds the records and checks that they belong to one forward run that
// kept every potential: anything else would read outside the arrays.
Bind bind_inputs(const MeshModel& mesh, const ElectrodeTable& electrodes, const ForwardWorkRecord& work,
                 const DoubleArray& model, JacobianShared& s) {
  s.grid = grid_view(mesh);
  const GridView& g = s.grid;
  if (g.nx < 4 || g.ny < 4 || g.nz < 4) return Bind::Bad;
  s.nodes = g.node_count();
  s.cells = g.cell_count();
  s.positions = electrodes.count;
  s.groups = work.group_count;
  if (model.count != s.cells || mesh.cells.rows != s.cells || mesh.cells.cols != kCorners ||
      mesh.node_parity.count < s.nodes)
    return Bind::Bad;
  const Matrix& coefficients = work.cell_coefficients;
  if (coefficients.rows != kCellCoefficients || coefficients.cols < s.cells || !coefficients.has_data())
    return Bind::Bad;
  s.coefficients = coefficients.data;
  s.model = model.data;
  cell_patterns(s.pattern);
  const Matrix& potentials = work.node_potentials;
  if (s.positions != 0 &&
      (work.skip_flag != 0 || potentials.rows != s.nodes || potentials.cols < s.positions || !potentials.has_data()))
    return Bind::Bad;
  s.potentials = potentials.data;
  const SolverWorkArrays& t = work.source_table;
  const uint64_t entries = s.positions == 0 ? 0 : t.entry_count;
  if (t.position_start.count < s.positions || t.position_count.count < s.positions ||
      t.entry_receiver.count < entries || t.entry_group.count < entries || work.entry_factor.count < entries)
    return Bind::Bad;
  const double *start = t.position_start.data, *count = t.position_count.data;
  const double *receiver = t.entry_receiver.data, *group = t.entry_group.data;
  for (uint64_t p = 0; p < s.positions; ++p) {
    if (count[p] == 0.0) continue;
    if (!(start[p] >= 0.0 && count[p] > 0.0 && start[p] + count[p] <= static_cast<double>(entries)))
      return Bind::Bad;
    const uint64_t first = static_cast<uint64_t>(start[p]), last = first + static_cast<uint64_t>(count[p]);
    for (uint64_t e = first; e < last; ++e)
      if (!index_below(receiver[e], s.positions) || !index_below(group[e], s.groups)) return Bind::Bad;
  }
  s.factor = work.entry_factor.data;
  return build_runs(start, count, receiver, group, s.positions, entries, s.runs) ? Bind::Ok : Bind::Memory;
}

// The cell's pattern, coefficients and corner nodes.
struct CellCorners {
  const CellPattern* pattern;
  const double* k;  // the cell's 26 coefficients
  uint64_t node[kCorners];
};

CellCorners cell_corners(const JacobianShared& s, uint64_t cell) {
  CellCorners c;
  for (int k = 0; k < kCorners; ++k) c.node[k] = static_cast<uint64_t>(s.grid.corner(cell, k));
  c.pattern = &s.pattern[s.grid.parity[c.node[0]] ? 0 : 1];
  c.k = s.coefficients + cell * kCellCoefficients;
  return c;
}

// b_l = A u_l over the w nodes of one row from node n0, for L lanes in one
// read of the matrix (slot 0 the diagonal), into out[l * w + i]; each
// lane's sums take the steps of system_product.
template <int L>
void lane_products_row(const GridView& g, const uint64_t* off, const double* system, const double* const* u,
                       uint64_t n0, uint64_t w, double* out) {
  for (uint64_t i = 0; i < w; ++i) {
    const uint64_t n = n0 + i;
    const double* a = system + kStencilSlots * n;
    double acc[L];
    for (int l = 0; l < L; ++l) acc[l] = a[0] * u[l][n];
    const int last = g.parity[n] ? 9 : 3;
    for (int sl = 1; sl <= last; ++sl)
      for (int l = 0; l < L; ++l) acc[l] += a[sl] * u[l][n + off[sl]];
    for (int sl = 1; sl <= last; ++sl) {
      const double c = system[sl + kStencilSlots * (n - off[sl])];
      for (int l = 0; l < L; ++l) acc[l] += c * u[l][n - off[sl]];
    }
    for (int l = 0; l < L; ++l) out[static_cast<uint64_t>(l) * w + i] = acc[l];
  }
}

void lane_products_row(const GridView& g, const uint64_t* off, const double* system, const double* const* u,
                       int lanes, uint64_t n0, uint64_t w, double* out) {
  switch (lanes) {
    case 1: return lane_products_row<1>(g, off, system, u, n0, w, out);
    case 2: return lane_products_row<2>(g, off, system, u, n0, w, out);
    case 3: return lane_products_row<3>(g, off, system, u, n0, w, out);
    default: return lane_products_row<4>(g, off, system, u, n0, w, out);
  }
}

// Four partial sums of a . b over w values (value i into sum i mod 4).
void add_partial_dot(const double* a, const double* b, uint64_t w, double* sums) {
  double s0 = sums[0], s1 = sums[1], s2 = sums[2], s3 = sums[3];
  uint64_t i = 0;
  for (; i + 4 <= w; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  double* tail[3] = {&s0, &s1, &s2};
  for (int t = 0; i < w; ++i, ++t) *tail[t] += a[i] * b[i];
  sums[0] = s0, sums[1] = s1, sums[2] = s2, sums[3] = s3;
}

// A task's start: refused when its node is aborted, else counters cleared.
bool begin_task(ProgressNode* node) {
  if (node->aborted.load()) return false;
  reset_progress(*node);
  return true;
}

// Zeroed scratch blocks of one task, freed on every return.
struct Scratch {
  double* v[2 * kMaxLanes + 2] = {};
  ~Scratch() {
    for (double*& p : v) free_array(p);
  }
  // Block i of n doubles, zeroed unless the task writes it before reading;
  // false (with the memory error printed) when short.
  bool take(int i, uint64_t n, bool zeroed = true) {
    n = n == 0 ? 1 : n;
    if ((v[i] = zeroed ? alloc_array<double>(n) : alloc_array_uninit<double>(n)) != nullptr) return true;
    report_memory_error();
    return false;
  }
};

// The positions that head at least one entry, in increasing order, cut
// into consecutive lanes of tasks.
struct Lanes {
  Int64Array active;
  uint64_t per_task = 1, tasks = 0;
  uint64_t lanes_of(uint64_t t) const {
    const uint64_t first = t * per_task;
    return active.count - first < per_task ? active.count - first : per_task;
  }
  uint64_t position(uint64_t t, uint64_t l) const { return static_cast<uint64_t>(active.data[t * per_task + l]); }
};

bool plan_lanes(const JacobianShared& s, Lanes& out) {
  uint64_t n = 0;
  for (uint64_t p = 0; p < s.positions; ++p) n += s.has_entries(p) ? 1 : 0;
  if (!out.active.resize(n) && n != 0) return false;
  n = 0;
  for (uint64_t p = 0; p < s.positions; ++p)
    if (s.has_entries(p)) out.active.data[n++] = static_cast<int64_t>(p);
  const uint64_t wanted = n / kPositionsPerLane;
  out.per_task = wanted < 1 ? 1 : wanted > kMaxLanes ? kMaxLanes : wanted;
  out.tasks = (n + out.per_task - 1) / out.per_task;
  return true;
}

// ---- J p ----

struct ProductTask {
  const JacobianShared* s = nullptr;
  const double* system = nullptr;  // sum_c t_c K_c, unscaled
  uint64_t lanes = 0;
  uint64_t position[kMaxLanes] = {};
  double* result = nullptr;  // per group, the lanes' sums in lane order
};

bool product_task(void* data, ProgressNode* node) {
  const ProductTask& t = *static_cast<const ProductTask*>(data);
  const JacobianShared& s = *t.s;
  const GridView& g = s.grid;
  if (!begin_task(node)) return false;
  const int lanes = static_cast<int>(t.lanes);
  // The lanes' runs grouped by receiver, receivers in order of first
  // appearance: each receiver field is read once per task.
  uint64_t pairs = 0;
  for (int l = 0; l < lanes; ++l) pairs += s.last_run(t.position[l]) - s.first_run(t.position[l]);
  // pair_of: the place of each lane run (lanes in order, runs in order)
  // among the runs sorted by receiver.
  Int64Array receiver, receiver_first, pair_of, pair_lane, slot;
  DoubleArray sums;
  if (pairs == 0) return complete_progress(*node);
  if (!receiver.resize(pairs) || !receiver_first.resize(pairs + 1) || !pair_of.resize(pairs) ||
      !pair_lane.resize(pairs) || !slot.resize(s.positions) || !sums.resize(4 * pairs)) {
    report_memory_error();
    return false;
  }
  slot.fill(-1);
  uint64_t receivers = 0;
  for (int l = 0; l < lanes; ++l)
    for (uint64_t run = s.first_run(t.position[l]); run < s.last_run(t.position[l]); ++run) {
      const uint64_t r = s.run_receiver(run);
      if (slot.data[r] < 0) {
        slot.data[r] = static_cast<int64_t>(receivers);
        receiver.data[receivers++] = static_cast<int64_t>(r);
      }
    }
  // Counting sort of the runs by their receiver's place.
  for (uint64_t i = 0; i <= receivers; ++i) receiver_first.data[i] = 0;
  for (int l = 0; l < lanes; ++l)
    for (uint64_t run = s.first_run(t.position[l]); run < s.last_run(t.position[l]); ++run)
      ++receiver_first.data[slot.data[s.run_receiver(run)] + 1];
  for (uint64_t i = 0; i < receivers; ++i) receiver_first.data[i + 1] += receiver_first.data[i];
  {
    Int64Array fill;
    if (!fill.assign(receiver_first)) {
      report_memory_error();
      return false;
    }
    uint64_t q = 0;
    for (int l = 0; l < lanes; ++l)
      for (uint64_t run = s.first_run(t.position[l]); run < s.last_run(t.position[l]); ++run, ++q) {
        const int64_t at = fill.data[slot.data[s.run_receiver(run)]]++;
        pair_of.data[q] = at;
        pair_lane.data[at] = l;
      }
  }
  sums.fill(0.0);
  const uint64_t w = g.nx - 2;
  Scratch scratch;
  if (!scratch.take(0, w * static_cast<uint64_t>(lanes))) return false;
  double* b = scratch.v[0];
  const double* u[kMaxLanes];
  for (int l = 0; l < lanes; ++l) u[l] = s.u(t.position[l]);
  const StencilOffsets off(g.nx, g.ny);
  for (uint64_t k = 1; k + 1 < g.nz; ++k) {
    if (node->aborted.load()) return false;
    for (uint64_t j = 1; j + 1 < g.ny; ++j) {
      const uint64_t n0 = 1 + (j + k * g.ny) * g.nx;
      lane_products_row(g, off.off, t.system, u, lanes, n0, w, b);
      for (uint64_t i = 0; i < receivers; ++i) {
        const double* ur = s.u(static_cast<uint64_t>(receiver.data[i])) + n0;
        const uint64_t last = static_cast<uint64_t>(receiver_first.data[i + 1]);
        for (uint64_t q = static_cast<uint64_t>(receiver_first.data[i]); q < last; ++q)
          add_partial_dot(ur, b + static_cast<uint64_t>(pair_lane.data[q]) * w, w, sums.data + 4 * q);
      }
    }
  }
  // Back in entry order: lane by lane, run by run.
  uint64_t q = 0;
  for (int l = 0; l < lanes; ++l)
    for (uint64_t run = s.first_run(t.position[l]); run < s.last_run(t.position[l]); ++run, ++q) {
      const double* p4 = sums.data + 4 * pair_of.data[q];
      const double dot = (p4[0] + p4[1]) + (p4[2] + p4[3]);
      for (uint64_t e = s.run_begin(run); e < s.run_end(run); ++e) t.result[s.group_of(e)] += s.factor[e] * dot;
    }
  if (node->aborted.load()) return false;
  return complete_progress(*node);
}

// ---- J^T y ----
//
// sum_p [u_p, z_p]_c is a sum over the cell's coefficients of k_j times an
// edge form e(n, n') = sum_p u_p(n) z_p(n') + u_p(n') z_p(n) (the diagonal:
// sum_p u_p(n) z_p(n)), and every cell sharing an edge shares that form. So
// the forms are made once per edge, in the stencil's slots, over all
// positions at once, and each cell gathers its 26. Every form is made by one
// task with the positions in increasing order, whatever the thread count.

// The combined receiver fields z_a = sum of d u_r over the runs of active
// position a, held by receiver so that each receiver field is read once
// for all the positions that name it: receiver i (increasing positions)
// feeds the (position, weight) pairs first[i] .. first[i + 1] - 1. A
// position's runs are sorted by receiver, so each z_a still adds its runs
// in their own order.
struct ReceiverWeights {
  Int64Array receiver;  // receivers named by any run
  Int64Array first;     // receivers + 1
  Int64Array active;    // per pair: the position's place in the active list
  DoubleArray weight;   // per pair: sum of y(h(e)) f(e) over the run's entries
  ByteArray opens;      // per pair: 1 for the first run of its position
};

bool receiver_weights(const JacobianShared& s, const Lanes& lanes, const double* y, ReceiverWeights& w) {
  const uint64_t active = lanes.active.count;
  Int64Array place;  // per position: its receiver's place + 1, 0 when no run names it
  if (!place.resize(s.positions)) return false;
  place.fill(0);
  uint64_t runs = 0;
  for (uint64_t a = 0; a < active; ++a) {
    const uint64_t p = static_cast<uint64_t>(lanes.active.data[a]);
    for (uint64_t run = s.first_run(p); run < s.last_run(p); ++run, ++runs) place.data[s.run_receiver(run)] = 1;
  }
  uint64_t receivers = 0;
  for (uint64_t r = 0; r < s.positions; ++r)
    if (place.data[r] != 0) place.data[r] = static_cast<int64_t>(++receivers);
  if (!w.receiver.resize(receivers) || !w.first.resize(receivers + 1) ||
      (runs != 0 && (!w.active.resize(runs) || !w.weight.resize(runs) || !w.opens.resize(runs))))
    return false;
  w.first.fill(0);
  for (uint64_t r = 0; r < s.positions; ++r)
    if (place.data[r] != 0) w.receiver.data[place.data[r] - 1] = static_cast<int64_t>(r);
  for (uint64_t a = 0; a < active; ++a) {
    const uint64_t p = static_cast<uint64_t>(lanes.active.data[a]);
    for (uint64_t run = s.first_run(p); run < s.last_run(p); ++run) ++w.first.data[place.data[s.run_receiver(run)]];
  }
  for (uint64_t i = 0; i < receivers; ++i) w.first.data[i + 1] += w.first.data[i];
  // place becomes the next free pair of each receiver.
  for (uint64_t r = 0; r < s.positions; ++r)
    if (place.data[r] != 0) place.data[r] = w.first.data[place.data[r] - 1];
  for (uint64_t a = 0; a < active; ++a) {
    const uint64_t p = static_cast<uint64_t>(lanes.active.data[a]);
    for (uint64_t run = s.first_run(p); run < s.last_run(p); ++run) {
      double d = 0.0;
      for (uint64_t e = s.run_begin(run); e < s.run_end(run); ++e) d += y[s.group_of(e)] * s.factor[e];
      const int64_t at = place.data[s.run_receiver(run)]++;
      w.active.data[at] = static_cast<int64_t>(a);
      w.weight.data[at] = d;
      w.opens.data[at] = run == s.first_run(p) ? 1 : 0;
    }
  }
  return true;
}

// row = d u over w values.
void scaled_row(double d, const double* __restrict u, double* __restrict row, int64_t w) {
  for (int64_t i = 0; i < w; ++i) row[i] = d * u[i];
}

// row += d u over w values.
void add_scaled_row(double d, const double* __restrict u, double* __restrict row, int64_t w) {
  for (int64_t i = 0; i < w; ++i) row[i] += d * u[i];
}

// Edge forms of the node layers first .. last - 1 (inner layers), written
// into forms (slot-major: slot s of node n at s * nodes + n).
struct EdgeFormTask {
  const JacobianShared* s = nullptr;
  const Lanes* lanes = nullptr;
  const ReceiverWeights* weights = nullptr;
  uint64_t first = 0, last = 0;
  double* forms = nullptr;
};

// z of every active position over node layer k (0 outside the inner nodes),
// one row at a time, so that each receiver's row is read once. A position's
// first run sets its row, the others add to it.
void combined_fields(const JacobianShared& s, const Lanes& lanes, const ReceiverWeights& w, uint64_t k, double* z) {
  const GridView& g = s.grid;
  const uint64_t layer = g.nx * g.ny, width = g.nx - 2;
  if (k < 1 || k + 1 >= g.nz) {
    for (uint64_t a = 0; a < lanes.active.count; ++a)
      for (uint64_t j = 1; j + 1 < g.ny; ++j) {
        double* row = z + a * layer + 1 + j * g.nx;
        for (uint64_t i = 0; i < width; ++i) row[i] = 0.0;
      }
    return;
  }
  for (uint64_t j = 1; j + 1 < g.ny; ++j) {
    const uint64_t o = 1 + j * g.nx;
    for (uint64_t i = 0; i < w.receiver.count; ++i) {
      const double* ur = s.u(static_cast<uint64_t>(w.receiver.data[i])) + k * layer + o;
      const uint64_t last = static_cast<uint64_t>(w.first.data[i + 1]);
      for (uint64_t q = static_cast<uint64_t>(w.first.data[i]); q < last; ++q) {
        double* row = z + static_cast<uint64_t>(w.active.data[q]) * layer + o;
        if (w.opens.data[q]) {
          scaled_row(w.weight.data[q], ur, row, static_cast<int64_t>(width));
        } else {
          add_scaled_row(w.weight.data[q], ur, row, static_cast<int64_t>(width));
        }
      }
    }
  }
}

// Adds one position's share to the forms e0 .. e9 of one row of w nodes: u
// and z there, ua and za in the layer above. Every array is its own
// parameter, so that the loop vectorises.
void add_edge_forms(const double* __restrict u, const double* __restrict z, const double* __restrict ua,
                    const double* __restrict za, int64_t nx, int64_t w, double* __restrict e0,
                    double* __restrict e1, double* __restrict e2, double* __restrict e3, double* __restrict e4,
                    double* __restrict e5, double* __restrict e6, double* __restrict e7, double* __restrict e8,
                    double* __restrict e9) {
  for (int64_t i = 0; i < w; ++i) {
    const double un = u[i], zn = z[i];
    e0[i] += un * zn;
    e1[i] += un * z[i + 1] + u[i + 1] * zn;
    e2[i] += un * z[i + nx] + u[i + nx] * zn;
    e3[i] += un * za[i] + ua[i] * zn;
    e4[i] += un * z[i + 1 + nx] + u[i + 1 + nx] * zn;
    e5[i] += un * za[i + 1] + ua[i + 1] * zn;
    e6[i] += un * za[i + nx] + ua[i + nx] * zn;
    e7[i] += un * za[i - nx] + ua[i - nx] * zn;
    e8[i] += un * za[i - 1] + ua[i - 1] * zn;
    e9[i] += un * z[i + nx - 1] + u[i + nx - 1] * zn;
  }
}

bool edge_form_task(void* data, ProgressNode* node) {
  const EdgeFormTask& t = *static_cast<const EdgeFormTask*>(data);
  const JacobianShared& s = *t.s;
  const GridView& g = s.grid;
  if (!begin_task(node)) return false;
  const uint64_t active = t.lanes->active.count, layer = g.nx * g.ny, nx = g.nx, width = g.nx - 2;
  Scratch scratch;
  // Blocks 0 and 1: the combined fields of this layer and of the next,
  // whose border rows and columns stay 0.
  if (!scratch.take(0, active * layer, false) || !scratch.take(1, active * layer, false)) return false;
  double* here = scratch.v[0];
  double* above = scratch.v[1];
  for (double* z : {here, above})
    for (uint64_t a = 0; a < active; ++a) {
      double* za = z + a * layer;
      for (uint64_t i = 0; i < nx; ++i) za[i] = za[layer - nx + i] = 0.0;
      for (uint64_t j = 1; j + 1 < g.ny; ++j) za[j * nx] = za[j * nx + nx - 1] = 0.0;
    }
  combined_fields(s, *t.lanes, *t.weights, t.first, here);
  for (uint64_t k = t.first; k < t.last; ++k) {
    if (node->aborted.load()) return false;
    combined_fields(s, *t.lanes, *t.weights, k + 1, above);
    for (uint64_t j = 1; j + 1 < g.ny; ++j) {
      const uint64_t row = 1 + j * nx + k * layer;  // first inner node of the row
      double* e[kStencilSlots];
      for (int sl = 0; sl < kStencilSlots; ++sl) {
        e[sl] = t.forms + static_cast<uint64_t>(sl) * s.nodes + row;
        for (uint64_t i = 0; i < width; ++i) e[sl][i] = 0.0;
      }
      for (uint64_t a = 0; a < active; ++a) {
        const uint64_t p = static_cast<uint64_t>(t.lanes->active.data[a]);
        const uint64_t at = a * layer + (row - k * layer);
        const double* u = s.u(p) + row;
        add_edge_forms(u, here + at, u + layer, above + at, static_cast<int64_t>(nx), static_cast<int64_t>(width),
                       e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9]);
      }
    }
    double* swap = here;
    here = above;
    above = swap;
  }
  return complete_progress(*node);
}

// The cells of the layers first .. last - 1 from the edge forms.
struct CellGatherTask {
  const JacobianShared* s = nullptr;
  const double* forms = nullptr;
  uint64_t first = 0, last = 0;
  double* result = nullptr;  // per cell; this task writes its layers only
};

bool cell_gather_task(void* data, ProgressNode* node) {
  const CellGatherTask& t = *static_cast<const CellGatherTask*>(data);
  const JacobianShared& s = *t.s;
  if (!begin_task(node)) return false;
  // Per pattern and coefficient: the corner that stores it and its slot's
  // offset into the forms.
  int corner[2][kCellCoefficients];
  uint64_t slot[2][kCellCoefficients];
  for (int pi = 0; pi < 2; ++pi)
    for (int j = 0; j < kCellCoefficients; ++j) {
      corner[pi][j] = kCoefficientSlot[pi][j][0];
      slot[pi][j] = static_cast<uint64_t>(kCoefficientSlot[pi][j][1]) * s.nodes;
    }
  const uint64_t per_layer = s.grid.cells_x() * s.grid.cells_y();
  for (uint64_t k = t.first; k < t.last; ++k) {
    if (node->aborted.load()) return false;
    for (uint64_t c = k * per_layer; c < (k + 1) * per_layer; ++c) {
      const CellCorners cc = cell_corners(s, c);
      const int pi = cc.pattern == &s.pattern[0] ? 0 : 1;
      double sum = 0.0;
      for (int j = 0; j < kCellCoefficients; ++j) sum += cc.k[j] * t.forms[slot[pi][j] + cc.node[corner[pi][j]]];
      t.result[c] = -(sum * s.model[c]);
    }
  }
  return complete_progress(*node);
}

// Layers first .. last - 1 of count cut into parts of nearly equal size.
void layer_range(uint64_t count, uint64_t parts, uint64_t part, uint64_t& first, uint64_t& last) {
  first = count * part / parts;
  last = count * (part + 1) / parts;
}

// ---- diag(J^T W^2 J) ----

struct DiagonalTask {
  const JacobianShared* s = nullptr;
  const double* w = nullptr;  // per group
  const Lanes* lanes = nullptr;
  uint64_t accumulator_size = 0;
  uint64_t layer = 0;
  double* out = nullptr;  // per cell; this task writes its layer only
};

// Corner values of every position, corner-major (P values per corner).
// Along x a cell's low corners are the previous cell's high ones, so only
// the new corners are read from the scattered potential columns.
void gather_corner_values(const JacobianShared& s, const CellCorners& cc, const uint64_t* previous, bool has_previous,
                          double* u) {
  const uint64_t P = s.positions;
  bool shared[kCorners] = {};
  for (int k = 0; k < kCorners; k += 2) {
    shared[k] = has_previous && cc.node[k] == previous[k + 1];
    if (shared[k]) std::memcpy(u + k * P, u + (k + 1) * P, P * sizeof(double));
  }
  for (int k = 0; k < kCorners; ++k) {
    if (shared[k]) continue;
    double* row = u + k * P;
    const uint64_t node = cc.node[k];
    for (uint64_t p = 0; p < P; ++p) row[p] = s.potentials[node + p * s.nodes];
  }
}

// v = K_c u for every position at once (corner-major blocks of P values),
// coefficients in stored order.
void apply_cell_all(const CellCorners& cc, uint64_t P, const double* u, double* v) {
  const CellPattern& cp = *cc.pattern;
  for (uint64_t i = 0; i < P * kCorners; ++i) v[i] = 0.0;
  for (int j = 0; j < kCellCoefficients; ++j) {
    const double coefficient = cc.k[j];
    const double *ua = u + cp.a[j] * P, *ub = u + cp.b[j] * P;
    double *va = v + cp.a[j] * P, *vb = v + cp.b[j] * P;
    if (cp.a[j] == cp.b[j]) {
      for (uint64_t p = 0; p < P; ++p) va[p] += coefficient * ua[p];
    } else {
      for (uint64_t p = 0; p < P; ++p) {
        va[p] += coefficient * ub[p];
        vb[p] += coefficient * ua[p];
      }
    }
  }
}

bool diagonal_task(void* data, ProgressNode* node) {
  const DiagonalTask& t = *static_cast<const DiagonalTask*>(data);
  const JacobianShared& s = *t.s;
  if (!begin_task(node)) return false;
  Scratch scratch;
  const uint64_t P = s.positions;
  if (!scratch.take(0, t.accumulator_size) || !scratch.take(1, P * kCorners) || !scratch.take(2, P * kCorners))
    return false;
  double *a = scratch.v[0], *u = scratch.v[1], *v = scratch.v[2];
  const Lanes& active = *t.lanes;
  const uint64_t cx = s.grid.cells_x(), cy = s.grid.cells_y();
  for (uint64_t j = 0; j < cy; ++j) {
    if (node->aborted.load()) return false;
    uint64_t previous[kCorners] = {};
    for (uint64_t i = 0; i < cx; ++i) {
      const uint64_t c = i + cx * (j + cy * t.layer);
      const CellCorners cc = cell_corners(s, c);
      gather_corner_values(s, cc, previous, i != 0, u);
      std::memcpy(previous, cc.node, sizeof previous);
      apply_cell_all(cc, P, u, v);
      for (uint64_t h = 0; h < s.groups; ++h) a[h] = 0.0;
      for (uint64_t q = 0; q < active.active.count; ++q) {
        const uint64_t p = static_cast<uint64_t>(active.active.data[q]);
        for (uint64_t run = s.first_run(p); run < s.last_run(p); ++run) {
          const uint64_t r = s.run_receiver(run);
          double form = 0.0;
          for (int k = 0; k < kCorners; ++k) form += u[k * P + r] * v[k * P + p];
          for (uint64_t e = s.run_begin(run); e < s.run_end(run); ++e) a[s.group_of(e)] += s.factor[e] * form;
        }
      }
      double sum = 0.0;
      for (uint64_t h = 0; h < s.groups; ++h) {
        const double x = a[h] * t.w[h];
        sum += x * x;
      }
      t.out[c] = sum * (s.model[c] * s.model[c]);
    }
  }
  return complete_progress(*node);
}

// Binding failures print their own message.
bool bind_failed(Bind b) {
  if (b == Bind::Memory) {
    report_memory_error();
  } else {
    print_error(message_text(msg_error_bad_parameter));
  }
  return false;
}

}  // namespace

bool jacobian_product(ProgressNode& node, uint64_t threads, const MeshModel& mesh, const ElectrodeTable& electrodes,
                      ForwardWorkRecord& work, const DoubleArray& model, const DoubleArray& p, DoubleArray& out) {
  if (node.aborted.load()) return false;
  JacobianShared s;
  const Bind b = p.count != model.count ? Bind::Bad : bind_inputs(mesh, electrodes, work, model, s);
  if (b != Bind::Ok) return bind_failed(b);
  DoubleArray t;
  if (!t.resize(s.cells)) {
    report_memory_error();
    return false;
  }
  for (uint64_t c = 0; c < s.cells; ++c) t.data[c] = -(model.data[c] * p.data[c]);
  Matrix& system = work.system_matrix;
  if (!system.resize(kStencilSlots, s.nodes)) {
    report_memory_error();
    return false;
  }
  assemble_system_matrix(s.grid, s.coefficients, t.data, system.data);
  Lanes lanes;
  TaskResultArrays results;
  if (!plan_lanes(s, lanes) || !results.allocate(lanes.tasks, s.groups)) {
    report_memory_error();
    return false;
  }
  ProductTask* tasks = alloc_array<ProductTask>(lanes.tasks);
  if (lanes.tasks != 0 && tasks == nullptr) {
    report_memory_error();
    return false;
  }
  for (uint64_t i = 0; i < lanes.tasks; ++i) {
    tasks[i].s = &s;
    tasks[i].system = system.data;
    tasks[i].lanes = lanes.lanes_of(i);
    for (uint64_t l = 0; l < tasks[i].lanes; ++l) tasks[i].position[l] = lanes.position(i, l);
    tasks[i].result = results.arrays[i];
  }
  const bool ok = run_task_array(node, threads, tasks, lanes.tasks, product_task);
  free_array(tasks);
  if (!ok) return false;
  if (!out.resize(s.groups)) {
    report_memory_error();
    return false;
  }
  results.sum_into(out.data, s.groups);
  return true;
}

bool jacobian_transpose_product(ProgressNode& node, uint64_t threads, const MeshModel& mesh,
                                const ElectrodeTable& electrodes, const ForwardWorkRecord& work, const DoubleArray& y,
                                const DoubleArray& model, DoubleArray& out) {
  if (node.aborted.load()) return false;
  JacobianShared s;
  const Bind b = bind_inputs(mesh, electrodes, work, model, s);
  if (b != Bind::Ok) return bind_failed(b);
  if (y.count < s.groups) return bind_failed(Bind::Bad);
  Lanes lanes;
  ReceiverWeights weights;
  DoubleArray forms;
  if (!plan_lanes(s, lanes) || !receiver_weights(s, lanes, y.data, weights) || !out.resize(s.cells)) {
    report_memory_error();
    return false;
  }
  if (lanes.active.count == 0) {
    for (uint64_t c = 0; c < s.cells; ++c) out.data[c] = 0.0;
    return true;
  }
  if (!forms.resize(kStencilSlots * s.nodes)) {
    report_memory_error();
    return false;
  }
  // Each form is made whole by one task, so the cut into tasks changes no
  // bit: one slab of layers per slot, the combined fields of the layer above
  // each slab being made twice.
  const uint64_t slots = task_slot_count() != 0 ? task_slot_count() : (threads == 0 ? 1 : threads);
  const uint64_t node_layers = s.grid.nz - 2, cell_layers = s.grid.cells_z();
  uint64_t parts = slots;
  if (parts > cell_layers) parts = cell_layers;
  EdgeFormTask* form_tasks = alloc_array<EdgeFormTask>(parts);
  CellGatherTask* gather_tasks = alloc_array<CellGatherTask>(parts);
  if (form_tasks == nullptr || gather_tasks == nullptr) {
    free_array(form_tasks);
    free_array(gather_tasks);
    report_memory_error();
    return false;
  }
  for (uint64_t i = 0; i < parts; ++i) {
    EdgeFormTask& f = form_tasks[i];
    f.s = &s;
    f.lanes = &lanes;
    f.weights = &weights;
    layer_range(node_layers, parts, i, f.first, f.last);
    f.first += 1;
    f.last += 1;
    f.forms = forms.data;
    CellGatherTask& c = gather_tasks[i];
    c.s = &s;
    c.forms = forms.data;
    layer_range(cell_layers, parts, i, c.first, c.last);
    c.result = out.data;
  }
  const bool ok = run_task_array(node, threads, form_tasks, parts, edge_form_task) &&
                  run_task_array(node, threads, gather_tasks, parts, cell_gather_task);
  free_array(form_tasks);
  free_array(gather_tasks);
  return ok;
}

bool data_term_diagonal(ProgressNode& node, uint64_t threads, const MeshModel& mesh, const ElectrodeTable& electrodes,
                        const QuadrupoleTable& quadrupoles, const ForwardWorkRecord& work, const DoubleArray& w,
                        const DoubleArray& model, DoubleArray& out) {
  if (node.aborted.load()) return false;
  JacobianShared s;
  const Bind b = bind_inputs(mesh, electrodes, work, model, s);
  if (b != Bind::Ok) return bind_failed(b);
  if (w.count < s.groups) return bind_failed(Bind::Bad);
  Lanes lanes;
  if (!out.resize(s.cells) || !plan_lanes(s, lanes)) {
    report_memory_error();
    return false;
  }
  for (uint64_t c = 0; c < s.cells; ++c) out.data[c] = 0.0;
  const uint64_t layers = s.grid.cells_z();
  DiagonalTask* tasks = alloc_array<DiagonalTask>(layers);
  if (tasks == nullptr) {
    report_memory_error();
    return false;
  }
  const uint64_t accumulator = quadrupoles.count > s.groups ? quadrupoles.count : s.groups;
  for (uint64_t k = 0; k < layers; ++k) {
    tasks[k].s = &s;
    tasks[k].w = w.data;
    tasks[k].lanes = &lanes;
    tasks[k].accumulator_size = accumulator;
    tasks[k].layer = k;
    tasks[k].out = out.data;
  }
  const bool ok = run_task_array(node, threads, tasks, layers, diagonal_task);
  free_array(tasks);
  return ok;
}
