// The anomaly table of the settings forms without the toolkit: load, store,
// cell edits and colours.
#include <gtest/gtest.h>

#include <string>

#include "code/seismic/anomaly_form.h"
#include "core/number_format.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace anomaly_form_test {

namespace {

using seismic_test::narrow;
using seismic_test::W;

// Arguments follow the table's column order 0 to 7: mark, the three min/max pairs, value.
// ASSERT_TRUE returns from this helper alone, so after a failed append the calling test still runs
// on, with the row missing.
void add_anomaly(Matrix& m, double mark, double x1, double x2, double y1, double y2, double z1, double z2,
                 double value) {
  DoubleArray row;
  for (double v : {mark, x1, x2, y1, y2, z1, z2, value}) row.push_back(v);
  ASSERT_TRUE(m.append_row(row));
}

// Joins the cells of row r with single spaces, so one string comparison covers a whole row,
// including its column count. The caller must make sure that row r exists.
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
  // Column 0 now holds the property's type instead of the mark: this row went in with mark 1 and
  // shows 0 for Vs, while the density row below shows 2.
  EXPECT_EQ(row_text(table, 0), "0 0 10 0 5 -5 0 300");
  EXPECT_EQ(row_text(table, 1), "0 1 2 3 4 5 6 7");
  EXPECT_EQ(row_text(table, 2), "2 0 1 0 1 -1 0 1800");
  EXPECT_EQ(narrow(anomaly_cell_text(table, 2, 0)), "Density");
  EXPECT_EQ(narrow(anomaly_cell_text(table, 3, 1)), "");  // the new row

  // s still holds the rows it was loaded from, so the counts below also prove that storing
  // replaces them: appending would give four Vs rows, not two.
  ASSERT_TRUE(store_anomaly_table(table, s));
  ASSERT_EQ(s.vs_anomaly.rows, 2u);
  EXPECT_EQ(row_text(s.vs_anomaly, 0), "0 0 10 0 5 -5 0 300");
  EXPECT_EQ(s.vp_anomaly.rows, 0u);
  ASSERT_EQ(s.dens_anomaly.rows, 1u);
  EXPECT_EQ(row_text(s.dens_anomaly, 0), "0 0 1 0 1 -1 0 1800");

  // table still has three rows here, so loading settings without anomalies must clear it, columns
  // included.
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
  // Each table starts with one row, so row 1 is the empty new row and row 2 lies past it. Typing
  // into the new row counts as a change even if the text is rejected, because the row itself was
  // added.
  const Case cases[] = {
      {"type to density", 0, 0, "Density", true, false, "2 1 2 3 4 5 6 7", 1},
      {"unknown type kept", 0, 0, "density", false, false, "0 1 2 3 4 5 6 7", 1},
      {"number with text after it", 0, 7, "2abc", false, false, "0 1 2 3 4 5 6 7", 1},
      {"decimal comma", 0, 7, "2,5", true, false, "0 1 2 3 4 5 6 2.5", 1},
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
  // The type is valid, but X runs from 5 to 0, Y and Z from 0 to 0, and the value 0 is not
  // positive.
  const bool expected_valid[8] = {true, false, false, false, false, false, false, false};
  for (uint64_t col = 0; col < 8; ++col) EXPECT_EQ(anomaly_cell_valid(table, 0, col), expected_valid[col]) << col;
  // Row 1 is the new row again, not yet in the matrix, and must not be marked.
  for (uint64_t col = 0; col < 8; ++col) EXPECT_TRUE(anomaly_cell_valid(table, 1, col)) << col;
}

TEST(AnomalyForm, ValidityNeedsAStrictBoxAndAPositiveValue) {
  struct Case {
    double x1, x2, value;
    bool x_valid, value_valid;
  };
  // Equal bounds such as 3 and 3 fail just as reversed ones do, and both X cells share the result.
  const Case cases[] = {{3, 3, 1, false, true}, {3, 4, 1, true, true}, {4, 3, 0, false, false},
                        {0, 1, -2, true, false}};
  for (const Case& c : cases) {
    Matrix table;
    add_anomaly(table, 1, c.x1, c.x2, 0, 1, 0, 1, c.value);
    EXPECT_EQ(anomaly_cell_valid(table, 0, 1), c.x_valid);
    EXPECT_EQ(anomaly_cell_valid(table, 0, 2), c.x_valid);
    // Y stays 0 to 1 throughout, so a bad X pair or value must not mark it.
    EXPECT_TRUE(anomaly_cell_valid(table, 0, 3));
    EXPECT_EQ(anomaly_cell_valid(table, 0, 7), c.value_valid);
  }
}

}  // namespace

}  // namespace anomaly_form_test
