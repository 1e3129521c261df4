#pragma once
// PointGroups: groups of 3D points (one group per imported line or file),
// the form in which topography is kept. Group g, point p is
// (x[g][p], y[g][p], z[g][p]); the three arrays of a group are equally long.
// One flag byte per group; a record without flags reads group 0 as set and
// every other group as clear, so group 0 is the topography by default.
// Group and point indices are not checked.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/surface.h"

struct PointGroups {
  ArrayOfArray64 x;
  ArrayOfArray64 y;
  ArrayOfArray64 z;
  ByteArray flags;

  PointGroups() noexcept = default;
  PointGroups(PointGroups&&) noexcept = default;
  PointGroups& operator=(PointGroups&&) noexcept = default;
  PointGroups(const PointGroups&) = delete;
  PointGroups& operator=(const PointGroups&) = delete;

  double x_value(uint64_t g, uint64_t p) const noexcept { return x.data[g].data[p]; }
  double y_value(uint64_t g, uint64_t p) const noexcept { return y.data[g].data[p]; }
  double z_value(uint64_t g, uint64_t p) const noexcept { return z.data[g].data[p]; }

  // Group g's array becomes values (consumed).
  void set_x_group(uint64_t g, DoubleArray values) noexcept { x.data[g] = std::move(values); }
  void set_y_group(uint64_t g, DoubleArray values) noexcept { y.data[g] = std::move(values); }
  void set_z_group(uint64_t g, DoubleArray values) noexcept { z.data[g] = std::move(values); }

  uint8_t group_flag(uint64_t g) const noexcept {
    if (!flags.has_data()) return g == 0 ? 1 : 0;
    return flags.data[g];
  }
  void set_group_flag(uint64_t g, uint8_t value) noexcept { flags.data[g] = value; }

  // A new group of the three arrays, and flag's bytes after the flags (all
  // consumed). Stops at the first append that fails (false); the appends
  // made before it stay.
  bool append_group(DoubleArray gx, DoubleArray gy, DoubleArray gz, ByteArray flag) noexcept;

  // Every point rotated about the vertical axis through the origin, then
  // shifted (rotate_point).
  void rotate_translate(double angle, double dx, double dy, double dz) noexcept;
};

// x' = cos a x - sin a y + dx, y' = sin a x + cos a y + dy, z' = z + dz,
// the angle a in radians; returns the new z.
double rotate_point(double& x, double& y, double& z, double angle, double dx, double dy, double dz) noexcept;

// Thins every group so that no two kept points lie closer than min_distance
// in plan; a point exactly min_distance from a kept point stays. The points
// are visited by increasing plan distance from the group's first point and
// the kept ones stay in their order. A distance that is not a finite number
// above 0 changes nothing. false when memory runs out (the group being
// thinned is then unchanged).
bool decimate_point_groups(PointGroups& groups, double min_distance) noexcept;

// true when the point lies on the inner side of, or on, every triangle of
// the surface, whose triangles are wound with U x W pointing
// outwards (U = b - a, W = c - a). A surface without triangles contains
// every point.
bool point_inside_convex_hull(double px, double py, double pz, const Surface& surface) noexcept;
