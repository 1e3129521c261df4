#pragma once
// The outline of a structured grid block as one polyline: the point ids
// that walk the twelve edges node by node, retracing some edges to stay in
// one line. Point (x, y, z) of an nx x ny x nz grid has id x + nx (y + ny z).
#include <cstdint>

#include "core/dyn_array.h"

// 6 nx + 5 ny + 4 nz ids; empty for a grid with an empty axis or when
// memory ran out.
Int64Array grid_outline_ids(uint64_t nx, uint64_t ny, uint64_t nz) noexcept;
