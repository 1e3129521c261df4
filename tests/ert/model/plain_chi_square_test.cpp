/*
 * Feeds hand-computed rows through add_quadrupole and checks the sums and counts that
 * voltage_chi_square and ip_chi_square return. Each term is the squared difference of measured and
 * calculated value over the row's own standard deviation. The two functions judge a row
 * separately, so one row may count for voltage and not for IP.
 */
#include "ert/model/plain_chi_square.h"

#include <gtest/gtest.h>

#include "ert/model/quadrupole_table.h"

namespace plain_chi_square_test {

namespace {

// The brace lists in the tests fill these fields by position, so their order matters.
struct Row {
  uint8_t skip;
  double v, calc_v, std_v;
  double ip, calc_ip, std_ip;
};

void fill(QuadrupoleTable& q, std::initializer_list<Row> rows) {
  int64_t id = 1;
  for (const Row& r : rows) {
    QuadrupoleRow row;
    row.id = id++;
    // The four electrodes are distinct because add_quadrupole leaves out rows that name one twice,
    // which would upset the counts.
    row.a = 0, row.b = 1, row.m = 2, row.n = 3;
    row.skip = r.skip;
    row.voltage = r.v, row.calc_voltage = r.calc_v, row.std_voltage = r.std_v;
    row.ip_voltage = r.ip, row.calc_ip_voltage = r.calc_ip, row.std_ip_voltage = r.std_ip;
    // Robust weights far from 1/deviation: they must not count.
    row.calc_voltage_weight = 1e6, row.calc_ip_weight = 1e6;
    ASSERT_TRUE(add_quadrupole(q, row));
  }
}

}  // namespace

TEST(PlainChiSquare, SumsSquaredMisfitsOverOwnDeviationsOfUsableRows) {
  QuadrupoleTable q;
  fill(q, {
              {0, 1.0, 1.1, 0.05, 0.01, 0.0103, 0.0001},     // V: (-0.1/0.05)^2 = 4; IP: 9
              {0, -0.5, -0.49, 0.01, -1, 0.002, 0.0001},     // V: 1; IP not measured
              {1, 1.0, 5.0, 0.01, 0.01, 0.05, 0.0001},       // skipped
              {0, 2.0, -1, 0.01, 0.02, -1, 0.0001},          // nothing calculated
              {0, 3.0, 3.3, 0, 0.03, 0.0306, 0},             // no deviation
              {0, 0.2, 0.2, 0.004, -0.004, -0.0041, 0.0002},  // V: 0; IP: 0.25
          });
  // Three rows count for voltage, 4 + 1 + 0 = 5. The skipped row alone would add (-4 / 0.01)^2 =
  // 160000, so letting it in could not go unnoticed.
  const ChiSquare v = voltage_chi_square(q);
  EXPECT_NEAR(v.sum, 5.0, 1e-9);
  EXPECT_EQ(v.count, 3u);
  const ChiSquare ip = ip_chi_square(q);
  EXPECT_NEAR(ip.sum, 9.25, 1e-9);
  EXPECT_EQ(ip.count, 2u);
}

TEST(PlainChiSquare, DataSetWithoutCalculatedColumnsHasNoData) {
  QuadrupoleTable q;
  fill(q, {{0, 1.0, 1.1, 0.05, 0.01, 0.0103, 0.0001}});
  // With the calculated columns gone there is nothing to compare, although the measured values
  // remain; the result is a count and a sum of 0.
  q.calc_voltage.release();
  q.calc_ip_voltage.release();
  EXPECT_EQ(voltage_chi_square(q).count, 0u);
  EXPECT_EQ(ip_chi_square(q).count, 0u);
  EXPECT_EQ(voltage_chi_square(q).sum, 0.0);
}

}  // namespace plain_chi_square_test
