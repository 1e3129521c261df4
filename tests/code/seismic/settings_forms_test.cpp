// The settings forms without the toolkit: the field tables and their
// conversions, the mesh grid and the takeover rule of a form's reading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "code/seismic/settings_forms.h"
#include "core/change_stamp.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace settings_forms_test {

namespace {

using seismic_test::narrow;
using seismic_test::W;

TEST(SettingsForms, FieldTablesNameEachMemberOnceAndRoundTrip) {
  SeismicSettings defaults;
  // One set for all four tables, so a label used in two different forms fails just like one
  // repeated within a form.
  std::set<std::string> labels;
  for (auto fields : {forward_form_fields(), inverse_form_fields(), private_form_fields(), mesh_form_checks()}) {
    for (const FormField& f : fields) {
      EXPECT_TRUE(labels.insert(narrow(wstring_from_utf16(f.label))).second) << narrow(wstring_from_utf16(f.label));
      // Fresh settings for each field, so the value read first is the member's default and no
      // earlier write can mask a field bound to the wrong member.
      SeismicSettings s;
      const double shown = read_form_field(s, f);
      // The new value has to differ from the default and still fit the member: a flag flips
      // between 0 and 1, and a number grows by 3, which a whole-number member holds without
      // truncation.
      const double other = f.kind == FormFieldKind::kFlag ? 1.0 - shown : shown + 3.0;
      ASSERT_TRUE(write_form_field(s, f, other));
      EXPECT_EQ(read_form_field(s, f), other);
    }
  }
  // The sizes are fixed here because the loop above would pass just as well with a field missing.
  // Adding or removing a field means changing these counts.
  EXPECT_EQ(forward_form_fields().size(), 7u);
  EXPECT_EQ(inverse_form_fields().size(), 11u);
  EXPECT_EQ(private_form_fields().size(), 16u);
  // Labels are compared letter for letter, so rewording one in the tables fails here.
  EXPECT_TRUE(labels.count("fl_ips") == 1 && labels.count("Addictional Gaussing Nodes") == 1 &&
              labels.count("Smoot factor (m)") == 1);
  EXPECT_EQ(read_form_field(defaults, private_form_fields()[15]), 200);
}

TEST(SettingsForms, WholeNumbersTruncateAndRefuseWhatTheMemberCannotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    bool unsigned_ok;
    uint64_t unsigned_value;
    bool signed_ok;
    int64_t signed_value;
  };
  // Truncation toward zero comes before the range check: -0.5 becomes 0 and fits the unsigned
  // member, while -2.7 becomes -2 and fits the signed one alone. Infinity, NaN and 1e20, which is
  // beyond both 64-bit ranges, are refused, and a refused write leaves the defaults 10 and 1 in
  // place.
  const Case cases[] = {{2.7, true, 2, true, 2},        {-2.7, false, 10, true, -2},   {-0.5, true, 0, true, 0},
                        {inf, false, 10, false, 1},     {std::nan(""), false, 10, false, 1},
                        {1e20, false, 10, false, 1},    {0, true, 0, true, 0}};
  const FormField& iterations = inverse_form_fields()[0];  // "Max Num Iterations", unsigned, default 10
  const FormField& m_tx = private_form_fields()[7];        // "M_tX", signed, default 1
  // The fields are picked by position. If the table is reordered, this stops the test before it
  // checks some other member.
  ASSERT_EQ(narrow(wstring_from_utf16(m_tx.label)), "M_tX");
  for (const Case& c : cases) {
    SeismicSettings s;
    EXPECT_EQ(write_form_field(s, iterations, c.value), c.unsigned_ok) << c.value;
    EXPECT_EQ(s.max_num_iterations, c.unsigned_value) << c.value;
    EXPECT_EQ(write_form_field(s, m_tx, c.value), c.signed_ok) << c.value;
    EXPECT_EQ(s.M_tX, c.signed_value) << c.value;
  }
}

TEST(SettingsForms, ArrivalTimeFieldsRaiseTheirKeysSetFlagOnlyWhenWritten) {
  struct Case {
    size_t field;
    double value;
    bool written;
  };
  // The six keys in form order; a negative whole number is refused.
  const Case cases[] = {{0, 1, true}, {1, 0, true}, {2, 1, true}, {3, 12.7, true}, {4, -3, false}, {5, 2.5, true}};
  const std::span<const FormField> fields = arrival_time_form_fields();
  ASSERT_EQ(fields.size(), 6u);
  // The flag records that the key was written, not that its value is nonzero: field 1 is written
  // with 0 and still raises its flag. The refused -3 leaves the flag down.
  for (const Case& c : cases) {
    SeismicSettings s;
    EXPECT_EQ(write_form_field(s, fields[c.field], c.value), c.written) << c.field;
    bool* flag = arrival_time_set_flag(s.atinv_set, fields[c.field].label);
    ASSERT_NE(flag, nullptr) << c.field;
    EXPECT_EQ(*flag, c.written) << c.field;
    // No other key is set by it.
    int raised = 0;
    // Counting the raised flags over all six keys catches a write that raises a neighbour's flag
    // along with its own.
    for (const FormField& f : fields) raised += *arrival_time_set_flag(s.atinv_set, f.label) ? 1 : 0;
    EXPECT_EQ(raised, c.written ? 1 : 0) << c.field;
  }
  SeismicSettings s;
  // A successful write to a field of another form must raise none of the six flags.
  ASSERT_TRUE(write_form_field(s, inverse_form_fields()[0], 3));
  for (const FormField& f : fields) EXPECT_FALSE(*arrival_time_set_flag(s.atinv_set, f.label));
  // A name that is not one of the six keys gives null, so a caller has to test the pointer before
  // using it.
  EXPECT_EQ(arrival_time_set_flag(s.atinv_set, u"max_num_iterations"), nullptr);
}

TEST(SettingsForms, SliderConversions) {
  struct Case {
    double slider;
    uint64_t layers;
  };
  // Rounds to the nearest whole number, halves upward, and clamps to 0..5: 2.5 gives 3, 2.49 gives
  // 2, 7 gives 5 and -1 gives 0.
  const Case cases[] = {{0, 0}, {2.5, 3}, {2.49, 2}, {5, 5}, {7, 5}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(absorbing_layers_from_slider(c.slider), c.layers) << c.slider;
  // The slider starts at the first element of the list; an empty list gives the lower bound.
  EXPECT_EQ(background_slider_start(make_array<double>({105, 300})), 105);
  EXPECT_EQ(background_slider_start(DoubleArray()), kBackgroundMin);
}

TEST(SettingsForms, MeshGridShowsFirstElementsAndEditsReplaceWholeLists) {
  SeismicSettings s;
  s.dim_grid_x = make_array<double>({0.25, 0.5, 1});
  // Emptied so that cell (1, 2) has no first element to show; its text then has to be empty.
  s.foreground_y_max.release();
  EXPECT_EQ(narrow(mesh_grid_cell_text(s, 0, 1)), "0.25");
  EXPECT_EQ(narrow(mesh_grid_cell_text(s, 1, 2)), "");
  EXPECT_EQ(narrow(mesh_grid_cell_text(s, 2, 0)), "-5");
  EXPECT_FALSE(edit_mesh_grid_cell(s, 0, 1, W("abc")));
  // Refused text must leave the list as it was, with all three elements.
  EXPECT_EQ(s.dim_grid_x.count, 3u);
  EXPECT_TRUE(edit_mesh_grid_cell(s, 0, 1, W("2")));
  // An accepted edit does not replace just the element shown: 0.25, 0.5, 1 becomes the single
  // value 2.
  ASSERT_EQ(s.dim_grid_x.count, 1u);
  EXPECT_EQ(s.dim_grid_x.data[0], 2);
  // The whole text has to be a number. Taking the readable part would have stored -7.5 here, so
  // the next line checks that -5 is still there.
  EXPECT_FALSE(edit_mesh_grid_cell(s, 2, 0, W("-7.5x")));
  EXPECT_EQ(s.foreground_z_min, -5);
  // A decimal comma is accepted like a point.
  EXPECT_TRUE(edit_mesh_grid_cell(s, 2, 0, W("-7,5")));
  EXPECT_EQ(s.foreground_z_min, -7.5);
  // The text is a valid number, so the refusal comes from the row, which is beyond the grid's
  // editable ones.
  EXPECT_FALSE(edit_mesh_grid_cell(s, 3, 0, W("1")));
}

TEST(SettingsForms, ReadingTakesOverNewerSettingsAndSeesOnlyLaterEdits) {
  FormReading reading;
  uint32_t root_stamp = 0;
  take_change_stamp(root_stamp);
  EXPECT_TRUE(reading.stale(root_stamp));  // never read
  uint32_t before = 0;
  take_change_stamp(before);               // a widget set while reading
  reading.mark_read(root_stamp);
  EXPECT_FALSE(reading.stale(root_stamp));
  // The stamp in before was taken ahead of mark_read, so values the form itself puts into its
  // widgets while reading do not count as a user's edits.
  EXPECT_FALSE(reading.changed_since(before));
  uint32_t edited = 0;
  take_change_stamp(edited);
  EXPECT_TRUE(reading.changed_since(edited));
  take_change_stamp(root_stamp);           // the root's settings replaced
  EXPECT_TRUE(reading.stale(root_stamp));
}

}  // namespace

}  // namespace settings_forms_test
