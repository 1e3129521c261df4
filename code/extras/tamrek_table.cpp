/*
 * Keeps the X, Y and V roles on distinct columns and turns the text of the V column into chart
 * points. tamrek_chart passes the column's cells through tamrek_cell_value, collects the accepted
 * numbers in two parallel arrays and derives the axis ranges and the cross-hair from them. No
 * state is kept between calls.
 */
#include "code/extras/tamrek_table.h"

#include <cmath>

#include "core/number_parse.h"

bool tamrek_assign_role(TamrekRoles& roles, TamrekRole role, int64_t column) noexcept {
  int64_t* target = role == TamrekRole::kX ? &roles.x : role == TamrekRole::kY ? &roles.y : &roles.v;
  if (*target == column) return false;
  *target = column;
  if (column == -1) return true;
  // With x = 2 and y = 0, giving column 2 to Y leaves y = 2 and x = -1.
  for (int64_t* other : {&roles.x, &roles.y, &roles.v}) {
    if (other != target && *other == column) *other = -1;
  }
  return true;
}

WString tamrek_column_label(const TamrekRoles& roles, int64_t column) noexcept {
  if (column >= 0) {
    if (column == roles.x) return wstring_from_narrow("X");
    if (column == roles.y) return wstring_from_narrow("Y");
    if (column == roles.v) return wstring_from_narrow("V");
  }
  return wstring_from_narrow("");
}

bool tamrek_cell_value(const WString& text, double& value) noexcept {
  double v = 0;
  // Infinities and NaN are refused because they would spoil the axis ranges; value keeps its old
  // content on failure.
  if (!parse_double(copy_wstring(text), v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

TamrekChart tamrek_chart(const WStringMatrix& cells, const TamrekRoles& roles, uint64_t marked_row) noexcept {
  TamrekChart chart;
  if (roles.v < 0 || cells.is_empty() || static_cast<uint64_t>(roles.v) >= cells.cols) return chart;
  const uint64_t column = static_cast<uint64_t>(roles.v);
  double marker_id = 0, marker_value = 0;
  chart.ids.make_room(cells.rows);
  chart.values.make_room(cells.rows);
  for (uint64_t r = 0; r < cells.rows; ++r) {
    double v = 0;
    if (!tamrek_cell_value(cells.at(r, column), v)) continue;
    // Points are numbered by accepted cells, not by rows: if row 0 holds a word and row 1 reads
    // 5.5, row 1 becomes point 1.
    const double k = static_cast<double>(chart.ids.count + 1);
    chart.ids.push_back(k);
    chart.values.push_back(v);
    if (r == marked_row) {
      marker_id = k;
      marker_value = v;
    }
  }
  if (chart.ids.count == 0) return chart;
  chart.id_min = 1;
  chart.id_max = static_cast<double>(chart.ids.count);
  chart.value_min = chart.values.data[0];
  chart.value_max = chart.values.data[0];
  for (uint64_t i = 1; i < chart.values.count; ++i) {
    chart.value_min = std::fmin(chart.value_min, chart.values.data[i]);
    chart.value_max = std::fmax(chart.value_max, chart.values.data[i]);
  }
  // One polyline draws the whole cross by passing the marker twice. Marker (2, 5), ids 1 to 3 and
  // values 1 to 9 give (2,1) (2,5) (1,5) (3,5) (2,5) (2,9).
  const double xs[6] = {marker_id, marker_id, chart.id_min, chart.id_max, marker_id, marker_id};
  const double ys[6] = {chart.value_min, marker_value, marker_value, marker_value, marker_value, chart.value_max};
  for (int i = 0; i < 6; ++i) {
    chart.cross_ids.push_back(xs[i]);
    chart.cross_values.push_back(ys[i]);
  }
  return chart;
}
