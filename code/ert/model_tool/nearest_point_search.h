#pragma once
// The nearest of a set of points to every model cell's centre, as the
// sparse model import and the "Sparse bubbles" volume setting use it.
#include <cstdint>

#include "core/dyn_array.h"
#include "ert/model/mesh_model.h"

// result: one entry per cell of the mesh's cell table (all -1 at first),
// at cell_index(i, j, k) for the cells of model_cell_range; entry c is the
// index of the point (xs[p], ys[p], zs[p]) nearest to the centre of cell c:
// the smallest squared distance, the earliest point on ties, computed as
// (x - xs)^2 + (y - ys)^2 + (z - zs)^2. It is kept only when
// max_distance is 0 (no limit) or the squared distance is at most
// max_distance^2. Cells without a centre and every cell when there are no
// points stay -1. Points with a NaN coordinate are never nearest.
//
// threads workers (0: one per processor) take the z-slices k = t, t + T, ...
// and are joined before the call returns; a tree over the points finds the
// candidates, and every answer equals the one of comparing all points.
// false when the arrays differ in length, the model has no cells or
// memory ran out (result then empty).
bool nearest_point_per_cell(Int64Array& result, const MeshModel& mesh, const DoubleArray& xs, const DoubleArray& ys,
                            const DoubleArray& zs, double max_distance, unsigned threads = 0) noexcept;
