#pragma once
// TriSurface: a triangulated surface (vertex coordinates and one row of
// three zero-based vertex indices per triangle), the record the OBJ, STL and
// PLY readers fill and the solid-geometry helpers work on. It is the
// library's Surface record under the readers' name; SurfaceArray holds them.
//
// A clean surface: the three coordinate arrays equally long, every index
// addresses a vertex, every vertex is used by a triangle, and the vertices
// are numbered in the order in which the triangles (rows in order, corners
// 0, 1, 2) first use them.
#include <cstdint>

#include "core/grow_buffer.h"
#include "core/position_index.h"
#include "core/surface.h"

using TriSurface = Surface;

// Deep copy (Surface::assign); false when a part could not be allocated.
inline bool copy_construct_surface(TriSurface& target, const TriSurface& source) noexcept {
  return target.assign(source);
}

// Every corner moved to the first vertex whose x, y and z are all exactly
// equal to its own (plain ==: -0 equals +0, NaN equals nothing); when a
// corner moved, drop_unused_vertices follows. Linear time (a hash on the
// coordinates). false when an index is out of range or memory ran out
// (the surface is then unchanged).
bool merge_duplicate_vertices(TriSurface& surface) noexcept;

// Keeps only the vertices the triangles use, numbered by first use. A
// surface without triangles ends with empty arrays. false when an index is
// out of range or memory ran out (the surface is then unchanged).
bool drop_unused_vertices(TriSurface& surface) noexcept;

// The clean-surface invariants above hold.
bool is_clean_surface(const TriSurface& surface) noexcept;

// What a reader collects: every vertex read so far (face indices count them
// from the start of the file) and the corners of the pending triangles.
// Each vertex also keeps the first vertex with exactly its coordinates, so
// emitting a surface is linear in its own size.
class SurfaceCollector {
 public:
  SurfaceCollector() noexcept = default;
  SurfaceCollector(const SurfaceCollector&) = delete;
  SurfaceCollector& operator=(const SurfaceCollector&) = delete;

  uint64_t vertex_count() const noexcept { return x_.used; }
  bool has_triangles() const noexcept { return corners_.used != 0; }
  // false when memory ran out (the vertex is then not added).
  bool add_vertex(double x, double y, double z) noexcept;
  // Indices must address vertices read (checked by the caller).
  bool add_triangle(int64_t a, int64_t b, int64_t c) noexcept;
  // The pending triangles with the vertices they use, merged and renumbered
  // as merge_duplicate_vertices and drop_unused_vertices would leave them,
  // appended to surfaces; the pending triangles are then emptied, the
  // vertices kept. false when memory ran out (nothing appended).
  bool emit(SurfaceArray& surfaces) noexcept;

 private:
  GrowBuffer<double> x_, y_, z_;
  GrowBuffer<int64_t> first_equal_;  // per vertex: first vertex with its coordinates
  GrowBuffer<int64_t> corners_;      // three per pending triangle
  PositionIndex index_;              // the first vertex of each coordinate triple
  // Per vertex, the emit that numbered it last and its number there.
  Int64Array emit_of_;
  Int64Array number_;
  int64_t emits_ = 0;
};
