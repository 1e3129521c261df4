/*
 * Holds the operations on a point cloud: a matrix of n rows by 3 coordinates, with optional values
 * and colours that must have one entry per point or be empty. Columns of numbers become a cloud,
 * clouds are joined or thinned out, and a table view reads and edits single cells. Building,
 * joining and deleting assemble their result in a local cloud and move it into place as the last
 * step, so a failed allocation leaves the caller's cloud as it was. A picked point takes the same
 * path as an import of one row.
 */
#include "code/objects/point_cloud/point_cloud_data.h"

#include <cmath>
#include <utility>

#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"

namespace {

constexpr uint64_t kMaxChannel = 255;

// A matrix of rows x 3 whose first `keep` rows are copied from source (when
// it has them) and whose other rows are left for the caller.
template <class T>
bool grown_copy(const BasicMatrix<T>& source, uint64_t keep, uint64_t rows, BasicMatrix<T>& out) noexcept {
  BasicMatrix<T> grown;
  // The caller must keep `keep` within the rows of both matrices, as the copy does not check it.
  // The output is assigned only after the allocation succeeded.
  if (!grown.resize(rows, 3)) return false;
  if (keep > 0) {
    for (uint64_t c = 0; c < 3; ++c) {
      for (uint64_t r = 0; r < keep; ++r) grown.at(r, c) = source.at(r, c);
    }
  }
  out = std::move(grown);
  return true;
}

bool same_length(const DoubleArray& a, uint64_t n) noexcept { return a.count == n; }

bool has_colour_columns(const PointCloudColumns& c, uint64_t n) noexcept {
  // Colours count only when all three columns fit; a single missing or short one makes the caller
  // ignore the other two.
  return n > 0 && same_length(c.r, n) && same_length(c.g, n) && same_length(c.b, n);
}

}  // namespace

void normalise_point_cloud(PointCloudData& cloud) noexcept {
  // The points are checked first because the other two are measured against their count. A cloud
  // whose points do not have 3 columns thus loses its values and colours too.
  if (cloud.points.cols != 3) cloud.points.release();
  const uint64_t n = cloud.point_count();
  if (cloud.values.count != n) cloud.values.release();
  if (cloud.colours.rows != n || cloud.colours.cols != 3) cloud.colours.release();
}

uint64_t colour_from_number(double value) noexcept {
  // Written as a negation so that NaN also gives 0. Fractions are cut off, 12.9 becoming 12, and
  // numbers above 255 are kept: 300 is stored as 300 and only drawn_colour limits it to 255.
  if (!(value > 0)) return 0;
  // As a double this literal is 2^64, the first number that does not fit, and converting it or
  // anything larger would be undefined.
  if (value >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(value);
}

uint8_t drawn_colour(uint64_t stored) noexcept {
  return static_cast<uint8_t>(stored > kMaxChannel ? kMaxChannel : stored);
}

uint64_t typed_colour(double value) noexcept {
  if (!(value > 0)) return 0;
  if (value >= 255) return kMaxChannel;
  // Typed colours are rounded and limited before they are stored, unlike imported ones: 12.6
  // becomes 13 and 300 becomes 255.
  return static_cast<uint64_t>(std::round(value));
}

bool point_cloud_from_columns(const PointCloudColumns& columns, PointCloudData& cloud) noexcept {
  const uint64_t n = columns.x.count;
  // Only the coordinates are compulsory. Values or colours of another length are dropped without
  // failing, so 3 points with 2 values make a cloud without values.
  if (!same_length(columns.y, n) || !same_length(columns.z, n)) return false;
  PointCloudData made;
  if (n > 0) {
    if (!made.points.resize(n, 3)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      made.points.at(i, 0) = columns.x[i];
      made.points.at(i, 1) = columns.y[i];
      made.points.at(i, 2) = columns.z[i];
    }
    if (same_length(columns.v, n) && !made.values.assign(columns.v)) return false;
    if (has_colour_columns(columns, n)) {
      if (!made.colours.resize(n, 3)) return false;
      for (uint64_t i = 0; i < n; ++i) {
        made.colours.at(i, 0) = colour_from_number(columns.r[i]);
        made.colours.at(i, 1) = colour_from_number(columns.g[i]);
        made.colours.at(i, 2) = colour_from_number(columns.b[i]);
      }
    }
  }
  // With no points this replaces the cloud by an empty one and still succeeds.
  cloud = std::move(made);
  return true;
}

bool append_point_cloud_import(PointCloudData& cloud, const PointCloudColumns& import, bool& values_started) noexcept {
  values_started = false;
  PointCloudData added;
  if (!point_cloud_from_columns(import, added)) return false;
  const uint64_t m = added.point_count();
  // An empty import counts as success and leaves the cloud untouched.
  if (m == 0) return true;
  const uint64_t n = cloud.point_count();
  const uint64_t total = n + m;
  // One side having values is enough for the joined cloud to have them; the other side's points
  // then get 0. Two old points without values and three new ones with 7, 8, 9 give 0, 0, 7, 8, 9.
  // Colours follow the same rule.
  const bool values = added.has_values() || (n > 0 && cloud.has_values());
  const bool colours = added.has_colours() || (n > 0 && cloud.has_colours());

  PointCloudData joined;
  if (!grown_copy(cloud.points, n, total, joined.points)) return false;
  for (uint64_t c = 0; c < 3; ++c) {
    for (uint64_t i = 0; i < m; ++i) joined.points.at(n + i, c) = added.points.at(i, c);
  }
  if (values) {
    if (!joined.values.resize(total)) return false;
    for (uint64_t i = 0; i < total; ++i) joined.values[i] = 0;
    if (cloud.has_values()) {
      for (uint64_t i = 0; i < n; ++i) joined.values[i] = cloud.values[i];
    }
    if (added.has_values()) {
      for (uint64_t i = 0; i < m; ++i) joined.values[n + i] = added.values[i];
    }
  }
  if (colours) {
    // With no old colours the number of rows to copy is 0, so the empty matrix is not read; the
    // old points are then filled with black below.
    if (!grown_copy(cloud.colours, cloud.has_colours() ? n : 0, total, joined.colours)) return false;
    if (!cloud.has_colours()) {
      for (uint64_t c = 0; c < 3; ++c) {
        for (uint64_t i = 0; i < n; ++i) joined.colours.at(i, c) = 0;
      }
    }
    for (uint64_t c = 0; c < 3; ++c) {
      for (uint64_t i = 0; i < m; ++i) joined.colours.at(n + i, c) = added.has_colours() ? added.colours.at(i, c) : 0;
    }
  }
  // This has to be worked out before the move, which replaces the old cloud it asks about.
  values_started = added.has_values() && !cloud.has_values();
  cloud = std::move(joined);
  return true;
}

uint64_t delete_point_rows(PointCloudData& cloud, const Int64Array& rows) noexcept {
  const uint64_t n = cloud.point_count();
  ByteArray gone;
  // Returns 0 for an empty cloud and for a failed allocation alike, so the caller cannot tell them
  // apart from nothing to delete.
  if (n == 0 || !gone.resize(n)) return 0;
  for (uint64_t i = 0; i < n; ++i) gone[i] = 0;
  uint64_t removed = 0;
  for (uint64_t k = 0; k < rows.count; ++k) {
    const int64_t row = rows[k];
    // The range tests come first because the row is used as an index in the last one. That last
    // test makes a repeated row count once: with 5 points, rows 1, 1, 7 and -2 remove a single
    // point and leave 4.
    if (row < 0 || static_cast<uint64_t>(row) >= n || gone[static_cast<uint64_t>(row)] != 0) continue;
    gone[static_cast<uint64_t>(row)] = 1;
    ++removed;
  }
  if (removed == 0) return 0;
  const uint64_t left = n - removed;
  const bool values = cloud.has_values();
  const bool colours = cloud.has_colours();
  PointCloudData kept;
  // When every point goes, `kept` stays empty, and the cloud loses its values and colours with its
  // points.
  if (left > 0) {
    if (!kept.points.resize(left, 3)) return 0;
    if (values && !kept.values.resize(left)) return 0;
    if (colours && !kept.colours.resize(left, 3)) return 0;
    // The write position advances only for kept rows, which closes the gaps and preserves the
    // order: without row 1, rows 0, 2, 3 become 0, 1, 2.
    uint64_t to = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (gone[i] != 0) continue;
      for (uint64_t c = 0; c < 3; ++c) {
        kept.points.at(to, c) = cloud.points.at(i, c);
        if (colours) kept.colours.at(to, c) = cloud.colours.at(i, c);
      }
      if (values) kept.values[to] = cloud.values[i];
      ++to;
    }
  }
  cloud = std::move(kept);
  return removed;
}

bool append_picked_point(PointCloudData& cloud, double x, double y, double z) noexcept {
  PointCloudColumns one;
  if (!one.x.push_back(x) || !one.y.push_back(y) || !one.z.push_back(z)) return false;
  const uint64_t n = cloud.point_count();
  // The new point inherits the value and colour of the last one; left out, they would be filled
  // with 0 by the join.
  if (n > 0 && cloud.has_values() && !one.v.push_back(cloud.values[n - 1])) return false;
  if (n > 0 && cloud.has_colours()) {
    // Through doubles: a stored colour is a whole number far below 2^53.
    if (!one.r.push_back(static_cast<double>(cloud.colours.at(n - 1, 0))) ||
        !one.g.push_back(static_cast<double>(cloud.colours.at(n - 1, 1))) ||
        !one.b.push_back(static_cast<double>(cloud.colours.at(n - 1, 2))))
      return false;
  }
  bool values_started = false;
  // The flag is not passed on: a value is supplied only when the cloud already has values, so this
  // call cannot start them.
  return append_point_cloud_import(cloud, one, values_started);
}

uint64_t point_table_column_count(const PointCloudData& cloud) noexcept {
  return 3 + (cloud.has_values() ? 1 : 0) + (cloud.has_colours() ? 3 : 0);
}

WString point_table_column_label(const PointCloudData& cloud, int64_t col) noexcept {
  static constexpr const char16_t* kPoint[] = {u"X", u"Y", u"Z"};
  static constexpr const char16_t* kColour[] = {u"R", u"G", u"B"};
  if (col >= 0 && col < 3) return wstring_from_utf16(kPoint[col]);
  if (cloud.has_values()) return col == 3 ? wstring_from_utf16(u"V") : WString();
  // Without values the colours follow the coordinates directly, so column 3 is R and column 5 is
  // B.
  if (cloud.has_colours() && col >= 3 && col < 6) return wstring_from_utf16(kColour[col - 3]);
  return WString();
}

WString point_table_cell_text(const PointCloudData& cloud, int64_t row, int64_t col) noexcept {
  const uint64_t n = cloud.point_count();
  // Negative indexes are refused before the conversion to unsigned, where -1 would become a huge
  // number.
  if (row < 0 || col < 0 || static_cast<uint64_t>(row) >= n) return WString();
  const uint64_t r = static_cast<uint64_t>(row);
  if (col < 3) return format_double(cloud.points.at(r, static_cast<uint64_t>(col)));
  if (cloud.has_values()) return col == 3 ? format_double(cloud.values[r]) : WString();
  if (cloud.has_colours() && col < 6) {
    return format_double(static_cast<double>(cloud.colours.at(r, static_cast<uint64_t>(col - 3))));
  }
  return WString();
}

bool set_point_table_cell(PointCloudData& cloud, int64_t row, int64_t col, const WString& text) noexcept {
  const uint64_t n = cloud.point_count();
  if (row < 0 || col < 0 || static_cast<uint64_t>(row) >= n) return false;
  double number = 0;
  // The text is parsed before any column is chosen, so an entry that is not a number changes
  // nothing.
  if (!parse_entry_number(copy_wstring(text), number)) return false;
  const uint64_t r = static_cast<uint64_t>(row);
  if (col < 3) {
    cloud.points.at(r, static_cast<uint64_t>(col)) = number;
    return true;
  }
  if (cloud.has_values()) {
    if (col != 3) return false;
    cloud.values[r] = number;
    return true;
  }
  if (cloud.has_colours() && col < 6) {
    // The stored colour can differ from the typed one: after typing 300 the cell reads 255.
    cloud.colours.at(r, static_cast<uint64_t>(col - 3)) = typed_colour(number);
    return true;
  }
  return false;
}

void point_value_range(const DoubleArray& values, double& low, double& high) noexcept {
  low = 0;
  high = 0;
  // The first number sets both ends; starting from 0 would give 0 to 9 for values between 5 and 9.
  // NaN is skipped, and with no usable value the range stays 0 to 0.
  bool first = true;
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = values[i];
    if (std::isnan(v)) continue;
    if (first || v < low) low = v;
    if (first || v > high) high = v;
    first = false;
  }
}
