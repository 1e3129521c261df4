/*
 * Covers the life of a quadrupole table and the values derived from its columns. Rows arrive
 * either one by one through add_quadrupole or by position: init_quadrupole_ids sizes the columns,
 * set_quadrupole fills them and truncate_quadrupoles fixes the final count. The columns must keep
 * equal lengths, even when an allocation fails. The later tests check resistance, IP scaling and
 * apparent resistivity, where -1 stands for a missing value.
 */
#include "ert/model/quadrupole_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/electrode_table.h"
#include "tests/core/container_test_util.h"

namespace quadrupole_table_test {

namespace {

// Fields not named here keep their defaults; K, skip and the IP weight, for instance, then read
// back as 0.
QuadrupoleRow row_of(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n) {
  QuadrupoleRow r;
  r.id = id;
  r.a = a;
  r.b = b;
  r.m = m;
  r.n = n;
  return r;
}

// A table of one row with the given voltage, current and std voltage.
void one_row(QuadrupoleTable& q, double v, double i, double std_v = 0) {
  QuadrupoleRow r = row_of(1, 0, 1, 2, 3);
  r.voltage = v;
  r.current = i;
  r.std_voltage = std_v;
  ASSERT_TRUE(add_quadrupole(q, r));
}

TEST(QuadrupoleTable, AddRefusesRowsNamingAnElectrodeTwice) {
  QuadrupoleTable q;
  // True means that no error occurred, not that a row was added: the row with B = M is passed over
  // and the count stays 0. Callers who need to know must compare the count.
  EXPECT_TRUE(add_quadrupole(q, row_of(1, 0, 1, 1, 2)));
  EXPECT_EQ(q.count, 0u);
  EXPECT_TRUE(add_quadrupole(q, row_of(2, 0, -1, 1, -1)));
  EXPECT_EQ(q.count, 1u);
  EXPECT_EQ(values_of(q.quadrupole_id), (std::vector<int64_t>{2}));
  EXPECT_EQ(values_of(q.electrodes), (std::vector<int64_t>{0, -1, 1, -1}));
}

TEST(QuadrupoleTable, AddAppendsEveryColumn) {
  QuadrupoleTable q;
  QuadrupoleRow r = row_of(7, 0, 1, 2, 3);
  r.k = 6.5;
  r.skip = 1;
  r.current = 100;
  r.voltage = 0.5;
  r.calc_ip_weight = 9;
  ASSERT_TRUE(add_quadrupole(q, r));
  ASSERT_TRUE(add_quadrupole(q, row_of(8, 4, 5, 6, 7)));
  EXPECT_EQ(q.count, 2u);
  EXPECT_EQ(q.electrodes.rows, 2u);
  // Electrodes are stored column by column: both A values (0, 4), then both B values (1, 5), and
  // so on.
  EXPECT_EQ(values_of(q.electrodes), (std::vector<int64_t>{0, 4, 1, 5, 2, 6, 3, 7}));
  EXPECT_EQ(values_of(q.geometric_factors), (std::vector<double>{6.5, 0}));
  EXPECT_EQ(values_of(q.skip), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(values_of(q.calc_ip_weight), (std::vector<double>{9, 0}));
}

TEST(QuadrupoleTable, FailedAddLeavesTableUnchanged) {
  NoInjectedFailures guard;
  QuadrupoleTable q;
  ASSERT_TRUE(add_quadrupole(q, row_of(1, 0, 1, 2, 3)));
  // Each turn fails a later allocation, and the columns that had already grown must be back at one
  // row. The loop ends at the first add that succeeds, which leaves two rows.
  for (int nth = 1; nth <= 20; ++nth) {
    alloc_fail_nth(nth);
    const bool ok = add_quadrupole(q, row_of(2, 4, 5, 6, 7));
    alloc_fail_nth(0);
    if (ok) break;
    EXPECT_EQ(q.count, 1u) << nth;
    EXPECT_EQ(q.electrodes.rows, 1u) << nth;
    EXPECT_EQ(q.calc_ip_weight.count, 1u) << nth;
  }
  EXPECT_EQ(q.count, 2u);
}

TEST(QuadrupoleTable, PresizedLoadWritesPositionsAndTruncates) {
  QuadrupoleTable q;
  ASSERT_TRUE(init_quadrupole_ids(q, 4));
  // Sizing the columns does not count as having rows: count remains 0 until truncate_quadrupoles
  // is called, while unwritten positions show the placeholder id.
  EXPECT_EQ(q.count, 0u);
  EXPECT_EQ(values_of(q.quadrupole_id), (std::vector<int64_t>(4, kUnwrittenQuadrupoleId)));
  QuadrupoleRow r = row_of(10, 0, 1, 2, 3);
  r.voltage = 0.25;
  EXPECT_TRUE(set_quadrupole(q, 0, r));
  EXPECT_TRUE(set_quadrupole(q, 1, row_of(11, 0, 0, 2, 3)));  // refused, placeholder stays
  EXPECT_TRUE(set_quadrupole(q, 2, row_of(12, 4, 5, 6, 7)));
  // Position 4 lies outside the four prepared rows, which is an error, whereas the refused row
  // before it still returned true.
  EXPECT_FALSE(set_quadrupole(q, 4, r));
  EXPECT_EQ(q.count, 0u);

  ASSERT_TRUE(truncate_quadrupoles(q, 3));
  EXPECT_EQ(q.count, 3u);
  EXPECT_EQ(values_of(q.quadrupole_id), (std::vector<int64_t>{10, kUnwrittenQuadrupoleId, 12}));
  EXPECT_EQ(q.electrodes.rows, 3u);
  EXPECT_EQ(q.electrodes.cols, 4u);
  // With three rows kept, the columns start at 0, 3, 6 and 9. The zero in the middle of each
  // belongs to the refused row 1.
  EXPECT_EQ(values_of(q.electrodes), (std::vector<int64_t>{0, 0, 4, 1, 0, 5, 2, 0, 6, 3, 0, 7}));
  EXPECT_EQ(values_of(q.voltage), (std::vector<double>{0.25, 0, 0}));
  // Truncation cannot enlarge a table: 5 is more than the rows present.
  EXPECT_FALSE(truncate_quadrupoles(q, 5));

  // Rows can still be added after a truncation.
  ASSERT_TRUE(add_quadrupole(q, row_of(13, 1, 2, 3, 4)));
  EXPECT_EQ(q.electrodes.at(3, 3), 4);
}

TEST(QuadrupoleTable, TruncateToZeroEmptiesEveryColumn) {
  QuadrupoleTable q;
  ASSERT_TRUE(init_quadrupole_ids(q, 3));
  ASSERT_TRUE(truncate_quadrupoles(q, 0));
  EXPECT_EQ(q.count, 0u);
  EXPECT_FALSE(q.quadrupole_id.has_data());
  EXPECT_TRUE(q.electrodes.is_empty());
  EXPECT_FALSE(q.calc_ip_weight.has_data());
}

TEST(QuadrupoleTable, CopyFromIsDeep) {
  QuadrupoleTable q;
  one_row(q, 0.5, 100);
  QuadrupoleTable copy;
  ASSERT_TRUE(copy.copy_from(q));
  EXPECT_EQ(copy.count, 1u);
  EXPECT_EQ(values_of(copy.electrodes), values_of(q.electrodes));
  EXPECT_EQ(copy.electrodes.rows, 1u);
  // Equal contents in a different buffer, so changes to one table do not reach the other.
  EXPECT_NE(copy.voltage.data, q.voltage.data);
  copy.clear();
  EXPECT_EQ(copy.count, 0u);
  EXPECT_TRUE(copy.electrodes.is_empty());
}

TEST(QuadrupoleTable, ResistanceDerivationsTreatZeroAndMinusOneAsMissing) {
  struct Case {
    double v, i, std_v;
    double resistance, std_resistance;
  };
  // Resistance is 1000 * voltage / current, so 1000 * 0.5 / 100 = 5. A missing voltage, or a
  // current of 0 or -1, gives -1 for the resistance, and an unusable deviation gives 0. A voltage
  // of 0 is a real reading with resistance 0.
  const Case cases[] = {
      {0.5, 100, 0.01, 5.0, 0.1}, {0.5, 0, 0.01, -1, 0}, {-1, 100, 0, -1, 0},
      {0, 100, -1, 0, 0},         {0.5, -1, 0.01, -1, 0},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    one_row(q, c.v, c.i, c.std_v);
    EXPECT_DOUBLE_EQ(quadrupole_resistance(q, 0), c.resistance) << c.v << " " << c.i;
    EXPECT_DOUBLE_EQ(quadrupole_std_resistance(q, 0), c.std_resistance) << c.v << " " << c.i;
  }
  QuadrupoleTable q;
  one_row(q, 0.5, 100);
  EXPECT_EQ(quadrupole_resistance(q, 1), -1);
  EXPECT_EQ(quadrupole_std_resistance(q, 1), 0);
  q.calc_voltage.data[0] = 0.2;
  q.calc_voltage_weight.data[0] = 50;
  EXPECT_DOUBLE_EQ(quadrupole_calc_resistance(q, 0), 2.0);
  // A weight scales the opposite way to the value it belongs to: 50 * 100 / 1000 = 5.
  EXPECT_DOUBLE_EQ(quadrupole_calc_resistance_weight(q, 0), 5.0);
  EXPECT_EQ(quadrupole_calc_resistance(q, 1), 0);
}

TEST(QuadrupoleTable, IpConversionsScaleBetweenMilliVoltPerVoltAndVoltage) {
  const double scale = 1000;
  // Reading gives -voltage * ip / scale = -0.5 * 10 / 1000 = -0.005, and writing inverts it. The
  // signed forms flip the sign; the abs forms use the size of the voltage and keep the IP sign.
  EXPECT_DOUBLE_EQ(ip_scale_signed_read(0.5, 10, scale), -0.005);
  EXPECT_DOUBLE_EQ(ip_scale_signed_write(0.5, -0.005, scale), 10);
  // Writing divides by the voltage, so one as small as 1e-11 yields 0 instead of a huge number.
  EXPECT_EQ(ip_scale_signed_write(1e-11, 5, scale), 0);
  EXPECT_EQ(ip_scale_signed_read(0.5, -1, scale), 0);
  EXPECT_EQ(ip_scale_signed_read(0, 10, scale), 0);
  EXPECT_DOUBLE_EQ(ip_scale_abs_read(-0.5, 10, scale), 0.005);
  EXPECT_DOUBLE_EQ(ip_scale_abs_write(-0.5, 0.005, scale), 10);
  EXPECT_EQ(ip_scale_abs_write(1e-11, 5, scale), 0);
  EXPECT_DOUBLE_EQ(ip_scale_signed_read(0.5, 10, 1.0), -5.0);
}

TEST(QuadrupoleTable, ApparentResistivityIsFactorTimesResistance) {
  ElectrodeTable e;
  for (double x : {0.0, 3.0, 1.0, 2.0}) {
    ElectrodeRow r;
    r.x = x;
    ASSERT_TRUE(add_electrode(e, r));
  }
  QuadrupoleTable q;
  one_row(q, 0.5, 100);  // A 0, B 3, M 1, N 2: Wenner, K = 2 pi
  double rho = 0;
  ASSERT_TRUE(quadrupole_apparent_resistivity(q, e, 0, rho));
  EXPECT_NEAR(rho, 5.0 * 6.283185307179586, 1e-12);
  // A missing voltage is not an error here: the resistance of -1 is multiplied by K = 2 pi, giving
  // about -6.28 with a true result.
  q.voltage.data[0] = -1;
  ASSERT_TRUE(quadrupole_apparent_resistivity(q, e, 0, rho));
  EXPECT_NEAR(rho, -6.283185307179586, 1e-12);
  // A row past the table returns false and must leave the output argument alone, which the 42
  // makes visible.
  rho = 42;
  EXPECT_FALSE(quadrupole_apparent_resistivity(q, e, 1, rho));
  EXPECT_EQ(rho, 42);
}

}  // namespace

}  // namespace quadrupole_table_test
