#pragma once
// The three axes of the hexahedral grid: ascending node coordinates (metres)
// built from a foreground range cut by break points, one node size per
// segment, and pad offsets that extend the grid on both sides with growing
// cells. The z axis is built upward from the foreground bottom (flat bottom)
// or downward from its top through the depth of investigation.
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct RunSettings;

// Foreground ranges and anomaly boxes in the frame in which a grid is built.
// The record owns its lists and matrices.
struct MeshRegion {
  double x_min = 0.0;    // start of the x foreground
  DoubleArray x_breaks;  // break points of the x foreground, one per segment
  double y_min = 0.0;
  DoubleArray y_breaks;
  double z_min = 0.0;    // bottom of the z foreground
  DoubleArray z_breaks;  // upward: the last entry is the top; downward: the first entry is the top
  // One box per row: flat-grid flag, x min, x max, y min, y max, z min, z max, value.
  Matrix res_anomalies;
  Matrix ip_anomalies;
  // Project coordinates of this frame's origin: what shift_mesh_region has
  // taken off. Inputs still in project coordinates (layer_ref) are moved by it.
  double origin_x = 0.0;
  double origin_y = 0.0;
  double origin_z = 0.0;
};

// Releases the break lists and the anomaly matrices.
void destroy_grid_axes(MeshRegion& region) noexcept;

// Fills the region from the foreground and anomaly settings, in project
// coordinates. false when a copy cannot be allocated.
bool mesh_region_from_settings(MeshRegion& region, const RunSettings& settings) noexcept;

// Moves every coordinate of the region by minus (dx, dy, dz) and adds the
// shift to the recorded origin.
void shift_mesh_region(MeshRegion& region, double dx, double dy, double dz) noexcept;

// Upward foreground nodes from start; out is replaced. Every axis gets at
// least three nodes. false ("Error: Bad Parameter") for an empty size list,
// a size that is not above 0, a start or break that is not finite, or a step
// too small to move past the previous node or to reach the break within
// 1e8 nodes.
bool axis_nodes_from_sizes(double start, const DoubleArray& sizes, const DoubleArray& breaks,
                           DoubleArray& out) noexcept;

// Downward nodes from the top start through the depth intervals, returned
// ascending; out is replaced. Fails as axis_nodes_from_sizes does.
bool axis_nodes_repeat_last(double start, const DoubleArray& sizes, const DoubleArray& depths,
                            DoubleArray& out) noexcept;

// Adds the pad nodes (offsets in outermost node sizes, 0 = none) on both
// sides, then sorts the axis and drops exact duplicates. The pad lists are
// consumed. false on lack of memory (axis then unsorted) or a bad size list.
bool merge_axis_breaks(Int64Array pads_min, Int64Array pads_max, const DoubleArray& sizes,
                       DoubleArray& axis) noexcept;

// The padded x and y axes. false when a step fails or the run is aborted.
bool build_axis(DoubleArray& x_axis, DoubleArray& y_axis, const MeshRegion& region,
                const RunSettings& settings) noexcept;

// The padded z axis. false when a step fails or the run is aborted.
bool build_padded_axis(DoubleArray& z_axis, const MeshRegion& region, const RunSettings& settings) noexcept;

// Foreground node counts that the node-size lists give along x, y and z,
// worked out from the segment lengths without building anything. Never more
// than the axes will hold (pads and the nodes added to meet the surfaces
// come on top); a count that runs past 2^64 stays at UINT64_MAX.
struct GridEstimate {
  uint64_t nodes[3] = {0, 0, 0};
};
GridEstimate estimate_grid_nodes(const MeshRegion& region, const RunSettings& settings) noexcept;

// Bytes of a generated grid with these foreground counts, taken twice (the
// grid is built apart and then copied into the project); UINT64_MAX when the
// count itself does not fit.
uint64_t grid_bytes_estimate(const GridEstimate& estimate) noexcept;

// The refusal of check_grid_estimate: the cause is the node sizes, which
// the user can change, not a momentary lack of memory.
inline constexpr std::u16string_view kTextNodeSizeBeyondMemory =
    u"Error: Node size too small, the mesh would not fit in memory";

// Before any axis is built: false, with kTextNodeSizeBeyondMemory, when the
// grid that the settings ask for cannot be held in this machine's memory (or
// address space), so that such a request fails at once instead of after
// minutes of building axes.
bool check_grid_estimate(const MeshRegion& region, const RunSettings& settings) noexcept;
