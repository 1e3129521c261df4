// The records of the seismic project: settings defaults and copies, point
// sets, the grid and value ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "code/seismic/engine/seismic_project.h"
#include "code/seismic/engine/value_range.h"
#include "core/alloc.h"
#include "seismic_test_support.h"

namespace seismic_records_test {

namespace {

using seismic_test::narrow;
using seismic_test::W;

// ---- settings

std::string text_of(int64_t v) { return std::to_string(v); }
// A plain int would be ambiguous among these overloads, so a settings member of a new type needs
// an overload of its own here and one of change() below.
std::string text_of(uint64_t v) { return std::to_string(v); }
std::string text_of(bool v) { return v ? "true" : "false"; }
std::string text_of(double v) {
  // 17 significant digits tell any two different finite doubles apart, so comparing texts compares
  // values; that is why 0.1 reads 0.10000000000000001. The longest such text has 24 characters,
  // well inside the buffer.
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}
// The scalar overloads must stay above this template: fundamental types bring no
// argument-dependent lookup, so only overloads declared before it are found for such elements.
template <class T>
std::string text_of(const DynArray<T>& a) {
  std::string out = "[";
  for (uint64_t i = 0; i < a.count; ++i) {
    if (i) out.push_back(' ');
    out.append(text_of(a.data[i]));
  }
  out.push_back(']');
  return out;
}
std::string text_of(const WStringArray& a) {
  std::string out = "{";
  for (uint64_t i = 0; i < a.count; ++i) {
    if (i) out.push_back(' ');
    out.append(narrow(a.data[i]));
  }
  out.push_back('}');
  return out;
}
// The shape comes first, so an empty matrix still reads 0x0: and equal values in another shape
// differ. A 1 x 2 matrix of 0.5 and 1.5 reads 1x2: 0.5 1.5.
std::string text_of(const Matrix& m) {
  std::string out = std::to_string(m.rows);
  out.push_back('x');
  out.append(std::to_string(m.cols));
  out.push_back(':');
  for (uint64_t i = 0; i < m.count; ++i) {
    out.push_back(' ');
    out.append(text_of(m.data[i]));
  }
  return out;
}

// Expands the member list macro once per settings member, pairing the stringized name with the
// value's text in list order. A member added to SEISMIC_SETTINGS_MEMBERS therefore appears here by
// itself, and the table of expected defaults must gain a row at the same place.
std::vector<std::pair<std::string, std::string>> members_of(const SeismicSettings& s) {
  std::vector<std::pair<std::string, std::string>> out;
#define SEISMIC_TEST_LIST(type, name, ...) out.emplace_back(#name, text_of(s.name));
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_TEST_LIST)
#undef SEISMIC_TEST_LIST
  return out;
}

TEST(SeismicSettings, EveryDefaultInMemberOrder) {
  // Written out from the settings table, not from the member list.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"sources_group_col", "-1"}, {"sources_id_col", "-1"}, {"sources_x_pos_col", "0"},
      {"sources_y_pos_col", "1"}, {"sources_z_pos_col", "2"}, {"sources_elev_col", "-1"},
      {"sources_borehole_col", "-1"}, {"sources_x_dir_col", "-1"}, {"sources_y_dir_col", "-1"},
      {"sources_z_dir_col", "-1"}, {"receivers_group_col", "-1"}, {"receivers_id_col", "-1"},
      {"receivers_ch_col", "-1"}, {"receivers_x_pos_col", "0"}, {"receivers_y_pos_col", "1"},
      {"receivers_z_pos_col", "2"}, {"receivers_elev_col", "-1"}, {"receivers_borehole_col", "-1"},
      {"receivers_x_dir_col", "-1"}, {"receivers_y_dir_col", "-1"}, {"receivers_z_dir_col", "-1"},
      {"seism_name_col", "0"}, {"seism_src_group_col", "1"}, {"seism_src_id_col", "2"},
      {"seism_rec_group_col", "3"}, {"seism_default_sampling", "0.001"},
      {"arrivaltime_src_group_col", "0"}, {"arrivaltime_src_id_col", "1"}, {"arrivaltime_rec_group_col", "2"},
      {"arrivaltime_rec_id_col", "3"}, {"arrivaltime_time_ex_col", "-1"}, {"arrivaltime_time_th_col", "-1"},
      {"topo_x_col", "0"}, {"topo_y_col", "1"}, {"topo_z_col", "2"},
      {"layer_x_col", "0"}, {"layer_y_col", "1"}, {"layer_z_col", "2"},
      {"layer_ref", "[]"}, {"dim_grid_x", "[0.5]"}, {"dim_grid_y", "[0.5]"}, {"dim_grid_z", "[0.5]"},
      {"foreground_x_min", "0"}, {"foreground_x_max", "[10]"}, {"foreground_y_min", "0"},
      {"foreground_y_max", "[10]"}, {"foreground_z_min", "-5"}, {"foreground_z_max", "[0]"},
      {"adsorbing_layer_num", "0"}, {"flat_grid", "false"}, {"use_obj_in_topography", "true"},
      {"update_z_surface_obj", "true"}, {"flat_z_bottom", "true"}, {"depth_of_investigation", "[10]"},
      {"adapt_grid_to_obj", "true"}, {"mesh_node_x_size", "0"}, {"mesh_node_y_size", "0"},
      {"mesh_node_z_size", "0"}, {"mesh_node_x_col", "0"}, {"mesh_node_y_col", "1"},
      {"mesh_node_z_col", "2"}, {"mesh_node_type_col", "-1"}, {"background_vs", "[100]"},
      {"background_vp", "[200]"}, {"background_dens", "[1500]"}, {"vs_anomaly", "0x0:"},
      {"vp_anomaly", "0x0:"}, {"dens_anomaly", "0x0:"}, {"add_anomalies_to_flat_grid", "false"},
      {"model_vs_col", "0"}, {"model_vp_col", "1"}, {"model_dens_col", "2"},
      {"model_entity_col", "[]"}, {"model_entity_name", "{}"}, {"boundary_conds", "[1 1 1 1 1 2]"},
      {"source_central_freq", "50"}, {"source_amplitude", "1000"}, {"record_length", "1"},
      {"time_step", "2.5000000000000001e-05"}, {"addictional_gaussing_nodes", "0"},
      {"use_high_resolution", "true"}, {"use_parallel_computation", "true"}, {"max_num_iterations", "10"},
      {"inv_initial_time", "0"}, {"inv_final_time", "1"}, {"inv_triad_angle", "30"},
      {"inv_filterdata", "true"}, {"inv_computedefaultmodel", "true"}, {"inv_smooth_factor", "1"},
      {"inv_freq_min", "10"}, {"inv_freq_max", "70"}, {"inv_freq_step", "1"}, {"inv_vs_min", "500"},
      {"inv_vs_max", "200"}, {"inv_autoadjust_vs_min_max", "true"}, {"atinv_initializemodel", "false"},
      {"atinv_usesourcedelay", "false"}, {"atinv_usefastevolution", "false"},
      {"atinv_max_num_iterations", "10"}, {"atinv_smooth_factor", "30"}, {"atinv_therror", "3"},
      {"rough_trials_iter", "[4 1]"}, {"constrain_to_starting", "true"}, {"constrain_to_ref", "false"},
      {"max_num_iterations_ip", "15"}, {"max_internal_pcg_rho", "15"}, {"max_internal_pcg_ip", "15"},
      {"inv_pcg_tolerance_rho", "0.001"}, {"inv_pcg_tolerance_ip", "0.001"},
      {"optimal_rough_factor_rho", "0.90000000000000002"}, {"optimal_rough_factor_ip", "0.90000000000000002"},
      {"rough_multiplier_rho", "10"}, {"rough_multiplier_ip", "10"}, {"initial_rough_rho", "10"},
      {"initial_rough_ip", "10"}, {"x_rough_weight", "1"}, {"y_rough_weight", "1"},
      {"z_rough_weight", "0.10000000000000001"}, {"res_noise_percent", "1"},
      {"res_noise_constant", "0.0001"}, {"ip_noise_percent", "5"}, {"ip_noise_constant", "1.0000000000000001e-05"},
      {"use_robust_inv", "true"}, {"reweight_iterations_rho", "3"}, {"reweight_iterations_ip", "3"},
      {"fl_anis", "0"}, {"fl_diss", "0"}, {"fl_hrmp", "0"}, {"fl_fti", "1"}, {"fl_ips", "0"}, {"fl_dsc", "0"},
      {"ips", "[1 0 0]"}, {"descent_step", "1"}, {"M_tX", "1"}, {"f_fmin_desired", "0"},
      {"f_fmax_desired", "0"}, {"pad", "0"}, {"wnd", "0"}, {"wndp", "0.001"}, {"misfit_perc_limit", "5"},
      {"maximum_number_of_checkpoints", "200"}, {"maximum_checkpoints_buffer_dim", "200"},
  };
  const SeismicSettings s;
  const auto actual = members_of(s);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Names are checked apart from values, so an added or moved member shows as a shift in the
    // names from that index on.
    EXPECT_EQ(actual[i].first, expected[i].first) << "member " << i;
    EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first;
  }
}

// Every member away from its default.
void change(int64_t& v) { v += 7; }
void change(uint64_t& v) { v += 7; }
void change(double& v) { v += 0.25; }
void change(bool& v) { v = !v; }
template <class T>
void change(DynArray<T>& a) {
  // Growing the list changes its text whatever it held, even where the last element is already 3.
  // The result of push_back isn't checked here; the ASSERT_NE in the test catches a change that
  // failed.
  a.push_back(static_cast<T>(3));
}
void change(WStringArray& a) { a.push_back(W("entity")); }
void change(Matrix& m) {
  ASSERT_TRUE(m.resize(1, kAnomalyColumns));
  for (uint64_t c = 0; c < kAnomalyColumns; ++c) m.at(0, c) = static_cast<double>(c) + 0.5;
}

TEST(SeismicSettings, AssignCopiesEveryMemberIncludingListsTablesAndNames) {
  SeismicSettings changed;
#define SEISMIC_TEST_CHANGE(type, name, ...) change(changed.name);
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_TEST_CHANGE)
#undef SEISMIC_TEST_CHANGE
  const auto defaults = members_of(SeismicSettings{});
  const auto wanted = members_of(changed);
  // Guards the test itself: if a member still had its default text, a copy that left it out would
  // pass unnoticed.
  for (size_t i = 0; i < wanted.size(); ++i) ASSERT_NE(wanted[i].second, defaults[i].second) << wanted[i].first;

  SeismicSettings copy;
  ASSERT_TRUE(copy.assign(changed));
  EXPECT_EQ(members_of(copy), wanted);
  // A deep copy: the source's lists can go without touching the copy.
  changed.dim_grid_x.release();
  // With the list released above, this covers a number list, a table and a name list. If the copy
  // shared storage with the source, it could no longer be relied on to match the text taken
  // before.
  changed.vs_anomaly.release();
  changed.model_entity_name.release();
  EXPECT_EQ(members_of(copy), wanted);
}

// ---- point sets

TEST(SeismicPointSet, AppendToEmptyMakesTheFirstPointOfAGroup) {
  struct Case {
    bool with_channel;
    const char* group_name;
  };
  // The flag selects between two kinds of set: with a channel the group is named Rec1 and the
  // channel column is filled, without one the group is Src1 and that column stays empty.
  for (const Case& c : {Case{true, "Rec1"}, Case{false, "Src1"}}) {
    SeismicPointSet set;
    ASSERT_TRUE(set.append_copy_of_last(c.with_channel));
    EXPECT_EQ(set.count, 1u);
    EXPECT_EQ(set.point_count(), 1u);
    ASSERT_EQ(set.group_names.count, 1u);
    EXPECT_EQ(narrow(set.group_names.data[0]), c.group_name);
    EXPECT_EQ(set.group.data[0], 0);
    EXPECT_EQ(set.id.data[0], 0);
    EXPECT_EQ(set.channel.count, c.with_channel ? 1u : 0u);
    if (c.with_channel) {
      EXPECT_EQ(set.channel.data[0], 0);
    }
    EXPECT_EQ(set.x.data[0], 0.0);
    EXPECT_EQ(set.y.data[0], 0.0);
    EXPECT_EQ(set.z.data[0], 0.0);
    EXPECT_EQ(set.elevation.data[0], 0.0);
    EXPECT_EQ(set.borehole.data[0], 0);
    EXPECT_EQ(set.dir_x.data[0], 0.0);
    EXPECT_EQ(set.dir_y.data[0], 0.0);
    // Unlike the coordinates this starts at 1, so a new point has the unit direction (0, 0, 1)
    // rather than one of zero length.
    EXPECT_EQ(set.dir_z.data[0], 1.0);
  }
}

TEST(SeismicPointSet, AppendCopiesTheLastPointWithTheNextChannelAndRenumbersItsGroup) {
  SeismicPointSet set;
  set.count = 3;
  set.group = make_array<int64_t>({2, 0, 2});
  // The ids 9 and 4 in group 2 don't follow table order, so the renumbering to 0, 1, 2 is visible.
  set.id = make_array<int64_t>({9, 0, 4});
  set.channel = make_array<int64_t>({1, 2, 7});
  set.x = make_array<double>({1, 2, 3});
  set.y = make_array<double>({4, 5, 6});
  set.z = make_array<double>({7, 8, 9});
  set.elevation = make_array<double>({10, 11, 12});
  set.borehole = make_array<uint8_t>({0, 0, 1});
  set.dir_x = make_array<double>({0, 0, 0.5});
  set.dir_y = make_array<double>({0, 0, 0.25});
  set.dir_z = make_array<double>({1, 1, 0.75});
  ASSERT_TRUE(set.append_copy_of_last(true));
  EXPECT_EQ(set.count, 4u);
  EXPECT_EQ(set.group.data[3], 2);
  // The channel goes on from the last row, 7 + 1 = 8, while the other columns checked around it
  // repeat that row.
  EXPECT_EQ(set.channel.data[3], 8);
  EXPECT_EQ(set.x.data[3], 3.0);
  EXPECT_EQ(set.elevation.data[3], 12.0);
  EXPECT_EQ(set.borehole.data[3], 1);
  EXPECT_EQ(set.dir_y.data[3], 0.25);
  // Group 2 renumbered in table order; group 0 keeps its id.
  EXPECT_EQ(text_of(set.id), "[0 0 1 2]");
}

TEST(SeismicPointSet, NumberWithinGroupsCountsEachGroupInTableOrder) {
  struct Case {
    std::vector<int64_t> groups;
    const char* ids;
  };
  // Ids count from 0 separately in each group, and a group's rows needn't be adjacent. In 3 1 3 1
  // 2 the two rows of group 3 get 0 and 1, so do those of group 1, and group 2 gets 0.
  const Case cases[] = {
      {{1, 0, 1, 1}, "[0 0 1 2]"},
      {{0, 0, 0}, "[0 1 2]"},
      {{3, 1, 3, 1, 2}, "[0 0 1 1 0]"},
  };
  for (const Case& c : cases) {
    SeismicPointSet set;
    set.count = c.groups.size();
    ASSERT_TRUE(set.group.resize(c.groups.size()));
    ASSERT_TRUE(set.id.resize(c.groups.size()));
    for (size_t i = 0; i < c.groups.size(); ++i) {
      set.group.data[i] = c.groups[i];
      // None of the cases expects 99, so a row that was passed over shows.
      set.id.data[i] = 99;
    }
    set.number_within_groups();
    EXPECT_EQ(text_of(set.id), c.ids);
  }
  SeismicPointSet empty;
  empty.number_within_groups();
  EXPECT_EQ(empty.id.count, 0u);
}

TEST(SeismicPointSet, AssignAndClear) {
  SeismicPointSet a;
  ASSERT_TRUE(a.append_copy_of_last(true));
  // The second append copies the first point, so the channel goes from 0 to 1 and the set keeps
  // its single group name.
  ASSERT_TRUE(a.append_copy_of_last(true));
  SeismicPointSet b;
  ASSERT_TRUE(b.assign(a));
  EXPECT_EQ(b.count, 2u);
  EXPECT_EQ(text_of(b.channel), "[0 1]");
  EXPECT_EQ(text_of(b.group_names), "{Rec1}");
  b.clear();
  EXPECT_EQ(b.count, 0u);
  EXPECT_FALSE(b.x.has_data());
  EXPECT_FALSE(b.group_names.has_data());
  EXPECT_EQ(a.count, 2u);
}

// ---- grid

TEST(SeismicGrid, AllocateSizesEveryPartOrRefusesLeavingTheGridAsItWas) {
  struct Case {
    uint64_t n[6];
    bool ok;
  };
  // 2^32 squared is 2^64, which wraps to 0 in 64 bits. Without an overflow check the product would
  // look like a tiny grid and the allocation could succeed.
  const uint64_t big = uint64_t{1} << 32;
  // The order is nodes along x, y, z, then cells along x, y, z. In the accepted rows each axis has
  // more nodes than cells, so 3 nodes go with 2 cells or with none; 2 nodes with 2 cells, 1 with 1
  // and 0 with 0 are refused.
  const Case cases[] = {
      {{2, 2, 2, 1, 1, 1}, true},
      {{3, 4, 5, 2, 3, 4}, true},
      {{3, 4, 5, 0, 3, 4}, true},
      {{2, 2, 2, 2, 1, 1}, false},
      {{0, 2, 2, 0, 1, 1}, false},
      {{2, 0, 2, 1, 0, 1}, false},
      {{2, 2, 1, 1, 1, 1}, false},
      // Products that overflow are refused like a failed allocation.
      {{big, big, 2, 1, 1, 1}, false},
      {{big, big, big, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SeismicGrid g;
    // Gives the grid a known shape first, 8 nodes and 1 cell, so that a refused call can be seen
    // to leave it alone and an accepted one to replace it.
    ASSERT_TRUE(g.allocate(2, 2, 2, 1, 1, 1));
    const bool ok = g.allocate(c.n[0], c.n[1], c.n[2], c.n[3], c.n[4], c.n[5]);
    EXPECT_EQ(ok, c.ok) << c.n[0] << " " << c.n[3];
    if (!ok) {
      EXPECT_EQ(g.nx, 2u);
      EXPECT_EQ(g.nodes.rows, 8u);
      continue;
    }
    // 3 x 4 x 5 nodes and 2 x 3 x 4 cells give 60 and 24. With 0 cells along x the product is 0:
    // the cell arrays are empty, but cells keeps its 8 columns.
    const uint64_t nodes = c.n[0] * c.n[1] * c.n[2], cells = c.n[3] * c.n[4] * c.n[5];
    EXPECT_EQ(g.nodes.rows, nodes);
    EXPECT_EQ(g.nodes.cols, 3u);
    EXPECT_EQ(g.cells.rows, cells);
    EXPECT_EQ(g.cells.cols, 8u);
    EXPECT_EQ(g.vs.count, cells);
    EXPECT_EQ(g.foreground.count, nodes);
    for (uint64_t i = 0; i < cells; ++i) {
      EXPECT_EQ(g.vs.data[i], -1.0);
      EXPECT_EQ(g.vp.data[i], -1.0);
      EXPECT_EQ(g.density.data[i], -1.0);
    }
    for (uint64_t i = 0; i < nodes; ++i) EXPECT_EQ(g.foreground.data[i], 1);
    EXPECT_EQ(g.cx, c.n[3]);
    EXPECT_EQ(g.cz, c.n[5]);
  }
}

TEST(SeismicGrid, IndexFormulasAndCellCounts) {
  SeismicGrid g;
  // An empty grid has to report 0 cells, not the huge number that an unsigned 0 - 1 would give.
  EXPECT_EQ(g.cell_count_x(), 0u);
  EXPECT_EQ(g.cell_count_z(), 0u);
  ASSERT_TRUE(g.allocate(3, 4, 5, 2, 3, 4));
  // x runs fastest, then y, then z: with 3 x 4 nodes per layer, 1 + (1 + 1 * 4) * 3 = 16.
  EXPECT_EQ(g.node_index(1, 1, 1), 16u);
  // The same scheme on the cell counts 2 and 3 gives 23, the last index of the 24 cells. Node
  // counts in their place would give 1 + (2 + 3 * 4) * 3 = 43, past the end.
  EXPECT_EQ(g.cell_index(1, 2, 3), 1u + (2u + 3u * 3u) * 2u);
  EXPECT_EQ(g.cell_count_x(), 2u);
  EXPECT_EQ(g.cell_count_y(), 3u);
  EXPECT_EQ(g.cell_count_z(), 4u);
}

TEST(SeismicGrid, AssignCopiesEntitiesAndCountsAndClearEmpties) {
  SeismicGrid g;
  ASSERT_TRUE(g.allocate(2, 2, 2, 1, 1, 1));
  g.vs.data[0] = 250;
  // allocate() is given no entity sizes, so entities and names are filled separately, and assign
  // has to carry them along with the sized arrays.
  ASSERT_TRUE(g.entities.resize(1, 1));
  g.entities.at(0, 0) = 4;
  ASSERT_TRUE(g.entity_names.push_back(W("q")));
  SeismicGrid copy;
  ASSERT_TRUE(copy.assign(g));
  EXPECT_EQ(copy.vs.data[0], 250.0);
  EXPECT_EQ(copy.entities.at(0, 0), 4.0);
  EXPECT_EQ(text_of(copy.entity_names), "{q}");
  EXPECT_EQ(copy.nz, 2u);
  copy.clear();
  // The counts are unsigned and can't cancel each other out, so one sum checks all six.
  EXPECT_EQ(copy.nx + copy.ny + copy.nz + copy.cx + copy.cy + copy.cz, 0u);
  EXPECT_FALSE(copy.nodes.has_data());
  EXPECT_FALSE(copy.entity_names.has_data());
}

// ---- project parts

TEST(SeismicProject, ANewProjectHoldsDefaultsAndEmptyParts) {
  SeismicProject p;
  EXPECT_TRUE(p.path.is_empty_text());
  EXPECT_EQ(p.settings.inv_freq_max, 70.0);
  EXPECT_EQ(p.sources.count, 0u);
  EXPECT_EQ(p.seismograms.names.count, 0u);
  EXPECT_EQ(p.grid.nx, 0u);
  EXPECT_EQ(p.surfaces.surface_count(), 0u);
}

TEST(SeismicProject, PartsCopyDeeplyAndSurfacesKnowTheirTopography) {
  SurfaceSet s;
  // Surface 0 keeps empty point lists, so assign below has to cope with a surface without points
  // as well as one with two.
  ASSERT_TRUE(s.surface_x.resize(2));
  ASSERT_TRUE(s.surface_y.resize(2));
  ASSERT_TRUE(s.surface_z.resize(2));
  s.surface_x.data[1] = make_array<double>({1, 2});
  s.surface_y.data[1] = make_array<double>({3, 4});
  s.surface_z.data[1] = make_array<double>({5, 6});
  // While is_topography is empty, the first surface counts as topography and the second doesn't.
  // Once the flags are filled in they decide, even against the first surface.
  EXPECT_TRUE(s.topography_flag(0));
  EXPECT_FALSE(s.topography_flag(1));
  s.is_topography = make_array<uint8_t>({0, 1});
  EXPECT_FALSE(s.topography_flag(0));
  EXPECT_TRUE(s.topography_flag(1));
  SurfaceSet copy;
  ASSERT_TRUE(copy.assign(s));
  EXPECT_EQ(copy.surface_count(), 2u);
  EXPECT_EQ(copy.point_z(1, 1), 6.0);
  EXPECT_EQ(text_of(copy.x_copy(1)), "[1 2]");

  SeismogramList list;
  ASSERT_TRUE(list.names.push_back(W("a.sg2")));
  ASSERT_TRUE(list.traces.resize(1));
  ASSERT_TRUE(list.traces.data[0].resize(2, 3));
  list.traces.data[0].fill(0.5);
  list.sampling = make_array<double>({0.001});
  SeismogramList list_copy;
  ASSERT_TRUE(list_copy.assign(list));
  // traces is an array of matrices, so the copy has to duplicate the matrices and not only the
  // outer array. Clearing the source before reading the copy makes shared storage show.
  list.clear();
  EXPECT_EQ(list_copy.traces.data[0].cols, 3u);
  EXPECT_EQ(list_copy.traces.data[0].at(1, 2), 0.5);
  EXPECT_EQ(list.names.count, 0u);

  ArrivalTimeTable times;
  times.time_ex = make_array<double>({-1, 0.02});
  ArrivalTimeTable times_copy;
  ASSERT_TRUE(times_copy.assign(times));
  times.clear();
  EXPECT_EQ(text_of(times_copy.time_ex), "[-1 0.02]");
}

// ---- value ranges

TEST(ValueRange, RepeatedAdditionInTheDirectionOfTheStep) {
  struct Case {
    double a, b, c;
    std::vector<double> values;
  };
  // Rows are start, end and step. The number of values fits floor(|b - a| / |c|) + 1, and the
  // step's own sign sets the direction: 0, 10, -2 gives 10 / 2 + 1 = 6 values going down to -10,
  // away from the end. A step longer than the span leaves the start alone.
  const Case cases[] = {
      {5, 5, 0.3, {5}},
      {0, 10, 3, {0, 3, 6, 9}},
      {0, 10, -2, {0, -2, -4, -6, -8, -10}},
      {10, 0, 2.5, {10, 12.5, 15, 17.5, 20}},
      {2, 3, 5, {2}},
  };
  for (const Case& c : cases) {
    const DoubleArray r = make_value_range(c.a, c.b, c.c);
    ASSERT_EQ(r.count, c.values.size()) << c.a << " " << c.b << " " << c.c;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(r.data[i], c.values[i]);
  }
  // Accumulated, not first + i*step: the last of 0..1 by 0.1 is the sum.
  const DoubleArray r = make_value_range(0, 1, 0.1);
  ASSERT_EQ(r.count, 11u);
  // The expected values repeat the additions in the same order, so they carry the same rounding
  // and can be compared exactly.
  double sum = 0;
  for (uint64_t i = 0; i < 11; ++i) {
    EXPECT_EQ(r.data[i], sum);
    sum += 0.1;
  }
  // Ten additions of 0.1 end at 0.9999999999999999, whereas 0 + 10 * 0.1 is exactly 1.0.
  EXPECT_NE(r.data[10], 1.0);
}

TEST(ValueRange, ZeroOrNonFiniteStepsAndHugeCountsGiveAnEmptyRange) {
  struct Case {
    double a, b, c;
  };
  const double inf = INFINITY, nan = NAN;
  // A zero step gives nothing even for 5 to 5, where a step of 0.3 gives the one value 5. In the
  // last row the quotient, 1e600, is beyond a double and becomes infinite, so the count must be
  // checked before it is turned into an integer.
  const Case cases[] = {
      {0, 10, 0}, {5, 5, 0}, {0, 10, nan}, {0, 10, inf}, {nan, 10, 1}, {0, inf, 1},
      {0, 1e300, 1e-300},  // more values than any block can hold
  };
  for (const Case& c : cases) EXPECT_EQ(make_value_range(c.a, c.b, c.c).count, 0u) << c.a << " " << c.b << " " << c.c;
  // A count whose block cannot be had.
  alloc_fail_next(1);
  const DoubleArray r = make_value_range(0, 1000, 1);
  // Switched off before the check, so that the forced failure can't reach a later allocation.
  // Without it the range would hold 1001 values.
  alloc_fail_next(0);
  EXPECT_EQ(r.count, 0u);
}

}  // namespace

}  // namespace seismic_records_test
