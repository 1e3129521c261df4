/*
 * Finds for each model cell the closest of a set of points, by building a search tree once and
 * querying it from several workers. The tree is finished before the workers start and they only
 * query it, while each writes result entries of its own z-slices, so no lock is needed.
 */
#include "code/ert/model_tool/nearest_point_search.h"

#include "code/ert/model_tool/model_quantities.h"
#include "core/nearest_point_tree.h"
#include "core/worker_threads.h"

namespace {

// The points ranked by their index, so the earliest wins a tie.
bool point_tree(const DoubleArray& xs, const DoubleArray& ys, const DoubleArray& zs, NearestPointTree& tree) noexcept {
  if (!tree.reserve(xs.count)) return false;
  // The point's index is passed along as its rank, and it is also what the query gives back.
  for (uint64_t p = 0; p < xs.count; ++p) tree.add(xs.data[p], ys.data[p], zs.data[p], static_cast<int64_t>(p));
  return tree.arrange();
}

}  // namespace

bool nearest_point_per_cell(Int64Array& result, const MeshModel& mesh, const DoubleArray& xs, const DoubleArray& ys,
                            const DoubleArray& zs, double max_distance, unsigned threads) noexcept {
  result.release();
  ModelCellRange range;
  if (xs.count != ys.count || xs.count != zs.count || !model_cell_range(mesh, range)) return false;
  if (!result.resize(mesh.cell_count())) return false;
  // Cells that are skipped below, or lie outside the walked range, keep this -1.
  result.fill(-1);
  NearestPointTree tree;
  if (!point_tree(xs, ys, zs, tree)) {
    result.release();
    return false;
  }
  if (tree.points.count == 0) return true;
  const double limit2 = max_distance * max_distance;
  run_worker_threads(threads, [&](unsigned t, unsigned workers) noexcept {
    for (uint64_t k = t; k < range.nz; k += workers) {
      for (uint64_t i = 0; i < range.nx; ++i) {
        for (uint64_t j = 0; j < range.ny; ++j) {
          const uint64_t c = mesh.cell_index(i, j, k);
          double q[3];
          if (!element_centroid(mesh, c, q[0], q[1], q[2])) continue;
          const int64_t p = tree.nearest(q[0], q[1], q[2]);
          if (p < 0) continue;
          const double dx = q[0] - xs.data[p], dy = q[1] - ys.data[p], dz = q[2] - zs.data[p];
          // The distance is compared squared, avoiding a root: with a limit of 5, offsets 3, 4, 0
          // give 25 and are kept, as the bound is inclusive.
          if (max_distance == 0.0 || dx * dx + dy * dy + dz * dz <= limit2) result.data[c] = p;
        }
      }
    }
  });
  return true;
}
