#include "solver/jacobian_ops.h"

#include "core/alloc.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "solver/fe_discretisation.h"
#include "solver/stiffness_assembly.h"
#include "solver/task_results.h"
#include "solver/task_runner.h"

namespace {

constexpr int kCorners = 8;

// What every task reads; nothing here is written while tasks run.
struct JacobianShared {
  GridView grid;
  uint64_t nodes = 0, cells = 0, positions = 0, groups = 0;
  const double* coefficients = nullptr;  // 26 x cells
  const double* potentials = nullptr;    // nodes x positions
  const double* start = nullptr;         // per position
  const double* count = nullptr;
  const double* receiver = nullptr;      // per entry
  const double* group = nullptr;
  const double* factor = nullptr;
  const double* model = nullptr;         // per cell

  const double* u(uint64_t p) const { return potentials + p * nodes; }
  bool has_entries(uint64_t p) const { return count[p] != 0.0; }
  uint64_t first(uint64_t p) const { return static_cast<uint64_t>(start[p]); }
  uint64_t last(uint64_t p) const { return first(p) + static_cast<uint64_t>(count[p]); }
  uint64_t receiver_of(uint64_t e) const { return static_cast<uint64_t>(receiver[e]); }
  uint64_t group_of(uint64_t e) const { return static_cast<uint64_t>(group[e]); }
};

void memory_error() { print_error(message_text(msg_error_memory)); }

bool index_below(double v, uint64_t n) { return v >= 0.0 && v < static_cast<double>(n); }

// Binds the records and checks that they belong to one forward run that
// kept every potential: anything else would read outside the arrays.
bool bind_inputs(const MeshModel& mesh, const ElectrodeTable& electrodes, const ForwardWorkRecord& work,
                 const DoubleArray& model, JacobianShared& s) {
  s.grid = grid_view(mesh);
  const GridView& g = s.grid;
  if (g.nx < 4 || g.ny < 4 || g.nz < 4) return false;
  s.nodes = g.node_count();
  s.cells = g.cell_count();
  s.positions = electrodes.count;
  s.groups = work.count;
  if (model.count != s.cells || mesh.cells.rows != s.cells || mesh.cells.cols != kCorners ||
      mesh.node_parity.count < s.nodes)
    return false;
  const Matrix& coefficients = work.last_matrix;
  if (coefficients.rows != kCellCoefficients || coefficients.cols < s.cells || !coefficients.has_data()) return false;
  s.coefficients = coefficients.data;
  s.model = model.data;
  if (s.positions == 0) return true;
  const Matrix& potentials = work.first_matrix;
  if (work.first_flag != 0 || potentials.rows != s.nodes || potentials.cols < s.positions || !potentials.has_data())
    return false;
  s.potentials = potentials.data;
  const DoubleArray* a = work.nested.arrays;
  const uint64_t entries = work.nested.count;
  if (a[kPositionStart].count < s.positions || a[kPositionCount].count < s.positions ||
      a[kEntryReceiver].count < entries || a[kEntryGroup].count < entries || work.arrays[kEntryFactor].count < entries)
    return false;
  s.start = a[kPositionStart].data;
  s.count = a[kPositionCount].data;
  s.receiver = a[kEntryReceiver].data;
  s.group = a[kEntryGroup].data;
  s.factor = work.arrays[kEntryFactor].data;
  for (uint64_t p = 0; p < s.positions; ++p) {
    if (!s.has_entries(p)) continue;
    if (!(s.start[p] >= 0.0 && s.count[p] > 0.0 && s.start[p] + s.count[p] <= static_cast<double>(entries)))
      return false;
    for (uint64_t e = s.first(p); e < s.last(p); ++e)
      if (!index_below(s.receiver[e], s.positions) || !index_below(s.group[e], s.groups)) return false;
  }
  return true;
}

bool bad_inputs() {
  print_error(message_text(msg_error_bad_parameter));
  return false;
}

// The cell's pattern and corner nodes.
struct CellCorners {
  const int (*pairs)[2];
  const double* k;  // the cell's 26 coefficients
  uint64_t node[kCorners];
};

CellCorners cell_corners(const JacobianShared& s, uint64_t cell) {
  CellCorners c;
  for (int k = 0; k < kCorners; ++k) c.node[k] = static_cast<uint64_t>(s.grid.corner(cell, k));
  c.pairs = kCoefficientPairs[s.grid.parity[c.node[0]] ? 0 : 1];
  c.k = s.coefficients + cell * kCellCoefficients;
  return c;
}

// v = K_c x over the cell's corners; each stored coefficient (a, b) stands
// for the entries [a][b] and [b][a].
void apply_cell(const CellCorners& c, const double* x, double* v) {
  for (int k = 0; k < kCorners; ++k) v[k] = 0.0;
  for (int j = 0; j < kCellCoefficients; ++j) {
    const int a = c.pairs[j][0], b = c.pairs[j][1];
    if (a == b) {
      v[a] += c.k[j] * x[a];
    } else {
      v[a] += c.k[j] * x[b];
      v[b] += c.k[j] * x[a];
    }
  }
}

double corner_dot(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < kCorners; ++k) s += a[k] * b[k];
  return s;
}

// Sum of a(n) b(n) over the inner nodes, z outermost.
double inner_dot(const GridView& g, const double* a, const double* b) {
  double s = 0.0;
  for (uint64_t k = 1; k + 1 < g.nz; ++k)
    for (uint64_t j = 1; j + 1 < g.ny; ++j) {
      const uint64_t row = 1 + (j + k * g.ny) * g.nx;
      for (uint64_t i = 0; i + 2 < g.nx; ++i) s += a[row + i] * b[row + i];
    }
  return s;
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

// Scratch arrays of one task, freed on every return.
struct Scratch {
  double* v[3] = {};
  uint8_t* flags = nullptr;
  ~Scratch() {
    for (double*& p : v) free_array(p);
    free_array(flags);
  }
};

// The positions that head at least one entry, in increasing order.
bool positions_with_entries(const JacobianShared& s, Int64Array& out) {
  uint64_t n = 0;
  for (uint64_t p = 0; p < s.positions; ++p) n += s.has_entries(p) ? 1 : 0;
  if (!out.resize(n)) return n == 0;
  n = 0;
  for (uint64_t p = 0; p < s.positions; ++p)
    if (s.has_entries(p)) out.data[n++] = static_cast<int64_t>(p);
  return true;
}

template <class Task>
bool run_tasks(ProgressNode& node, uint64_t threads, Task* tasks, uint64_t task_count, TaskRoutine routine) {
  ProgressNode set_node;
  create_child_progress(set_node, &node, 1.0);
  ParallelTaskSet set;
  set.task_count = task_count;
  set.task_data = tasks;
  set.record_size = sizeof(Task);
  set.routine = routine;
  set.node = &set_node;
  return run_parallel_tasks(set, threads);
}

// ---- J p ----

struct ProductTask {
  const JacobianShared* s = nullptr;
  const double* system = nullptr;  // sum_c t_c K_c, unscaled
  uint64_t position = 0;
  double* result = nullptr;  // per group
};

bool product_task(void* data, ProgressNode* node) {
  const ProductTask& t = *static_cast<const ProductTask*>(data);
  const JacobianShared& s = *t.s;
  if (!begin_task(node)) return false;
  Scratch scratch;
  double*& b = scratch.v[0];
  if ((b = alloc_array<double>(s.nodes)) == nullptr) {
    memory_error();
    return false;
  }
  system_product(s.grid, t.system, s.u(t.position), b, false);
  double dot = 0.0;
  uint64_t previous = UINT64_MAX;
  for (uint64_t e = s.first(t.position); e < s.last(t.position); ++e) {
    const uint64_t r = s.receiver_of(e);
    if (r != previous) {
      dot = inner_dot(s.grid, s.u(r), b);
      previous = r;
    }
    t.result[s.group_of(e)] += s.factor[e] * dot;
  }
  if (node->aborted.load()) return false;
  return complete_progress(*node);
}

// ---- J^T y ----

struct TransposeTask {
  const JacobianShared* s = nullptr;
  const double* y = nullptr;  // per group
  uint64_t position = 0;
  double* result = nullptr;  // per cell
};

bool transpose_task(void* data, ProgressNode* node) {
  const TransposeTask& t = *static_cast<const TransposeTask*>(data);
  const JacobianShared& s = *t.s;
  if (!begin_task(node)) return false;
  Scratch scratch;
  double*& z = scratch.v[0];
  double*& d = scratch.v[1];
  uint8_t*& added = scratch.flags;
  if ((z = alloc_array<double>(s.nodes)) == nullptr || (d = alloc_array<double>(s.positions)) == nullptr ||
      (added = alloc_array<uint8_t>(s.positions)) == nullptr) {
    memory_error();
    return false;
  }
  const uint64_t first = s.first(t.position), last = s.last(t.position);
  for (uint64_t e = first; e < last; ++e) d[s.receiver_of(e)] += t.y[s.group_of(e)] * s.factor[e];
  // z: the receivers' fields weighted by their summed factors, each once.
  for (uint64_t e = first; e < last; ++e) {
    const uint64_t r = s.receiver_of(e);
    if (added[r]) continue;
    added[r] = 1;
    inner_axpy(s.grid, d[r], s.u(r), z);
  }
  if (node->aborted.load()) return false;
  const double* up = s.u(t.position);
  double xp[kCorners], xz[kCorners], v[kCorners];
  for (uint64_t c = 0; c < s.cells; ++c) {
    const CellCorners cc = cell_corners(s, c);
    for (int k = 0; k < kCorners; ++k) {
      xp[k] = up[cc.node[k]];
      xz[k] = z[cc.node[k]];
    }
    apply_cell(cc, xz, v);
    t.result[c] -= corner_dot(xp, v) * s.model[c];
  }
  if (node->aborted.load()) return false;
  return complete_progress(*node);
}

// ---- diag(J^T W^2 J) ----

struct DiagonalTask {
  const JacobianShared* s = nullptr;
  const double* w = nullptr;  // per group
  const int64_t* active = nullptr;  // positions with entries
  uint64_t active_count = 0;
  uint64_t accumulator_size = 0;
  uint64_t layer = 0;
  double* out = nullptr;  // per cell; this task writes its layer only
};

bool diagonal_task(void* data, ProgressNode* node) {
  const DiagonalTask& t = *static_cast<const DiagonalTask*>(data);
  const JacobianShared& s = *t.s;
  if (!begin_task(node)) return false;
  Scratch scratch;
  double*& a = scratch.v[0];
  double*& corner_u = scratch.v[1];  // the corner values of every position, 8 per position
  const uint64_t positions = s.positions == 0 ? 1 : s.positions;
  if ((a = alloc_array<double>(t.accumulator_size)) == nullptr ||
      (corner_u = alloc_array<double>(positions * kCorners)) == nullptr) {
    memory_error();
    return false;
  }
  const uint64_t cx = s.grid.cells_x(), cy = s.grid.cells_y();
  double v[kCorners];
  for (uint64_t j = 0; j < cy; ++j) {
    if (node->aborted.load()) return false;
    for (uint64_t i = 0; i < cx; ++i) {
      const uint64_t c = i + cx * (j + cy * t.layer);
      const CellCorners cc = cell_corners(s, c);
      for (uint64_t h = 0; h < s.groups; ++h) a[h] = 0.0;
      for (uint64_t p = 0; p < s.positions; ++p) {
        const double* up = s.u(p);
        for (int k = 0; k < kCorners; ++k) corner_u[p * kCorners + k] = up[cc.node[k]];
      }
      for (uint64_t q = 0; q < t.active_count; ++q) {
        const uint64_t p = static_cast<uint64_t>(t.active[q]);
        apply_cell(cc, corner_u + p * kCorners, v);
        double form = 0.0;
        uint64_t previous = UINT64_MAX;
        for (uint64_t e = s.first(p); e < s.last(p); ++e) {
          const uint64_t r = s.receiver_of(e);
          if (r != previous) {
            form = corner_dot(corner_u + r * kCorners, v);
            previous = r;
          }
          a[s.group_of(e)] += s.factor[e] * form;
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

}  // namespace

bool jacobian_product(ProgressNode& node, uint64_t threads, const MeshModel& mesh, const ElectrodeTable& electrodes,
                      ForwardWorkRecord& work, const DoubleArray& model, const DoubleArray& p, DoubleArray& out) {
  if (node.aborted.load()) return false;
  JacobianShared s;
  if (!bind_inputs(mesh, electrodes, work, model, s) || p.count != model.count) return bad_inputs();
  DoubleArray t;
  if (!t.resize(s.cells)) {
    memory_error();
    return false;
  }
  for (uint64_t c = 0; c < s.cells; ++c) t.data[c] = -(model.data[c] * p.data[c]);
  Matrix& system = work.second_matrix;
  if (!system.resize(kStencilSlots, s.nodes)) {
    memory_error();
    return false;
  }
  assemble_system_matrix(s.grid, s.coefficients, t.data, system.data);
  Int64Array active;
  TaskResultArrays results;
  if (!positions_with_entries(s, active) || !results.allocate(active.count, s.groups)) {
    memory_error();
    return false;
  }
  ProductTask* tasks = alloc_array<ProductTask>(active.count);
  if (active.count != 0 && tasks == nullptr) {
    memory_error();
    return false;
  }
  for (uint64_t i = 0; i < active.count; ++i) {
    tasks[i].s = &s;
    tasks[i].system = system.data;
    tasks[i].position = static_cast<uint64_t>(active.data[i]);
    tasks[i].result = results.arrays[i];
  }
  const bool ok = run_tasks(node, threads, tasks, active.count, product_task);
  free_array(tasks);
  if (!ok) return false;
  if (!out.resize(s.groups)) {
    memory_error();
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
  if (!bind_inputs(mesh, electrodes, work, model, s) || y.count < s.groups) return bad_inputs();
  Int64Array active;
  TaskResultArrays results;
  if (!positions_with_entries(s, active) || !results.allocate(active.count, s.cells)) {
    memory_error();
    return false;
  }
  TransposeTask* tasks = alloc_array<TransposeTask>(active.count);
  if (active.count != 0 && tasks == nullptr) {
    memory_error();
    return false;
  }
  for (uint64_t i = 0; i < active.count; ++i) {
    tasks[i].s = &s;
    tasks[i].y = y.data;
    tasks[i].position = static_cast<uint64_t>(active.data[i]);
    tasks[i].result = results.arrays[i];
  }
  const bool ok = run_tasks(node, threads, tasks, active.count, transpose_task);
  free_array(tasks);
  if (!ok) return false;
  if (!out.resize(s.cells)) {
    memory_error();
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
  if (!bind_inputs(mesh, electrodes, work, model, s) || w.count < s.groups) return bad_inputs();
  Int64Array active;
  if (!out.resize(s.cells) || !positions_with_entries(s, active)) {
    memory_error();
    return false;
  }
  for (uint64_t c = 0; c < s.cells; ++c) out.data[c] = 0.0;
  const uint64_t layers = s.grid.cells_z();
  DiagonalTask* tasks = alloc_array<DiagonalTask>(layers);
  if (tasks == nullptr) {
    memory_error();
    return false;
  }
  uint64_t accumulator = quadrupoles.count > s.groups ? quadrupoles.count : s.groups;
  for (uint64_t k = 0; k < layers; ++k) {
    tasks[k].s = &s;
    tasks[k].w = w.data;
    tasks[k].active = active.data;
    tasks[k].active_count = active.count;
    tasks[k].accumulator_size = accumulator == 0 ? 1 : accumulator;
    tasks[k].layer = k;
    tasks[k].out = out.data;
  }
  const bool ok = run_tasks(node, threads, tasks, layers, diagonal_task);
  free_array(tasks);
  return ok;
}
