// The settings forms without the toolkit: the anomaly table (load, store,
// cell edits, colours), the field tables and their conversions, the mesh
// grid and the takeover rule of a form's reading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "code/seismic/anomaly_form.h"
#include "code/seismic/settings_forms.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace settings_forms_test {

namespace {

using seismic_test::narrow;
using seismic_test::W;

void add_anomaly(Matrix& m, double mark, double x1, double x2, double y1, double y2, double z1, double z2,
                 double value) {
  DoubleArray row;
  for (double v : {mark, x1, x2, y1, y2, z1, z2, value}) row.push_back(v);
  ASSERT_TRUE(m.append_row(row));
}

std::string row_text(const Matrix& m, uint64_t r) {
  std::string out;
  for (uint64_t c = 0; c < m.cols; ++c) {
    if (c != 0) out.push_back(' ');
    out.append(narrow(format_double(m.at(r, c))));
  }
  return out;
}

TEST(AnomalyForm, LoadsEveryPropertyInOrderAndStoresBackWithoutMarks) {
  SeismicSettings s;
  add_anomaly(s.vs_anomaly, 1, 0, 10, 0, 5, -5, 0, 300);
  add_anomaly(s.vs_anomaly, 0, 1, 2, 3, 4, 5, 6, 7);
  add_anomaly(s.dens_anomaly, 1, 0, 1, 0, 1, -1, 0, 1800);
  Matrix table;
  ASSERT_TRUE(load_anomaly_table(s, table));
  ASSERT_EQ(table.rows, 3u);
  EXPECT_EQ(row_text(table, 0), "0 0 10 0 5 -5 0 300");
  EXPECT_EQ(row_text(table, 1), "0 1 2 3 4 5 6 7");
  EXPECT_EQ(row_text(table, 2), "2 0 1 0 1 -1 0 1800");
  EXPECT_EQ(narrow(anomaly_cell_text(table, 2, 0)), "Density");
  EXPECT_EQ(narrow(anomaly_cell_text(table, 3, 1)), "");  // the new row

  ASSERT_TRUE(store_anomaly_table(table, s));
  ASSERT_EQ(s.vs_anomaly.rows, 2u);
  EXPECT_EQ(row_text(s.vs_anomaly, 0), "0 0 10 0 5 -5 0 300");
  EXPECT_EQ(s.vp_anomaly.rows, 0u);
  ASSERT_EQ(s.dens_anomaly.rows, 1u);
  EXPECT_EQ(row_text(s.dens_anomaly, 0), "0 0 1 0 1 -1 0 1800");

  SeismicSettings none;
  ASSERT_TRUE(load_anomaly_table(none, table));
  EXPECT_EQ(table.rows, 0u);
  EXPECT_EQ(table.cols, 0u);
}

TEST(AnomalyForm, CellEditsChangeTypeValuesAndAddRows) {
  struct Case {
    const char* name;
    uint64_t row, column;
    const char* text;
    bool changed, appended;
    const char* first_row;  // row 0 after the edit
    uint64_t rows;
  };
  const Case cases[] = {
      {"type to density", 0, 0, "Density", true, false, "2 1 2 3 4 5 6 7", 1},
      {"unknown type kept", 0, 0, "density", false, false, "0 1 2 3 4 5 6 7", 1},
      {"number with text after it", 0, 7, "2abc", true, false, "0 1 2 3 4 5 6 2", 1},
      {"text that is no number", 0, 3, "abc", false, false, "0 1 2 3 4 5 6 7", 1},
      {"new row from X min", 1, 1, "5", true, true, "0 1 2 3 4 5 6 7", 2},
      {"new row even when the text fails", 1, 2, "x", true, true, "0 1 2 3 4 5 6 7", 2},
      {"beyond the new row", 2, 1, "5", false, false, "0 1 2 3 4 5 6 7", 1},
  };
  for (const Case& c : cases) {
    Matrix table;
    add_anomaly(table, 0, 1, 2, 3, 4, 5, 6, 7);
    bool appended = false;
    EXPECT_EQ(edit_anomaly_cell(table, c.row, c.column, W(c.text), appended), c.changed) << c.name;
    EXPECT_EQ(appended, c.appended) << c.name;
    EXPECT_EQ(row_text(table, 0), c.first_row) << c.name;
    EXPECT_EQ(table.rows, c.rows) << c.name;
  }
  // The row typed into the empty table: a Vs anomaly, X min 5, all else 0,
  // whose box and value cells are marked.
  Matrix table;
  bool appended = false;
  ASSERT_TRUE(edit_anomaly_cell(table, 0, 1, W("5"), appended));
  EXPECT_TRUE(appended);
  EXPECT_EQ(row_text(table, 0), "0 5 0 0 0 0 0 0");
  const bool expected_valid[8] = {true, false, false, false, false, false, false, false};
  for (uint64_t col = 0; col < 8; ++col) EXPECT_EQ(anomaly_cell_valid(table, 0, col), expected_valid[col]) << col;
  for (uint64_t col = 0; col < 8; ++col) EXPECT_TRUE(anomaly_cell_valid(table, 1, col)) << col;
}

TEST(AnomalyForm, ValidityNeedsAStrictBoxAndAPositiveValue) {
  struct Case {
    double x1, x2, value;
    bool x_valid, value_valid;
  };
  const Case cases[] = {{3, 3, 1, false, true}, {3, 4, 1, true, true}, {4, 3, 0, false, false},
                        {0, 1, -2, true, false}};
  for (const Case& c : cases) {
    Matrix table;
    add_anomaly(table, 1, c.x1, c.x2, 0, 1, 0, 1, c.value);
    EXPECT_EQ(anomaly_cell_valid(table, 0, 1), c.x_valid);
    EXPECT_EQ(anomaly_cell_valid(table, 0, 2), c.x_valid);
    EXPECT_TRUE(anomaly_cell_valid(table, 0, 3));
    EXPECT_EQ(anomaly_cell_valid(table, 0, 7), c.value_valid);
  }
}

TEST(SettingsForms, FieldTablesNameEachMemberOnceAndRoundTrip) {
  SeismicSettings defaults;
  std::set<std::string> labels;
  for (auto fields : {forward_form_fields(), inverse_form_fields(), private_form_fields(), mesh_form_checks()}) {
    for (const FormField& f : fields) {
      EXPECT_TRUE(labels.insert(narrow(wstring_from_utf16(f.label))).second) << narrow(wstring_from_utf16(f.label));
      SeismicSettings s;
      const double shown = read_form_field(s, f);
      const double other = f.kind == FormFieldKind::kFlag ? 1.0 - shown : shown + 3.0;
      ASSERT_TRUE(write_form_field(s, f, other));
      EXPECT_EQ(read_form_field(s, f), other);
    }
  }
  EXPECT_EQ(forward_form_fields().size(), 7u);
  EXPECT_EQ(inverse_form_fields().size(), 11u);
  EXPECT_EQ(private_form_fields().size(), 16u);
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
  const Case cases[] = {{2.7, true, 2, true, 2},        {-2.7, false, 10, true, -2},   {-0.5, true, 0, true, 0},
                        {inf, false, 10, false, 1},     {std::nan(""), false, 10, false, 1},
                        {1e20, false, 10, false, 1},    {0, true, 0, true, 0}};
  const FormField& iterations = inverse_form_fields()[0];  // "Max Num Iterations", unsigned, default 10
  const FormField& m_tx = private_form_fields()[7];        // "M_tX", signed, default 1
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
  for (const Case& c : cases) {
    SeismicSettings s;
    EXPECT_EQ(write_form_field(s, fields[c.field], c.value), c.written) << c.field;
    bool* flag = arrival_time_set_flag(s.atinv_set, fields[c.field].label);
    ASSERT_NE(flag, nullptr) << c.field;
    EXPECT_EQ(*flag, c.written) << c.field;
    // No other key is set by it.
    int raised = 0;
    for (const FormField& f : fields) raised += *arrival_time_set_flag(s.atinv_set, f.label) ? 1 : 0;
    EXPECT_EQ(raised, c.written ? 1 : 0) << c.field;
  }
  SeismicSettings s;
  ASSERT_TRUE(write_form_field(s, inverse_form_fields()[0], 3));
  for (const FormField& f : fields) EXPECT_FALSE(*arrival_time_set_flag(s.atinv_set, f.label));
  EXPECT_EQ(arrival_time_set_flag(s.atinv_set, u"max_num_iterations"), nullptr);
}

TEST(SettingsForms, SliderConversions) {
  struct Case {
    double slider;
    uint64_t layers;
  };
  const Case cases[] = {{0, 0}, {2.5, 3}, {2.49, 2}, {5, 5}, {7, 5}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(absorbing_layers_from_slider(c.slider), c.layers) << c.slider;
  EXPECT_EQ(background_slider_start(make_array<double>({105, 300})), 105);
  EXPECT_EQ(background_slider_start(DoubleArray()), kBackgroundMin);
}

TEST(SettingsForms, MeshGridShowsFirstElementsAndEditsReplaceWholeLists) {
  SeismicSettings s;
  s.dim_grid_x = make_array<double>({0.25, 0.5, 1});
  s.foreground_y_max.release();
  EXPECT_EQ(narrow(mesh_grid_cell_text(s, 0, 1)), "0.25");
  EXPECT_EQ(narrow(mesh_grid_cell_text(s, 1, 2)), "");
  EXPECT_EQ(narrow(mesh_grid_cell_text(s, 2, 0)), "-5");
  EXPECT_FALSE(edit_mesh_grid_cell(s, 0, 1, W("abc")));
  EXPECT_EQ(s.dim_grid_x.count, 3u);
  EXPECT_TRUE(edit_mesh_grid_cell(s, 0, 1, W("2")));
  ASSERT_EQ(s.dim_grid_x.count, 1u);
  EXPECT_EQ(s.dim_grid_x.data[0], 2);
  EXPECT_TRUE(edit_mesh_grid_cell(s, 2, 0, W("-7.5x")));
  EXPECT_EQ(s.foreground_z_min, -7.5);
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
  EXPECT_FALSE(reading.changed_since(before));
  uint32_t edited = 0;
  take_change_stamp(edited);
  EXPECT_TRUE(reading.changed_since(edited));
  take_change_stamp(root_stamp);           // the root's settings replaced
  EXPECT_TRUE(reading.stale(root_stamp));
}

}  // namespace

}  // namespace settings_forms_test
