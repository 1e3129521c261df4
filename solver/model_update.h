#pragma once
// The model update of one inversion trial: (J^T W^2 J + lambda R^T W_R R) x = b
// solved by a preconditioned conjugate gradient on the model cells without
// forming the matrix: every inner iteration applies J, J^T and the
// roughness operator to the search direction.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/mesh_model.h"
#include "solver/roughness.h"

// The Jacobian of the group data with respect to the cell parameters, as
// the three operations the inversion needs. model: the per-cell factor
// (cell conductivities); p and the results of transpose_product and
// diagonal: one value per cell; y, w and the result of product: one value
// per measurement group. Each reports its own errors and returns false.
class JacobianOperator {
 public:
  virtual ~JacobianOperator() = default;
  virtual bool product(ProgressNode& node, const DoubleArray& model, const DoubleArray& p, DoubleArray& out) = 0;
  virtual bool transpose_product(ProgressNode& node, const DoubleArray& y, const DoubleArray& model,
                                 DoubleArray& out) = 0;
  // out[c] = sum over groups of (J[h][c] w[h])^2.
  virtual bool diagonal(ProgressNode& node, const DoubleArray& w, const DoubleArray& model, DoubleArray& out) = 0;
};

// b: right-hand side on entry, final residual on return; d: the inverse
// diagonal (applied by multiplication); w: data weights; x: the update
// (sized and zeroed on entry). Prints a header, one LOG row and one IPT
// line per inner iteration. Stops when sqrt(r.r / beta) < tol (beta the
// norm of the first residual) or after max_iter iterations: true. False on
// an abort or a failed operation (the node is then aborted) and after
// "Error: Memory" when x cannot be sized (the node is left as it is).
bool solve_model_update(ProgressNode& node, JacobianOperator& jacobian, const RoughnessWeights& roughness,
                        const MeshModel& mesh, const DoubleArray& m, uint64_t max_iter, double tol, double lambda,
                        DoubleArray& b, const DoubleArray& d, const DoubleArray& w, DoubleArray& x) noexcept;
