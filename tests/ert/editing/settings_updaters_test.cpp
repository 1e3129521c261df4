/*
 * Derives mesh, model and inversion settings from surveys and compares them with values worked out
 * by hand. The first tests call each updater directly; the later ones go through update_settings,
 * which picks the updater by type, and update_settings_command, which also refreshes the derived
 * data cache. Order matters between the updaters: the plot bounds of the inversion settings are
 * read from the foreground and depth that the mesh update writes. The updaters change values but
 * leave the set flags alone, so a derived value does not pass for one given by a file.
 */
#include "ert/editing/settings_updaters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/alloc.h"
#include "core/progress_report.h"
#include "ert/mesh/grid_axes.h"
#include "ert/project/project_loading.h"
#include "support/test_support.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/project_test_records.h"
#include "tests/ert/survey_fixture.h"

namespace settings_updaters_test {

namespace {

// Padding expected on each side that has no remote electrode beyond it, except the top, where the
// list is a single 0.
const std::vector<int64_t> kDefaultPads = {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64};

// The size is asserted first because the loop indexes got by the length of want. The name goes
// into the message so a failing table case can be found.
void expect_list(const DoubleArray& got, const std::vector<double>& want, const char* name) {
  const std::vector<double> v = values_of(got);
  ASSERT_EQ(v.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-12) << name << " [" << i << "]";
}

// Quadrupoles with the given apparent resistivities and IP in mV/V, skipped
// where skip holds 1.
void quadrupoles_with(Survey& s, const std::vector<double>& app_res, const std::vector<double>& ip,
                      const std::vector<uint8_t>& skip = {}) {
  // Current electrodes are the outer pair 0 and 3, potential electrodes the inner pair 1 and 2.
  s.line({0, 1, 2, 3});
  for (size_t i = 0; i < app_res.size(); ++i) {
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(i), r.a = 0, r.b = 3, r.m = 1, r.n = 2;
    r.k = 1.0, r.current = 1000.0;  // app res = V
    r.voltage = app_res[i];
    // Inverts IP = -1000 * ip_voltage / voltage: 200 V with an IP of 4 mV/V needs -0.8 V.
    r.ip_voltage = -(r.voltage * ip[i] / 1000.0);
    // A skip list shorter than the data leaves the remaining rows unskipped.
    r.skip = i < skip.size() ? skip[i] : 0;
    s.quad(r);
  }
  ASSERT_TRUE(s.refresh());
}

// The six padding lists as they stand.
std::vector<std::vector<int64_t>> pads_of(const RunSettings& s) {
  return {values_of(s.pads_x_min), values_of(s.pads_x_max), values_of(s.pads_y_min),
          values_of(s.pads_y_max), values_of(s.pads_z_min), values_of(s.pads_z_max)};
}

}  // namespace

TEST(MeshSettings, SurfaceLineOfTwentyFiveElectrodes) {
  Survey s;
  // Spacing 2 gives a step of 1, half the spacing. The line spans x from 0 to 48; y has no extent,
  // so the foreground there reaches one step to each side, -1 to 1.
  for (int i = 0; i < 25; ++i) s.electrode(2.0 * i);
  s.settings.pads_x_min = int64s({1, 2});  // replaced by the defaults
  ASSERT_TRUE(update_mesh_settings(s.settings, s.electrodes));
  const RunSettings& r = s.settings;
  expect_list(r.dim_grid_x, {1}, "dim_grid_x");
  expect_list(r.dim_grid_y, {1}, "dim_grid_y");
  expect_list(r.dim_grid_z, {1}, "dim_grid_z");
  EXPECT_EQ(r.foreground_x_min, 0.0);
  expect_list(r.foreground_x_max, {48}, "foreground_x_max");
  EXPECT_EQ(r.foreground_y_min, -1.0);
  expect_list(r.foreground_y_max, {1}, "foreground_y_max");
  expect_list(r.depth_of_investigation, {8.01}, "depth_of_investigation");
  EXPECT_NEAR(r.foreground_z_min, -8.01, 1e-12);
  expect_list(r.foreground_z_max, {0}, "foreground_z_max");
  // pads_of puts the top side last, which is why the single 0 ends the expected list.
  EXPECT_EQ(pads_of(r), (std::vector<std::vector<int64_t>>{kDefaultPads, kDefaultPads, kDefaultPads, kDefaultPads,
                                                            kDefaultPads, {0}}));
  // Values only: no key counts as given by a file.
  EXPECT_FALSE(r.dim_grid_x.set || r.foreground_x_min.set || r.depth_of_investigation.set || r.pads_x_min.set);
}

TEST(MeshSettings, BoreholeLineTakesTheVerticalStepEverywhere) {
  Survey s;
  // Spacing 1 runs along z, so x and y have no spacing of their own and take the vertical step
  // 0.5. The depth is that of the deepest electrode, 10, while the top of the foreground stays at
  // 0.
  for (int i = 1; i <= 10; ++i) s.electrode_at(0, 0, -i, 0);
  ASSERT_TRUE(update_mesh_settings(s.settings, s.electrodes));
  const RunSettings& r = s.settings;
  expect_list(r.dim_grid_x, {0.5}, "dim_grid_x");
  expect_list(r.dim_grid_y, {0.5}, "dim_grid_y");
  expect_list(r.dim_grid_z, {0.5}, "dim_grid_z");
  EXPECT_EQ(r.foreground_x_min, -0.5);
  expect_list(r.foreground_x_max, {0.5}, "foreground_x_max");
  expect_list(r.depth_of_investigation, {10}, "deepest electrode");
  EXPECT_EQ(r.foreground_z_min, -10.0);  // every electrode is off the surface
  expect_list(r.foreground_z_max, {0}, "foreground_z_max");
}

TEST(MeshSettings, StepsFromTheMedianSpacingPerCable) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each fills a fresh
    // survey.
    void (*build)(Survey&);
    std::vector<double> steps;  // x, y, z
  };
  const std::vector<Case> cases = {
      // Two cables along y, 3 m apart on the cable: hy = 1.5; x and z fall back to it.
      {"two cables",
       [](Survey& s) {
         for (int c = 0; c < 2; ++c) {
           for (int i = 0; i < 4; ++i) s.electrode_at(10.0 * c, 3.0 * i, 0, 0, false, false, c, i);
         }
       },
       {1.5, 1.5, 1.5}},
      // Ids out of table order: the cable is walked by id (spacing 1, not 2).
      {"ids out of table order",
       [](Survey& s) {
         // Positions equal ids, stored as 0, 2, 1, 3. Walked in table order the gaps would be 2,
         // 1, 2 and the step 1; walked by id they are 1, 1, 1 and the step is 0.5.
         for (int id : {0, 2, 1, 3}) s.electrode_at(1.0 * id, 0, 0, 0, false, false, 0, id);
       },
       {0.5, 0.5, 0.5}},
      // One electrode per cable: the ids across cables are used instead.
      {"one electrode per cable",
       [](Survey& s) {
         // No cable has a pair to measure, but ids 0, 1, 2 across the cables give gaps of 4 and a
         // step of 2.
         for (int c = 0; c < 3; ++c) s.electrode_at(4.0 * c, 0, 0, 0, false, false, c, c);
       },
       {2, 2, 2}},
      // Nothing to measure: steps of 1.
      {"two electrodes on two cables",
       [](Survey& s) {
         // Both electrodes have id 0 on different cables, so the 5 m between them is not used and
         // the step is not 2.5.
         s.electrode_at(0, 0, 0, 0, false, false, 0, 0);
         s.electrode_at(5, 0, 0, 0, false, false, 1, 0);
       },
       {1, 1, 1}},
      // A y step under a tenth of x's is raised to it.
      {"narrow y raised",
       [](Survey& s) {
         // Half of the 0.1 spacing in y is 0.05, less than a tenth of the x step 2, so y takes the
         // full x step, not the 0.2 limit.
         for (int i = 0; i < 4; ++i) s.electrode(4.0 * i, 0.1 * i, 0);
       },
       {2, 2, 2}},
  };
  for (const Case& c : cases) {
    Survey s;
    c.build(s);
    ASSERT_TRUE(update_mesh_settings(s.settings, s.electrodes)) << c.name;
    expect_list(s.settings.dim_grid_x, {c.steps[0]}, c.name);
    expect_list(s.settings.dim_grid_y, {c.steps[1]}, c.name);
    expect_list(s.settings.dim_grid_z, {c.steps[2]}, c.name);
  }
}

TEST(MeshSettings, NoElectrodesChangesNothing) {
  Survey s;
  // An empty electrode table counts as success; the values checked below are the defaults the
  // settings start with.
  ASSERT_TRUE(update_mesh_settings(s.settings, s.electrodes));
  expect_list(s.settings.dim_grid_x, {0.5}, "dim_grid_x default");
  expect_list(s.settings.foreground_x_max, {10}, "foreground_x_max default");
}

TEST(MeshSettings, PaddingReachesBeyondRemoteElectrodes) {
  Survey s;
  for (int i = 0; i < 11; ++i) s.electrode(1.0 * i);
  s.electrode_at(500, 0, 0, 0, true);  // far along +x
  ASSERT_TRUE(update_mesh_settings(s.settings, s.electrodes));
  const RunSettings& r = s.settings;
  EXPECT_EQ(values_of(r.pads_x_min), kDefaultPads);
  EXPECT_EQ(values_of(r.pads_y_max), kDefaultPads);
  EXPECT_EQ(values_of(r.pads_z_min), kDefaultPads);
  EXPECT_EQ(values_of(r.pads_z_max), (std::vector<int64_t>{0}));
  // The remote electrode lies towards +x, so this list alone grows past the defaults. Its entries
  // have to keep rising.
  const std::vector<int64_t> x_max = values_of(r.pads_x_max);
  ASSERT_GT(x_max.size(), kDefaultPads.size());
  for (size_t i = 1; i < x_max.size(); ++i) EXPECT_GT(x_max[i], x_max[i - 1]);
  // The grid built from the new settings reaches two outer cells past the electrode.
  MeshRegion region;
  ASSERT_TRUE(mesh_region_from_settings(region, r));
  DoubleArray x, y;
  ASSERT_TRUE(build_axis(x, y, region, r));
  destroy_grid_axes(region);
  // Width of the outermost cell, the unit in which the margin past the electrode is measured.
  const double outer = x[x.count - 1] - x[x.count - 2];
  // The last node must lie at least two outer cells past 500, with 1e-9 allowed for rounding. The
  // node before it must fall short of that, which shows that the padding stops as soon as it
  // reaches far enough.
  EXPECT_GE(x[x.count - 1], 500.0 + 2.0 * outer - 1e-9);
  EXPECT_LT(x[x.count - 2], 500.0 + 2.0 * outer);
}

TEST(MeshSettings, MemoryShortageWritesNothing) {
  NoInjectedFailures guard;
  Survey s;
  for (int i = 0; i < 25; ++i) s.electrode(2.0 * i);
  ErrorCapture capture;
  // The survey is already built, so the first allocation of the update itself fails. A completed
  // update would have set the step to 1, so 0.5 shows that nothing was written.
  alloc_fail_nth(1);
  EXPECT_FALSE(update_mesh_settings(s.settings, s.electrodes));
  alloc_fail_nth(0);
  EXPECT_EQ(capture.text(), "ERR: Error: Memory\r\n");
  expect_list(s.settings.dim_grid_x, {0.5}, "dim_grid_x kept");
  EXPECT_EQ(s.settings.foreground_x_min, 0.0);
}

TEST(ModelSettings, MediansOfPositiveUnskippedValues) {
  struct Case {
    const char* name;
    std::vector<double> app_res, ip;
    std::vector<uint8_t> skip;
    std::vector<double> background_res, background_ip;
  };
  // With an even count the upper of the two middle values is taken: 50, 100, 200, 400 gives 200,
  // and 1, 2, 3, 4 gives 3. Resistivity and IP are decided separately, so an all-zero IP keeps its
  // old value while the resistivity is still replaced.
  const std::vector<Case> cases = {
      {"upper median", {50, 100, 200, 400}, {3, 1, 4, 2}, {}, {200}, {3}},
      {"skipped rows left out", {50, 100, 200, 400, 9000}, {3, 1, 4, 2, 50}, {0, 0, 0, 0, 1}, {200}, {3}},
      {"four significant digits", {123.456}, {12.3456}, {}, {123.5}, {12.35}},
      {"IP all zero keeps the key", {10}, {0}, {}, {10}, {0.07}},
      {"small IP raised to 0.01", {10}, {0.004}, {}, {10}, {0.01}},
      {"negative values left out", {-5, -7}, {-2, -3}, {}, {300}, {0.07}},
  };
  for (const Case& c : cases) {
    Survey s;
    quadrupoles_with(s, c.app_res, c.ip, c.skip);
    // Starting values that differ from the computed medians, so a key that was kept can be told
    // from one that was written.
    s.settings.background_res = doubles({300});
    s.settings.background_ip = doubles({0.07});
    ASSERT_TRUE(update_model_settings(s.settings, s.electrodes, s.quadrupoles, s.cache)) << c.name;
    expect_list(s.settings.background_res, c.background_res, c.name);
    expect_list(s.settings.background_ip, c.background_ip, c.name);
  }
}

TEST(InversionSettings, NoiseFloorFromTheMedianResistance) {
  struct Case {
    double median_r;
    double noise;
  };
  // The floor is the power of ten at or below the median, divided by 100: 0.005 goes down to 0.001
  // and gives 1e-5. The medians 0.01 and 0.001 are exact powers and must not slip into the decade
  // below.
  for (const Case& c : std::vector<Case>{{0.005, 1e-5}, {0.02, 1e-4}, {0.0001, 1e-6}, {0.01, 1e-4}, {0.001, 1e-5}}) {
    Survey s;
    s.line({0, 1, 2, 3});
    // R = V / I * 1000 with I = 1000 mA: V = R. The outliers are skipped or unset.
    for (double v : {c.median_r / 2, -c.median_r, c.median_r * 3}) s.measured(1, 0, 3, 1, 2, 1, 1000, v);
    // The usable rows have |R| of half, one and three times the median, so the middle one is
    // wanted and the sign must not count. If the unset voltage and the skipped row were included
    // as 1 and 77, a median of 0.005 would turn into 0.015 and the floor into 1e-4.
    s.measured(2, 0, 3, 1, 2, 1, 0, 50.0);    // no current
    s.measured(3, 0, 3, 1, 2, 1, 1000, -1);   // no voltage
    QuadrupoleRow skipped;
    skipped.a = 0, skipped.b = 3, skipped.m = 1, skipped.n = 2, skipped.current = 1000, skipped.voltage = 77, skipped.skip = 1;
    s.quad(skipped);
    s.settings.res_noise_constant = 0.5;
    ASSERT_TRUE(update_inversion_settings(s.settings, s.quadrupoles));
    EXPECT_EQ(s.settings.res_noise_constant, c.noise) << c.median_r;
  }
}

TEST(InversionSettings, PlotBoundsFollowTheForeground) {
  Survey s;
  RunSettings& r = s.settings;
  // Lists with several entries contribute their largest, which here is also the last: 9 for x, 3
  // for z and 6 for the depth.
  r.foreground_x_min = 1, r.foreground_x_max = doubles({5, 9});
  r.foreground_y_min = 2, r.foreground_y_max = doubles({8});
  r.foreground_z_min = -7, r.foreground_z_max = doubles({0, 3});
  r.depth_of_investigation = doubles({4, 6});
  r.res_noise_constant = 0.5;
  // With both flags off the bounds end in a single depth, giving five values. Turning on
  // flat_z_bottom replaces the depth by the z range -7 to 3, giving six.
  r.flat_grid = false, r.flat_z_bottom = false;
  ASSERT_TRUE(update_inversion_settings(r, s.quadrupoles));
  expect_list(r.plot_bounds, {1, 9, 2, 8, 6}, "five values");
  EXPECT_EQ(r.res_noise_constant, 0.5);  // no quadrupoles: kept
  r.flat_z_bottom = true;
  ASSERT_TRUE(update_inversion_settings(r, s.quadrupoles));
  expect_list(r.plot_bounds, {1, 9, 2, 8, -7, 3}, "six values");
  EXPECT_FALSE(r.plot_bounds.set);
}

TEST(UpdateSettings, DispatchAndRefusal) {
  struct Case {
    uint64_t type;
    bool ok;
    const char* output;
  };
  // The forward model type is accepted although it has nothing to derive. Sensitivity and the
  // numbers 0 and 6 are refused with a message, and the refusal also aborts the progress node.
  const std::vector<Case> cases = {
      {kSettingForwardModel, true, ""},
      {kSettingSensitivity, false, "ERR: Error: Setting Type Updater not implemented\r\n"},
      {0, false, "ERR: Error: Setting Type Updater not implemented\r\n"},
      {6, false, "ERR: Error: Setting Type Updater not implemented\r\n"},
      {kSettingInversion, true, ""},
  };
  for (const Case& c : cases) {
    Survey s;
    s.line({0, 1, 2, 3});
    ProgressNode node;
    ErrorCapture capture;
    EXPECT_EQ(update_settings(node, c.type, s.settings, s.electrodes, s.quadrupoles, s.cache), c.ok) << c.type;
    EXPECT_EQ(capture.text(), c.output) << c.type;
    EXPECT_EQ(node.aborted.load(), !c.ok) << c.type;
    expect_list(s.settings.dim_grid_x, {0.5}, "untouched");
  }
}

TEST(UpdateSettings, AbortedRunChangesNothing) {
  Survey s;
  for (int i = 0; i < 25; ++i) s.electrode(2.0 * i);
  ProgressNode node;
  ErrorCapture capture;
  // The abort is set on the shared root, not on node, and the updaters must still notice it. It
  // has to be reset before the test ends, or later tests would find the root aborted.
  abort_progress(progress_root());
  bool any = false;
  for (uint64_t type : {kSettingMesh, kSettingModel, kSettingInversion}) {
    // The call stands left of the || so that it runs for each type, whatever any already holds.
    any = update_settings(node, type, s.settings, s.electrodes, s.quadrupoles, s.cache) || any;
  }
  const bool command =
      update_settings_command(node, kSettingForwardModel, s.settings, s.electrodes, s.quadrupoles, s.cache);
  reset_progress(progress_root());
  EXPECT_FALSE(any);
  EXPECT_FALSE(command);
  EXPECT_EQ(capture.text(), "");
  expect_list(s.settings.dim_grid_x, {0.5}, "untouched");
}

// A line of 25 surface electrodes 2 m apart with Wenner quadrupoles of three
// spacings (K = 2 pi a), one of them skipped, loaded as LOADCONFIGURATION does.
TEST(UpdateSettingsCommand, LoadedProjectGetsItsDerivedSettings) {
  ErrorCapture capture;
  ProgressNode load_node;
  const std::string path = testsupport::data_path("ert/settings_updaters/line_of_25.data");
  ProjectModel p;
  DerivedDataCache cache;
  ASSERT_TRUE(load_configuration(load_node, wstring_from_narrow(path.c_str()), p.settings, p.electrodes,
                                 p.quadrupoles, p.surfaces, p.mesh, p.work, p.inversion));
  bool ok = true;
  // Mesh comes before inversion, since the plot bounds checked below are taken from the new
  // foreground. The call stands left of the && so that a failure does not skip the remaining
  // types.
  for (uint64_t type : {kSettingMesh, kSettingModel, kSettingInversion, kSettingForwardModel}) {
    ProgressNode node;
    ok = update_settings_command(node, type, p.settings, p.electrodes, p.quadrupoles, cache) && ok;
  }
  RunSettings& s = p.settings;
  EXPECT_TRUE(ok);
  // One entry per quadrupole, the skipped one included: 20 + 1.
  EXPECT_EQ(cache.pos_z.count, 21u);  // refreshed by the command
  expect_list(s.dim_grid_x, {1}, "dim_grid_x");
  expect_list(s.foreground_x_max, {48}, "foreground_x_max");
  expect_list(s.depth_of_investigation, {8.01}, "depth_of_investigation");
  EXPECT_EQ(values_of(s.pads_x_min), kDefaultPads);  // the file's 1 2 4 replaced
  // Medians of the 20 unskipped rows: apparent resistivity 0.032 pi / 1.9, IP 12 mV/V.
  expect_list(s.background_res, {0.05291}, "background_res");
  expect_list(s.background_ip, {12}, "background_ip");
  // Median |V/I| 0.00258 ohm.
  EXPECT_EQ(s.res_noise_constant, 1e-5);
  // flat_z_bottom by default: six values from the new foreground.
  expect_list(s.plot_bounds, {0, 48, -1, 1, -8.01, 0}, "plot_bounds");
  // Set flags stay: given by the file or not.
  EXPECT_TRUE(s.dim_grid_x.set);
  // These keys were not given by the file, and receiving a derived value does not mark them as
  // set.
  EXPECT_FALSE(s.background_ip.set || s.plot_bounds.set || s.res_noise_constant.set || s.foreground_y_min.set);
  EXPECT_EQ(capture.text(), "");

  // The cache is a local of this test and is released here by hand.
  destroy_derived_data(cache);
  set_output_base_path(wstring_from_narrow("Brelith_DefaultFile.dat"));
}

}  // namespace settings_updaters_test
