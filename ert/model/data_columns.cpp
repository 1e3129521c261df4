/*
 * Produces the values of a data column chosen by its title. The kColumns table pairs each label
 * with a fill rule, column_titled finds the entry, and the two public functions at the end run the
 * rule on an Inputs bundle. Rules compute from the quadrupole table or copy a column of the
 * derived-data cache as it stands, so the cache has to be filled beforehand. Several rules leave
 * the output untouched when their conditions fail, so what the caller put there first decides the
 * result: zeros in column_values_by_label, nothing in column_values_held.
 */
#include "ert/model/data_columns.h"

#include <cmath>
#include <utility>

#include "core/message_table.h"
#include "ert/model/column_length.h"
#include "ert/model/derived_data.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

namespace {

// Voltages are held in volts and shown in millivolts.
constexpr double kMilli = 1000.0;

// Holds references only, so it must not outlive the call of the rule it is built for.
struct Inputs {
  const QuadrupoleTable& q;
  const DerivedDataCache& cache;
  double ip_scale;
};

// Holds at least one value, every one of them -1.
bool entirely_unset(const DoubleArray& a) noexcept {
  // An empty column is not reported as unset; rules that need data must also compare lengths.
  if (length_of(a) == 0) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (a.data[i] != -1.0) return false;
  }
  return true;
}

// Neither entirely 0 nor entirely -1 (an empty column qualifies).
bool holds_values(const DoubleArray& a) noexcept { return a.has_data_values(); }

// IP in mV/V of IP voltage p measured with voltage v.
double ip_of(const Inputs& in, double p, double v) noexcept { return ip_scale_signed_write(v, p, in.ip_scale); }
// Standard deviation of the IP in mV/V.
double ip_deviation_of(const Inputs& in, double q, double v) noexcept { return ip_scale_abs_write(v, q, in.ip_scale); }

// out gets one value per row of rows, f(i) each; empty when it cannot be sized.
template <class F>
void per_row(DoubleArray& out, const DoubleArray& rows, F f) noexcept {
  const uint64_t n = length_of(rows);
  if (!out.resize(n)) return;
  for (uint64_t i = 0; i < n; ++i) out.data[i] = f(i);
}

// Variant for a known row count that returns a new array; callers notice a failed allocation by
// its length.
template <class F>
DoubleArray per_row(uint64_t n, F f) noexcept {
  DoubleArray out;
  if (!out.resize(n)) return out;
  for (uint64_t i = 0; i < n; ++i) out.data[i] = f(i);
  return out;
}

// Set values become their inverse; 0 and -1 stay.
void invert_set_values(DoubleArray& a) noexcept {
  // Turns weights into deviations, for example 0.25 into 4. Inverting a 0 would give infinity.
  for (uint64_t i = 0; i < length_of(a); ++i) {
    if (is_set_value(a.data[i])) a.data[i] = 1.0 / a.data[i];
  }
}

// Made absolute, then every row whose reference is not 0 divided by
// |reference| / 100 (a row past the reference's end is left as it is).
void percent_of(DoubleArray& a, const DoubleArray& reference) noexcept {
  // A deviation of 2 against a reference of -50 becomes 2 / 0.5 = 4 percent.
  a.abs_in_place();
  for (uint64_t i = 0; i < length_of(a); ++i) {
    const double r = value_or_unset(reference, i);
    if (r != 0.0) a.data[i] /= std::fabs(r) / 100.0;
  }
}

void copy_of(DoubleArray& out, const DoubleArray& column) noexcept { out.assign(column); }

// The 1-based electrode numbers of role c as reals (0 for an electrode at infinity).
void electrode_numbers(DoubleArray& out, const QuadrupoleTable& q, uint64_t c) noexcept {
  // Without such a column out keeps what it held.
  if (c >= q.electrodes.cols) return;
  out = q.electrodes.column_to_array(c).to_one_based().to_double_array();
}

// ---- the rules that take more than a line ----

void stddev_v_over_i_percent(DoubleArray& out, const Inputs& in) noexcept {
  // A row with zero resistance yields 0 instead of a division by zero. A deviation of 0.5 at a
  // resistance of -20 gives 2.5 percent.
  out = quadrupole_stddev_v_over_i(in.q);
  out.abs_in_place();
  for (uint64_t i = 0; i < length_of(out); ++i) {
    const double r = quadrupole_resistance(in.q, i);
    out.data[i] = r == 0.0 ? 0.0 : out.data[i] / (std::fabs(r) / 100.0);
  }
}

void stddev_ip_percent(DoubleArray& out, const Inputs& in) noexcept {
  const QuadrupoleTable& q = in.q;
  // The deviations must pair row by row with the IP voltages, otherwise the percentages would mix
  // rows; out is left alone in that case.
  if (length_of(q.std_ip_voltage) != length_of(q.ip_voltage) || entirely_unset(q.ip_voltage) ||
      !holds_values(q.std_ip_voltage)) {
    return;
  }
  per_row(out, q.std_ip_voltage, [&](uint64_t i) {
    const double v = value_or_unset(q.voltage, i);
    const double ip = ip_of(in, value_or_unset(q.ip_voltage, i), v);
    if (ip == 0.0) return 0.0;  // also when v or p is unset or |v| is too small
    // A deviation of 0.2 on an IP of 4 gives 0.2 / 0.04 = 5 percent.
    return ip_deviation_of(in, q.std_ip_voltage.data[i], v) / (std::fabs(ip) * 0.01);
  });
}

void calc_stddev_v_percent(DoubleArray& out, const Inputs& in) noexcept {
  // The weight has to be inverted to a deviation before it is related to the voltage. Both are in
  // volts, so no millivolt factor is needed.
  out.assign(in.q.calc_voltage_weight);
  invert_set_values(out);
  percent_of(out, in.q.calc_voltage);
}

void calc_stddev_v_over_i(DoubleArray& out, const Inputs& in) noexcept {
  const QuadrupoleTable& q = in.q;
  // The weights are worked on in b and moved to out only after the checks, so a refused column
  // leaves out untouched. a serves the checks alone.
  const DoubleArray a = calc_v_over_i(q);
  DoubleArray b = calc_v_over_i_weight(q);
  if (length_of(a) != length_of(q.calc_ip_voltage) || length_of(a) != length_of(q.geometric_factors) ||
      !holds_values(b) || entirely_unset(a) || entirely_unset(q.geometric_factors)) {
    return;
  }
  invert_set_values(b);
  out = std::move(b);
}

void calc_stddev_v_over_i_percent(DoubleArray& out, const Inputs& in) noexcept {
  const DoubleArray a = calc_v_over_i(in.q);
  DoubleArray b = calc_v_over_i_weight(in.q);
  // Equal lengths are checked first because percent_of leaves rows beyond the end of its reference
  // undivided.
  if (length_of(b) != length_of(a) || !holds_values(b) || entirely_unset(a)) return;
  invert_set_values(b);
  percent_of(b, a);
  out = std::move(b);
}

void calc_stddev_ip(DoubleArray& out, const Inputs& in) noexcept {
  const QuadrupoleTable& q = in.q;
  // The weight is scaled with the row's calculated voltage first and inverted afterwards; a scaled
  // weight that is not set gives 0.
  per_row(out, q.calc_ip_weight, [&](uint64_t i) {
    const double d = ip_deviation_of(in, q.calc_ip_weight.data[i], value_or_unset(q.calc_voltage, i));
    return is_set_value(d) ? 1.0 / d : 0.0;
  });
}

void calc_stddev_ip_percent(DoubleArray& out, const Inputs& in) noexcept {
  const QuadrupoleTable& q = in.q;
  // Builds on the absolute deviations that calc_stddev_ip puts into out, so that step must come
  // first.
  if (holds_values(q.calc_ip_weight)) calc_stddev_ip(out, in);
  if (length_of(out) == 0 || length_of(q.calc_ip_voltage) != length_of(q.calc_voltage) ||
      entirely_unset(q.calc_ip_voltage) || entirely_unset(q.calc_voltage)) {
    // Unlike the rules that merely return, this one empties out, discarding even zeros set by the
    // caller.
    out.release();
    return;
  }
  out.abs_in_place();
  for (uint64_t i = 0; i < out.count; ++i) {
    const double ip = ip_of(in, value_or_unset(q.calc_ip_voltage, i), value_or_unset(q.calc_voltage, i));
    if (ip != 0.0) out.data[i] /= std::fabs(ip);
    out.data[i] *= 100.0;
  }
}

// ---- the columns, in the order of comparison ----

struct Column {
  MessageId label;
  // A plain function pointer, so the lambdas in the table cannot capture; whatever a rule needs
  // has to come through Inputs.
  void (*fill)(DoubleArray& out, const Inputs& in);
};

// The order matters: when two labels read the same in some language, the earlier entry wins.
const Column kColumns[] = {
    {msg_col_v_over_i, [](DoubleArray& out, const Inputs& in) { out = quadrupole_v_over_i(in.q); }},
    {msg_col_app_res, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.app_res); }},
    {msg_col_ip,
     [](DoubleArray& out, const Inputs& in) {
       const QuadrupoleTable& q = in.q;
       // A voltage is needed for each IP row, so differing lengths give no column.
       if (length_of(q.ip_voltage) != length_of(q.voltage) || entirely_unset(q.ip_voltage)) return;
       per_row(out, q.ip_voltage,
               [&](uint64_t i) { return ip_of(in, q.ip_voltage.data[i], value_or_unset(q.voltage, i)); });
     }},
    {msg_col_k, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.q.geometric_factors); }},
    {msg_col_v,
     [](DoubleArray& out, const Inputs& in) {
       // Voltages that are entirely unset leave out as it was passed in.
       if (!entirely_unset(in.q.voltage)) out = scale_array(in.q.voltage, kMilli);
     }},
    {msg_col_i, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.q.current); }},
    {msg_col_stddev_v, [](DoubleArray& out, const Inputs& in) { out = scale_array(in.q.std_voltage, kMilli); }},
    {msg_col_stddev_v_over_i, [](DoubleArray& out, const Inputs& in) { out = quadrupole_stddev_v_over_i(in.q); }},
    {msg_col_stddev_v_percent, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.std_v_percent); }},
    {msg_col_stddev_v_over_i_percent, stddev_v_over_i_percent},
    {msg_col_stddev_ip,
     [](DoubleArray& out, const Inputs& in) {
       const QuadrupoleTable& q = in.q;
       per_row(out, q.std_ip_voltage, [&](uint64_t i) {
         return ip_deviation_of(in, q.std_ip_voltage.data[i], value_or_unset(q.voltage, i));
       });
     }},
    {msg_col_stddev_ip_percent, stddev_ip_percent},
    {msg_col_calc_v, [](DoubleArray& out, const Inputs& in) { out = scale_array(in.q.calc_voltage, kMilli); }},
    {msg_col_calc_v_over_i, [](DoubleArray& out, const Inputs& in) { out = calc_v_over_i(in.q); }},
    {msg_col_calc_app_res, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.calc_app_res); }},
    {msg_col_calc_ip,
     [](DoubleArray& out, const Inputs& in) {
       const QuadrupoleTable& q = in.q;
       // Both calculated columns must hold values and match in length, since each IP value is
       // related to the voltage of its own row.
       if (length_of(q.calc_ip_voltage) != length_of(q.calc_voltage) || entirely_unset(q.calc_ip_voltage) ||
           entirely_unset(q.calc_voltage)) {
         return;
       }
       per_row(out, q.calc_ip_voltage,
               [&](uint64_t i) { return ip_of(in, q.calc_ip_voltage.data[i], value_or_unset(q.calc_voltage, i)); });
     }},
    {msg_col_calc_stddev_v,
     [](DoubleArray& out, const Inputs& in) {
       // The inverse of the weight is a deviation in volts, shown in millivolts: a weight of 4
       // gives 0.25 V, or 250. Unset weights give 0 and are not divided.
       const DoubleArray& w = in.q.calc_voltage_weight;
       per_row(out, w, [&](uint64_t i) { return (is_set_value(w.data[i]) ? 1.0 / w.data[i] : 0.0) * kMilli; });
     }},
    {msg_col_calc_stddev_v_percent, calc_stddev_v_percent},
    {msg_col_calc_stddev_v_over_i, calc_stddev_v_over_i},
    {msg_col_calc_stddev_v_over_i_percent, calc_stddev_v_over_i_percent},
    {msg_col_calc_stddev_ip,
     [](DoubleArray& out, const Inputs& in) {
       if (holds_values(in.q.calc_ip_weight)) calc_stddev_ip(out, in);
     }},
    {msg_col_calc_stddev_ip_percent, calc_stddev_ip_percent},
    {msg_col_id, [](DoubleArray& out, const Inputs& in) { out = in.q.quadrupole_id.to_double_array(); }},
    {msg_col_el_a_id, [](DoubleArray& out, const Inputs& in) { electrode_numbers(out, in.q, 0); }},
    {msg_col_el_b_id, [](DoubleArray& out, const Inputs& in) { electrode_numbers(out, in.q, 1); }},
    {msg_col_el_m_id, [](DoubleArray& out, const Inputs& in) { electrode_numbers(out, in.q, 2); }},
    {msg_col_el_n_id, [](DoubleArray& out, const Inputs& in) { electrode_numbers(out, in.q, 3); }},
    {msg_col_x, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.pos_x); }},
    {msg_col_y, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.pos_y); }},
    {msg_col_z, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.pos_z); }},
    {msg_col_dist_tx_rx, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.dist_tx_rx); }},
    {msg_col_width_rx, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.width_rx); }},
    {msg_col_width_tx, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.width_tx); }},
    {msg_col_distance_factor, [](DoubleArray& out, const Inputs& in) { copy_of(out, in.cache.distance_factor); }},
};

}  // namespace

DoubleArray quadrupole_v_over_i(const QuadrupoleTable& quadrupoles) noexcept {
  // Arrays may be longer than count but not shorter. If either one is, every row becomes -1, and
  // testing complete first keeps the current from being read past its end. 0.05 V at 100 mA gives
  // 0.5 ohm.
  const QuadrupoleTable& q = quadrupoles;
  const bool complete = length_of(q.voltage) >= q.count && length_of(q.current) >= q.count;
  return per_row(q.count, [&](uint64_t i) {
    if (!complete || q.current.data[i] == 0.0) return -1.0;  // NaN counts as a current
    return q.voltage.data[i] / q.current.data[i] * 1000.0;     // mA -> A
  });
}

DoubleArray quadrupole_stddev_v_over_i(const QuadrupoleTable& quadrupoles) noexcept {
  // Missing input is reported as 0 here, not as -1 like the resistance itself.
  const QuadrupoleTable& q = quadrupoles;
  const bool complete = length_of(q.std_voltage) >= q.count && length_of(q.current) >= q.count;
  return per_row(q.count, [&](uint64_t i) { return complete ? quadrupole_std_resistance(q, i) : 0.0; });
}

DoubleArray calc_v_over_i(const QuadrupoleTable& quadrupoles) noexcept {
  // Sized by the calculated voltages rather than by count, so the result can differ in length from
  // quadrupole_v_over_i.
  return per_row(length_of(quadrupoles.calc_voltage),
                 [&](uint64_t i) { return quadrupole_calc_resistance(quadrupoles, i); });
}

DoubleArray calc_v_over_i_weight(const QuadrupoleTable& quadrupoles) noexcept {
  // Uses the same row count as calc_v_over_i, which lets the rules above compare the two lengths.
  return per_row(length_of(quadrupoles.calc_voltage),
                 [&](uint64_t i) { return quadrupole_calc_resistance_weight(quadrupoles, i); });
}

namespace {

// The column titled header, or null. Labels are read in the language
// current at the moment of the comparison.
const Column* column_titled(const WString& header, ColumnLabelLookup lookup) noexcept {
  // An empty title is refused at once, so it cannot match a label whose text happens to be empty.
  if (header.is_empty_text()) return nullptr;
  for (const Column& column : kColumns) {
    // With a lookup the text from the message table is passed through it; without one the message
    // text is compared directly.
    const WString label = lookup == nullptr ? message_text(column.label)
                                            : lookup(message_text(message_table(), column.label, 0).data);
    if (header.equals(label)) return &column;
  }
  return nullptr;
}

}  // namespace

void column_values_by_label(WString header, const RunSettings& settings, const ElectrodeTable&,
                            const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache,
                            DoubleArray& values, ColumnLabelLookup lookup) noexcept {
  // Callers get zeros for an unknown title and for a rule that returns without writing. A rule
  // that does write sets its own length, which is not trimmed to n here.
  values.release();
  const uint64_t n = quadrupoles.count;
  if (n == 0) return;
  if (values.resize(n)) values.fill(0.0);
  const Column* column = column_titled(header, lookup);
  // Of the settings only the IP scale takes part in the rules.
  if (column != nullptr) column->fill(values, Inputs{quadrupoles, cache, settings.data_ip_scale});
}

bool column_values_held(WString header, const RunSettings& settings, const ElectrodeTable&,
                        const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache, DoubleArray& values,
                        ColumnLabelLookup lookup) noexcept {
  values.release();
  const uint64_t n = quadrupoles.count;
  const Column* column = column_titled(header, lookup);
  if (n == 0 || column == nullptr) return false;
  // Filled from nothing: a rule whose conditions fail leaves it empty.
  column->fill(values, Inputs{quadrupoles, cache, settings.data_ip_scale});
  // With n = 10, a column of 12 values is cut to 10 and accepted, while one of 8 is released and
  // reported as not held, so true always comes with exactly n values.
  if (values.count >= n) {  // presized columns hold more rows than count
    values.keep_first(n);
    return true;
  }
  values.release();
  return false;
}
