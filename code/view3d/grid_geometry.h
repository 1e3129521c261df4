#pragma once
// The numbers of the Grid node and its picker, and of the project grid:
// node counts and coordinates of a flat grid of unit cells in one
// coordinate plane, snapping a picked point to the (transformed) grid
// nodes, the size of the pick marker, and the point order of a project's
// model grid.
#include <cstdint>
#include <functional>

#include "core/dyn_array.h"

enum GridOrientation : int { kGridXY = 0, kGridXZ = 1, kGridYZ = 2 };

struct GridNodeCounts {
  int64_t x = 1;
  int64_t y = 1;
  int64_t z = 1;
};

// dim1 and dim2 are cell counts, truncated; counts below 1 (or not finite)
// count as 1. An orientation outside 0..2 is XY.
GridNodeCounts grid_node_counts(int orientation, double dim1, double dim2) noexcept;

// n coordinates i + c (i = 0 .. n - 1), c = -(n - 1) / 2 when centred, else
// 0. false (out empty) when they cannot be allocated.
bool grid_axis_coordinates(int64_t n, bool centred, DoubleArray& out) noexcept;

// The node (x_i, y_j, z_k), x slowest and z fastest, whose transformed
// position lies nearest p (the first of equal distances); the transformed
// node goes to out. false when a list is empty.
bool snap_to_grid_nodes(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                        const std::function<void(double point[3])>& transform, const double p[3],
                        double out[3]);

// The marker sphere's radius: the smaller of the two scale factors in the
// grid's plane (1 when that is 0), divided by 5.
double grid_marker_radius(int orientation, const double scale[3]) noexcept;

// The project grid: ni x nj x nk points, the third index fastest; the
// structured grid's dimensions are (nk, nj, ni).
struct ProjectGridSize {
  uint64_t ni = 0;
  uint64_t nj = 0;
  uint64_t nk = 0;
};

// The point count; false when it overflows or a dimension does not fit the
// structured grid's int dimensions (the caller then builds an empty grid).
bool project_grid_point_count(const ProjectGridSize& size, uint64_t& count) noexcept;

// Calls visit(i, j, k, m) for every point, m the running point number.
void for_each_project_grid_point(const ProjectGridSize& size,
                                 const std::function<void(uint64_t i, uint64_t j, uint64_t k, uint64_t m)>& visit);
