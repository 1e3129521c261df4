#pragma once
// Refining a mesh: every cell is split into fx x fy x fz cells whose nodes
// are placed inside it by trilinear interpolation of its eight corners, and
// the per-cell values are carried over by linear interpolation in
// cell-index space.
//
// The refined grid has CX = fx cx cells along x (cx the inner cells of the
// old grid: its stored x nodes less three) and CX + 3 nodes; likewise along
// y and z. Coarse cell (f, i, o) fills the new node
// block starting at (f fx + 1, i fy + 1, o fz + 1); node layer o fz + 1
// takes the face of its corners 0 to 3. A refined cell lists as corners 0
// to 3 its nodes on layer k + 2 and as 4 to 7 those on layer k + 1. Outer-
// ring nodes are at 0, 0, 0 with the active flag 1; an inner node takes
// the flag of its cell (1 when any of the cell's corners is active), the
// cell handled last winning on shared faces. Entity values and names are
// not carried over.
#include <cstdint>

#include "core/progress_node.h"
#include "ert/model/mesh_model.h"

// false, mesh unchanged: a factor below 2, fewer than two inner cells along
// an axis, or a mesh whose tables do not hold its grid ("Error: Bad
// Parameter"); memory short ("Error: Memory"). progress is aborted on
// failure and otherwise left alone. A per-cell array shorter than the cell
// count comes out unset (-1).
bool oversample_mesh(ProgressNode& progress, uint64_t fx, uint64_t fy, uint64_t fz, MeshModel& mesh) noexcept;
