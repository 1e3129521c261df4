#pragma once
// The node grid an ERT project lends to its mesh and model views: the inner
// nodes of the mesh (never its outermost node layer, which belongs to no
// cell), either all of them or only those of the foreground box, the
// smallest box of inner positions whose cell flag (MeshModel::node_type) is
// set.
//
// Position (i, j, k) of the inner grid is the stored node
// (i + 1) + Nx ((j + 1) + Ny (k + 1)), Nx and Ny the stored node counts.
#include <cstdint>

#include "ert/model/mesh_model.h"

struct ForegroundBox {
  // Inner positions along x, y, z, both ends included; min above max on an
  // axis means no flagged position.
  uint64_t min[3] = {1, 1, 1};
  uint64_t max[3] = {0, 0, 0};

  bool is_empty() const noexcept { return min[0] > max[0] || min[1] > max[1] || min[2] > max[2]; }
};

// The box of the flagged inner positions; empty when none is flagged or the
// mesh has no cell flags.
ForegroundBox find_foreground_box(const MeshModel& mesh) noexcept;

// Points per axis: with only_foreground the box's extent (0 on every axis
// for an empty box), else the inner node counts (0 for an empty axis).
void node_grid_size(const MeshModel& mesh, const ForegroundBox& box, bool only_foreground, uint64_t& ni,
                    uint64_t& nj, uint64_t& nk) noexcept;

// Stored node index of grid position (i, j, k).
uint64_t node_grid_point_index(const MeshModel& mesh, const ForegroundBox& box, bool only_foreground, uint64_t i,
                               uint64_t j, uint64_t k) noexcept;

// Coordinates of stored node index; zeros past the coordinate matrix.
void node_grid_point(const MeshModel& mesh, uint64_t index, double& x, double& y, double& z) noexcept;
