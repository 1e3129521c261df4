#pragma once
// QuadrupoleTable: the measurements of a survey, one row per quadrupole.
// Electrodes A, B (current) and M, N (potential) are rows of the electrode
// table, -1 meaning an electrode at infinity. Resistance, apparent
// resistivity and IP in mV/V are not stored: they are derived from the
// stored columns below.
//
// Every column holds at least count elements (between init_quadrupole_ids
// and truncate_quadrupoles more: the presized rows). A value counts as set
// when it is neither 0 nor -1; both mean "no value" in every derivation.
// IP is held as a voltage: ip_voltage = -(V * IP / ip scale), IP in mV/V.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct ElectrodeTable;

// Id of a presized row not written yet.
inline constexpr int64_t kUnwrittenQuadrupoleId = -987654;

struct QuadrupoleTable {
  uint64_t count = 0;
  Int64Array quadrupole_id;
  Int64Matrix electrodes;  // rows of A, B, M, N in this column order
  DoubleArray geometric_factors;  // K, metres
  ByteArray skip;
  DoubleArray current;         // I, mA
  DoubleArray voltage;         // V, volts
  DoubleArray ip_voltage;      // -(V * IP / ip scale)
  DoubleArray std_voltage;     // volts
  DoubleArray std_ip_voltage;  // abs(V * sd(IP) / ip scale)
  DoubleArray calc_voltage;
  DoubleArray calc_ip_voltage;
  DoubleArray calc_voltage_weight;  // 1 / calculated sd of V
  DoubleArray calc_ip_weight;       // 1 / calculated sd of IP

  QuadrupoleTable() noexcept = default;
  QuadrupoleTable(const QuadrupoleTable&) = delete;
  QuadrupoleTable& operator=(const QuadrupoleTable&) = delete;

  // Every column released, count 0.
  void clear() noexcept;
  // Deep copy of every field of source. false with "Error: Memory"
  // reported when a copy cannot be allocated (this table is then cleared).
  bool copy_from(const QuadrupoleTable& source) noexcept;
};

// Calls f on the same one-value-per-row column of every record given (all
// columns except the electrode matrix; any record naming its members like
// the table's), in column order; true when every call returned true.
template <class F, class... Tables>
bool visit_quadrupole_columns(F&& f, Tables&... t) {
  bool ok = true;
  ok = f(t.quadrupole_id...) && ok;
  ok = f(t.geometric_factors...) && ok;
  ok = f(t.skip...) && ok;
  ok = f(t.current...) && ok;
  ok = f(t.voltage...) && ok;
  ok = f(t.ip_voltage...) && ok;
  ok = f(t.std_voltage...) && ok;
  ok = f(t.std_ip_voltage...) && ok;
  ok = f(t.calc_voltage...) && ok;
  ok = f(t.calc_ip_voltage...) && ok;
  ok = f(t.calc_voltage_weight...) && ok;
  ok = f(t.calc_ip_weight...) && ok;
  return ok;
}

// One quadrupole's values, in column order.
struct QuadrupoleRow {
  int64_t id = 0;
  int64_t a = 0, b = 0, m = 0, n = 0;
  double k = 0;
  uint8_t skip = 0;
  double current = 0;
  double voltage = 0;
  double ip_voltage = 0;
  double std_voltage = 0;
  double std_ip_voltage = 0;
  double calc_voltage = 0;
  double calc_ip_voltage = 0;
  double calc_voltage_weight = 0;
  double calc_ip_weight = 0;
};

// The row's calculated values are not computed yet: calculated V and
// calculated IP -1 (unset), their weights 0.
void clear_calculated_values(QuadrupoleRow& row) noexcept;
// A quadrupole that carries no measurement: K, V, IP, calculated V and
// calculated IP -1 (unset), the other values 0.
QuadrupoleRow unmeasured_quadrupole() noexcept;

// true when the row names one electrode twice (two -1 are no repetition).
bool quadrupole_repeats_electrode(const QuadrupoleRow& row) noexcept;

// Appends the row. A row naming one electrode twice is not stored (true,
// nothing added). Allocation failure: "Error: Memory", false, table
// unchanged. Each call copies every column: loads of many rows go through
// init_quadrupole_ids, set_quadrupole and truncate_quadrupoles instead.
bool add_quadrupole(QuadrupoleTable& table, const QuadrupoleRow& row) noexcept;

// Presizes the table to n rows: ids kUnwrittenQuadrupoleId, electrodes and
// every value 0; count becomes 0. Allocation failure: "Error: Memory", false.
bool init_quadrupole_ids(QuadrupoleTable& table, uint64_t n) noexcept;

// Writes presized row pos (same refusal rule as add_quadrupole: true, row
// untouched); count is not changed. false when pos is past the presized rows.
bool set_quadrupole(QuadrupoleTable& table, uint64_t pos, const QuadrupoleRow& row) noexcept;

// Keeps rows 0 .. n - 1 of every column and sets count to n; 0 empties the
// table. false, nothing changed, when n exceeds the rows the columns hold.
bool truncate_quadrupoles(QuadrupoleTable& table, uint64_t n) noexcept;

// ---- derived values of row i ----

// V / I * 1000 ohm; -1 when i is out of range, V is -1 or I is not set.
double quadrupole_resistance(const QuadrupoleTable& table, uint64_t i) noexcept;
// std V / I * 1000; 0 when out of range or either value is not set.
double quadrupole_std_resistance(const QuadrupoleTable& table, uint64_t i) noexcept;
// The same two from the values themselves (V or std V in volts, I in mA).
double resistance_of(double voltage, double current) noexcept;
double std_resistance_of(double std_voltage, double current) noexcept;
// calc V / I * 1000; 0 when out of range or either value is not set.
double quadrupole_calc_resistance(const QuadrupoleTable& table, uint64_t i) noexcept;
// calc V weight * I / 1000; 0 when out of range or either value is not set.
double quadrupole_calc_resistance_weight(const QuadrupoleTable& table, uint64_t i) noexcept;
// K * R of row i (so -K when the resistance is missing); false, out
// untouched, when i is not below the length of voltage.
bool quadrupole_apparent_resistivity(const QuadrupoleTable& quadrupoles, ElectrodeTable& electrodes, uint64_t i,
                                     double& out) noexcept;

// The values a project file holds for a row as numbers, besides the
// calculated ones.
enum class QuadrupoleValue {
  none,
  geometric_factor,
  current,
  voltage,
  resistance,
  ip,
  std_voltage,
  std_resistance,
  std_ip
};

// The first of the row's measured values, and of those a project file holds
// derived from them (R and K R, their deviations, IP and its deviation in
// mV/V), that is not a finite number, with that value; none when all are
// finite. A row with such a value would be saved as a cell no load takes.
QuadrupoleValue first_non_finite_value(const QuadrupoleRow& row, double ip_scale, double& value) noexcept;

// ---- IP conversions (a: the row's voltage, b: the other value) ----

// -(a * b / ip_scale) when both are set, else 0. IP (mV/V) -> ip_voltage.
double ip_scale_signed_read(double a, double b, double ip_scale) noexcept;
// -(ip_scale * b / a) when both are set and |a| > 1e-10, else 0.
double ip_scale_signed_write(double a, double b, double ip_scale) noexcept;
// |a * b / ip_scale| when both are set, else 0. sd(IP) -> std_ip_voltage.
double ip_scale_abs_read(double a, double b, double ip_scale) noexcept;
// |ip_scale * b / a| when both are set and |a| > 1e-10, else 0.
double ip_scale_abs_write(double a, double b, double ip_scale) noexcept;
