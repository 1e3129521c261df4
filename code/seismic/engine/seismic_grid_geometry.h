#pragma once
// The node geometry of a seismic grid while it is built: node columns bent
// between surfaces given as offsets at node levels, and the nearest
// foreground node moved onto every source or receiver. While a grid is
// built its vertical index k counts from the bottom and the z axis ascends;
// cell corner slots 0 to 3 are the upper face (k + 1), 4 to 7 the lower.
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_points.h"
#include "core/dyn_array.h"
#include "core/matrix.h"

struct ProgressNode;

// Allocates the empty grid for the three axes and fills nodes and cells.
// Surface s lies at node level levels[s] (strictly increasing) with the
// nx x ny offsets[s] (its z at column (i, j) minus z_axis[levels[s]]); no
// surfaces gives a flat grid. false with the node aborted after "Error:
// Bad Parameter" (an axis below 2 nodes, levels or offsets that do not fit),
// "Error: Topographic Surfuces are Crossing" or "Error: Memory"; false
// without a message when the node was aborted.
bool build_grid_geometry(ProgressNode& progress, SeismicGrid& grid, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const Int64Array& levels,
                         const MatrixArray& offsets) noexcept;

// Moves the nearest node with i0 <= i <= i1, j0 <= j <= j1, k0 <= k <= k1
// onto every object. Objects at different positions that share a nearest
// node leave it in place and are logged. false with the node aborted after
// "Error: Memory".
bool adapt_grid_to_objects(ProgressNode& progress, const SeismicPointSet& objects, SeismicGrid& grid, uint64_t i0,
                           uint64_t i1, uint64_t j0, uint64_t j1, uint64_t k0, uint64_t k1) noexcept;
