#pragma once
// The per-electrode task of a forward run: the potential solves of a few
// source positions, their log lines and their share of every measurement.
#include <atomic>
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "ert/model/forward_work.h"
#include "solver/fe_discretisation.h"
#include "solver/pcg_solve.h"

// The PCG vectors of one pass's tasks: a task takes a free set and gives it
// back when it ends, so the sets in use at once are allocated and paged in
// once per pass instead of once per task.
struct PcgVectorPool {
  struct Set {
    std::atomic<uint8_t> busy{0};
    double* v[5] = {};  // x, r, z, p, q
  };
  Set* sets = nullptr;
  uint64_t count = 0;
  uint64_t values = 0;  // per vector: nodes x lanes

  PcgVectorPool() noexcept = default;
  PcgVectorPool(const PcgVectorPool&) = delete;
  PcgVectorPool& operator=(const PcgVectorPool&) = delete;
  ~PcgVectorPool();
  // Room for max_sets sets (one per task is always enough) of vectors of
  // values doubles each; a set's vectors are allocated by its first taker.
  // False when memory is short.
  bool reserve(uint64_t max_sets, uint64_t vector_values) noexcept;
  // A free set with x, r, z and p cleared over their first used values (q
  // is written before it is read), or null when memory is short.
  Set* take(uint64_t used) noexcept;
  static void give_back(Set& set) noexcept { set.busy.store(0, std::memory_order_release); }
};

// What the solve tasks of one pass share; read-only while they run, except
// the node-potential matrix, of which each task writes its own columns in
// full, and the vector pool.
struct ElectrodeSolveShared {
  GridView grid;
  const double* system = nullptr;  // scaled stencil
  PcgSettings pcg;
  const ForwardWorkRecord* work = nullptr;  // source table, entry factors, skip flag
  Matrix* potentials = nullptr;             // N x positions, null when not kept
  PcgVectorPool* vectors = nullptr;         // N x lanes values per vector
};

// One task: up to kMaxPcgLanes source positions solved in lockstep.
struct ElectrodeSolveTask {
  const ElectrodeSolveShared* shared = nullptr;
  int lanes = 0;
  uint64_t positions[kMaxPcgLanes] = {};
  double* results[kMaxPcgLanes] = {};  // per position, indexed by measurement group
};

// Totals over every electrode solved in this process (for benchmarks).
struct ElectrodeSolveTotals {
  uint64_t solves = 0;
  uint64_t iterations = 0;
};
ElectrodeSolveTotals electrode_solve_totals();
void reset_electrode_solve_totals();

// Task routine: solves the task's positions, prints one LOG and one FME
// line per electrode, keeps the potentials when asked and adds each
// position's terms to its result array.
bool solve_electrode_potentials(void* task, ProgressNode* node);
