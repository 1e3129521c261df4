// The tabular frame's column roles and its V chart with the cross-hair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/extras/tamrek_table.h"

namespace tamrek_table_test {

namespace {

// rows x cols cells from texts given row by row.
WStringMatrix cells_of(uint64_t rows, uint64_t cols, const std::vector<std::string>& texts) {
  WStringMatrix m;
  m.resize(rows, cols);
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = 0; c < cols; ++c) m.at(r, c) = wstring_from_narrow(texts[r * cols + c].c_str());
  }
  return m;
}

std::vector<double> values(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

TEST(TamrekRoles, OneRolePerColumnAndLabels) {
  TamrekRoles roles;
  EXPECT_TRUE(tamrek_assign_role(roles, TamrekRole::kX, 2));
  EXPECT_FALSE(tamrek_assign_role(roles, TamrekRole::kX, 2));  // no change, no redraw
  EXPECT_EQ(tamrek_column_label(roles, 2).view(), u"X");
  EXPECT_TRUE(tamrek_assign_role(roles, TamrekRole::kV, 2));  // X goes
  EXPECT_EQ(roles.x, -1);
  EXPECT_EQ(tamrek_column_label(roles, 2).view(), u"V");
  EXPECT_TRUE(tamrek_assign_role(roles, TamrekRole::kY, 0));
  EXPECT_TRUE(tamrek_assign_role(roles, TamrekRole::kX, 1));
  EXPECT_EQ(tamrek_column_label(roles, 0).view(), u"Y");
  EXPECT_EQ(tamrek_column_label(roles, 1).view(), u"X");
  EXPECT_EQ(tamrek_column_label(roles, 3).view(), u"");
  EXPECT_EQ(tamrek_column_label(roles, -1).view(), u"");
  EXPECT_TRUE(tamrek_assign_role(roles, TamrekRole::kY, 1));  // moves onto X's column
  EXPECT_EQ(roles.x, -1);
  EXPECT_EQ(roles.y, 1);
  EXPECT_EQ(roles.v, 2);
}

TEST(TamrekChart, VColumnGivesNumberedPointsAndSkipsWords) {
  const WStringMatrix cells = cells_of(3, 2, {"a", "5", "b", "word", "c", " 7.5 m"});
  TamrekRoles roles;
  tamrek_assign_role(roles, TamrekRole::kV, 1);
  TamrekChart chart = tamrek_chart(cells, roles, 2);
  EXPECT_EQ(values(chart.ids), (std::vector<double>{1, 2}));
  EXPECT_EQ(values(chart.values), (std::vector<double>{5, 7.5}));
  EXPECT_EQ(chart.id_min, 1);
  EXPECT_EQ(chart.id_max, 2);
  EXPECT_EQ(chart.value_min, 5);
  EXPECT_EQ(chart.value_max, 7.5);
  // The marked row holds the second point.
  EXPECT_EQ(values(chart.cross_ids), (std::vector<double>{2, 2, 1, 2, 2, 2}));
  EXPECT_EQ(values(chart.cross_values), (std::vector<double>{5, 7.5, 7.5, 7.5, 7.5, 7.5}));
  // The row of the word: the cross-hair centre at (0, 0).
  chart = tamrek_chart(cells, roles, 1);
  EXPECT_EQ(values(chart.cross_ids), (std::vector<double>{0, 0, 1, 2, 0, 0}));
  EXPECT_EQ(values(chart.cross_values), (std::vector<double>{5, 0, 0, 0, 0, 7.5}));
}

TEST(TamrekChart, EmptyWithoutAVColumnOrNumbers) {
  const WStringMatrix cells = cells_of(2, 2, {"1", "x", "2", "inf"});
  TamrekRoles roles;
  tamrek_assign_role(roles, TamrekRole::kX, 0);
  TamrekChart chart = tamrek_chart(cells, roles, 0);
  EXPECT_EQ(chart.ids.count, 0u);
  EXPECT_EQ(chart.cross_ids.count, 0u);
  tamrek_assign_role(roles, TamrekRole::kV, 1);  // words and a non-finite value only
  chart = tamrek_chart(cells, roles, 0);
  EXPECT_EQ(chart.ids.count, 0u);
  EXPECT_EQ(chart.value_min, 0);
  EXPECT_EQ(chart.value_max, 0);
  EXPECT_EQ(chart.id_max, 0);
  roles.v = 5;  // outside the table
  EXPECT_EQ(tamrek_chart(cells, roles, 0).ids.count, 0u);
  EXPECT_EQ(tamrek_chart(WStringMatrix(), roles, 0).ids.count, 0u);
}

}  // namespace

}  // namespace tamrek_table_test
