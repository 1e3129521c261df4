/*
 * Turns the quadrupole table and its derived arrays into plain arrays for plotting. The list of
 * drawn table rows comes first; positions and values are then gathered through it, so element k of
 * both belongs to the k-th drawn row, and a highlight is given as such a k. Rounding and span work
 * on a value array alone. No state is kept between calls.
 */
#include "code/ert/quadrupole_view.h"

#include <algorithm>
#include <cmath>

#include "ert/model/derived_data.h"
#include "ert/model/quadrupole_table.h"

namespace {

constexpr double kUnsetValue = -1.0;

bool all_equal_to(const DoubleArray& values, double v) noexcept {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (values.data[i] != v) return false;
  }
  return true;
}

double at_or_zero(const DoubleArray& column, int64_t row) noexcept {
  return row >= 0 && static_cast<uint64_t>(row) < column.count ? column.data[row] : 0.0;
}

}  // namespace

bool voltages_hold_data(const DoubleArray& voltage) noexcept {
  // A mix of 0 and -1 still counts as data: {0, -1} fails both tests and gives true.
  return voltage.count > 0 && !all_equal_to(voltage, 0.0) && !all_equal_to(voltage, kUnsetValue);
}

Int64Array quadrupole_shown_rows(const QuadrupoleTable& table, bool show_skipped) noexcept {
  auto drawn = [&](uint64_t r) { return show_skipped || r >= table.skip.count || table.skip.data[r] == 0; };
  // Counts first with the same test as the fill below, so k ends exactly at n.
  uint64_t n = 0;
  for (uint64_t r = 0; r < table.count; ++r) n += drawn(r) ? 1 : 0;
  Int64Array rows;
  if (!rows.resize(n)) return rows;
  uint64_t k = 0;
  for (uint64_t r = 0; r < table.count; ++r) {
    if (drawn(r)) rows.data[k++] = static_cast<int64_t>(r);
  }
  return rows;
}

Int64Array highlight_positions(const Int64Array& highlight, const Int64Array& shown, uint64_t row_count) noexcept {
  Int64Array out;
  Int64Array position_of_row;  // -1 for a row not drawn
  if (highlight.count == 0 || !position_of_row.resize(row_count)) return out;
  // Inverts shown into a row-to-position table, which spares a search per highlighted row. With
  // shown {0, 2, 5} and six rows it is {0, -1, 1, -1, -1, 2}, so a highlight of {5, 1, 2} gives
  // {2, 1}.
  position_of_row.fill(-1);
  for (uint64_t k = 0; k < shown.count; ++k) {
    const auto r = static_cast<uint64_t>(shown.data[k]);
    if (r < row_count) position_of_row.data[r] = static_cast<int64_t>(k);
  }
  for (uint64_t i = 0; i < highlight.count; ++i) {
    const int64_t r = highlight.data[i];
    if (r < 0 || static_cast<uint64_t>(r) >= row_count || position_of_row.data[r] < 0) continue;
    if (!out.push_back(position_of_row.data[r])) return Int64Array();
  }
  return out;
}

void shown_positions(const DerivedDataCache& derived, const Int64Array& shown, DoubleArray& x, DoubleArray& y,
                     DoubleArray& z) noexcept {
  // The three arrays end with one common length: if one cannot be sized, all three are emptied.
  if (!x.resize(shown.count) || !y.resize(shown.count) || !z.resize(shown.count)) {
    x.clear();
    y.clear();
    z.clear();
    return;
  }
  for (uint64_t k = 0; k < shown.count; ++k) {
    const int64_t r = shown.data[k];
    const bool known = r >= 0 && static_cast<uint64_t>(r) < derived.pos_x.count &&
                       static_cast<uint64_t>(r) < derived.pos_y.count && static_cast<uint64_t>(r) < derived.pos_z.count;
    x.data[k] = known ? derived.pos_x.data[r] : 0.0;
    y.data[k] = known ? derived.pos_y.data[r] : 0.0;
    z.data[k] = known ? derived.pos_z.data[r] : 0.0;
  }
}

DoubleArray shown_values(const DoubleArray& column, const Int64Array& shown) noexcept {
  DoubleArray out;
  if (!out.resize(shown.count)) return out;
  // Looks at the whole column, not just the drawn rows: a lone -1 among other values stays -1.
  const bool unset = column.count > 0 && all_equal_to(column, kUnsetValue);
  for (uint64_t k = 0; k < shown.count; ++k) out.data[k] = unset ? 0.0 : at_or_zero(column, shown.data[k]);
  return out;
}

double label_rounding(double v, double digits) noexcept {
  // Digits 2.7 count as 2, so 3.14159 gives 3.14; digits -1 round to tens, 123 to 120.
  const double scale = std::pow(10.0, std::trunc(digits));
  return std::round(v * scale) / scale;
}

DoubleArray label_values(const DoubleArray& values, double digits) noexcept {
  DoubleArray out;
  if (!out.resize(values.count)) return out;
  for (uint64_t i = 0; i < values.count; ++i) out.data[i] = label_rounding(values.data[i], digits);
  return out;
}

bool value_span(const DoubleArray& values, double& low, double& high) noexcept {
  // An empty array leaves low and high as the caller had them.
  if (values.count == 0) return false;
  low = high = values.data[0];
  for (uint64_t i = 1; i < values.count; ++i) {
    low = std::min(low, values.data[i]);
    high = std::max(high, values.data[i]);
  }
  return true;
}
