/*
 * Exercises editing of an electrode table: shifting ids, inserting, appending, deleting, moving
 * between cables, rotating, scaling, and checking for a regular line. Most tests load rows through
 * fill, run one or more edits and compare the columns read back by ids, cables and names. The
 * table is stored by column, so row i is spread over parallel arrays of t.count entries, and
 * cable_index points into cable_names. An edit that empties a cable therefore has to drop its name
 * and renumber the higher indices as well.
 */
#include "ert/editing/electrode_editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace electrode_editing_test {

namespace {

// Compact row for brace lists, in the order cable, id, x, y, z, remote, borehole. Trailing members
// may be left out, so {0, 1} is an electrode at the origin that is neither remote nor in a
// borehole.
struct El {
  int64_t cable;
  int64_t id;
  double x = 0, y = 0, z = 0;
  bool remote = false;
  bool borehole = false;
};

// Appends the rows to whatever t already holds, but replaces the whole cable name list, so names
// must cover the cables of earlier rows too. It returns void because ASSERT_TRUE needs that; a
// failure ends only this helper and the calling test goes on.
void fill(ElectrodeTable& t, const std::vector<El>& rows, const std::vector<std::u16string>& names) {
  for (const El& e : rows) {
    ElectrodeRow row;
    row.cable_index = e.cable;
    row.electrode_id = e.id;
    row.x = e.x;
    row.y = e.y;
    row.z = e.z;
    // Ground level equals z even for borehole electrodes, which gives the rotation test a known
    // starting elevation.
    row.terrain_elevation = e.z;
    row.remote = e.remote ? 1 : 0;
    row.borehole = e.borehole ? 1 : 0;
    ASSERT_TRUE(add_electrode(t, row));
  }
  ASSERT_TRUE(t.cable_names.resize(names.size()));
  for (size_t i = 0; i < names.size(); ++i) t.cable_names.data[i] = wstring_from_utf16(names[i]);
}

std::vector<int64_t> ids(const ElectrodeTable& t) {
  return std::vector<int64_t>(t.electrode_id.data, t.electrode_id.data + t.count);
}
std::vector<int64_t> cables(const ElectrodeTable& t) {
  return std::vector<int64_t>(t.cable_index.data, t.cable_index.data + t.count);
}
// Runs over cable_names.count, not t.count, since there is one name per cable and not one per
// electrode.
std::vector<std::u16string> names(const ElectrodeTable& t) {
  std::vector<std::u16string> out;
  for (uint64_t i = 0; i < t.cable_names.count; ++i) out.emplace_back(t.cable_names.data[i].view());
  return out;
}

// The run starts at the given id and ends at the first id missing on that cable. With ids 0, 1, 2,
// 4 and from 1, ids 1 and 2 become 2 and 3, while 4 stays because 3 was free. Rows keep their
// places; only the ids change.
TEST(ShiftIdsFrom, MovesOnlyTheUnbrokenRunOnThatCable) {
  struct Case {
    const char* name;
    std::vector<El> rows;
    int64_t cable, from;
    std::vector<int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"run stops at gap", {{0, 0}, {0, 1}, {0, 2}, {0, 4}}, 0, 1, {0, 2, 3, 4}},
      {"run reaching gap below", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 0, 1, {0, 2, 3, 4}},
      {"absent id", {{0, 0}, {0, 2}}, 0, 1, {0, 2}},
      {"other cable untouched", {{0, 1}, {1, 1}, {1, 2}}, 1, 1, {1, 2, 3}},
      {"shared ids move together", {{0, 1}, {0, 1}, {0, 2}, {0, 5}}, 0, 1, {2, 2, 3, 5}},
      {"order of rows irrelevant", {{0, 3}, {0, 1}, {0, 2}, {0, 6}}, 0, 1, {4, 2, 3, 6}},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    fill(t, c.rows, {u"A", u"B"});
    shift_ids_from(t, c.cable, c.from);
    EXPECT_EQ(ids(t), c.expected) << c.name;
  }
}

// The whole table is one unbroken run, so a shift that recursed once per id would nest 100000
// calls deep.
TEST(ShiftIdsFrom, LongRunIsShiftedWithoutDeepCalls) {
  // Columns filled directly: one id per electrode, all on cable 0.
  constexpr uint64_t n = 100000;
  ElectrodeTable t;
  ASSERT_TRUE(t.cable_index.resize(n));
  ASSERT_TRUE(t.electrode_id.resize(n));
  t.cable_index.fill(0);
  t.electrode_id.iota();
  // The columns were resized one by one, so the row count is set by hand. Other columns are not
  // sized here, so this table suits only calls that need cable and id.
  t.count = n;
  shift_ids_from(t, 0, 0);
  EXPECT_EQ(t.electrode_id.data[0], 1);
  EXPECT_EQ(t.electrode_id.data[n - 1], static_cast<int64_t>(n));
}

// The new row lands at index 1 with id 1, pushing the old ids 1 and 2 to 2 and 3. That fills the
// gap at 3, so id 4 does not move.
TEST(InsertElectrode, CopiesTheNeighbourAndShiftsFollowingIds) {
  ElectrodeTable t;
  fill(t, {{0, 0, 1, 2, 3}, {0, 1}, {0, 2}, {0, 4}}, {u"A"});
  ASSERT_TRUE(insert_electrode(t, 0));
  ASSERT_EQ(t.count, 5u);
  EXPECT_EQ(ids(t), (std::vector<int64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(t.x.data[1], 1);
  EXPECT_EQ(t.y.data[1], 2);
  EXPECT_EQ(t.z.data[1], 3);
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 0, 0, 0, 0}));
}

// An index equal to the row count has no neighbour to copy. The new electrode gets zero
// coordinates, id 0, tx and rx set, and a cable of its own, even though the name Group is then
// present twice.
TEST(InsertElectrode, PastTheEndAddsNewGroupCableEvenWhenOneExists) {
  ElectrodeTable t;
  fill(t, {{0, 0, 5, 5, 5}}, {u"Group"});
  ASSERT_TRUE(insert_electrode(t, 1));
  ASSERT_EQ(t.count, 2u);
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"Group", u"Group"}));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(t.x.data[1], 0);
  EXPECT_EQ(t.tx.data[1], 1);
  EXPECT_EQ(t.rx.data[1], 1);
  EXPECT_EQ(t.electrode_id.data[1], 0);
}

TEST(InsertElectrode, AllocationFailureLeavesTheTableWhole) {
  ElectrodeTable t;
  fill(t, {{0, 0}, {0, 1}}, {u"A"});
  // Each pass moves the failure one allocation further, on the same table, so every failed attempt
  // must leave it fit for the next. The first success ends the loop before the checks, which
  // expect two rows.
  for (int nth = 1; nth <= 14; ++nth) {
    alloc_fail_nth(nth);
    const bool ok = insert_electrode(t, 0);
    // Switched off before the checks, so that the forced failure is confined to the insertion.
    alloc_fail_nth(0);
    if (ok) break;
    EXPECT_EQ(t.count, 2u);
    EXPECT_EQ(ids(t), (std::vector<int64_t>{0, 1})) << nth;
    // A column that had already grown when a later one failed would show up here as a count of 3.
    EXPECT_EQ(t.roll.count, 2u) << nth;
  }
}

TEST(AppendCopyOfLast, CopiesLastWithNextIdAndStartsEmptyTables) {
  ElectrodeTable t;
  ASSERT_TRUE(append_copy_of_last(t));
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"Group"}));
  // Adds a second row to the one just created. The name list is replaced by the same single name,
  // so both rows sit on cable 0.
  fill(t, {{0, 7, 2, 0, 0}}, {u"Group"});
  ASSERT_TRUE(append_copy_of_last(t));
  ASSERT_EQ(t.count, 3u);
  EXPECT_EQ(ids(t), (std::vector<int64_t>{0, 7, 8}));
  EXPECT_EQ(t.x.data[2], 2);
}

TEST(DeleteElectrode, LastOfCableRemovesCableAndRenumbersHigherCables) {
  ElectrodeTable t;
  fill(t, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, {u"A", u"B", u"C"});
  // Row 1 is the only electrode of B, so B goes and C's index drops from 2 to 1.
  ASSERT_TRUE(delete_electrode(t, 1));
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"A", u"C"}));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 1, 1}));
  // An index past the end counts as success and changes nothing.
  ASSERT_TRUE(delete_electrode(t, 7));
  EXPECT_EQ(t.count, 3u);
  // Both indices refer to the table before the call. Removing row 0 first and then index 2 of the
  // shortened table would miss the last row and leave two electrodes.
  Int64Array list = make_array<int64_t>({0, 2});
  ASSERT_TRUE(delete_electrodes(t, std::move(list)));
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(ids(t), (std::vector<int64_t>{0}));
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"C"}));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0}));
}

TEST(MoveToCable, NewNameAppendedEmptiedCableRemovedIdsShifted) {
  ElectrodeTable t;
  fill(t, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {u"A", u"B"});
  // To a new cable: id 0, nothing before it there.
  ASSERT_TRUE(move_to_cable(t, 1, wstring_from_utf16(u"C")));
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"A", u"B", u"C"}));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 2, 0, 1}));
  // B keeps id 1 on its remaining electrode; the ids left behind are not closed up.
  EXPECT_EQ(ids(t), (std::vector<int64_t>{0, 0, 1, 1}));
  // Its own cable's name: nothing changes.
  ASSERT_TRUE(move_to_cable(t, 1, wstring_from_utf16(u"C")));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 2, 0, 1}));
  // The only electrode of C goes to A after electrode 0 (id 0): id 1, A's 1 shifts to 2.
  ASSERT_TRUE(move_to_cable(t, 1, wstring_from_utf16(u"A")));
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 0, 0, 1}));
  EXPECT_EQ(ids(t), (std::vector<int64_t>{0, 1, 2, 1}));
  // Index 4 is one past the last row and is refused, unlike in delete_electrode.
  EXPECT_FALSE(move_to_cable(t, 4, wstring_from_utf16(u"A")));
}

TEST(MoveToCable, OnlyElectrodeOfLowerCableRenumbersTheTarget) {
  ElectrodeTable t;
  fill(t, {{0, 0}, {1, 0}}, {u"A", u"B"});
  // Emptying A removes index 0, so the target B moves from 1 to 0 during the call. The moved row
  // has nothing before it on B and takes id 0, which shifts B's own electrode to id 1.
  ASSERT_TRUE(move_to_cable(t, 0, wstring_from_utf16(u"B")));
  EXPECT_EQ(names(t), (std::vector<std::u16string>{u"B"}));
  EXPECT_EQ(cables(t), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(ids(t), (std::vector<int64_t>{0, 1}));
}

TEST(RotateTranslate, SelectionRulesSurfaceElevationAndPoles) {
  ElectrodeTable t;
  fill(t, {{0, 0, 1, 0, 0}, {0, 1, 0, 1, 2, false, true}}, {u"A"});
  t.update_remote_poles();
  const double pole_x = t.remote_poles[0];
  const double pole_y = t.remote_poles[1];
  // An empty selection means all electrodes and also moves the remote poles. Rotation comes before
  // translation: (1, 0) turns to (0, 1) and then lands on (10, 1).
  rotate_translate_electrodes(t, M_PI / 2, 10, 0, 5, ByteArray());
  EXPECT_NEAR(t.x.data[0], 10, 1e-12);
  EXPECT_NEAR(t.y.data[0], 1, 1e-12);
  EXPECT_EQ(t.z.data[0], 5);
  EXPECT_EQ(t.terrain_elevation.data[0], 5);  // surface electrode stays on the surface
  EXPECT_EQ(t.z.data[1], 7);
  EXPECT_EQ(t.terrain_elevation.data[1], 2);  // borehole electrode keeps its ground
  EXPECT_NEAR(t.remote_poles[0], -pole_y + 10, 1e-6);
  EXPECT_NEAR(t.remote_poles[1], pole_x, 1e-6);

  double before[12];
  std::copy(t.remote_poles, t.remote_poles + 12, before);
  // One byte per electrode selects row 0 only. Row 1 stays at x = 9, and with a selection given
  // the poles must keep their exact values.
  rotate_translate_electrodes(t, 0, 1, 0, 0, make_array<uint8_t>({1, 0}));
  EXPECT_NEAR(t.x.data[0], 11, 1e-12);
  EXPECT_NEAR(t.x.data[1], 10 - 1, 1e-12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(t.remote_poles[i], before[i]);
}

// Scaling is about the origin: (4, 5) becomes (8, 10), while z stays 6 and the unselected row 0 is
// untouched.
TEST(ScaleElectrodeCoordinates, ScalesXYOfTheSelectionOnly) {
  ElectrodeTable t;
  fill(t, {{0, 0, 1, 2, 3}, {0, 1, 4, 5, 6}}, {u"A"});
  scale_electrode_coordinates(t, 2, make_array<uint8_t>({0, 1}));
  EXPECT_EQ(t.x.data[0], 1);
  EXPECT_EQ(t.x.data[1], 8);
  EXPECT_EQ(t.y.data[1], 10);
  EXPECT_EQ(t.z.data[1], 6);
}

// Only one of x and y may vary. The first gap in these rows acts as the reference: 4 after 2
// passes, 1 after 2 does not. Remote electrodes are skipped, and a table with no usable gap
// because all points coincide or all are remote is not a line.
TEST(IsRegularAxisLine, SpacingCases) {
  struct Case {
    const char* name;
    std::vector<El> rows;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"gaps 2 2 4", {{0, 0, 0, 0}, {0, 1, 0, 2}, {0, 2, 0, 4}, {0, 3, 0, 8}}, true},
      {"gap 1 below reference 2", {{0, 0, 0, 0}, {0, 1, 0, 2}, {0, 2, 0, 3}}, false},
      {"two electrodes", {{0, 0, 3, 0}, {0, 1, 9, 0}}, true},
      {"along x", {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 1}}, true},
      {"spread in x and y", {{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 2, 2, 3}}, false},
      {"remote ignored", {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 0, 2}, {0, 3, 50, 77, 0, true}}, true},
      {"only remote", {{0, 0, 0, 0, 0, true}}, false},
      {"repeated value only", {{0, 0, 0, 0}, {0, 1, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    fill(t, c.rows, {u"A"});
    EXPECT_EQ(is_regular_axis_line(t), c.expected) << c.name;
  }
}

}  // namespace

}  // namespace electrode_editing_test
