// The electrode node's point grid: what a typed cell stores (or refuses),
// the appended row below the electrodes, and the row order after moving the
// selected rows up or down.
#include "code/ert/electrode_point_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/ert/electrode_table_edits.h"
#include "tests/code/ert/electrode_edit_fixture.h"

namespace electrode_point_grid_test {

namespace {

// Checks cell edits and row moves of the point grid without a wxGrid. Single cells are typed
// straight into an ElectrodeTable, and each case starts from a fresh one. Where the project must
// survive a refusal or keep its measurements, the edit goes through edit_project_tables, which
// hands a copy to the callback. Moving takes two steps: moved_rows_order only computes an order,
// and freeze_row_order applies it to electrodes and measurements together.
Int64Array rows_of(std::initializer_list<int64_t> list) {
  Int64Array rows;
  for (int64_t v : list) rows.push_back(v);
  return rows;
}

std::vector<int64_t> values(const Int64Array& a) { return std::vector<int64_t>(a.data, a.data + a.count); }

TEST(ElectrodePointGrid, HeadingsAreTheFixedTwelve) {
  const char16_t* want[] = {u"Group", u"ID",  u"  X  ",  u"  Y  ",    u"  Z  ", u"Zsurf",
                            u"TX",    u"RX",  u"Remote", u"Borehole", u"Skip",  u"Roll"};
  for (int c = 0; c < kPointGridColumnCount; ++c) EXPECT_EQ(point_grid_heading(c).view(), want[c]) << c;
  // The first column past the end gives an empty text.
  EXPECT_TRUE(point_grid_heading(kPointGridColumnCount).is_empty_text());
}

TEST(ElectrodePointGrid, TypedCellsStoreTheirValueOrAreRefused) {
  struct Case {
    // Rows 0 to 6 are electrodes, 7 is the empty row below them, and 8 is beyond the grid.
    uint64_t row;
    int column;
    const char16_t* text;
    EditOutcome outcome;
    std::string group_ids;  // after the edit
    double x1;              // x of electrode 1 after the edit
    uint8_t tx2;            // TX of electrode 2 after the edit
  };
  const std::string start = "A:0 A:1 A:2 A:3 B:0 B:1 B:2 ";
  // The ID column refuses 4 although no electrode has that id, so the reason is not a duplicate. A
  // changed group keeps the id, even when B then holds two electrodes with id 1, and an unknown
  // valid name such as "C" creates the group. "Tak" counts as done although TX was already 1.
  const Case cases[] = {
      {1, kColX, u"7.25", EditOutcome::kDone, start, 7.25, 1},
      {1, kColX, u"seven", EditOutcome::kRefused, start, 2, 1},
      {1, kColId, u"4", EditOutcome::kRefused, start, 2, 1},
      {2, kColTx, u"false", EditOutcome::kDone, start, 2, 0},
      {2, kColTx, u"0", EditOutcome::kDone, start, 2, 0},
      {2, kColTx, u"Tak", EditOutcome::kDone, start, 2, 1},
      {2, kColTx, u"yes", EditOutcome::kRefused, start, 2, 1},
      {2, kColTx, u"", EditOutcome::kRefused, start, 2, 1},
      {1, kColGroup, u"B", EditOutcome::kDone, "A:0 B:1 A:2 A:3 B:0 B:1 B:2 ", 2, 1},
      {1, kColGroup, u"C", EditOutcome::kDone, "A:0 C:1 A:2 A:3 B:0 B:1 B:2 ", 2, 1},
      {1, kColGroup, u"C D", EditOutcome::kRefused, start, 2, 1},
      {1, kColGroup, u"", EditOutcome::kRefused, start, 2, 1},
      // The empty row below the electrodes: a copy of the last one first.
      {7, kColY, u"-3", EditOutcome::kDone, start + "B:3 ", 2, 1},
      {8, kColY, u"-3", EditOutcome::kRefused, start, 2, 1},
      {1, kPointGridColumnCount, u"1", EditOutcome::kRefused, start, 2, 1},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    fill_two_groups(t);
    EditedParts parts;
    const EditOutcome outcome = set_point_grid_cell(t, c.row, c.column, wstring_from_utf16(c.text), parts);
    // Cases are labelled by row and column, since the char16_t text cannot be joined to a
    // std::string.
    const std::string what = std::to_string(c.row) + "/" + std::to_string(c.column);
    EXPECT_EQ(outcome, c.outcome) << what;
    EXPECT_EQ(group_ids(t), c.group_ids) << what;
    EXPECT_EQ(t.x.data[1], c.x1) << what;
    EXPECT_EQ(t.tx.data[2], c.tx2) << what;
    // The flag tells the caller that electrodes changed, so a refused cell must leave it unset.
    EXPECT_EQ(parts.electrodes, c.outcome == EditOutcome::kDone) << what;
  }
}

TEST(ElectrodePointGrid, AnAppendedRowTakesTheTypedValueAndARemoteFlagRenewsThePoles) {
  ElectrodeTable t;
  fill_two_groups(t);
  EditedParts parts;
  ASSERT_EQ(set_point_grid_cell(t, 7, kColY, wstring_from_utf16(u"-3"), parts), EditOutcome::kDone);
  ASSERT_EQ(t.count, 8u);
  EXPECT_EQ(t.x.data[7], 5);  // the copy of the last electrode
  EXPECT_EQ(t.y.data[7], -3);
  t.update_remote_poles();
  // The pole has to be a number first; otherwise the NaN check at the end would pass without the
  // edit having cleared anything.
  ASSERT_FALSE(std::isnan(t.pole(kPoleA, 0)));
  ASSERT_EQ(set_point_grid_cell(t, 0, kColRem, wstring_from_utf16(u"1"), parts), EditOutcome::kDone);
  EXPECT_EQ(t.remote.data[0], 1);
  EXPECT_TRUE(std::isnan(t.pole(kPoleA, 0)));  // recomputed when next read
}

TEST(ElectrodePointGrid, RefusedCellOnTheEmptyRowLeavesTheProjectAsItWas) {
  ErtProjectData project;
  fill_fixture_project(project);
  const uint32_t stamp = project.electrode_stamp;
  // The callback writes to copy.electrodes only. The row it may append there is dropped with the
  // copy when "x" is refused, and the stamp stays, so nothing looks changed.
  const EditOutcome outcome = edit_project_tables(project, [](ElectrodeEditCopy& copy, EditedParts& parts) {
    return set_point_grid_cell(copy.electrodes, 7, kColX, wstring_from_utf16(u"x"), parts);
  });
  EXPECT_EQ(outcome, EditOutcome::kRefused);
  EXPECT_EQ(project.electrodes.count, 7u);
  EXPECT_EQ(project.electrode_stamp, stamp);
}

// Each result lists old rows in their new order: moving 1 and 2 up gives 1, 2, 0, 3, 4. A selected
// row at the edge stays and blocks those directly behind it, but not rows after a gap: with 0 and
// 2 selected, 2 still changes places with 1.
TEST(ElectrodePointGrid, SelectedRowsMoveOnePlaceUnlessBlockedAtTheEnd) {
  struct Case {
    std::vector<int64_t> selected;
    bool up;
    std::vector<int64_t> order;  // empty: nothing moves
  };
  const Case cases[] = {
      {{1, 2}, true, {1, 2, 0, 3, 4}},
      {{2, 1}, true, {1, 2, 0, 3, 4}},  // selection order does not matter
      {{0, 1}, true, {}},               // the first stays, the second behind it
      {{0, 2}, true, {0, 2, 1, 3, 4}},
      {{0, 1, 3}, true, {0, 1, 3, 2, 4}},
      {{3, 4}, false, {}},
      {{2, 3}, false, {0, 1, 4, 2, 3}},
      {{1}, false, {0, 2, 1, 3, 4}},
      {{4, 2}, false, {0, 1, 3, 2, 4}},
      {{7, -1}, true, {}},  // past the table: ignored
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    Int64Array selected;
    for (int64_t r : c.selected) selected.push_back(r);
    // The table has five rows, so 7 and -1 are out of range.
    EXPECT_EQ(values(moved_rows_order(5, selected, c.up)), c.order)
        << (c.up ? "up " : "down ") << c.selected.size();
  }
}

TEST(ElectrodePointGrid, MovedRowsKeepTheirMeasurements) {
  ErtProjectData project;
  fill_fixture_project(project);
  const std::vector<std::string> before = endpoints(project.electrodes, project.quadrupoles);
  Int64Array order = moved_rows_order(project.electrodes.count, rows_of({1, 2}), true);
  const EditOutcome outcome = edit_project_tables(project, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    // The order is moved out of the captured variable, so it must not be read again after this
    // edit.
    return freeze_row_order(copy.electrodes, copy.quadrupoles, std::move(order), parts);
  });
  ASSERT_EQ(outcome, EditOutcome::kDone);
  EXPECT_EQ(xs(project.electrodes), (std::vector<double>{2, 4, 0, 6, 1, 3, 5}));
  // Old rows 0, 1, 2 are now 2, 0, 1, so the first measurement has to change from 0, 1, 2, 3 to 2,
  // 0, 1, 3 to name the same positions.
  EXPECT_EQ(endpoints(project.electrodes, project.quadrupoles), before);
}

}  // namespace

}  // namespace electrode_point_grid_test
