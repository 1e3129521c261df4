/*
 * Checks how column_values_by_label turns a header text into one double per quadrupole, and tests
 * the V/I operations on their own. Most tests fill a Survey with two_quadrupoles, read a column
 * through column() and compare it with numbers worked out by hand. Later tests shorten or release
 * source columns to pin down what each header gives when its inputs disagree in length. The
 * language setting is global, so a test that changes it has to put it back.
 */
#include "ert/model/data_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/survey_fixture.h"

namespace data_columns_test {

namespace {

// Does not refresh the cache, so a test that asks for a cached column such as X must refresh the
// survey first.
std::vector<double> column(const Survey& s, std::u16string_view header) {
  DoubleArray values;
  values.push_back(123.0);  // replaced, never appended to
  column_values_by_label(wstring_from_utf16(header), s.settings, s.electrodes, s.quadrupoles, s.cache, values);
  return values_of(values);
}

// Two quadrupoles with every value column filled; the second has no
// measured voltage and electrode B at infinity.
void two_quadrupoles(Survey& s) {
  s.line({0, 1, 2, 3});
  QuadrupoleRow r;
  r.id = 10, r.a = 0, r.b = 3, r.m = 1, r.n = 2;
  // Voltages are in V and the current in mA, so V/I is 0.5 / 100 * 1000 = 5 Ohm and the apparent
  // resistivity 12 * 5 = 60. The IP value is 0.01 / 0.5 * 1000 = 20 mV/V.
  r.k = 12, r.current = 100, r.voltage = 0.5, r.ip_voltage = -0.01, r.std_voltage = 0.005, r.std_ip_voltage = 0.0005;
  r.calc_voltage = 0.4, r.calc_ip_voltage = -0.008, r.calc_voltage_weight = 200, r.calc_ip_weight = 4000;
  s.quad(r);
  r = QuadrupoleRow();
  r.id = 11, r.a = 1, r.b = -1, r.m = 2, r.n = 3;
  // The -1 marks an unset value, and std_voltage keeps its default.
  r.k = 20, r.current = 50, r.voltage = -1, r.ip_voltage = -1, r.std_ip_voltage = 0.0003;
  r.calc_voltage = 0.25, r.calc_ip_voltage = -0.005, r.calc_voltage_weight = 100, r.calc_ip_weight = 2000;
  s.quad(r);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_TRUE(s.refresh());
}

// The size check is fatal because the loop indexes got by the length of want.
void expect_values(const std::vector<double>& got, const std::vector<double>& want, const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    // The tolerance grows with the expected value but never drops below 1e-12, so an expected 0
    // still allows rounding: 500 allows about 5e-10.
    EXPECT_NEAR(got[i], want[i], 1e-12 * (1 + std::fabs(want[i]))) << name << " row " << i;
  }
}

// Cuts each UTF-16 unit to a char, which is enough for the ASCII headers shown in failure
// messages.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(DataColumns, EveryLabelGivesItsConvertedColumn) {
  Survey s;
  two_quadrupoles(s);
  // The position and distance cases take their expected values from the cache itself, so they
  // prove which array a label selects, not that its numbers are right.
  const DerivedDataCache& c = s.cache;
  struct Case {
    std::u16string_view label;
    std::vector<double> values;
  };
  const std::vector<Case> cases = {
      {u"V/I [Ohm]", {5, -20}},  // the unset voltage is not tested
      {u"App Res [Ohm*m]", {60, 0}},
      {u"IP [mV/V]", {20, 0}},
      {u"K [m]", {12, 20}},
      {u"V [mV]", {500, -1000}},
      {u"I [mA]", {100, 50}},
      {u"StdDev V [V]", {5, 0}},
      {u"StdDev V/I [Ohm]", {0.05, 0}},
      {u"StdDev V [%]", {1, 0}},
      {u"StdDev V/I [%]", {1, 0}},
      {u"StdDev IP [mV/V]", {1, 0}},
      {u"StdDev IP [%]", {5, 0}},
      {u"Calc V [V]", {400, 250}},
      {u"Calc V/I [Ohm]", {4, 5}},
      {u"Calc App Res [Ohm*m]", {48, 100}},
      {u"Calc IP [mV/V]", {20, 20}},
      {u"Calc StdDev V [V]", {5, 10}},
      {u"Calc StdDev V [%]", {1.25, 4}},
      {u"Calc StdDev V/I [Ohm]", {0.05, 0.2}},
      {u"Calc StdDev V/I [%]", {1.25, 4}},
      {u"Calc StdDev IP [mV/V]", {1e-7, 1.25e-7}},
      {u"Calc StdDev IP [%]", {5e-7, 6.25e-7}},
      {u"ID", {10, 11}},
      {u"El A ID", {1, 2}},
      {u"El B ID", {4, 0}},  // at infinity
      {u"El M ID", {2, 3}},
      {u"El N ID", {3, 4}},
      {u"X", values_of(c.pos_x)},
      {u"Y", values_of(c.pos_y)},
      {u"Z", values_of(c.pos_z)},
      {u"Dist Tx-Rx [m]", values_of(c.dist_tx_rx)},
      {u"Width Rx [m]", values_of(c.width_rx)},
      {u"Width Tx [m]", values_of(c.width_tx)},
      {u"Distance Factor (N)", values_of(c.distance_factor)},
  };
  // Guards against a label being dropped from the table unnoticed.
  ASSERT_EQ(cases.size(), 34u);
  for (const Case& k : cases) expect_values(column(s, k.label), k.values, narrow(k.label));
  // Independent check of one cached array: A at 0 and B at 3 give 3, and B at infinity gives no
  // width.
  EXPECT_EQ(values_of(c.width_tx), (std::vector<double>{3, 0}));
}

TEST(DataColumns, HeaderMustEqualALabelExactly) {
  Survey s;
  two_quadrupoles(s);
  // Near misses in case, trailing space and language count as unknown, and an unknown header gives
  // one zero per quadrupole, not an empty column.
  for (std::u16string_view h : {u"app res [ohm*m]", u"App Res [Ohm*m] ", u"Res App [Ohm*m]", u"", u"Nonsense"}) {
    EXPECT_EQ(column(s, h), (std::vector<double>{0, 0})) << narrow(h);
  }
  // The label is read in the language current at the comparison.
  message_language = 1;
  // The result is kept and the language restored before the comparison, so later tests run in
  // language 0 whatever the outcome.
  const std::vector<double> italian = column(s, u"Res App [Ohm*m]");
  message_language = 0;
  EXPECT_EQ(italian, (std::vector<double>{60, 0}));
}

TEST(DataColumns, EmptyTableGivesEmptyColumns) {
  Survey s;
  // With no quadrupoles even the zero fill has no rows, and the value put in by column() must be
  // gone.
  for (std::u16string_view h : {u"V/I [Ohm]", u"ID", u"X", u"Nonsense"}) EXPECT_TRUE(column(s, h).empty());
}

TEST(DataColumns, ConditionsOfTheVoltageAndIpColumns) {
  struct Case {
    const char* name;
    std::vector<double> voltage, ip_voltage, current;
    std::u16string_view label;
    std::vector<double> values;
  };
  // The first case is 0.01 / 2 * 1000 = 5. A voltage of 1e-10 counts as too small to divide by;
  // otherwise the result would be 1e11. A single unset voltage is converted like any other, -1 to
  // -1000, as long as another row holds a value.
  const std::vector<Case> cases = {
      {"IP of 2 V and -0.01 V", {2}, {-0.01}, {100}, u"IP [mV/V]", {5}},
      {"IP of a voltage at 1e-10", {1e-10}, {-0.01}, {100}, u"IP [mV/V]", {0}},
      {"IP keeps zeros when every IP voltage is unset", {2, 3}, {-1, -1}, {100, 100}, u"IP [mV/V]", {0, 0}},
      {"V [mV] zeros when every voltage is unset", {-1, -1}, {0, 0}, {100, 100}, u"V [mV]", {0, 0}},
      {"V [mV] of one unset voltage", {-1, 0.2}, {0, 0}, {100, 100}, u"V [mV]", {-1000, 200}},
      {"V/I of a zero current", {1, 1}, {0, 0}, {0, 100}, u"V/I [Ohm]", {-1, 10}},
  };
  for (const Case& c : cases) {
    Survey s;
    s.line({0, 1, 2, 3});
    // The three input vectors of a case must have equal lengths, since the voltage count drives
    // the loop.
    for (size_t i = 0; i < c.voltage.size(); ++i) {
      QuadrupoleRow r;
      r.id = static_cast<int64_t>(i), r.a = 0, r.b = 3, r.m = 1, r.n = 2;
      r.voltage = c.voltage[i], r.ip_voltage = c.ip_voltage[i], r.current = c.current[i];
      s.quad(r);
    }
    expect_values(column(s, c.label), c.values, c.name);
  }
}

TEST(DataColumns, ShortColumnsCountAsHoldingNoValue) {
  Survey s;
  two_quadrupoles(s);
  QuadrupoleTable& q = s.quadrupoles;
  // Voltage one row short: V/I is -1 throughout, the IP column is refused.
  q.voltage.keep_first(1);
  EXPECT_EQ(column(s, u"V/I [Ohm]"), (std::vector<double>{-1, -1}));
  EXPECT_EQ(column(s, u"IP [mV/V]"), (std::vector<double>{0, 0}));
  // Rows past the end of the second column read as having no value.
  expect_values(column(s, u"StdDev IP [mV/V]"), {1, 0}, "std IP past the voltage");
  // The cuts add up: the voltage is still one row long here, so the order of these steps matters.
  q.current.keep_first(1);
  expect_values(column(s, u"Calc V/I [Ohm]"), {4, 0}, "calc V/I past the current");
  q.calc_voltage.keep_first(1);
  expect_values(column(s, u"Calc StdDev V [%]"), {1.25, 0.01}, "calc sd V past the calc voltage");
  expect_values(column(s, u"Calc StdDev IP [mV/V]"), {1e-7, 0}, "calc sd IP past the calc voltage");
}

TEST(DataColumns, CalcIpPercentIsEmptyWhenItsColumnsDisagree) {
  Survey s;
  two_quadrupoles(s);
  s.quadrupoles.calc_ip_voltage.keep_first(1);
  // This header answers a length mismatch with no rows, while Calc IP below answers the same
  // mismatch with zeros.
  EXPECT_TRUE(column(s, u"Calc StdDev IP [%]").empty());
  EXPECT_EQ(column(s, u"Calc IP [mV/V]"), (std::vector<double>{0, 0}));
}

TEST(DataColumns, IpColumnIsEmptyWhenVoltageAndIpAreEmpty) {
  Survey s;
  two_quadrupoles(s);
  s.quadrupoles.voltage.release();
  s.quadrupoles.ip_voltage.release();
  // Both lengths are 0 and so agree, which gives an empty column; with only the voltage shortened
  // the column is zeros.
  EXPECT_TRUE(column(s, u"IP [mV/V]").empty());
  EXPECT_EQ(column(s, u"V/I [Ohm]"), (std::vector<double>{-1, -1}));
}

TEST(DataColumns, ColumnOperations) {
  Survey s;
  two_quadrupoles(s);
  EXPECT_EQ(values_of(quadrupole_v_over_i(s.quadrupoles)), (std::vector<double>{5, -20}));
  expect_values(values_of(quadrupole_stddev_v_over_i(s.quadrupoles)), {0.05, 0}, "sd V/I");
  expect_values(values_of(calc_v_over_i(s.quadrupoles)), {4, 5}, "calc V/I");
  // The weight is the inverse of the standard deviation of V/I: 200 * 100 / 1000 = 20 and 100 * 50
  // / 1000 = 5.
  expect_values(values_of(calc_v_over_i_weight(s.quadrupoles)), {20, 5}, "calc V/I weight");
  s.quadrupoles.std_voltage.keep_first(1);
  // One missing row zeroes the whole column, including the first row, whose inputs are all
  // present.
  EXPECT_EQ(values_of(quadrupole_stddev_v_over_i(s.quadrupoles)), (std::vector<double>{0, 0}));
}

}  // namespace data_columns_test
