#pragma once
// The stack of surfaces that shapes the grid: the ground surface and the layer
// surfaces evaluated at every grid column, ordered from the deepest up, each
// tied to one z-axis node (its level), plus the surfaces that bound the z
// axis. Building it also settles the z axis: the top of the z foreground
// moves to the ground surface. Coordinates are those of the grid's frame.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct ProgressNode;
struct RunSettings;
struct SurfaceSet;
struct ElectrodeTable;
struct MeshRegion;

struct SurfaceStack {
  DoubleArray z_axis;  // nz nodes of the padded z axis, ascending
  Int64Array levels;   // one z-node index per surface, strictly increasing
  MatrixArray offsets; // nx x ny per surface: elevation minus z_axis[level]
  uint64_t bottom_index = 0;  // z node at the bottom of the foreground
  uint64_t top_index = 0;     // z node on the ground surface
  DoubleArray column_x;       // nx * ny, column (i, j) at i * ny + j
  DoubleArray column_y;
  DoubleArray column_topography;  // ground elevation at every column
};

// Builds the stack for the padded x and y axes. region's z_min and z_breaks
// may move to follow the ground surface (they stay moved on failure).
// layer_ref is read in project coordinates and moved by region's origin.
// false with the node aborted after a failure (messages as printed by the
// interpolation or axis builder, or "Error: Memory", "Error: Bad Parameter",
// "Error: Mesh is needing more elements in the Z axis", the crossing message).
bool build_surface_stack(ProgressNode& progress, const RunSettings& settings, const SurfaceSet& surfaces,
                         const ElectrodeTable& electrodes, MeshRegion& region, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, SurfaceStack& stack) noexcept;

// Of points with exactly the same x and y the first stays, with the greatest
// z of them; the kept points keep their order. false on lack of memory.
bool merge_coincident_points(DoubleArray& x, DoubleArray& y, DoubleArray& z) noexcept;
