#pragma once
// Mesh intensification: refinement points read from a text file (at
// electrodes, at single points, along segments) make the foreground zones
// of each axis finer around them. Each point carries a step size and a
// growth factor: nodes are added at the point and then outward at steps
// that grow by the factor until the step passes the size of the zone the
// point lies in. Toolkit-free.
//
// File lines (blanks, tabs, CR and LF separate fields; "!" starts a comment
// line):
//   group electrode size factor        at matching electrodes ("*" = any)
//   x y z size factor                  at one point
//   x1 y1 z1 x2 y2 z2 size factor      evenly along a segment, ends included
// A line is refused when its size is not above 0, its factor not above 1
// (the steps would never outgrow the zone, so the work never ends), or a
// segment would need more than kMaxSegmentPoints points.
#include <cstdint>
#include <vector>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct ElectrodeTable;
struct RunSettings;

// One segment line gives at most this many points.
inline constexpr uint64_t kMaxSegmentPoints = 100000;
// All lines together give at most this many points; later lines are refused.
inline constexpr uint64_t kMaxRefinementPoints = 1000000;
// One axis' refinement visits at most this many positions; beyond that the
// axis is left as it was.
inline constexpr uint64_t kMaxRefinementVisits = 4000000;

struct RefinementPoint {
  double x = 0;
  double y = 0;
  double z = 0;
  double size = 0;    // the first step, metres
  double factor = 0;  // each step is the previous one times this
};

struct IntensificationPoints {
  std::vector<RefinementPoint> points;
  uint64_t refused_lines = 0;  // lines with the right field count but unusable values
};

// The refinement points of the file's lines, in line order.
IntensificationPoints refinement_points_from_lines(const WStringArray& lines, const ElectrodeTable& electrodes);

// One axis' foreground zones: start, zone sizes (the last repeats for later
// zones) and zone ends.
struct AxisZones {
  double start = 0;
  std::vector<double> sizes;
  std::vector<double> ends;
};

// The zones of one axis refined around positions (point coordinate on that
// axis, with its size and factor). false when the current zones give no
// node list or the work passes kMaxRefinementVisits: zones are then left
// as they were.
struct AxisRefinement {
  double position = 0;
  double size = 0;
  double factor = 0;
};
bool refine_axis_zones(AxisZones& zones, std::vector<AxisRefinement> items);

// The node list read back as zones: a new zone wherever the spacing,
// rounded to millimetres, changes. At least two nodes.
AxisZones zones_from_nodes(const std::vector<double>& nodes);

// The nine foreground values that an intensified generation replaces, kept
// to be put back afterwards.
struct KeptMeshZones {
  double x_min = 0, y_min = 0, z_min = 0;
  DoubleArray dim_x, dim_y, dim_z;
  DoubleArray x_max, y_max, z_max;
};
bool keep_mesh_zones(const RunSettings& settings, KeptMeshZones& kept) noexcept;
// Puts the kept values back, each with its set flag on.
void restore_mesh_zones(RunSettings& settings, KeptMeshZones& kept) noexcept;

// Refines x, y and z in turn; stops at the first axis that cannot be
// refined (the axes before it stay refined). Every refined axis' start,
// sizes and ends are stored with their set flags on. Returns the number of
// axes refined (0..3).
int intensify_mesh_settings(RunSettings& settings, const std::vector<RefinementPoint>& points);
