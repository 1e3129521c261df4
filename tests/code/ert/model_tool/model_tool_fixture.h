#pragma once
// Models for the model tool tests: box meshes whose cell (i, j, k) has its
// centre at (x0 + (i + 0.5) d, y0 + (j + 0.5) d, top - (k + 0.5) d).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ert/mesh_fixture.h"
#include "ert/model/mesh_model.h"
#include "ert/wide_text.h"
#include "tests/core/container_test_util.h"

inline void make_cube_model(MeshModel& mesh, uint64_t n, double d = 1.0, double x0 = 0, double y0 = 0,
                            double top = 0) {
  fixture::BoxMesh box;
  box.cx = box.cy = box.cz = n;
  box.dx = box.dy = box.dz = d;
  box.x0 = x0;
  box.y0 = y0;
  box.top = top;
  mesh.clear();
  ASSERT_TRUE(fixture::make_box_mesh(mesh, box));
}

inline Matrix table_of(const std::vector<std::vector<double>>& rows) {
  Matrix m;
  for (const auto& r : rows) EXPECT_TRUE(m.append_row(doubles(r)));
  return m;
}

using widetext::narrow;
using widetext::wide;

// Not texts_of: core's test helpers hold an inline function of that name
// and signature, and two inline definitions of one function are one symbol.
inline std::vector<std::string> narrow_texts(const WStringArray& list) {
  std::vector<std::string> out;
  for (uint64_t i = 0; i < list.count; ++i) out.push_back(narrow(list.data[i]));
  return out;
}
