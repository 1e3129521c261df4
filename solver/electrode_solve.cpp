/*
 * Solves the potentials of a few source positions together and turns them into contributions to
 * the measurements. solve_electrode_potentials borrows a vector set from the pool,
 * solve_with_vectors runs the solver, undoes the scaling, stores the potentials if wanted and sums
 * the receiver terms, and the set then goes back. The solver calls back into this code for
 * progress and for the log lines of an electrode. Tasks may run at the same time: the pool's busy
 * flags and the atomic totals are what they share for writing, and each needs result arrays of its
 * own.
 */
#include "solver/electrode_solve.h"

#include <algorithm>
#include <atomic>

#include "core/alloc.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "solver/stiffness_assembly.h"

namespace {

// Plain counters that publish no other data, so relaxed additions are enough.
std::atomic<uint64_t> g_solves{0}, g_iterations{0};

// The solver's callbacks receive only a void pointer; this carries the task and its progress node
// through it.
struct TaskContext {
  const ElectrodeSolveTask* task;
  ProgressNode* node;
};

bool iteration_step(void* c, uint64_t done) {
  ProgressNode& node = *static_cast<TaskContext*>(c)->node;
  // Returning false is how an abort of the run reaches the solver while it iterates.
  if (progress_run_aborted(node)) return false;
  if (node.steps_total.load() < 1) node.steps_total.store(1);
  if (node.steps_done.load() <= node.steps_total.load()) node.steps_done.store(done);
  return true;
}

WString text(const char* s) { return wstring_from_narrow(s); }

void print_electrode_lines(void* c, int lane, const PcgResult& r) {
  const ElectrodeSolveTask& task = *static_cast<TaskContext*>(c)->task;
  const uint64_t max_it = task.shared->pcg.max_iterations;
  g_solves.fetch_add(1, std::memory_order_relaxed);
  g_iterations.fetch_add(r.iterations, std::memory_order_relaxed);
  // Reaching the limit only prints a warning here; whether the task fails depends on the status
  // the solver returns.
  if (r.iterations >= max_it) print_message(message_text(msg_warning_too_many_iterations));
  // Positions count from 0 and electrodes in messages from 1, so position 0 is printed as 1.
  const int64_t electrode = static_cast<int64_t>(task.positions[lane] + 1);
  const int64_t its = static_cast<int64_t>(r.iterations);
  WString line = text("Electrode: ");
  line = concat_wstring(std::move(line), format_value(electrode, u"4", u"I64u"));
  line = concat_wstring(std::move(line), text(" - Number Iterations: "));
  line = concat_wstring(std::move(line), format_value(its, u"4", u"I64u"));
  line = concat_wstring(std::move(line), text(" - Final Residual: "));
  line = concat_wstring(std::move(line), format_number(r.residual, u"12.8", u"g"));
  print_message(line);
  // The FME line repeats the three values, separated by single blanks and without the labels.
  WString fme = format_value(electrode, u"", u"I64u");
  fme = concat_wstring(std::move(fme), text(" "));
  fme = concat_wstring(std::move(fme), format_value(its, u"", u"I64u"));
  fme = concat_wstring(std::move(fme), text(" "));
  fme = concat_wstring(std::move(fme), format_number(r.residual, u"12.8", u"g"));
  print_labelled_message(wstring_from_narrow("FME"), fme);
}

// Called only for a status that is neither Done nor Aborted. Only the non-finite case names the
// electrode; what is left after Dot2Zero is reported as PaP=0.
void report_breakdown(PcgStatus status, uint64_t position) {
  if (status == PcgStatus::NonFinite) {
    WString t = text("Error: Forward model, PCG, residual not finite for electrode ");
    print_error(concat_wstring(std::move(t), format_value(static_cast<int64_t>(position + 1), u"", u"I64u")));
    return;
  }
  print_error(message_text(msg_error_software_bug));
  print_error(text(status == PcgStatus::Dot2Zero ? "Forward model, PCG, Dot2=0" : "Forward model, PCG, PaP=0"));
}

// Relies on the order of Set::v: q is last and is left uncleared.
constexpr int kClearedVectors = 4;  // x, r, z, p

}  // namespace

PcgVectorPool::~PcgVectorPool() {
  for (uint64_t i = 0; i < count; ++i)
    for (double*& p : sets[i].v) free_array(p);
  free_array(sets);
}

bool PcgVectorPool::reserve(uint64_t max_sets, uint64_t vector_values) noexcept {
  if (max_sets == 0) return true;
  sets = alloc_array<Set>(max_sets);
  if (sets == nullptr) return false;
  // Set only after the allocation succeeded, so that the destructor does not walk a null array.
  count = max_sets;
  values = vector_values;
  return true;
}

PcgVectorPool::Set* PcgVectorPool::take(uint64_t used) noexcept {
  // No more sets are ever busy than tasks run at once, so the lowest free
  // ones are reused and the others never allocated.
  Set* set = nullptr;
  for (uint64_t i = 0; i < count && set == nullptr; ++i) {
    // Has to be reset for each set, because a failed exchange overwrites it with the value found.
    // The acquire pairs with the release in give_back, so a new taker sees the vectors the
    // previous one allocated.
    uint8_t idle = 0;
    if (sets[i].busy.compare_exchange_strong(idle, 1, std::memory_order_acquire)) set = &sets[i];
  }
  if (set == nullptr || used > values) return nullptr;
  for (double*& p : set->v) {
    // Allocated at the full size rather than at used, so that a later task with more lanes can
    // reuse the set.
    if (p == nullptr) p = alloc_array_uninit<double>(values);
    if (p == nullptr) {
      // Vectors already allocated stay in the set for its next taker or the destructor.
      give_back(*set);
      return nullptr;
    }
  }
  for (int i = 0; i < kClearedVectors; ++i) std::fill(set->v[i], set->v[i] + used, 0.0);
  return set;
}

ElectrodeSolveTotals electrode_solve_totals() { return {g_solves.load(), g_iterations.load()}; }

void reset_electrode_solve_totals() {
  g_solves.store(0);
  g_iterations.store(0);
}

namespace {

bool solve_with_vectors(const ElectrodeSolveTask& task, ProgressNode* node, double* const* v) {
  const ElectrodeSolveShared& sh = *task.shared;
  const int K = task.lanes;
  const uint64_t n = sh.grid.node_count();
  const ForwardWorkRecord& w = *sh.work;
  const DoubleArray& node_of = w.source_table.position_node;
  uint64_t sources[kMaxPcgLanes];
  // The source table stores its indices as doubles, hence the conversion.
  for (int k = 0; k < K; ++k) sources[k] = static_cast<uint64_t>(as_index(node_of.data[task.positions[k]]));
  if (!start_progress_steps(*node, sh.pcg.max_iterations)) return false;
  TaskContext ctx{&task, node};
  PcgResult results[kMaxPcgLanes];
  int failed = 0;
  const PcgStatus st = pcg_solve_lanes(sh.grid, sh.system, K, sources, sh.pcg, {v[0], v[1], v[2], v[3], v[4]},
                                       iteration_step, &ctx, results, &failed, print_electrode_lines);
  if (st == PcgStatus::Aborted) return false;
  if (st != PcgStatus::Done) {
    report_breakdown(st, task.positions[failed]);
    return false;
  }
  // Back to potentials: volts for 1 A at every node.
  double* x = v[0];
  const double* a = sh.system;
  const uint64_t nx = sh.grid.nx, ny = sh.grid.ny, nz = sh.grid.nz;
  // Border nodes are skipped and keep 0. Writing the bound as kz + 1 < nz avoids the unsigned wrap
  // that nz - 1 would give for 0.
  for (uint64_t kz = 1; kz + 1 < nz; ++kz)
    for (uint64_t j = 1; j + 1 < ny; ++j)
      for (uint64_t i = 1; i + 1 < nx; ++i) {
        // With nx 5 and ny 4, the node 1, 1, 1 is 1 + (1 + 1 * 4) * 5 = 26. The lanes of a node
        // lie side by side, so with 4 lanes its lane 2 is x[106].
        const uint64_t m = i + (j + kz * ny) * nx;
        for (int k = 0; k < K; ++k) x[m * K + k] = x[m * K + k] * a[kStencilSlots * m];
      }
  const DoubleArray& start = w.source_table.position_start;
  const DoubleArray& count = w.source_table.position_count;
  const DoubleArray& receiver = w.source_table.entry_receiver;
  const DoubleArray& group = w.source_table.entry_group;
  const DoubleArray& factor = w.entry_factor;
  for (int k = 0; k < K; ++k) {
    const uint64_t p = task.positions[k];
    if (sh.potentials != nullptr) {
      // The whole column, border nodes included: x stays 0 there, and the
      // matrix is not cleared before the pass.
      double* col = sh.potentials->data + p * sh.potentials->rows;
      for (uint64_t m = 0; m < n; ++m) col[m] = x[m * K + k];
    }
    // The entries of a source position are contiguous: start 6 and count 3 cover entries 6, 7 and
    // 8.
    const uint64_t first = static_cast<uint64_t>(start.data[p]);
    const uint64_t last = first + static_cast<uint64_t>(count.data[p]);
    for (uint64_t e = first; e < last; ++e) {
      const uint64_t r = static_cast<uint64_t>(receiver.data[e]);
      const uint64_t rn = static_cast<uint64_t>(as_index(node_of.data[r]));
      // Adds to what the array already holds, since several entries can belong to one group. The
      // array is not cleared here and the addition takes no lock.
      task.results[k][as_index(group.data[e])] += x[rn * K + k] * factor.data[e];
    }
  }
  // An abort that arrives after the last iteration still makes the task fail instead of being
  // marked complete.
  if (node->aborted.load()) return false;
  return complete_progress(*node);
}

}  // namespace

bool solve_electrode_potentials(void* task_data, ProgressNode* node) {
  const ElectrodeSolveTask& task = *static_cast<const ElectrodeSolveTask*>(task_data);
  if (node->aborted.load()) return false;
  reset_progress(*node);
  const uint64_t used = task.shared->grid.node_count() * static_cast<uint64_t>(task.lanes);
  PcgVectorPool::Set* set = task.shared->vectors->take(used);
  if (set == nullptr) {
    print_error(message_text(msg_error_memory));
    abort_progress(*node);
    return false;
  }
  const bool ok = solve_with_vectors(task, node, set->v);
  // Reached after success, breakdown and abort alike, so the early returns of the solve cannot
  // leave the set busy.
  PcgVectorPool::give_back(*set);
  return ok;
}
