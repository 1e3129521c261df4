/*
 * Keeps the survey table as parallel columns and derives resistances and IP from them. Two
 * visitors run one lambda over the single-value columns, while the electrode matrix is handled
 * separately beside each visit. Rows arrive either singly through add_quadrupole, or in bulk:
 * init_quadrupole_ids presizes, set_quadrupole fills by position, and truncate_quadrupoles fixes
 * the final count. During a bulk load count stays 0, so the writers check the stored column
 * lengths instead. The derivations share the convention that 0 and -1 mark missing values.
 */
#include "ert/model/quadrupole_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/report.h"
#include "ert/model/column_length.h"
#include "ert/model/electrode_table.h"
#include "ert/model/geometric_factor.h"

namespace {

// Calls f(value, column...) with the row's value and the matching column of
// every table given, for every one-value column in column order.
template <class F, class... Tables>
bool visit_row_values(F&& f, const QuadrupoleRow& r, Tables&... t) {
  // f stands left of && so that it still runs after an earlier column has failed; swapping the
  // operands would skip the remaining columns.
  bool ok = true;
  ok = f(r.id, t.quadrupole_id...) && ok;
  ok = f(r.k, t.geometric_factors...) && ok;
  ok = f(r.skip, t.skip...) && ok;
  ok = f(r.current, t.current...) && ok;
  ok = f(r.voltage, t.voltage...) && ok;
  ok = f(r.ip_voltage, t.ip_voltage...) && ok;
  ok = f(r.std_voltage, t.std_voltage...) && ok;
  ok = f(r.std_ip_voltage, t.std_ip_voltage...) && ok;
  ok = f(r.calc_voltage, t.calc_voltage...) && ok;
  ok = f(r.calc_ip_voltage, t.calc_ip_voltage...) && ok;
  ok = f(r.calc_voltage_weight, t.calc_voltage_weight...) && ok;
  ok = f(r.calc_ip_weight, t.calc_ip_weight...) && ok;
  return ok;
}

// The rows every column holds (the electrode matrix counted by rows).
uint64_t stored_rows(const QuadrupoleTable& t) {
  // A table without an electrode matrix has no usable rows, whatever its other columns hold.
  // Otherwise the shortest column sets the limit, so an index below the result is valid
  // everywhere.
  uint64_t rows = t.electrodes.has_data() ? t.electrodes.rows : 0;
  visit_quadrupole_columns(
      [&](const auto& col) {
        rows = std::min(rows, length_of(col));
        return true;
      },
      t);
  return rows;
}

// out = the first keep elements of old followed by v.
template <class T, class V>
bool grown_by_one(const DynArray<T>& old, uint64_t keep, V v, DynArray<T>& out) {
  // old must hold at least keep elements, as they are read unchecked. Anything it holds beyond
  // keep is dropped: with keep 4 and ten presized elements, out gets five.
  if (!out.resize(keep + 1)) return false;
  for (uint64_t i = 0; i < keep; ++i) out.data[i] = old.data[i];
  out.data[keep] = static_cast<T>(v);
  return true;
}

void write_electrodes(Int64Matrix& e, uint64_t r, const QuadrupoleRow& row) {
  e.at(r, 0) = row.a;
  e.at(r, 1) = row.b;
  e.at(r, 2) = row.m;
  e.at(r, 3) = row.n;
}

// Value i of a column and of the current, when i lies within both.
bool value_and_current(const DoubleArray& values, const DoubleArray& current, uint64_t i, double& v, double& c) {
  // Tests the column lengths and not count, so callers that must ignore presized rows have to test
  // count themselves.
  if (i >= length_of(values) || i >= length_of(current)) return false;
  v = values.data[i];
  c = current.data[i];
  return true;
}

}  // namespace

void QuadrupoleTable::clear() noexcept {
  count = 0;
  visit_quadrupole_columns(
      [](auto& col) {
        col.release();
        return true;
      },
      *this);
  electrodes.release();
}

bool QuadrupoleTable::copy_from(const QuadrupoleTable& source) noexcept {
  if (this == &source) return true;
  count = source.count;
  // A failed assign does not stop the visit, so the table can briefly mix old and new columns; the
  // clear below removes that state.
  bool ok = visit_quadrupole_columns([](auto& dst, const auto& src) { return dst.assign(src); }, *this, source);
  ok = electrodes.assign(source.electrodes) && ok;
  if (!ok) {
    clear();
    report_memory_error();
  }
  return ok;
}

void clear_calculated_values(QuadrupoleRow& row) noexcept {
  row.calc_voltage = -1;
  row.calc_ip_voltage = -1;
  row.calc_voltage_weight = 0;
  row.calc_ip_weight = 0;
}

QuadrupoleRow unmeasured_quadrupole() noexcept {
  QuadrupoleRow row;
  row.k = -1;
  row.voltage = -1;
  row.ip_voltage = -1;
  clear_calculated_values(row);
  return row;
}

bool quadrupole_repeats_electrode(const QuadrupoleRow& row) noexcept {
  // Compares all six pairs. 3, -1, 3, 7 repeats electrode 3 and gives true; 3, -1, 5, -1 gives
  // false.
  const int64_t e[4] = {row.a, row.b, row.m, row.n};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      if (e[i] == e[j] && e[i] != -1) return true;
    }
  }
  return false;
}

bool add_quadrupole(QuadrupoleTable& table, const QuadrupoleRow& row) noexcept {
  if (quadrupole_repeats_electrode(row)) return true;
  const uint64_t n = table.count;
  // Everything is built before anything is installed, so a shortage of
  // memory leaves the table as it was.
  QuadrupoleTable staged;
  bool ok = visit_row_values([n](auto value, auto& dst, const auto& old) { return grown_by_one(old, n, value, dst); },
                             row, staged, table);
  if (ok && staged.electrodes.resize(n + 1, 4)) {
    for (uint64_t c = 0; c < 4; ++c) {
      for (uint64_t r = 0; r < n; ++r) staged.electrodes.at(r, c) = table.electrodes.at(r, c);
    }
    write_electrodes(staged.electrodes, n, row);
  } else {
    ok = false;
  }
  if (!ok) {
    report_memory_error();
    return false;
  }
  // Columns are replaced only after every staged allocation has succeeded, and count grows last.
  visit_quadrupole_columns(
      [](auto& dst, auto& src) {
        dst = std::move(src);
        return true;
      },
      table, staged);
  table.electrodes = std::move(staged.electrodes);
  table.count = n + 1;
  return true;
}

bool init_quadrupole_ids(QuadrupoleTable& table, uint64_t n) noexcept {
  // Zeroed before any resize, so a failed allocation leaves count at 0 even if some columns have
  // already changed size.
  table.count = 0;
  if (n == 0) {
    table.clear();
    return true;
  }
  bool ok = visit_quadrupole_columns(
      [n](auto& col) {
        if (!col.resize(n)) return false;
        col.fill(0);
        return true;
      },
      table);
  if (ok && table.electrodes.resize(n, 4)) {
    table.electrodes.fill(0);
  } else {
    ok = false;
  }
  if (!ok) {
    report_memory_error();
    return false;
  }
  // Must follow the visit, which has just filled the id column with 0 like the others.
  table.quadrupole_id.fill(kUnwrittenQuadrupoleId);
  return true;
}

bool set_quadrupole(QuadrupoleTable& table, uint64_t pos, const QuadrupoleRow& row) noexcept {
  // Measured against the stored rows because count is still 0 during a bulk load. This test comes
  // first, so a repeating row at a bad position returns false, not true.
  if (pos >= stored_rows(table)) return false;
  // A refused row keeps what the position held; after presizing that is the unwritten id, by which
  // it can still be recognised.
  if (quadrupole_repeats_electrode(row)) return true;
  visit_row_values(
      [pos](auto value, auto& col) {
        col.data[pos] = value;
        return true;
      },
      row, table);
  write_electrodes(table.electrodes, pos, row);
  return true;
}

bool truncate_quadrupoles(QuadrupoleTable& table, uint64_t n) noexcept {
  if (n == 0) {
    table.clear();
    return true;
  }
  // n may be larger than count: after presizing 10 rows and writing 7, a call with 7 raises count
  // from 0 to 7.
  if (n > stored_rows(table)) return false;
  // Shortened in place: the blocks keep their size and are released whole.
  visit_quadrupole_columns(
      [n](auto& col) {
        col.count = n;
        return true;
      },
      table);
  Int64Matrix& e = table.electrodes;
  // The matrix is stored column after column, so fewer rows means closing the gaps. Going from 5
  // rows to 3, columns 1, 2 and 3 move from offsets 5, 10 and 15 to 3, 6 and 9. Source and target
  // can overlap, hence memmove, and ascending order never overwrites a column still to be moved.
  // e.rows must keep its old value until the loop ends.
  for (uint64_t c = 1; c < e.cols; ++c) {
    std::memmove(e.data + c * n, e.data + c * e.rows, static_cast<size_t>(n) * sizeof(int64_t));
  }
  e.rows = n;
  e.count = n * e.cols;
  table.count = n;
  return true;
}

double resistance_of(double voltage, double current) noexcept {
  // A voltage of 0 passes as a measured zero and gives resistance 0; only -1 counts as missing
  // here. For example, 0.5 V at 200 mA gives 2.5 ohm.
  if (voltage == -1.0 || !is_set_value(current)) return -1;
  return voltage / current * 1000.0;  // mA -> A
}

double std_resistance_of(double std_voltage, double current) noexcept {
  if (!is_set_value(std_voltage) || !is_set_value(current)) return 0;
  return std_voltage / current * 1000.0;
}

double quadrupole_resistance(const QuadrupoleTable& table, uint64_t i) noexcept {
  double v = 0, c = 0;
  if (i >= table.count || !value_and_current(table.voltage, table.current, i, v, c)) return -1;
  return resistance_of(v, c);
}

double quadrupole_std_resistance(const QuadrupoleTable& table, uint64_t i) noexcept {
  double v = 0, c = 0;
  if (i >= table.count || !value_and_current(table.std_voltage, table.current, i, v, c)) return 0;
  return std_resistance_of(v, c);
}

double quadrupole_calc_resistance(const QuadrupoleTable& table, uint64_t i) noexcept {
  double v = 0, c = 0;
  // Unlike the two measured derivations above, count is not consulted, so presized rows can be
  // read too.
  if (!value_and_current(table.calc_voltage, table.current, i, v, c)) return 0;
  if (!is_set_value(v) || !is_set_value(c)) return 0;
  return v / c * 1000.0;
}

double quadrupole_calc_resistance_weight(const QuadrupoleTable& table, uint64_t i) noexcept {
  double w = 0, c = 0;
  if (!value_and_current(table.calc_voltage_weight, table.current, i, w, c)) return 0;
  if (!is_set_value(w) || !is_set_value(c)) return 0;
  // A weight is one over a deviation, so it scales inversely to resistance. A deviation of 0.01 V
  // has weight 100; at 200 mA it becomes 0.05 ohm, and 100 * 200 / 1000 gives the matching 20.
  return w * c / 1000.0;
}

bool quadrupole_apparent_resistivity(const QuadrupoleTable& quadrupoles, ElectrodeTable& electrodes, uint64_t i,
                                     double& out) noexcept {
  if (i >= length_of(quadrupoles.voltage) || !quadrupoles.electrodes.has_data() || i >= quadrupoles.electrodes.rows) {
    return false;
  }
  const Int64Matrix& e = quadrupoles.electrodes;
  // K is computed from the electrodes on each call; the stored geometric_factors column is not
  // used.
  const double k = geometric_factor(electrodes, e.at(i, 0), e.at(i, 1), e.at(i, 2), e.at(i, 3));
  out = k * quadrupole_resistance(quadrupoles, i);
  return true;
}

QuadrupoleValue first_non_finite_value(const QuadrupoleRow& row, double ip_scale, double& value) noexcept {
  using V = QuadrupoleValue;
  // Derived values are tested as well because finite inputs can still overflow when multiplied or
  // divided. The list order decides which value is reported: a NaN K is named as the geometric
  // factor before K * R is reached.
  const double r = resistance_of(row.voltage, row.current);
  const double sr = std_resistance_of(row.std_voltage, row.current);
  const struct {
    V what;
    double v;
  } values[] = {
      {V::geometric_factor, row.k},
      {V::current, row.current},
      {V::voltage, row.voltage},
      {V::resistance, r},
      {V::resistance, row.k * r},
      {V::ip, row.ip_voltage},
      {V::ip, ip_scale_signed_write(row.voltage, row.ip_voltage, ip_scale)},
      {V::std_voltage, row.std_voltage},
      {V::std_resistance, sr},
      {V::std_resistance, row.k * sr},
      {V::std_ip, row.std_ip_voltage},
      {V::std_ip, ip_scale_abs_write(row.voltage, row.std_ip_voltage, ip_scale)},
  };
  for (const auto& c : values) {
    if (!std::isfinite(c.v)) {
      value = c.v;
      return c.what;
    }
  }
  return V::none;
}

double ip_scale_signed_read(double a, double b, double ip_scale) noexcept {
  if (!is_set_value(a) || !is_set_value(b)) return 0;
  // With 0.5 V, 20 mV/V and scale 1000 this gives -0.01; ip_scale_signed_write turns -0.01 back
  // into 20.
  return -(a * b / ip_scale);
}

double ip_scale_signed_write(double a, double b, double ip_scale) noexcept {
  // The negated comparison also sends a NaN voltage to 0, and the threshold prevents division by a
  // nearly zero one.
  if (!is_set_value(a) || !is_set_value(b) || !(std::fabs(a) > 1e-10)) return 0;
  return -(ip_scale * b / a);
}

double ip_scale_abs_read(double a, double b, double ip_scale) noexcept {
  if (!is_set_value(a) || !is_set_value(b)) return 0;
  return std::fabs(a * b / ip_scale);
}

double ip_scale_abs_write(double a, double b, double ip_scale) noexcept {
  if (!is_set_value(a) || !is_set_value(b) || !(std::fabs(a) > 1e-10)) return 0;
  return std::fabs(ip_scale * b / a);
}
