#pragma once
// The cutting plane of the section widget, without the toolkit: its
// orientations, the slider's quantity for each, the choice of box diagonal
// in "DIR", the saved record's rules and the picture-series file names.
//
// Orientations: 0 "XY", 1 "ZX", 2 "YZ" (plane across an axis, the slider
// moves its point along the axis between the bounds), 3 "NX", 4 "NY",
// 5 "NZ" (plane turned about an axis, the slider sets the angle 0..180
// degrees), 6 "DIR" (normal kept, the slider moves the point along the box
// diagonal most aligned with the normal, 0..100 percent). The slider runs
// over the positions 0..resolution.
//
// Degenerate geometry never divides by zero: an axis of zero extent puts the
// slider at 0, a plane parallel to the chosen diagonal crosses it at
// fraction 0, and a zero cross product keeps the previous in-plane axes.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr uint64_t kSectionOrientationCount = 7;
inline constexpr uint64_t kSectionDir = 6;

struct SectionPlane {
  uint64_t resolution = 999;
  uint8_t first_bounds = 1;  // the next bounds also centre the plane
  uint8_t bounds_known = 0;  // bounds have arrived at least once
  double centre[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};  // not necessarily of unit length in "DIR"
  double axis_u[3] = {0, 0, 0};
  double axis_v[3] = {0, 0, 0};
  double bounds[6] = {0, 0, 0, 0, 0, 0};
  uint64_t orientation = 0;
  uint64_t diagonal = 0;  // the box diagonal "DIR" chose last, 0..3
};

// The slider position and the value shown after a refresh.
struct SectionSliderState {
  uint64_t position = 0;
  double value = 0;
};

// The label naming the slider's quantity ("Z (m)", ...).
const char16_t* section_value_label(uint64_t orientation) noexcept;

// Stores new bounds (false, nothing changed, when all six are the same); the
// first bounds after construction centre the plane.
bool section_set_bounds(SectionPlane& plane, const double bounds[6]) noexcept;

// Brings normal, point and axes in step with the orientation and gives the
// slider position and value: the normal along the axis (0..2), the normal at
// the angle of the nearest lower slider step (3..5), the best diagonal and
// the point moved onto it (6; not before the first bounds, so that a loaded
// point survives until the data's box is known).
SectionSliderState section_refresh(SectionPlane& plane) noexcept;

// The in-plane axes of orientations 0..5 (unchanged in "DIR").
void section_update_axes(SectionPlane& plane) noexcept;

// The quantity at a slider position: a coordinate, an angle in degrees or a
// percentage.
double section_value_of_position(const SectionPlane& plane, uint64_t position) noexcept;

// A typed value's slider position; false when it is not finite or falls
// outside 0..resolution. A coordinate along an axis of zero extent (no
// data's bounds yet) is taken whatever it is, at position 0.
bool section_position_of_typed_value(const SectionPlane& plane, double value, uint64_t& position) noexcept;

// Applies a value typed into the value box: false, plane unchanged, when
// section_position_of_typed_value refuses it; otherwise its position is
// given, the value applied and the point fixed (later bounds do not
// recentre what the user typed).
bool section_apply_typed_value(SectionPlane& plane, double value, uint64_t& position) noexcept;

// Applies a coordinate (axis 0..2) typed into a point box: false, plane
// unchanged, when it is not finite or, once the axis has an extent, lies
// outside the bounds; otherwise the point is fixed, as for a typed value.
bool section_apply_typed_point(SectionPlane& plane, int axis, double value) noexcept;

// The values the value box takes: those of slider positions 0 and
// resolution.
void section_typed_value_range(const SectionPlane& plane, double& low, double& high) noexcept;

// Applies a value of the slider's quantity: the coordinate of the point, the
// exact normal at that angle, or the point at that percentage of the
// diagonal.
void section_set_from_value(SectionPlane& plane, double value) noexcept;

// The origin handed to the cutting plane: the point limited to the bounds.
void section_plane_origin(const SectionPlane& plane, double origin[3]) noexcept;

// A saved record: the orientation number (not negative, 0..6 once
// truncated) and point and normal of exactly three numbers each. false,
// plane unchanged, otherwise; on success the point is fixed (later bounds do
// not recentre it).
bool section_load_record(SectionPlane& plane, double orientation, const DoubleArray& point,
                         const DoubleArray& normal) noexcept;

// The file of one picture of a series: in the chosen file's folder, its
// name, a blank, the value's text with every '.' replaced by '_', and the
// chosen extension.
WString section_series_file_name(const WString& chosen_path, double value) noexcept;
