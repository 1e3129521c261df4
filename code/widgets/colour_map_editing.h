#pragma once
// The rules of the colour-map editor, without the dialog: picking a control
// point on the 512-pixel picture, inserting, deleting and sorting points,
// the editor's picture with its markers, and the names a map may be saved
// under. Control points are rows (position, red, green, blue), 0..255.
#include <cstdint>

#include "code/wxvtkpanel/rgb_image.h"
#include "core/matrix.h"
#include "core/wstring.h"

inline constexpr uint64_t kEditorPictureWidth = 512;
inline constexpr uint64_t kEditorPictureHeight = 50;
// Rows 0..20 show the colours, markers hang below them.
inline constexpr uint64_t kEditorColourRows = 21;
inline constexpr int64_t kPickReach = 5;

// The picture column a mouse x stands for: below 1 gives 0, above 510 gives
// 511. The position under it is column / 2.
uint64_t clamp_picture_x(int64_t x) noexcept;

// The point nearest to position within kPickReach positions, the first in
// row order among equally near ones; -1 when none is that near.
int64_t pick_control_point(const Int64Matrix& points, int64_t position) noexcept;

// Inserts a point beside point k, half-way to its neighbour (the next
// distinct position above, else the one below that is above 0, else the
// end 255 or 0 in k's own colour). Returns the new point's row, or -1 when
// k is no row, the map already holds kColorMapMaxPoints points or memory
// runs out (points unchanged).
int64_t insert_control_point(Int64Matrix& points, uint64_t k) noexcept;

// Removes point k when more than two remain; returns the new current point
// (the one before it, 0 after removing the first), or k unchanged when
// nothing was removed.
uint64_t delete_control_point(Int64Matrix& points, uint64_t k) noexcept;

// Reorders the rows by position (rows of equal position keep their order)
// when some position is below the one before it; returns the new row of the
// point that was at row current.
uint64_t sort_control_points(Int64Matrix& points, uint64_t current) noexcept;

// The editor's 512 x 50 picture: the map's colours in rows 0..20, white
// below with a black triangle under each point's two columns, the current
// point's triangles green and its columns drawn in the inverse colour.
RgbImage editor_picture(const Int64Matrix& points, uint64_t current) noexcept;

enum class MapNameCheck {
  kValid,
  kInvalidCharacter,  // anything but A-Z, a-z, 0-9 and '_'
  kInvalidName,       // empty, or "default" in any case
  kTaken,             // the name of an existing map file
};
// taken_names: lower-cased names of the existing map files.
MapNameCheck check_map_name(const WString& name, const WStringArray& taken_names) noexcept;

// "default" and the lower-cased names of the ".lut" files of the folder.
WStringArray taken_map_names(const WString& folder) noexcept;
