/*
 * Reruns a conversion table import on tables that already hold a survey. On success the electrodes
 * stand at the destinations of the table, the measured values stay and the calculated ones are
 * cleared. On failure, whether from an electrode without a table row, an unreadable file or a lack
 * of memory, both tables must equal the snapshot taken before the call. Each test builds its input
 * with survey and conversion_table.
 */
#include "ert/exchange/conversion_rerun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace conversion_rerun_test {

namespace {

// Six electrodes on cable "A" at x = 0 .. 5 and two measurements.
void survey(ElectrodeTable& e, QuadrupoleTable& q, bool stray_electrode) {
  // The optional seventh electrode sits at x = 20, which no row of the conversion table covers.
  const int n = stray_electrode ? 7 : 6;
  for (int i = 0; i < n; ++i) {
    ElectrodeRow row;
    row.x = i == 6 ? 20 : i;
    row.electrode_id = i;
    ASSERT_TRUE(add_electrode(e, row));
  }
  ASSERT_TRUE(e.cable_names.resize(1));
  e.cable_names.data[0] = wstring_from_utf16(u"A");
  // Measurement r has its first electrode at x = r; the import test relies on this to work out
  // where that electrode should end up.
  const int64_t abmn[2][4] = {{0, 1, 2, 3}, {1, 2, 3, 4}};
  for (int r = 0; r < 2; ++r) {
    QuadrupoleRow row;
    row.id = r + 1;
    row.a = abmn[r][0];
    row.b = abmn[r][1];
    row.m = abmn[r][2];
    row.n = abmn[r][3];
    row.current = 50 + r;
    row.voltage = 0.1 * (r + 1);
    row.ip_voltage = 0.002;
    row.std_voltage = 0.001;
    row.std_ip_voltage = 0.0001;
    // Calculated values start out set, so that the import test can see them being cleared.
    row.calc_voltage = 0.3;
    row.calc_ip_voltage = 0.004;
    row.calc_voltage_weight = 7;
    row.calc_ip_weight = 8;
    ASSERT_TRUE(add_quadrupole(q, row));
  }
}

// Electrode at x = k moves to (2.5 (5 - k), 7, 0), numbered 6 - k.
std::string conversion_table() {
  return "6 0 0 0 12.5 7 0\n5 1 0 0 10 7 0\n4 2 0 0 7.5 7 0\n3 3 0 0 5 7 0\n2 4 0 0 2.5 7 0\n1 5 0 0 0 7 0\n";
}

// A copy, so a snapshot does not follow later changes to the table.
std::vector<double> column(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// The defaulted comparison covers each member exactly, with no tolerance for the doubles.
struct Snapshot {
  uint64_t electrodes, quadrupoles;
  std::vector<double> x, y, voltage, calc_voltage;
  std::vector<int64_t> indices;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const ElectrodeTable& e, const QuadrupoleTable& q) {
  Snapshot s{e.count, q.count, column(e.x), column(e.y), column(q.voltage), column(q.calc_voltage), {}};
  // Takes the index matrix as one flat run of a, b, m, n for each row.
  s.indices.assign(q.electrodes.data, q.electrodes.data + q.electrodes.count);
  return s;
}

TEST(RerunConversionImport, ElectrodesMoveAndQuadrupolesKeepMeasuredValues) {
  testsupport::TempDir dir;
  const std::string path = dir.file("conv.txt");
  testsupport::write_file_bytes(path, conversion_table());
  ElectrodeTable e;
  QuadrupoleTable q;
  survey(e, q, false);
  ProgressNode progress;
  ASSERT_TRUE(rerun_conversion_import(progress, wstring_from_narrow(path.c_str()), e, q));
  ASSERT_EQ(e.count, 6u);
  ASSERT_EQ(q.count, 2u);
  for (uint64_t r = 0; r < q.count; ++r) {
    // The first electrode of each measurement stands where the table sends it.
    const int64_t a = q.electrodes.at(r, 0);
    // The position is looked up through the quadrupole because the numbering along x is reversed.
    // Row 1 had its electrode at x = 1, so it must now stand at 2.5 * (5 - 1) = 10.
    const double old_x = static_cast<double>(r);
    EXPECT_DOUBLE_EQ(e.x.data[a], 2.5 * (5 - old_x)) << r;
    EXPECT_DOUBLE_EQ(e.y.data[a], 7) << r;
    EXPECT_DOUBLE_EQ(q.voltage.data[r], 0.1 * (r + 1)) << r;
    EXPECT_DOUBLE_EQ(q.current.data[r], 50.0 + r) << r;
    EXPECT_FALSE(is_set_value(q.calc_voltage.data[r])) << r;
    EXPECT_FALSE(is_set_value(q.calc_voltage_weight.data[r])) << r;
  }
}

TEST(RerunConversionImport, FailingStepLeavesTheProjectTablesUnchanged) {
  testsupport::TempDir dir;
  const std::string path = dir.file("conv.txt");
  testsupport::write_file_bytes(path, conversion_table());
  ElectrodeTable e;
  QuadrupoleTable q;
  survey(e, q, true);  // x = 20 is in no row of the table
  const Snapshot before = snapshot(e, q);
  ProgressNode progress;
  EXPECT_FALSE(rerun_conversion_import(progress, wstring_from_narrow(path.c_str()), e, q));
  EXPECT_TRUE(snapshot(e, q) == before);
  // A new node, so nothing the first failure left in the old one can cause the second.
  ProgressNode again;
  EXPECT_FALSE(rerun_conversion_import(again, wstring_from_narrow(dir.file("missing.txt").c_str()), e, q));
  EXPECT_TRUE(snapshot(e, q) == before);
}

TEST(RerunConversionImport, AllocationFailureAtAnyStepLeavesTheProjectTablesUnchanged) {
  testsupport::TempDir dir;
  const std::string path = dir.file("conv.txt");
  testsupport::write_file_bytes(path, conversion_table());
  bool succeeded = false;
  // Fails the first allocation, then the second and so on, until the import gets through. The
  // bound of 2000 keeps the loop finite.
  for (int nth = 1; nth <= 2000 && !succeeded; ++nth) {
    ElectrodeTable e;
    QuadrupoleTable q;
    survey(e, q, false);
    const Snapshot before = snapshot(e, q);
    ProgressNode progress;
    // Converted before the failure is armed, so that its allocations are not counted.
    WString p = wstring_from_narrow(path.c_str());
    alloc_fail_nth(nth);
    succeeded = rerun_conversion_import(progress, p, e, q);
    alloc_fail_nth(0);
    if (!succeeded) {
      EXPECT_TRUE(snapshot(e, q) == before) << nth;
    }
  }
  // Without a success the sweep would have ended at its bound with later allocations untested.
  EXPECT_TRUE(succeeded);
}

}  // namespace

}  // namespace conversion_rerun_test
