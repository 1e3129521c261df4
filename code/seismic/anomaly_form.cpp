/*
 * Converts between the three anomaly matrices of the settings and the single table the form edits,
 * and applies and checks single cells of that table. Loading stacks the matrices and puts the type
 * code into column 0; storing sorts the rows back by that code. Between the two, the form's edits
 * go through the cell functions, which work on the table alone and never touch the settings.
 */
#include "code/seismic/anomaly_form.h"

#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"

const char16_t* const kAnomalyColumnLabels[kAnomalyFormColumns] = {u"Anomaly Type", u"X min", u"X Max", u"Y Min",
                                                                   u"Y Max",        u"Z Min", u"Z Max", u"Value"};
const char16_t* const kAnomalyTypeNames[3] = {u"Vs", u"Vp", u"Density"};

namespace {

// Indexed by type code, so the order must stay that of kAnomalyTypeNames: Vs, Vp, density.
AnomalyTable SeismicSettings::* const kAnomalyMembers[3] = {&SeismicSettings::vs_anomaly, &SeismicSettings::vp_anomaly,
                                                            &SeismicSettings::dens_anomaly};

// Rows that hold the box and the value (a matrix of fewer columns is no table).
uint64_t usable_rows(const Matrix& m) noexcept { return m.cols >= kAnomalyColumns && m.data != nullptr ? m.rows : 0; }

}  // namespace

bool load_anomaly_table(const SeismicSettings& settings, Matrix& table) noexcept {
  table.release();
  uint64_t total = 0;
  for (auto member : kAnomalyMembers) total += usable_rows(settings.*member);
  if (total == 0) return true;
  if (!table.resize(total, kAnomalyFormColumns)) return false;
  uint64_t r = 0;
  for (uint64_t type = 0; type < 3; ++type) {
    const Matrix& source = settings.*kAnomalyMembers[type];
    for (uint64_t s = 0; s < usable_rows(source); ++s, ++r) {
      table.at(r, 0) = static_cast<double>(type);
      // Columns 1 to 7 have the same place in both matrices; only column 0 changes its meaning.
      for (uint64_t c = 1; c < kAnomalyFormColumns; ++c) table.at(r, c) = source.at(s, c);
    }
  }
  return true;
}

bool store_anomaly_table(const Matrix& table, SeismicSettings& settings) noexcept {
  uint64_t counts[3] = {0, 0, 0};
  const uint64_t rows = table.cols >= kAnomalyFormColumns ? table.rows : 0;
  for (uint64_t r = 0; r < rows; ++r) {
    const double code = table.at(r, 0);
    // The code is compared before it is cast, so 1.5 or NaN never becomes an index. The filling
    // loop below must accept exactly the same codes, or its rows would not fit the sizes counted
    // here.
    if (code == 0.0 || code == 1.0 || code == 2.0) ++counts[static_cast<int>(code)];
  }
  Matrix built[3];
  for (int type = 0; type < 3; ++type) {
    if (counts[type] != 0 && !built[type].resize(counts[type], kAnomalyColumns)) return false;
  }
  uint64_t next[3] = {0, 0, 0};
  for (uint64_t r = 0; r < rows; ++r) {
    const double code = table.at(r, 0);
    if (code != 0.0 && code != 1.0 && code != 2.0) continue;
    const int type = static_cast<int>(code);
    const uint64_t t = next[type]++;
    built[type].at(t, 0) = 0.0;
    for (uint64_t c = 1; c < kAnomalyColumns; ++c) built[type].at(t, c) = table.at(r, c);
  }
  // Swapped in only once all three are built, so a failure above leaves the settings unchanged. A
  // type without rows swaps in an empty matrix, which removes its old anomalies.
  for (int type = 0; type < 3; ++type) (settings.*kAnomalyMembers[type]).swap(built[type]);
  return true;
}

bool edit_anomaly_cell(Matrix& table, uint64_t row, uint64_t column, const WString& text, bool& appended) noexcept {
  appended = false;
  if (column >= kAnomalyFormColumns) return false;
  // A table of any other width counts as having no rows: only row 0 can then be edited, and that
  // starts a new table.
  const uint64_t rows = table.cols == kAnomalyFormColumns ? table.rows : 0;
  if (row > rows) return false;
  double number = 0;
  int type = -1;
  if (column == 0) {
    for (int t = 0; t < 3; ++t) {
      if (text.view() == std::u16string_view(kAnomalyTypeNames[t])) type = t;
    }
  } else if (!parse_entry_number(copy_wstring(text), number)) {
    number = 0;
    type = -2;  // nothing to store
  }
  // The text was read before this point, but a row is added even when the text does not apply. The
  // result is then true because the table grew, and the new row holds zeros, which makes its type
  // Vs.
  if (row == rows) {
    DoubleArray zeros;
    if (!zeros.resize(kAnomalyFormColumns)) return false;
    zeros.fill(0.0);
    if (rows == 0) table.release();
    if (!table.append_row(zeros)) return false;
    appended = true;
  }
  if (column == 0) {
    if (type < 0) return appended;
    table.at(row, 0) = static_cast<double>(type);
    return true;
  }
  if (type == -2) return appended;
  table.at(row, column) = number;
  return true;
}

WString anomaly_cell_text(const Matrix& table, uint64_t row, uint64_t column) noexcept {
  if (row >= table.rows || column >= table.cols) return WString();
  if (column == 0) {
    const double code = table.at(row, 0);
    for (int t = 0; t < 3; ++t) {
      if (code == static_cast<double>(t)) return wstring_from_utf16(kAnomalyTypeNames[t]);
    }
    return WString();
  }
  return format_double(table.at(row, column));
}

bool anomaly_cell_valid(const Matrix& table, uint64_t row, uint64_t column) noexcept {
  if (row >= table.rows || table.cols < kAnomalyFormColumns || column == 0 || column >= kAnomalyFormColumns) {
    return true;
  }
  if (column == 7) return table.at(row, 7) > 0.0;
  // Minima stand in the odd columns with their maxima to the right. Column 4 gives low 3 and
  // compares column 4 with column 3, so both cells of a pair always get the same verdict.
  const uint64_t low = column % 2 == 1 ? column : column - 1;
  return table.at(row, low + 1) > table.at(row, low);
}
