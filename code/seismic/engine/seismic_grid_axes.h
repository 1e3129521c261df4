#pragma once
// The node axes of a seismic grid: ascending node coordinates (metres,
// relative to the grid origin) along x, y and z, built from the cell-size
// lists and the foreground break points of the settings and padded with
// absorbing cells at both ends.
#include <cstdint>

#include "code/seismic/engine/seismic_settings.h"
#include "core/dyn_array.h"
#include "core/matrix.h"

// The working record of one grid generation, in coordinates relative to the
// grid origin. Each maximum list holds the break points of its axis, the
// last one being the foreground maximum. The anomaly tables are copies of
// the settings' tables. The record owns its lists and tables.
struct GridBounds {
  double x_min = 0.0;
  DoubleArray x_max;
  double y_min = 0.0;
  DoubleArray y_max;
  double z_min = 0.0;
  DoubleArray z_max;
  AnomalyTable vs_anomaly;
  AnomalyTable vp_anomaly;
  AnomalyTable dens_anomaly;
  // Project coordinates of the grid origin, for inputs still given in
  // project coordinates (layer_ref).
  double origin_x = 0.0;
  double origin_y = 0.0;
};

// The padded x and y axes. false when an axis cannot be built (an empty or
// non-positive size list, reported by the axis builder) or memory runs out.
bool build_horizontal_axes(const SeismicSettings& settings, DoubleArray& x_axis, DoubleArray& y_axis,
                           const GridBounds& bounds) noexcept;

// The padded z axis: up from the foreground bottom through the break points
// with a flat grid or a flat bottom, otherwise down from the first break
// point through the depth-of-investigation thicknesses.
bool build_vertical_axis(const SeismicSettings& settings, DoubleArray& z_axis, const GridBounds& bounds) noexcept;

// Appends `after` nodes one last size apart and inserts `before` nodes one
// first size apart at the front, then sorts the axis and drops repeated
// values. false when memory runs out or sizes is empty.
bool pad_axis(uint64_t before, uint64_t after, const DoubleArray& sizes, DoubleArray& axis) noexcept;

// An upper estimate of the node count of one axis of these settings and
// bounds, made without building it (the vertical one is only known once the
// z bounds are settled). Non-positive or non-finite sizes give 0 (the axis
// builder refuses them); a count past any use gives UINT64_MAX.
uint64_t estimate_horizontal_nodes(const SeismicSettings& settings, const GridBounds& bounds, bool along_y) noexcept;
uint64_t estimate_vertical_nodes(const SeismicSettings& settings, const GridBounds& bounds) noexcept;

// The most nodes one seismic grid may have (about 7 GB of grid data).
inline constexpr uint64_t kMaxSeismicGridNodes = uint64_t{1} << 28;
// True when nx x ny x nz is representable and within kMaxSeismicGridNodes.
bool grid_size_can_be_had(uint64_t nx, uint64_t ny, uint64_t nz) noexcept;
