// The group editor's logic: name rules, the working-group list and the
// neighbour after a deletion, move, clone, flip, rotate, scale and delete of
// groups, the linear-group box and generation, and the append bookkeeping.
#include "code/ert/electrode_group_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/code/ert/electrode_edit_fixture.h"

namespace electrode_group_edits_test {

namespace {

// Checks the group edits on small tables held in memory, with no window involved. A typical test
// fills the two-group table, runs one edit and compares columns, names and outcome with numbers
// worked out by hand. Where measurements matter, their endpoints are written as positions before
// the edit and compared again after it, so a wrongly renumbered electrode index shows up. The line
// box tests instead pass a LineState and LineFields from call to call, because what the box
// derives depends on what was typed before.
WString w(const char16_t* s) { return wstring_from_utf16(s); }

// Replaces the name list but leaves cable_index alone, so the electrodes stay in groups 0 and 1
// under new names. The caller has to pass as many names as the table has groups, or some
// electrodes would point past the list.
void set_names(ElectrodeTable& t, std::initializer_list<const char16_t*> names) {
  t.cable_names.clear();
  for (const char16_t* n : names) t.cable_names.push_back_copy(w(n));
}

// Cloning one group uses the typed text as the new name, while cloning all puts it in front of
// each existing name. That is why "1" is taken for a single clone but fine for all: it gives "11"
// and "1B1", and neither exists.
TEST(ElectrodeGroupEdits, NewAndCloneNamesFollowTheNameRules) {
  ElectrodeTable t;
  fill_two_groups(t);
  set_names(t, {u"1", u"B1"});
  struct Case {
    const char16_t* text;
    GroupNameCheck new_name, clone_one, clone_all;
  };
  const Case cases[] = {
      {u"", GroupNameCheck::kEmpty, GroupNameCheck::kEmpty, GroupNameCheck::kEmpty},
      {u"a b", GroupNameCheck::kInvalidCharacter, GroupNameCheck::kInvalidCharacter,
       GroupNameCheck::kInvalidCharacter},
      {u"a\tb", GroupNameCheck::kInvalidCharacter, GroupNameCheck::kInvalidCharacter,
       GroupNameCheck::kInvalidCharacter},
      {u"1", GroupNameCheck::kNotAvailable, GroupNameCheck::kNotAvailable, GroupNameCheck::kOk},
      // "B" + "1" would be the name of the other group.
      {u"B", GroupNameCheck::kOk, GroupNameCheck::kOk, GroupNameCheck::kNotAvailable},
      {u"C", GroupNameCheck::kOk, GroupNameCheck::kOk, GroupNameCheck::kOk},
  };
  for (const Case& c : cases) {
    // The distance from the start of the array is the case number, which identifies a failure
    // without printing the char16_t text.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(check_new_group_name(t, w(c.text)), c.new_name);
    EXPECT_EQ(check_clone_name(t, w(c.text), false), c.clone_one);
    EXPECT_EQ(check_clone_name(t, w(c.text), true), c.clone_all);
  }
  // "1" is in use and "2" is not; the digit inside "B1" does not count as a number in use.
  EXPECT_EQ(next_free_cable_number(t).view(), u"2");
}

// The group before the deleted one is selected, except that deleting the first group selects the
// one after it. With a single group left, position 1 has no successor and the choice falls back to
// "All" at position 0.
TEST(ElectrodeGroupEdits, DeletionSelectsTheNeighbourGroup) {
  struct Case {
    std::initializer_list<const char16_t*> items;
    uint64_t position;
    const char16_t* next;
  };
  const Case cases[] = {
      {{u"All", u"1", u"2", u"3"}, 1, u"2"},
      {{u"All", u"1", u"2", u"3"}, 3, u"2"},
      {{u"All", u"1", u"2", u"3"}, 2, u"1"},
      {{u"All", u"1"}, 1, u"All"},
  };
  for (const Case& c : cases) {
    WStringArray items;
    for (const char16_t* s : c.items) items.push_back_copy(w(s));
    EXPECT_EQ(neighbour_after_deletion(items, c.position).view(), std::u16string_view(c.next)) << c.position;
  }
  ElectrodeTable t;
  fill_two_groups(t);
  // The list is the "All" entry followed by the groups in table order, so group g stands at
  // position g + 1: "B" is group 1 at position 2.
  const WStringArray items = working_group_items(t, w(u"All"));
  ASSERT_EQ(items.count, 3u);
  EXPECT_EQ(item_index(items, w(u"B")), 2u);
  // An unknown name gives position 0, the entry for all groups, and not an error value.
  EXPECT_EQ(item_index(items, w(u"gone")), 0u);
  EXPECT_EQ(resolve_working_group(t, 0, w(u"All")), kAllGroups);
  EXPECT_EQ(resolve_working_group(t, 2, w(u"B")), 1);
  // Position 2 exists, but the name there is not "gone". The name has to match as well, so a stale
  // selection does not silently land on another group.
  EXPECT_EQ(resolve_working_group(t, 2, w(u"gone")), kNoGroup);
  // An unresolved group makes every operation a no-op.
  QuadrupoleTable q;
  EditedParts parts;
  EXPECT_EQ(move_group(t, kNoGroup, 1, 0, 0, parts), EditOutcome::kNothing);
  EXPECT_EQ(delete_group(t, q, kNoGroup, parts), EditOutcome::kNothing);
  EXPECT_EQ(flip_groups(t, q, kNoGroup, parts), EditOutcome::kNothing);
  EXPECT_EQ(t.count, 7u);
}

// The move is 1, 2, 3 along x, y, z. Electrodes 0 and 3 lie on the surface, so z and terrain both
// rise from 0 to 3. Electrode 1 goes from z = -2 to 1 and borehole electrode 2 from 0 to 3, and
// both keep terrain 0.
TEST(ElectrodeGroupEdits, MoveKeepsTheTerrainOfElectrodesOffTheSurface) {
  ElectrodeTable t;
  fill_two_groups(t);
  t.z.data[1] = -2;       // below its terrain
  t.borehole.data[2] = 1;  // borehole on the surface
  EditedParts parts;
  ASSERT_EQ(move_group(t, 0, 1, 2, 3, parts), EditOutcome::kDone);
  const double expected_terrain[] = {3, 0, 0, 3, 0, 0, 0};
  const double expected_z[] = {3, 1, 3, 3, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(t.terrain_elevation.data[i], expected_terrain[i]) << i;
    EXPECT_EQ(t.z.data[i], expected_z[i]) << i;
  }
  EXPECT_EQ(t.x.data[0], 1);
  EXPECT_EQ(t.y.data[3], 2);
  EXPECT_EQ(t.x.data[4], 1);  // group B stays
}

TEST(ElectrodeGroupEdits, CloneAppendsCopiesWithIdsFromZero) {
  ElectrodeTable t;
  fill_two_groups(t);
  // Shifted ids make the two possible results differ: a clone that copied ids would show 5, 6, 7
  // where 0, 1, 2 is expected.
  for (int i = 4; i < 7; ++i) t.electrode_id.data[i] += 5;  // B: ids 5, 6, 7
  EditedParts parts;
  ASSERT_EQ(clone_groups(t, 1, w(u"C"), parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "A:0 A:1 A:2 A:3 B:5 B:6 B:7 C:0 C:1 C:2 ");
  EXPECT_EQ(t.x.data[9], 5);
  EXPECT_EQ(t.y.data[9], 10);
  // With all groups selected, the text becomes a prefix: A, B and C gain XA, XB and XC. The group
  // C cloned just before is included, so 10 electrodes become 20.
  ASSERT_EQ(clone_groups(t, kAllGroups, w(u"X"), parts), EditOutcome::kDone);
  EXPECT_EQ(t.cable_names.count, 6u);
  EXPECT_EQ(t.cable_names.data[5].view(), u"XC");
  EXPECT_EQ(t.count, 20u);
  // Group B exists already, so the clone is refused before anything is appended.
  EXPECT_EQ(clone_groups(t, 0, w(u"B"), parts), EditOutcome::kRefused);
  EXPECT_EQ(t.count, 20u);
}

// The ids keep running upwards in table order while the positions are reversed, so the electrode
// at x = 0 moves from row 0 to row 3. The measurements have to be renumbered with it: the first
// row changes from 0, 1, 2, 3 to 3, 2, 1, 0 and still names the same places.
TEST(ElectrodeGroupEdits, FlipReversesIdsAlongTheSamePositions) {
  ElectrodeTable t;
  QuadrupoleTable q;
  fill_two_groups(t);
  fill_fixture_quadrupoles(q);
  const std::vector<std::string> before = endpoints(t, q);
  EditedParts parts;
  ASSERT_EQ(flip_groups(t, q, 0, parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "A:0 A:1 A:2 A:3 B:0 B:1 B:2 ");
  EXPECT_EQ(xs(t), (std::vector<double>{6, 4, 2, 0, 1, 3, 5}));
  EXPECT_EQ(endpoints(t, q), before);
  // Flips each group within itself: A returns to 0, 2, 4, 6 and B becomes 5, 3, 1. No electrode
  // crosses from one group to the other.
  ASSERT_EQ(flip_groups(t, q, kAllGroups, parts), EditOutcome::kDone);
  EXPECT_EQ(xs(t), (std::vector<double>{0, 2, 4, 6, 5, 3, 1}));
  EXPECT_EQ(endpoints(t, q), before);

  // An electrode outside every group: nothing changes, ids included.
  t.cable_index.data[2] = 9;
  const std::vector<double> x = xs(t);
  const std::vector<int64_t> ids(t.electrode_id.data, t.electrode_id.data + t.count);
  // The stray electrode came from A, yet flipping B is refused too: one bad group index anywhere
  // in the table stops the edit.
  EXPECT_EQ(flip_groups(t, q, 1, parts), EditOutcome::kRefused);
  EXPECT_EQ(xs(t), x);
  EXPECT_EQ(std::vector<int64_t>(t.electrode_id.data, t.electrode_id.data + t.count), ids);
}

// Angles are in degrees and turn counterclockwise, so (2, 0) goes to (0, 2) at 90. Scaling
// multiplies the distance to the centre: 10 + 2 * (2 - 10) = -6 and 10 + 2 * (0 - 10) = -10.
TEST(ElectrodeGroupEdits, RotateAndScaleAboutACentre) {
  struct Case {
    const char* what;
    bool rotate;
    double amount, cx, cy;
    double x, y;  // electrode A:1, from (2, 0)
  };
  const Case cases[] = {
      {"rotate 90 about the origin", true, 90, 0, 0, 0, 2},
      {"rotate 180 about (3, 0)", true, 180, 3, 0, 4, 0},
      {"scale 2 about (10, 10)", false, 2, 10, 10, -6, -10},
      {"scale 0.5 about the origin", false, 0.5, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElectrodeTable t;
    fill_two_groups(t);
    // A height that differs from the terrain shows that both are left alone and that neither is
    // copied into the other.
    t.z.data[1] = 7;
    EditedParts parts;
    const EditOutcome outcome = c.rotate ? rotate_group(t, 0, c.amount, c.cx, c.cy, parts)
                                         : scale_group(t, 0, c.amount, c.cx, c.cy, parts);
    ASSERT_EQ(outcome, EditOutcome::kDone);
    EXPECT_NEAR(t.x.data[1], c.x, 1e-9);
    EXPECT_NEAR(t.y.data[1], c.y, 1e-9);
    EXPECT_EQ(t.z.data[1], 7);
    EXPECT_EQ(t.terrain_elevation.data[1], 0);
    EXPECT_EQ(t.x.data[4], 1);  // group B untouched
  }
  ElectrodeTable t;
  fill_two_groups(t);
  t.x.data[0] = 1.234567;
  double x = 0, y = 0;
  group_centre(t, group_mask(t, 0), x, y);
  // The mean is 13.234567 / 4 = 3.30864..., which four significant digits turn into 3.309.
  EXPECT_EQ(x, round_to_significant_digits((1.234567 + 2 + 4 + 6) / 4, 4));
  EXPECT_DOUBLE_EQ(x, 3.309);
  group_centre(t, group_mask(t, 1), x, y);
  EXPECT_EQ(y, 10);
}

TEST(ElectrodeGroupEdits, DeletingAllGroupsEmptiesTheTables) {
  ElectrodeTable t;
  QuadrupoleTable q;
  fill_two_groups(t);
  fill_fixture_quadrupoles(q);
  EditedParts parts;
  // Measurements are removed by id, not by row. The first row uses only electrodes 0 to 3 of group
  // A, but it shares id 1 with a row on electrodes 4 and 5, so it goes as well.
  ASSERT_EQ(delete_group(t, q, 1, parts), EditOutcome::kDone);
  EXPECT_EQ(group_ids(t), "A:0 A:1 A:2 A:3 ");
  EXPECT_EQ(t.cable_names.count, 1u);
  EXPECT_EQ(q.count, 0u);  // every id had a row using an electrode of B
  ASSERT_EQ(delete_group(t, q, kAllGroups, parts), EditOutcome::kDone);
  EXPECT_EQ(t.count, 0u);
  EXPECT_EQ(t.cable_names.count, 0u);
  EXPECT_EQ(q.count, 0u);
}

// One step of the line box: the fields typed, then what the box shows.
struct LineStep {
  const char* what;
  // Plays the user's typing. It changes only the fields, so refresh_line_box has to work out from
  // the remembered state which one is new.
  void (*type)(LineFields&);
  bool valid;
  // True while count and spacing determine the end point, false while the end point determines the
  // spacing.
  bool direction_mode;
  double count, spacing, end_x, end_y, end_z;
  const char* count_bg;
  const char* spacing_bg;
  const char* coords_bg;
};

// With n electrodes there are n - 1 gaps. In direction mode the end is start + (n - 1) * spacing,
// so 24 at spacing 1 end at 23. In end-point mode the spacing is the length over the gaps: 46 / 23
// = 2. A count of 1 has no gap to divide by, so the spacing stays.
TEST(ElectrodeGroupEdits, LineBoxDerivesTheDependentField) {
  const LineStep steps[] = {
      {"defaults", [](LineFields&) {}, true, true, 24, 1, 23, 0, 0, kValidBackground, kValidBackground,
       kValidBackground},
      {"end typed", [](LineFields& f) { f.end[0] = 46; }, true, false, 24, 2, 46, 0, 0, kValidBackground,
       kValidBackground, kValidBackground},
      {"spacing typed", [](LineFields& f) { f.spacing = 1; }, true, true, 24, 1, 23, 0, 0, kValidBackground,
       kValidBackground, kValidBackground},
      {"count in direction mode", [](LineFields& f) { f.count = 12; }, true, true, 12, 1, 11, 0, 0,
       kValidBackground, kValidBackground, kValidBackground},
      {"end back on the start", [](LineFields& f) { f.end[0] = 0; }, false, true, 12, 1, 0, 0, 0, kValidBackground,
       kValidBackground, kInvalidBackground},
      {"end away again", [](LineFields& f) { f.end[0] = 22; }, true, false, 12, 2, 22, 0, 0, kValidBackground,
       kValidBackground, kValidBackground},
      {"count in end-point mode", [](LineFields& f) { f.count = 23; }, true, false, 23, 1, 22, 0, 0,
       kValidBackground, kValidBackground, kValidBackground},
      {"count 1 in end-point mode keeps the spacing", [](LineFields& f) { f.count = 1; }, true, false, 1, 1, 22, 0,
       0, kValidBackground, kValidBackground, kValidBackground},
      {"count 3 in end-point mode", [](LineFields& f) { f.count = 3; }, true, false, 3, 11, 22, 0, 0,
       kValidBackground, kValidBackground, kValidBackground},
      {"start moved in end-point mode", [](LineFields& f) { f.start[0] = 2; }, true, false, 3, 10, 22, 0, 0,
       kValidBackground, kValidBackground, kValidBackground},
      {"count 0", [](LineFields& f) { f.count = 0; }, false, false, 0, 10, 22, 0, 0, kInvalidBackground,
       kValidBackground, kValidBackground},
      {"count above the limit",
       [](LineFields& f) { f.count = static_cast<double>(kMaxElectrodesPerEdit) + 1; }, false, false,
       static_cast<double>(kMaxElectrodesPerEdit) + 1, 10, 22, 0, 0, kInvalidBackground, kValidBackground, kValidBackground},
      {"spacing -1", [](LineFields& f) {
         // Brings the count back into range, so that the spacing is the only field marked invalid.
         f.count = 3;
         // The rejected -1 stays visible in its field but is not taken over: state.spacing is
         // still 10 after the loop.
         f.spacing = -1;
       },
       false, false, 3, -1, 22, 0, 0, kValidBackground, kInvalidBackground, kValidBackground},
  };
  // Both live across all steps, so each step starts from what the one before left. Moving or
  // removing a step changes the numbers expected further down.
  LineState state;
  LineFields fields;
  for (const LineStep& s : steps) {
    SCOPED_TRACE(s.what);
    s.type(fields);
    LineBox box;
    refresh_line_box(state, fields, false, false, box);
    EXPECT_EQ(box.valid, s.valid);
    EXPECT_EQ(box.insert_enabled, s.valid);
    EXPECT_EQ(state.direction_mode, s.direction_mode);
    // A count out of range is left as typed and only marked, not clamped to the limit.
    EXPECT_EQ(fields.count, s.count);
    EXPECT_DOUBLE_EQ(fields.spacing, s.spacing);
    EXPECT_DOUBLE_EQ(fields.end[0], s.end_x);
    EXPECT_STREQ(box.count_background, s.count_bg);
    EXPECT_STREQ(box.spacing_background, s.spacing_bg);
    EXPECT_STREQ(box.coords_background, s.coords_bg);
    // The text style follows the mode: the derived field, end or spacing, looks different from the
    // one the user typed.
    EXPECT_STREQ(box.end_text, s.direction_mode ? kDerivedText : kTypedText);
    EXPECT_STREQ(box.spacing_text, s.direction_mode ? kTypedText : kDerivedText);
  }
  // The spacing after "start moved": (22 - 2) / 2.
  EXPECT_DOUBLE_EQ(state.spacing, 10);
}

// Append mode switches off the radios and both buttons, even for a valid line. With all groups
// selected, inserting a new line still works, but there is no single group to update.
TEST(ElectrodeGroupEdits, LineBoxEnablingAndRadioFollowAppendAndTheWorkingGroup) {
  struct Case {
    bool append, all;
    bool radios, insert, update;
  };
  const Case cases[] = {
      {false, false, true, true, true},
      {false, true, true, true, false},
      {true, false, false, false, false},
  };
  for (const Case& c : cases) {
    LineState state;
    LineFields fields;
    LineBox box;
    refresh_line_box(state, fields, c.append, c.all, box);
    EXPECT_EQ(box.radios_enabled, c.radios);
    EXPECT_EQ(box.insert_enabled, c.insert);
    EXPECT_EQ(box.update_enabled, c.update);
    EXPECT_EQ(box.axis, LineAxis::kX);
  }
  LineState state;
  LineFields fields;
  // State and fields are given the same values, so that no field looks freshly typed when the axis
  // is set.
  state.start[0] = state.start[1] = 5;
  state.start[2] = 100;
  fields.start[0] = fields.start[1] = 5;
  fields.start[2] = 100;
  state.count = 10;
  fields.count = 10;
  state.spacing = fields.spacing = 2;
  set_line_axis(state, fields, LineAxis::kZ);
  EXPECT_EQ(fields.end[0], 5);
  // The Z axis runs downwards from the start: 100 - 9 * 2 = 82.
  EXPECT_EQ(fields.end[2], 82);
  LineBox box;
  refresh_line_box(state, fields, false, true, box);
  EXPECT_TRUE(box.valid);
  // Refreshing reads the axis back from the line: x and y are equal at both ends, which leaves Z.
  EXPECT_EQ(box.axis, LineAxis::kZ);
}

// Group A has four electrodes from x = 0 to 6, which gives the spacing 6 / 3 = 2. The refresh
// afterwards shows that the loaded state and fields agree and form a valid line along X.
TEST(ElectrodeGroupEdits, LoadingAGroupFillsTheLine) {
  ElectrodeTable t;
  fill_two_groups(t);
  LineState state;
  LineFields fields;
  LineBox shown;
  load_group_line(t, 0, state, fields, shown);
  EXPECT_EQ(state.count, 4u);
  EXPECT_EQ(state.spacing, 2);
  EXPECT_EQ(fields.end[0], 6);
  EXPECT_TRUE(shown.show_spacing && shown.show_start && shown.show_end);
  LineBox box;
  refresh_line_box(state, fields, false, false, box);
  EXPECT_TRUE(box.valid);
  EXPECT_EQ(box.axis, LineAxis::kX);
}

// Only a vertical line counts as a borehole, and its terrain is the height of its upper end: 100
// going down to 82, 2 going up from 0. On other lines the terrain follows each electrode's own z.
// Positions come from start, direction and spacing, so the slanted line stops at z = sqrt(0.5),
// one unit along, and not at its end point.
TEST(ElectrodeGroupEdits, GeneratedLinesAreSurfaceOrBoreholeLines) {
  struct Case {
    const char* what;
    uint64_t count;
    double spacing;
    double start[3], end[3];
    double last_z, terrain, borehole;
  };
  const Case cases[] = {
      {"defaults", 24, 1, {0, 0, 0}, {23, 0, 0}, 0, 0, 0},
      {"borehole down", 10, 2, {5, 5, 100}, {5, 5, 82}, 82, 100, 1},
      {"borehole up", 3, 1, {0, 0, 0}, {0, 0, 2}, 2, 2, 1},
      {"slanted", 2, 1, {0, 0, 0}, {1, 0, 1}, std::sqrt(0.5), std::sqrt(0.5), 0},
      {"a single electrode", 1, 1, {4, 0, 0}, {9, 0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElectrodeTable t;
    fill_two_groups(t);
    LineState state;
    state.count = c.count;
    state.spacing = c.spacing;
    for (int d = 0; d < 3; ++d) {
      state.start[d] = c.start[d];
      state.end[d] = c.end[d];
    }
    EditedParts parts;
    ASSERT_EQ(generate_linear_group(t, state, w(u"1"), parts), EditOutcome::kDone);
    // The seven fixture electrodes stay in front, so the new line begins at row 7 and its group
    // has index 2, after A and B.
    ASSERT_EQ(t.count, 7 + c.count);
    const uint64_t last = t.count - 1;
    EXPECT_NEAR(t.z.data[last], c.last_z, 1e-12);
    EXPECT_NEAR(t.terrain_elevation.data[last], c.terrain, 1e-12);
    EXPECT_EQ(t.borehole.data[last], c.borehole);
    EXPECT_EQ(t.x.data[7], c.start[0]);
    EXPECT_EQ(t.electrode_id.data[last], static_cast<int64_t>(c.count - 1));
    EXPECT_EQ(t.cable_names.data[2].view(), u"1");
    EXPECT_EQ(t.tx.data[last], 1);
  }
  ElectrodeTable t;
  LineState huge;
  // One above the limit is the smallest count that has to fail, and it gets an outcome of its own
  // instead of kRefused.
  huge.count = kMaxElectrodesPerEdit + 1;
  EditedParts parts;
  EXPECT_EQ(generate_linear_group(t, huge, w(u"1"), parts), EditOutcome::kTooMany);
  // The default line is valid, so the space in the name is the only reason to refuse. The empty
  // name list below shows that no group is left without electrodes.
  EXPECT_EQ(generate_linear_group(t, LineState(), w(u"a b"), parts), EditOutcome::kRefused);
  EXPECT_EQ(t.count, 0u);
  EXPECT_EQ(t.cable_names.count, 0u);
}

// The result is a table row, here row 3 for group A; a group that does not exist gives -1.
TEST(ElectrodeGroupEdits, TheMouseAppendGoesOnAfterTheGroupsLastElectrode) {
  ElectrodeTable t;
  fill_two_groups(t);
  EXPECT_EQ(last_electrode_of_group(t, 0), 3);
  EXPECT_EQ(last_electrode_of_group(t, 5), -1);
}

}  // namespace

}  // namespace electrode_group_edits_test
