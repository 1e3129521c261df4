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
// off-diagonal one stands for [a][b] and [b][a]. mirror is 1 for those and
// 0 on the diagonal, so that one branch-free step serves both kinds.
struct CellPattern {
  int a[kCellCoefficients] = {}, b[kCellCoefficients] = {};
  double mirror[kCellCoefficients] = {};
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
      out[pi].mirror[j] = out[pi].a[j] == out[pi].b[j] ? 0.0 : 1.0;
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

// v = K_c x over the cell's corners, coefficients in stored order (the
// mirrored step of a diagonal coefficient adds an exact zero).
void apply_cell(const CellCorners& c, const double* x, double* v) {
  const CellPattern& cp = *c.pattern;
  for (int k = 0; k < kCorners; ++k) v[k] = 0.0;
  for (int j = 0; j < kCellCoefficients; ++j) {
    const int a = cp.a[j], b = cp.b[j];
    v[a] += c.k[j] * x[b];
    v[b] += (c.k[j] * cp.mirror[j]) * x[a];
  }
}

double corner_dot(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < kCorners; ++k) s += a[k] * b[k];
  return s;
}

// out[l] = sum of a(n) b_l(n) over the inner nodes (z outermost), for L
// lanes at once: each lane's sum takes the same steps as alone.
template <int L>
void inner_dots(const GridView& g, const double* a, const double* const* b, double* out) {
  double acc[L];
  for (int l = 0; l < L; ++l) acc[l] = 0.0;
  for (uint64_t k = 1; k + 1 < g.nz; ++k)
    for (uint64_t j = 1; j + 1 < g.ny; ++j) {
      const uint64_t row = 1 + (j + k * g.ny) * g.nx;
      for (uint64_t i = row; i + 1 < row + g.nx - 1; ++i)
        for (int l = 0; l < L; ++l) acc[l] += a[i] * b[l][i];
    }
  for (int l = 0; l < L; ++l) out[l] = acc[l];
}

void inner_dots(const GridView& g, const double* a, const double* const* b, int lanes, double* out) {
  switch (lanes) {
    case 1: return inner_dots<1>(g, a, b, out);
    case 2: return inner_dots<2>(g, a, b, out);
    case 3: return inner_dots<3>(g, a, b, out);
    default: return inner_dots<4>(g, a, b, out);
  }
}

// z += f u over the inner nodes.
void inner_axpy(const GridView& g, double f, const double* u, double* z) {
  for (uint64_t k = 1; k + 1 < g.nz; ++k)
    for (uint64_t j = 1; j + 1 < g.ny; ++j) {
      const uint64_t row = 1 + (j + k * g.ny) * g.nx;
      for (uint64_t i = 0; i + 2 < g.nx; ++i) z[row + i] += f * u[row + i];
    }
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
  // Block i of n doubles; false (with the memory error printed) when short.
  bool take(int i, uint64_t n) {
    if ((v[i] = alloc_array<double>(n == 0 ? 1 : n)) != nullptr) return true;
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
  if (!begin_task(node)) return false;
  const int lanes = static_cast<int>(t.lanes);
  Scratch scratch;
  // Block l: b_l = A u_p(l); block kMaxLanes + l: u_r . b_l per receiver r;
  // last block: 1 where a receiver's dots are done.
  const int done_block = 2 * static_cast<int>(kMaxLanes);
  for (int l = 0; l < lanes; ++l)
    if (!scratch.take(l, s.nodes) || !scratch.take(static_cast<int>(kMaxLanes) + l, s.positions)) return false;
  if (!scratch.take(done_block, s.positions)) return false;
  double** b = scratch.v;
  double* const* dots = scratch.v + kMaxLanes;
  double* done = scratch.v[done_block];
  for (int l = 0; l < lanes; ++l) system_product(s.grid, t.system, s.u(t.position[l]), b[l], false);
  // Each receiver field is read once for every lane that names it.
  for (int l = 0; l < lanes; ++l) {
    if (node->aborted.load()) return false;
    for (uint64_t run = s.first_run(t.position[l]); run < s.last_run(t.position[l]); ++run) {
      const uint64_t r = s.run_receiver(run);
      if (done[r] != 0.0) continue;
      done[r] = 1.0;
      const double* lane_b[kMaxLanes];
      int lane_of[kMaxLanes];
      int m = 0;
      for (int q = l; q < lanes; ++q) {
        bool names = false;
        for (uint64_t x = s.first_run(t.position[q]); x < s.last_run(t.position[q]) && !names; ++x)
          names = s.run_receiver(x) == r;
        if (names) {
          lane_b[m] = b[q];
          lane_of[m++] = q;
        }
      }
      double out[kMaxLanes];
      inner_dots(s.grid, s.u(r), lane_b, m, out);
      for (int q = 0; q < m; ++q) dots[lane_of[q]][r] = out[q];
    }
  }
  for (int l = 0; l < lanes; ++l)
    for (uint64_t run = s.first_run(t.position[l]); run < s.last_run(t.position[l]); ++run) {
      const double dot = dots[l][s.run_receiver(run)];
      for (uint64_t e = s.run_begin(run); e < s.run_end(run); ++e) t.result[s.group_of(e)] += s.factor[e] * dot;
    }
  if (node->aborted.load()) return false;
  return complete_progress(*node);
}

// ---- J^T y ----

struct TransposeTask {
  const JacobianShared* s = nullptr;
  const double* y = nullptr;  // per group
  uint64_t lanes = 0;
  uint64_t position[kMaxLanes] = {};
  double* result = nullptr;  // per cell
};

bool transpose_task(void* data, ProgressNode* node) {
  const TransposeTask& t = *static_cast<const TransposeTask*>(data);
  const JacobianShared& s = *t.s;
  if (!begin_task(node)) return false;
  const int lanes = static_cast<int>(t.lanes);
  Scratch scratch;
  // Block l: z_l, the receivers' fields of lane l weighted by their summed
  // factors; the last block: those summed factors.
  const int weight_block = static_cast<int>(kMaxLanes);
  for (int l = 0; l < lanes; ++l)
    if (!scratch.take(l, s.nodes)) return false;
  if (!scratch.take(weight_block, s.positions)) return false;
  double* d = scratch.v[weight_block];
  for (int l = 0; l < lanes; ++l) {
    const uint64_t p = t.position[l];
    for (uint64_t run = s.first_run(p); run < s.last_run(p); ++run) {
      const uint64_t r = s.run_receiver(run);
      d[r] = 0.0;
      for (uint64_t e = s.run_begin(run); e < s.run_end(run); ++e) d[r] += t.y[s.group_of(e)] * s.factor[e];
      inner_axpy(s.grid, d[r], s.u(r), scratch.v[l]);
    }
  }
  if (node->aborted.load()) return false;
  const double* up[kMaxLanes];
  for (int l = 0; l < lanes; ++l) up[l] = s.u(t.position[l]);
  double xp[kCorners], xz[kCorners], v[kCorners];
  for (uint64_t c = 0; c < s.cells; ++c) {
    const CellCorners cc = cell_corners(s, c);
    double sum = 0.0;
    for (int l = 0; l < lanes; ++l) {
      const double* z = scratch.v[l];
      for (int k = 0; k < kCorners; ++k) {
        xp[k] = up[l][cc.node[k]];
        xz[k] = z[cc.node[k]];
      }
      apply_cell(cc, xz, v);
      sum += corner_dot(xp, v);
    }
    t.result[c] = -(sum * s.model[c]);
  }
  if (node->aborted.load()) return false;
  return complete_progress(*node);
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
// with the same steps per position as apply_cell.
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
  TaskResultArrays results;
  if (!plan_lanes(s, lanes) || !results.allocate(lanes.tasks, s.cells)) {
    report_memory_error();
    return false;
  }
  TransposeTask* tasks = alloc_array<TransposeTask>(lanes.tasks);
  if (lanes.tasks != 0 && tasks == nullptr) {
    report_memory_error();
    return false;
  }
  for (uint64_t i = 0; i < lanes.tasks; ++i) {
    tasks[i].s = &s;
    tasks[i].y = y.data;
    tasks[i].lanes = lanes.lanes_of(i);
    for (uint64_t l = 0; l < tasks[i].lanes; ++l) tasks[i].position[l] = lanes.position(i, l);
    tasks[i].result = results.arrays[i];
  }
  const bool ok = run_task_array(node, threads, tasks, lanes.tasks, transpose_task);
  free_array(tasks);
  if (!ok) return false;
  if (!out.resize(s.cells)) {
    report_memory_error();
    return false;
  }
  results.sum_into(out.data, s.cells);
  return true;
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
