/*
 * Reads the quadrupole table as numbered columns and gathers its rows into comparable
 * measurements. A column value is sought in stages: ids and electrode numbers straight from the
 * table, then the measured, calculated and derived formulas in turn, with NaN meaning that a stage
 * has nothing to offer. A label is first turned into a column number and then follows the same
 * path. Grouping by id yields the lists that normalisation works on, so it runs first, and the
 * multi flag must match the list passed on.
 */
#include "ert/editing/quadrupole_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "ert/model/column_length.h"

namespace {

struct Column {
  const char16_t* key;
  const char16_t* label;
};

// The position in this array is the column number, which is cast straight to QuadQuantity, so the
// order must match that enum entry for entry. Entries with a key must stay in front, because
// column_names stops at kKeyedColumnCount.
constexpr Column kColumns[kColumnCount] = {
    {u"res", u"V/I [Ohm]"},
    {u"appres", u"App Res [Ohm*m]"},
    {u"ip", u"IP [mV/V]"},
    {u"k", u"K [m]"},
    {u"v", u"V [mV]"},
    {u"i", u"I [mA]"},
    {u"stdv", u"StdDev V [mV]"},
    {u"stdres", u"StdDev V/I [Ohm]"},
    {u"stdv_perc", u"StdDev V [%]"},
    {u"stdres_perc", u"StdDev V/I [%]"},
    {u"stdip", u"StdDev IP [mV/V]"},
    {u"stdip_perc", u"StdDev IP [%]"},
    {u"calc_v", u"Calc V [mV]"},
    {u"calc_res", u"Calc V/I [Ohm]"},
    {u"calc_appres", u"Calc App Res [Ohm*m]"},
    {u"calc_ip", u"Calc IP [mV/V]"},
    {u"calc_stdv", u"Calc StdDev V [mV]"},
    {u"calc_stdv_perc", u"Calc StdDev V [%]"},
    {u"calc_stdres", u"Calc StdDev V/I [Ohm]"},
    {u"calc_stdres_perc", u"Calc StdDev V/I [%]"},
    {u"calc_stdip", u"Calc StdDev IP [mV/V]"},
    {u"calc_stdip_perc", u"Calc StdDev IP [%]"},
    {u"id", u"ID"},
    {u"eaid", u"El A ID"},
    {u"ebid", u"El B ID"},
    {u"emid", u"El M ID"},
    {u"enid", u"El N ID"},
    {u"pos_x", u"X"},
    {u"pos_y", u"Y"},
    {u"pos_z", u"Z"},
    {nullptr, u"Dist Tx-Rx [m]"},
    {nullptr, u"Width Rx [m]"},
    {nullptr, u"Width Tx [m]"},
    {nullptr, u"Distance Factor (N)"},
};

using enum QuadQuantity;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTinyMagnitude = 1e-30;

WString label_text(uint32_t c, ColumnLabelLookup lookup) {
  return lookup != nullptr ? lookup(kColumns[c].label) : wstring_from_utf16(kColumns[c].label);
}

// An empty column counts as equal to anything, so callers that must tell empty from constant check
// the length too. A single NaN makes the answer false.
bool all_equal_to(const DoubleArray& column, double v) {
  for (uint64_t i = 0; i < length_of(column); ++i) {
    if (column.data[i] != v) return false;
  }
  return true;
}

// A column with values: not empty, not all 0, not all -1.
bool holds_values(const DoubleArray& column) {
  return length_of(column) != 0 && !all_equal_to(column, 0.0) && !all_equal_to(column, -1.0);
}

double derived_at(const DoubleArray& column, uint64_t i) { return i < length_of(column) ? column.data[i] : kNaN; }

double electrode_number(const QuadrupoleTable& q, uint64_t i, int role) {
  if (i >= q.electrodes.rows || !q.electrodes.has_data()) return kNaN;
  // The electrode at infinity (-1) shows as 0, before the first electrode.
  return static_cast<double>(q.electrodes.at(i, role) + 1);
}

// The per-row values every formula reads, unset (0) past a column's end.
struct RowValues {
  double v, current, ip, std_v, std_ip, calc_v, calc_ip, calc_std_v, calc_std_ip;
  double r, rs, rc;
};

RowValues row_values(const QuadrupoleTable& q, uint64_t i) {
  RowValues x{};
  x.v = value_or_unset(q.voltage, i);
  x.current = value_or_unset(q.current, i);
  x.ip = value_or_unset(q.ip_voltage, i);
  x.std_v = value_or_unset(q.std_voltage, i);
  x.std_ip = value_or_unset(q.std_ip_voltage, i);
  x.calc_v = value_or_unset(q.calc_voltage, i);
  x.calc_ip = value_or_unset(q.calc_ip_voltage, i);
  x.calc_std_v = value_or_unset(q.calc_voltage_weight, i);
  x.calc_std_ip = value_or_unset(q.calc_ip_weight, i);
  x.r = quadrupole_resistance(q, i);
  // Voltages are in volts and the current in milliamperes, hence the factor 1000 to reach ohms:
  // 0.002 V at 100 mA gives 0.002 / 100 * 1000 = 0.02. Without a set current both quotients become
  // 0 instead of dividing by it.
  const bool current_set = is_set_value(x.current);
  x.rs = current_set ? x.std_v / x.current * 1000 : 0;
  x.rc = current_set ? x.calc_v / x.current * 1000 : 0;
  return x;
}

// Quantities computed from the measured data. NaN hands the column on to the next stage, while a
// plain 0 ends the search and is shown, so the choice between the two for a missing input matters.
double measured_column(QuadQuantity c, const QuadrupoleTable& q, uint64_t i, const RowValues& x, double scale) {
  switch (c) {
    case kRes:
      return x.r;
    case kIp:
      // IP needs one entry per voltage, and a column filled with -1 counts as no data. The extra
      // length test is there because all_equal_to is true for an empty column.
      if (length_of(q.ip_voltage) != length_of(q.voltage) ||
          (length_of(q.ip_voltage) != 0 && all_equal_to(q.ip_voltage, -1.0))) {
        return kNaN;
      }
      return ip_scale_signed_write(x.v, x.ip, scale);
    case kK:
      return i < length_of(q.geometric_factors) ? q.geometric_factors.data[i] : kNaN;
    case kV:
      return x.v * 1000;
    case kI:
      return x.current;
    case kStdV:
      return x.std_v * 1000;
    case kStdRes:
      return is_set_value(x.std_v) && i < q.count && i < length_of(q.std_voltage) && i < length_of(q.current) ? x.rs
                                                                                                               : 0;
    case kStdResPerc:
      if (!is_set_value(x.std_v) || x.v == -1) return kNaN;
      // Deviation over one hundredth of the resistance: 0.02 Ohm against 2 Ohm is 0.02 / (2 / 100)
      // = 1 %. A zero resistance gives 0 to avoid the division.
      return x.r == 0 ? 0 : std::fabs(x.rs) / (std::fabs(x.r) / 100);
    case kStdIp:
      return std::fabs(ip_scale_abs_write(x.v, x.std_ip, scale));
    case kStdIpPerc: {
      if (length_of(q.ip_voltage) != length_of(q.std_ip_voltage) || x.ip == -1 || !holds_values(q.std_ip_voltage)) {
        return kNaN;
      }
      const double s = ip_scale_signed_write(x.v, x.ip, scale);
      return !is_set_value(s) ? 0 : std::fabs(ip_scale_abs_write(x.v, x.std_ip, scale)) / (std::fabs(s) * 0.01);
    }
    default:
      return kNaN;
  }
}

// Calc_StdDev_V and Calc_StdDev_IP hold reciprocals of the deviations.
double calculated_column(QuadQuantity c, const QuadrupoleTable& q, uint64_t i, const RowValues& x, double scale) {
  // t is the reciprocal of the resistance deviation, since the weight is already 1 / deviation:
  // for 0.002 V the weight is 500, and at 100 mA t = 100 * 500 / 1000 = 50, so 1 / t = 0.02 Ohm.
  // It stays 0 when the row has no weight or no current.
  const bool in_std_v = i < length_of(q.calc_voltage_weight);
  const double t = in_std_v && is_set_value(x.current) && is_set_value(x.calc_std_v)
                       ? x.current * x.calc_std_v / 1000
                       : 0;
  switch (c) {
    case kCalcV:
      return x.calc_v * 1000;
    case kCalcRes:
      return i < length_of(q.calc_voltage) && is_set_value(x.calc_v) ? x.rc : 0;
    case kCalcIp:
      // Unlike the measured IP, two empty columns give NaN here, because all_equal_to holds for an
      // empty column.
      if (length_of(q.calc_voltage) != length_of(q.calc_ip_voltage) || all_equal_to(q.calc_voltage, -1.0) ||
          all_equal_to(q.calc_ip_voltage, -1.0)) {
        return kNaN;
      }
      return ip_scale_signed_write(x.calc_v, x.calc_ip, scale);
    case kCalcStdV:
      return is_set_value(x.calc_std_v) ? 1000 / x.calc_std_v : 0;
    case kCalcStdVPerc:
      if (!is_set_value(x.calc_std_v) || x.calc_v == -1) return kNaN;
      // With weight 500 and 0.2 V this is 0.002 / (0.2 / 100) = 1 %.
      return x.calc_v == 0 ? 0 : (1 / x.calc_std_v) / (std::fabs(x.calc_v) / 100);
    case kCalcStdRes:
      return is_set_value(t) ? 1 / t : 0;
    case kCalcStdResPerc: {
      if (!is_set_value(x.calc_std_v) || x.calc_v == -1 || !in_std_v || !is_set_value(x.current) ||
          !is_set_value(t)) {
        return kNaN;
      }
      const double d = x.calc_v == 0 || i >= length_of(q.calc_voltage) ? 0 : x.rc;
      if (d == -1) return kNaN;
      return d == 0 ? 0 : std::fabs(1 / t) / (std::fabs(d) / 100);
    }
    case kCalcStdIp: {
      if (!length_of(q.calc_ip_weight)) return kNaN;
      const double o = ip_scale_abs_write(x.calc_v, x.calc_std_ip, scale);
      return is_set_value(o) ? 1 / o : 0;
    }
    case kCalcStdIpPerc: {
      if (!is_set_value(x.calc_std_ip) || !is_set_value(x.calc_ip)) return kNaN;
      const double a = ip_scale_abs_write(x.calc_v, x.calc_std_ip, scale);
      const double b = is_set_value(a) ? std::fabs(1 / a) : 0;
      const double s = ip_scale_signed_write(x.calc_v, x.calc_ip, scale);
      return s == 0 ? 0 : 100 * b / std::fabs(s);
    }
    default:
      return kNaN;
  }
}

// Last stage: columns that DerivedDataCache holds per row. An array that is empty or too short
// gives NaN, so the cache must be filled before these columns are asked for.
double derived_column(QuadQuantity c, const DerivedDataCache& d, uint64_t i) {
  switch (c) {
    case kAppRes: return derived_at(d.app_res, i);
    case kStdVPerc: return derived_at(d.std_v_percent, i);
    case kCalcAppRes: return derived_at(d.calc_app_res, i);
    case kPosX: return derived_at(d.pos_x, i);
    case kPosY: return derived_at(d.pos_y, i);
    case kPosZ: return derived_at(d.pos_z, i);
    case kDistTxRx: return derived_at(d.dist_tx_rx, i);
    case kWidthRx: return derived_at(d.width_rx, i);
    case kWidthTx: return derived_at(d.width_tx, i);
    case kDistanceFactor: return derived_at(d.distance_factor, i);
    default: return kNaN;
  }
}

// A pair in ascending order; counts a reversal when it was descending.
void ordered_pair(int64_t first, int64_t second, int64_t& lo, int64_t& hi, int64_t& reversals) {
  lo = std::min(first, second);
  hi = std::max(first, second);
  if (second < first) ++reversals;
}

bool one_element(Int64Array& a, int64_t v) {
  a.release();
  return a.push_back(v);
}

// Brings a row and its reciprocal to the same form: both pairs are put in ascending order, then
// the pair with the smaller lower electrode becomes the key. A, B, M, N = 0, 1, 3, 2 gives (0, 1)
// and (2, 3) with one reversal; 0 < 2, so they are exchanged and the key is (0, 1). The row 2, 3,
// 0, 1 reaches the same pairs without exchange or reversal.
void normalise_single(const QuadrupoleTable& q, uint64_t r, uint64_t k, NormalisedGroups& out) {
  int64_t a, b, m, n;
  ordered_pair(q.electrodes.at(r, 0), q.electrodes.at(r, 1), a, b, out.reversals.data[r]);
  ordered_pair(q.electrodes.at(r, 2), q.electrodes.at(r, 3), m, n, out.reversals.data[r]);
  if (a < m) {
    out.exchanged.data[r] = 1;
    std::swap(a, m);
    std::swap(b, n);
  }
  out.key_first.data[k] = m;
  out.key_second.data[k] = n;
  one_element(out.other_first.data[k], a);
  one_element(out.other_second.data[k], b);
}

// Requires that the rows share M and N, as in the multi list, because the key is read from the
// first row alone. A and B are turned for the group as a whole, not row by row. On false, out may
// be partly filled.
bool normalise_multi(const QuadrupoleTable& q, Int64Array& group, uint64_t k, NormalisedGroups& out) {
  const uint64_t rows = group.count;
  const uint64_t r0 = static_cast<uint64_t>(group.data[0]);
  const int64_t m = q.electrodes.at(r0, 2);
  const int64_t n = q.electrodes.at(r0, 3);
  out.key_first.data[k] = std::min(m, n);
  out.key_second.data[k] = std::max(m, n);
  if (n < m) {
    for (uint64_t j = 0; j < rows; ++j) out.reversals.data[group.data[j]] += 1;
  }
  // Order of the rows by (A, B) and by (B, A).
  Int64Array by_a, by_b;
  if (!by_a.resize(rows) || !by_b.resize(rows)) return false;
  // The sorted values are positions inside the group, not table rows; e translates them, and
  // gather_by_index on the group needs them in this form.
  for (uint64_t j = 0; j < rows; ++j) by_a.data[j] = by_b.data[j] = static_cast<int64_t>(j);
  auto e = [&](uint64_t j, int role) { return q.electrodes.at(static_cast<uint64_t>(group.data[j]), role); };
  std::sort(by_a.data, by_a.data + rows, [&](int64_t x, int64_t y) {
    return std::make_pair(e(x, 0), e(x, 1)) < std::make_pair(e(y, 0), e(y, 1));
  });
  std::sort(by_b.data, by_b.data + rows, [&](int64_t x, int64_t y) {
    return std::make_pair(e(x, 1), e(x, 0)) < std::make_pair(e(y, 1), e(y, 0));
  });
  // The role holding the group's smallest electrode leads; a tie goes to B. Rows (A, B) = (6, 2)
  // and (5, 1) have smallest A 5 and smallest B 1, so B leads: first = 1, 2, second = 5, 6, and
  // both rows gain a reversal.
  const bool a_first = e(by_a.data[0], 0) < e(by_b.data[0], 1);
  const Int64Array& order = a_first ? by_a : by_b;
  const int first_role = a_first ? 0 : 1;
  Int64Array first, second;
  if (!first.resize(rows) || !second.resize(rows)) return false;
  for (uint64_t j = 0; j < rows; ++j) {
    first.data[j] = e(order.data[j], first_role);
    second.data[j] = e(order.data[j], 1 - first_role);
  }
  Int64Array reordered = group.gather_by_index(order);
  if (length_of(reordered) != rows) return false;
  if (!a_first) {
    for (uint64_t j = 0; j < rows; ++j) out.reversals.data[group.data[j]] += 1;
  }
  // Replaced last: e reads through group, so changing it before first and second are filled would
  // pick the wrong electrodes.
  group = std::move(reordered);
  out.other_first.data[k] = std::move(first);
  out.other_second.data[k] = std::move(second);
  return true;
}

// Groups and their pairs ordered by (key first, key second).
bool sort_by_key(Int64ArrayArray& groups, NormalisedGroups& out) {
  // The sort is stable, so groups with equal keys keep their incoming order. The five lists are
  // gathered into new arrays and moved in together, which keeps them aligned if memory runs out.
  // reversals and exchanged are indexed by table row and need no reordering.
  const uint64_t n = groups.count;
  Int64Array order;
  if (!order.resize(n)) return false;
  order.iota();
  std::stable_sort(order.data, order.data + n, [&](int64_t x, int64_t y) {
    return std::make_pair(out.key_first.data[x], out.key_second.data[x]) <
           std::make_pair(out.key_first.data[y], out.key_second.data[y]);
  });
  Int64Array kf = out.key_first.gather_by_index(order);
  Int64Array ks = out.key_second.gather_by_index(order);
  Int64ArrayArray g = groups.gather_by_index(order);
  Int64ArrayArray of = out.other_first.gather_by_index(order);
  Int64ArrayArray os = out.other_second.gather_by_index(order);
  if (kf.count != n || ks.count != n || g.count != n || of.count != n || os.count != n) return false;
  out.key_first = std::move(kf);
  out.key_second = std::move(ks);
  groups = std::move(g);
  out.other_first = std::move(of);
  out.other_second = std::move(os);
  return true;
}

}  // namespace

const char16_t* quadrupole_column_key(uint32_t c) noexcept { return c < kColumnCount ? kColumns[c].key : nullptr; }

const char16_t* quadrupole_column_english_label(uint32_t c) noexcept {
  return c < kColumnCount ? kColumns[c].label : nullptr;
}

bool match_column_key_label(const WString& label, const WString& key, const WString& column_label,
                            const WString& column_key, WString& out) noexcept {
  out.release();
  if (!label.is_empty() && key.is_empty() && label.equals(column_label)) return out.assign(column_key);
  if (label.is_empty() && !key.is_empty() && key.equals(column_key)) return out.assign(column_label);
  return false;
}

WString column_names(WString label, WString key, ColumnLabelLookup lookup) noexcept {
  WString out;
  // The label-only columns are left out because they have no key to compare or return.
  for (uint32_t c = 0; c < kKeyedColumnCount; ++c) {
    if (match_column_key_label(label, key, label_text(c, lookup), wstring_from_utf16(kColumns[c].key), out)) break;
  }
  return out;
}

double quadrupole_column_value_at(uint32_t column, const RunSettings& settings, const QuadrupoleTable& quadrupoles,
                                  const DerivedDataCache& derived, uint64_t i) noexcept {
  const QuadrupoleTable& q = quadrupoles;
  // A number past the columns names no quantity: every switch below ends in its default.
  const QuadQuantity quantity = static_cast<QuadQuantity>(column);
  switch (quantity) {
    case kId:
      // The id is shown as an unsigned number: a stored -1 would read as about 1.8e19.
      return i < length_of(q.quadrupole_id) ? static_cast<double>(static_cast<uint64_t>(q.quadrupole_id.data[i]))
                                            : kNaN;
    case kElA: return electrode_number(q, i, 0);
    case kElB: return electrode_number(q, i, 1);
    case kElM: return electrode_number(q, i, 2);
    case kElN: return electrode_number(q, i, 3);
    default: break;
  }
  const RowValues x = row_values(q, i);
  const double scale = settings.data_ip_scale;
  double v = measured_column(quantity, q, i, x, scale);
  // Each quantity has its formula in one stage, so a NaN that means missing data passes through
  // the later stages and is still NaN at the end.
  if (std::isnan(v)) v = calculated_column(quantity, q, i, x, scale);
  if (std::isnan(v)) v = derived_column(quantity, derived, i);
  return v;
}

void quadrupole_column_value(WString label, const RunSettings& settings, const QuadrupoleTable& quadrupoles,
                             const DerivedDataCache& derived, uint64_t i, double& out,
                             ColumnLabelLookup lookup) noexcept {
  out = kNaN;
  // The first matching label wins. Labels are looked up again on each call, so a loop over many
  // rows can fix the column number once and use quadrupole_column_value_at.
  for (uint32_t c = 0; c < kColumnCount; ++c) {
    if (label.equals(label_text(c, lookup))) {
      out = quadrupole_column_value_at(c, settings, quadrupoles, derived, i);
      return;
    }
  }
}

// Sorts a copy of the ids and cuts it into runs. With ids 7, 5, 7, 5, 9 and row 4 skipped, the
// sorted ids are 5, 5, 7, 7, 9, giving all = {1, 3}, {0, 2} and nothing for id 9. A group of
// several rows with differing M or N appears in all but in neither other list. On false the lists
// may be incomplete.
bool group_quadrupoles_by_id(const QuadrupoleTable& quadrupoles, Int64ArrayArray& all, Int64ArrayArray& single,
                             Int64ArrayArray& multi) noexcept {
  const QuadrupoleTable& q = quadrupoles;
  all.release();
  single.release();
  multi.release();
  const uint64_t n = std::min(q.count, length_of(q.quadrupole_id));
  if (n == 0) return true;
  Int64Array order;
  Int64Array ids;
  if (!ids.assign(q.quadrupole_id)) return false;
  ids.keep_first(n);
  const Int64Array sorted = Int64Array::sorted_copy(std::move(ids), order);
  if (length_of(sorted) != n) return false;
  // Lists sized for one group per row, trimmed at the end: growing them by
  // one group at a time would copy every earlier group.
  if (!all.resize(n) || !single.resize(n) || !multi.resize(n)) return false;
  uint64_t n_all = 0, n_single = 0, n_multi = 0;
  // Rows of one id are contiguous in the sorted order.
  for (uint64_t start = 0; start < n;) {
    uint64_t end = start;
    while (end < n && sorted.data[end] == sorted.data[start]) ++end;
    Int64Array group;
    if (!group.resize(end - start)) return false;
    uint64_t size = 0;
    for (uint64_t k = start; k < end; ++k) {
      const uint64_t r = static_cast<uint64_t>(order.data[k]);
      // A row past the end of the skip column counts as not skipped.
      const bool skipped = r < length_of(q.skip) && q.skip.data[r] != 0;
      if (!skipped) group.data[size++] = static_cast<int64_t>(r);
    }
    start = end;
    group.keep_first(size);
    if (size == 0) continue;
    // Puts the rows back in ascending order without relying on how the sort treats equal ids.
    std::sort(group.data, group.data + size);
    bool same_mn = true;
    const uint64_t r0 = static_cast<uint64_t>(group.data[0]);
    for (uint64_t j = 1; j < size; ++j) {
      const uint64_t r = static_cast<uint64_t>(group.data[j]);
      // M and N are compared by role: (3, 4) and (4, 3) count as different pairs.
      same_mn = same_mn && q.electrodes.at(r, 2) == q.electrodes.at(r0, 2) && q.electrodes.at(r, 3) == q.electrodes.at(r0, 3);
    }
    // The increment sits behind the &&, so a counter advances only for a group that qualifies.
    // Both lists take copies, and group is moved into all last, when nothing reads it any more.
    if (size == 1 && !single.data[n_single++].assign(group)) return false;
    if (size > 1 && same_mn && !multi.data[n_multi++].assign(group)) return false;
    all.data[n_all++] = std::move(group);
  }
  all.keep_first(n_all);
  single.keep_first(n_single);
  multi.keep_first(n_multi);
  return true;
}

bool normalise_quadrupole_groups(const QuadrupoleTable& quadrupoles, bool multi, Int64ArrayArray& groups,
                                 NormalisedGroups& out) noexcept {
  const QuadrupoleTable& q = quadrupoles;
  const uint64_t n = groups.count;
  // Having nothing to normalise is a success and leaves out untouched, including contents from an
  // earlier call.
  if (q.count == 0 || n == 0 || !q.electrodes.has_data()) return true;
  if (!out.key_first.resize(n) || !out.key_second.resize(n) || !out.other_first.resize(n) ||
      !out.other_second.resize(n) || !out.reversals.resize(q.count) || !out.exchanged.resize(q.count)) {
    return false;
  }
  // These two are indexed by table row, unlike the per-group lists, so rows in no group keep 0.
  out.reversals.fill(0);
  out.exchanged.fill(0);
  for (uint64_t k = 0; k < n; ++k) {
    Int64Array& group = groups.data[k];
    if (length_of(group) == 0) return false;
    if (!multi) {
      normalise_single(q, static_cast<uint64_t>(group.data[0]), k, out);
    } else if (!normalise_multi(q, group, k, out)) {
      return false;
    }
  }
  return sort_by_key(groups, out);
}

void reciprocal_guarded(DoubleArray& values) noexcept {
  for (uint64_t i = 0; i < length_of(values); ++i) {
    double& x = values.data[i];
    // Limits the result to about 1e30 in magnitude: 0 becomes 1e-30 and then 1e30, while -1e-31
    // ends as -1e30. NaN fails both tests and stays NaN.
    if (x >= 0 && x < kTinyMagnitude) x = kTinyMagnitude;
    if (x < 0 && x > -kTinyMagnitude) x = -kTinyMagnitude;
    x = 1 / x;
  }
}

void log10_in_place(DoubleArray& values) noexcept {
  // A zero turns into minus infinity and a negative value into NaN.
  for (uint64_t i = 0; i < length_of(values); ++i) values.data[i] = std::log10(values.data[i]);
}
