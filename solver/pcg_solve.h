#pragma once
// Conjugate gradients preconditioned by symmetric successive over-relaxation
// on the unit-diagonal stencil system: the potential of every node for a
// unit current at one node. Up to kMaxPcgLanes sources can be solved in
// lockstep so that the stencil is read once for all of them; each lane does
// exactly the operations of a solve of its own, so its iterates, counts and
// result are the same bits as when it is solved alone.
#include <cstdint>

#include "solver/fe_discretisation.h"

constexpr int kMaxPcgLanes = 4;

struct PcgSettings {
  double omega = 1.6;
  double tolerance = 1e-7;
  uint64_t max_iterations = 4000;
};

enum class PcgStatus {
  Done,       // every lane met the tolerance or reached the iteration cap
  Aborted,    // the iteration hook asked to stop
  Dot2Zero,   // a lane's previous r.z was exactly 0
  PaPZero,    // a lane's p.Ap was exactly 0
  NonFinite,  // a lane's residual is not a finite number
};

struct PcgResult {
  uint64_t iterations = 0;
  double residual = 0.0;  // root-mean-square of the scaled residual
};

// Called before every iteration with the number of iterations done so far
// (by the lanes still running); returning false stops the solve.
using PcgIterationHook = bool (*)(void* context, uint64_t iterations_done);
// Called once per lane when it stops (tolerance met or cap reached).
using PcgLaneHook = void (*)(void* context, int lane, const PcgResult& result);

// Node vectors of a solve, lanes interleaved (element n * lanes + k), each
// N * lanes doubles: the solution x and the work vectors r, z, p, zeroed by
// the caller, and q, which is written before it is read.
struct PcgVectors {
  double* x = nullptr;
  double* r = nullptr;
  double* z = nullptr;
  double* p = nullptr;
  double* q = nullptr;
};

// Solves the scaled system (slot 0 holds the scale factors) for a unit
// current at each of lanes (1..kMaxPcgLanes) source nodes. On Done, x holds
// the scaled solutions (not yet multiplied back by the scale factors) and
// results[k] the lane's count and residual. On a breakdown, *failed_lane
// (when given) names the lane.
PcgStatus pcg_solve_lanes(const GridView& grid, const double* system, int lanes, const uint64_t* source_nodes,
                          const PcgSettings& settings, const PcgVectors& v, PcgIterationHook hook,
                          void* hook_context, PcgResult* results, int* failed_lane = nullptr,
                          PcgLaneHook lane_done = nullptr);

// One source.
inline PcgStatus pcg_solve(const GridView& grid, const double* system, uint64_t source_node,
                           const PcgSettings& settings, const PcgVectors& v, PcgIterationHook hook,
                           void* hook_context, PcgResult& result) {
  return pcg_solve_lanes(grid, system, 1, &source_node, settings, v, hook, hook_context, &result);
}
