#pragma once
// Surface: a triangulated surface read from a mesh file: vertex coordinates
// and one triangle per row of vertex positions (counted from 0).
// SurfaceArray holds surfaces as a record array (elements constructed empty,
// released one by one; push_back_copy consumes its surface).
#include "core/dyn_array.h"
#include "core/matrix.h"

struct Surface {
  DoubleArray x;
  DoubleArray y;
  DoubleArray z;
  Int64Matrix triangles;  // T x 3

  Surface() noexcept = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Deep copy; false when a part cannot be allocated (that part is empty).
  bool assign(const Surface& other) noexcept {
    if (this == &other) return true;
    const bool xs = x.assign(other.x);
    const bool ys = y.assign(other.y);
    const bool zs = z.assign(other.z);
    const bool ts = triangles.assign(other.triangles);
    return xs && ys && zs && ts;
  }
};

using SurfaceArray = DynArray<Surface>;
