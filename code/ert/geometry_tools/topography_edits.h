#pragma once
// What the topography tool computes on a project's topography (an ordered
// list of point surfaces, SurfaceSet) without the toolkit: the merge of
// imported points, the density check, the plan bounds and the default
// decimation distance, the thinning, the crop, the removal of every point,
// the terrain elevation under the electrodes and the export text. Edits
// build their result apart and put it in place only when complete.
#include <cstdint>

#include "code/ert/data_in/rototranslation.h"
#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"

// Two points closer than this in plan make a topography dense, metres.
inline constexpr double kDenseTopographyDistance = 0.1;

// Appends one surface of the three arrays (consumed) with its flag.
bool append_topography_surface(SurfaceSet& set, DoubleArray x, DoubleArray y, DoubleArray z, uint8_t flag) noexcept;

// The points of imported surface i are appended to project surface i; the
// project first gets empty surfaces until it has as many as the import (the
// first surface of an empty topography is the terrain, later ones are not).
// The imported flags are not taken. false, project unchanged, when memory
// runs out.
bool merge_topography(SurfaceSet& project, const SurfaceSet& imported) noexcept;

// How the table route's columns become one imported surface.
enum class TopographyColumns : int { kDone, kNoData, kLengthsDiffer };
// kNoData without x values or without a row of three numbers; kLengthsDiffer
// for columns of different lengths; else out holds one surface of the rows
// where x, y and z are all numbers.
TopographyColumns surface_from_columns(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                                       SurfaceSet& out) noexcept;
// The text route: the rows with three numbers (possibly none) as one surface.
bool surface_of_numeric_rows(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                             SurfaceSet& out) noexcept;

// true when some surface holds two points whose squared plan distance is
// below the square of kDenseTopographyDistance (a pair exactly that far
// apart is not dense).
bool topography_is_dense(const SurfaceSet& set) noexcept;

struct PlanBounds {
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};
// Smallest and largest x and y over every point; false when no surface
// holds a point.
bool topography_plan_bounds(const SurfaceSet& set, PlanBounds& bounds) noexcept;
// min(x extent, y extent) / 100 to two significant digits.
double default_decimation_distance(const PlanBounds& bounds) noexcept;
// Thins every surface (decimate_point_groups). A distance that is not a
// finite number above 0 changes nothing. false when memory ran out.
bool decimate_topography(SurfaceSet& set, double min_distance) noexcept;

// Keeps, in every surface, the points inside the rectangle (keep_inside) or
// outside it; the edges are kept in both modes. false, set unchanged, when
// memory runs out.
bool crop_topography(SurfaceSet& set, const PlanBounds& box, bool keep_inside) noexcept;

// Empties every surface's arrays; surfaces and flags stay. false when there
// was no point to remove.
bool delete_topography_points(SurfaceSet& set) noexcept;

enum class ElectrodeZUpdate : int { kDone, kNoTopography, kNoElectrodes, kNoResult, kInterpolationFailed };
// The terrain surface (the first flagged one, with points) interpolated
// under each electrode, at x and y rounded to millimetres: an electrode on
// the surface (not off_surface) takes the value as z; every electrode takes
// it as terrain elevation. The table is unchanged unless kDone.
ElectrodeZUpdate electrode_z_from_topography(ProgressNode& progress, const SurfaceSet& set,
                                             ElectrodeTable& electrodes) noexcept;

// The first surface as tab-separated x, y, z rows joined by CR LF, no line
// end after the last; false when there is no first surface or it is empty.
bool topography_export_text(const SurfaceSet& set, WString& text) noexcept;

// "Topo Roto-translation: Angle= " angle "; X= " x "; Y= " y "; Z= " z.
WString topography_rototranslation_log_text(const Rototranslation& r) noexcept;
