// The data section and the data block of the project file: which columns a
// file holds, their 1-based numbers, and one row per quadrupole.
#include "ert/project/project_writer_data.h"

#include <cmath>

#include "core/number_format.h"
#include "core/report.h"
#include "ert/model/derived_data.h"
#include "ert/model/geometric_factor.h"
#include "ert/project/project_writer_settings.h"

namespace {

// Significant digits of the geometric factor in a row.
constexpr int kGeometricFactorDigits = 4;

// Looks at the first n values or at the whole column if it is shorter. Zeros count as values here,
// unlike in has_values.
bool any_not_minus_one(const DoubleArray& v, uint64_t n) noexcept {
  for (uint64_t i = 0; i < n && i < v.count; ++i) {
    if (v.data[i] != -1.0) return true;
  }
  return false;
}

// A column is present unless it holds only 0 or only -1.
bool has_values(const DoubleArray& v, uint64_t n) noexcept {
  // Both flags start as true, so an empty column counts as absent. A mix such as 0, -1 clears both
  // and counts as present, although neither value alone would.
  bool all_zero = true, all_unset = true;
  for (uint64_t i = 0; i < n && i < v.count; ++i) {
    all_zero = all_zero && v.data[i] == 0.0;
    all_unset = all_unset && v.data[i] == -1.0;
  }
  return !all_zero && !all_unset;
}

// One optional column of the section: its key, header text and whether the
// file holds it.
struct OptionalColumn {
  std::u16string_view key;
  std::u16string_view header;
  bool written;
};

// The optional columns in row order; the RES header text depends on
// data_appres.
void optional_columns(const ProjectWrite& w, OptionalColumn (&c)[13]) noexcept {
  // The key numbers and the header texts both come from this table, and write_row puts out its
  // cells in the same order. A change of order or condition here needs the same change there, or
  // the numbers would point at the wrong cells. A resistance column goes with its voltage column
  // and is left out of a tight file.
  const DataPresence& p = w.data;
  const bool full = !w.tight;
  const bool appres = w.records.settings.data_appres;
  c[0] = {u"data_v_col", u"\tV(V)", p.v};
  c[1] = {u"data_res_col", appres ? u"\tRES(ohm)" : u"\tAPPRES(ohm*m)", p.v && full};
  c[2] = {u"data_ip_wind_col", u"\tIP(mV/V)", p.ip};
  c[3] = {u"data_i_curr_col", u"\tI(mA)", p.i};
  c[4] = {u"data_std_v_col", u"\tStdDev_V", p.std_v};
  c[5] = {u"data_std_res_col", u"\tStdDev_RES", p.std_v && full};
  c[6] = {u"data_std_ip_col", u"\tStdDev_IP", p.std_ip};
  c[7] = {u"data_calc_v_col", u"\tCalc_V", p.calc_v};
  c[8] = {u"data_calc_res_col", u"\tCalc_RES", p.calc_v && full};
  c[9] = {u"data_calc_ip_col", u"\tCalc_IP", p.calc_ip};
  c[10] = {u"data_calc_std_v_col", u"\tCalc_StdDev_V", p.calc_std_v};
  c[11] = {u"data_calc_std_res_col", u"\tCalc_StdDev_RES", p.calc_std_v && full};
  c[12] = {u"data_calc_std_ip_col", u"\tCalc_StdDev_IP", p.calc_std_ip};
}

// The quadrupole id, then cable and electrode for A, B, M and N: the nine cells with which
// write_row starts each row, tight or not.
constexpr std::u16string_view kFixedKeys[9] = {u"data_id_col",      u"data_a_cable_col", u"data_a_elec_col",
                                                u"data_b_cable_col", u"data_b_elec_col",  u"data_m_cable_col",
                                                u"data_m_elec_col",  u"data_n_cable_col", u"data_n_elec_col"};
constexpr std::u16string_view kPositionKeys[4] = {u"data_quad_x_col", u"data_quad_y_col", u"data_quad_z_col",
                                                  u"data_geom_fact_col"};

// A table without quadrupoles: every column key -1, data_skip_col after
// data_i_curr_col.
bool write_absent_columns(ProjectLineWriter& out) noexcept {
  constexpr std::u16string_view kOrder[] = {
      u"data_v_col",      u"data_res_col",      u"data_ip_wind_col",    u"data_i_curr_col",
      u"data_skip_col",   u"data_std_v_col",    u"data_std_res_col",    u"data_std_ip_col",
      u"data_calc_v_col", u"data_calc_res_col", u"data_calc_ip_col",    u"data_calc_std_v_col",
      u"data_calc_std_res_col", u"data_calc_std_ip_col"};
  for (std::u16string_view key : kFixedKeys) {
    if (!out.key_integer(key, -1)) return false;
  }
  for (std::u16string_view key : kPositionKeys) {
    if (!out.key_integer(key, -1)) return false;
  }
  for (std::u16string_view key : kOrder) {
    if (!out.key_integer(key, -1)) return false;
  }
  return true;
}

// Numbers only the columns that the file holds, without gaps. With just voltage and current
// present, a full file has the fixed keys at 1 to 9, the positions at 10 to 13, voltage 14,
// resistance 15, current 16 and skip 17. A tight file has voltage 10, current 11 and skip 12, with
// -1 for the positions and the resistance.
bool write_numbered_columns(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  int64_t column = 1;
  for (std::u16string_view key : kFixedKeys) {
    if (!out.key_integer(key, column++)) return false;
  }
  for (std::u16string_view key : kPositionKeys) {
    if (!out.key_integer(key, w.tight ? -1 : column)) return false;
    if (!w.tight) ++column;
  }
  OptionalColumn optional[13];
  optional_columns(w, optional);
  for (const OptionalColumn& c : optional) {
    // An absent column gets -1 and must not move the counter, because its cell is missing from the
    // rows too.
    if (!out.key_integer(c.key, c.written ? column : -1)) return false;
    if (c.written) ++column;
  }
  // The skip column is present in every numbered layout and comes last, as in write_row.
  return out.key_integer(u"data_skip_col", column);
}

// ---- rows ----

// true when the row names only electrodes of the table.
bool row_electrodes_known(const ElectrodeTable& e, const QuadrupoleTable& q, uint64_t k) noexcept {
  for (uint64_t r = 0; r < 4; ++r) {
    const int64_t i = q.electrodes.at(k, r);
    if (i < 0 || static_cast<uint64_t>(i) >= e.count) return false;
  }
  return true;
}

void electrode_cells(ProjectLineWriter& out, const ElectrodeTable& e, int64_t i) noexcept {
  out.tab();
  const int64_t cable = e.cable_index.data[i];
  // An unknown cable leaves an empty cell between its tabs, so the row keeps its number of
  // columns.
  if (cable >= 0 && static_cast<uint64_t>(cable) < e.cable_names.count) out.text(e.cable_names.data[cable]);
  out.tab();
  out.unsigned_value(static_cast<uint64_t>(e.electrode_id.data[i]) + 1);
}

// Puts the tab in front of the value, so a row needs no tab after its last cell.
void cell(ProjectLineWriter& out, double v) noexcept {
  out.tab();
  out.real(v);
}

// groups: the quadrupoles grouped by id, or null when they could not be built
// (each position then scans the id column itself).
void write_row(ProjectWrite& w, const QuadrupoleGroups* groups, uint64_t k) noexcept {
  ProjectLineWriter& out = w.out;
  const QuadrupoleTable& q = *w.records.quadrupoles;
  ElectrodeTable& e = w.records.electrodes;
  const DataPresence& p = w.data;
  const double scale = w.records.settings.data_ip_scale;
  const bool appres = w.records.settings.data_appres;
  // The quadrupole id is written as stored, while electrode ids are raised by 1.
  out.unsigned_value(static_cast<uint64_t>(q.quadrupole_id.data[k]));
  const int64_t abmn[4] = {q.electrodes.at(k, 0), q.electrodes.at(k, 1), q.electrodes.at(k, 2), q.electrodes.at(k, 3)};
  for (int64_t i : abmn) electrode_cells(out, e, i);
  // The factor keeps its full precision for the resistances below; only the printed K cell is
  // rounded.
  const double kf = geometric_factor(e, abmn[0], abmn[1], abmn[2], abmn[3]);
  if (!w.tight) {
    double x = 0, y = 0, z = 0;
    if (groups != nullptr) {
      quadrupole_position(e, q, *groups, k, x, y, z);
    } else {
      quadrupole_position(e, q, k, x, y, z);
    }
    cell(out, round_decimal(x));
    cell(out, round_decimal(y));
    cell(out, round_decimal(z));
    cell(out, round_to_significant_digits(kf, kGeometricFactorDigits));
  }
  const double v = q.voltage.data[k];
  const double current = q.current.data[k];
  double r = quadrupole_resistance(q, k);
  // The std column may be empty when its flag is false, so it is read only behind the flag.
  const double s = p.std_v ? q.std_voltage.data[k] : 0.0;
  double rs = p.std_v ? quadrupole_std_resistance(q, k) : 0.0;
  // Without data_appres the resistance cells hold apparent values, resistance times geometric
  // factor: 2 ohm with a factor of 50 is written as 100.
  if (!appres) {
    // A resistance that cannot be formed keeps its unset marker -1.
    if (v != -1.0 && is_set_value(current)) r *= kf;
    // A negative deviation is left unscaled, so a marker of -1 stays -1.
    if (rs >= 0) rs *= kf;
  }
  if (p.v) {
    cell(out, v);
    if (!w.tight) cell(out, r);
  }
  if (p.ip) cell(out, ip_scale_signed_write(v, q.ip_voltage.data[k], scale));
  if (p.i) cell(out, current);
  if (p.std_v) {
    cell(out, s);
    if (!w.tight) cell(out, rs);
  }
  if (p.std_ip) cell(out, ip_scale_abs_write(v, q.std_ip_voltage.data[k], scale));
  if (p.calc_v) {
    cell(out, q.calc_voltage.data[k]);
    if (!w.tight) cell(out, appres ? quadrupole_calc_resistance(q, k) : quadrupole_calc_resistance(q, k) * kf);
  }
  // The calculated IP goes with the calculated voltage, as the measured IP and its deviation go
  // with the measured one.
  if (p.calc_ip) cell(out, ip_scale_signed_write(q.calc_voltage.data[k], q.calc_ip_voltage.data[k], scale));
  if (p.calc_std_v) {
    const double weight = q.calc_voltage_weight.data[k];
    if (!is_set_value(weight)) {
      // An unset weight gives a deviation of 0. The full layout needs two zeros, since the
      // resistance deviation has its own column there; one too few would shift the cells after it.
      out.text(w.tight ? u"\t0" : u"\t0\t0");
    } else {
      // The table holds weights and the file holds deviations, the inverse: a weight of 50 is
      // written as 0.02.
      cell(out, 1.0 / weight);
      if (!w.tight) {
        const double c = quadrupole_calc_resistance_weight(q, k);
        // A weight of 0 gives 0 instead of a division by zero. For a weight of 5 and a factor of
        // 10 the cell is 0.2 as a resistance and 10 / 5 = 2 as an apparent one.
        cell(out, c == 0.0 ? 0.0 : (appres ? 1.0 : kf) / c);
      }
    }
  }
  if (p.calc_std_ip) {
    const double weight = q.calc_ip_weight.data[k];
    if (is_set_value(weight)) {
      cell(out, 1.0 / weight);
    } else {
      out.text(u"\t0");
    }
  }
  // The skip column holds 1 and 0, not the yes/no 1 and 2.
  out.text(q.skip.data[k] != 0 ? u"\t1" : u"\t0");
}

// The header texts carry their own leading tab and are chosen by the same written flags as the
// column numbers.
bool write_data_header(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  out.text(u"!\tID\tC_A\tE_A\tC_B\tE_B\tC_M\tE_M\tC_N\tE_N");
  if (!w.tight) out.text(u"\tX(m)\tY(m)\tZ(m)\tK(m)");
  OptionalColumn optional[13];
  optional_columns(w, optional);
  for (const OptionalColumn& c : optional) {
    if (c.written) out.text(c.header);
  }
  out.text(u"\tSkip");
  return out.end_line();
}

}  // namespace

// Voltage, IP and current stay present when they are all 0, while the deviation, calculated and
// weight columns are dropped in that case. A table without rows gives false for all of them.
DataPresence decide_data_presence(const QuadrupoleTable& q) noexcept {
  const uint64_t n = q.count;
  DataPresence p;
  p.v = any_not_minus_one(q.voltage, n);
  p.ip = any_not_minus_one(q.ip_voltage, n);
  p.i = any_not_minus_one(q.current, n);
  p.std_v = has_values(q.std_voltage, n);
  p.std_ip = has_values(q.std_ip_voltage, n);
  p.calc_v = has_values(q.calc_voltage, n);
  p.calc_ip = has_values(q.calc_ip_voltage, n);
  p.calc_std_v = has_values(q.calc_voltage_weight, n);
  p.calc_std_ip = has_values(q.calc_ip_weight, n);
  return p;
}

bool write_data_keys(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  const RunSettings& settings = w.records.settings;
  if (!out.line(u"! Data input/output format")) return false;
  // An empty table still gets each column key, with -1, so the section has the same keys in both
  // cases.
  const bool numbered = w.records.quadrupoles->count == 0 ? write_absent_columns(out) : write_numbered_columns(w);
  SettingLines lines{out, w.legacy_v1};
  // The macro list continues the return expression, so the result of the column keys is its first
  // term.
  return numbered BRELITH_DATA_LAYOUT_KEYS(BRELITH_SETTING_LINE);
}

bool write_data_block(ProjectWrite& w) noexcept {
  const QuadrupoleTable& q = *w.records.quadrupoles;
  if (!w.out.line(u"#data_start") || !write_data_header(w)) return false;
  QuadrupoleGroups groups;
  // The groups serve only the positions, which a tight file does not hold, so they are not built
  // for one. If building them fails, the write goes on and write_row gets null.
  const bool grouped = !w.tight && build_quadrupole_groups(groups, q);
  uint64_t skipped = 0;
  for (uint64_t k = 0; k < q.count; ++k) {
    // The format has no cells for an electrode at infinity.
    if (!row_electrodes_known(w.records.electrodes, q, k)) {
      ++skipped;
      continue;
    }
    write_row(w, grouped ? &groups : nullptr, k);
    if (!w.out.end_line()) return false;
  }
  // Skipped rows do not fail the write. They are counted and reported in one message, so the block
  // can hold fewer rows than the table has quadrupoles.
  if (skipped != 0) {
    WString text = wstring_from_utf16(u"Warning: Quadrupoles with an electrode at infinity not saved: ");
    report_message(concat_wstring(std::move(text), format_value(static_cast<int64_t>(skipped), u"", u"I64u")));
  }
  return w.out.line(u"#data_end");
}
