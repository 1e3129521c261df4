#pragma once
// The data of a point-cloud node: n points with either one value or one
// R, G, B colour each, and the edits its tools make (appending an import,
// deleting rows, appending a picked point, typing into the table).
//
// Invariant kept by every operation here: points is n x 3; values holds n
// entries or none; colours is n x 3 or empty. A record that breaks it is
// mended on the way in (normalise_point_cloud): values or colours without
// one entry per point are dropped, never read past.
#include <cstdint>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

using ColourMatrix = BasicMatrix<uint64_t>;

struct PointCloudData {
  Matrix points;         // X, Y, Z columns
  DoubleArray values;    // one per point, or empty
  ColourMatrix colours;  // R, G, B columns, or empty

  uint64_t point_count() const noexcept { return points.cols == 3 ? points.rows : 0; }
  bool has_values() const noexcept { return point_count() > 0 && values.count == point_count(); }
  bool has_colours() const noexcept { return point_count() > 0 && colours.rows == point_count() && colours.cols == 3; }
};

// Columns as an importer fills them: X, Y, Z, then V or R, G, B (empty when
// the layout has none).
struct PointCloudColumns {
  DoubleArray x, y, z, v, r, g, b;
};

// Drops what breaks the invariant: points without 3 columns (everything
// goes), values or colours not one per point.
void normalise_point_cloud(PointCloudData& cloud) noexcept;

// A stored colour from a number: truncated; NaN and negatives give 0 (they
// have no unsigned value); numbers above 255 stay as they are.
uint64_t colour_from_number(double value) noexcept;
// The channel drawn: stored colours above 255 draw as 255.
uint8_t drawn_colour(uint64_t stored) noexcept;
// A colour typed into the table: NaN or not above 0 gives 0, 255 or more
// gives 255, else rounded half away from zero.
uint64_t typed_colour(double value) noexcept;

// The data of new columns: X, Y, Z (one row per X entry; Y and Z as long),
// V copied when it has one entry per point, R, G, B truncated when all
// three have one. false (cloud unchanged) when X, Y, Z differ in length or
// memory runs out.
bool point_cloud_from_columns(const PointCloudColumns& columns, PointCloudData& cloud) noexcept;

// Appends an import after the existing points. With points already there,
// missing values or colours on either side become 0. values_started tells
// the caller that the cloud had no values and now has some (its value
// colouring must be set up; also for a cloud without points, so that every
// cloud with values gets its colour scale). false, the cloud unchanged,
// when the columns do not fit or memory runs out.
bool append_point_cloud_import(PointCloudData& cloud, const PointCloudColumns& import, bool& values_started) noexcept;

// Removes the listed rows (duplicates and rows past the end ignored);
// returns the number of points removed.
uint64_t delete_point_rows(PointCloudData& cloud, const Int64Array& rows) noexcept;

// Appends one point that repeats the last point's value or colour (none
// when the cloud is empty). false when memory runs out.
bool append_picked_point(PointCloudData& cloud, double x, double y, double z) noexcept;

// The table of the points: X, Y, Z, then "V" with values, or "R", "G", "B"
// with colours (values win when a record has both).
uint64_t point_table_column_count(const PointCloudData& cloud) noexcept;
WString point_table_column_label(const PointCloudData& cloud, int64_t col) noexcept;
// The cell's text (format_double); empty outside the table.
WString point_table_cell_text(const PointCloudData& cloud, int64_t row, int64_t col) noexcept;
// Stores a typed cell; false (nothing stored) outside the table or when the
// text is not a number.
bool set_point_table_cell(PointCloudData& cloud, int64_t row, int64_t col, const WString& text) noexcept;

// Minimum and maximum of the values; 0 and 0 without values (NaN skipped).
void point_value_range(const DoubleArray& values, double& low, double& high) noexcept;
