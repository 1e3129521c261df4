/*
 * Converts between TriSurface, which holds coordinates in three parallel arrays and triangles in a
 * table of three columns, and plain lists that a test can write out and compare. make_surface goes
 * from lists to a surface, and triangles_of and vertices_of go back. Indices are copied unchecked,
 * so a test can also build a surface with a bad one.
 */
#pragma once
// Surfaces for the reader and geometry tests: building them from lists,
// reading them back as lists, and writing a file's text to read.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "code/objects/surfaces/tri_surface.h"
#include "support/test_support.h"

using Triangle = std::array<int64_t, 3>;
using Vertex = std::array<double, 3>;

inline std::vector<Triangle> triangles_of(const TriSurface& s) {
  std::vector<Triangle> out;
  for (uint64_t r = 0; !s.triangles.is_empty() && r < s.triangles.rows; ++r) {
    out.push_back({s.triangles.at(r, 0), s.triangles.at(r, 1), s.triangles.at(r, 2)});
  }
  return out;
}

inline std::vector<Vertex> vertices_of(const TriSurface& s) {
  std::vector<Vertex> out;
  for (uint64_t v = 0; v < s.x.count; ++v) out.push_back({s.x.data[v], s.y.data[v], s.z.data[v]});
  return out;
}

inline TriSurface make_surface(const std::vector<Vertex>& vertices, const std::vector<Triangle>& triangles) {
  TriSurface s;
  EXPECT_TRUE(s.x.resize(vertices.size()) && s.y.resize(vertices.size()) && s.z.resize(vertices.size()));
  for (size_t v = 0; v < vertices.size(); ++v) {
    s.x.data[v] = vertices[v][0];
    s.y.data[v] = vertices[v][1];
    s.z.data[v] = vertices[v][2];
  }
  // Without triangles the table stays as constructed, the state triangles_of reads as an empty
  // list.
  if (!triangles.empty()) {
    EXPECT_TRUE(s.triangles.resize(triangles.size(), 3));
    for (size_t r = 0; r < triangles.size(); ++r) {
      for (uint64_t k = 0; k < 3; ++k) s.triangles.at(r, k) = triangles[r][k];
    }
  }
  return s;
}

// The unit cube [0, 1]^3 with outward triangles (or inward ones).
inline TriSurface unit_cube_surface(bool outward = true, double size = 1.0) {
  const double a = size;
  std::vector<Vertex> v = {{0, 0, 0}, {a, 0, 0}, {a, a, 0}, {0, a, 0}, {0, 0, a}, {a, 0, a}, {a, a, a}, {0, a, a}};
  std::vector<Triangle> t = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                             {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  if (!outward) {
    // Swapping two corners reverses the winding and so the normal: 0 2 1 becomes 0 1 2.
    for (auto& tri : t) std::swap(tri[1], tri[2]);
  }
  return make_surface(v, t);
}

// Widens each char to one UTF-16 unit without decoding UTF-8, so only ASCII paths come through
// unchanged.
inline WString wpath(const std::string& path) {
  WString w;
  w.from_wide_text(std::u16string(path.begin(), path.end()).c_str());
  return w;
}
