/*
 * Edits an electrode table together with the quadrupole table that names its electrodes by
 * position, and checks that the two stay in step. Each test builds its tables with line and quads,
 * runs an operation and reads the rows back through rows_of. Position -1 is the remote pole and
 * comes through deletion, reordering and merging unchanged. Rows that share an id form one
 * measurement, so deletion and skipping act on them together.
 */
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/geometric_factor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace quadrupole_maintenance_test {

namespace {

using Quad = std::array<int64_t, 5>;  // id, a, b, m, n

// Ids equal table positions, counted from 0. A failing ASSERT ends this helper alone; the calling
// test runs on.
void line(ElectrodeTable& t, const std::vector<double>& xs) {
  int64_t id = 0;
  for (double x : xs) {
    ElectrodeRow row;
    row.x = x;
    row.electrode_id = id++;
    ASSERT_TRUE(add_electrode(t, row));
  }
  ASSERT_TRUE(t.cable_names.resize(1));
  t.cable_names.data[0] = wstring_from_utf16(u"A");
}

void quads(QuadrupoleTable& q, const std::vector<Quad>& rows) {
  for (const Quad& r : rows) {
    QuadrupoleRow row;
    row.id = r[0];
    row.a = r[1];
    row.b = r[2];
    row.m = r[3];
    row.n = r[4];
    // The factor -5 marks a row that has not been recomputed, and the voltage repeats the id so a
    // row can still be recognised after renumbering.
    row.k = -5;
    row.voltage = static_cast<double>(r[0]);
    ASSERT_TRUE(add_quadrupole(q, row));
  }
}

std::vector<Quad> rows_of(const QuadrupoleTable& q) {
  std::vector<Quad> out;
  for (uint64_t r = 0; r < q.count; ++r) {
    out.push_back({q.quadrupole_id.data[r], q.electrodes.at(r, 0), q.electrodes.at(r, 1), q.electrodes.at(r, 2),
                   q.electrodes.at(r, 3)});
  }
  return out;
}

TEST(RenumberIds, DistinctIdsBecomeDenseFromOneKeepingOrder) {
  QuadrupoleTable q;
  // The distinct ids 3, 7 and 12 become 1, 2 and 3 by size, not by first appearance, so the rows
  // read 2, 1, 2, 3.
  quads(q, {{7, 0, 1, 2, 3}, {3, 0, 1, 2, 3}, {7, 1, 0, 2, 3}, {12, 0, 1, 3, 2}});
  renumber_ids(q);
  EXPECT_EQ(rows_of(q)[0][0], 2);
  EXPECT_EQ(rows_of(q)[1][0], 1);
  EXPECT_EQ(rows_of(q)[2][0], 2);
  EXPECT_EQ(rows_of(q)[3][0], 3);
}

TEST(DeleteElectrodesWithQuadrupoles, MeasurementsLoseAllTheirRowsTogether) {
  struct Case {
    const char* name;
    std::vector<int64_t> deleted;
    std::vector<Quad> expected;
    uint64_t electrodes_left;
  };
  // Electrode 0 is used by id 1 and by the second row of id 2; the first row of id 2 goes too,
  // though it does not use electrode 0. In the third case position 4 counts once and 9 is ignored.
  const std::vector<Case> cases = {
      {"electrode 0 takes both ids", {0}, {}, 4},
      {"electrode 4 keeps id 1", {4}, {{1, 0, 1, 2, 3}}, 4},
      {"repeated and out of range", {4, 4, 9}, {{1, 0, 1, 2, 3}}, 4},
      {"empty list deletes nothing", {}, {{1, 0, 1, 2, 3}, {2, 1, 2, 3, 4}, {2, 0, 2, 3, 4}}, 5},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    line(t, {0, 1, 2, 3, 4});
    QuadrupoleTable q;
    quads(q, {{1, 0, 1, 2, 3}, {2, 1, 2, 3, 4}, {2, 0, 2, 3, 4}});
    Int64Array list;
    for (int64_t p : c.deleted) ASSERT_TRUE(list.push_back(p));
    ASSERT_TRUE(delete_electrodes_with_quadrupoles(std::move(list), t, q)) << c.name;
    EXPECT_EQ(rows_of(q), c.expected) << c.name;
    EXPECT_EQ(t.count, c.electrodes_left) << c.name;
  }
}

TEST(DeleteElectrodesWithQuadrupoles, KeptRowsFollowNewPositionsAndRemotePoleStays) {
  ElectrodeTable t;
  line(t, {0, 1, 2, 3, 4});
  QuadrupoleTable q;
  // Removing position 1 drops id 8 and shifts 2, 3, 4 to 1, 2, 3. Ids 5 and 9 become 1 and 2;
  // voltage 9 shows that the second row is the old id 9.
  quads(q, {{5, 0, 2, 3, 4}, {9, -1, 2, 3, -1}, {8, 1, 2, 3, 4}});
  ASSERT_TRUE(delete_electrodes_with_quadrupoles(make_array<int64_t>({1}), t, q));
  EXPECT_EQ(rows_of(q), (std::vector<Quad>{{1, 0, 1, 2, 3}, {2, -1, 1, 2, -1}}));
  EXPECT_EQ(q.voltage.data[1], 9);
  EXPECT_EQ(t.count, 4u);
  EXPECT_EQ(t.x.data[1], 2);
}

TEST(DeleteElectrodesWithQuadrupoles, AllocationFailureLeavesBothTablesUnchanged) {
  // The failing allocation moves one further each round until the deletion gets through.
  for (int nth = 1; nth <= 60; ++nth) {
    ElectrodeTable t;
    line(t, {0, 1, 2, 3, 4});
    QuadrupoleTable q;
    quads(q, {{1, 0, 1, 2, 3}, {2, 1, 2, 3, 4}});
    // Built before the failure is armed, so that counting starts with the deletion.
    Int64Array list = make_array<int64_t>({4});
    alloc_fail_nth(nth);
    const bool ok = delete_electrodes_with_quadrupoles(std::move(list), t, q);
    alloc_fail_nth(0);
    if (ok) {
      EXPECT_EQ(t.count, 4u);
      break;
    }
    EXPECT_EQ(t.count, 5u) << nth;
    EXPECT_EQ(q.count, 2u) << nth;
    EXPECT_EQ(rows_of(q), (std::vector<Quad>{{1, 0, 1, 2, 3}, {2, 1, 2, 3, 4}})) << nth;
  }
}

TEST(ReorderElectrodes, QuadrupolesFollowAndRemotePoleStays) {
  ElectrodeTable t;
  line(t, {0, 1, 2});
  QuadrupoleTable q;
  quads(q, {{1, 0, 1, 2, -1}});
  // Entry i names the old position that moves to i. Old 2, 0, 1 land on 0, 1, 2, so the electrodes
  // 0, 1, 2 of the row become 1, 2, 0.
  ASSERT_TRUE(reorder_electrodes(make_array<int64_t>({2, 0, 1}), t, q));
  EXPECT_EQ(t.x.data[0], 2);
  EXPECT_EQ(rows_of(q), (std::vector<Quad>{{1, 1, 2, 0, -1}}));
  // Position 0 appears twice and 2 is missing, so the list is no permutation.
  EXPECT_FALSE(reorder_electrodes(make_array<int64_t>({0, 0, 1}), t, q));
  EXPECT_EQ(rows_of(q), (std::vector<Quad>{{1, 1, 2, 0, -1}}));
}

TEST(MergeCloseElectrodes, ChainsMapToTheFirstAndQuadrupolesAreKept) {
  ElectrodeTable t;
  line(t, {0, 0.5, 1.0, 5});
  QuadrupoleTable q;
  quads(q, {{1, 0, 2, 3, -1}});
  uint64_t removed = 99;
  // The electrode at 1.0 is too far from 0 but within 0.6 of the one at 0.5, so the chain takes
  // both to position 0. The row is kept although a and b now coincide.
  ASSERT_TRUE(merge_close_electrodes(t, q, 0.6, &removed));
  EXPECT_EQ(removed, 2u);
  EXPECT_EQ(t.count, 2u);
  EXPECT_EQ(t.x.data[1], 5);
  EXPECT_EQ(rows_of(q), (std::vector<Quad>{{1, 0, 0, 1, -1}}));
  ASSERT_TRUE(merge_close_electrodes(t, q, 0.6, nullptr));
  EXPECT_EQ(t.count, 2u);
}

TEST(UpdateGeometricFactors, RemotePoleRowsAreComputedAndBadRowsSkipped) {
  ElectrodeTable t;
  line(t, {0, 1, 2, 3});
  QuadrupoleTable q;
  quads(q, {{1, 0, 1, 2, 3}, {2, 0, 1, 2, 9}, {3, 0, -1, 1, -1}, {4, 0, 3, 1, 2}});
  update_geometric_factors(q, t);
  EXPECT_NEAR(q.geometric_factors.data[0], geometric_factor(t, 0, 1, 2, 3), 1e-12);
  EXPECT_EQ(q.geometric_factors.data[1], -5);  // names a position the table lacks
  EXPECT_NEAR(q.geometric_factors.data[2], geometric_factor(t, 0, -1, 1, -1), 1e-9);
  EXPECT_TRUE(std::isfinite(q.geometric_factors.data[2]));
  EXPECT_NEAR(q.geometric_factors.data[3], geometric_factor(t, 0, 3, 1, 2), 1e-12);
}

TEST(SkipSameIdAndRepeatedIds, SharedIdsActTogether) {
  QuadrupoleTable q;
  quads(q, {{3, 0, 1, 2, 3}, {4, 0, 1, 2, 3}, {3, 1, 0, 2, 3}, {3, 0, 1, 3, 2}});
  EXPECT_TRUE(has_repeated_ids(q));
  // The 2 is a row number: row 2 has id 3, which rows 0 and 3 share.
  set_skip_same_id(q, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(q.skip.data, q.skip.data + 4), (std::vector<uint8_t>{1, 0, 1, 1}));
  set_skip_same_id(q, 4, 0);
  QuadrupoleTable single;
  quads(single, {{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}});
  EXPECT_FALSE(has_repeated_ids(single));
}

}  // namespace

}  // namespace quadrupole_maintenance_test
