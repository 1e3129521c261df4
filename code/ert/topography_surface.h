#pragma once
// What the topography nodes (of ERT and seismic projects alike) decide
// without the toolkit: whether a layer's points span a surface, how many
// subdivision levels the smoother gets, and the layers the group node
// creates in the project's layer table.
#include <cstdint>

#include "core/dyn_array.h"

struct SurfaceSet;

// The plan-view test: fits y = a x + b by least squares (x = a y + b when
// every x is equal; neither when every point is the same) and counts the
// points as lying on a line when their largest deviation from the fit,
// divided by |a sqrt(a^2 + 1)| for a slope a != 0, is below
// sqrt(a^2 + 1) |max u - min u| / 1000 (u the fit's independent coordinate).
// Non-finite coordinates never make a surface.
bool layer_points_span_surface(const DoubleArray& x, const DoubleArray& y) noexcept;

// A layer's surface is drawn with more than 2 points (and at least 3 in
// the layer) that span a surface.
bool layer_surface_shown(const DoubleArray& x, const DoubleArray& y) noexcept;

// Subdivision levels: the "Smoother" value truncated, only when the
// triangulation produced polygons, else 0.
int smoother_levels(double smoother, bool triangulation_has_polygons) noexcept;

// Appends an empty layer with its flag byte; false when memory ran out
// (the table unchanged).
bool append_empty_layer(SurfaceSet& layers, uint8_t flag) noexcept;
// The group node's rule: a table without layers gets one (flag 1).
bool ensure_one_layer(SurfaceSet& layers) noexcept;
// "Add Layer": the index of the new layer (k = count, 1 for an empty
// table, whose layer 0 is created first with flag 1); -1 when memory ran out.
int64_t add_layer(SurfaceSet& layers) noexcept;
