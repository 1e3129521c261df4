/*
 * Checks how a setting's value and its set flag move together or apart, and that a record starts
 * from, and can be put back to, its defaults. Plain assignment touches the value only, while store
 * changes both. The helpers that walk the key list compare whole records, so a default is checked
 * key by key.
 */
#include "ert/model/run_settings.h"

#include <gtest/gtest.h>

#include "tests/ert/run_settings_keys.h"

namespace run_settings_test {

namespace {

TEST(Setting, AssignmentChangesTheValueAndNeverTheFlag) {
  RunSettings s;
  s.forw_tolerance = 0.5;
  s.dim_grid_x = make_array<double>({2.0});
  s.mesh_node_x_size = s.mesh_node_y_size = 9;  // the chained form copies values only
  EXPECT_EQ(s.forw_tolerance, 0.5);
  EXPECT_EQ(s.dim_grid_x.data[0], 2.0);
  EXPECT_EQ(s.mesh_node_x_size, 9u);
  EXPECT_FALSE(s.forw_tolerance.set || s.dim_grid_x.set || s.mesh_node_x_size.set || s.mesh_node_y_size.set);

  s.forw_max_iterations.store(12);
  // The source's flag is up here, so a flag carried along with the 12 would show in the target.
  s.max_num_iterations_rho = s.forw_max_iterations;
  EXPECT_EQ(s.max_num_iterations_rho, 12);
  EXPECT_FALSE(s.max_num_iterations_rho.set);
  EXPECT_TRUE(s.forw_max_iterations.set);
}

TEST(Setting, StoreSetsValueAndFlagTogether) {
  RunSettings s;
  s.layer_ref.store(make_array<double>({1.0, 2.0}));
  s.flat_grid.store(true);
  EXPECT_EQ(s.layer_ref.count, 2u);
  EXPECT_TRUE(s.layer_ref.set);
  EXPECT_TRUE(s.flat_grid && s.flat_grid.set);
}

TEST(RunSettings, NewRecordHoldsEveryDefaultWithNoSetFlag) {
  RunSettings s;
  expect_fresh_settings(s);
}

TEST(RunSettings, ConstructRestoresEveryDefaultOverChangedValues) {
  RunSettings s;
  change_every_setting(s);
  RunSettings fresh;
  // A key that still held its default at this point would make the restore below prove nothing for
  // it.
  for_each_setting_pair(s, fresh, [&]<KeyRule, KeyWrite, KeyMask, class T>(const std::string& key, Setting<T>& a,
                                                                          Setting<T>& b) {
    EXPECT_FALSE(same_value(a.get(), b.get())) << key << " was not changed";
  });
  EXPECT_EQ(&construct_run_settings(s), &s);
  expect_fresh_settings(s);
}

TEST(RunSettings, ListDefaultsAreFreshArraysPerRecord) {
  RunSettings a;
  RunSettings b;
  EXPECT_NE(a.pads_x_min.data, b.pads_x_min.data);
  EXPECT_NE(a.pads_x_min.data, a.pads_x_max.data);
  // Writing through one list and reading two others shows that no default array is shared, within
  // a record or between records.
  a.pads_x_min.data[0] = 99;
  EXPECT_EQ(b.pads_x_min.data[0], 1);
  EXPECT_EQ(a.pads_x_max.data[0], 1);
}

}  // namespace

}  // namespace run_settings_test
