#pragma once
// The arithmetic of a fence section, without the toolkit: the height its
// curtain spans and the horizontal normal of the fence that lifts its
// contour lines off the curtain. Points are interleaved (x0, y0, z0, ...).
#include <cstdint>

// The curtain's height range: zmin and zmax of the model's points (both 0
// when there are none), each pushed out by a tenth of their distance when
// zmax > zmin; height = zmax - zmin.
struct FenceHeight {
  double z_min = 0;
  double z_max = 0;
  double height = 0;
};
FenceHeight fence_height_range(const double* xyz, uint64_t count) noexcept;

// The horizontal normal of the fence fitted to its surface points. Points
// whose x and y repeat those of an earlier point are left out; y = a x + b
// is fitted first and gives (0, 1, 0) for a = 0, else (1, -1/a, 0), when it
// succeeds with |a| <= 10; otherwise x = c y + d gives (0, 1, 0) when it
// fails, (1, 0, 0) for c = 0, else (-1/c, 1, 0). A fit fails when its
// independent coordinate does not vary.
void fence_offset_direction(const double* xyz, uint64_t count, double direction[3]) noexcept;
