/*
 * Derives the mesh page's status rows, suggestions and corrections from settings and electrodes,
 * and compares them with worked numbers. The checks are free functions: the row functions return
 * icon, text and button together, while correct_foreground writes into the settings and
 * next_mesh_kind into the two flags it is given. mesh_size and mesh_size_row form a chain in which
 * the first counts nodes and the second words the count, a total of 0 meaning that there is
 * nothing to show. Where a test leaves them alone, x and y run from 0 to 10 m in 0.5 m cells.
 */
#include "code/ert/mesh_settings/mesh_page_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/number_format.h"
#include "ert/model/run_settings.h"
#include "mesh_settings_fixture.h"

namespace mesh_page_checks_test {

namespace {

DoubleArray list_of(std::initializer_list<double> v) {
  DoubleArray a;
  for (double x : v) a.push_back(x);
  return a;
}

Int64Array pads_of(std::initializer_list<int64_t> v) {
  Int64Array a;
  for (int64_t x : v) a.push_back(x);
  return a;
}

}  // namespace

TEST(MeshPageChecks, HomogeneityWarnsAboveARatioOfEightOrForASizeNotAboveZero) {
  struct Case {
    std::initializer_list<double> dx, dy, dz;
    bool warn;
  };
  // The largest size is set against the smallest across the axes: 8 / 1 passes, 8.0001 / 1 warns.
  // Lists may differ in length; the 9 in {1, 9} still meets the single 1 of the other axes and
  // gives a ratio of 9. A size of 0 warns although it has no finite ratio, and an empty list
  // leaves nothing to compare.
  const Case cases[] = {
      {{1}, {1}, {8}, false},
      {{1}, {1}, {8.0001}, true},
      {{8.0001}, {1}, {1}, true},
      {{0.5}, {0.5}, {0.5}, false},
      {{0.5, 1}, {0.5}, {0}, true},
      {{1, 9}, {1}, {1}, true},  // a later triple
      {{}, {1}, {1}, false},     // no triple
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(cells_need_homogeneity_warning(list_of(c.dx), list_of(c.dy), list_of(c.dz)), c.warn) << "case " << i;
  }
  RunSettings settings;
  EXPECT_EQ(homogeneity_row(settings).icon, StatusIcon::hidden);
  // 5 m against the 0.5 m of x and y is a ratio of 10, above the limit of 8.
  settings.dim_grid_z.get().data[0] = 5;
  const StatusRow row = homogeneity_row(settings);
  EXPECT_EQ(row.icon, StatusIcon::warning);
  EXPECT_EQ(str(row.text), u"Suggested more homogeneous cell dimensions");
}

TEST(MeshPageChecks, RotationSearchSuggestsTheAngleOfADiagonalLineAndKeepsZeroOnTies) {
  RunSettings settings;
  ElectrodeTable electrodes;
  fill_electrodes(electrodes, {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {500, 500, true}});
  double angle = 99;
  ASSERT_TRUE(suggest_rotation(settings, electrodes, angle));
  // Either sign is right: a turn of 45 degrees one way lays the diagonal along one axis, the other
  // way along the other axis.
  EXPECT_EQ(std::fabs(angle), 45);
  const WString prefix = text_of(u"A rotation may optimize the mesh generation [deg]: ");
  EXPECT_EQ(str(rotation_row(angle, prefix).text), str(prefix) + str(format_double(angle)));
  EXPECT_TRUE(rotation_row(angle, prefix).button);

  fill_electrodes(electrodes, {{0, 5}, {2, 5}, {4, 5}, {6, 5}, {8, 5}, {10, 5}});
  // The line already runs along x, so no turn improves on it. The search still returns true,
  // because it did run and 0 is its answer; rotation_row then takes 0 as nothing to suggest and
  // gives neither text nor button.
  ASSERT_TRUE(suggest_rotation(settings, electrodes, angle));
  EXPECT_EQ(angle, 0);
  const StatusRow none = rotation_row(angle, text_of(u"rotate: "));
  EXPECT_EQ(none.icon, StatusIcon::hidden);
  EXPECT_TRUE(none.text.is_empty_text());
  EXPECT_FALSE(none.button);
}

TEST(MeshPageChecks, RotationSearchDoesNotApplyToLongOrSplitAxesOrWithoutElectrodes) {
  ElectrodeTable electrodes;
  fill_electrodes(electrodes, {{0, 0}, {5, 5}, {10, 10}});
  struct Case {
    const char* name;
    void (*change)(RunSettings&);
  };
  // Each change breaks one condition of the search. In the last, 10 / 0.0099 is about 1010 cells,
  // just past the limit of 1000 nodes.
  const Case cases[] = {
      {"two x segments", [](RunSettings& s) { s.foreground_x_max.store(list_of({5, 10})); }},
      {"two y sizes", [](RunSettings& s) { s.dim_grid_y.store(list_of({0.5, 1})); }},
      {"more than 1000 x nodes", [](RunSettings& s) { s.dim_grid_x.get().data[0] = 0.0099; }},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    c.change(settings);
    // The preset 7 shows that a search that does not apply leaves the caller's angle untouched.
    double angle = 7;
    EXPECT_FALSE(suggest_rotation(settings, electrodes, angle)) << c.name;
    EXPECT_EQ(angle, 7) << c.name;
  }
  RunSettings settings;
  // Both electrodes are remote, which counts as having none to align.
  fill_electrodes(electrodes, {{0, 0, true}, {10, 10, true}});
  double angle = 7;
  EXPECT_FALSE(suggest_rotation(settings, electrodes, angle));
}

TEST(MeshPageChecks, MeshSizeLevelsFollowTheNodeCount) {
  struct Case {
    uint64_t total;
    StatusIcon icon;
  };
  // One million and one hundred million are the last counts of their levels; the icon changes one
  // node above each.
  const Case cases[] = {{1000000, StatusIcon::hidden},
                        {1000001, StatusIcon::warning},
                        {100000000, StatusIcon::warning},
                        {100000001, StatusIcon::error}};
  for (const Case& c : cases) {
    MeshSize size;
    size.total = c.total;
    // Putting every node on one axis keeps the axis counts in step with the total, so the same
    // number appears twice in the text.
    size.nodes[0] = c.total;
    size.nodes[1] = size.nodes[2] = 1;
    const StatusRow row = mesh_size_row(size);
    EXPECT_EQ(row.icon, c.icon) << c.total;
    EXPECT_EQ(str(row.text), u"The total mesh size will be " + str(format_value(static_cast<int64_t>(c.total), u"",
                                                                                   u"I64u")) +
                                 u" [" + str(format_value(static_cast<int64_t>(c.total), u"", u"I64u")) + u"x1x1]");
  }
  EXPECT_TRUE(mesh_size_row(MeshSize{}).text.is_empty_text());
}

TEST(MeshPageChecks, MeshSizeOfTheDefaultSettingsCountsThePaddedAxes) {
  RunSettings settings;
  const MeshSize size = mesh_size(settings);
  // 10 m in 0.5 m cells is 20 cells and so 21 nodes, while z from -5 to 0 has 11. With the pads
  // the total is 43 * 43 * 22 = 40678, far below the first warning level.
  EXPECT_EQ(size.foreground_nx, 21u);
  EXPECT_EQ(size.foreground_ny, 21u);
  // 21 foreground nodes and 11 pads each side; 11 nodes of z and 11 pads below.
  EXPECT_EQ(size.nodes[0], 43u);
  EXPECT_EQ(size.nodes[1], 43u);
  EXPECT_EQ(size.nodes[2], 22u);
  EXPECT_EQ(size.total, 43u * 43u * 22u);
  EXPECT_FALSE(size.estimated);
}

TEST(MeshPageChecks, MeshSizeIsMultipliedInSixtyFourBitsAndHugeAxesAreNotBuilt) {
  RunSettings settings;
  // x gets 2000 / 0.001 = 2,000,000 cells and y 2000 / 0.01 = 200,000. Their product alone is
  // 4e11, some ninety times what 32 bits hold, so a product cut to 32 bits could not pass the
  // comparison below.
  settings.foreground_x_max.get().data[0] = 2000;
  settings.foreground_y_max.get().data[0] = 2000;
  settings.dim_grid_x.get().data[0] = 0.001;  // two million x nodes: estimated, not built
  settings.dim_grid_y.get().data[0] = 0.01;
  const MeshSize size = mesh_size(settings);
  EXPECT_TRUE(size.estimated);
  EXPECT_GT(size.total, uint64_t{1} << 32);
  EXPECT_EQ(mesh_size_row(size).icon, StatusIcon::error);
}

TEST(MeshPageChecks, AListThatDoesNotBuildGivesNoMeshSize) {
  RunSettings settings;
  // A step of 0 never gets from the start of the axis to its end, so there are no nodes to count.
  // The result is then all zero, not partly filled, which also keeps the row empty.
  settings.dim_grid_x.get().data[0] = 0;
  const MeshSize size = mesh_size(settings);
  EXPECT_EQ(size.total, 0u);
  EXPECT_EQ(size.foreground_nx, 0u);
  EXPECT_TRUE(mesh_size_row(size).text.is_empty_text());
}

TEST(MeshPageChecks, ForegroundBoundsMarkElectrodesBeyondTheToleranceAndTooFewNodes) {
  RunSettings settings;
  struct Case {
    double x;
    uint64_t nx;
    std::u16string_view text;
    StatusIcon icon;
    bool button;
  };
  // The tolerance lies between 0.0005 and 0.002 m, and a star follows the bound that is passed.
  // Node counts are handed in, so they need not fit the settings. Too few nodes take the button
  // away even when a bound is starred too, as in the last case.
  const Case cases[] = {
      {-0.0005, 21, u"Bounds [m]: X=(0, 10) Y=(0, 10)", StatusIcon::ok, false},
      {-0.002, 21, u"Bounds [m]: X=(0*, 10) Y=(0, 10)", StatusIcon::error, true},
      {10.002, 21, u"Bounds [m]: X=(0, 10*) Y=(0, 10)", StatusIcon::error, true},
      {5, 2, u"Bounds [m]: X=(0, 10) Y=(0, 10) [ *2* x21 nodes]", StatusIcon::error, false},
      {-1, 0, u"Bounds [m]: X=(0*, 10) Y=(0, 10) [ *0* x21 nodes]", StatusIcon::error, false},
  };
  for (const Case& c : cases) {
    ElectrodeTable electrodes;
    // The remote electrode at -100 would star the lower x bound in every case if remote ones
    // counted here.
    fill_electrodes(electrodes, {{c.x, 5}, {5, 5}, {-100, 5, true}});
    const StatusRow row = foreground_bounds_row(settings, electrodes, c.nx, 21);
    EXPECT_EQ(str(row.text), c.text);
    EXPECT_EQ(row.icon, c.icon) << str(row.text).size();
    EXPECT_EQ(row.button, c.button);
  }
}

TEST(MeshPageChecks, BackgroundBoundsMarkFailingAndReducibleSides) {
  struct Case {
    const char* name;
    double remote_x;
    bool custom_pads;
    std::u16string_view text;
    StatusIcon icon;
    bool button;
  };
  // A bound is the foreground edge plus the last pad times the cell size: 10 + 500 * 0.5 = 260
  // with the custom pads. "*" marks a side that a remote electrode passes and "<<" one that
  // reaches too far, as 260 does for an electrode at 50 but not for one at 150. The default pads
  // are not called reducible even without a remote electrode.
  const Case cases[] = {
      {"no remote, default pads", NAN, false, u"Bounds [m]: X=(-32, 42) Y=(-32, 42) ", StatusIcon::ok, false},
      {"remote inside, default pads", 30, false, u"Bounds [m]: X=(-32, 42) Y=(-32, 42) ", StatusIcon::ok, false},
      {"remote beyond the third pad", 100, false, u"Bounds [m]: X=(-32, 42*) Y=(-32, 42) ", StatusIcon::error, true},
      {"reducible", 50, true, u"Bounds [m]: X=(-32, 260<<) Y=(-32, 42) ", StatusIcon::warning, true},
      {"custom pads, remote between", 150, true, u"Bounds [m]: X=(-32, 260) Y=(-32, 42) ", StatusIcon::ok, false},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    if (c.custom_pads) settings.pads_x_max.store(pads_of({1, 2, 4, 100, 200, 300, 400, 500}));
    ElectrodeTable electrodes;
    // NAN stands for no remote electrode. It is unequal even to itself, so == could not find it.
    if (std::isnan(c.remote_x)) {
      fill_electrodes(electrodes, {{5, 5}});
    } else {
      fill_electrodes(electrodes, {{5, 5}, {c.remote_x, 5, true}});
    }
    const StatusRow row = background_bounds_row(settings, electrodes);
    EXPECT_EQ(str(row.text), c.text) << c.name;
    EXPECT_EQ(row.icon, c.icon) << c.name;
    EXPECT_EQ(row.button, c.button) << c.name;
  }
}

TEST(MeshPageChecks, PadListsKeepWholeNumbersInsideTheirRange) {
  struct Case {
    std::u16string_view text;
    std::vector<int64_t> pads;
  };
  // 0 and 2000000 are out of range and dropped, whereas 1.5 is cut to 1 and kept. 1000000.5 adds
  // no entry although its whole part is allowed. The typed order stays, as {8, 4} shows.
  const Case cases[] = {
      {u"0 1.5 2 2000000", {1, 2}},
      {u"1 2 4 8", {1, 2, 4, 8}},
      {u"1000000 1000000.5", {1000000}},
      {u"8 4", {8, 4}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    const Int64Array pads = pads_from_text(text_of(c.text));
    EXPECT_EQ(std::vector<int64_t>(pads.data, pads.data + pads.count), c.pads);
  }
}

TEST(MeshPageChecks, SurfaceElevationCheckFollowsTheElectrodesOnTheirTerrain) {
  struct Case {
    const char* name;
    bool use_topography;
    std::vector<ElectrodeRow> rows;
    ElevationCheck expected;
  };
  // Zeroed rows lie at the origin with z and terrain both 0, so they are on their terrain. stacked
  // is on its own terrain as well, at 2, but shares its x and y with on, and the two then disagree
  // about the ground at that spot.
  ElectrodeRow on{}, above{}, borehole{}, stacked{};
  above.z = 1;
  borehole.borehole = 1;
  stacked.terrain_elevation = 2;
  stacked.z = 2;
  ElectrodeRow elsewhere{};
  elsewhere.x = 3;
  // Electrodes on their terrain turn the check off only while the topography is used. A survey
  // that departs from its terrain gives keep, which forces the check neither on nor off.
  const Case cases[] = {
      {"topography not used", false, {on}, ElevationCheck::enable},
      {"no electrodes", true, {}, ElevationCheck::disable_and_clear},
      {"all on their terrain", true, {on, elsewhere}, ElevationCheck::disable_and_clear},
      {"one above its terrain", true, {on, above}, ElevationCheck::keep},
      {"a borehole electrode", true, {on, borehole}, ElevationCheck::keep},
      {"two at one spot, different terrain", true, {on, stacked}, ElevationCheck::keep},
  };
  for (const Case& c : cases) {
    ElectrodeTable electrodes;
    for (const ElectrodeRow& r : c.rows) ASSERT_TRUE(add_electrode(electrodes, r));
    EXPECT_EQ(surface_elevation_check(c.use_topography, electrodes), c.expected) << c.name;
  }
}

TEST(MeshPageChecks, ThreeIllustrationClicksReturnToTheStartingKind) {
  bool flat = true, bottom = false;
  EXPECT_EQ(mesh_kind(flat, bottom), MeshKind::flat_grid);
  next_mesh_kind(flat, bottom);
  EXPECT_EQ(mesh_kind(flat, bottom), MeshKind::flat_bottom);
  next_mesh_kind(flat, bottom);
  EXPECT_EQ(mesh_kind(flat, bottom), MeshKind::topography);
  next_mesh_kind(flat, bottom);
  EXPECT_EQ(mesh_kind(flat, bottom), MeshKind::flat_grid);
  // The kind comes from two flags, so the second is checked by itself: the cycle has to end on the
  // pair it began with, not just on the same kind.
  EXPECT_FALSE(bottom);
}

TEST(MeshPageChecks, ForegroundCorrectionTakesTheNonRemoteElectrodesAndNeedsOne) {
  RunSettings settings;
  ElectrodeTable electrodes;
  fill_electrodes(electrodes, {{0, 0, true}});
  // With only a remote electrode there is no extent to take, so the call fails before it changes a
  // value or marks one as set.
  EXPECT_FALSE(correct_foreground(settings, electrodes));
  EXPECT_FALSE(settings.foreground_x_min.set);
  EXPECT_EQ(settings.foreground_x_max.get().data[0], 10);

  fill_electrodes(electrodes, {{-2, 3}, {12, 3}, {500, 500, true}});
  ASSERT_TRUE(correct_foreground(settings, electrodes));
  // x takes the electrodes' own extent, -2 to 12. All y are 3, an extent of 0 that would hold no
  // cell, hence 2.5 to 3.5. Counting the remote electrode would have pushed both upper ends to
  // 500.
  EXPECT_EQ(settings.foreground_x_min, -2);
  EXPECT_EQ(settings.foreground_y_min, 2.5);  // a line along x: widened by one cell
  ASSERT_EQ(settings.foreground_x_max.count, 1u);
  EXPECT_EQ(settings.foreground_x_max.get().data[0], 12);
  EXPECT_EQ(settings.foreground_y_max.get().data[0], 3.5);
  EXPECT_TRUE(settings.foreground_x_max.set);
}

}  // namespace mesh_page_checks_test
