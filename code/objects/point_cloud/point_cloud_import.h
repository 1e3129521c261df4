#pragma once
// The column layouts of a point-cloud text import, and what becomes of the
// columns the user assigned: Z = 0 for the XY layouts, V = Z for "XYZ V=Z",
// colours rounded and checked.
#include <cstdint>
#include <string_view>

#include "code/objects/point_cloud/point_cloud_data.h"
#include "core/dyn_array.h"
#include "core/surface.h"
#include "core/wstring.h"

struct PointCloudLayout {
  int code;                        // 1 to 7 in the order offered
  std::u16string_view name;        // "XY", "XY V", ...
  std::u16string_view columns[6];  // names handed to the column dialog
  int column_count;
  bool has_value;
  bool has_colour;
};

// The layouts offered: those with a value column left out under
// no_value_layouts, those with colours under no_colour_layouts.
DynArray<const PointCloudLayout*> offered_point_cloud_layouts(bool no_value_layouts, bool no_colour_layouts) noexcept;

// The code of the first offered layout named text exactly; 0 when none.
int chosen_point_cloud_layout(const DynArray<const PointCloudLayout*>& offered, const WString& text) noexcept;

// The layout of a code; null for 0 and unknown codes.
const PointCloudLayout* point_cloud_layout(int code) noexcept;

// Moves each named column's values (in the layout's order) into the
// output it names; Z = 0 (as long as X) for the XY layouts, V a copy of Z
// for "XYZ V=Z". Outputs the layout does not name are left alone. false
// when the column count does not match the layout or memory runs out.
bool fill_point_cloud_columns(const PointCloudLayout& layout, DynArray<DoubleArray>& column_values,
                              PointCloudColumns& out) noexcept;

// R, G and B rounded half away from zero; false when any is below 0 or
// above 255 (NaN passes). Nothing to check without R.
bool round_and_check_colours(PointCloudColumns& columns) noexcept;

// The vertices of every surface in reading order as X, Y, Z (triangles not
// used). false when memory runs out.
bool surface_vertices_as_columns(const SurfaceArray& surfaces, PointCloudColumns& out) noexcept;
