/*
 * Works on face-neighbouring pairs of mesh cells: it applies weighted differences to a model and
 * builds a diagonal preconditioner from the same pairs. One pair walker serves both, so they agree
 * on which cells are coupled and on which cell's weight is used, that of the lower cell. The
 * weight grids must have been filled for the same mesh first, since they are indexed by cell
 * without a bounds check. The choice of trial count per iteration stands apart and shares no state
 * with this.
 */
#include "solver/roughness.h"

#include <cmath>

#include "core/message_log.h"
#include "core/message_table.h"
#include "ert/model/column_length.h"

namespace {

// Default trial counts when the settings hold no list.
constexpr double kFirstIterationTrials = 4;
constexpr double kSimpleInversionTrials = 1;

struct CellAxes {
  uint64_t cx = 0, cy = 0, cz = 0;
  // With fewer than 4 nodes on one axis, all three counts stay 0, so the unsigned n - 3 cannot
  // wrap and every pair loop is empty.
  explicit CellAxes(const MeshModel& mesh) {
    if (mesh.node_count_x >= 4 && mesh.node_count_y >= 4 && mesh.node_count_z >= 4) {
      cx = mesh.model_cells_x();
      cy = mesh.model_cells_y();
      cz = mesh.model_cells_z();
    }
  }
  uint64_t count() const { return cx * cy * cz; }
};

// Calls f(c, c + stride, axis) for every neighbour pair, x pairs first,
// then y, then z; k outermost, then j, then i.
template <class F>
void for_each_pair(const CellAxes& a, F&& f) {
  const uint64_t ext[3] = {a.cx, a.cy, a.cz};
  // With cx = 4 and cy = 3 the strides are 1, 4 and 12: cell (1, 2, 0) is 9 and its z neighbour is
  // 21.
  const uint64_t stride[3] = {1, a.cx, a.cx * a.cy};
  for (int axis = 0; axis < 3; ++axis) {
    for (uint64_t k = 0; k < a.cz; ++k)
      for (uint64_t j = 0; j < a.cy; ++j)
        for (uint64_t i = 0; i < a.cx; ++i) {
          const uint64_t pos[3] = {i, j, k};
          // The last cell along an axis has no next neighbour, so its weight for that axis is
          // never read.
          if (pos[axis] + 1 >= ext[axis]) continue;
          const uint64_t c = i + a.cx * (j + a.cy * k);
          f(c, c + stride[axis], axis);
        }
  }
}

void centroid(const MeshModel& mesh, const CellAxes& a, uint64_t c, double out[3]) {
  // Undoes the index formula: with cx = 4 and cy = 3, cell 21 gives i = 1, j = 5 % 3 = 2, k = 1.
  // It divides by cx and cy, so the grid must not be empty; the pair walker guarantees that by
  // yielding no pair then.
  const uint64_t i = c % a.cx, j = (c / a.cx) % a.cy, k = c / (a.cx * a.cy);
  const uint64_t n = mesh.node_count();
  const double* xyz = mesh.node_coordinates.data;
  out[0] = out[1] = out[2] = 0.0;
  for (unsigned corner = 0; corner < 8; ++corner) {
    const uint64_t node = mesh.corner_node(i, j, k, corner);
    // Coordinates are stored as all x, then all y, then all z, hence the offset of d * n.
    for (int d = 0; d < 3; ++d) out[d] += xyz[node + static_cast<uint64_t>(d) * n];
  }
  for (int d = 0; d < 3; ++d) out[d] *= 0.125;
}

}  // namespace

double init_roughness_weights(const MeshModel& mesh, double wx, double wy, double wz,
                              RoughnessWeights& roughness) noexcept {
  const uint64_t n = CellAxes(mesh).count();
  const double w[3] = {wx, wy, wz};
  for (int a = 0; a < 3; ++a) {
    // A mesh without cells is no memory failure, whatever resize returns for 0.
    if (!roughness.axis_weights[a].resize(n) && n != 0) {
      print_error(message_text(msg_error_memory));
      return 0.0;
    }
    roughness.axis_weights[a].fill(w[a]);
  }
  return 1.0;
}

double apply_roughness(double lambda, const DoubleArray& p, const DoubleArray& in, const DoubleArray& ref,
                       const RoughnessWeights& roughness, const MeshModel& mesh, DoubleArray& out) noexcept {
  // When in and out are one array the terms are added in place. p must be a different array from
  // out, because later pairs still read p after out has changed.
  if (&out != &in) {
    if (!out.resize(in.count) && in.count != 0) {
      print_error(message_text(msg_error_memory));
      return 0.0;
    }
    for (uint64_t i = 0; i < in.count; ++i) out.data[i] = in.data[i];
  }
  const bool has_ref = ref.has_data();
  for_each_pair(CellAxes(mesh), [&](uint64_t c, uint64_t d, int axis) {
    const double a = has_ref ? ref.data[c] : 0.0, b = has_ref ? ref.data[d] : 0.0;
    // With lambda 2, weight 0.5, values 3 and 1 and no reference, t is 2: c gains 2 and its
    // neighbour loses 2, so each pair leaves the sum over out unchanged apart from rounding.
    const double t = (p.data[c] - a - p.data[d] + b) * roughness.axis_weights[axis].data[c] * lambda;
    out.data[c] += t;
    out.data[d] -= t;
  });
  return 1.0;
}

bool build_jacobi_preconditioner(const MeshModel& mesh, DoubleArray d, const RoughnessWeights& roughness,
                                 double lambda, DoubleArray& out) noexcept {
  // out takes its size from d but is indexed by cell below, so d must hold a value for every cell.
  if (!out.resize(d.count) && d.count != 0) {
    print_error(message_text(msg_error_memory));
    return false;
  }
  out.fill(0.0);
  const CellAxes axes(mesh);
  // The centroid distance scales each pair's share, unlike the plain
  // diagonal of R^T W R; kept for the behaviour of existing runs.
  for_each_pair(axes, [&](uint64_t c, uint64_t e, int axis) {
    double p[3], q[3];
    centroid(mesh, axes, c, p);
    centroid(mesh, axes, e, q);
    const double delta = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                   (p[2] - q[2]) * (p[2] - q[2]));
    const double s = lambda * roughness.axis_weights[axis].data[c] * delta;
    out.data[c] += s;
    out.data[e] += s;
  });
  // The 1e-30 keeps the division finite for a cell with a zero data term and no pair share.
  for (uint64_t c = 0; c < out.count; ++c) out.data[c] = 1.0 / (d.data[c] + out.data[c] + 1e-30);
  return true;
}

double rough_trials_of_iteration(uint64_t k, const Int64Array& list, bool simple_value, bool simple_set) noexcept {
  const uint64_t m = length_of(list);
  // A list of 5, 3 gives 5 for iteration 0 and 3 for every later one.
  if (m != 0) return static_cast<double>(list.data[k < m ? k : m - 1]);
  if (k == 0 || !(simple_set && simple_value)) return kFirstIterationTrials;
  return kSimpleInversionTrials;
}
