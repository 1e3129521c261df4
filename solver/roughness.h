#pragma once
// Roughness of a model on the cells of the mesh: weighted differences of
// face-neighbouring cells, one weight per cell and axis (the weight of a
// cell pairs it with its next neighbour along that axis). Cells are
// (nx - 3)(ny - 3)(nz - 3), index i + cx (j + cy k).
#include "core/dyn_array.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"

// axis_weights[0], [1], [2]: the x, y and z weight grids.
using RoughnessWeights = InversionWorkArrays;

// Every grid sized to the cell count and filled with its axis weight.
// 1.0; 0.0 after "Error: Memory".
double init_roughness_weights(const MeshModel& mesh, double wx, double wy, double wz,
                              RoughnessWeights& roughness) noexcept;

// out = in + lambda R^T W R (p - ref); ref may be empty (no reference);
// in and out may be the same array. 1.0; 0.0 after "Error: Memory".
double apply_roughness(double lambda, const DoubleArray& p, const DoubleArray& in, const DoubleArray& ref,
                       const RoughnessWeights& roughness, const MeshModel& mesh, DoubleArray& out) noexcept;

// out[c] = 1 / (d[c] + rho_c + 1e-30), rho_c the sum over the pairs of c of
// lambda * weight * centroid distance. d (the data-term diagonal) is
// consumed. false after "Error: Memory".
bool build_jacobi_preconditioner(const MeshModel& mesh, DoubleArray d, const RoughnessWeights& roughness,
                                 double lambda, DoubleArray& out) noexcept;

// The trial count of inversion iteration k (from 0): list[k] while k is
// within the list (the rough_trials_iter setting), its last element beyond.
// An empty list gives 4 for iteration 0 and then 1 for a simple inversion,
// 4 throughout otherwise; an unset simple_inversion counts as its default
// (not simple). Worked out per iteration: the allowed count may be far more
// than the iterations a run makes.
double rough_trials_of_iteration(uint64_t k, const Int64Array& list, bool simple_value, bool simple_set) noexcept;
