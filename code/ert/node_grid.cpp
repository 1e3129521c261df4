/*
 * Finds the smallest box of flagged inner positions in a mesh, then sizes and addresses either
 * that box or the whole inner grid. The size and index functions must get the same box and the
 * same only_foreground, because the one counts the positions that the other shifts by the box's
 * minimum. The index then selects a row of the coordinate matrix.
 */
#include "code/ert/node_grid.h"

ForegroundBox find_foreground_box(const MeshModel& mesh) noexcept {
  ForegroundBox box;
  const uint64_t n[3] = {mesh.inner_nodes_x(), mesh.inner_nodes_y(), mesh.inner_nodes_z()};
  // Minima start past every position, maxima at 0: a box nothing lowered
  // stays empty.
  for (int a = 0; a < 3; ++a) {
    box.min[a] = n[a] + 1;
    box.max[a] = 0;
  }
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y;
  const uint64_t flags = mesh.node_type.has_data() ? mesh.node_type.count : 0;
  for (uint64_t k = 0; k < n[2]; ++k) {
    for (uint64_t j = 0; j < n[1]; ++j) {
      // The + 1 on each axis steps over the outermost layer: with nx = 4 and ny = 3, inner (0, 0,
      // 0) is 1 + 4 * (1 + 3) = 17.
      const uint64_t row = nx * ((j + 1) + ny * (k + 1));
      for (uint64_t i = 0; i < n[0]; ++i) {
        const uint64_t at = (i + 1) + row;
        // Positions past the end of a short flag array count as not flagged.
        if (at >= flags || mesh.node_type.data[at] == 0) continue;
        const uint64_t p[3] = {i, j, k};
        for (int a = 0; a < 3; ++a) {
          if (p[a] < box.min[a]) box.min[a] = p[a];
          if (p[a] > box.max[a]) box.max[a] = p[a];
        }
      }
    }
  }
  return box;
}

void node_grid_size(const MeshModel& mesh, const ForegroundBox& box, bool only_foreground, uint64_t& ni,
                    uint64_t& nj, uint64_t& nk) noexcept {
  if (!only_foreground) {
    ni = mesh.inner_nodes_x();
    nj = mesh.inner_nodes_y();
    nk = mesh.inner_nodes_z();
    return;
  }
  if (box.is_empty()) {
    ni = nj = nk = 0;  // max - min + 1 would wrap
    return;
  }
  // Both ends belong to the box: min 2 and max 5 give 4 points.
  ni = box.max[0] - box.min[0] + 1;
  nj = box.max[1] - box.min[1] + 1;
  nk = box.max[2] - box.min[2] + 1;
}

uint64_t node_grid_point_index(const MeshModel& mesh, const ForegroundBox& box, bool only_foreground, uint64_t i,
                               uint64_t j, uint64_t k) noexcept {
  if (only_foreground) {
    i += box.min[0];
    j += box.min[1];
    k += box.min[2];
  }
  return (i + 1) + mesh.node_count_x * ((j + 1) + mesh.node_count_y * (k + 1));
}

void node_grid_point(const MeshModel& mesh, uint64_t index, double& x, double& y, double& z) noexcept {
  const Matrix& c = mesh.node_coordinates;
  if (index >= c.rows || c.cols < 3) {
    x = y = z = 0;
    return;
  }
  x = c.at(index, 0);
  y = c.at(index, 1);
  z = c.at(index, 2);
}
