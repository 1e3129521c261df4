// Copy and release of the whole run-settings record.
#include <gtest/gtest.h>

#include <vector>

#include "ert/model/run_settings_ops.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/run_settings_keys.h"

namespace run_settings_ops_test {

namespace {

TEST(RunSettingsOps, CopyTakesEveryValueFlagAndListIntoItsOwnStorage) {
  RunSettings source;
  // elec_no_cable gets its flag by hand because assigning to a Setting changes the value alone.
  // data_ip_scale below is left without the flag, so the copy has to deliver the value 1 with set
  // still false.
  source.elec_no_cable = false;
  source.elec_no_cable.set = true;
  source.data_ip_scale = 1;
  source.save_full_mesh = true;  // the last key
  source.save_full_mesh.set = true;
  source.mesh_node_z_size = 77;
  source.plot_bounds = make_array<double>({1, 2, 3, 4, 5, 6});
  source.plot_bounds.set = true;
  source.res_anomaly.resize(2, 8);
  source.res_anomaly.fill(3);
  source.model_entity_name.append(wstring_from_narrow("Chargeability"));
  source.pads_x_min = make_array<int64_t>({9});

  RunSettings target;
  target.layer_ref = make_array<double>({5, 5});  // replaced by the source's empty list
  ASSERT_TRUE(copy_run_settings(target, source));
  EXPECT_FALSE(target.elec_no_cable);
  EXPECT_TRUE(target.elec_no_cable.set);
  EXPECT_EQ(target.data_ip_scale, 1);
  EXPECT_FALSE(target.data_ip_scale.set);
  EXPECT_TRUE(target.save_full_mesh && target.save_full_mesh.set);
  EXPECT_EQ(target.mesh_node_z_size, 77u);
  EXPECT_EQ(values_of(target.plot_bounds), values_of(source.plot_bounds));
  // Equal values behind different pointers show a deep copy; a shared array would be owned by two
  // records at once.
  EXPECT_NE(target.plot_bounds.data, source.plot_bounds.data);
  EXPECT_TRUE(target.plot_bounds.set);
  EXPECT_EQ(target.res_anomaly.rows, 2u);
  EXPECT_EQ(target.res_anomaly.at(1, 7), 3);
  ASSERT_EQ(target.model_entity_name.count, 1u);
  // A name list is nested, so a new outer array is not enough. The text of the string needs
  // storage of its own too, which is why the pointer compared is the one inside element 0.
  EXPECT_NE(target.model_entity_name.data[0].data, source.model_entity_name.data[0].data);
  EXPECT_EQ(values_of(target.pads_x_min), (std::vector<int64_t>{9}));
  EXPECT_EQ(values_of(target.layer_ref), values_of(source.layer_ref));
}

TEST(RunSettingsOps, CopyCarriesEveryKeysValueAndSetFlag) {
  RunSettings source;
  change_every_setting(source);
  source.data_ip_scale.set = false;  // a flag that is down travels as well
  RunSettings target;
  ASSERT_TRUE(copy_run_settings(target, source));
  // The lambda is a template because the value type T differs from key to key. The rule, write and
  // mask parameters stay unnamed since the comparison does not depend on them.
  for_each_setting_pair(target, source, [&]<KeyRule, KeyWrite, KeyMask, class T>(const std::string& key,
                                                                                Setting<T>& copied,
                                                                                Setting<T>& original) {
    EXPECT_TRUE(same_value(copied.get(), original.get())) << key;
    EXPECT_EQ(copied.set, original.set) << key;
  });
}

TEST(RunSettingsOps, DestroyFreesListsAndKeepsScalars) {
  RunSettings s;
  s.forw_tolerance = 0.5;
  // A new record already owns default lists. Checking that first keeps the later has_data check
  // from passing on a list that was empty all along.
  ASSERT_TRUE(s.dim_grid_x.has_data());
  destroy_run_settings(s);
  EXPECT_FALSE(s.dim_grid_x.has_data());
  EXPECT_FALSE(s.pads_z_max.has_data());
  EXPECT_EQ(s.forw_tolerance, 0.5);
}

TEST(ReleaseSettingsLists, EmptiesEveryListAndMatrix) {
  RunSettings s;
  ASSERT_TRUE(s.res_anomaly.append_row(doubles({0, 1, 2, 3, 4, 5, 6, 7})));
  change_every_setting(s);
  // This twin holds what s held before the release, so the scalars can be compared afterwards.
  // That works only while change_every_setting gives the same values on each call.
  RunSettings changed;
  change_every_setting(changed);
  release_settings_lists(s);
  EXPECT_FALSE(s.pads_x_min.has_data());
  EXPECT_FALSE(s.plot_bounds.has_data());
  EXPECT_FALSE(s.boundary_conds.has_data());
  EXPECT_TRUE(s.res_anomaly.is_empty());
  // Every list, name list and matrix of the key list; scalars and flags as they were.
  for_each_setting_pair(s, changed, [&]<KeyRule, KeyWrite, KeyMask, class T>(const std::string& key,
                                                                            Setting<T>& released,
                                                                            Setting<T>& before) {
    // The class types are the lists, name lists and matrices, which have storage to release. The
    // choice must be made at compile time, because the comparison in the other branch is meant for
    // scalars.
    if constexpr (std::is_class_v<T>) {
      EXPECT_FALSE(released.has_data()) << key;
      EXPECT_EQ(released.count, 0u) << key;
    } else {
      EXPECT_TRUE(same_value(released.get(), before.get())) << key;
    }
    // Releasing a list does not lower its flag: the key still counts as set although its storage
    // is gone.
    EXPECT_TRUE(released.set) << key;
  });
}

}  // namespace

TEST(RunSettingsOps, DataRotationAngleStartsAtZeroAndTravelsWithTheCopyOnly) {
  RunSettings source;
  EXPECT_EQ(source.data_rotation_angle.value, 0.0);
  EXPECT_FALSE(source.data_rotation_angle.set);
  source.data_rotation_angle.store(37.5);
  RunSettings target;
  ASSERT_TRUE(copy_run_settings(target, source));
  EXPECT_EQ(target.data_rotation_angle.value, 37.5);
  EXPECT_TRUE(target.data_rotation_angle.set);
  // Constructing over a record in use puts the default 0.0 back over 37.5 and lowers the flag.
  construct_run_settings(target);
  EXPECT_EQ(target.data_rotation_angle.value, 0.0);
  EXPECT_FALSE(target.data_rotation_angle.set);
}

}  // namespace run_settings_ops_test
