/*
 * Works out node counts and coordinates for a flat grid, finds the grid node nearest a picked
 * point, sizes the pick marker, and counts and walks the points of a project grid. The flat grid's
 * counts feed the coordinate lists, which the snapping then combines into nodes. For a project
 * grid, the count should be checked before the walk, which has no size limit of its own.
 */
#include "code/view3d/grid_geometry.h"

#include <climits>
#include <cmath>

namespace {

int64_t cell_count(double dim) noexcept {
  // Also the guard against records that hold nonsense: at least one cell.
  if (!(dim >= 1)) return 1;
  // The cap keeps the cast defined and leaves room for the extra node added by the caller.
  if (dim >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int64_t>(dim);
}

double squared_distance(const double a[3], const double b[3]) noexcept {
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

}  // namespace

GridNodeCounts grid_node_counts(int orientation, double dim1, double dim2) noexcept {
  // A row of cells has one node more than cells: 2.7 is cut to 2 cells and gives 3 nodes.
  const int64_t n1 = cell_count(dim1) + 1;
  const int64_t n2 = cell_count(dim2) + 1;
  switch (orientation) {
    case kGridXZ: return GridNodeCounts{n1, 1, n2};
    case kGridYZ: return GridNodeCounts{1, n1, n2};
    default: return GridNodeCounts{n1, n2, 1};
  }
}

bool grid_axis_coordinates(int64_t n, bool centred, DoubleArray& out) noexcept {
  if (n < 1 || !out.resize(static_cast<uint64_t>(n))) {
    out.release();
    return false;
  }
  // Four centred nodes lie at -1.5, -0.5, 0.5 and 1.5.
  const double c = centred ? -static_cast<double>(n - 1) / 2 : 0;
  for (int64_t i = 0; i < n; ++i) out.data[i] = static_cast<double>(i) + c;
  return true;
}

bool snap_to_grid_nodes(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                        const std::function<void(double point[3])>& transform, const double p[3],
                        double out[3]) {
  if (x.count == 0 || y.count == 0 || z.count == 0) return false;
  double best = INFINITY;
  bool found = false;
  for (uint64_t i = 0; i < x.count; ++i) {
    for (uint64_t j = 0; j < y.count; ++j) {
      for (uint64_t k = 0; k < z.count; ++k) {
        double node[3] = {x.data[i], y.data[j], z.data[k]};
        // The distance is measured after the transform, so the search has to visit every node; an
        // empty function leaves the nodes as they are.
        if (transform) transform(node);
        const double d = squared_distance(node, p);
        // The found flag accepts the first node whatever its distance, even NaN, so out is filled
        // whenever true is returned.
        if (!found || d < best) {
          best = d;
          found = true;
          for (int a = 0; a < 3; ++a) out[a] = node[a];
        }
      }
    }
  }
  return true;
}

double grid_marker_radius(int orientation, const double scale[3]) noexcept {
  double a = scale[0], b = scale[1];
  if (orientation == kGridXZ) b = scale[2];
  if (orientation == kGridYZ) {
    a = scale[1];
    b = scale[2];
  }
  double smaller = a < b ? a : b;
  if (smaller == 0) smaller = 1;
  return smaller / 5;
}

bool project_grid_point_count(const ProjectGridSize& size, uint64_t& count) noexcept {
  count = 0;
  if (size.ni > INT_MAX || size.nj > INT_MAX || size.nk > INT_MAX) return false;
  uint64_t n = 0;
  // Three dimensions that each fit an int can still multiply to about 2^93, so both products are
  // checked.
  if (__builtin_mul_overflow(size.ni, size.nj, &n) || __builtin_mul_overflow(n, size.nk, &n)) return false;
  // Three doubles a point must fit the address space.
  if (n > UINT64_MAX / (3 * sizeof(double))) return false;
  count = n;
  return true;
}

void for_each_project_grid_point(const ProjectGridSize& size,
                                 const std::function<void(uint64_t i, uint64_t j, uint64_t k, uint64_t m)>& visit) {
  uint64_t m = 0;
  for (uint64_t i = 0; i < size.ni; ++i) {
    for (uint64_t j = 0; j < size.nj; ++j) {
      // The running number equals (i * nj + j) * nk + k: in a 2 x 3 x 4 grid the point (1, 2, 3)
      // is number 23.
      for (uint64_t k = 0; k < size.nk; ++k) visit(i, j, k, m++);
    }
  }
}
