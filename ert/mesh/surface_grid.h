#pragma once
// The ground surface and the layer surfaces carried into the hexahedral grid:
// a surface known at scattered points evaluated at query positions, and the
// node grid of a mesh built from three axes with every node column bent so
// that each surface passes through its own grid level.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct ProgressNode;
struct MeshModel;

// Value of a query point that lies in no triangle of the surface.
inline constexpr double kOutsideSurfaceValue = -100.0;

// Elevation of the surface (px, py, pz) at every query (qx[j], qy[j]) into
// out. Points on one straight line are interpolated along it; otherwise the
// points are merged into small cells and triangulated. The node is only
// handed on; the caller aborts it on failure. false after an error line
// ("Error: Bad Parameter", "Error: Memory", "Error: Fatal Error"). No query
// point gives an empty out and true.
bool interpolate_surface_z(ProgressNode& progress, const DoubleArray& px, const DoubleArray& py,
                           const DoubleArray& pz, const DoubleArray& qx, const DoubleArray& qy,
                           DoubleArray& out) noexcept;

// Fills the mesh with the grid of nx = xs.count, ny = ys.count, nz = zs.count
// reference nodes plus an outer ring, its parity and its cells (upper face,
// higher z index, first). Surface s is an nx x ny matrix of offsets from
// zs[levels[s]]; surfaces are ordered bottom to top and levels strictly
// increase and stay below nz. Node columns are bent so that level levels[s] lies on surface s.
// The node counts four steps. false after an error line ("Error: Bad
// Parameter", "Error: Topographic Surfuces are Crossing", "Error: Memory"),
// with the node aborted; false without a message when the node is aborted.
bool surfaces_to_grid(ProgressNode& progress, MeshModel& mesh, const DoubleArray& xs, const DoubleArray& ys,
                      const DoubleArray& zs, const Int64Array& levels, const MatrixArray& surfaces) noexcept;

// The first m entries of order list the points sorted by x, then y, then
// position, so that points at one (x, y) are neighbours in list order; points
// with a NaN coordinate equal nothing and are left out. false on lack of memory.
bool order_by_position(const DoubleArray& x, const DoubleArray& y, Int64Array& order, uint64_t& m) noexcept;

// Smallest spacing between distinct query positions along one coordinate,
// the extent when there is none (0 for a single position); NaNs are ignored.
double smallest_spacing(const DoubleArray& values) noexcept;
