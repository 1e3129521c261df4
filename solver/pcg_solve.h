#pragma once
// Conjugate gradients preconditioned by symmetric successive over-relaxation
// on the unit-diagonal stencil system: the potential of every node for a
// unit current at one node.
#include <cstdint>

#include "solver/fe_discretisation.h"

struct PcgSettings {
  double omega = 1.6;
  double tolerance = 1e-7;
  uint64_t max_iterations = 4000;
};

enum class PcgStatus {
  Done,        // tolerance met or iteration cap reached (see iterations)
  Aborted,     // the iteration hook asked to stop
  Dot2Zero,    // previous r.z exactly 0
  PaPZero,     // p.Ap exactly 0
  NonFinite,   // the residual is not a finite number
};

struct PcgResult {
  uint64_t iterations = 0;
  double residual = 0.0;  // root-mean-square of the scaled residual
};

// Called before every iteration with the number of iterations done so far;
// returning false stops the solve (PcgStatus::Aborted).
using PcgIterationHook = bool (*)(void* context, uint64_t iterations_done);

// Five node vectors (N doubles each, zeroed by the caller): the solution x
// and the work vectors r, z, p, q.
struct PcgVectors {
  double* x = nullptr;
  double* r = nullptr;
  double* z = nullptr;
  double* p = nullptr;
  double* q = nullptr;
};

// Solves the scaled system (slot 0 holds the scale factors) for a unit
// current at source_node. On Done, x holds the scaled solution (not yet
// multiplied back by the scale factors).
PcgStatus pcg_solve(const GridView& grid, const double* system, uint64_t source_node, const PcgSettings& settings,
                    const PcgVectors& v, PcgIterationHook hook, void* hook_context, PcgResult& result);
