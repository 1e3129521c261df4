#pragma once
// The per-electrode task of a forward run: the potential solves of a few
// source positions, their log lines and their share of every measurement.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "ert/model/forward_work.h"
#include "solver/fe_discretisation.h"
#include "solver/pcg_solve.h"

// What the solve tasks of one pass share; read-only while they run, except
// the node-potential matrix, of which each task writes its own columns.
struct ElectrodeSolveShared {
  GridView grid;
  const double* system = nullptr;  // scaled stencil
  PcgSettings pcg;
  const ForwardWorkRecord* work = nullptr;  // source table, entry factors, skip flag
  Matrix* potentials = nullptr;             // N x positions, null when not kept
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
