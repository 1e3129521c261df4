// The electrode table's edits: measurements follow their electrodes, the
// picker insertions and their limit, "Set to ...", rototranslation, the
// sorts, the row map, the hidden columns, the context menu, and the
// work-copy session that leaves a project unchanged when an edit fails.
#include "code/ert/electrode_table_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cmath>
#include "tests/code/ert/electrode_edit_fixture.h"

namespace electrode_table_edits_test {

namespace {

WString w(const char16_t* s) { return wstring_from_utf16(s); }

// Keeps the order given, which counts: freeze_row_order reads the list as the new row order, and
// set_values_of_rows spreads its values in list order.
Int64Array rows_of(std::initializer_list<int64_t> list) {
  Int64Array rows;
  for (int64_t v : list) rows.push_back(v);
  return rows;
}

// Each case starts from fresh tables and compares endpoints before and after the edit. Quadrupoles
// refer to electrodes by row while endpoints are written as positions, so an edit that moves rows
// must rewrite the references or the two lists differ.
TEST(ElectrodeTableEdits, MeasurementsFollowTheirElectrodesThroughEveryEdit) {
  struct Case {
    const char* what;
    std::function<EditOutcome(ElectrodeTable&, QuadrupoleTable&, EditedParts&)> edit;
    std::string expected_ids;
  };
  // In line with A:0 at the origin. Two electrodes at a step of 0.5 land at x = 0.5 and x = 1 as
  // A:1 and A:2, so the former A:1 becomes A:3 while B keeps its ids.
  const double far_point[3] = {20, 0, 0};
  const Case cases[] = {
      {"append row after A:1",
       [](ElectrodeTable& t, QuadrupoleTable& q, EditedParts& p) { return append_electrode_row(t, q, 1, p); },
       "A:0 A:1 A:2 A:3 A:4 B:0 B:1 B:2 "},
      {"two points towards (20, 0, 0) behind A:0",
       [&](ElectrodeTable& t, QuadrupoleTable& q, EditedParts& p) {
         return insert_points_towards(t, q, far_point, 2, 0.5, 0, WString(), p);
       },
       "A:0 A:1 A:2 A:3 A:4 A:5 B:0 B:1 B:2 "},
      {"freeze a reversed order",
       [](ElectrodeTable& t, QuadrupoleTable& q, EditedParts& p) {
         // Entry r of the list is the table row that goes to row r. Ids travel with their
         // electrodes, so the last one, B:2, comes first and still reads B:2.
         return freeze_row_order(t, q, rows_of({6, 5, 4, 3, 2, 1, 0}), p);
       },
       "B:2 B:1 B:0 A:3 A:2 A:1 A:0 "},
      {"group B moved into A",
       [](ElectrodeTable& t, QuadrupoleTable&, EditedParts& p) { return set_group_of_rows(t, rows_of({4}), w(u"A"), p); },
       "A:0 A:1 A:2 A:3 A:4 B:1 B:2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElectrodeTable t;
    QuadrupoleTable q;
    fill_two_groups(t);
    fill_fixture_quadrupoles(q);
    const std::vector<std::string> before = endpoints(t, q);
    EditedParts parts;
    // Stops the test on any other outcome, since the comparisons below would then describe an edit
    // that did not take place.
    ASSERT_EQ(c.edit(t, q, parts), EditOutcome::kDone);
    EXPECT_TRUE(parts.electrodes);
    EXPECT_EQ(endpoints(t, q), before);
    EXPECT_EQ(group_ids(t), c.expected_ids);
  }
}

// The new row takes id 4 right behind A row's id 3, so the old ids 4 and 5 become 5 and 6 and the
// group stays numbered 0 to 6 without a gap or a duplicate.
TEST(ElectrodeTableEdits, AppendRowRaisesTheFollowingIdsOfItsGroupOnly) {
  ElectrodeTable t;
  QuadrupoleTable q;
  // The group name has to exist first: the rows added below leave their group index at its
  // default, which group_ids resolves to this entry.
  t.cable_names.push_back_copy(w(u"G"));
  for (int64_t id = 0; id < 6; ++id) {
    ElectrodeRow row;
    row.x = static_cast<double>(id);
    row.electrode_id = id;
    ASSERT_TRUE(add_electrode(t, row));
  }
  EditedParts parts;
  ASSERT_EQ(append_electrode_row(t, q, 3, parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "G:0 G:1 G:2 G:3 G:4 G:5 G:6 ");
  // The new row is a copy of row 3's position, hence 3 twice. It stays on its anchor until someone
  // moves it.
  EXPECT_EQ(xs(t), (std::vector<double>{0, 1, 2, 3, 3, 4, 5}));

  // With no row 0 to copy, the edit makes the first electrode itself: a group named "Group", id 0,
  // and both TX and RX switched on.
  ElectrodeTable empty;
  ASSERT_EQ(append_electrode_row(empty, q, 0, parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(empty), "Group:0 ");
  EXPECT_EQ(empty.tx.data[0], 1);
  EXPECT_EQ(empty.rx.data[0], 1);
}

// The anchor is row 0 at the origin, so the distance to the point equals point_x and the expected
// positions can be read straight off the x axis.
TEST(ElectrodeTableEdits, PickerInsertionPlacesElectrodesByStepAndCount) {
  struct Case {
    const char* what;
    uint64_t num;
    double step;
    double point_x;
    std::vector<double> inserted_x;
  };
  // A zero means "not given". Step 2 with count 3 stops at 6 although the point is at 10; step 1
  // alone fits 10 times into 10.4; count 4 alone divides 10 into gaps of 2.5; with neither, one
  // electrode lands on the point itself.
  const Case cases[] = {
      {"step and count", 3, 2, 10, {2, 4, 6}},
      {"step only: as many as fit", 0, 1, 10.4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"count only: the last on the point", 0 + 4, 0, 10, {2.5, 5, 7.5, 10}},
      {"neither: one on the point", 0, 0, 10, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElectrodeTable t;
    QuadrupoleTable q;
    t.cable_names.push_back_copy(w(u"L"));
    ElectrodeRow first;
    first.electrode_id = 0;
    ASSERT_TRUE(add_electrode(t, first));
    // A follower on the far side of the anchor. Its x of -5 cannot be mistaken for an inserted
    // position, so finding it last shows that the new rows went between it and the anchor.
    ElectrodeRow second;
    second.x = -5;
    second.electrode_id = 1;
    ASSERT_TRUE(add_electrode(t, second));
    const double p[3] = {c.point_x, 0, 0};
    EditedParts parts;
    ASSERT_EQ(insert_points_towards(t, q, p, c.num, c.step, 0, WString(), parts), EditOutcome::kDone);
    ASSERT_EQ(t.count, c.inserted_x.size() + 2);
    for (size_t k = 0; k < c.inserted_x.size(); ++k) {
      // Inserted electrodes fill rows 1 onwards in the order they lie from the anchor, and their
      // ids continue the anchor's id 0, so row and id are the same number here.
      EXPECT_NEAR(t.x.data[k + 1], c.inserted_x[k], 1e-12) << k;
      EXPECT_EQ(t.electrode_id.data[k + 1], static_cast<int64_t>(k + 1));
    }
    // The electrode that followed keeps its place after the new ones.
    EXPECT_EQ(t.x.data[t.count - 1], -5);
    // The follower's id rises by the number inserted: with three new electrodes it goes from 1 to
    // 4.
    EXPECT_EQ(t.electrode_id.data[t.count - 1], static_cast<int64_t>(c.inserted_x.size() + 1));
  }
}

// The refusals run through edit_project_tables, so both the count and the stamp of the project can
// show that nothing was published.
TEST(ElectrodeTableEdits, PickerInsertionRefusesCountsAboveTheLimitAndChangesNothing) {
  ErtProjectData project;
  fill_fixture_project(project);
  const uint32_t stamp = project.electrode_stamp;
  const double p[3] = {1e9, 0, 0};
  struct Case {
    uint64_t num;
    double step;
  };
  // The limit holds for a derived count as well as a given one: 1e9 m at a step of 1e-6 would mean
  // 1e15 electrodes. The other two cases are one above the limit, without and with a step.
  for (const Case& c : {Case{0, 1e-6}, Case{kMaxElectrodesPerEdit + 1, 0}, Case{kMaxElectrodesPerEdit + 1, 1}}) {
    const EditOutcome outcome = edit_project_tables(project, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
      return insert_points_towards(copy.electrodes, copy.quadrupoles, p, c.num, c.step, 0, WString(), parts);
    });
    EXPECT_EQ(outcome, EditOutcome::kTooMany);
  }
  EXPECT_EQ(project.electrodes.count, 7u);
  EXPECT_EQ(project.electrode_stamp, stamp);
  const uint64_t at_limit = kMaxElectrodesPerEdit;
  EditedParts parts;
  // The limit itself is still accepted. This call edits the project's tables directly, without the
  // work copy used above.
  EXPECT_EQ(insert_points_towards(project.electrodes, project.quadrupoles, p, at_limit, 0, 0, WString(), parts),
            EditOutcome::kDone);
  // The limit counts the electrodes of one edit, not the size of the table, so the 7 already
  // present come on top.
  EXPECT_EQ(project.electrodes.count, 7u + kMaxElectrodesPerEdit);
}

// An anchor row of -1 means there is no electrode to start from. The point itself becomes id 0 of
// a new group, and an empty name falls back to "Group".
TEST(ElectrodeTableEdits, PickerInsertionWithoutAnchorStartsANamedGroup) {
  ElectrodeTable t;
  QuadrupoleTable q;
  const double p[3] = {3, 4, 5};
  EditedParts parts;
  ASSERT_EQ(insert_points_towards(t, q, p, 0, 0, -1, WString(), parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "Group:0 ");
  // The picked z also becomes the terrain elevation, so the new electrode lies on the surface.
  EXPECT_EQ(t.terrain_elevation.data[0], 5);
  ASSERT_EQ(insert_points_towards(t, q, p, 0, 0, -1, w(u"7"), parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "Group:0 7:0 ");
  // Without an anchor the name must be new: "7" exists since the insertion above, and "a b" holds
  // a blank. Both are refused and the count stays at 2.
  EXPECT_EQ(insert_points_towards(t, q, p, 0, 0, -1, w(u"7"), parts), EditOutcome::kRefused);
  EXPECT_EQ(insert_points_towards(t, q, p, 0, 0, -1, w(u"a b"), parts), EditOutcome::kRefused);
  EXPECT_EQ(t.count, 2u);
}

// Measurements go by id, not row by row. Deleting electrode 6 also takes the row "4,0 - 3,10 - ",
// which does not use it but shares its id with a row that does.
TEST(ElectrodeTableEdits, DeletionRemovesMeasurementsSharingAnIdAndKeepsMinusOne) {
  struct Case {
    const char* what;
    std::initializer_list<int64_t> rows;
    bool removes;
    std::vector<std::string> remaining;
  };
  const Case cases[] = {
      // Electrode 6 (5,10) is used by id 2 and id 3: both ids go, rows of id 1 stay.
      {"an electrode used twice", {6}, true, {"0,0 2,0 4,0 6,0 ", "0,0 2,0 1,10 3,10 "}},
      // Electrode 1 (2,0) only in id 1: both its rows go.
      {"an electrode of a shared id", {1}, true, {"6,0 - 5,10 - ", "4,0 - 3,10 - ", "1,10 3,10 5,10 0,0 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElectrodeTable t;
    QuadrupoleTable q;
    fill_two_groups(t);
    fill_fixture_quadrupoles(q);
    bool removed = false;
    EditedParts parts;
    ASSERT_EQ(delete_electrode_rows(t, q, rows_of(c.rows), removed, parts), EditOutcome::kDone);
    EXPECT_EQ(removed, c.removes);
    EXPECT_EQ(t.count, 6u);
    // The survivors are compared by position, so this also checks the shift of row references:
    // once row 1 is gone, old rows 2 to 6 are 1 to 5. An unused end, printed as "-", must stay
    // unused and not be shifted along.
    EXPECT_EQ(endpoints(t, q), c.remaining);
  }
}

// The steps build on each other: the z run written first is what the terrain column copies later,
// and the refused names must leave the groups intact for the final id check.
TEST(ElectrodeTableEdits, SetToWritesRunsFlagsAndGroupNames) {
  ElectrodeTable t;
  fill_two_groups(t);
  EditedParts parts;
  const Int64Array a_rows = rows_of({0, 1, 2, 3});
  // Without the path flag the run is spread by position in the list: four rows from 100 to 103
  // give steps of 1.
  ASSERT_EQ(set_values_of_rows(t, a_rows, kColZ, {100, 103, false, false}, parts), EditOutcome::kDone);
  EXPECT_EQ(std::vector<double>(t.z.data, t.z.data + 4), (std::vector<double>{100, 101, 102, 103}));
  // Along the x-y path: the gaps are 2, 2 and 2 + 10 m to the first of B.
  const Int64Array path = rows_of({0, 1, 3, 6});
  ASSERT_EQ(set_values_of_rows(t, path, kColZSurf, {0, 10, true, false}, parts), EditOutcome::kDone);
  // The rows lie at (0,0), (2,0), (6,0) and (5,10), so the legs are 2, 4 and sqrt(101), about
  // 16.05 in total. Row 1 is 2 along that path and gets 10 * 2 / 16.05, about 1.25.
  EXPECT_DOUBLE_EQ(t.terrain_elevation.data[1], 10.0 * 2 / (6 + std::sqrt(101.0)));
  EXPECT_DOUBLE_EQ(t.terrain_elevation.data[6], 10);
  // The last flag takes each row's own z in place of the two numbers. Row 2 has had z = 102 since
  // the first step, so its terrain becomes 102.
  ASSERT_EQ(set_values_of_rows(t, rows_of({2}), kColZSurf, {0, 0, false, true}, parts), EditOutcome::kDone);
  EXPECT_EQ(t.terrain_elevation.data[2], 102);
  ASSERT_EQ(set_flag_of_rows(t, rows_of({4, 5}), kColSkip, true, parts), EditOutcome::kDone);
  EXPECT_EQ(skipped_electrodes(t).count, 2u);
  ASSERT_EQ(toggle_flag(t, 4, kColSkip, parts), EditOutcome::kDone);
  EXPECT_EQ(t.skip.data[4], 0);
  // X holds a number, not a flag, so there is nothing to toggle and the edit is refused.
  EXPECT_EQ(toggle_flag(t, 4, kColX, parts), EditOutcome::kRefused);

  // Names never hold a blank or a tab; an empty one is no name.
  for (const char16_t* bad : {u"New A", u"New\tA", u""}) {
    EXPECT_EQ(set_group_of_rows(t, rows_of({0}), w(bad), parts), EditOutcome::kRefused);
  }
  // An unused name creates the group. The moved rows are numbered anew in it, so B:1 and B:2
  // become C:0 and C:1, while B:0 keeps its id.
  ASSERT_EQ(set_group_of_rows(t, rows_of({5, 6}), w(u"C"), parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "A:0 A:1 A:2 A:3 B:0 C:0 C:1 ");

  // Text that does not read as a number is refused, so a typing error cannot overwrite the
  // coordinate.
  EXPECT_EQ(set_cell_value(t, 0, kColX, w(u"abc"), parts), EditOutcome::kRefused);
  ASSERT_EQ(set_cell_value(t, 0, kColX, w(u"-1.25"), parts), EditOutcome::kDone);
  EXPECT_EQ(t.x.data[0], -1.25);
}

TEST(ElectrodeTableEdits, RototranslationTurnsAboutTheOriginAndKeepsSurfaceElectrodesOnTheSurface) {
  ElectrodeTable t;
  fill_two_groups(t);
  t.z.data[2] = -3;  // buried below its terrain
  t.borehole.data[3] = 1;
  EditedParts parts;
  // The turn comes before the shift: (2,0) turned by 90 degrees is (0,2), and adding (10,0) gives
  // (10,2). Shifting first would give (0,12).
  ASSERT_EQ(rototranslate_rows(t, rows_of({1, 2, 3}), 90, 10, 0, 5, parts), EditOutcome::kDone);
  EXPECT_NEAR(t.x.data[1], 10, 1e-12);
  EXPECT_NEAR(t.y.data[1], 2, 1e-12);
  EXPECT_EQ(t.z.data[1], 5);
  // The terrain elevation follows z only for an electrode that lay on the surface before the edit
  // and is not in a borehole. The others are moved relative to a terrain that stays where it was.
  EXPECT_EQ(t.terrain_elevation.data[1], 5);  // was on the surface
  EXPECT_EQ(t.terrain_elevation.data[2], 0);  // off the surface
  EXPECT_EQ(t.terrain_elevation.data[3], 0);  // borehole
  EXPECT_EQ(t.x.data[0], 0);                  // not selected
}

TEST(ElectrodeTableEdits, RowMapSortsStablyAndReverses) {
  ElectrodeTable t;
  fill_two_groups(t);
  TableSort sort;
  Int64Array map, inverse;
  click_sort_column(sort, kColX);
  ASSERT_TRUE(build_row_map(t, sort, map, inverse));
  // map[r] is the table row displayed at row r. By x the groups interleave: row 0 has x = 0, row 4
  // has x = 1, row 1 has x = 2 and so on.
  EXPECT_EQ(std::vector<int64_t>(map.data, map.data + 7), (std::vector<int64_t>{0, 4, 1, 5, 2, 6, 3}));
  click_sort_column(sort, kColGroup);
  ASSERT_TRUE(build_row_map(t, sort, map, inverse));
  EXPECT_EQ(std::vector<int64_t>(map.data, map.data + 7), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6}));
  click_sort_column(sort, kColGroup);
  EXPECT_TRUE(sort.descending);
  ASSERT_TRUE(build_row_map(t, sort, map, inverse));
  // A second click on the same column reverses the whole map, including the order inside each
  // group. A stable descending sort of the table by group alone would give 4 5 6 0 1 2 3 instead.
  EXPECT_EQ(std::vector<int64_t>(map.data, map.data + 7), (std::vector<int64_t>{6, 5, 4, 3, 2, 1, 0}));
  // Every refresh sorts again: the same sort gives the same rows.
  ASSERT_TRUE(build_row_map(t, sort, map, inverse));
  EXPECT_EQ(std::vector<int64_t>(map.data, map.data + 7), (std::vector<int64_t>{6, 5, 4, 3, 2, 1, 0}));
  // The inverse answers the opposite question, at which displayed row a table row appears, so
  // going through both must lead back to r.
  for (int64_t r = 0; r < 7; ++r) EXPECT_EQ(inverse.data[map.data[r]], r);

  // Freezing the displayed order makes it the table's.
  QuadrupoleTable q;
  fill_fixture_quadrupoles(q);
  const std::vector<std::string> before = endpoints(t, q);
  EditedParts parts;
  ASSERT_EQ(freeze_row_order(t, q, std::move(map), parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "B:2 B:1 B:0 A:3 A:2 A:1 A:0 ");
  EXPECT_EQ(endpoints(t, q), before);
  // Row 0 appears twice and row 6 is missing. Such a list is no permutation: applying it would
  // double one electrode and lose another.
  EXPECT_EQ(freeze_row_order(t, q, rows_of({0, 0, 1, 2, 3, 4, 5}), parts), EditOutcome::kRefused);
}

TEST(ElectrodeTableEdits, AutomaticSortOrdersEachGroupAlongItsProfile) {
  ElectrodeTable t;
  QuadrupoleTable q;
  fill_two_groups(t);
  fill_fixture_quadrupoles(q);
  // Shuffle group A's positions so that table order is not profile order.
  EditedParts shuffled;
  // The rows now alternate between A and B with x = 4, 1, 0, 3, 6, 5, 2, so the sort has to gather
  // the groups as well as order them.
  ASSERT_EQ(freeze_row_order(t, q, rows_of({2, 4, 0, 5, 3, 6, 1}), shuffled), EditOutcome::kDone);
  const std::vector<std::string> before = endpoints(t, q);
  EditedParts parts;
  ASSERT_EQ(automatic_sort(t, q, parts), EditOutcome::kDone);
  const std::vector<double> x = xs(t);
  // Group A along x (either way), then group B along x.
  const bool a_up = x[0] < x[3];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(x[i] < x[i + 1], a_up) << i;
  // Row 4 is the first of B, which means that A's four electrodes take up rows 0 to 3.
  EXPECT_EQ(t.cable_index.data[4], 1);
  EXPECT_EQ(endpoints(t, q), before);
}

TEST(ElectrodeTableEdits, ColumnsHiddenAtOpeningAreTheConstantTxRxBorAndRoll) {
  ElectrodeTable t;
  DynArray<uint8_t> shown = initial_column_visibility(t);
  // An empty table hides nothing, since there are no values that could show a column to be
  // constant.
  for (int c = 0; c < kElectrodeColumnCount; ++c) EXPECT_EQ(shown.data[c], 1) << c;
  fill_two_groups(t);
  // One differing value is enough to keep RX in view, while TX, BOR and Roll stay constant and are
  // hidden.
  t.rx.data[3] = 0;
  shown = initial_column_visibility(t);
  const uint8_t expected[kElectrodeColumnCount] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0};
  for (int c = 0; c < kElectrodeColumnCount; ++c) EXPECT_EQ(shown.data[c], expected[c]) << c;
  // Ids are stored from 0 and displayed from 1, so stored id 1 reads "2". Coordinates are cut to
  // three decimals, flags are written as words, and the group is shown by name.
  EXPECT_EQ(electrode_cell_text(t, 1, kColId).view(), u"2");
  t.x.data[1] = 2.12349;
  EXPECT_EQ(electrode_cell_text(t, 1, kColX).view(), u"2.123");
  EXPECT_EQ(electrode_cell_text(t, 3, kColRx).view(), u"false");
  EXPECT_EQ(electrode_cell_text(t, 4, kColGroup).view(), u"B");
}

TEST(ElectrodeTableEdits, ContextMenuEntriesFollowTheSelection) {
  ElectrodeTable t;
  QuadrupoleTable q;
  fill_two_groups(t);
  fill_fixture_quadrupoles(q);
  struct Case {
    const char* what;
    TableSelection s;
    bool picked;
    bool append, del, update_pick, append_pick, set_to, roto;
  };
  // Appending needs exactly one row. "Set to ..." needs adjacent rows and a single column other
  // than the id. Updating from the picker needs a picked point too. Deleting and rototranslation
  // work for any rows, also rows apart.
  const Case cases[] = {
      {"nothing selected", {0, 0, -1, false, false}, true, false, false, false, false, false, false},
      {"one cell of X, picked point", {1, 1, kColX, true, true}, true, true, true, true, false, true, true},
      {"two rows of Z", {2, 1, kColZ, true, true}, false, false, true, false, false, true, true},
      {"rows apart", {2, 1, kColZ, false, true}, false, false, true, false, false, false, true},
      {"the id column", {1, 1, kColId, true, true}, false, true, true, false, false, false, true},
      {"two columns", {1, 2, -1, true, true}, false, true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TableMenu m = electrode_table_menu(t, q, c.s, c.picked);
    EXPECT_EQ(m.append_row, c.append);
    EXPECT_EQ(m.delete_rows, c.del);
    EXPECT_EQ(m.update_from_picker, c.update_pick);
    EXPECT_EQ(m.append_from_picker, c.append_pick);  // the fixture repeats ids
    EXPECT_EQ(m.set_to, c.set_to);
    EXPECT_EQ(m.rototranslation, c.roto);
    EXPECT_FALSE(m.skip_measurements);
  }
  // One skipped electrode anywhere in the table is enough to offer the entry; the selection passed
  // here is empty.
  t.skip.data[0] = 1;
  EXPECT_TRUE(electrode_table_menu(t, q, {}, false).skip_measurements);
  QuadrupoleTable single;
  // The same selection and pick as in the second case, but with no measurements there are no
  // repeated ids, so appending from the picker is offered.
  EXPECT_TRUE(electrode_table_menu(t, single, {1, 1, kColX, true, true}, true).append_from_picker);
  ElectrodeTable empty;
  // An empty table offers the append without a selection, because there is no row one could
  // select.
  EXPECT_TRUE(electrode_table_menu(empty, single, {}, false).append_row);
}

// The result is an index among the drawn points. With remote electrodes hidden, rows 0 and 2 are
// not drawn, so row 5 is point 3. Row 2 has no point of its own and gives -1.
TEST(ElectrodeTableEdits, HighlightSkipsHiddenRemoteElectrodes) {
  ElectrodeTable t;
  fill_two_groups(t);
  t.remote.data[0] = 1;
  t.remote.data[2] = 1;
  EXPECT_EQ(highlight_point_index(t, 5, true), 5);
  EXPECT_EQ(highlight_point_index(t, 5, false), 3);
  EXPECT_EQ(highlight_point_index(t, 2, false), -1);
}

TEST(ElectrodeEditSession, AFailedEditLeavesTheProjectAsItWasAndADoneEditStampsInOrder) {
  ErtProjectData project;
  fill_fixture_project(project);
  const uint32_t e0 = project.electrode_stamp, q0 = project.quadrupole_stamp;
  const std::string ids = group_ids(project.electrodes);
  // The edit changes the copy, then refuses: nothing of it reaches the project.
  EXPECT_EQ(edit_project_tables(project,
                                [](ElectrodeEditCopy& copy, EditedParts& parts) {
                                  // The append itself succeeds on the copy; it is the outcome
                                  // returned afterwards that decides whether the copy replaces the
                                  // project's tables.
                                  append_electrode_row(copy.electrodes, copy.quadrupoles, 0, parts);
                                  return EditOutcome::kRefused;
                                }),
            EditOutcome::kRefused);
  EXPECT_EQ(group_ids(project.electrodes), ids);
  EXPECT_EQ(project.electrode_stamp, e0);
  EXPECT_EQ(project.quadrupole_stamp, q0);

  ASSERT_EQ(edit_project_tables(project,
                                [](ElectrodeEditCopy& copy, EditedParts& parts) {
                                  return append_electrode_row(copy.electrodes, copy.quadrupoles, 0, parts);
                                }),
            EditOutcome::kDone);
  EXPECT_EQ(project.electrodes.count, 8u);
  EXPECT_GT(project.electrode_stamp, e0);
  // The electrode stamp is taken first and the quadrupole stamp after it, so the measurements
  // count as newer than the electrodes they refer to.
  EXPECT_GT(project.quadrupole_stamp, project.electrode_stamp);
}

}  // namespace

}  // namespace electrode_table_edits_test
